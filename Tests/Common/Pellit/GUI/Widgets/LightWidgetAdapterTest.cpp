/*
 * Sends raw window messages to an adapter, the one real window that hosts a tree of light widgets,
 * and checks what the widgets' handlers are told. The fixture puts the adapter in a host window,
 * and its logging widgets write to one shared vector, so the order of calls across widgets can be
 * compared. A test moves, presses or sets the focus, then compares the log with the capture, the
 * hovered widget and the focused widget. Entries from creation are cleared before a test body
 * starts, and the bodies clear the log again between steps. The cases for root ownership and for
 * focus without a window build their own adapter.
 */
#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../HostWindowFixture.h"
#include "../LightWidgetDoubles.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/Win32/WindowUtilities.h"
#include "Platform/Paint/PaintTesting.h"

namespace {

using namespace Pellit;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Graphics::CColor;

// Packs a point the way mouse messages carry it, x in the low word and y in the high word: At(30,
// 20) gives 0x0014001E. The mask on x keeps the sign bits of a negative x out of y's half.
LPARAM At(int x, int y) { return static_cast<LPARAM>((x & 0xFFFF) | ((y & 0xFFFF) << 16)); }

// A light widget that logs what its handlers receive as "<name>:<call>", mouse positions with it.
class CLoggingLight : public GUITest::CTestLight, private GUI::IMouseTarget, private GUI::IKeyboardTarget
{
public:
    // The log is kept by pointer, so the vector must outlive the widget.
    CLoggingLight(std::string name, C2DRectangle rect, std::vector<std::string>& log)
        : CTestLight(rect),
          name(std::move(name)),
          log(&log)
    {
        // The mouse interface is a private base, so this conversion has to be made inside the
        // class.
        mouse = this;
    }

    // Keyboard calls return to this same object, so they land in the same log as the mouse calls,
    // in order of arrival.
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return *this; }

    // One entry for each call that goes through Mouse(). Leave, wheel, key and focus calls add
    // none, so back() can belong to an earlier call than the last log entry.
    std::vector<C2DPoint> positions;
    // Runs inside the delivery with the bare call name, "LeftUp" and not "A:LeftUp". Tests use it
    // to change the widget tree while the adapter is still handling a message.
    std::function<void(const std::string&)> onCall;
    // True when the last Leave came with an event that is not also a mouse event.
    bool plainLeave = false;

private:
    // The entry goes in before the callback runs, so a callback that alters the tree finds its own
    // call already logged.
    void Log(const char* call)
    {
        log->push_back(name + ":" + call);
        if (onCall)
            onCall(call);
    }
    void Mouse(const char* call, const GUI::IMouseEvent& event)
    {
        // The position is stored before Log() runs, so positions.back() already belongs to this
        // call when onCall is invoked.
        C2DPoint p;
        positions.push_back(event.GetPosition(p));
        Log(call);
    }

    void OnLeftDown(const GUI::IMouseEvent& e) override { Mouse("LeftDown", e); }
    void OnLeftUp(const GUI::IMouseEvent& e) override { Mouse("LeftUp", e); }
    void OnLeftClick(const GUI::IMouseEvent& e) override { Mouse("LeftClick", e); }
    void OnLeftDoubleClick(const GUI::IMouseEvent& e) override { Mouse("LeftDoubleClick", e); }
    void OnRightDown(const GUI::IMouseEvent& e) override { Mouse("RightDown", e); }
    void OnRightUp(const GUI::IMouseEvent& e) override { Mouse("RightUp", e); }
    void OnRightClick(const GUI::IMouseEvent& e) override { Mouse("RightClick", e); }
    void OnRightDoubleClick(const GUI::IMouseEvent& e) override { Mouse("RightDoubleClick", e); }
    void OnEnter(const GUI::IMouseEvent& e) override { Mouse("Enter", e); }
    void OnMouseMove(const GUI::IMouseEvent& e) override { Mouse("Move", e); }
    void OnHover(const GUI::IMouseEvent& e) override { Mouse("Hover", e); }
    void OnLeave(const GUI::IEvent& e) override
    {
        // The cast is on a pointer, so an event of another type gives null instead of throwing.
        plainLeave = dynamic_cast<const GUI::IMouseEvent*>(&e) == nullptr;
        Log("Leave");
    }
    void OnDrag(const GUI::IMouseEvent& e) override { Mouse("Drag", e); }
    void OnWheel(const GUI::IMouseWheelEvent&) override { Log("Wheel"); }

