/*
 * Drives CWidget through real window messages and checks the pixels, calls and window state that
 * follow. Make creates a CTestChild in the fixture's host; the child takes its painter and input
 * targets from fields that a test can set, so counting painters and recording targets show what
 * the widget passed on. Input messages are sent and act at once, whereas painting waits until the
 * queue is pumped, so pixel and draw-count checks come after PumpUntilIdle. The buffer tests rest
 * on the difference between the widget's own Invalidate, which marks a part dirty, and
 * InvalidateRect, which only asks for a repaint.
 */
#include "Common/Pellit/GUI/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "HostWindowFixture.h"
#include "GUIStubs.h"
#include "LightWidgetDoubles.h"
#include "Platform/Paint/PaintTesting.h"

namespace {

using namespace Pellit;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Graphics::CColor;

// A painter of one colour that counts its draws.
class CCountingColor : public Graphics::CColorDrawer
{
public:
    explicit CCountingColor(const CColor& colour) : CColorDrawer(colour, true) {}
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override
    {
        // Counts calls, not pixels: a draw clipped to a small region adds as much as one of the
        // whole widget.
        ++draws;
        CColorDrawer::Draw(surface, region);
    }
    int draws = 0;
};

// Records the mouse and keyboard calls a custom target receives.
class CRecordingTargets : public GUI::IMouseTarget, public GUI::IKeyboardTarget
{
public:
    void OnLeftDown(const GUI::IMouseEvent&) override { calls.push_back("LeftDown"); }
    void OnLeftUp(const GUI::IMouseEvent&) override { calls.push_back("LeftUp"); }
    void OnLeftClick(const GUI::IMouseEvent&) override { calls.push_back("LeftClick"); }
    void OnLeftDoubleClick(const GUI::IMouseEvent&) override { calls.push_back("LeftDoubleClick"); }
    void OnRightDown(const GUI::IMouseEvent&) override { calls.push_back("RightDown"); }
    void OnRightUp(const GUI::IMouseEvent&) override { calls.push_back("RightUp"); }
    void OnRightClick(const GUI::IMouseEvent&) override { calls.push_back("RightClick"); }
    void OnRightDoubleClick(const GUI::IMouseEvent&) override { calls.push_back("RightDoubleClick"); }
    void OnEnter(const GUI::IMouseEvent&) override { calls.push_back("Enter"); }
    void OnMouseMove(const GUI::IMouseEvent&) override { calls.push_back("Move"); }
    void OnHover(const GUI::IMouseEvent&) override { calls.push_back("Hover"); }
    void OnLeave(const GUI::IEvent&) override { calls.push_back("Leave"); }
    void OnDrag(const GUI::IMouseEvent&) override { calls.push_back("Drag"); }
    void OnWheel(const GUI::IMouseWheelEvent&) override { calls.push_back("Wheel"); }

    void OnKeyDown(const GUI::IKeyEvent&) override { calls.push_back("KeyDown"); }
    void OnKeyUp(const GUI::IKeyEvent&) override { calls.push_back("KeyUp"); }
    void OnHotKey(const GUI::IHotKeyEvent&) override {}
    bool AcceptsKey(const GUI::IKeyEvent&) override { return acceptKeys; }
    // Focus changes are left out of calls. A press moves the focus to the widget, and the tests
    // compare the whole list, so an extra entry here would break them.
    void OnSetFocus(const GUI::IEvent&) override {}
    void OnKillFocus(const GUI::IEvent&) override {}

    bool acceptKeys = true;
    std::vector<std::string> calls;
};

// Opens the points where a widget can be customised. The getters return the current field at each
// call, so a painter or target may be set after the window exists. The pointers are borrowed: the
// child never deletes what they point to.
class CTestChild : public GUI::CWidget
{
public:
    using CWidget::CreateSystemControl;

