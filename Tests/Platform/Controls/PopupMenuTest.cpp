/*
 * Tracks popup menus in the real modal UI and checks what is picked, where the popup appears and
 * what it leaves behind. Tracking blocks until the popup closes, so each test queues its mouse or
 * key steps first and checks the result afterwards. Combo boxes are tested with the same fixture
 * because their dropped list is shown as a popup menu, which lets the same row arithmetic and
 * window search serve both. The steps work on whichever menu levels are open when they run, so
 * their order matters.
 */
#include "ModalUiFixture.h"

#include "Platform/User/MenuTesting.h"
#include "Platform/User/WinMenu.h"

#include <vector>

namespace ControlsTest {
namespace {

// A popup of every kind of item: text with a mnemonic, a checked item with a literal ampersand and a
// shortcut, a separator, a grayed item and a sub-menu of two items.
class PopupMenus : public ModalUiFixture
{
protected:
    // The base comes first because it resets the layer and creates the owner. The IDs are 1 to 3
    // in the top menu and 10 and 11 in the sub-menu; no item that can be picked has ID 0, so a
    // returned 0 means that nothing was picked.
    void SetUp() override
    {
        ModalUiFixture::SetUp();
        m_menu = CreatePopupMenu();
        m_sub = CreatePopupMenu();
        AppendMenuA(m_sub, MF_STRING, 10, "Alpha");
        AppendMenuA(m_sub, MF_STRING, 11, "&Beta\tCtrl+B");
        AppendMenuA(m_menu, MF_STRING, 1, "&Open");
        AppendMenuA(m_menu, MF_STRING | MF_CHECKED, 2, "Save && Close\tCtrl+S");
        AppendMenuA(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m_menu, MF_STRING | MF_GRAYED, 3, "Disabled");
        AppendMenuA(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_sub), "&More");
    }
    void TearDown() override
    {
        // Destroying a menu also destroys the sub-menus attached to it, so m_sub needs no call of
        // its own.
        DestroyMenu(m_menu);
        User::Testing::ResetMenus();
        ModalUiFixture::TearDown();
    }

    // With the default flags the result is the picked item's ID, or 0 when the popup is dismissed.
    // Without TPM_RETURNCMD it tells just success, and the pick arrives as a message to the owner.
    int Track(UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON)
    {
        ZMTest::CModalTimeLimit limit("the popup menu");
        return TrackPopupMenu(m_menu, flags, 200, 150, 0, m_owner, nullptr);
    }

    // The centre of a row of a level's window, the rows' height read from the window: four item rows and
    // one separator of nine pixels between a three-pixel frame (the sub-menu: two rows).
    static POINT Row(HWND level, int row, int rows, bool separatorAbove)
    {
        RECT r;
        GetWindowRect(level, &r);
        // Four rows identify the top menu, the one with a separator. The sub-menu has two rows and
        // the combo box's list three, so nothing is taken off for them.
        const int separators = rows == 4 ? 9 : 0;
        // The 6 is the frame at top and bottom. A window 95 pixels high with four rows gives (95 -
        // 6 - 9) / 4 = 20. Rows count without the separator, so "Disabled" is row 2, and its
        // centre lies 3 + 40 + 9 + 10 = 62 pixels below the top.
        const int height = (r.bottom - r.top - 6 - separators) / rows;
        const int y = r.top + 3 + row * height + (separatorAbove ? 9 : 0) + height / 2;
        return POINT{(r.left + r.right) / 2, y};
    }
    // A drop-down list of three items ("Log & Exp" among them) in the owner, the one given selected.
    HWND Combo(int selected) const
    {
        // For a child window the menu parameter carries the control's ID, here 7.
        HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 20, 20,
                                     160, 24, m_owner, reinterpret_cast<HMENU>(7), nullptr, nullptr);
        if (combo == nullptr)
            return nullptr;
        for (const char* item : {"Linear", "Log & Exp", "Exponential"})
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        return combo;
    }
    static std::vector<HWND> MenuWindows()
    {
        std::vector<HWND> out;
        for (HWND h : User::Testing::TopLevelWindows()) {
            char name[16] = {};
            GetClassNameA(h, name, sizeof name);
            // "#32768" is the window class of popup menus, so the result holds one window for each
            // level on show. The order of the levels is not relied on: tests compare with the root
            // handed to the step.
            if (std::string(name) == "#32768" && IsWindowVisible(h))
                out.push_back(h);
        }
        return out;
    }

