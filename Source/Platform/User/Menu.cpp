// Menus and accelerator tables. Process-wide like the windows, guarded by their own lock; nothing is
// called back with it held.
#include "Platform/User/MenuTesting.h"
#include "Platform/User/ModalUi.h"
#include "Platform/User/UserState.h"
#include "Platform/User/WindowInternal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// One entry of a menu. A non-null subMenu makes it a popup entry, and that decides much of the
// code below: such an entry is never matched by command id, is never a valid pick, and reports no
// id. subMenu is a plain handle, so it can outlive the menu it names; readers look it up again
// instead of trusting it.
struct Item
{
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU subMenu = nullptr;
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;
    std::string text;
};

struct Menu
{
    bool popup = false;
    DWORD style = 0;
    UINT maxHeight = 0;
    HBRUSH background = nullptr;
    DWORD helpId = 0;
    ULONG_PTR menuData = 0;
    std::vector<Item> items;
};

// All shared data of menus and accelerator tables. The helpers that take a MenuState& (NewHandle,
// Find, Locate, DestroyLocked) don't lock, so the caller must already hold the mutex. The mutex
// isn't recursive: a function that holds it must not call a public menu function that locks it
// again.
struct MenuState
{
    std::mutex mutex;
    std::unordered_map<HMENU, Menu> menus;
    std::unordered_map<HACCEL, std::vector<ACCEL>> tables;
    // One counter serves both kinds of handle, so a menu and an accelerator table never share a
    // value.
    ULONG_PTR nextHandle = 0x3000;
    // When empty, Pick goes on to the user interface hook.
    std::function<User::Testing::MenuChoice(const User::Testing::PopupMenuCall&)> script;
    // Grows by one for each tracked popup until ResetMenus clears it.
    std::vector<User::Testing::PopupMenuCall> calls;
};

MenuState& M()
{
    static MenuState* state = new MenuState; // lives as long as the process, like the handles
    return *state;
}

// Steps before it returns, so the first handle is 0x3004 and the next 0x3008. Values aren't given
// out again after a destroy, so a stale handle doesn't start to name a newer menu.
template <typename Handle>
Handle NewHandle(MenuState& s)
{
    s.nextHandle += 4;
    return reinterpret_cast<Handle>(s.nextHandle);
}

// The pointer stays good while other menus are added, as unordered_map keeps its elements in
// place, but only until this menu is erased or the lock is released.
Menu* Find(MenuState& s, HMENU h)
{
    auto it = s.menus.find(h);
    return it == s.menus.end() ? nullptr : &it->second;
}

// The item by position, or by command id searched depth first through sub-menus (the holder is set).
Item* Locate(MenuState& s, HMENU h, UINT item, bool byPosition, HMENU* holder = nullptr, int depth = 0)
{
    Menu* m = Find(s, h);
    // The depth limit ends the recursion when sub-menus lead back to a menu already on the path.
    if (!m || depth > 64)
        return nullptr;
    if (byPosition) {
        if (item >= m->items.size())
            return nullptr;
        if (holder)
            *holder = h;
        return &m->items[item];
    }
    // The menu's own commands are tried before any sub-menu, so when an id occurs twice the one
    // nearer the top of a branch wins over those below it. Entries with a sub-menu and separators
    // are passed over even when their id matches.
    for (Item& i : m->items) {
        if (!i.subMenu && i.id == item && !(i.type & MFT_SEPARATOR)) {
            if (holder)
                *holder = h;
            return &i;
        }
    }
    for (Item& i : m->items)
        if (i.subMenu)
            if (Item* found = Locate(s, i.subMenu, item, false, holder, depth + 1))
                return found;
    return nullptr;
}

bool ValidItemSize(LPCMENUITEMINFOA info)
{
    // The older 48-byte form (without hbmpItem) is accepted as Windows does.
    return info && (info->cbSize == sizeof(MENUITEMINFOA) || info->cbSize == offsetof(MENUITEMINFOA, hbmpItem));
}