    bool CreateInWidget(GUI::IWidget& parent) override
    {
        // doubleClicks is read only here, so it has to be set before creation; changing it later
        // has no effect on the existing window.
        return CreateChildWindow(parent.GetHandle(), false, doubleClicks, 0);
    }
    Graphics::I2DGraphics* GetPainter() override { return painter; }
    // Without recording targets the base class supplies its own. The widget treats the two kinds
    // differently: a press captures the mouse for a custom target but not for the native one.
    GUI::IMouseTarget* GetMouseTarget() override { return targets ? targets : CWidget::GetMouseTarget(); }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return targets ? targets : CWidget::GetKeyboardTarget(); }
    GUI::IWidgetEventsTarget* GetEventsTarget() override
    {
        // Swaps in a handler whose OnCreate answers false, which makes CreateInWidget fail. It
        // must be chosen before creation, as the window asks during it.
        return refuseCreation ? &refuse : CWidget::GetEventsTarget();
    }

    Graphics::I2DGraphics* painter = nullptr;
    CRecordingTargets* targets = nullptr;
    bool doubleClicks = false;
    bool refuseCreation = false;

private:
    struct CRefuse : GUI::CNativeWidgetEventsHandler
    {
        CRefuse() : CNativeWidgetEventsHandler(nullptr) {}
        bool OnCreate(const GUI::IWindowCreateEvent&) override { return false; }
    } refuse;
};

class WidgetTest : public GUITest::HostWindowFixture
{
protected:
    void SetUp() override { HostWindowFixture::SetUp(); }

    // A child of the top window at the rectangle.
    std::unique_ptr<CTestChild> Make(const C2DRectangle& at, Graphics::I2DGraphics* painter = nullptr)
    {
        // Position and size are set first so that the window is created in place. The creation is
        // checked with EXPECT_TRUE because gtest's ASSERT macros need a function returning void,
        // so a failure is reported but the child is still returned.
        auto child = std::make_unique<CTestChild>();
        child->painter = painter;
        child->SetPosition(at.GetOrigin());
        child->SetSize(at.GetSize());
        EXPECT_TRUE(child->CreateInWidget(*host));
        return child;
    }

    // Coordinates are relative to the window passed in. Most tests pass the top window, so a child
    // placed at (10, 10) shows its own pixel (5, 5) at (15, 15).
    static CColor Pixel(HWND window, int x, int y)
    {
        return CColor::FromColorRef(Paint::Testing::GetComposedPixel(window, x, y));
    }
};

TEST_F(WidgetTest, CreatesItsChildWindowOfTheModulesClassOnTopOfItsSiblings)
{
    auto first = Make(C2DRectangle(10, 20, 30, 40));
    auto second = std::make_unique<CTestChild>();
    second->doubleClicks = true;
    // Disabled before the window exists, so the state has to be carried into the window style at
    // creation; WS_DISABLED is checked below.
    second->SetEnabled(false);
    ASSERT_TRUE(second->CreateInWidget(*host));

    char name[256];
    GetClassNameA(first->GetHandle(), name, sizeof name);
    EXPECT_EQ(std::string(name), std::string(GUI::Win32::MakeModuleName(GUI::CWidget::ChildClassSuffix).c_str()));
    GetClassNameA(second->GetHandle(), name, sizeof name);
    EXPECT_EQ(std::string(name),
              std::string(GUI::Win32::MakeModuleName(GUI::CWidget::DoubleClickChildClassSuffix).c_str()));
    EXPECT_EQ(GetClassLongPtrA(second->GetHandle(), GCL_STYLE) & CS_DBLCLKS, static_cast<ULONG_PTR>(CS_DBLCLKS));

    const auto style = static_cast<DWORD>(GetWindowLongA(first->GetHandle(), GWL_STYLE));
    // WS_DISABLED is in the mask but not in the expected value, which proves that the bit is clear
    // and not merely ignored.
    EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | WS_DISABLED), WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE);
    EXPECT_TRUE(GetWindowLongA(second->GetHandle(), GWL_STYLE) & WS_DISABLED);
    C2DPoint at;
    EXPECT_EQ(first->GetPosition(at), C2DPoint(10, 20));
    EXPECT_EQ(first->GetSize(), C2DSize(30, 40));
    // GW_CHILD returns the child at the top of the Z order, so the second widget was placed above
    // the first.
    EXPECT_EQ(GetWindow(top, GW_CHILD), second->GetHandle()) << "the newest widget is on top";
    // The window stores the object as an IWidget, so the test casts to the same base before it
    // compares the pointers.
    EXPECT_EQ(GUI::Win32::GetObjectFromHandle(first->GetHandle()), static_cast<GUI::IWidget*>(first.get()));
    EXPECT_NE(first->GetCursor(), nullptr) << "starts with the arrow";
    EXPECT_EQ(first->GetCursor()->GetHandle(), GUI::Win32::LoadStandardCursor(0));
}

