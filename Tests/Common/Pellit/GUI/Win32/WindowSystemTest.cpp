/*
 * Exercises free functions that wrap the system's window calls: opacity, geometry, hierarchy,
 * styles, text, hit tests, properties, colours and the cursor. Tests make plain windows with the
 * fixture's Top and Child, call a wrapper and read the effect back from the system or through
 * another wrapper. Child and top-level windows are often treated differently, and several wrappers
 * leave the wrong kind alone. Object pointers are bound to a window as properties, and the
 * dispatching functions look for such an object before they act on the window itself.
 */
#include "Common/Pellit/GUI/Win32/WindowSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../GUIFixture.h"
#include "../GUIStubs.h"
#include "Platform/Kernel/GlobalMemory.h"
#include "Platform/Paint/WinPaint.h"

namespace {

using namespace Pellit;
namespace W = Pellit::GUI::Win32;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

class WindowSystemTest : public GUITest::GUIFixture
{
protected:
    // The alpha of a layered window; -1 when it is not layered.
    static int Alpha(HWND window)
    {
        BYTE alpha = 0;
        DWORD flags = 0;
        if (!W::HasExStyle(window, WS_EX_LAYERED))
            return -1;
        // -2 marks a layered window whose attributes cannot be read; it matches no expected value,
        // so the test fails.
        return GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) ? alpha : -2;
    }
};

TEST_F(WindowSystemTest, OpacityTruncatesToTheAlphaAndFullOpacityIsNotLayered)
{
    HWND window = Top();
    // The opacity times 255 is cut, not rounded: 0.999 gives 254.7 and so 254, 0.5 gives 127.5 and
    // so 127, 0.25 gives 63.75 and so 63. Values below 0 count as 0. From 1 upwards, and for NaN,
    // the window is not layered at all, which Alpha reports as -1.
    const struct
    {
        float opacity;
        int alpha;
    } cases[] = {{0.999f, 254},
                 {0.5f, 127},
                 {0.0f, 0},
                 {-0.2f, 0},
                 {1.0f, -1},
                 {1.7f, -1},
                 {std::numeric_limits<float>::quiet_NaN(), -1},
                 {0.25f, 63}};
    // The cases run in order on one window, so they also cover the changes between states: 1.0
    // after -0.2 must take the layered style off, and 0.25 after NaN must put it back.
    for (const auto& c : cases) {
        W::SetWindowOpacity(window, c.opacity);
        EXPECT_EQ(Alpha(window), c.alpha) << c.opacity;
        EXPECT_EQ(W::IsWindowOpaque(window), c.alpha == -1) << c.opacity;
    }
}

TEST_F(WindowSystemTest, ClampKeepsHalfTheRectangleOnTheVirtualScreen)
{
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int cx = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int cy = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Pins the screen size the cases are meant for; with another size the test stops here.
    ASSERT_EQ(cx, 1000);
    ASSERT_EQ(cy, 800);
    // A rectangle may leave the screen by half its own size. With 200 by 100 on a screen 1000
    // wide, the smallest x is left - 100, the largest left + 1000 - 100 = left + 900, and the
    // smallest y top - 50. The one 4000 wide may go out on the left by 1000 / 2 = 500, not by
    // 2000.
    const struct
    {
        C2DRectangle in;
        C2DPoint out;
    } cases[] = {
        {{100, 100, 200, 100}, {100, 100}},
        {{left - 5000, top + 10, 200, 100}, {left - 100, top + 10}},
        {{left + 5000, top - 5000, 200, 100}, {left + cx - 100, top - 50}},
        // Exactly at the limit stays.
        {{left - 100, top + cy - 50, 200, 100}, {left - 100, top + cy - 50}},
        // Wider than the screen: at most half the screen counts.
        {{left - 3000, top, 4000, 100}, {left - cx / 2, top}},
        // Sums that would leave the int32 range.
        {{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 200, 100},
         {left + cx - 100, top - 50}},
    };
    for (const auto& c : cases) {
        const C2DPoint p = W::ClampToVirtualScreen(c.in);
        EXPECT_EQ(p, c.out) << c.in.x << "," << c.in.y;
    }
}