// Writes just the fields named in the mask. For an insert the others keep the defaults of a fresh
// Item; for a change they keep their current values.
void Apply(Item& item, LPCMENUITEMINFOA info)
{
    const UINT mask = info->fMask;
    // MIIM_TYPE carries type and text together, and the text is taken only for a string item;
    // MIIM_FTYPE and MIIM_STRING set them one at a time. A null text pointer becomes an empty
    // string, since std::string can't be assigned from null.
    if (mask & MIIM_TYPE) {
        item.type = info->fType;
        if (!(info->fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)))
            item.text = info->dwTypeData ? info->dwTypeData : "";
    }
    if (mask & MIIM_FTYPE)
        item.type = info->fType;
    if (mask & MIIM_STRING)
        item.text = info->dwTypeData ? info->dwTypeData : "";
    if (mask & MIIM_STATE)
        item.state = info->fState;
    if (mask & MIIM_ID)
        item.id = info->wID;
    if (mask & MIIM_SUBMENU)
        item.subMenu = info->hSubMenu;
    if (mask & MIIM_DATA)
        item.data = info->dwItemData;
    if (mask & MIIM_BITMAP)
        item.bitmap = info->hbmpItem;
}

void DestroyLocked(MenuState& s, HMENU h, int depth)
{
    auto it = s.menus.find(h);
    if (it == s.menus.end() || depth > 64)
        return;
    // The sub-menu handles are copied out first because the erase below destroys the item list
    // they come from.
    std::vector<HMENU> subs;
    for (const Item& i : it->second.items)
        if (i.subMenu)
            subs.push_back(i.subMenu);
    // The menu goes before its sub-menus are visited. If one of them refers back to it, the lookup
    // fails there and the recursion stops.
    s.menus.erase(it);
    for (HMENU sub : subs)
        DestroyLocked(s, sub, depth + 1);
}

} // namespace

HMENU CreateMenu()
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    HMENU h = NewHandle<HMENU>(s);
    s.menus[h] = Menu{};
    return h;
}

HMENU CreatePopupMenu()
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    HMENU h = NewHandle<HMENU>(s);
    Menu m;
    m.popup = true;
    s.menus[h] = std::move(m);
    return h;
}

BOOL DestroyMenu(HMENU menu)
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    if (!Find(s, menu))
        return FALSE;
    DestroyLocked(s, menu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    return Find(s, menu) ? TRUE : FALSE;
}

BOOL GetMenuInfo(HMENU menu, LPMENUINFO info)
{
    if (!info || info->cbSize != sizeof(MENUINFO))
        return FALSE;
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    const Menu* m = Find(s, menu);
    if (!m)
        return FALSE;
    if (info->fMask & MIM_STYLE)
        info->dwStyle = m->style;
    if (info->fMask & MIM_MAXHEIGHT)
        info->cyMax = m->maxHeight;
    if (info->fMask & MIM_BACKGROUND)
        info->hbrBack = m->background;
    if (info->fMask & MIM_HELPID)
        info->dwContextHelpID = m->helpId;
    if (info->fMask & MIM_MENUDATA)
        info->dwMenuData = m->menuData;
    return TRUE;
}

BOOL SetMenuInfo(HMENU menu, LPCMENUINFO info)
{
    if (!info || info->cbSize != sizeof(MENUINFO))
        return FALSE;
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    // A work list that grows while it is walked: the given menu first, then, with
    // MIM_APPLYTOSUBMENUS, its sub-menus level by level. The loop uses an index because push_back
    // can move the vector's storage.
    std::vector<HMENU> targets{menu};
    for (std::size_t n = 0; n < targets.size() && n < 4096; ++n) {
        Menu* m = Find(s, targets[n]);
        if (!m) {
            // Only a bad handle from the caller fails the call. A sub-menu that has since been
            // destroyed is skipped.
            if (n == 0)
                return FALSE;
            continue;
        }
        if (info->fMask & MIM_STYLE)
            m->style = info->dwStyle;
        if (info->fMask & MIM_MAXHEIGHT)
            m->maxHeight = info->cyMax;
        if (info->fMask & MIM_BACKGROUND)
            m->background = info->hbrBack;
        if (info->fMask & MIM_HELPID)
            m->helpId = info->dwContextHelpID;
        if (info->fMask & MIM_MENUDATA)
            m->menuData = info->dwMenuData;
        if (info->fMask & MIM_APPLYTOSUBMENUS)
            for (const Item& i : m->items)
                if (i.subMenu && std::find(targets.begin(), targets.end(), i.subMenu) == targets.end())
                    targets.push_back(i.subMenu);
    }
    return TRUE;
}