    void OnKeyDown(const GUI::IKeyEvent&) override { Log("KeyDown"); }
    void OnKeyUp(const GUI::IKeyEvent&) override { Log("KeyUp"); }
    void OnHotKey(const GUI::IHotKeyEvent&) override { Log("HotKey"); }
    // Takes every key, so which widget gets a key depends on the focus alone. The query is not
    // logged and does not show up in the expected lists.
    bool AcceptsKey(const GUI::IKeyEvent&) override { return true; }
    void OnSetFocus(const GUI::IEvent&) override { Log("SetFocus"); }
    void OnKillFocus(const GUI::IEvent&) override { Log("KillFocus"); }

    std::string name;
    std::vector<std::string>* log;
};

// An adapter in a top window at (10, 10), over a blue root of 200 x 100 that takes no mouse itself, with
// widget A at (20, 20, 40, 30) and widget B at (100, 20, 40, 30).
class LightWidgetAdapterTest : public GUITest::HostWindowFixture
{
protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so the flag has to be
        // checked before the host is used here.
        if (HasFatalFailure())
            return;
        root = new CLoggingLight("root", C2DRectangle(0, 0, 200, 100), log);
        root->graphics.colour = CColor(0, 0, 255);
        // With the root out of play, the strip between A, which ends at x = 60, and B, which
        // starts at x = 100, takes no mouse. Tests use (80, 30) as a point over nothing.
        root->SetMouseSensitive(false);
        a = new CLoggingLight("A", C2DRectangle(20, 20, 40, 30), log);
        b = new CLoggingLight("B", C2DRectangle(100, 20, 40, 30), log);
        b->graphics.colour = CColor(0, 255, 0);
        root->AddChild(a, true);
        root->AddChild(b, true);
        // The second argument hands the root to the adapter, which deletes it with itself. The raw
        // root pointer is valid for as long as the adapter lives.
        adapter = std::make_unique<GUI::CLightWidgetAdapter>(root, true);
        adapter->SetPosition(C2DPoint(10, 10));
        ASSERT_TRUE(adapter->CreateInWidget(*host));
        window = adapter->GetHandle();
        // The pump has to come before the clear: entries caused by messages still queued from
        // creation would otherwise turn up in a test's first comparison.
        User::Testing::PumpUntilIdle();
        log.clear();
    }

    void TearDown() override
    {
        // The adapter's window lies inside the host's, so the adapter goes first, while its parent
        // still exists.
        adapter.reset();
        HostWindowFixture::TearDown();
    }

    // Coordinates are relative to the adapter's window: (30, 30) is over A, (110, 30) over B.
    // SendMessage returns after the handlers have run, so the log can be read at once.
    void Send(UINT message, WPARAM wParam, int x, int y) { SendMessageA(window, message, wParam, At(x, y)); }
    // The log without the focus calls.
    std::vector<std::string> MouseLog() const
    {
        std::vector<std::string> out;
        // One substring covers both SetFocus and KillFocus. It searches the whole entry, so a
        // widget whose name held "Focus" would vanish from the result as well.
        for (const std::string& entry : log)
            if (entry.find("Focus") == std::string::npos)
                out.push_back(entry);
        return out;
    }
    // Coordinates are those of the top window, so callers add the adapter's own offset of (10,
    // 10).
    CColor Pixel(int x, int y) { return CColor::FromColorRef(Paint::Testing::GetComposedPixel(top, x, y)); }

    // Declared before the adapter, so it is destroyed after it and the widgets can log until they
    // are gone.
    std::vector<std::string> log;
    CLoggingLight* root = nullptr;
    CLoggingLight* a = nullptr;
    CLoggingLight* b = nullptr;
    std::unique_ptr<GUI::CLightWidgetAdapter> adapter;
    HWND window = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(LightWidgetAdapterTest, SizeAndEnabledStateFollowTheRootBothWays)
{
    EXPECT_EQ(adapter->GetSize(), C2DSize(200, 100)) << "taken from the root at construction";
    EXPECT_EQ(adapter->GetOffscreenType(), GUI::IWidgetBase::OffscreenMemory);
    EXPECT_EQ(adapter->GetRootWidget(), root);
    EXPECT_EQ(root->GetHostWidget(), static_cast<GUI::IWidget*>(adapter.get()));

    // First direction: a new root size resizes the window. A client rectangle starts at (0, 0), so
    // right and bottom are its width and height.
    root->graphics.SetSize(C2DSize(200, 120));
    RECT r{};
    GetClientRect(window, &r);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 120);

    // The other direction: a size set on the window reaches the root. SWP_NOMOVE makes the two
    // zeros for the position count for nothing.
    SetWindowPos(window, nullptr, 0, 0, 300, 50, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(root->graphics.GetSize(), C2DSize(300, 50));

    root->SetEnabled(false);
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(root->GetState().GetValue(), GUI::IWidgetBase::StateDisabled);

    // EnableWindow sends WM_ENABLE before it returns, so the root can be checked without a pump.
    EnableWindow(window, TRUE);
    EXPECT_TRUE(root->IsEnabled());
}

