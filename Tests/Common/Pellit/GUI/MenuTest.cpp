/*
 * Builds popup menus, plays the user's choice through a script and checks item texts, ids, states,
 * accelerators and the actions that run. Pick installs the script and so must come before TrackAt,
 * which returns the chosen position or NoMenuItem. Items reads the menu back through its handle,
 * so the tests see what the window system holds and not the menu object's own view.
 */
#include "Common/Pellit/GUI/Application.h"
#include "Common/Pellit/GUI/Menu.h"
#include "GUIFixture.h"
#include "GUIStubs.h"
#include "Platform/User/MenuTesting.h"

#include <cstring>
#include <memory>
#include "Support/CountingNotify.h"

namespace GUITest {
namespace {

using Pellit::DataModel::Objects::CAction;
using Pellit::GUI::CApplication;
using Pellit::GUI::CMenu;
using Pellit::GUI::CMenuBase;
using Pellit::GUI::CPopupMenu;
using Pellit::GUI::NoMenuItem;

// An action that counts its runs.
class CountedAction : public CAction
{
public:
    // The command is bound to this object before runs is initialised, so it must not be executed
    // during construction.
    explicit CountedAction(const char* name)
        : CAction(new Pellit::Core::TCommand<CountedAction>(this, &CountedAction::Run))
    {
        GetActionInfo().SetName(name);
    }
    void Run() { ++runs; }
    int runs = 0;
};

class GUIMenus : public GUIFixture
{
protected:
    void TearDown() override
    {
        User::Testing::ResetMenus();
        GUIFixture::TearDown();
    }
    // Captures by value because the script runs after this function has returned. The position
    // counts from zero within the given menu, which may be a submenu of the one being tracked.
    static void Pick(HMENU menu, UINT position)
    {
        User::Testing::SetPopupMenuScript([=](const User::Testing::PopupMenuCall&) {
            return User::Testing::MenuChoice{menu, position};
        });
    }
    // Returns a snapshot, so it has to be called again after each change.
    static std::vector<User::Testing::MenuItemView> Items(const Pellit::GUI::IMenu& menu)
    {
        return User::Testing::MenuItems(menu.GetHandle());
    }
};

TEST_F(GUIMenus, ItemsShowLiteralAmpersandsShortcutsAndCarryTheirRecord)
{
    CPopupMenu popup;
    // Adding returns the zero-based position. The ids checked below are one higher, and the
    // separator uses up a position: positions 0 and 2 carry ids 1 and 3.
    EXPECT_EQ(popup.AddTextItem("Save & Close", "W"), 0u);
    EXPECT_EQ(popup.AddSeparator(), 1u);
    EXPECT_EQ(popup.AddTextItem(nullptr, nullptr), 2u);
    const auto items = Items(popup);
    ASSERT_EQ(items.size(), 3u);
    // A single ampersand would mark a mnemonic, so it is doubled to show literally; the shortcut
    // follows a tab.
    EXPECT_EQ(items[0].text, "Save && Close\tCtrl+W");
    EXPECT_EQ(items[0].id, 1u);
    // The item data points to a record that begins with these four bytes, while a separator
    // carries no data.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(items[0].data), "DmtI", 4), 0);
    EXPECT_EQ(items[1].type, MFT_SEPARATOR);
    EXPECT_EQ(items[1].data, 0u);
    EXPECT_EQ(items[2].text, "");
    EXPECT_EQ(items[2].id, 3u);

    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_STYLE;
    ASSERT_TRUE(GetMenuInfo(popup.GetHandle(), &info));
    // With this style a choice arrives as WM_MENUCOMMAND with a menu handle and a position, which
    // is what the menu code handles, and not as WM_COMMAND with an id.
    EXPECT_EQ(info.dwStyle, MNS_NOTIFYBYPOS);
}

TEST_F(GUIMenus, ActionItemsFollowTheActionsEnabledState)
{
    CountedAction action("Undo");
    action.SetEnabled(false);
    CPopupMenu popup;
    popup.AddItem(&action, false, nullptr);
    EXPECT_EQ(Items(popup)[0].state & MFS_GRAYED, MFS_GRAYED);
    EXPECT_EQ(Items(popup)[0].text, "Undo");
    action.SetEnabled(true);
    EXPECT_EQ(Items(popup)[0].state & MFS_GRAYED, 0u);

    // Disconnecting leaves the item in place but ends its link to the action, so disabling the
    // action afterwards no longer grays it.
    popup.DisconnectAll(false);
    action.SetEnabled(false);
    EXPECT_EQ(Items(popup)[0].state & MFS_GRAYED, 0u);
}

TEST_F(GUIMenus, AChoiceInASubMenuRunsItsActionAndReachesEveryMenuAbove)
{
    HWND owner = Top();
    CountedAction action("Deep");
    auto* sub = new CMenu("More");
    sub->AddTextItem("First", nullptr);
    sub->AddItem(&action, false, nullptr);
    CPopupMenu popup;
    popup.AddTextItem("Top", nullptr);
    // Passing true hands the submenu to the popup, so this test does not delete it.
    popup.AddSubMenu(sub, true);
    ZMTest::CCountingNotify subHeard, popupHeard;
    sub->GetEvents().AddNotify(subHeard);
    popup.GetEvents().AddNotify(popupHeard);

    // Position 1 of the submenu is "Deep". The popup has a position 1 as well, so the returned
    // number alone would not tell them apart; the action's run and the submenu's notification do.
    Pick(sub->GetHandle(), 1);
    EXPECT_EQ(popup.TrackAt(owner, Pellit::Core::C2DPoint(5, 6)), 1u);
    EXPECT_EQ(action.runs, 1);
    EXPECT_EQ(subHeard.count, 1);
    EXPECT_EQ(popupHeard.count, 1);
    EXPECT_EQ(Items(popup)[1].text, "More");

    // A plain text item only reports its position.
    Pick(popup.GetHandle(), 0);
    EXPECT_EQ(popup.TrackAt(owner, Pellit::Core::C2DPoint(0, 0)), 0u);
    EXPECT_EQ(action.runs, 1);
    EXPECT_EQ(popupHeard.count, 2);
}

TEST_F(GUIMenus, SeparatorsDismissalsAndForeignItemDataAnswerNoItem)
{
    HWND owner = Top();
    CPopupMenu popup;
    popup.AddSeparator();
    // Choosing the separator at position 0 still answers NoMenuItem, as does the tracking without
    // a script below.
    Pick(popup.GetHandle(), 0);
    EXPECT_EQ(popup.TrackAt(owner, Pellit::Core::C2DPoint(0, 0)), NoMenuItem);
    User::Testing::SetPopupMenuScript(nullptr);
    EXPECT_EQ(popup.TrackAt(owner, Pellit::Core::C2DPoint(0, 0)), NoMenuItem);

    // An item whose data is not a record of ours is never read through: the message goes on.
    HMENU raw = CreatePopupMenu();
    MENUINFO style{sizeof(MENUINFO), MIM_STYLE, MNS_NOTIFYBYPOS, 0, nullptr, 0, 0};
    SetMenuInfo(raw, &style);
    // Starts with the same four bytes as a real record, so comparing those bytes alone would not
    // be enough to reject it.
    static const char notARecord[] = "DmtI but not a record";
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_ID;
    info.dwItemData = reinterpret_cast<ULONG_PTR>(notARecord);
    InsertMenuItemA(raw, 0, TRUE, &info);
    const MSG message{owner, WM_MENUCOMMAND, 0, reinterpret_cast<LPARAM>(raw), 0, {}, 0};
    EXPECT_EQ(CMenuBase::HandleMenuCommand(message), NoMenuItem);
    DestroyMenu(raw);
}

TEST_F(GUIMenus, DeepRemovalDeletesOwnedSubMenusAndEmptiesBorrowedOnes)
{
    CMenu borrowed("Borrowed");
    borrowed.AddTextItem("kept menu, gone item", nullptr);
    auto* owned = new CMenu("Owned");
    owned->AddTextItem("x", nullptr);
    // Fetched beforehand because the deep removal deletes the owned menu and leaves the pointer
    // dangling.
    const HMENU ownedHandle = owned->GetHandle();
    CPopupMenu popup;
    popup.AddSubMenu(&borrowed, false);
    popup.AddSubMenu(owned, true);
    // Deep removal also empties the borrowed submenu, whose handle stays valid, while the owned
    // one loses its handle along with its object.
    popup.RemoveAllItems(true);
    EXPECT_EQ(GetMenuItemCount(popup.GetHandle()), 0);
    EXPECT_EQ(GetMenuItemCount(borrowed.GetHandle()), 0);
    EXPECT_TRUE(IsMenu(borrowed.GetHandle()));
    EXPECT_FALSE(IsMenu(ownedHandle));
}

TEST_F(GUIMenus, ShortcutsRegisterCtrlAcceleratorsThatLeaveWithTheirItems)
{
    CountedAction save("Save"), saveAll("Save all");
    // Must exist before the items are added: without an application a shortcut is not even shown.
    CApplication application;
    auto popup = std::make_unique<CPopupMenu>();
    // The letter's case selects Shift: "s" becomes Ctrl+S and "S" becomes Ctrl+Shift+S.
    popup->AddItem(&save, false, "s");
    popup->AddItem(&saveAll, false, "S");
    EXPECT_EQ(Items(*popup)[0].text, "Save\tCtrl+S");
    EXPECT_EQ(Items(*popup)[1].text, "Save all\tCtrl+Shift+S");
    ACCEL entries[2]{};
    ASSERT_EQ(CopyAcceleratorTableA(application.GetAcceleratorTable(), entries, 2), 2);
    // 9 is FVIRTKEY (1) plus FCONTROL (8), and 13 adds FSHIFT (4). The key is a virtual key code,
    // hence the capital letter for both shortcuts.
    EXPECT_EQ(entries[0].fVirt, 9);
    EXPECT_EQ(entries[0].key, 'S');
    EXPECT_EQ(entries[0].cmd, 16200);
    EXPECT_EQ(entries[1].fVirt, 13);
    EXPECT_EQ(entries[1].cmd, 16201);

    // The two commands are 16200 and 16201, so these are the nearest numbers outside the range on
    // either side.
    EXPECT_FALSE(application.ExecuteAccelerator(16199));
    EXPECT_FALSE(application.ExecuteAccelerator(16202));
    EXPECT_TRUE(application.ExecuteAccelerator(16201));
    EXPECT_EQ(saveAll.runs, 1);

    // A menu built anew for every popup neither grows the table nor leaves commands of gone items.
    popup.reset();
    EXPECT_EQ(application.GetAcceleratorTable(), nullptr);
    EXPECT_FALSE(application.ExecuteAccelerator(16200));
    CountedAction other("Other");
    // Each round's popup is destroyed at the end of the round and frees its command, so the next
    // one gets 16200 again and the table stays at one entry.
    for (int n = 0; n < 3; ++n) {
        CPopupMenu again;
        again.AddItem(&other, false, "o");
        EXPECT_EQ(CopyAcceleratorTableA(application.GetAcceleratorTable(), nullptr, 0), 1);
        EXPECT_TRUE(application.ExecuteAccelerator(16200));
    }
    EXPECT_EQ(other.runs, 3);
    // 16200 belonged to this action earlier; reusing the number must not reach it.
    EXPECT_EQ(save.runs, 0);
}

TEST_F(GUIMenus, WithoutAnApplicationShortcutsAreNotShown)
{
    CountedAction action("Open");
    CPopupMenu popup;
    popup.AddItem(&action, false, "o");
    EXPECT_EQ(Items(popup)[0].text, "Open");
}

} // namespace
} // namespace GUITest
