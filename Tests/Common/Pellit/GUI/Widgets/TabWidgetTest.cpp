/*
 * Runs a tab widget over the system's tab control and follows what happens to its pages. A page
 * gets its window, a child of the control, when its tab is first selected, and after that it is
 * just shown or hidden. The fixture supplies a parent window, and each test builds its own tabs
 * with pages that count their creations and report their destruction. Pages on the stack are added
 * as not owned.
 */
#include "Common/Pellit/GUI/Widgets/TabWidget.h"

#include <gtest/gtest.h>

#include <string>

#include "../HostWindowFixture.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"

namespace {

using namespace Pellit;
using GUI::Widgets::CTabWidget;

// A page that counts its creations and tells when it is destroyed.
class CPage : public GUI::CCustomWidget
{
public:
    explicit CPage(bool* destroyed = nullptr) : CCustomWidget(false), destroyed(destroyed)
    {
        SetSize(Core::C2DSize(50, 50));
        // The page keeps clear of the caption row, because a page lying over it would catch the
        // clicks that ClickTab aims there.
        SetPosition(Core::C2DPoint(4, 30)); // below the captions, as an owner lays pages out
    }
    ~CPage() override
    {
        if (destroyed)
            *destroyed = true;
    }
    bool CreateInWidget(GUI::IWidget& parent) override
    {
        // Counted before the base call, so an attempt that fails counts as well.
        ++creations;
        return CCustomWidget::CreateInWidget(parent);
    }
    // Visibility changes are posted to the window's thread.
    bool Shown()
    {
        User::Testing::PumpUntilIdle();
        // A page that was not created has no handle and counts as hidden. IsWindowVisible also
        // looks at the ancestors, so the tab widget must be visible too.
        return GetHandle() && IsWindowVisible(GetHandle());
    }

    int creations = 0;
    bool* destroyed;
};

class TabWidgetTest : public GUITest::HostWindowFixture
{
protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        parent.SetSize(Core::C2DSize(300, 250));
        ASSERT_TRUE(parent.CreateInWidget(*host));
    }

