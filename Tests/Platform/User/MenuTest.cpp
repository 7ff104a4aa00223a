/*
 * Builds menus and accelerator tables and checks what a pick or a key press sends to the owner
 * window. A script set through User::Testing stands in for the user: TrackPopupMenu asks it for a
 * menu and position, and the result is posted, returned or dropped. Drain takes the posted
 * messages off the queue so that they can be counted. Menu ownership is checked too: destroying a
 * menu or a window takes attached menus along, while a detached one lives on.
 */
#include "Platform/User/MenuTesting.h"
#include "UserFixture.h"

#include <cstring>

namespace UserTest {
namespace {

class UserMenus : public UserFixture
{
protected:
    // Menus are reset before the base fixture is taken down.
    void TearDown() override
    {
        User::Testing::ResetMenus();
        UserFixture::TearDown();
    }
    // Appends by using the current item count as the position. A failed ASSERT leaves only this
    // helper, so the test goes on with the item missing.
    static void AddText(HMENU menu, const char* text, UINT id, ULONG_PTR data = 0, UINT state = 0)
    {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        // Only fields named in the mask are read, so each value set below needs its flag here.
        info.fMask = MIIM_ID | MIIM_DATA | MIIM_STRING | MIIM_FTYPE | MIIM_STATE;
        info.wID = id;
        info.dwItemData = data;
        info.fState = state;
        info.dwTypeData = const_cast<LPSTR>(text);
        ASSERT_TRUE(InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info));
    }
    // Attaching hands the submenu to its parent, which destroys it along with itself.
    static void AddSub(HMENU menu, HMENU sub, const char* text)
    {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_SUBMENU | MIIM_STRING;
        info.hSubMenu = sub;
        info.dwTypeData = const_cast<LPSTR>(text);
        ASSERT_TRUE(InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info));
    }
    // Picks from this menu then arrive as WM_MENUCOMMAND with a position instead of WM_COMMAND
    // with an id.
    static void NotifyByPosition(HMENU menu)
    {
        MENUINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIM_STYLE;
        info.dwStyle = MNS_NOTIFYBYPOS;
        ASSERT_TRUE(SetMenuInfo(menu, &info));
    }
    // Removes only the given message for this window and leaves everything else in the queue.
    // Nothing is dispatched, so the window procedure does not see these messages.
    static std::vector<MSG> Drain(HWND owner, UINT message)
    {
        std::vector<MSG> out;
        MSG m;
        while (PeekMessageA(&m, owner, message, message, PM_REMOVE))
            out.push_back(m);
        return out;
    }
};

TEST_F(UserMenus, ItemsKeepTheirFieldsAndTextsCopyBounded)
{
    HMENU menu = CreatePopupMenu();
    AddText(menu, "First", 1, 0x1234);
    AddText(menu, "Second item", 2);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_DATA | MIIM_STRING;
    // TRUE makes the second argument a position; FALSE would make it an item id.
    ASSERT_TRUE(GetMenuItemInfoA(menu, 0, TRUE, &info));
    EXPECT_EQ(info.wID, 1u);
    EXPECT_EQ(info.dwItemData, 0x1234u);
    EXPECT_EQ(info.cch, 5u); // no buffer: the length is the answer

    char small[5];
    // The filler shows that the call writes the terminator itself.
    std::memset(small, 'x', sizeof small);
    info.dwTypeData = small;
    // On input cch is the buffer size with the terminator, on output the characters copied. Of the
    // 11 in "Second item", four fit into five bytes.
    info.cch = sizeof small;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 1, TRUE, &info));
    EXPECT_STREQ(small, "Seco");
    EXPECT_EQ(info.cch, 4u);

    // Two items occupy positions 0 and 1, so 2 is just past the end.
    EXPECT_FALSE(GetMenuItemInfoA(menu, 2, TRUE, &info));
    // A structure size that is not recognised is refused, even for an item that exists.
    info.cbSize = 12;
    EXPECT_FALSE(GetMenuItemInfoA(menu, 0, TRUE, &info));
    DestroyMenu(menu);
}