    HMENU m_menu = nullptr;
    HMENU m_sub = nullptr;
};

TEST_F(PopupMenus, TheMouseOpensTheSubMenuAndPicksItsItemAsTheUserSeesIt)
{
    // Moving the pointer is a separate step, so the modal loop gets to open the sub-menu before
    // the next step looks for it.
    Then([&](HWND root) { User::Testing::MouseMove(Row(root, 3, 4, true).x, Row(root, 3, 4, true).y); });
    Then([&](HWND root) {
        const std::vector<HWND> levels = MenuWindows();
        ASSERT_EQ(levels.size(), 2u) << "the sub-menu opens when the pointer rests on its item";
        HWND sub = levels[0] == root ? levels[1] : levels[0];
        ExpectPicture(root, "PopupMenu.png");
        ExpectPicture(sub, "PopupSubMenu.png");
        const POINT beta = Row(sub, 1, 2, false);
        User::Testing::MouseMove(beta.x, beta.y);
        User::Testing::Click(User::Testing::Button::Left, beta.x, beta.y);
    });
    EXPECT_EQ(Track(), 11);
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PopupMenus, APickPostsWhatTheMenuStyleAsksForAndGrayedItemsAndSeparatorsPickNothing)
{
    MENUINFO info{};
    info.cbSize = sizeof info;
    // The pick is made in the sub-menu, so the style has to reach it too. With MNS_NOTIFYBYPOS the
    // owner gets WM_MENUCOMMAND, with a position and a menu handle, instead of WM_COMMAND with an
    // ID.
    info.fMask = MIM_STYLE | MIM_APPLYTOSUBMENUS;
    info.dwStyle = MNS_NOTIFYBYPOS;
    ASSERT_TRUE(SetMenuInfo(m_menu, &info));
    Then([&](HWND root) { ClickAt(Row(root, 2, 4, true)); }); // "Disabled": nothing happens
    Then([&](HWND root) {
        EXPECT_FALSE(MenuWindows().empty()) << "a grayed item keeps the popup open";
        // Row 1 is the last row above the separator, so a point a little below its centre falls on
        // the separator.
        ClickAt(POINT{Row(root, 1, 4, false).x, Row(root, 1, 4, false).y + 10}); // the separator's middle
    });
    Then([&](HWND) {
        // Index 0 is the root here, as no sub-menu has been opened yet.
        User::Testing::MouseMove(Row(MenuWindows()[0], 3, 4, true).x, Row(MenuWindows()[0], 3, 4, true).y);
    });
    Then([&](HWND root) {
        const std::vector<HWND> levels = MenuWindows();
        ASSERT_EQ(levels.size(), 2u);
        ClickAt(Row(levels[0] == root ? levels[1] : levels[0], 0, 2, false));
    });
    EXPECT_TRUE(Track(TPM_RIGHTBUTTON));
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, m_owner, WM_MENUCOMMAND, WM_MENUCOMMAND, PM_REMOVE));
    // This is the position of "Alpha" in the sub-menu, not its ID, which is 10. A position needs
    // its menu to mean anything, hence the check of lParam.
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(reinterpret_cast<HMENU>(m.lParam), m_sub);
}

TEST_F(PopupMenus, TheKeyboardMovesOpensPicksAndDismisses)
{
    struct Case
    {
        const char* name;
        std::vector<int> keys; // a negative entry types that character
        int answer;
    };
    // Each case starts with nothing highlighted. In the fourth, Up wraps to "More", Enter opens
    // the sub-menu and Left returns to "More"; two more Ups pass "Disabled" and, skipping the
    // separator, land on "Save & Close", which is ID 2. The keys can stop on a grayed item, but
    // Enter does not pick it. Mnemonics match in either case: 'o' finds "&Open".
    const Case cases[] = {
        {"down, enter", {VK_DOWN, VK_RETURN}, 1},
        {"down past the separator to the grayed item, enter, escape",
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE},
         0},
        {"up wraps to the sub-menu, right, down, enter", {VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, 11},
        {"enter opens the sub-menu, left closes it, enter picks in the top",
         {VK_UP, VK_RETURN, VK_LEFT, VK_UP, VK_UP, VK_RETURN},
         2},
        {"escape in the sub-menu closes only it", {VK_UP, VK_RIGHT, VK_ESCAPE, VK_ESCAPE}, 0},
        {"a mnemonic picks its item", {-'o'}, 1},
        {"a mnemonic opens its sub-menu, and the sub-menu's own picks", {-'M', -'b'}, 11},
        {"alt dismisses", {VK_DOWN, VK_MENU}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int key : c.keys) {
            if (key < 0)
                ThenChar(static_cast<char>(-key));
            else
                ThenKey(key);
        }
        EXPECT_EQ(Track(), c.answer);
        EXPECT_TRUE(MenuWindows().empty());
        // Keys left over from a popup that closed early must not play into the next case.
        m_steps.clear();
    }
}