TEST_F(WindowSystemTest, MovesOfChildrenAndTopLevelWindows)
{
    HWND top = Top(100, 100, 400, 300);
    HWND child = Child(top, 10, 20, 100, 50);

    // The child functions do nothing to a top-level window: it stays at (100, 100).
    W::MoveChildBy(top, C2DPoint(5, 5));
    EXPECT_EQ(W::GetWindowPosition(top), C2DPoint(100, 100));
    W::MoveWindowBy(top, C2DPoint(5, -5));
    EXPECT_EQ(W::GetWindowPosition(top), C2DPoint(105, 95));
    EXPECT_EQ(W::GetWindowSize(top), C2DSize(400, 300));

    W::MoveChildBy(child, C2DPoint(3, 4));
    EXPECT_EQ(W::GetPositionInParentClient(child), C2DPoint(13, 24));
    EXPECT_EQ(W::GetWindowSize(child), C2DSize(100, 50));
    W::MoveChildTo(child, C2DPoint(1, 2));
    EXPECT_EQ(W::GetPositionInParentClient(child), C2DPoint(1, 2));
    W::MoveChildTo(top, C2DPoint(0, 0));
    EXPECT_EQ(W::GetWindowPosition(top), C2DPoint(105, 95));
    W::MoveWindowTo(top, C2DPoint(7, 8));
    EXPECT_EQ(W::GetWindowPosition(top), C2DPoint(7, 8));
    // The child's screen position is that of its parent plus its own offset: (7, 8) + (1, 2) = (8,
    // 10). It moved along although only the parent was moved.
    EXPECT_EQ(W::GetWindowPosition(child), C2DPoint(8, 10));
    EXPECT_EQ(W::GetPositionInParentWindow(child), C2DPoint(1, 2));
    // Without a parent the two functions differ: this one answers (0, 0), the next one the
    // position on the screen.
    EXPECT_EQ(W::GetPositionInParentWindow(top), C2DPoint(0, 0));
    EXPECT_EQ(W::GetPositionInParentClient(top), C2DPoint(7, 8));
}

