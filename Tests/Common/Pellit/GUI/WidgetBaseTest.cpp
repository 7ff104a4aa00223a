/*
 * Checks the behaviour that widgets share, using CTestWidget with and without an attached window.
 * Setters keep their value in the widget and change the window either at once or through a command
 * posted to the window's thread, so tests pump messages before they look at a posted change.
 * Changes made to the window itself flow back into the stored values and on to listeners.
 * CTestWidget records the messages its handler gets and the rectangles it is asked to invalidate.
 * Listeners are locals registered by address, so they are removed before the test body ends unless
 * the widget has been destroyed by then.
 */
#include "Common/Pellit/GUI/WidgetBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "GUIFixture.h"
#include "WidgetTesting.h"

namespace {

using namespace Pellit;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using GUITest::CCounter;
using GUITest::CTestWidget;

// Counts the messages of one id that reach the widget (its native events see every message).
class CMessageCounter : public Core::TIArgCommand<const GUI::IEvent&>
{
public:
    explicit CMessageCounter(uint32_t message) : message(message) {}
    // The comparison adds 1 for the wanted id and 0 for others.
    void Execute(const GUI::IEvent& event) override { count += event.GetNativeEvent().GetMessageId() == message; }
    uint32_t message;
    int count = 0;
};

class WidgetBaseTest : public GUITest::GUIFixture
{
protected:
    void Attach(HWND window) { widget->AttachWindow(window); }
    // Held by pointer so that a test can destroy the widget midway and look at what is left.
    std::unique_ptr<CTestWidget> widget = std::make_unique<CTestWidget>();
};

TEST_F(WidgetBaseTest, WithoutWindowGeometryComesFromTheStoredValues)
{
    C2DSize size;
    EXPECT_EQ(widget->GetSize(), C2DSize(0, 0));
    EXPECT_EQ(widget->GetClientSize(size), C2DSize(0, 0));
    // The stored size still holds the Unset marker, while GetSize and GetClientSize turn it into 0
    // by 0. Callers that must tell "never set" from "empty" need the stored value.
    EXPECT_EQ(widget->GetStoredSize(size), C2DSize(GUI::CWidgetBase::Unset, GUI::CWidgetBase::Unset));
    widget->SetSize(C2DSize(30, 20));
    EXPECT_EQ(widget->GetSize(), C2DSize(30, 20));
    widget->SetPosition(C2DPoint(5, 6));
    widget->MoveBy(Core::C2DVector(1, 1));
    C2DPoint at;
    EXPECT_EQ(widget->GetPosition(at), C2DPoint(6, 7));
    // With no window there is no parent to convert from, so the screen position equals the stored
    // one: (5, 6) moved by (1, 1).
    EXPECT_EQ(widget->GetScreenPosition(at), C2DPoint(6, 7));
    C2DRectangle area;
    EXPECT_EQ(widget->GetClientArea(area), C2DRectangle(0, 0, 30, 20));
    EXPECT_FALSE(widget->IsShown());
    EXPECT_EQ(widget->GetRootWindowHandle(), nullptr);
}

TEST_F(WidgetBaseTest, ChildWindowGeometryFollowsTheWindow)
{
    HWND top = Top(100, 100, 400, 300);
    Attach(Child(top, 10, 20, 100, 50));
    C2DPoint at;
    EXPECT_EQ(widget->GetPosition(at), C2DPoint(10, 20));
    widget->SetPosition(C2DPoint(30, 40));
    // Asks the window rather than the widget, because a setter that merely stored the value would
    // satisfy the widget's own getter.
    EXPECT_EQ(Pellit::GUI::Win32::GetPositionInParentClient(widget->GetHandle()), C2DPoint(30, 40));
    widget->MoveBy(Core::C2DVector(-5, 5));
    // Positions are relative to the parent's client area: (30, 40) moved by (-5, 5) gives (25,
    // 45).
    EXPECT_EQ(widget->GetPosition(at), C2DPoint(25, 45));
    widget->SetSize(C2DSize(60, 70));
    EXPECT_EQ(Pellit::GUI::Win32::GetWindowSize(widget->GetHandle()), C2DSize(60, 70));
    EXPECT_EQ(widget->GetRootWindowHandle(), top);
    EXPECT_EQ(widget->GetParentWidget()->GetHandle(), top) << "the foreign parent is adapted";
}

TEST_F(WidgetBaseTest, SetVisiblePostsOneWindowChangeAndNotifiesAtOnce)
{
    Attach(Top());
    CCounter visible;
    widget->GetVisibleEvents().AddNotify(&visible);
    widget->SetVisible(false);
    // Repeats the stored value, so it must neither notify again nor cause a second posted command.
    widget->SetVisible(false);
    EXPECT_EQ(visible.count, 1);
    EXPECT_TRUE(IsWindowVisible(widget->GetHandle())) << "the window changes on its thread's next pump";
    CMessageCounter invocations(GUI::CWin32ThreadInvokerBase::InvokeMessage);
    // Registering after both calls is early enough, since the posted message reaches the window
    // during the pump.
    widget->GetNativeEvents().AddNotify(&invocations);
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(widget->GetHandle()));
    EXPECT_EQ(invocations.count, 1);
    EXPECT_FALSE(widget->IsVisible());
    widget->GetNativeEvents().RemoveNotify(&invocations);
    widget->GetVisibleEvents().RemoveNotify(&visible);
}

