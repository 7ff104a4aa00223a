#include "SkinUIFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/User/MenuTesting.h"

namespace {

class MenuElementsTest : public SkinUITest::SkinUIFixture
{
protected:
    void TearDown() override
    {
        User::Testing::ResetMenus();
        SkinUIFixture::TearDown();
    }

    // Clicks the skin's button, which pops the menu up, and picks the entry of that text (none: dismisses).
    void PopupAndPick(const char* text)
    {
        User::Testing::SetPopupMenuScript([this, text](const User::Testing::PopupMenuCall& call) {
            shown = User::Testing::MenuItems(call.menu);
            for (const auto& item : shown)
                subMenus.push_back(item.subMenu != nullptr ? User::Testing::MenuItems(item.subMenu)
                                                           : std::vector<User::Testing::MenuItemView>{});
            User::Testing::MenuChoice choice;
            if (text != nullptr)
                User::Testing::FindMenuItem(call.menu, text, choice);
            return choice;
        });
        POINT point{5, 5};
        ClientToScreen(widget->GetHandle(), &point);
        User::Testing::MouseMove(point.x, point.y);
        User::Testing::MouseDown(User::Testing::Button::Left);
        User::Testing::MouseUp(User::Testing::Button::Left);
        User::Testing::AdvanceAndPump(1000);
    }

    std::vector<std::string> Texts(const std::vector<User::Testing::MenuItemView>& items)
    {
        std::vector<std::string> texts;
        for (const auto& item : items)
            texts.push_back((item.type & MFT_SEPARATOR) != 0 ? "-" : item.text);
        return texts;
    }

    std::vector<User::Testing::MenuItemView> shown;
    std::vector<std::vector<User::Testing::MenuItemView>> subMenus;
};

TEST_F(MenuElementsTest, APopupMenuShowsItsEntriesAndAnInnerItemTurnsTheOuterIntoASubMenu)
{
    ASSERT_TRUE(Open(R"(<SKIN width="20" height="20">
        <INVISIBLE_ACTION_BUTTON action="m.Popup" width="20" height="20"/>
        <POPUP_MENU id="m" name="Show">
            <MENU_ITEM action_id="go"/>
            <MENU_SEPARATOR/>
            <MENU_ITEM name="More" action_id="go">
                <MENU_ITEM action_id="inner"/>
            </MENU_ITEM>
        </POPUP_MENU>
        <MODEL><ACTION id="go" name="Go" type="Count"/><ACTION id="inner" name="Inner" type="Count"/></MODEL>
    </SKIN>)"));
    // An action's entry shows the action's name.
    PopupAndPick("Go");
    EXPECT_EQ(Texts(shown), (std::vector<std::string>{"Go", "-", "More"}));
    ASSERT_EQ(subMenus.size(), 3u);
    EXPECT_EQ(Texts(subMenus[2]), (std::vector<std::string>{"Inner"}));
    EXPECT_EQ(actionRuns, 1);

    // The holder's own action is not run: it only opens its sub-menu.
    PopupAndPick("Inner");
    EXPECT_EQ(actionRuns, 2);
}

struct CRefusedCase
{
    const char* name;
    const char* body;
    const char* message;
};

TEST_F(MenuElementsTest, MenusInsideMenusAndItemsOutsideThemAreRefusedWithTheirMessage)
{
    const CRefusedCase cases[] = {
        {"popup in popup", R"(<POPUP_MENU id="m"><POPUP_MENU><MENU_ITEM name="Go" action_id="go"/></POPUP_MENU>
            <MENU_ITEM name="After" action_id="go"/></POPUP_MENU>)",
         "Cannot instantiate a popup menu within another"},
        {"item outside", R"(<MENU_ITEM name="Go" action_id="go"><MENU_ITEM name="Inner"/></MENU_ITEM>
            <POPUP_MENU id="m"/>)",
         "Cannot instantiate a menu item outside of a menu"},
        {"separator outside", R"(<MENU_SEPARATOR/><POPUP_MENU id="m"/>)",
         "Cannot instantiate a menu item outside of a menu"},
    };
    for (const CRefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        User::Testing::ResetDialogs();
        Open(std::string(R"(<SKIN width="20" height="20">
            <INVISIBLE_ACTION_BUTTON action="m.Popup" width="20" height="20"/>)") +
             c.body + R"(<MODEL><ACTION id="go" type="Count"/></MODEL></SKIN>)");
        EXPECT_EQ(CountLines(LastReport(), std::string("- error: ") + c.message), 1u);
    }
}

} // namespace