TEST_F(LightWidgetAdapterTest, TheWindowTakesTheMouseOnlyWhereALightWidgetDoes)
{
    // WM_NCHITTEST carries screen coordinates, so the offsets of the top window (100) and of the
    // adapter in it (10) are added: hit(30, 30) asks about the screen point (140, 140).
    // HTTRANSPARENT makes the system look for another window beneath.
    auto hit = [&](int x, int y) {
        return SendMessageA(window, WM_NCHITTEST, 0, At(100 + 10 + x, 100 + 10 + y)) != HTTRANSPARENT;
    };
    EXPECT_TRUE(hit(30, 30)) << "over A";
    EXPECT_FALSE(hit(80, 30)) << "over the root only, which takes no mouse";
    adapter->SetMouseSensitive(false);
    EXPECT_FALSE(hit(30, 30));
    EXPECT_FALSE(a->IsMouseSensitive() && root->IsMouseSensitive());
}

TEST_F(LightWidgetAdapterTest, HitTestFindsTheDeepestTopmostShownEnabledWidget)
{
    // C overlaps A and is later in the list; D sits inside C.
    auto* c = new CLoggingLight("C", C2DRectangle(40, 20, 40, 30), log);
    // A child's rectangle is relative to its parent: D at (5, 5) in C lies at (45, 25) in the
    // root. The point (47, 27) is therefore inside D, C and A at once.
    auto* d = new CLoggingLight("D", C2DRectangle(5, 5, 10, 10), log);
    c->AddChild(d, true);
    root->AddChild(c, true);
    struct Case
    {
        const char* what;
        std::function<void()> change;
        C2DPoint point;
        GUI::ILightWidget* expected;
    };
    // A widget's first row and column do not count as inside: A starts at x = 20, so (20, 30)
    // misses it. Hiding a widget takes its whole subtree out, while disabling it or making it
    // insensitive spares its children: at (47, 27) a hidden C gives A, a disabled C still gives D.
    const std::vector<Case> cases{
        {"inside A only", [] {}, C2DPoint(30, 30), a},
        {"overlap: the later sibling", [] {}, C2DPoint(57, 40), c},
        {"the deepest widget", [] {}, C2DPoint(47, 27), d},
        {"on A's left column: the parent, which takes none", [] {}, C2DPoint(20, 30), nullptr},
        {"on A's top row", [] {}, C2DPoint(30, 20), nullptr},
        {"on D's left column: C", [] {}, C2DPoint(45, 27), c},
        {"hidden child", [&] { a->SetVisible(false); }, C2DPoint(30, 30), nullptr},
        {"hidden ancestor: the widget beneath", [&] { c->SetVisible(false); }, C2DPoint(47, 27), a},
        {"disabled child", [&] { d->SetEnabled(false); }, C2DPoint(47, 27), c},
        {"disabled parent, enabled child", [&] { c->SetEnabled(false); }, C2DPoint(47, 27), d},
        {"parent not sensitive", [&] { c->SetMouseSensitive(false); }, C2DPoint(60, 40), nullptr},
        {"parent not sensitive, child still", [&] { c->SetMouseSensitive(false); }, C2DPoint(47, 27), d},
    };
    for (const Case& test : cases) {
        // The states are reset before each row, so one row's change does not leak into the next.
        // The casts give the braced list a single element type.
        for (GUI::ILightWidget* w : {static_cast<GUI::ILightWidget*>(a), static_cast<GUI::ILightWidget*>(c),
                                     static_cast<GUI::ILightWidget*>(d)}) {
            w->SetVisible(true);
            w->SetEnabled(true);
            w->SetMouseSensitive(true);
        }
        test.change();
        EXPECT_EQ(GUI::LightHitTest(*root, test.point), test.expected) << test.what;
    }
}

