/*
 * Checks how a window without a framework widget gets an adapter, how long that adapter lives, and
 * how child iteration and sibling invalidation treat such windows. GetObjectFromHandle creates the
 * adapter on the first request, counts it in CObjectAdapterRegistry and returns the same object
 * afterwards. The adapter replaces the window procedure but still passes messages on to the
 * window's own one, and it goes away with the window or when the registry releases it. Tests
 * answer or watch messages through SetHook and read the registry's count to see whether an adapter
 * exists.
 */
#include "Common/Pellit/GUI/WidgetAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/Pellit/GUI/WidgetIterator.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "GUIFixture.h"
#include "WidgetTesting.h"

namespace {

using namespace Pellit;
using Core::C2DPoint;
using Core::C2DRectangle;
using GUI::Win32::GetObjectFromHandle;
using GUITest::CCounter;
using GUITest::CTestWidget;

// Ids from WM_USER up are private to a window class and mean nothing to DefWindowProc, so an
// answer to this one has to come from the test's hook.
constexpr UINT TestMessage = WM_USER + 7;

class WidgetAdapterTest : public GUITest::GUIFixture
{
protected:
    // Tests compare this with absolute numbers, so they rely on a registry that is empty when they
    // start.
    static size_t Adapters() { return GUI::CObjectAdapterRegistry::Get().GetCount(); }
};

TEST_F(WidgetAdapterTest, ForeignWindowGetsOneAdapterAndFrameworkWidgetsAnswerThemselves)
{
    EXPECT_EQ(GetObjectFromHandle(nullptr), nullptr);
    // A handle whose window is already destroyed must be refused like a null one, without leaving
    // an adapter in the registry.
    HWND gone = Top();
    DestroyWindow(gone);
    EXPECT_EQ(GetObjectFromHandle(gone), nullptr);
    EXPECT_EQ(Adapters(), 0u);

    HWND foreign = Top();
    GUI::IWidget* first = GetObjectFromHandle(foreign);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetObjectFromHandle(foreign), first);
    EXPECT_EQ(first->GetHandle(), foreign);
    EXPECT_EQ(Adapters(), 1u);

    CTestWidget own;
    HWND ownWindow = Top();
    own.AttachWindow(ownWindow);
    // The lookup finds the widget attached to the window, so the count stays at the one adapter
    // made for the foreign window.
    EXPECT_EQ(GetObjectFromHandle(ownWindow), static_cast<GUI::IWidget*>(&own));
    EXPECT_EQ(Adapters(), 1u);
}

TEST_F(WidgetAdapterTest, AdaptedWindowKeepsItsBehaviourAndReportsItsChanges)
{
    // The hook returns true to answer a message with the given result and false to let it take its
    // normal course.
    SetHook([](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != TestMessage)
            return false;
        result = 42;
        return true;
    });
    HWND foreign = Top(100, 100, 400, 300);
    GUI::IWidget* adapter = GetObjectFromHandle(foreign);
    CCounter sizes;
    adapter->GetSizeEvents().AddNotify(&sizes);

    // The 42 comes from the window's own side, which shows that the adapter passes on messages it
    // does not know.
    EXPECT_EQ(SendMessageA(foreign, TestMessage, 0, 0), 42);
    adapter->SetSize(Core::C2DSize(200, 100));
    EXPECT_EQ(adapter->GetSize(), Core::C2DSize(200, 100));
    EXPECT_EQ(sizes.count, 1);
    // The counter is a local registered by address, and nothing in this test destroys the window
    // and its adapter, so it must be taken off before it goes out of scope.
    adapter->GetSizeEvents().RemoveNotify(&sizes);
}

TEST_F(WidgetAdapterTest, DestroyedWindowTakesItsAdapterExactlyOnce)
{
    HWND foreign = Top();
    GUI::IWidget* adapter = GetObjectFromHandle(foreign);
    CCounter destroyed;
    // Destruction events report the end of the widget object, not just of its window. The adapter
    // is deleted with the window here, so the pointer must not be used after DestroyWindow, not
    // even to remove the counter.
    dynamic_cast<GUI::CWidgetRoot*>(adapter)->GetDestructionEvents().AddNotify(&destroyed);

    DestroyWindow(foreign);
    EXPECT_EQ(destroyed.count, 1);
    EXPECT_EQ(Adapters(), 0u);
    EXPECT_EQ(GetObjectFromHandle(foreign), nullptr);
}