int GetMenuItemCount(HMENU menu)
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    const Menu* m = Find(s, menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    // A negative position is turned away before the cast, which would make a huge unsigned index
    // of it.
    const Item* i = position < 0 ? nullptr : Locate(s, menu, static_cast<UINT>(position), true);
    // An entry that opens a sub-menu answers like a missing one, even if an id was stored for it.
    if (!i || i->subMenu)
        return 0xFFFFFFFFu;
    return i->id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    const Item* i = position < 0 ? nullptr : Locate(s, menu, static_cast<UINT>(position), true);
    return i ? i->subMenu : nullptr;
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    if (!ValidItemSize(info))
        return FALSE;
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    // The menu that will receive the item. A lookup by id can move it to a sub-menu; when nothing
    // matches, Locate leaves it as it is and the item goes to the menu passed in.
    HMENU holder = menu;
    std::size_t at;
    if (byPosition) {
        Menu* m = Find(s, menu);
        if (!m)
            return FALSE;
        // A position past the end is clamped to an append: 0xFFFFFFFF on a menu of three items
        // gives 3.
        at = std::min<std::size_t>(item, m->items.size());
    } else {
        // Before the item with that id; at the end of the menu when there is none.
        Item* before = Locate(s, menu, item, false, &holder);
        Menu* m = Find(s, holder);
        if (!m)
            return FALSE;
        // Locate returns a pointer into the item vector, so the difference is the index. If id 7
        // is at index 2 of a sub-menu, the new item takes index 2 there and id 7 moves to 3.
        at = before ? static_cast<std::size_t>(before - m->items.data()) : m->items.size();
    }
    // A sub-menu must exist and must not be the very menu that receives the item. This is checked
    // before anything is changed, so a refused call leaves the menu as it was.
    if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && (info->hSubMenu == holder || !Find(s, info->hSubMenu)))
        return FALSE;
    Item fresh;
    Apply(fresh, info);
    // Needs no null check: the holder was found above and the lock has been held since.
    Menu* m = Find(s, holder);
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(fresh));
    return TRUE;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info)
{
    if (!ValidItemSize(info))
        return FALSE;
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    const Item* i = Locate(s, menu, item, byPosition != FALSE);
    if (!i)
        return FALSE;
    const UINT mask = info->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = i->type;
    if (mask & MIIM_STATE)
        info->fState = i->state;
    if (mask & MIIM_ID)
        info->wID = i->id;
    if (mask & MIIM_SUBMENU)
        info->hSubMenu = i->subMenu;
    if (mask & MIIM_DATA)
        info->dwItemData = i->data;
    // The short structure ends before hbmpItem, so writing the field would go past the caller's
    // memory.
    if ((mask & MIIM_BITMAP) && info->cbSize == sizeof(MENUITEMINFOA))
        info->hbmpItem = i->bitmap;
    if ((mask & (MIIM_STRING | MIIM_TYPE)) && !(i->type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW))) {
        const UINT length = static_cast<UINT>(i->text.size());
        if (!info->dwTypeData || info->cch == 0) {
            info->cch = length; // the length without the terminator: the caller asks for the size
        } else {
            // One place is kept for the terminator. With the text "Open" and cch 4, "Ope" is
            // copied and cch comes back as 3; a cch of 5 or more gives the whole text and 4.
            const UINT copied = std::min(length, info->cch - 1);
            std::memcpy(info->dwTypeData, i->text.data(), copied);
            info->dwTypeData[copied] = '\0';
            info->cch = copied;
        }
    }
    return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    if (!ValidItemSize(info))
        return FALSE;
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    HMENU holder = nullptr;
    Item* i = Locate(s, menu, item, byPosition != FALSE, &holder);
    if (!i)
        return FALSE;
    // Tested before Apply so that a refused sub-menu leaves all of the item's fields untouched.
    if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && (info->hSubMenu == holder || !Find(s, info->hSubMenu)))
        return FALSE;
    Apply(*i, info);
    return TRUE;
}