TEST_F(LightWidgetAdapterTest, PressMoveOutAndReleaseOverAnother)
{
    Send(WM_MOUSEMOVE, 0, 30, 30);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);
    EXPECT_EQ(adapter->GetLightInputManager().GetCapture(), a);
    // The press captured A, so both moves past its right edge at x = 60 still reach A, each as a
    // Move and a Drag. B, which lies under the second one, is told nothing until the button is up.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 70, 30);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 110, 30);
    Send(WM_LBUTTONUP, 0, 110, 30);
    EXPECT_EQ(adapter->GetLightInputManager().GetCapture(), nullptr);
    EXPECT_EQ(MouseLog(), (Log{"A:Enter", "A:Move", "A:LeftDown", "A:Leave", "A:Move", "A:Drag", "A:Move", "A:Drag",
                               "A:LeftUp", "A:LeftClick"}));
    // The release at (110, 30) less A's origin (20, 20) gives (90, 10), well outside A's width of
    // 40. A captured widget has to expect such positions.
    EXPECT_EQ(a->positions.back(), C2DPoint(90, 10)) << "in A's coordinates";
    log.clear();
    // With the capture gone, the next move finds B: (111, 30) less (100, 20) is (11, 10).
    Send(WM_MOUSEMOVE, 0, 111, 30);
    EXPECT_EQ(MouseLog(), (Log{"B:Enter"}));
    EXPECT_EQ(b->positions.back(), C2DPoint(11, 10));
}

TEST_F(LightWidgetAdapterTest, APressOverNothingClearsTheCaptureAndTheReleaseGivesNoClick)
{
    // A full click on A first, so the null capture below is known to come after a real one was set
    // and released.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);
    Send(WM_LBUTTONUP, 0, 30, 30);
    ASSERT_EQ(adapter->GetLightInputManager().GetCapture(), nullptr);
    log.clear();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 80, 30);
    EXPECT_EQ(adapter->GetLightInputManager().GetCapture(), nullptr);
    // Without a capture the release goes to whatever lies under the mouse. B gets the LeftUp but
    // no click, because the press did not land on it.
    Send(WM_LBUTTONUP, 0, 110, 30);
    EXPECT_EQ(MouseLog(), (Log{"B:LeftUp"}));

    // Right button: the same rows; a release with the left still down keeps the capture.
    log.clear();
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 30, 30);
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 30, 30);
    // The wParam names the buttons still down. MK_LBUTTON here keeps the capture on A; the zero in
    // the left release ends it. Both clicks go to A although the mouse is over B.
    Send(WM_RBUTTONUP, MK_LBUTTON, 110, 30);
    EXPECT_EQ(adapter->GetLightInputManager().GetCapture(), a);
    Send(WM_LBUTTONUP, 0, 110, 30);
    EXPECT_EQ(adapter->GetLightInputManager().GetCapture(), nullptr);
    EXPECT_EQ(MouseLog(), (Log{"A:RightDown", "A:LeftDown", "A:RightUp", "A:RightClick", "A:LeftUp", "A:LeftClick"}));
}