TEST_F(WidgetAdapterTest, DestroyedFromItsOwnMessageTheAdapterWaitsForTheOutermostMessage)
{
    CCounter destroyed;
    // Starting at -1 tells a handler that never ran from one that ran and saw no notification.
    int countInsideHandler = -1;
    SetHook([&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != TestMessage)
            return false;
        // The adapter's window procedure is still on the call stack here. Deleting the adapter at
        // once would let that call return into a dead object, so the count must still be 0 inside
        // the handler and reach 1 only after SendMessageA has returned.
        DestroyWindow(hwnd);
        countInsideHandler = destroyed.count;
        result = 7;
        return true;
    });
    HWND foreign = Top();
    GUI::IWidget* adapter = GetObjectFromHandle(foreign);
    dynamic_cast<GUI::CWidgetRoot*>(adapter)->GetDestructionEvents().AddNotify(&destroyed);

    EXPECT_EQ(SendMessageA(foreign, TestMessage, 0, 0), 7);
    EXPECT_EQ(countInsideHandler, 0);
    EXPECT_EQ(destroyed.count, 1);
    EXPECT_EQ(Adapters(), 0u);
}

TEST_F(WidgetAdapterTest, DestroyThroughTheAdapterTouchesNothingAfterwards)
{
    HWND foreign = Top();
    GetObjectFromHandle(foreign)->Destroy(); // the adapter is gone inside DestroyWindow
    EXPECT_FALSE(IsWindow(foreign));
    EXPECT_EQ(Adapters(), 0u);
}

TEST_F(WidgetAdapterTest, UnloadGivesTheWindowItsOwnProcedureBack)
{
    int seen = 0;
    SetHook([&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != TestMessage)
            return false;
        ++seen;
        result = 5;
        return true;
    });
    HWND foreign = Top();
    // Read before the adapter is made, because creating it replaces the procedure.
    const LONG_PTR original = GetWindowLongPtrA(foreign, GWLP_WNDPROC);
    auto* adapter = dynamic_cast<GUI::CWidgetAdapter*>(GetObjectFromHandle(foreign));
    ASSERT_NE(adapter, nullptr);
    // Kept in a local because ReleaseAll deletes the adapter, after which it can no longer be
    // asked for its hidden window.
    HWND hidden = adapter->GetInvokerWindow();
    EXPECT_TRUE(IsWindow(hidden));
    EXPECT_NE(GetWindowLongPtrA(foreign, GWLP_WNDPROC), original);

    GUI::CObjectAdapterRegistry::Get().ReleaseAll();
    EXPECT_EQ(GetWindowLongPtrA(foreign, GWLP_WNDPROC), original);
    // A property left on the window would lead later lookups to the deleted adapter.
    EXPECT_EQ(GUI::Win32::GetObjectProperty(foreign), nullptr);
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_EQ(SendMessageA(foreign, TestMessage, 0, 0), 5);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Adapters(), 0u);
}

TEST_F(WidgetAdapterTest, InvokerRunsThroughItsHiddenWindowNotTheAdaptedOne)
{
    std::vector<UINT> reachedWindow;
    // Records invoker messages that arrive at the adapted window and returns false, so they are
    // observed without being answered.
    SetHook([&](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == GUI::CWin32ThreadInvokerBase::InvokeMessage)
            reachedWindow.push_back(message);
        return false;
    });
    HWND foreign = Top();
    GUI::IWidget* adapter = GetObjectFromHandle(foreign);
    int ran = 0;
    GUITest::CCallCommand command([&] { ++ran; });
    EXPECT_TRUE(adapter->GetThreadInvoker().InvokeSync(&command, false));
    // The asynchronous call runs when its message is pumped, so the total of 2 is checked after
    // PumpUntilIdle.
    EXPECT_TRUE(adapter->GetThreadInvoker().InvokeAsync(&command, false));
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(reachedWindow.empty());

    // A stray invoker message sent to the adapted window is the window's own business.
    SendMessageA(foreign, GUI::CWin32ThreadInvokerBase::InvokeMessage, 0, GUI::CWin32ThreadInvokerBase::CheckValue);
    EXPECT_EQ(reachedWindow.size(), 1u);
}

