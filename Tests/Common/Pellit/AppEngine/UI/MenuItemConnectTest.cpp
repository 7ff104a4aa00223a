/*
 * Drives the object that turns one menu item description into a native menu entry, and reads the
 * result back through the Windows menu functions. The fixture opens a skin with one parameter and
 * one action for the items to refer to, and owns the popup menu they are added to. A test sets the
 * text, ids or separator flag first and then calls Execute, which adds the entry and tells whether
 * what it refers to was found.
 */
#include "SkinUIFixture.h"

#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/GUI/Menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Connect = Pellit::AppEngine::CSkinUIElementsHandler::CMenuItemConnect;

class MenuItemConnectTest : public SkinUITest::SkinUIFixture
{
protected:
    void SetUp() override
    {
        SkinUIFixture::SetUp();
        ASSERT_TRUE(Open(R"(<SKIN width="10" height="10">
  <PARAM id="on" min="0" max="1" default="1"/>
  <ACTION id="go" type="Count"/>
  <EXPOSED_OBJECTS object_ids="on;go"/>
</SKIN>)"));
    }
    // The menu is freed before the base class closes the skin. The check mark test needs the
    // opposite order and destroys the widget itself.
    void TearDown() override
    {
        menu.reset();
        SkinUIFixture::TearDown();
    }

    Pellit::AppEngine::CSkinUIElementsHandler& Handler() { return widget->GetUIFactory().GetElementsHandler(); }

    static std::string Text(HMENU handle, int position)
    {
        char buffer[64] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING;
        // The size passed in counts the terminator, so up to 63 characters are read back.
        info.dwTypeData = buffer;
        info.cch = sizeof buffer;
        return GetMenuItemInfoA(handle, static_cast<UINT>(position), TRUE, &info) ? buffer : "<none>";
    }
    static bool Checked(HMENU handle, int position)
    {
        return (GetMenuState(handle, static_cast<UINT>(position), MF_BYPOSITION) & MF_CHECKED) != 0;
    }

    std::unique_ptr<Pellit::GUI::CPopupMenu> menu = std::make_unique<Pellit::GUI::CPopupMenu>();
};

TEST_F(MenuItemConnectTest, EntriesAreTextsActionsSeparatorsAndSubMenusOfTheirHolder)
{
    Connect sub(Handler(), nullptr, menu.get(), true);
    sub.SetText("More");
    Connect inner(Handler(), &sub, menu.get(), false);
    inner.SetText("Inner");
    Connect action(Handler(), nullptr, menu.get(), false);
    action.SetText("ignored");
    action.SetActionId("go");
    Connect separator(Handler(), nullptr, menu.get(), false);
    separator.SetSeparator(true);

    // The holder runs before its inner item, which goes into the sub-menu that the holder makes.
    // Running the holder again at the end must neither add a second entry nor lose the inner one.
    EXPECT_TRUE(sub.Execute());
    EXPECT_TRUE(inner.Execute());
    EXPECT_TRUE(action.Execute());
    EXPECT_TRUE(separator.Execute());
    EXPECT_TRUE(sub.Execute());

    const HMENU handle = menu->GetHandle();
    // "More", the action and the separator; "Inner" is not counted here, although it was given the
    // same menu, because its holder decides where it goes.
    ASSERT_EQ(GetMenuItemCount(handle), 3);
    ASSERT_NE(sub.GetSubMenu(), nullptr);
    EXPECT_EQ(GetSubMenu(handle, 0), sub.GetSubMenu()->GetHandle());
    EXPECT_EQ(GetMenuItemCount(sub.GetSubMenu()->GetHandle()), 1);
    EXPECT_EQ(Text(sub.GetSubMenu()->GetHandle(), 0), "Inner");
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoA(handle, 2, TRUE, &info));
    EXPECT_NE(info.fType & MFT_SEPARATOR, 0u);
}

TEST_F(MenuItemConnectTest, AMissingActionShowsActionNotFoundAndFails)
{
    Connect connect(Handler(), nullptr, menu.get(), false);
    connect.SetActionId("nothing");
    EXPECT_FALSE(connect.Execute());
    ASSERT_EQ(GetMenuItemCount(menu->GetHandle()), 1);
    EXPECT_EQ(Text(menu->GetHandle(), 0), "Action Not Found");

    // Without a menu there is no entry to add, and the same unknown id counts as success.
    Connect none(Handler(), nullptr, nullptr, false);
    none.SetActionId("nothing");
    EXPECT_TRUE(none.Execute());
}

TEST_F(MenuItemConnectTest, TheCheckMarkFollowsTheCheckedParameterAndAMissingOneFails)
{
    Connect checked(Handler(), nullptr, menu.get(), false);
    checked.SetText("Enabled");
    checked.SetCheckedParamId("on");
    EXPECT_TRUE(checked.Execute());
    EXPECT_TRUE(Checked(menu->GetHandle(), 0));
    // The mark changes with the parameter alone, with no further call of Execute.
    Param("on")->SetValue(0.0);
    EXPECT_FALSE(Checked(menu->GetHandle(), 0));
    Param("on")->SetValue(1.0);
    EXPECT_TRUE(Checked(menu->GetHandle(), 0));

    Connect missing(Handler(), nullptr, menu.get(), false);
    missing.SetText("Other");
    missing.SetCheckedParamId("absent");
    EXPECT_FALSE(missing.Execute());
    // The item whose parameter is missing reports failure but still gets its entry.
    EXPECT_EQ(GetMenuItemCount(menu->GetHandle()), 2);
    // The skin goes before the menu: its listener lets go first.
    widget->Destroy();
}

} // namespace