// Translates the old MF_ flags into a MENUITEMINFOA and hands it to InsertMenuItemA, so the checks
// on the menu and sub-menu handles are made there.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR text)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
    info.fType = (flags & MF_SEPARATOR) ? MFT_SEPARATOR : MFT_STRING;
    info.fState = ((flags & (MF_GRAYED | MF_DISABLED)) ? MFS_GRAYED : 0) | ((flags & MF_CHECKED) ? MFS_CHECKED : 0);
    // With MF_POPUP the id parameter carries the sub-menu's handle, and the item's own id stays 0.
    if (flags & MF_POPUP) {
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = reinterpret_cast<HMENU>(idNewItem);
    } else {
        info.wID = static_cast<UINT>(idNewItem);
    }
    if (!(flags & MF_SEPARATOR)) {
        info.fMask |= MIIM_STRING;
        info.dwTypeData = const_cast<LPSTR>(text ? text : "");
    }
    // The largest position is clamped to the item count, which makes the insert an append. The
    // lock is taken inside this call, so it must not be held here.
    return InsertMenuItemA(menu, 0xFFFFFFFFu, TRUE, &info);
}

namespace {

// Shared by RemoveMenu, which only detaches a sub-menu and leaves its handle usable, and
// DeleteMenu, which destroys it with everything below it. By id, the item may be removed from a
// nested menu.
BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroySub)
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    HMENU holder = nullptr;
    Item* i = Locate(s, menu, position, (flags & MF_BYPOSITION) != 0, &holder);
    if (!i)
        return FALSE;
    Menu* m = Find(s, holder);
    // Copied before the erase, after which i no longer points at this item.
    const HMENU sub = i->subMenu;
    m->items.erase(m->items.begin() + (i - m->items.data()));
    if (destroySub && sub)
        DestroyLocked(s, sub, 0);
    return TRUE;
}

} // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, false); }

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, true); }

UINT GetMenuState(HMENU menu, UINT id, UINT flags)
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    const Item* i = Locate(s, menu, id, (flags & MF_BYPOSITION) != 0);
    if (!i)
        return 0xFFFFFFFFu;
    UINT state = i->state | (i->type & MFT_SEPARATOR);
    if (i->subMenu) {
        const Menu* sub = Find(s, i->subMenu);
        // For a popup entry the low byte holds the flags and the next byte the sub-menu's item
        // count, capped at 255. A checked entry (0x08) whose sub-menu has three items gives
        // 0x0318, with MF_POPUP being 0x10.
        state = (state & 0xFF) | MF_POPUP |
                (sub ? static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 0xFF)) << 8 : 0);
    }
    return state;
}

// Nothing is drawn here; the result only tells whether the window exists.
BOOL DrawMenuBar(HWND hwnd) { return IsWindow(hwnd) ? TRUE : FALSE; }