TEST_F(WidgetAdapterTest, AdaptersIgnorePaintSettings)
{
    HWND foreign = Top();
    GUI::IWidget* adapter = GetObjectFromHandle(foreign);
    // The test only asks that both setters can be called and that the adapter keeps its window; it
    // does not look at painting.
    adapter->SetOffscreenType(GUI::IWidgetBase::OffscreenMemory);
    adapter->SetPaintOnErase(true);
    EXPECT_EQ(adapter->GetHandle(), foreign);
}

// ---- widget iterator -----------------------------------------------------------------------------

TEST_F(WidgetAdapterTest, IteratorWalksTheZOrderBothWays)
{
    CTestWidget parent;
    parent.AttachWindow(Top());
    // CreateChildIterator hands over ownership, hence the unique_ptr. With no children, First must
    // leave the iterator done, since there is no current widget to return.
    std::unique_ptr<Containers::IIterator<GUI::IWidget>> empty(parent.CreateChildIterator());
    empty->First();
    EXPECT_TRUE(empty->IsDone());

    // Created in order, each below the previous one: a is topmost.
    HWND a = Child(parent.GetHandle());
    HWND b = Child(parent.GetHandle());
    CTestWidget framework;
    // A framework widget among foreign children shows that one walk covers both kinds.
    framework.AttachWindow(Child(parent.GetHandle()));
    HWND c = framework.GetHandle();

    GUI::CWidgetIterator it(parent);
    // A new iterator has no position and counts as done until First or Last is called.
    EXPECT_TRUE(it.IsDone());
    std::vector<HWND> down;
    for (it.First(); !it.IsDone(); it.Next())
        down.push_back(it.GetCurrent().GetHandle());
    EXPECT_EQ(down, (std::vector<HWND>{a, b, c}));

    std::vector<HWND> up;
    for (it.Last(); !it.IsDone(); it.Previous())
        up.push_back(it.GetCurrent().GetHandle());
    EXPECT_EQ(up, (std::vector<HWND>{c, b, a}));

    it.Last();
    EXPECT_EQ(&it.GetCurrent(), static_cast<GUI::IWidget*>(&framework)) << "framework children answer themselves";
    // The iterator stood on a valid child, so IsDone turning true is the work of Close.
    it.Close();
    EXPECT_TRUE(it.IsDone());
}

// ---- transparent siblings ------------------------------------------------------------------------

TEST_F(WidgetAdapterTest, OnlyLayeredFrameworkSiblingsAboveAreInvalidatedWhereTheyOverlap)
{
    HWND top = Top(100, 100, 400, 300);
    CTestWidget above, aboveOpaque, below;
    CTestWidget target;
    // Creation order puts the first child on top.
    above.AttachWindow(Child(top, 50, 50, 100, 100));
    aboveOpaque.AttachWindow(Child(top, 0, 0, 300, 300));
    // Lies above the target and overlaps it, but has no widget. The registry count below shows
    // that the walk skips it instead of adapting it.
    HWND foreignAbove = Child(top, 0, 0, 300, 300);
    target.AttachWindow(Child(top, 0, 0, 100, 100));
    below.AttachWindow(Child(top, 0, 0, 300, 300));
    above.layered = true;
    below.layered = true;
    (void)foreignAbove;

    // The target starts at (0, 0) of the parent, so the rectangle spans (40, 40) to (70, 70)
    // there. The layered sibling starts at (50, 50), which leaves an overlap of 20 by 20 at its
    // own origin, hence (0, 0, 20, 20).
    GUI::Win32::RedrawTransparentSiblingsAbove(target, C2DRectangle(40, 40, 30, 30));
    ASSERT_EQ(above.invalidated.size(), 1u);
    EXPECT_EQ(above.invalidated[0], C2DRectangle(0, 0, 20, 20));
    EXPECT_TRUE(aboveOpaque.invalidated.empty());
    EXPECT_TRUE(below.invalidated.empty());
    EXPECT_EQ(GUI::CObjectAdapterRegistry::Get().GetCount(), 0u) << "foreign siblings are not adapted";

    above.invalidated.clear();
    // Same overlap and same layered flag, but a hidden sibling has nothing on screen to redraw.
    // The list was cleared first because it collects rectangles across calls.
    ShowWindow(above.GetHandle(), SW_HIDE);
    GUI::Win32::RedrawTransparentSiblingsAbove(target, C2DRectangle(40, 40, 30, 30));
    EXPECT_TRUE(above.invalidated.empty());
}

} // namespace