    // A click in the middle of a tab's caption.
    static void ClickTab(CTabWidget& tabs, int index)
    {
        RECT r{};
        // The control gives the caption's rectangle in its own client coordinates, while the click
        // needs a point on the screen. If the assertion fails, just this helper returns and the
        // test goes on.
        ASSERT_TRUE(SendMessageA(tabs.GetHandle(), TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(tabs.GetHandle(), &at);
        User::Testing::Click(User::Testing::Button::Left, at.x, at.y);
        User::Testing::PumpUntilIdle();
    }

    GUI::CCustomWidget parent{false};
};

TEST_F(TabWidgetTest, OnlyTheFirstOfThreeNewPagesIsCreatedAndShown)
{
    CTabWidget tabs;
    EXPECT_EQ(tabs.GetSize(), Core::C2DSize(200, 200));
    ASSERT_TRUE(tabs.CreateInWidget(parent));
    tabs.SetVisible(true);
    char name[32] = {};
    GetClassNameA(tabs.GetHandle(), name, sizeof name);
    EXPECT_STREQ(name, "SysTabControl32");
    EXPECT_FALSE(tabs.IsMultiLine());
    CPage general, input, output;
    tabs.AddTab(&general, "General", false);
    tabs.AddTab(&input, "Control Input", false);
    tabs.AddTab(&output, "Control Output", false);
    EXPECT_EQ(SendMessageA(tabs.GetHandle(), TCM_GETITEMCOUNT, 0, 0), 3);
    char caption[32] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = caption;
    // The control copies the caption into the caller's buffer, so both the buffer and its size
    // must be set before the message is sent.
    item.cchTextMax = sizeof caption;
    ASSERT_TRUE(SendMessageA(tabs.GetHandle(), TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(caption, "Control Input");
    EXPECT_EQ(item.iImage, -1);
    EXPECT_EQ(SendMessageA(tabs.GetHandle(), TCM_GETIMAGELIST, 0, 0), 0) << "no icon, no image list";

    EXPECT_EQ(tabs.GetSelectedTab(), 0);
    EXPECT_EQ(general.creations, 1);
    EXPECT_EQ(GetParent(general.GetHandle()), tabs.GetHandle());
    EXPECT_TRUE(general.Shown());
    EXPECT_EQ(input.creations + output.creations, 0);
    EXPECT_FALSE(input.IsVisible());
    EXPECT_FALSE(output.IsVisible());
    // The pages are declared after the tab widget and so are destroyed before it. Removing the
    // tabs first keeps the widget from holding pointers to dead pages.
    tabs.RemoveAllTabs();
}

TEST_F(TabWidgetTest, ClickingTabsSwapsPagesAndCreatesEachPageOnce)
{
    CTabWidget tabs;
    ASSERT_TRUE(tabs.CreateInWidget(parent));
    tabs.SetVisible(true);
    CPage first, second, third;
    tabs.AddTab(&first, "One", false);
    tabs.AddTab(&second, "Two", false);
    tabs.AddTab(&third, "Three", false);
    // The third tab is chosen before the second, so the page's creation count shows that selecting
    // a tab creates its own page and not those in between.
    ClickTab(tabs, 2);
    EXPECT_EQ(tabs.GetSelectedTab(), 2);
    EXPECT_FALSE(first.Shown());
    EXPECT_EQ(third.creations, 1);
    EXPECT_EQ(GetParent(third.GetHandle()), tabs.GetHandle());
    EXPECT_TRUE(third.Shown());
    ClickTab(tabs, 0);
    EXPECT_TRUE(first.Shown());
    EXPECT_FALSE(third.Shown());
    EXPECT_EQ(first.creations, 1);
    EXPECT_EQ(second.creations, 0);

    // A refused index hides nothing and keeps the control's selection.
    tabs.SetSelectedTab(7);
    EXPECT_EQ(tabs.GetSelectedTab(), 0);
    EXPECT_TRUE(first.Shown());
    tabs.SetSelectedTab(1);
    EXPECT_TRUE(second.Shown());
    EXPECT_FALSE(first.Shown());
    tabs.RemoveAllTabs();
}

TEST_F(TabWidgetTest, WithoutAWindowTheSelectionIsOnlyStored)
{
    CTabWidget tabs;
    CPage page;
    tabs.AddTab(&page, "Lone", false);
    // There is one tab, so 2 is out of range. Without a control nothing refuses it, unlike the 7
    // in the test above.
    tabs.SetSelectedTab(2);
    EXPECT_EQ(tabs.GetSelectedTab(), 2);
    EXPECT_EQ(page.creations, 0);
    tabs.RemoveAllTabs();
}

TEST_F(TabWidgetTest, RemoveAllTabsDeletesOwnedPagesAndLeavesOthersAsTheyAre)
{
    bool ownedDestroyed = false;
    // Declared outside the block, so this page outlives the tab widget that showed it.
    CPage kept;
    {
        CTabWidget tabs;
        ASSERT_TRUE(tabs.CreateInWidget(parent));
        tabs.SetVisible(true);
        tabs.AddTab(&kept, "Kept", false);
        HBITMAP icon = CreateBitmap(16, 16, 1, 32, nullptr);
        tabs.AddTab(new CPage(&ownedDestroyed), "Owned", true, icon);
        // The test frees its bitmap at once and looks up the tab's image afterwards.
        DeleteObject(icon);
        TCITEMA item{};
        item.mask = TCIF_IMAGE;
        SendMessageA(tabs.GetHandle(), TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(item.iImage, 0) << "the first icon is the image list's first image";
        EXPECT_NE(SendMessageA(tabs.GetHandle(), TCM_GETIMAGELIST, 0, 0), 0);
        tabs.RemoveAllTabs();
        EXPECT_TRUE(ownedDestroyed);
        EXPECT_EQ(SendMessageA(tabs.GetHandle(), TCM_GETITEMCOUNT, 0, 0), 0);
        EXPECT_TRUE(kept.Shown());
        // The page's window is still a child of the control, and destroying the control would take
        // it along. The page gives it up itself first.
        kept.Destroy();
    }
}

} // namespace