// A menu that a press opens takes the release: the next move, with no button down, ends the press, so the
// widget under the mouse is entered and takes the next click whole.
TEST_F(LightWidgetAdapterTest, AReleaseTakenByAMenuLeavesTheNextClickToTheWidgetUnderTheMouse)
{
    Send(WM_MOUSEMOVE, 0, 30, 30);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);
    log.clear();
    // The zero wParam says that no button is down although no release was seen. A gets a Leave,
    // but neither a LeftUp nor a LeftClick.
    Send(WM_MOUSEMOVE, 0, 110, 30);
    EXPECT_EQ(adapter->GetLightInputManager().GetCapture(), nullptr);
    EXPECT_EQ(adapter->GetHoveredWidget(), b);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 110, 30);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 110, 30);
    Send(WM_LBUTTONUP, 0, 110, 30);
    EXPECT_EQ(MouseLog(), (Log{"A:Leave", "B:Enter", "B:LeftDown", "B:Move", "B:Drag", "B:LeftUp", "B:LeftClick"}));
}

TEST_F(LightWidgetAdapterTest, MovesEnterAndLeaveLightWidgets)
{
    Send(WM_MOUSEMOVE, 0, 80, 30);
    EXPECT_EQ(adapter->GetHoveredWidget(), nullptr);
    Send(WM_MOUSEMOVE, 0, 30, 30);
    Send(WM_MOUSEMOVE, 0, 31, 30);
    EXPECT_EQ(MouseLog(), (Log{"A:Enter", "A:Move"})) << "the first move enters only";
    // A sits directly against B: one move leaves A and enters B.
    a->graphics.SetSize(C2DSize(90, 30));
    log.clear();
    // Widened to 90, A reaches x = 110 and lies under B at x = 105, where the later sibling takes
    // the mouse.
    Send(WM_MOUSEMOVE, 0, 105, 30);
    EXPECT_EQ(MouseLog(), (Log{"A:Leave", "B:Enter"}));
    EXPECT_TRUE(a->plainLeave) << "the widget that was left gets a plain event";
    EXPECT_EQ(adapter->GetHoveredWidget(), b);
    Send(WM_MOUSEHOVER, 0, 105, 30);
    log.clear();
    // WM_MOUSELEAVE carries no position; the adapter has to know from its own state that B was
    // hovered.
    SendMessageA(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(MouseLog(), (Log{"B:Leave"}));
    EXPECT_EQ(adapter->GetHoveredWidget(), nullptr);
}

TEST_F(LightWidgetAdapterTest, TheWindowShowsTheHoveredWidgetsCursor)
{
    std::unique_ptr<GUI::ICursor> hand(GUI::Win32::CreateStandardCursorObject(13));
    a->SetCursor(nullptr);
    b->SetCursor(hand.get());
    Send(WM_MOUSEMOVE, 0, 30, 30);
    EXPECT_EQ(adapter->GetCursor(), nullptr) << "A has none";
    Send(WM_MOUSEMOVE, 0, 110, 30);
    ASSERT_NE(adapter->GetCursor(), nullptr);
    // A result of 1 tells the system that the cursor has been set, so default handling does not
    // replace it.
    EXPECT_EQ(SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), HTCLIENT), 1);
    EXPECT_EQ(GUI::Win32::GetCurrentCursor(), hand->GetHandle());

    adapter->SetCursor(hand.get());
    EXPECT_NE(root->GetCursor(), nullptr) << "the root keeps what the adapter is given";
}