namespace {

// The script's pick when one is set; else the user's in a popup drawn by the layer where a user can answer;
// else the popup is dismissed.
User::Testing::MenuChoice Pick(const User::Testing::PopupMenuCall& call, const RECT* exclude)
{
    MenuState& s = M();
    std::function<User::Testing::MenuChoice(const User::Testing::PopupMenuCall&)> script;
    {
        std::lock_guard lock(s.mutex);
        s.calls.push_back(call);
        // The script is copied so that it runs after the lock is released. It may then call menu
        // functions itself, which would deadlock on the mutex otherwise.
        script = s.script;
    }
    if (script)
        return script(call);
    const User::Internal::ModalUiHooks hooks = User::Internal::GetModalUiHooks();
    User::Testing::MenuChoice choice;
    if (hooks.trackPopupMenu && User::Internal::RealModalUi() &&
        !hooks.trackPopupMenu(call.menu, call.flags, call.point.x, call.point.y, call.owner, exclude, choice.menu,
                              choice.position))
        choice = User::Testing::MenuChoice{};
    return choice;
}

BOOL Track(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude)
{
    MenuState& s = M();
    {
        // The lock covers just this check and must be free again before Pick, which takes it and
        // may run for as long as the popup is open.
        std::lock_guard lock(s.mutex);
        if (!Find(s, menu) || !IsWindow(owner))
            return FALSE;
    }
    const User::Testing::MenuChoice choice =
        Pick(User::Testing::PopupMenuCall{menu, flags, POINT{x, y}, owner}, exclude);
    if (!choice.menu)
        return FALSE;
    UINT id = 0;
    bool byPosition = false;
    {
        // Menus can be changed or destroyed while Pick runs unlocked, so the pick is checked
        // against their present state.
        std::lock_guard lock(s.mutex);
        // The pick must lie in the tracked menu's tree and be an enabled command item.
        std::vector<HMENU> tree{menu};
        bool inTree = false;
        for (std::size_t n = 0; n < tree.size() && n < 4096; ++n) {
            if (tree[n] == choice.menu)
                inTree = true;
            if (const Menu* m = Find(s, tree[n]))
                for (const Item& i : m->items)
                    if (i.subMenu && std::find(tree.begin(), tree.end(), i.subMenu) == tree.end())
                        tree.push_back(i.subMenu);
        }
        const Item* picked = inTree ? Locate(s, choice.menu, choice.position, true) : nullptr;
        if (!picked || picked->subMenu || (picked->type & MFT_SEPARATOR) || (picked->state & MFS_GRAYED))
            return FALSE;
        id = picked->id;
        // The style is read from the menu that holds the pick, not from the root that was tracked.
        byPosition = (Find(s, choice.menu)->style & MNS_NOTIFYBYPOS) != 0;
    }
    // The id itself is the result and no message is posted. An item with id 0 therefore returns
    // the same value as a dismissed popup.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (!(flags & TPM_NONOTIFY)) {
        // WM_MENUCOMMAND carries the position and menu handle, while WM_COMMAND carries the id cut
        // to 16 bits: 0x12345 arrives as 0x2345. Both are posted, so Track returns without waiting
        // for the owner to handle them.
        if (byPosition)
            PostMessageA(owner, WM_MENUCOMMAND, choice.position, reinterpret_cast<LPARAM>(choice.menu));
        else
            PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    }
    return TRUE;
}

} // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return Track(menu, flags, x, y, owner, nullptr);
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params)
{
    // Parameters are optional, but a structure of another size is refused before anything is
    // tracked or recorded.
    if (params && params->cbSize != sizeof(TPMPARAMS))
        return FALSE;
    return Track(menu, flags, x, y, owner, params ? &params->rcExclude : nullptr);
}

BOOL EndMenu()
{
    // Each open level is a window of the menu class; cancelling the mode of any of them ends the loop.
    const DWORD me = User::Detail::CurrentThread();
    for (HWND top : User::Internal::ChildrenTopFirst(nullptr)) {
        // Seven characters and a terminator are enough: a longer class name is cut to seven and
        // can't equal the six of "#32768".
        char name[8] = {};
        // Only a popup of the calling thread counts; those of other threads are left open.
        if (GetClassNameA(top, name, sizeof name) && std::strcmp(name, "#32768") == 0 &&
            GetWindowThreadProcessId(top, nullptr) == me) {
            SendMessageA(top, WM_CANCELMODE, 0, 0);
            return TRUE;
        }
    }
    return TRUE;
}

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count)
{
    if (!entries || count <= 0 || count > 32767)
        return nullptr;
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    HACCEL h = NewHandle<HACCEL>(s);
    // The entries are copied, so the caller's array isn't needed afterwards.
    s.tables[h].assign(entries, entries + count);
    return h;
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    return s.tables.erase(table) ? TRUE : FALSE;
}

int CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count)
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    auto it = s.tables.find(table);
    if (it == s.tables.end())
        return 0;
    const int size = static_cast<int>(it->second.size());
    // Without a buffer the caller is asking for the number of entries, and count is ignored.
    if (!entries)
        return size;
    // A negative count copies nothing. For a table of five, a count of 3 copies three and a count
    // of 9 copies five.
    const int copied = std::min(std::max(count, 0), size);
    std::copy_n(it->second.begin(), copied, entries);
    return copied;
}