TEST_F(WidgetBaseTest, EnableChangesTheWindowAtOnceAndEqualWindowStateNotifiesNobody)
{
    Attach(Top());
    CCounter enabled;
    widget->GetEnableEvents().AddNotify(&enabled);
    // Unlike visibility, this takes effect before any message is pumped.
    widget->SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(widget->GetHandle()));
    EXPECT_EQ(enabled.count, 1);
    // Pumping shows that no leftover command turns the window back on.
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(IsWindowEnabled(widget->GetHandle()));

    // A zero wParam says "disabled", which matches the stored flag, so listeners stay quiet.
    SendMessageA(widget->GetHandle(), WM_ENABLE, 0, 0);
    EXPECT_EQ(enabled.count, 1);
    // The window changed behind the widget's back: the stored flag follows and listeners hear of it.
    ::EnableWindow(widget->GetHandle(), TRUE);
    EXPECT_TRUE(widget->IsEnabled());
    EXPECT_EQ(enabled.count, 2);
    widget->GetEnableEvents().RemoveNotify(&enabled);
}

TEST_F(WidgetBaseTest, OpacityLayersTopLevelWindowsOnlyAndClamps)
{
    Attach(Top());
    CCounter opacity;
    widget->GetOpacityEvents().AddNotify(&opacity);
    widget->SetOpacity(0.5f);
    EXPECT_TRUE(Pellit::GUI::Win32::HasExStyle(widget->GetHandle(), WS_EX_LAYERED));
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(widget->GetHandle(), nullptr, &alpha, &flags));
    // 0.5 * 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(alpha, 127);
    // Full opacity needs no layering, so the extended style has to go again.
    widget->SetOpacity(1.0f);
    EXPECT_FALSE(Pellit::GUI::Win32::HasExStyle(widget->GetHandle(), WS_EX_LAYERED));
    EXPECT_EQ(opacity.count, 2);

    // 7.0 is clamped to 1.0, which is already the current value, so no event follows. NaN fails
    // ordinary range comparisons and therefore gets its own check: it must leave the opacity at
    // 1.0.
    widget->SetOpacity(7.0f);
    EXPECT_EQ(widget->GetOpacity(), 1.0f);
    widget->SetOpacity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(widget->GetOpacity(), 1.0f);
    EXPECT_EQ(opacity.count, 2);
    widget->SetOpacity(-1.0f);
    EXPECT_EQ(widget->GetOpacity(), 0.0f);

    CTestWidget child;
    child.AttachWindow(Child(widget->GetHandle()));
    // A child window remembers its opacity but does not get the layered style.
    child.SetOpacity(0.5f);
    EXPECT_FALSE(Pellit::GUI::Win32::HasExStyle(child.GetHandle(), WS_EX_LAYERED));
    EXPECT_EQ(child.GetOpacity(), 0.5f);
    widget->GetOpacityEvents().RemoveNotify(&opacity);
}

TEST_F(WidgetBaseTest, AutoUpdatePostsOneUpdateForManyInvalidations)
{
    Attach(Top());
    widget->SetAutoUpdate(true);
    CMessageCounter invocations(GUI::CWin32ThreadInvokerBase::InvokeMessage);
    widget->GetNativeEvents().AddNotify(&invocations);
    // The first call posts an update and the next two are covered by it while it is still pending,
    // so the window sees one invoker message for three invalidations.
    for (int i = 0; i < 3; ++i)
        widget->Invalidate(C2DRectangle(0, 0, 10, 10), false);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(invocations.count, 1);
    // The pending state must end once the update has run; otherwise this invalidation would never
    // be followed by one.
    widget->Invalidate(C2DRectangle(0, 0, 10, 10), false);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(invocations.count, 2) << "a new update once the last one ran";
    widget->GetNativeEvents().RemoveNotify(&invocations);
}