TEST_F(UserMenus, PickedItemsPostThePositionOrTheCommand)
{
    HWND owner = Top();
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    NotifyByPosition(popup);
    NotifyByPosition(sub);
    AddText(popup, "Top", 11);
    AddSub(popup, sub, "More");
    AddText(sub, "Deep", 21);
    AddText(sub, "Deeper", 22);

    // Stays in force for all three TrackPopupMenu calls below, and each time picks "Deeper" at
    // position 1 of the submenu.
    User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall&) {
        return User::Testing::MenuChoice{sub, 1};
    });
    ASSERT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 30, 40, 0, owner, nullptr));
    // With no recorded call, at() throws instead of reading outside the list.
    const User::Testing::PopupMenuCall call = User::Testing::PopupMenuCalls().at(0);
    EXPECT_EQ(call.owner, owner);
    EXPECT_EQ(call.point.x, 30);
    EXPECT_EQ(call.point.y, 40);
    EXPECT_EQ(call.flags, TPM_RIGHTBUTTON);
    std::vector<MSG> posted = Drain(owner, WM_MENUCOMMAND);
    ASSERT_EQ(posted.size(), 1u);
    // wParam is the position and lParam the menu holding the item, here the submenu and not the
    // popup that was opened.
    EXPECT_EQ(posted[0].wParam, 1u);
    EXPECT_EQ(reinterpret_cast<HMENU>(posted[0].lParam), sub);

    // Without MNS_NOTIFYBYPOS the pick is a WM_COMMAND with its id; TPM_RETURNCMD answers the id.
    MENUINFO plain{};
    plain.cbSize = sizeof plain;
    plain.fMask = MIM_STYLE;
    SetMenuInfo(sub, &plain);
    ASSERT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr));
    posted = Drain(owner, WM_COMMAND);
    ASSERT_EQ(posted.size(), 1u);
    // The popup still notifies by position, so the style of the menu holding the item is what
    // decides.
    EXPECT_EQ(LOWORD(posted[0].wParam), 22);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 22);
    // The caller already has the id as the return value, so posting it too would run the command
    // twice.
    EXPECT_TRUE(Drain(owner, WM_COMMAND).empty());
    // Takes the submenu with it.
    DestroyMenu(popup);
}

TEST_F(UserMenus, NothingIsPostedForDismissalsSeparatorsGrayedItemsOrForeignMenus)
{
    HWND owner = Top();
    HMENU popup = CreatePopupMenu();
    HMENU other = CreatePopupMenu();
    NotifyByPosition(popup);
    AddText(popup, "Grayed", 1, 0, MFS_GRAYED);
    MENUITEMINFOA separator{};
    separator.cbSize = sizeof separator;
    separator.fMask = MIIM_FTYPE;
    separator.fType = MFT_SEPARATOR;
    ASSERT_TRUE(InsertMenuItemA(popup, 1, TRUE, &separator));
    AddText(other, "Elsewhere", 3);

    // In order: dismissed without a pick, the grayed item, the separator, a position past the end,
    // and an item of a menu that is not part of this popup.
    const User::Testing::MenuChoice picks[] = {{nullptr, 0}, {popup, 0}, {popup, 1}, {popup, 7}, {other, 0}};
    for (const auto& pick : picks) {
        // Refers to the loop variable, which outlives the single call made with this script.
        User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall&) { return pick; });
        EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr));
    }
    EXPECT_TRUE(Drain(owner, WM_MENUCOMMAND).empty());
    // All five calls are recorded, although none of them led to a command.
    EXPECT_EQ(User::Testing::PopupMenuCalls().size(), std::size(picks));
    DestroyMenu(popup);
    DestroyMenu(other);
}