// Finds the first entry that fits the message and sends its command to the window. A result of 1
// means the key was used up, whatever the window's handler returned; 0 means there was no match or
// the message isn't a key or character.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg)
{
    if (!hwnd || !table || !msg)
        return 0;
    const UINT m = msg->message;
    const bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    const bool character = m == WM_CHAR || m == WM_SYSCHAR;
    if (!keyDown && !character)
        return 0;
    // GetKeyState sets the high bit of its signed result while a key is down, so a negative value
    // means pressed.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    WORD command = 0;
    bool found = false;
    {
        MenuState& s = M();
        std::lock_guard lock(s.mutex);
        auto it = s.tables.find(table);
        if (it == s.tables.end())
            return 0;
        for (const ACCEL& a : it->second) {
            if (a.fVirt & FVIRTKEY) {
                if (!keyDown || a.key != (msg->wParam & 0xFFFF))
                    continue;
                // The modifiers must match both ways: an entry for Ctrl+S doesn't fire on
                // Ctrl+Shift+S, nor one for plain S while Ctrl is down.
                if (((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FSHIFT) != 0) != shift ||
                    ((a.fVirt & FALT) != 0) != alt)
                    continue;
            } else {
                // A character accelerator: the character itself, Alt as given.
                if (!character || a.key != (msg->wParam & 0xFFFF) || ((a.fVirt & FALT) != 0) != alt)
                    continue;
            }
            // The command is copied out so that the message can be sent after the lock is
            // released; a handler may well call menu functions, which take the same mutex.
            command = a.cmd;
            found = true;
            break;
        }
    }
    if (!found)
        return 0;
    // The 1 in the high word marks an accelerator, where Track puts 0 for a menu pick. Command 5
    // is sent as 0x10005.
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}

namespace User::Testing {

// Replaces any earlier script; an empty function hands later popups back to the hook. A popup
// whose script is already running isn't affected, as Pick works on a copy.
void SetPopupMenuScript(std::function<MenuChoice(const PopupMenuCall&)> script)
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    s.script = std::move(script);
}

std::vector<PopupMenuCall> PopupMenuCalls()
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

// Clears the script and the recorded calls only. Menus and accelerator tables stay, and so do
// their counts.
void ResetMenus()
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    s.script = nullptr;
    s.calls.clear();
}

// A copy that stays valid after the lock is released. An unknown handle gives an empty list, the
// same as a menu without items.
std::vector<MenuItemView> MenuItems(HMENU menu)
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    std::vector<MenuItemView> out;
    if (const Menu* m = Find(s, menu))
        for (const Item& i : m->items)
            out.push_back(MenuItemView{i.type, i.state, i.id, i.subMenu, i.data, i.text});
    return out;
}

namespace {

// Works on a copy of each level from MenuItems, which takes the lock itself, so it must be called
// without the lock. The text must match exactly, and found is written only on success. The result
// is a menu and position, the form in which Track expects a pick.
bool FindIn(HMENU menu, const std::string& text, MenuChoice& found, int depth)
{
    if (depth > 64)
        return false;
    const std::vector<MenuItemView> items = MenuItems(menu);
    for (UINT n = 0; n < items.size(); ++n) {
        if (!items[n].subMenu && items[n].text == text) {
            found = MenuChoice{menu, n};
            return true;
        }
    }
    for (const MenuItemView& i : items)
        if (i.subMenu && FindIn(i.subMenu, text, found, depth + 1))
            return true;
    return false;
}

} // namespace

bool FindMenuItem(HMENU menu, const std::string& text, MenuChoice& found) { return FindIn(menu, text, found, 0); }

// Counts sub-menus as well as top-level menus, since each has its own entry.
std::size_t MenuCount()
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    return s.menus.size();
}

std::size_t AcceleratorTableCount()
{
    MenuState& s = M();
    std::lock_guard lock(s.mutex);
    return s.tables.size();
}

} // namespace User::Testing