TEST_F(WidgetBaseTest, InvalidatePassesTheOverlapToLayeredOrAllShownChildren)
{
    Attach(Top(100, 100, 400, 300));
    CTestWidget layered, plain, hidden;
    layered.AttachWindow(Child(widget->GetHandle(), 10, 10, 50, 50));
    plain.AttachWindow(Child(widget->GetHandle(), 100, 100, 50, 50));
    // WS_CHILD without WS_VISIBLE creates the window hidden.
    hidden.AttachWindow(Child(widget->GetHandle(), 0, 0, 50, 50, WS_CHILD));
    layered.layered = true;
    hidden.layered = true;

    // The rectangle covers the layered child completely, so the child gets its full area (0, 0,
    // 50, 50). The plain child overlaps too but is left out, because the second argument asks for
    // layered children only.
    widget->Invalidate(C2DRectangle(0, 0, 120, 120), false);
    EXPECT_EQ(layered.invalidated, (std::vector<C2DRectangle>{C2DRectangle(0, 0, 50, 50)}));
    EXPECT_TRUE(plain.invalidated.empty());
    EXPECT_TRUE(hidden.invalidated.empty());

    layered.invalidated.clear();
    // Now plain children are included. This one starts at (100, 100) and the rectangle ends at
    // (120, 120), which leaves (0, 0, 20, 20) in the child's coordinates. The hidden child stays
    // out in both modes.
    widget->Invalidate(C2DRectangle(0, 0, 120, 120), true);
    EXPECT_EQ(layered.invalidated.size(), 1u);
    EXPECT_EQ(plain.invalidated, (std::vector<C2DRectangle>{C2DRectangle(0, 0, 20, 20)}));
    EXPECT_TRUE(hidden.invalidated.empty());
}

TEST_F(WidgetBaseTest, TimersRunInTheWindowAndStartOnCreate)
{
    int ticks = 0;
    GUITest::CCallCommand tick([&] { ++ticks; });
    // Added before there is a window, so the provider has to keep the request until it can start a
    // timer.
    widget->GetTimerProvider().AddTimer(10, &tick);
    Attach(Top());
    User::Testing::AdvanceAndPump(20);
    EXPECT_EQ(ticks, 0) << "remembered until WM_CREATE";
    // The window existed before the widget was attached and its real WM_CREATE has passed, so the
    // test sends one by hand.
    SendMessageA(widget->GetHandle(), WM_CREATE, 0, 0);
    User::Testing::AdvanceAndPump(10);
    EXPECT_EQ(ticks, 1);

    SendMessageA(widget->GetHandle(), WM_TIMER, 12345, 0); // not a command of ours
    EXPECT_EQ(ticks, 1);
    widget->GetTimerProvider().RemoveTimer(&tick, false);
    User::Testing::AdvanceAndPump(50);
    EXPECT_EQ(ticks, 1);
    GUITest::CCallCommand never([] {});
    // Removing a command that was never added must do nothing.
    widget->GetTimerProvider().RemoveTimer(&never, false);
}