TEST_F(LightWidgetAdapterTest, KeyboardAndWheelGoToTheFocusedWidget)
{
    // Unlike the button and move messages, the wheel message carries screen coordinates: 110 is
    // the adapter's origin on the screen, so this points at (110, 30), over B. The high word of
    // wParam holds 120, one notch.
    SendMessageA(window, WM_MOUSEWHEEL, 120 << 16, At(110 + 110, 110 + 30));
    EXPECT_EQ(log, Log{}) << "no focused widget: dropped";

    a->SetFocus(true);
    EXPECT_EQ(GetFocus(), window);
    EXPECT_EQ(log, (Log{"A:SetFocus"}));
    EXPECT_TRUE(a->HasFocus());
    // The mouse is placed over B while A has the focus, so the wheel and keys below show which of
    // the two decides.
    Send(WM_MOUSEMOVE, 0, 110, 30);
    log.clear();
    SendMessageA(window, WM_MOUSEWHEEL, 120 << 16, At(110 + 110, 110 + 30));
    SendMessageA(window, WM_KEYDOWN, 'A', 1);
    SendMessageA(window, WM_KEYUP, 'A', 1);
    EXPECT_EQ(log, (Log{"A:Wheel", "A:KeyDown", "A:KeyUp"})) << "not to B under the mouse";

    log.clear();
    // Naming the widget that already has the focus is not skipped: it gets a second SetFocus with
    // no KillFocus in between.
    adapter->GetLightInputManager().SetFocusedWidget(a);
    EXPECT_EQ(log, (Log{"A:SetFocus"})) << "again while the window has the focus";

    log.clear();
    b->SetFocus(true);
    EXPECT_EQ(log, (Log{"A:KillFocus", "B:SetFocus"}));

    // Gives B the capture as well, so the loss of focus below has both a focus and a capture to
    // clear.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 110, 30);
    ASSERT_EQ(adapter->GetLightInputManager().GetCapture(), b);
    log.clear();
    // SetFocus sends WM_KILLFOCUS to the losing window before it returns, so the results can be
    // read without a pump.
    SetFocus(top);
    EXPECT_EQ(log, (Log{"B:KillFocus"}));
    EXPECT_EQ(adapter->GetLightInputManager().GetFocusedWidget(), nullptr);
    EXPECT_EQ(adapter->GetLightInputManager().GetCapture(), nullptr);
    EXPECT_FALSE(b->HasFocus());
}

TEST_F(LightWidgetAdapterTest, InvalidatedLightAreasAreRepaintedThroughTheWindow)
{
    EXPECT_EQ(Pixel(10 + 5, 10 + 5), CColor(0, 0, 255));
    EXPECT_EQ(Pixel(10 + 30, 10 + 30), CColor(255, 0, 0));
    EXPECT_EQ(Pixel(10 + 110, 10 + 30), CColor(0, 255, 0));
    // The counts are taken after the first painting, so the checks below measure just the draws
    // that the change causes.
    const int aDraws = a->graphics.draws;
    const int bDraws = b->graphics.draws;

    a->graphics.colour = CColor(255, 255, 0);
    // Setting the colour field paints nothing by itself. Changed() reports the area, and the paint
    // message handled in the pump then redraws A once.
    a->graphics.Changed();
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(Pixel(10 + 30, 10 + 30), CColor(255, 255, 0));
    EXPECT_EQ(a->graphics.draws, aDraws + 1);
    EXPECT_EQ(b->graphics.draws, bDraws) << "B lies outside the invalidated area";

    // Empties the tree under the root but keeps the root. A and B have left the tree after this,
    // so the test goes on with the root and the pixels alone.
    adapter->ReleaseContent();
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(Pixel(10 + 30, 10 + 30), CColor(0, 0, 255)) << "only the root is left";
    EXPECT_EQ(Pixel(10 + 110, 10 + 30), CColor(0, 0, 255));
    EXPECT_TRUE(GUITest::ChildrenOf(*root).empty());
    EXPECT_EQ(adapter->GetRootWidget(), root);
}

