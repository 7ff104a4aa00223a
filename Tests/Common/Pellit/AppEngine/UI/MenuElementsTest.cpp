/*
 * Opens skins that hold popup and file selection menus, and checks which entries appear and what
 * picking one of them does. A test clicks a button whose action pops the menu up; a script set
 * beforehand stands in for the user, records the entries while the menu is up and answers with a
 * choice. The base fixture keeps that record, and the derived one adds a small folder tree to
 * scan. Results are read from the record, the model's strings and parameters, the count of action
 * runs or the load report.
 */
#include "SkinUIFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Platform/User/MenuTesting.h"

namespace {

class MenuElementsTest : public SkinUITest::SkinUIFixture
{
protected:
    void TearDown() override
    {
        // The popup script captures the fixture, so the menu state is reset while the fixture
        // still stands.
        User::Testing::ResetMenus();
        SkinUIFixture::TearDown();
    }

    // Clicks the skin's button, which pops the menu up, and picks the entry of that text (none: dismisses).
    void PopupAndPick(const char* text)
    {
        // The script has to be in place before the click, because it runs while the menu is up. It
        // replaces the list of entries on a popup but appends to the sub-menu lists, so those keep
        // growing until a test clears them.
        User::Testing::SetPopupMenuScript([this, text](const User::Testing::PopupMenuCall& call) {
            shown = User::Testing::MenuItems(call.menu);
            // An entry without a sub-menu adds an empty list, so after the first popup the two
            // records share their indexes.
            for (const auto& item : shown)
                subMenus.push_back(item.subMenu != nullptr ? User::Testing::MenuItems(item.subMenu)
                                                           : std::vector<User::Testing::MenuItemView>{});
            // Left as constructed, the choice dismisses the menu. The search by text also reaches
            // entries inside sub-menus, such as "Inner" or "d".
            User::Testing::MenuChoice choice;
            if (text != nullptr)
                User::Testing::FindMenuItem(call.menu, text, choice);
            return choice;
        });
        // The point lies inside the 20 by 20 button that the skins here place. The mouse calls
        // take screen coordinates, hence the conversion.
        POINT point{5, 5};
        ClientToScreen(widget->GetHandle(), &point);
        User::Testing::MouseMove(point.x, point.y);
        User::Testing::MouseDown(User::Testing::Button::Left);
        User::Testing::MouseUp(User::Testing::Button::Left);
        User::Testing::AdvanceAndPump(1000);
    }

    // Separators carry no text of their own and are written as "-", so that one comparison covers
    // both order and kind.
    std::vector<std::string> Texts(const std::vector<User::Testing::MenuItemView>& items)
    {
        std::vector<std::string> texts;
        for (const auto& item : items)
            texts.push_back((item.type & MFT_SEPARATOR) != 0 ? "-" : item.text);
        return texts;
    }

    std::vector<User::Testing::MenuItemView> shown;
    // Holds a list per entry of the popups so far, in order: after a first popup of three entries,
    // a second one starts at index 3.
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
    // One list per entry, the separator included, which puts the children of "More" at index 2.
    ASSERT_EQ(subMenus.size(), 3u);
    EXPECT_EQ(Texts(subMenus[2]), (std::vector<std::string>{"Inner"}));
    EXPECT_EQ(actionRuns, 1);

    // The holder's own action is not run: it only opens its sub-menu.
    PopupAndPick("Inner");
    // One run for "Go" and one for "Inner"; running the holder's action as well would make it 3.
    EXPECT_EQ(actionRuns, 2);
}

// The message is given without the "- error: " prefix, which the test adds when it counts report
// lines.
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
        // Dialogs are cleared before a case is opened, so that the report read afterwards belongs
        // to that case.
        User::Testing::ResetDialogs();
        Open(std::string(R"(<SKIN width="20" height="20">
            <INVISIBLE_ACTION_BUTTON action="m.Popup" width="20" height="20"/>)") +
             c.body + R"(<MODEL><ACTION id="go" type="Count"/></MODEL></SKIN>)");
        // Exactly one line is expected, even where an inner item is nested in the refused one or
        // another item follows the refused menu.
        EXPECT_EQ(CountLines(LastReport(), std::string("- error: ") + c.message), 1u);
    }
}

class FileSelectMenuTest : public MenuElementsTest
{
protected:
    void SetUp() override
    {
        MenuElementsTest::SetUp();
        // The tree covers an extension in capitals, another type, a file without extension, a
        // sub-folder and a second root that repeats the name "a". The folders come first because
        // opening an output stream does not create them.
        for (const char* file :
             {"presets/b.xml", "presets/a.XML", "presets/c.txt", "presets/noext", "presets/deep/d.xml", "more/a.xml"}) {
            std::filesystem::create_directories((folder / file).parent_path());
            std::ofstream(folder / file) << "x";
        }
    }