TEST_F(WidgetTest, RefusedCreationLeavesNoWindow)
{
    CTestChild child;
    child.refuseCreation = true;
    EXPECT_FALSE(child.CreateInWidget(*host));
    EXPECT_FALSE(child.IsCreated());
    EXPECT_EQ(GetWindow(top, GW_CHILD), nullptr);
}

TEST_F(WidgetTest, CustomMouseTargetKeepsTheCaptureUntilTheLastButtonIsUp)
{
    CRecordingTargets targets;
    auto child = Make(C2DRectangle(10, 10, 100, 100));
    child->targets = &targets;
    HWND window = child->GetHandle();
    // The button state in wParam is what remains down after the message. The left release still
    // carries MK_RBUTTON, so the capture stays; the right release carries 0 and ends it. Each
    // release reports an up followed by a click.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(GetCapture(), window);
    SendMessageA(window, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 0);
    SendMessageA(window, WM_LBUTTONUP, MK_RBUTTON, 0);
    EXPECT_EQ(GetCapture(), window);
    SendMessageA(window, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(targets.calls,
              (std::vector<std::string>{"LeftDown", "RightDown", "LeftUp", "LeftClick", "RightUp", "RightClick"}));
    EXPECT_TRUE(child->HasFocus()) << "a mouse-sensitive widget takes the focus on a press";
}

TEST_F(WidgetTest, NativeMouseTargetNeverCaptures)
{
    auto child = Make(C2DRectangle(10, 10, 100, 100));
    // The targets field is still null, so the press reaches the base class's own mouse target.
    SendMessageA(child->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WidgetTest, MouseEnterMoveDragAndLeave)
{
    CRecordingTargets targets;
    auto child = Make(C2DRectangle(10, 10, 100, 100));
    child->targets = &targets;
    HWND window = child->GetHandle();
    // The first move over the widget yields Enter and then Move. A later one with the button held
    // yields Move and then Drag, with no second Enter.
    SendMessageA(window, WM_MOUSEMOVE, 0, 0);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, 0);
    SendMessageA(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"Enter", "Move", "LeftDown", "Move", "Drag", "Leave"}));
    EXPECT_FALSE(child->IsMouseOver());
}