TEST_F(WindowSystemTest, ObjectSizeIsTheClientSizeOfTopLevelWindows)
{
    HWND framed = Top(50, 50, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // For a top-level window the size asked for is the client area, and the frame comes on top of
    // it. That is why the window ends up higher than 240.
    W::SetObjectSize(framed, C2DSize(320, 240));
    EXPECT_EQ(W::GetClientSize(framed), C2DSize(320, 240));
    EXPECT_EQ(W::GetObjectSize(framed), C2DSize(320, 240));
    EXPECT_GT(W::GetWindowSize(framed).height, 240);
    EXPECT_EQ(W::GetWindowPosition(framed), C2DPoint(50, 50));
    EXPECT_EQ(W::GetObjectClientArea(framed), C2DRectangle(0, 0, 320, 240));
    // Measured from the window's corner, so the caption pushes y above 0; the object's client area
    // just before starts at (0, 0), as there the client area is the object.
    const C2DRectangle frame = W::GetWindowClientArea(framed);
    EXPECT_GT(frame.y, 0);
    EXPECT_EQ(frame.GetSize(), C2DSize(320, 240));

    HWND child = Child(framed, 0, 0, 60, 40, WS_CHILD | WS_VISIBLE | WS_BORDER);
    // For a child the size means the whole window, border included. Its client area therefore
    // starts at (1, 1), behind the one-pixel border.
    W::SetObjectSize(child, C2DSize(80, 30));
    EXPECT_EQ(W::GetWindowSize(child), C2DSize(80, 30));
    EXPECT_EQ(W::GetObjectSize(child), C2DSize(80, 30));
    const C2DRectangle area = W::GetObjectClientArea(child);
    EXPECT_EQ(area.GetOrigin(), C2DPoint(1, 1));
    EXPECT_EQ(area.GetSize(), W::GetClientSize(child));
    // A null window gives an empty rectangle instead of an error.
    EXPECT_EQ(W::GetObjectClientArea(nullptr), C2DRectangle());
    EXPECT_EQ(W::GetWindowClientArea(nullptr), C2DRectangle());
}

TEST_F(WindowSystemTest, PointConversions)
{
    HWND top = Top(100, 100, 400, 300);
    HWND child = Child(top, 10, 20);
    C2DPoint p(5, 6);
    // The point is converted in place: (5, 6) plus the child's (10, 20) and the parent's (100,
    // 100) gives (115, 126). Taking the parent's origin off again leaves (15, 26).
    W::ClientToScreenPoint(child, p);
    EXPECT_EQ(p, C2DPoint(115, 126));
    W::ScreenToClientPoint(top, p);
    EXPECT_EQ(p, C2DPoint(15, 26));
}

TEST_F(WindowSystemTest, HierarchyAndZOrder)
{
    HWND top = Top();
    // For a pop-up the parent argument of CreateWindowExA sets the owner, so top owns this window
    // but is not its parent.
    HWND owned = CreateWindowExA(0, PlainClass, "owned", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    HWND outer = Child(top);
    HWND inner = Child(outer);
    EXPECT_EQ(W::GetRootWindow(inner), top);
    EXPECT_EQ(W::GetRootWindow(top), top);
    EXPECT_EQ(W::GetRootWindow(nullptr), nullptr);
    EXPECT_EQ(W::GetParentWindow(inner), outer);
    // The system's own GetParent would return the owner for a pop-up; this wrapper reports real
    // parents only.
    EXPECT_EQ(W::GetParentWindow(owned), nullptr);
    EXPECT_EQ(W::GetOwnerWindow(owned), top);
    W::SetOwnerWindow(owned, nullptr);
    EXPECT_EQ(W::GetOwnerWindow(owned), nullptr);

    W::SetChildParent(inner, top);
    EXPECT_EQ(GetParent(inner), top);
    // Must be ignored, because owned is not a child window.
    W::SetChildParent(owned, top);
    EXPECT_FALSE(W::IsChildWindow(owned));
    EXPECT_EQ(W::GetParentWindow(owned), nullptr);

    // Children of top, from the top of the z-order: inner, outer.
    HWND last = Child(top);
    // The order from the top is now last, inner, outer.
    W::BringToTop(last);
    ASSERT_EQ(GetWindow(top, GW_CHILD), last);
    // Moves last down between the two others: inner, last, outer.
    W::PlaceWindowAbove(last, outer);
    EXPECT_EQ(GetWindow(outer, GW_HWNDPREV), last);
    // Repeated on purpose: the window in front of outer is now last itself, and the order must not
    // change.
    W::PlaceWindowAbove(last, outer);
    EXPECT_EQ(GetWindow(outer, GW_HWNDPREV), last);
    // Nothing stands in front of the first child, so outer has to go to the very top.
    W::PlaceWindowAbove(outer, GetWindow(top, GW_CHILD));
    EXPECT_EQ(GetWindow(top, GW_CHILD), outer);
}

TEST_F(WindowSystemTest, StateStyleAndText)
{
    HWND top = Top(0, 0, 100, 100, WS_POPUP);
    HWND child = Child(top);
    // The child counts as hidden because its parent is; showing the parent alone is enough to
    // change the answer below.
    EXPECT_FALSE(W::IsWindowShown(child));
    W::ShowWindowState(top, true);
    EXPECT_TRUE(W::IsWindowShown(child));
    W::ShowWindowState(child, false);
    EXPECT_FALSE(W::IsWindowShown(child));

    W::EnableWindow(child, false);
    EXPECT_FALSE(IsWindowEnabled(child));
    W::EnableWindow(child, true);
    EXPECT_TRUE(IsWindowEnabled(child));

    W::FocusWindow(child);
    EXPECT_TRUE(W::WindowHasFocus(child));
    EXPECT_FALSE(W::WindowHasFocus(nullptr));
    // A null window takes the focus away from the child.
    W::FocusWindow(nullptr);
    EXPECT_FALSE(W::WindowHasFocus(child));

    EXPECT_FALSE(W::HasTabStop(child));
    W::SetStyleBits(child, WS_TABSTOP | WS_GROUP, true);
    EXPECT_TRUE(W::HasTabStop(child));
    // This test sets only WS_GROUP of the two bits: one match is enough.
    EXPECT_TRUE(W::HasStyle(child, WS_GROUP | WS_BORDER));
    W::SetStyleBits(child, WS_TABSTOP, false);
    EXPECT_FALSE(W::HasTabStop(child));
    EXPECT_TRUE(W::HasStyle(child, WS_GROUP));
    EXPECT_TRUE(W::IsChildWindow(child));
    W::SetExStyleBits(child, WS_EX_TOOLWINDOW, true);
    EXPECT_TRUE(W::HasExStyle(child, WS_EX_TOOLWINDOW));
    W::SetExStyleBits(child, WS_EX_TOOLWINDOW, false);
    EXPECT_FALSE(W::HasExStyle(child, WS_EX_TOOLWINDOW));

    // Starts filled, so the empty text read further down must really overwrite it.
    Core::CCharString text("stale");
    W::SetWindowText(child, "Caf\xE9 au lait");
    W::GetWindowText(child, text);
    EXPECT_EQ(text, "Caf\xE9 au lait");
    W::SetWindowText(child, "");
    W::GetWindowText(child, text);
    EXPECT_TRUE(text.IsEmpty());
    // A null window is accepted and ignored.
    W::SetWindowText(nullptr, "nothing");

    SetCapture(child);
    EXPECT_EQ(W::GetCaptureWindow(), child);
    ReleaseCapture();
    W::DestroyWindowIfAny(nullptr);
    // Destroying the parent takes the child with it, which the check on child relies on.
    W::DestroyWindowIfAny(top);
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowSystemTest, HitTestPacksThePointAndFailsOnlyForTransparent)
{
    HWND window = Top();
    LPARAM seen = 0;
    LRESULT answer = HTCLIENT;
    // Answers the hit test itself and lets other messages go their normal way. Both locals are
    // captured by reference, so the test sees the packed point and can change the answer between
    // calls.
    SetHook([&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message != WM_NCHITTEST)
            return false;
        seen = lParam;
        result = answer;
        return true;
    });
    EXPECT_TRUE(W::HitTestWindow(window, C2DPoint(300, 200)));
    EXPECT_EQ(LOWORD(seen), 300);
    EXPECT_EQ(HIWORD(seen), 200);
    for (LRESULT other : {HTNOWHERE, HTERROR, HTCAPTION})
        EXPECT_TRUE(W::HitTestWindow(window, C2DPoint(1, 1))) << (answer = other);
    answer = HTTRANSPARENT;
    EXPECT_FALSE(W::HitTestWindow(window, C2DPoint(-3, 2)));
    // The coordinates are packed as 16-bit halves, x in the low one, so -3 arrives as 0xFFFD.
    EXPECT_EQ(LOWORD(seen), 0xFFFD);
    EXPECT_EQ(HIWORD(seen), 2);
}

TEST_F(WindowSystemTest, PropertiesHoldPointersUntilRemoved)
{
    HWND window = Top();
    int first = 0;
    int second = 0;
    EXPECT_EQ(W::GetProperty(window, "Key"), nullptr);
    W::SetProperty(window, "Key", &first);
    EXPECT_EQ(W::GetProperty(window, "Key"), &first);
    // The property holds a memory block with the pointer in it, not the pointer itself; the handle
    // is kept to see whether the next call reuses the block.
    HANDLE block = GetPropA(window, "Key");
    W::SetProperty(window, "Key", &second);
    EXPECT_EQ(W::GetProperty(window, "Key"), &second);
    // The value went into the block the window had.
    EXPECT_EQ(GetPropA(window, "Key"), block);
    // Setting null removes the property; doing it once more below, with nothing there, must do no
    // harm.
    W::SetProperty(window, "Key", nullptr);
    EXPECT_EQ(W::GetProperty(window, "Key"), nullptr);
    EXPECT_EQ(GetPropA(window, "Key"), nullptr);
    W::SetProperty(window, "Key", nullptr);

    // Destroying the window leaves the block to whoever set it, as the system does.
    W::SetProperty(window, "Key", &first);
    // Fetched before the window goes, since afterwards the handle could no longer be looked up and
    // freed.
    HGLOBAL left = GetPropA(window, "Key");
    DestroyWindow(window);
    EXPECT_EQ(W::GetProperty(window, "Key"), nullptr);
    GlobalFree(left);
    EXPECT_EQ(W::GetProperty(nullptr, "Key"), nullptr);
}

TEST_F(WindowSystemTest, ObjectBindingsUseModuleNamedProperties)
{
    HWND window = Top();
    GUITest::CStubWidget widget;
    GUITest::CStubWindow windowObject;
    W::SetObjectProperty(window, &widget);
    W::SetWindowObjectProperty(window, &windowObject);
    EXPECT_EQ(W::GetObjectProperty(window), &widget);
    EXPECT_EQ(W::GetWindowObjectProperty(window), &windowObject);
    EXPECT_EQ(W::WindowOfHandle(window), &windowObject);
    // The real property names come from MakeModuleName, so the plain name looked up below finds
    // nothing.
    EXPECT_NE(GetPropA(window, W::MakeModuleName("::_CWidgetBase::Ptr_").c_str()), nullptr);
    EXPECT_NE(GetPropA(window, W::MakeModuleName("::_CWindowBase::Ptr_").c_str()), nullptr);
    // Another module's objects are invisible: its names carry its own handle.
    EXPECT_EQ(GetPropA(window, "::_CWidgetBase::Ptr_"), nullptr);

    // The bound objects are locals, so the window must let go of them before they leave scope.
    W::SetObjectProperty(window, nullptr);
    W::SetWindowObjectProperty(window, nullptr);
    EXPECT_EQ(W::GetObjectProperty(window), nullptr);
    EXPECT_EQ(W::WindowOfHandle(window), nullptr);
}

TEST_F(WindowSystemTest, DispatchersAskTheBoundObjectFirst)
{
    HWND plain = Top();
    HWND bound = Top();
    GUITest::CStubWindow windowObject;
    // Makes the stub answer differently from its window, so the checks show which of the two was
    // asked.
    windowObject.layered = true;
    W::SetWindowObjectProperty(bound, &windowObject);

    W::SetWindowObjectOpacity(bound, 0.5f);
    // The value went to the stub alone; the window itself has not become layered and is still
    // opaque.
    EXPECT_EQ(windowObject.opacity, 0.5f);
    EXPECT_TRUE(W::IsWindowOpaque(bound));
    EXPECT_FALSE(W::IsWindowObjectOpaque(bound));
    // No object is bound here, so the window itself gets the opacity: 127 from 0.5.
    W::SetWindowObjectOpacity(plain, 0.5f);
    EXPECT_EQ(Alpha(plain), 127);
    EXPECT_FALSE(W::IsWindowObjectOpaque(plain));

    HWND parentA = Child(plain);
    HWND parentB = Child(plain);
    HWND child = Child(parentA);
    GUITest::CStubWidget childWidget;
    GUITest::CStubWidget parentWidget;
    W::SetObjectProperty(child, &childWidget);
    // The parent is no widget: the window itself moves.
    W::SetWidgetParent(child, parentB);
    EXPECT_EQ(GetParent(child), parentB);
    EXPECT_EQ(childWidget.parent, nullptr);
    W::SetObjectProperty(parentA, &parentWidget);
    // Both windows now have a widget, so the request goes to the child's widget. The stub only
    // records the new parent, and the window therefore stays under parentB.
    W::SetWidgetParent(child, parentA);
    EXPECT_EQ(childWidget.parent, &parentWidget);
    EXPECT_EQ(GetParent(child), parentB);
    W::SetObjectProperty(child, nullptr);
    W::SetObjectProperty(parentA, nullptr);
    W::SetWindowObjectProperty(bound, nullptr);
}

TEST_F(WindowSystemTest, SystemColoursByKind)
{
    const Graphics::CColor text = Graphics::CColor::FromColorRef(GetSysColor(COLOR_WINDOWTEXT));
    const Graphics::CColor window = Graphics::CColor::FromColorRef(GetSysColor(COLOR_WINDOW));
    // If the two colours were equal, the checks below could not tell kind 0 from the others.
    ASSERT_NE(text, window);
    EXPECT_EQ(W::GetSystemColor(0), text);
    for (int kind : {1, 2, 3})
        EXPECT_EQ(W::GetSystemColor(kind), window) << kind;
    // Kinds outside 0 to 3 give black.
    for (int kind : {-1, 4, 99})
        EXPECT_EQ(W::GetSystemColor(kind), Graphics::CColor(0, 0, 0)) << kind;
}

TEST_F(WindowSystemTest, CurrentCursorAndItsPosition)
{
    HCURSOR arrow = W::LoadStandardCursor(0);
    HCURSOR hand = W::LoadStandardCursor(1);
    // Two cursors are set in turn, so neither check can pass on a cursor left from before.
    W::SetCurrentCursor(hand);
    EXPECT_EQ(W::GetCurrentCursor(), hand);
    W::SetCurrentCursor(arrow);
    EXPECT_EQ(W::GetCurrentCursor(), arrow);
    SetCursorPos(12, 34);
    EXPECT_EQ(W::GetCursorPosition(), C2DPoint(12, 34));
}

} // namespace