TEST_F(UserMenus, DestroyingAMenuTakesItsSubMenusRemovingAnItemKeepsThem)
{
    const std::size_t before = User::Testing::MenuCount();
    HMENU popup = CreatePopupMenu();
    HMENU kept = CreatePopupMenu();
    HMENU owned = CreatePopupMenu();
    AddSub(popup, kept, "Kept");
    AddSub(popup, owned, "Owned");
    // Removing an item detaches its submenu without destroying it; from then on the caller owns
    // it.
    ASSERT_TRUE(RemoveMenu(popup, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(popup), 1);
    ASSERT_TRUE(DestroyMenu(popup));
    EXPECT_FALSE(IsMenu(owned));
    EXPECT_TRUE(IsMenu(kept));
    // Needed for the count at the end, since no menu owns this one any more.
    DestroyMenu(kept);

    // A window's menu bar dies with the window.
    HWND frame = Top(0, 0, 200, 100, WS_OVERLAPPEDWINDOW);
    HMENU bar = CreateMenu();
    ASSERT_TRUE(SetMenu(frame, bar));
    EXPECT_EQ(GetMenu(frame), bar);
    DestroyWindow(frame);
    EXPECT_FALSE(IsMenu(bar));
    // The total is back where it began, so nothing leaked on either path.
    EXPECT_EQ(User::Testing::MenuCount(), before);
}

TEST_F(UserMenus, AcceleratorsMatchTheKeyAndExactlyItsModifiers)
{
    HWND owner = Top();
    SetFocus(owner);
    // FVIRTKEY makes 'S' a key code, not a character. The two entries differ only in Shift, so a
    // match that ignored extra modifiers would take the first for both.
    ACCEL entries[] = {{FCONTROL | FVIRTKEY, 'S', 16200}, {FCONTROL | FSHIFT | FVIRTKEY, 'S', 16201}};
    HACCEL table = CreateAcceleratorTableA(entries, 2);
    ASSERT_NE(table, nullptr);
    ACCEL copy[2]{};
    // With no buffer the call answers the number of entries.
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 2);
    EXPECT_EQ(CopyAcceleratorTableA(table, copy, 2), 2);
    EXPECT_EQ(copy[1].cmd, 16201);

    std::vector<WPARAM> commands;
    // Records only commands with a zero lParam, as accelerators send them; a control would put its
    // handle there.
    Log().SetHook([&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT&) {
        if (m == WM_COMMAND && l == 0)
            commands.push_back(w);
        return false;
    });
    // Presses the modifiers, then S, and reads the queue itself so that it can offer the S key to
    // the table. The modifier messages have to be read first, because the thread's key state
    // changes only as they are.
    auto press = [&](std::initializer_list<int> modifiers) {
        for (int vk : modifiers)
            User::Testing::KeyDown(vk);
        User::Testing::KeyDown('S');
        MSG m;
        int translated = 0;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_KEYDOWN && m.wParam == 'S')
                translated = TranslateAcceleratorA(owner, table, &m);
            DispatchMessageA(&m);
        }
        User::Testing::KeyUp('S');
        for (int vk : modifiers)
            User::Testing::KeyUp(vk);
        // Handles the key releases, so the next press starts with no modifier down.
        User::Testing::PumpUntilIdle();
        return translated;
    };
    EXPECT_EQ(press({VK_CONTROL}), 1);
    EXPECT_EQ(press({VK_CONTROL, VK_SHIFT}), 1);
    EXPECT_EQ(press({}), 0);
    EXPECT_EQ(press({VK_CONTROL, VK_MENU}), 0);
    // The high word 1 marks an accelerator. Only two of the four presses sent a command: S alone
    // lacks Control, and the last one adds Alt.
    EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(16200, 1), MAKEWPARAM(16201, 1)}));

    // A hand-made message, so the two calls that use it depend only on the table they are given.
    MSG key{owner, WM_KEYDOWN, 'S', 0, 0, {}, 0};
    EXPECT_EQ(TranslateAcceleratorA(owner, nullptr, &key), 0);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    // The destroyed handle is treated like a null table and translates nothing.
    EXPECT_EQ(TranslateAcceleratorA(owner, table, &key), 0);
}

} // namespace
} // namespace UserTest