    // The button pops the menu of "f.Popup" (the file menu's own or the enclosing one's "m.Popup").
    bool OpenMenu(const std::string& menu, const std::string& model, const char* popup = "f.Popup")
    {
        return Open(std::string(R"(<SKIN width="20" height="20"><INVISIBLE_ACTION_BUTTON action=")") + popup +
                    R"(" width="20" height="20"/>)" + menu + "<MODEL>" + model + "</MODEL></SKIN>");
    }

    std::string StringValue(const char* id)
    {
        auto* string = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::ICaptureString>(Find(id));
        return string != nullptr && string->GetValue() != nullptr ? string->GetValue() : "<none>";
    }
};

TEST_F(FileSelectMenuTest, TheFileTypesChooseTheFilesShownStarredOrNotAndAllFilesEndTheList)
{
    // Folders come first, and "deep" is listed for "txt" too, although it holds just an XML file.
    // Files follow by name without their extension, and case does not matter: a.XML matches
    // "*.xml". "*txt", with a star but no dot, matches nothing here, so "xml;*txt" leaves out c.
    // "*.*", ".*" and an empty list show everything, also the file without extension, and "*.*"
    // does so from the middle of a list.
    const struct
    {
        const char* types;
        std::vector<std::string> texts;
    } cases[] = {
        {"*.xml", {"deep", "a", "b"}},
        {".txt;*.xml", {"deep", "a", "b", "c"}},
        {"txt", {"deep", "c"}},
        {"xml;*txt", {"deep", "a", "b"}},
        {".txt;*.*;.xml", {"deep", "a", "b", "c", "noext"}},
        {".*", {"deep", "a", "b", "c", "noext"}},
        {"", {"deep", "a", "b", "c", "noext"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types);
        ASSERT_TRUE(OpenMenu(
            std::string(R"(<FILE_SELECT_MENU id="f" directories="presets" file_types=")") + c.types + R"("/>)", ""));
        PopupAndPick(nullptr);
        EXPECT_EQ(Texts(shown), c.texts);
    }
}

TEST_F(FileSelectMenuTest, ASecondFileMenuOfOneIdFailsTheLoadOnItsSelectionIndex)
{
    // The refused parameter goes with the model: the sanitizer's leak check sees it otherwise.
    EXPECT_FALSE(
        OpenMenu(R"(<FILE_SELECT_MENU id="f" directories="presets" file_types=".xml"/>
            <FILE_SELECT_MENU id="f" directories="more" file_types=".xml"/>)",
                 R"(<PARAM id="copy" min="-1" max="10"/><PARAM_LINK from="f.selected_file_index" to="copy"/>)"));
    // The folders differ, so the clash comes from the shared id: both menus publish their
    // selection index under it.
    EXPECT_EQ(CountLines(LastReport(), "- error: 'f.selected_file_index' : this object identifier already exists, "
                                       "use another identifier."),
              1u);
}

TEST_F(FileSelectMenuTest, ChoosingAFileFillsTheBoundObjectsAndChecksItsEntry)
{
    ASSERT_TRUE(OpenMenu(R"(<FILE_SELECT_MENU id="f" directories="presets;more" file_types=".xml"
            file_path_string_id="path" file_name_string_id="name" root_path_index_param_id="root"/>)",
                         R"(<STRING id="path"/><STRING id="name"/><PARAM id="root" min="-1" max="10" default="-1"/>
            <PARAM id="index" min="-10" max="10"/><PARAM_LINK from="f.selected_file_index" to="index"/>
            <ACTION id="count" type="Count"/><ACTION_TRIGGER event_id="f.item_selected" action_id="count"/>)"));
    EXPECT_EQ(LastReport().lines.size(), 0u) << LastReport().caption;
    auto* index = Param("f.selected_file_index");
    ASSERT_NE(index, nullptr);
    // Nothing is chosen at first, which the index states as -1.
    EXPECT_DOUBLE_EQ(index->GetValue(), -1.0);
    EXPECT_EQ(index->GetInfo().GetName(), std::string("Selection"));

    // The second root holds a file of the same name: the root index tells the two apart.
    PopupAndPick(nullptr);
    EXPECT_EQ(Texts(shown), (std::vector<std::string>{"deep", "a", "b", "a"}));
    // Text cannot tell the two "a" entries apart, so this script picks by position: 3 is the one
    // from "more". It takes the place of PopupAndPick's script, so the click is repeated by hand
    // below.
    User::Testing::SetPopupMenuScript([](const User::Testing::PopupMenuCall& call) {
        User::Testing::MenuChoice choice;
        choice.menu = call.menu;
        choice.position = 3;
        return choice;
    });
    POINT point{5, 5};
    ClientToScreen(widget->GetHandle(), &point);
    User::Testing::MouseMove(point.x, point.y);
    User::Testing::MouseDown(User::Testing::Button::Left);
    User::Testing::MouseUp(User::Testing::Button::Left);
    User::Testing::AdvanceAndPump(1000);
    // The expected path goes through the same normalizing, so that both sides are spelled alike.
    const std::string chosen =
        Pellit::AppEngine::NormalizeFilePath((folder / "more" / "a.xml").string().c_str()).c_str();
    EXPECT_EQ(StringValue("path"), chosen);
    EXPECT_EQ(StringValue("name"), "a");
    // Roots count from 0 in the order of the directories attribute, so "more" is 1.
    EXPECT_DOUBLE_EQ(Param("root")->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(index->GetValue(), 3.0);
    // The popup dismissed earlier raised no selection event; the single run comes from the pick.
    EXPECT_EQ(actionRuns, 1);
    PopupAndPick(nullptr);
    ASSERT_EQ(shown.size(), 4u);
    // The mark is on the chosen file alone: the entry at 1 has the same text but stays unmarked.
    EXPECT_NE(shown[3].state & MFS_CHECKED, 0u);
    EXPECT_EQ(shown[1].state & MFS_CHECKED, 0u);

    // The index drives the selection back.
    index->SetValue(1.0);
    EXPECT_EQ(
        StringValue("path"),
        std::string(Pellit::AppEngine::NormalizeFilePath((folder / "presets" / "a.XML").string().c_str()).c_str()));
}

TEST_F(FileSelectMenuTest, InsideAMenuItIsASubMenuThatStaysEmptyUntilRefreshedWhenNotScannedOnLoad)
{
    ASSERT_TRUE(OpenMenu(R"(<POPUP_MENU id="m"><MENU_ITEM name="Go" action_id="go"/>
            <MENU_ITEM name="Presets"><FILE_SELECT_MENU id="f" name="Files" directories="presets" file_types=".txt"
                scan_on_load="false" checked_param_id="on"/></MENU_ITEM></POPUP_MENU>)",
                         R"(<ACTION id="go" name="Go" type="Count"/><PARAM id="on" min="0" max="1" default="1"/>
            <PARAM id="copy" min="-1" max="10"/><PARAM_LINK from="f.selected_file_index" to="copy"/>
            <ACTION_TRIGGER event_id="m.item_selected" action_id="f.Refresh"/>)",
                         "m.Popup"));
    PopupAndPick(nullptr);
    EXPECT_EQ(Texts(shown), (std::vector<std::string>{"Go", "Presets"}));
    // "Go" adds an empty list and "Presets" one that holds the file menu, so the file menu's entry
    // is at [1][0].
    ASSERT_EQ(subMenus.size(), 2u);
    ASSERT_EQ(Texts(subMenus[1]), (std::vector<std::string>{"Files"}));
    ASSERT_NE(subMenus[1][0].subMenu, nullptr);
    EXPECT_NE(subMenus[1][0].state & MFS_CHECKED, 0u);
    EXPECT_TRUE(User::Testing::MenuItems(subMenus[1][0].subMenu).empty());
    EXPECT_DOUBLE_EQ(Param("f.selected_file_index")->GetValue(), -1.0);

    // The popup was dismissed, so the trigger on the outer menu's selection has not refreshed
    // anything; the test runs the action itself.
    auto* refresh = Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::IConstAction>(Find("f.Refresh"));
    ASSERT_NE(refresh, nullptr);
    refresh->Execute();
    PopupAndPick(nullptr);
    // Index 1 is still the record of the first popup, as the second one was appended after it. Its
    // handle is read anew and shows the files found since, so a refresh has to fill the existing
    // sub-menu rather than put another in its place.
    EXPECT_EQ(Texts(User::Testing::MenuItems(subMenus[1][0].subMenu)), (std::vector<std::string>{"deep", "c"}));
}