TEST_F(WidgetTest, RefusedKeysGoUnchangedToTheParentWindow)
{
    std::vector<std::pair<UINT, WPARAM>> atParent;
    // The hook only watches: it returns false even for the keys it notes, so the top window
    // handles them as usual.
    SetHook([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (hwnd == top && (message == WM_KEYDOWN || message == WM_KEYUP))
            atParent.emplace_back(message, wParam);
        return false;
    });
    CRecordingTargets targets;
    auto child = Make(C2DRectangle(10, 10, 100, 100));
    child->targets = &targets;
    SendMessageA(child->GetHandle(), WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"KeyDown"}));
    targets.acceptKeys = false;
    SendMessageA(child->GetHandle(), WM_KEYDOWN, 'B', 1);
    SendMessageA(child->GetHandle(), WM_KEYUP, 'B', 1);
    // Pumped before atParent is read, so that keys passed on through the message queue have
    // arrived as well.
    User::Testing::PumpUntilIdle();
    // Only 'B' is listed: the accepted 'A' stayed with the widget. In turn, the refused 'B' never
    // reached OnKeyDown or OnKeyUp, since AcceptsKey is asked first.
    EXPECT_EQ(atParent, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'B'}, {WM_KEYUP, 'B'}}));
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"KeyDown"}));
    // Still the answer while acceptKeys is false: the widget asks for all keys and decides about
    // each one when it arrives.
    EXPECT_EQ(SendMessageA(child->GetHandle(), WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
}

TEST_F(WidgetTest, HitTestLetsTheMouseThroughWhereTheWidgetDoesNotWantIt)
{
    auto child = Make(C2DRectangle(10, 10, 100, 100));
    // WM_NCHITTEST carries screen coordinates, x in the low word and y in the high word. With the
    // top window's client area at 100 and the child at 10, 115 lies 5 pixels inside the child.
    const LPARAM inside = (110 + 5) | ((110 + 5) << 16);
    EXPECT_NE(SendMessageA(child->GetHandle(), WM_NCHITTEST, 0, inside), HTTRANSPARENT);
    child->SetMouseSensitive(false);
    EXPECT_EQ(SendMessageA(child->GetHandle(), WM_NCHITTEST, 0, inside), HTTRANSPARENT);

    // Layered: the painter decides, unless the widget holds the capture.
    Graphics::CColorDrawer missing(CColor(0, 0, 0), false);
    // Made sensitive again first; otherwise the transparent answer below would come from the
    // widget's setting and would say nothing about the painter.
    child->SetMouseSensitive(true);
    child->painter = &missing;
    child->SetOpacity(0.5f);
    EXPECT_EQ(SendMessageA(child->GetHandle(), WM_NCHITTEST, 0, inside), HTTRANSPARENT);
    SetCapture(child->GetHandle());
    EXPECT_NE(SendMessageA(child->GetHandle(), WM_NCHITTEST, 0, inside), HTTRANSPARENT);
    // The capture is shared by the whole thread, so it is given back before the next test looks at
    // it.
    ReleaseCapture();
}

TEST_F(WidgetTest, OpaqueWidgetPaintsItsPainterIntoTheUpdateRegion)
{
    CCountingColor red(CColor(255, 0, 0));
    auto child = Make(C2DRectangle(10, 10, 50, 40), &red);
    child->SetSize(C2DSize(50, 40));
    User::Testing::PumpUntilIdle();
    // A lower bound only, since creation and resizing may lead to more than one paint. The child
    // covers 10 to 59 across and 10 to 49 down, so (59, 49) is its last pixel.
    EXPECT_GE(red.draws, 1);
    EXPECT_EQ(Pixel(top, 20, 20), CColor(255, 0, 0));
    EXPECT_EQ(Pixel(top, 59, 49), CColor(255, 0, 0));
}

TEST_F(WidgetTest, TransparentWidgetDrawsTheParentAndTheSiblingBelowFirst)
{
    SetHook([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (hwnd != top || (message != WM_PRINTCLIENT && message != WM_PAINT))
            return false;
        // The top window is white.
        PAINTSTRUCT paint{};
        // WM_PRINTCLIENT brings its device context in wParam, but WM_PAINT has to go through
        // BeginPaint, which also validates the update region. Without that the window would be
        // asked to paint again and again, and the pump would find no idle moment.
        HDC dc = message == WM_PAINT ? BeginPaint(hwnd, &paint) : reinterpret_cast<HDC>(wParam);
        RECT area{};
        GetClientRect(hwnd, &area);
        HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &area, brush);
        DeleteObject(brush);
        if (message == WM_PAINT)
            EndPaint(hwnd, &paint);
        result = 0;
        return true;
    });
    InvalidateRect(top, nullptr, TRUE);
    CCountingColor blue(CColor(0, 0, 255));
    CCountingColor red(CColor(255, 0, 0));
    auto below = Make(C2DRectangle(0, 0, 100, 100), &blue);
    // Created second, so it lies above the blue sibling. The two overlap from 50 to 99: (60, 60)
    // shows glass over blue, (120, 120) glass over the parent alone and (20, 20) blue alone.
    auto glass = Make(C2DRectangle(50, 50, 100, 100), &red);
    glass->SetOpacity(0.5f);
    User::Testing::PumpUntilIdle();

    // Red at alpha 128 added over the blue sibling and over the white parent (premultiplied blend).
    const CColor overBlue = Pixel(top, 60, 60);
    EXPECT_NEAR(overBlue.red, 128, 1);
    EXPECT_EQ(overBlue.green, 0);
    EXPECT_EQ(overBlue.blue, 255);
    EXPECT_EQ(Pixel(top, 120, 120), CColor(255, 255, 255));
    EXPECT_EQ(Pixel(top, 20, 20), CColor(0, 0, 255));
}