TEST_F(LightWidgetAdapterTest, AWidgetThatLeavesTheTreeDuringADeliveryGetsNothingMore)
{
    Send(WM_MOUSEMOVE, 0, 30, 30);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);
    // A is taken out between its LeftUp and the LeftClick that would follow, so the adapter must
    // look at the tree again between two calls for the same message.
    a->onCall = [&](const std::string& call) {
        if (call == "LeftUp")
            root->RemoveChild(a);
    };
    log.clear();
    Send(WM_LBUTTONUP, 0, 30, 30);
    // RemoveChild detaches A without deleting it, so the test now owns it. A also has to live
    // through its own callback, which was still running when it was removed.
    std::unique_ptr<CLoggingLight> removed(a);
    EXPECT_EQ(MouseLog(), (Log{"A:LeftUp"})) << "no click to a widget that left the tree";
    EXPECT_EQ(adapter->GetHoveredWidget(), nullptr);
    EXPECT_EQ(adapter->GetLightInputManager().GetCapture(), nullptr);
    EXPECT_EQ(adapter->GetLightInputManager().GetFocusedWidget(), nullptr);

    // Leaving B takes B's neighbour out: the move delivers nothing to it.
    Send(WM_MOUSEMOVE, 0, 110, 30);
    auto* c = new CLoggingLight("C", C2DRectangle(141, 20, 40, 30), log);
    root->AddChild(c, true);
    // C starts at x = 141, just past B, and lies under the next move. It is deleted between B's
    // Leave and the Enter that C would get, so any call to it after that would touch freed memory.
    b->onCall = [&](const std::string& call) {
        if (call == "Leave")
            delete c;
    };
    log.clear();
    Send(WM_MOUSEMOVE, 0, 150, 30);
    EXPECT_EQ(MouseLog(), (Log{"B:Leave"}));
    EXPECT_EQ(adapter->GetHoveredWidget(), nullptr);
}

TEST(LightWidgetAdapterLifetime, TheRootFollowsItsOwnership)
{
    std::vector<std::string> log;
    bool destroyed = false;
    auto* owned = new CLoggingLight("owned", C2DRectangle(0, 0, 10, 10), log);
    owned->destroyed = &destroyed;
    // Created and deleted without a window: an owned root is deleted with the adapter even if the
    // adapter was not shown anywhere.
    delete new GUI::CLightWidgetAdapter(owned, true);
    EXPECT_TRUE(destroyed);

    CLoggingLight kept("kept", C2DRectangle(0, 0, 10, 10), log);
    auto adapter = std::make_unique<GUI::CLightWidgetAdapter>(&kept, false);
    EXPECT_NE(kept.GetInputManager(), nullptr);
    // A root that is not owned outlives the adapter, so its pointers to the host and the input
    // manager must be cleared, or they would dangle.
    adapter.reset();
    EXPECT_EQ(kept.GetHostWidget(), nullptr);
    EXPECT_EQ(kept.GetInputManager(), nullptr);
}

TEST_F(LightWidgetAdapterTest, DestroyingTheWindowDropsFocusAndHover)
{
    Send(WM_MOUSEMOVE, 0, 30, 30);
    a->SetFocus(true);
    log.clear();
    adapter->Destroy();
    EXPECT_EQ(adapter->GetLightInputManager().GetFocusedWidget(), nullptr);
    EXPECT_EQ(adapter->GetHoveredWidget(), nullptr);
    // The hover is dropped silently: the whole log holds the focus loss and no A:Leave.
    EXPECT_EQ(log, (Log{"A:KillFocus"}));
}

} // namespace

namespace {

class LightWidgetAdapterWithoutWindow : public GUITest::GUIFixture
{};

TEST_F(LightWidgetAdapterWithoutWindow, FocusingALightWidgetLeavesOtherWindowsTheirFocus)
{
    HWND other = Top();
    SetFocus(other);
    std::vector<std::string> log;
    auto* root = new CLoggingLight("root", C2DRectangle(0, 0, 50, 50), log);
    // No CreateInWidget call follows, so the adapter has no window. The light widget still gets
    // its focus calls, but the system focus must stay with the other window both when the widget
    // gains the focus and when it gives it up.
    GUI::CLightWidgetAdapter adapter(root, true);
    root->SetFocus(true);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_EQ(log, (Log{"root:SetFocus"}));
    root->SetFocus(false);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_EQ(log, (Log{"root:SetFocus", "root:KillFocus"}));
}

} // namespace