TEST_F(FileSelectMenuTest, ARescanStartedByTheChoiceItselfRebuildsTheMenuSafely)
{
    // The chosen entry sits in a folder's sub-menu that the rescan replaces while its choice is handled.
    ASSERT_TRUE(OpenMenu(
        R"(<FILE_SELECT_MENU id="f" directories="presets" file_types=".xml"
            file_name_string_id="name" file_path_string_id="path"/>)",
        R"(<STRING id="name"/><STRING id="path"/><ACTION_TRIGGER event_id="f.item_selected" action_id="f.Refresh"/>
            <ACTION id="count" type="Count"/><ACTION_TRIGGER event_id="f.item_selected" action_id="count"/>)"));
    // The second round picks from the menu that the first one rebuilt. One run per pick shows that
    // the rescan does not raise the selection event again.
    for (int round = 0; round < 2; ++round) {
        PopupAndPick("d");
        EXPECT_EQ(StringValue("name"), "d");
        EXPECT_EQ(actionRuns, round + 1);
    }
    // Drops the records of both rounds, so that index 0 is "deep" in the popup that follows.
    subMenus.clear();
    PopupAndPick(nullptr);
    EXPECT_EQ(Texts(shown), (std::vector<std::string>{"deep", "a", "b"}));
    ASSERT_EQ(subMenus.size(), 3u);
    ASSERT_EQ(subMenus[0].size(), 1u);
    // The selection survives the rescan: the rebuilt entry for "d" is marked again.
    EXPECT_NE(subMenus[0][0].state & MFS_CHECKED, 0u);
}

} // namespace