TEST_F(WidgetBaseTest, NotificationsAreReflectedToTheFrameworkControlThatSentThem)
{
    std::vector<UINT> reflected;
    // Acts as the control's side: it records reflected messages, whose ids start at
    // ReflectionBase, and answers them with 99.
    SetHook([&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message < GUI::CWidgetBase::ReflectionBase)
            return false;
        reflected.push_back(message);
        result = 99;
        return true;
    });
    Attach(Top());
    CTestWidget control;
    control.AttachWindow(Child(widget->GetHandle()));
    // Has no framework widget, so its notifications are not reflected and go to the parent's
    // handler.
    HWND foreignControl = Child(widget->GetHandle());
    const auto controlParam = reinterpret_cast<LPARAM>(control.GetHandle());

    // Creating the children already sent messages such as WM_PARENTNOTIFY to the parent; clearing
    // here leaves just those of the requests below.
    widget->handled.clear();
    EXPECT_EQ(SendMessageA(widget->GetHandle(), WM_CTLCOLOREDIT, 0, controlParam), 99);
    EXPECT_TRUE(widget->handled.empty()) << "a reflected colour request skips the handler";
    SendMessageA(widget->GetHandle(), WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(foreignControl));
    EXPECT_EQ(widget->handled, (std::vector<uint32_t>{WM_CTLCOLORSTATIC}));

    SendMessageA(widget->GetHandle(), WM_COMMAND, 1, controlParam);
    // Has the fields of NMHDR in the same order, since WM_NOTIFY passes a pointer to such a header
    // and the sender is read from its first field.
    struct
    {
        HWND from;
        UINT_PTR id;
        UINT code;
    } header{control.GetHandle(), 1, 2};
    SendMessageA(widget->GetHandle(), WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header));
    // A null header names no sender, so it must not be read and adds nothing to the list.
    SendMessageA(widget->GetHandle(), WM_NOTIFY, 1, 0);
    // A reflected id is the original plus 0xBC00: WM_CTLCOLOREDIT 0x0133 gives 0xBD33, WM_COMMAND
    // 0x0111 gives 0xBD11 and WM_NOTIFY 0x004E gives 0xBC4E.
    EXPECT_EQ(reflected, (std::vector<UINT>{0xBD33, 0xBD11, 0xBC4E}));
}

TEST_F(WidgetBaseTest, CursorIsSetOnSetCursorAndTheHandlerSkipped)
{
    Attach(Top());
    std::unique_ptr<GUI::CCursor> cross(GUI::CreateStandardCursor(2));
    widget->SetCursor(cross.get());
    // Deleting the caller's cursor shows that the widget does not depend on that object after
    // SetCursor.
    cross.reset();
    ASSERT_NE(widget->GetCursor(), nullptr);
    widget->handled.clear();
    // A result of 1 tells Windows that the cursor has been set and ends further processing. The
    // low word of the last argument is the hit test code, here HTCLIENT.
    EXPECT_EQ(SendMessageA(widget->GetHandle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(widget->GetHandle()), 1), 1);
    EXPECT_EQ(Pellit::GUI::Win32::GetCurrentCursor(), widget->GetCursor()->GetHandle());
    EXPECT_TRUE(widget->handled.empty());
    // Without a cursor of its own the widget leaves the message to its handler again.
    widget->SetCursor(nullptr);
    SendMessageA(widget->GetHandle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(widget->GetHandle()), 1);
    EXPECT_EQ(widget->handled, (std::vector<uint32_t>{WM_SETCURSOR}));
}

TEST_F(WidgetBaseTest, DestructionRestoresAndDestroysTheWindowThenNotifies)
{
    HWND window = Top();
    Attach(window);
    CCounter destroyed, gone;
    widget->GetDestroyEvents().AddNotify(&destroyed);
    widget->GetDestructionEvents().AddNotify(&gone);
    // Deletes the widget while its window is alive, so the widget has to destroy the window too.
    // The event lists go with it, which is why neither counter is removed.
    widget.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(destroyed.count, 0) << "the widget no longer sees its window's last messages";
    EXPECT_EQ(gone.count, 1);
}

TEST_F(WidgetBaseTest, DestroyedWindowLeavesTheWidgetWithItsStoredState)
{
    HWND window = Top(100, 100, 400, 300);
    Attach(window);
    CCounter destroyed;
    widget->GetDestroyEvents().AddNotify(&destroyed);
    // This read matters for the rest of the test: it stores the window's size in the widget, and
    // the same size is expected after the window is gone.
    EXPECT_EQ(widget->GetSize(), C2DSize(400, 300)) << "read from the window and kept";
    widget->Destroy();
    EXPECT_EQ(destroyed.count, 1);
    EXPECT_FALSE(widget->IsCreated());
    EXPECT_EQ(widget->GetSize(), C2DSize(400, 300));
    // Commands posted now are dropped, not run against a dead window.
    widget->SetVisible(false);
    User::Testing::PumpUntilIdle();
    widget->GetDestroyEvents().RemoveNotify(&destroyed);
}

