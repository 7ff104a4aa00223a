#include "Common/Pellit/GUI/Win32/WindowUtilities.h"

#include <gtest/gtest.h>

#include <memory>

#include "Common/Pellit/Graphics/Cursor.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Platform/GDI/GdiInternal.h"
#include "../GUIFixture.h"
#include "../GUIStubs.h"

namespace {

using namespace Pellit;
using Core::C2DPoint;
using Core::C2DSize;
namespace W = Pellit::GUI::Win32;

using WindowUtilitiesTest = GUITest::GUIFixture;

// A window stub whose root window (its owner) a test sets.
class COwnedWindow : public GUITest::CStubWindow
{
public:
    HWND GetRootWindowHandle() override { return owner; }
    HWND owner = nullptr;
};

TEST_F(WindowUtilitiesTest, CentresOnTheOwnerOrTheScreenButNeverOffItsOrigin)
{
    struct Case
    {
        bool withOwner;
        C2DSize size;
        C2DPoint expected;
    };
    HWND owner = Top(100, 50, 1000, 800);
    for (const Case& c :
         {Case{true, C2DSize(400, 300), C2DPoint(400, 300)}, Case{true, C2DSize(401, 301), C2DPoint(399, 299)},
          Case{true, C2DSize(1400, 1000), C2DPoint(0, 0)}, Case{false, C2DSize(400, 300), C2DPoint(300, 250)},
          Case{false, C2DSize(1200, 900), C2DPoint(0, 0)}}) {
        COwnedWindow window;
        window.owner = c.withOwner ? owner : nullptr;
        window.size = c.size;
        W::CenterWindow(window);
        EXPECT_EQ(window.position, c.expected) << c.size.width << "x" << c.size.height;
    }
}

TEST_F(WindowUtilitiesTest, StaleOwnerCentresOnTheScreen)
{
    COwnedWindow window;
    window.owner = Top();
    DestroyWindow(window.owner);
    window.size = C2DSize(400, 300);
    W::CenterWindow(window);
    EXPECT_EQ(window.position, C2DPoint(300, 250));
}

TEST_F(WindowUtilitiesTest, TopLevelHandleClimbsChildWindowsOnly)
{
    HWND owner = Top();
    HWND popup = CreateWindowExA(0, PlainClass, "popup", WS_POPUP, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
    HWND child = Child(popup);
    HWND grandChild = Child(child);

    GUITest::CStubWidget widget;
    for (HWND start : {grandChild, child, popup}) {
        widget.handle = start;
        EXPECT_EQ(W::GetTopLevelHandle(widget), popup) << "a popup's owner is not its top level";
    }
    widget.handle = nullptr;
    EXPECT_EQ(W::GetTopLevelHandle(widget), nullptr);

    GUITest::CStubWindow window;
    window.handle = owner;
    EXPECT_EQ(W::GetTopLevelHandle(window), owner);
}

TEST_F(WindowUtilitiesTest, ActiveWindowTestFollowsTheTopLevelWindow)
{
    HWND first = Top();
    HWND second = Top(600, 100, 100, 100);
    GUITest::CStubWidget widget;
    widget.handle = Child(first);

    SetActiveWindow(first);
    EXPECT_TRUE(W::IsInActiveWindow(widget));
    SetActiveWindow(second);
    EXPECT_FALSE(W::IsInActiveWindow(widget));

    GUITest::CStubWindow window;
    window.handle = second;
    EXPECT_TRUE(W::IsInActiveWindow(window));
    window.handle = nullptr;
    EXPECT_FALSE(W::IsInActiveWindow(window));
}

TEST_F(WindowUtilitiesTest, PointsConvertThroughTheObjectsWindow)
{
    HWND top = Top(100, 100, 400, 300);
    GUITest::CStubWidget widget;
    widget.handle = Child(top, 10, 20);

    C2DPoint point(1, 2);
    W::ClientToScreenPoint(widget, point);
    POINT expected{1, 2};
    ClientToScreen(widget.handle, &expected);
    EXPECT_EQ(point, C2DPoint(expected.x, expected.y));
    W::ScreenToClientPoint(widget, point);
    EXPECT_EQ(point, C2DPoint(1, 2));
}

TEST_F(WindowUtilitiesTest, FrameworkWindowIsOneBoundToAWidgetOfThisModule)
{
    HWND plain = Top();
    GUITest::CStubWidget widget;
    EXPECT_FALSE(W::IsFrameworkWindow(plain));
    W::SetObjectProperty(plain, &widget);
    EXPECT_TRUE(W::IsFrameworkWindow(plain));
    W::SetObjectProperty(plain, nullptr);
    EXPECT_FALSE(W::IsFrameworkWindow(plain));
    EXPECT_FALSE(W::IsFrameworkWindow(nullptr));
}

TEST_F(WindowUtilitiesTest, StandardCursorObjectsCoverTheBuiltInHandAndNeverFreeTheShared)
{
    for (int32_t kind : {0, 12, 13}) {
        const HCURSOR expected = W::LoadStandardCursor(kind);
        ASSERT_NE(expected, nullptr) << kind;
        std::unique_ptr<GUI::CCursor> cursor(W::CreateStandardCursorObject(kind));
        ASSERT_TRUE(cursor) << kind;
        EXPECT_EQ(cursor->GetHandle(), expected);
        std::unique_ptr<GUI::ICursor> clone(cursor->Clone());
        cursor.reset();
        clone.reset();
        // The last holder is gone; the module-lifetime handle must still be the one handed out.
        EXPECT_EQ(W::LoadStandardCursor(kind), expected) << kind;
        std::unique_ptr<GUI::CCursor> again(W::CreateStandardCursorObject(kind));
        EXPECT_EQ(again->GetHandle(), expected);
    }
    EXPECT_EQ(W::CreateStandardCursorObject(14), nullptr);
    EXPECT_EQ(W::CreateStandardCursorObject(-1), nullptr);
}

// A cursor handle of its own, which its last holder frees.
HCURSOR MakeOwnCursor()
{
    HBITMAP color = CreateBitmap(4, 4, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
    GdiCursorImage image{4, 4, POINT{0, 0}, color, mask};
    HCURSOR cursor = GdiCreateCursor(image);
    DeleteObject(color);
    DeleteObject(mask);
    return cursor;
}

TEST_F(WindowUtilitiesTest, ADetachedCursorHandleIsTheCallersAndNoHolderFreesIt)
{
    const DWORD before = GdiGetLiveObjectCount();
    HCURSOR handle = MakeOwnCursor();
    ASSERT_NE(handle, nullptr);
    auto* adapter = new GUI::CCursorAdapter(handle);
    std::unique_ptr<GUI::ICursor> clone(adapter->Clone());
    EXPECT_EQ(adapter->Detach(), handle);
    EXPECT_EQ(adapter->GetHandle(), nullptr);
    EXPECT_EQ(clone->GetHandle(), nullptr); // the shared record gave its handle away
    EXPECT_EQ(adapter->Detach(), nullptr);
    delete adapter;
    clone.reset();
    // Still alive: the caller frees it.
    GdiCursorImage image{};
    EXPECT_TRUE(GdiGetCursorImage(handle, &image));
    EXPECT_TRUE(DestroyCursor(handle));
    EXPECT_EQ(GdiGetLiveObjectCount(), before);

    // Without Detach the last holder frees the handle.
    HCURSOR owned = MakeOwnCursor();
    {
        GUI::CCursorAdapter holder(owned);
    }
    EXPECT_FALSE(GdiGetCursorImage(owned, &image));
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
}

} // namespace