TEST_F(WidgetTest, EraseWithoutPaintOnEraseAnswersOneWithoutDrawing)
{
    CCountingColor red(CColor(255, 0, 0));
    auto child = Make(C2DRectangle(10, 10, 50, 40), &red);
    User::Testing::PumpUntilIdle();
    // Creation has already caused paints, so the count is taken after the pump and later draws are
    // measured against it.
    const int before = red.draws;
    HDC dc = GetDC(child->GetHandle());
    // The answer 1 tells the window system that the background is dealt with, so it does not erase
    // it. With paint on erase the answer stays the same, but the painter draws once into the
    // device context that was passed.
    EXPECT_EQ(SendMessageA(child->GetHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(red.draws, before);
    child->SetPaintOnErase(true);
    EXPECT_EQ(SendMessageA(child->GetHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(red.draws, before + 1);
    ReleaseDC(child->GetHandle(), dc);
}

TEST_F(WidgetTest, MemoryBufferRepaintsOnlyWhatIsDirtyAndDropsWithTypeNone)
{
    CCountingColor red(CColor(255, 0, 0));
    auto child = Make(C2DRectangle(10, 10, 50, 40), &red);
    child->SetOffscreenType(GUI::IWidgetBase::OffscreenMemory);
    // The widget's Invalidate does two things: it requests a paint and adds the rectangle to the
    // dirty region, the part whose buffered picture is out of date. The paint clears that region.
    child->Invalidate(C2DRectangle(0, 0, 50, 40), false);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(red.draws, 1);
    EXPECT_EQ(Pixel(top, 20, 20), CColor(255, 0, 0));
    EXPECT_FALSE(child->HasDirtyRegion());

    red.draws = 0;
    child->Invalidate(C2DRectangle(5, 5, 10, 10), false);
    child->Invalidate(C2DRectangle(5, 5, 10, 10), false);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(red.draws, 1) << "one paint of the dirty part into the buffer";

    // An invalidation that is not dirty (the window system's own) copies the buffer without drawing.
    red.draws = 0;
    InvalidateRect(child->GetHandle(), nullptr, FALSE);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(red.draws, 0);
    EXPECT_EQ(Pixel(top, 20, 20), CColor(255, 0, 0));

    // Left unpainted on purpose, so that the region is still pending when the buffer type changes.
    // Without a buffer there is nothing to bring up to date, and the region is discarded.
    child->Invalidate(C2DRectangle(0, 0, 5, 5), false);
    EXPECT_TRUE(child->HasDirtyRegion());
    child->SetOffscreenType(GUI::IWidgetBase::OffscreenNone);
    EXPECT_FALSE(child->HasDirtyRegion());
}

// The buffer is redrawn where the widget was invalidated since the last paint, and only there: a part
// inside another, parts invalidated twice and more parts than are kept apart before the paint.
TEST_F(WidgetTest, MemoryBufferRedrawsExactlyTheUnionOfThePartsInvalidatedSinceThePaint)
{
    CCountingColor colour(CColor(255, 0, 0));
    auto child = Make(C2DRectangle(10, 10, 100, 40), &colour);
    child->SetOffscreenType(GUI::IWidgetBase::OffscreenMemory);
    child->Invalidate(C2DRectangle(0, 0, 100, 40), false);
    User::Testing::PumpUntilIdle();
    ASSERT_EQ(Pixel(top, 20, 20), CColor(255, 0, 0));

    // Blue reaches the screen only where the buffer is redrawn.
    colour.SetColor(CColor(0, 0, 255));
    // The second part lies inside the first and the third repeats it, so together they must still
    // redraw exactly the square from 0 to 9.
    child->Invalidate(C2DRectangle(0, 0, 10, 10), false);
    child->Invalidate(C2DRectangle(2, 2, 3, 3), false);
    child->Invalidate(C2DRectangle(0, 0, 10, 10), false);
    // Parts that begin where a pending one begins and reach further.
    child->Invalidate(C2DRectangle(20, 0, 5, 5), false);
    child->Invalidate(C2DRectangle(20, 0, 10, 5), false);
    child->Invalidate(C2DRectangle(20, 0, 5, 10), false);
    // A hundred columns one pixel wide, with heights that repeat 1, 2, 3. Column 1 covers rows 30
    // and 31, column 2 rows 30 to 32, and column 99, whose remainder is 0, row 30 alone.
    for (int x = 0; x < 100; ++x)
        child->Invalidate(C2DRectangle(x, 30, 1, 1 + x % 3), false);
    // The whole window reaches the screen, dirty or not.
    InvalidateRect(child->GetHandle(), nullptr, FALSE);
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(child->HasDirtyRegion());

    const CColor blue(0, 0, 255), red(255, 0, 0);
    struct Case
    {
        int x, y;
        CColor expected;
    };
    // Mostly points on either side of an edge. (28, 8) lies within the bounding box of the parts
    // that begin at (20, 0) but in none of them, so it stays red; merging parts into their
    // bounding box would turn it blue.
    const Case cases[] = {
        {28, 2, blue}, {22, 8, blue},  {28, 8, red},   {0, 0, blue},  {9, 9, blue},  {3, 3, blue},
        {10, 9, red},  {9, 10, red},   {50, 20, red},  {0, 30, blue}, {1, 31, blue}, {1, 32, red},
        {2, 32, blue}, {98, 31, blue}, {99, 30, blue}, {99, 31, red}, {50, 29, red}, {50, 33, red},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pixel(top, 10 + c.x, 10 + c.y), c.expected) << c.x << "," << c.y;
}

// A paint that redraws its whole update goes to the window alone; a later paint that copies from the buffer
// shows those pixels, not the older ones the buffer held.
TEST_F(WidgetTest, MemoryBufferShowsTheNewestPictureAfterPaintsThatSkippedIt)
{
    const CColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);
    CCountingColor colour(red);
    auto child = Make(C2DRectangle(10, 10, 50, 40), &colour);
    child->SetOffscreenType(GUI::IWidgetBase::OffscreenMemory);
    child->Invalidate(C2DRectangle(0, 0, 50, 40), false);
    User::Testing::PumpUntilIdle();
    colour.SetColor(blue);
    // The update is the same square as the dirty part, so the blue goes to the window while the
    // buffer may still hold red there.
    child->Invalidate(C2DRectangle(0, 0, 10, 10), false);
    User::Testing::PumpUntilIdle();
    ASSERT_EQ(Pixel(top, 15, 15), blue);

    // Partly dirty: the dirty part is drawn, the rest comes from the buffer.
    colour.SetColor(green);
    child->Invalidate(C2DRectangle(20, 0, 10, 10), false);
    // Widens the update to the whole window but leaves the dirty part at (20, 0), which forces a
    // paint that mixes drawing and copying. The blue square must survive it.
    InvalidateRect(child->GetHandle(), nullptr, FALSE);
    colour.draws = 0;
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(colour.draws, 1);
    EXPECT_EQ(Pixel(top, 15, 15), blue);
    EXPECT_EQ(Pixel(top, 35, 15), green);
    EXPECT_EQ(Pixel(top, 50, 40), red);

    // Nothing dirty: all of it comes from the buffer.
    colour.SetColor(red);
    colour.draws = 0;
    InvalidateRect(child->GetHandle(), nullptr, FALSE);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(colour.draws, 0);
    EXPECT_EQ(Pixel(top, 15, 15), blue);
    EXPECT_EQ(Pixel(top, 35, 15), green);
}

TEST_F(WidgetTest, CreateInWindowAdaptsTheWindowAndBecomesItsContent)
{
    struct CContentWindow : GUITest::CStubWindow
    {
        void SetContent(GUI::IWidget* widget, bool isOwned) override
        {
            content = widget;
            owned = isOwned;
        }
        GUI::IWidget* content = nullptr;
        // Starts as true so that the later check for false proves that SetContent was called with
        // it. The child lives on the stack, so the window must not take ownership.
        bool owned = true;
    } window;
    window.handle = top;
    CTestChild child;
    EXPECT_TRUE(child.CreateInWindow(window));
    EXPECT_EQ(GetParent(child.GetHandle()), top);
    EXPECT_EQ(window.content, static_cast<GUI::IWidget*>(&child));
    EXPECT_FALSE(window.owned);

    CTestChild orphan;
    window.handle = nullptr;
    EXPECT_FALSE(orphan.CreateInWindow(window));
    EXPECT_EQ(window.content, static_cast<GUI::IWidget*>(&orphan)) << "made the content whatever the outcome";
}

TEST_F(WidgetTest, SystemControlKeepsItsOwnProcedureUnderTheSubclassing)
{
    int seen = 0;
    // Listens to whatever reaches the window's own procedure and answers one private message with
    // 3. That value and the count of 1 show that the subclassing passed the message on once and
    // returned the result unchanged.
    SetHook([&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_USER + 1)
            return false;
        ++seen;
        result = 3;
        return true;
    });
    CTestChild control;
    control.SetPosition(C2DPoint(5, 5));
    control.SetSize(C2DSize(20, 10));
    // The style passed is WS_CHILD without WS_VISIBLE, so the visibility checked below comes from
    // the widget's own state.
    ASSERT_TRUE(control.CreateSystemControl(0, PlainClass, "text", WS_CHILD, host));
    EXPECT_EQ(GetParent(control.GetHandle()), top);
    EXPECT_TRUE(IsWindowVisible(control.GetHandle())) << "visible as the widget is";
    EXPECT_EQ(SendMessageA(control.GetHandle(), WM_USER + 1, 0, 0), 3);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(GUI::Win32::GetObjectFromHandle(control.GetHandle()), static_cast<GUI::IWidget*>(&control));
}

TEST_F(WidgetTest, CardBufferPaintsThroughACompatibleBitmap)
{
    CCountingColor green(CColor(0, 255, 0));
    auto child = Make(C2DRectangle(10, 10, 50, 40), &green);
    child->SetOffscreenType(GUI::IWidgetBase::OffscreenCard);
    child->Invalidate(C2DRectangle(0, 0, 50, 40), false);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(Pixel(top, 20, 20), CColor(0, 255, 0));
    EXPECT_EQ(Pixel(top, 59, 49), CColor(0, 255, 0));
    // One draw for the whole widget: the painter fills the bitmap once, and the copy to the window
    // does not call it again.
    EXPECT_EQ(green.draws, 1);
}

TEST_F(WidgetTest, UnsetSizeIsCreatedWithTheDefaultAndThePainterFollowsTheWindowSize)
{
    CCountingColor red(CColor(255, 0, 0));
    CTestChild child;
    child.painter = &red;
    C2DSize stored;
    // Until a size is set, the stored one holds the window system's default marker in both fields
    // and not a real extent.
    EXPECT_EQ(child.GetStoredSize(stored), C2DSize(CW_USEDEFAULT, CW_USEDEFAULT));
    ASSERT_TRUE(child.CreateInWidget(*host));
    child.SetSize(C2DSize(70, 30));
    // Read without pumping, so the painter has to receive the new size before SetSize returns.
    EXPECT_EQ(red.GetSize(), C2DSize(70, 30));
}

TEST_F(WidgetTest, CreatedInALightWidgetTheWindowSitsAtTheLightWidgetsPlaceInItsHost)
{
    GUITest::CTestLight light(C2DRectangle(30, 40, 10, 10));
    CTestChild child;
    child.SetPosition(C2DPoint(5, 5));
    child.SetSize(C2DSize(10, 10));
    // A light widget has no window of its own; the parent window comes from its host, so creation
    // fails before a host is set.
    EXPECT_FALSE(child.CreateInLightWidget(light)) << "no host yet";
    EXPECT_FALSE(child.IsCreated());

    light.SetHost(host, nullptr);
    ASSERT_TRUE(child.CreateInLightWidget(light));
    EXPECT_EQ(GetParent(child.GetHandle()), top);
    C2DPoint at;
    // The child's position counts from the light widget's corner: 30 + 5 and 40 + 5 give (35, 45)
    // in the host's window.
    EXPECT_EQ(child.GetPosition(at), C2DPoint(35, 45));
    // Detaches the light widget from the host, which belongs to the fixture and outlives this
    // local object.
    light.SetHost(nullptr, nullptr);
}

} // namespace