TEST_F(WidgetBaseTest, HoverAndLeaveFollowTheMouseTracking)
{
    Attach(Top(100, 100, 400, 300));
    std::vector<C2DPoint> hovers;
    // Keeps a reference to the vector, which therefore has to be declared before the listener and
    // outlive it.
    struct CHoverListener : Core::TIArgCommand<const C2DPoint&>
    {
        explicit CHoverListener(std::vector<C2DPoint>& out) : out(out) {}
        void Execute(const C2DPoint& p) override { out.push_back(p); }
        std::vector<C2DPoint>& out;
    } listener(hovers);
    widget->GetHoverEvents().AddNotify(&listener);
    // Screen coordinates: (150, 160) less the window's origin (100, 100) gives the expected client
    // point (50, 60).
    User::Testing::MouseMove(150, 160);
    User::Testing::PumpUntilIdle();
    // The pump above delivers the move; the simulated time then has to run past the hover delay
    // with the mouse at rest.
    User::Testing::AdvanceAndPump(1000);
    ASSERT_EQ(hovers.size(), 1u);
    EXPECT_EQ(hovers[0], C2DPoint(50, 60));
    widget->GetHoverEvents().RemoveNotify(&listener);
}

TEST_F(WidgetBaseTest, InvalidateRectReachesTransparentSiblingsOfEveryFrameworkAncestor)
{
    HWND top = Top(100, 100, 400, 300);
    CTestWidget overlay, panel;
    overlay.AttachWindow(Child(top, 0, 0, 200, 200)); // above the panel
    panel.AttachWindow(Child(top, 50, 50, 200, 200));
    overlay.layered = true;
    Attach(Child(panel.GetHandle(), 10, 10, 50, 50));

    // The overlay is a sibling of the panel, not of the widget, so it is reached only if the
    // search for covering siblings is repeated at the ancestor.
    widget->InvalidateRect(C2DRectangle(0, 0, 20, 20));
    EXPECT_EQ(widget->invalidated, (std::vector<C2DRectangle>{C2DRectangle(0, 0, 20, 20)}));
    // In the panel's coordinates the rectangle is (10, 10, 20, 20), in the overlay's (60, 60, 20, 20).
    EXPECT_EQ(overlay.invalidated, (std::vector<C2DRectangle>{C2DRectangle(60, 60, 20, 20)}));
    EXPECT_TRUE(panel.invalidated.empty()) << "ancestors are not invalidated themselves";

    overlay.invalidated.clear();
    // Hiding the panel leaves the widget's own visible style set, yet the widget is no longer on
    // screen, so its ancestors have to be taken into account.
    ShowWindow(panel.GetHandle(), SW_HIDE);
    widget->InvalidateRect(C2DRectangle(0, 0, 20, 20));
    EXPECT_TRUE(overlay.invalidated.empty()) << "nothing for a widget that is not shown";
}

TEST_F(WidgetBaseTest, RootWindowEventsReportAMoveToAnotherTopLevelWindow)
{
    HWND first = Top();
    HWND second = Top(600, 100, 100, 100);
    Attach(Child(first));
    CCounter root;
    widget->GetRootWindowEvents().AddNotify(&root);
    // The message just gives the widget an occasion to compare its root window; an unchanged root
    // must not notify.
    SendMessageA(widget->GetHandle(), WM_USER, 0, 0);
    EXPECT_EQ(root.count, 0);
    // The widget's own parent changes, and with it the top-level window above it, which is what
    // the event reports.
    SetParent(widget->GetHandle(), second);
    SendMessageA(widget->GetHandle(), WM_USER, 0, 0);
    EXPECT_EQ(root.count, 1);
    EXPECT_EQ(widget->GetRootWindowHandle(), second);
    widget->GetRootWindowEvents().RemoveNotify(&root);
}

TEST_F(WidgetBaseTest, AutoFocusTakesTheFocusOnlyInsideTheActiveWindow)
{
    HWND first = Top(100, 100, 400, 300);
    HWND other = Top(600, 100, 100, 100);
    Attach(Child(first, 0, 0, 100, 100));
    widget->SetAutoFocus(true);
    // The widget's top-level window is now inactive. Taking the focus on a mouse move would pull
    // activation away from the other window, so the first move must have no effect.
    SetActiveWindow(other);
    SendMessageA(widget->GetHandle(), WM_MOUSEMOVE, 0, 0);
    EXPECT_FALSE(widget->HasFocus());
    SetActiveWindow(first);
    SendMessageA(widget->GetHandle(), WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(widget->HasFocus());
    // Passing false gives the focus up again, even though auto focus is still on.
    widget->SetFocus(false);
    EXPECT_FALSE(widget->HasFocus());
}

} // namespace
