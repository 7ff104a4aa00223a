#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/UI/PopupMenuWidget.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "Common/Pellit/GUI/LightWidgetDoubles.h"
#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/WinUser.h"
#include "Support/CountingNotify.h"

namespace {

using Pellit::AppEngine::CPopupMenuWidget;

class PopupMenuWidget : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        User::Testing::ResetMenus();
        owner = Top(100, 100, 400, 300);
        host = Pellit::GUI::Win32::GetObjectFromHandle(owner);
        ASSERT_NE(host, nullptr);
        SetCursorPos(250, 180);
        popup.GetMenu().AddTextItem("Item", nullptr);
    }

    void TearDown() override
    {
        User::Testing::ResetMenus();
        GUIFixture::TearDown();
    }

    // The owner and the point of every popup tracked since the test began.
    std::vector<std::pair<HWND, POINT>> Tracked()
    {
        std::vector<std::pair<HWND, POINT>> calls;
        for (const auto& call : User::Testing::PopupMenuCalls())
            calls.emplace_back(call.owner, call.point);
        return calls;
    }

    HWND owner = nullptr;
    Pellit::GUI::IWidget* host = nullptr;
    CPopupMenuWidget popup;
};

TEST_F(PopupMenuWidget, WithoutAParentNothingPopsUp)
{
    EXPECT_TRUE(popup.Popup());
    EXPECT_TRUE(Tracked().empty());
}

TEST_F(PopupMenuWidget, InALightWidgetItPopsUpOwnedByTheHostAtTheMouse)
{
    Pellit::GUI::CLightWidgetAdapter adapter(new GUITest::CTestLight(), true);
    ASSERT_TRUE(adapter.CreateInWidget(*host));
    Pellit::GUI::ILightWidget* light = adapter.GetRootWidget();
    ASSERT_NE(light, nullptr);
    ASSERT_TRUE(popup.CreateInLightWidget(*light));
    EXPECT_TRUE(popup.Popup());
    const auto calls = Tracked();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, adapter.GetHandle());
    EXPECT_EQ(calls[0].second.x, 250);
    EXPECT_EQ(calls[0].second.y, 180);
}

TEST_F(PopupMenuWidget, TheLastCreationDecidesTheOwner)
{
    // The content outlives the window that shows it.
    Pellit::GUI::CCustomWidget content(false);
    Pellit::GUI::CFrameWindow window;
    ASSERT_TRUE(window.Create(nullptr));
    ASSERT_TRUE(content.CreateInWindow(window));
    window.SetContent(&content, false);

    ASSERT_TRUE(popup.CreateInWidget(*host));
    ASSERT_TRUE(popup.CreateInWindow(window));
    popup.Popup();
    ASSERT_TRUE(popup.CreateInWidget(*host));
    popup.Popup();
    // A window without content owns the menu itself.
    Pellit::GUI::CFrameWindow bare;
    ASSERT_TRUE(bare.Create(nullptr));
    ASSERT_TRUE(popup.CreateInWindow(bare));
    popup.Popup();
    const auto calls = Tracked();
    ASSERT_EQ(calls.size(), 3u);
    // A window parent: its content widget owns the menu.
    EXPECT_EQ(calls[0].first, content.GetHandle());
    EXPECT_EQ(calls[1].first, owner);
    EXPECT_EQ(calls[2].first, bare.GetHandle());
}

TEST_F(PopupMenuWidget, ChoosingAnItemNotifiesAndDisconnectStopsTheItemsFollowingTheirActions)
{
    Pellit::DataModel::Objects::CAction action;
    action.GetActionInfo().SetName("Go");
    popup.GetMenu().AddItem(&action, false, nullptr);
    ZMTest::CCountingNotify counter;
    popup.GetItemSelectedEvents().AddNotify(&counter);
    HMENU menu = popup.GetMenu().GetHandle();
    User::Testing::SetPopupMenuScript([menu](const User::Testing::PopupMenuCall&) {
        return User::Testing::MenuChoice{menu, 1};
    });
    ASSERT_TRUE(popup.CreateInWidget(*host));
    popup.Popup();
    EXPECT_EQ(counter.count, 1);

    // Disconnected, the item no longer follows its action's enabled state.
    popup.Disconnect();
    action.SetEnabled(false);
    const auto items = User::Testing::MenuItems(menu);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].state & MFS_GRAYED, 0u);
    popup.GetItemSelectedEvents().RemoveNotify(&counter);
}

} // namespace