TEST_F(PopupMenus, AClickOutsideOrAClosedOwnerEndsThePopupWithNothingPicked)
{
    // The popup opens at (200, 150) and the owner at (100, 100), so this point is outside both.
    Then([&](HWND) { ClickAt(POINT{20, 20}); });
    EXPECT_EQ(Track(), 0);
    // This has to come last: afterwards m_owner no longer names a live window to track a popup
    // for.
    Then([&](HWND) { DestroyWindow(m_owner); });
    EXPECT_EQ(Track(), 0);
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PopupMenus, ThePopupIsPlacedByItsFlagsOnTheScreenAndOffTheExcludedRectangle)
{
    User::Testing::SetScreenSize(800, 600);
    RECT shown{};
    // Opens the popup with the given flags, notes its rectangle while it is on show and dismisses
    // it with Escape, hence the expected 0. The rectangle is returned by value because the next
    // call overwrites the shared one.
    const auto place = [&](UINT flags, int x, int y, const RECT* exclude) {
        Then([&](HWND root) {
            GetWindowRect(root, &shown);
            User::Testing::PressKey(VK_ESCAPE);
        });
        ZMTest::CModalTimeLimit limit("the popup menu");
        TPMPARAMS params{sizeof params, exclude ? *exclude : RECT{}};
        EXPECT_EQ(TrackPopupMenuEx(m_menu, flags | TPM_RETURNCMD, x, y, m_owner, exclude ? &params : nullptr), 0);
        return shown;
    };
    const RECT plain = place(0, 100, 80, nullptr);
    const int width = plain.right - plain.left, height = plain.bottom - plain.top;
    EXPECT_EQ(plain.left, 100);
    EXPECT_EQ(plain.top, 80);
    const RECT aligned = place(TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 400, 300, nullptr);
    EXPECT_EQ(aligned.right, 400);
    EXPECT_EQ(aligned.bottom, 300);
    // Ten pixels remain to the right of and below this point on the 800 by 600 screen, too few for
    // the menu, so its right and bottom edges end up at the point instead.
    const RECT corner = place(0, 790, 590, nullptr);
    EXPECT_EQ(corner.right, 790) << "flipped to the left of the point at the screen's edge";
    EXPECT_EQ(corner.bottom, 590) << "and above it";
    // The point (100, 80) lies inside this rectangle, so the popup cannot stay where the plain one
    // was. By default it moves sideways to the right edge, 300; with TPM_VERTICAL it moves down to
    // the bottom edge, 100. Its size must not change.
    const RECT button{90, 70, 300, 100};
    const RECT beside = place(0, 100, 80, &button);
    EXPECT_EQ(beside.left, 300) << "kept off the excluded rectangle";
    const RECT below = place(TPM_VERTICAL, 100, 80, &button);
    EXPECT_EQ(below.top, 100);
    EXPECT_EQ(below.right - below.left, width);
    EXPECT_EQ(below.bottom - below.top, height);
}

// Where a user answers modal UI, a combo box's dropped list shows its items below the field (an ampersand
// as itself, the selection checked): a click on an item selects it and closes the list up, a click
// elsewhere closes it with the selection kept.
TEST_F(PopupMenus, AComboBoxShowsItsDroppedListBelowTheFieldAndTheItemClickedIsSelected)
{
    HWND combo = Combo(0);
    ASSERT_NE(combo, nullptr);
    RECT field{}, list{};
    GetWindowRect(combo, &field);
    std::vector<User::Testing::MenuItemView> items;
    Then([&](HWND root) {
        GetWindowRect(root, &list);
        // The list is the popup tracked last, so its items come from the latest recorded call,
        // read while the list is still open.
        items = User::Testing::MenuItems(User::Testing::PopupMenuCalls().back().menu);
        ClickAt(Row(root, 1, 3, false)); // "Log & Exp"
    });
    // Returns once the list has closed, so the step above must be queued first. A step still in
    // the queue afterwards means that no list opened.
    SendMessageA(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(m_steps.empty()) << "no list showed";
    ASSERT_EQ(items.size(), 3u);
    // The ampersand is doubled in the menu's text because a single one would mark the next
    // character as a mnemonic.
    EXPECT_EQ(items[1].text, "Log && Exp");
    EXPECT_EQ(items[0].state & MFS_CHECKED, static_cast<UINT>(MFS_CHECKED));
    EXPECT_EQ(list.left, field.left);
    EXPECT_EQ(list.top, field.bottom);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(MenuWindows().empty());

    // Ten pixels above and left of the field is off both the field and the list below it.
    Then([&](HWND) { ClickAt(POINT{field.left - 10, field.top - 10}); });
    SendMessageA(combo, WM_KEYDOWN, VK_F4, 0);
    EXPECT_TRUE(m_steps.empty()) << "no list showed";
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

// The dropped list (F4 or Alt and an arrow) opens with the selection highlighted, kept while the pointer
// stays on the field: Down goes to the item after it, Enter keeps it.
TEST_F(PopupMenus, AComboBoxsDroppedListOpensOnTheSelectionForTheKeys)
{
    HWND combo = Combo(1);
    ASSERT_NE(combo, nullptr);
    // Drops the list, plays the keys and returns the selection. The first step rests the pointer
    // on the field, to show that it does not disturb the highlight. The Escape queued last is a
    // spare: if the keys closed the list it stays in the queue, so exactly one step must remain.
    const auto dropAndPress = [&](std::vector<int> keys, UINT drop = WM_KEYDOWN, WPARAM dropKey = VK_F4) {
        Then([&](HWND) {
            const POINT onField = Centre(combo);
            User::Testing::MouseMove(onField.x + 2, onField.y);
        });
        for (int key : keys)
            Then([key](HWND) { User::Testing::PressKey(key); });
        Then([](HWND) { User::Testing::PressKey(VK_ESCAPE); }); // only when the keys left the list open
        // Bit 29 of a key message's lParam says that Alt is held, as it is for a WM_SYSKEYDOWN
        // made with Alt and an arrow.
        SendMessageA(combo, drop, dropKey, drop == WM_SYSKEYDOWN ? 1 << 29 : 0);
        EXPECT_EQ(m_steps.size(), 1u) << "the list did not close on the keys";
        m_steps.clear();
        return SendMessageA(combo, CB_GETCURSEL, 0, 0);
    };
    // Each call starts from the selection the one before left, so the order matters: 1 is kept,
    // Down gives 2, two Ups give 0, then Down gives 1 and Down again 2. In the last two the arrow
    // sent with Alt just drops the list and does not move the selection.
    EXPECT_EQ(dropAndPress({VK_RETURN}), 1);
    EXPECT_EQ(dropAndPress({VK_DOWN, VK_RETURN}), 2);
    EXPECT_EQ(dropAndPress({VK_UP, VK_UP, VK_RETURN}), 0);
    EXPECT_EQ(dropAndPress({VK_DOWN, VK_RETURN}, WM_SYSKEYDOWN, VK_DOWN), 1);
    EXPECT_EQ(dropAndPress({VK_DOWN, VK_RETURN}, WM_SYSKEYDOWN, VK_UP), 2);
    EXPECT_TRUE(MenuWindows().empty());
}

TEST_F(PopupMenus, AScriptStillAnswersAndHeadlessWithoutOneThePopupIsDismissed)
{
    User::Testing::SetPopupMenuScript([&](const User::Testing::PopupMenuCall&) {
        // The choice names a menu and a position in it: position 0 of the sub-menu is "Alpha", so
        // Track returns its ID, 10.
        return User::Testing::MenuChoice{m_sub, 0};
    });
    EXPECT_EQ(Track(), 10);
    User::Testing::SetPopupMenuScript(nullptr);
    User::Testing::UseRealModalUi(false);
    EXPECT_EQ(Track(), 0);
    EXPECT_TRUE(MenuWindows().empty());
}

} // namespace
} // namespace ControlsTest
