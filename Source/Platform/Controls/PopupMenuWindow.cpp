// The popup menu a user answers: one window of the menu class ("#32768") per open level (the tracked menu
// and the sub-menus opened from it), drawn here, and the menu's own modal loop, which takes the thread's
// mouse and keyboard input while the popup is open.
//
// Mouse: moving over an item highlights it and opens its sub-menu; releasing a button over an enabled
// command item picks it (the right button too with TPM_RIGHTBUTTON), once the pointer has been over the
// items or a button went down in the popup; a button pressed outside every level dismisses the popup.
// Keyboard: Up and Down move between items (passing over separators), Right and Enter open a sub-menu,
// Left and Escape close the deepest sub-menu (Escape at the top dismisses), Enter picks, a mnemonic letter
// ("&x") acts as Enter on its item (or moves between items that share it), Alt and F10 dismiss.

#include "Platform/Controls/ControlState.h"
#include "Platform/Controls/ClassFace.h"
#include "Platform/Controls/ModalWindows.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinMenu.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr int kBorder = 3;       // the raised frame and one pixel of padding
constexpr int kGutter = 22;      // the check mark column
constexpr int kArrowColumn = 18; // the sub-menu arrow
constexpr int kShortcutGap = 24;
constexpr int kSeparatorHeight = 9;
constexpr int kMaxLevels = 32;

struct Entry
{
    UINT type = 0;
    UINT state = 0;
    HMENU subMenu = nullptr;
    std::string text;
    std::string shortcut; // what follows a tab
    int top = 0;          // client coordinates
    int height = 0;

    bool Separator() const { return (type & MFT_SEPARATOR) != 0; }
    bool Enabled() const { return !(state & MFS_GRAYED); }
};

struct Level
{
    HMENU menu = nullptr;
    HWND window = nullptr;
    std::vector<Entry> entries;
    int hot = -1;
    RECT screen{};
};

struct Loop
{
    UINT flags = 0;
    HWND owner = nullptr;
    std::vector<Level> levels;
    bool done = false;
    bool armed = false; // a release may pick only after the pointer was over the items or a press in the popup
    HMENU picked = nullptr;
    UINT position = 0;
};

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

std::string ItemText(HMENU menu, UINT position)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    if (!GetMenuItemInfoA(menu, position, TRUE, &info) || info.cch == 0)
        return {};
    std::string text(info.cch + 1, '\0');
    info.dwTypeData = text.data();
    info.cch = static_cast<UINT>(text.size());
    if (!GetMenuItemInfoA(menu, position, TRUE, &info))
        return {};
    text.resize(info.cch);
    return text;
}

std::vector<Entry> ReadEntries(HMENU menu)
{
    std::vector<Entry> out;
    const int count = GetMenuItemCount(menu);
    for (int n = 0; n < count; ++n) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(n), TRUE, &info))
            continue;
        Entry e;
        e.type = info.fType;
        e.state = info.fState;
        e.subMenu = info.hSubMenu;
        if (!(e.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW))) {
            e.text = ItemText(menu, static_cast<UINT>(n));
            if (const std::size_t tab = e.text.find('\t'); tab != std::string::npos) {
                e.shortcut = e.text.substr(tab + 1);
                e.text.resize(tab);
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

int TextWidth(HDC dc, const std::string& text, UINT format)
{
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT | DT_SINGLELINE);
    return r.right - r.left;
}

// Lays the entries out from the top and answers the window size the level needs.
SIZE Measure(std::vector<Entry>& entries)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int itemHeight = std::max<int>(tm.tmHeight + 6, 18);
    int textWidth = 0, shortcutWidth = 0, y = kBorder;
    for (Entry& e : entries) {
        e.top = y;
        e.height = e.Separator() ? kSeparatorHeight : itemHeight;
        y += e.height;
        if (!e.Separator()) {
            textWidth = std::max(textWidth, TextWidth(dc, e.text, 0));
            if (!e.shortcut.empty())
                shortcutWidth = std::max(shortcutWidth, TextWidth(dc, e.shortcut, DT_NOPREFIX));
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    const int width =
        kBorder + kGutter + textWidth + (shortcutWidth ? kShortcutGap + shortcutWidth : 0) + kArrowColumn + kBorder;
    return SIZE{std::max(width, 80), std::max(y + kBorder, 2 * kBorder + 4)};
}

void Fill(HDC dc, RECT r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

void Raised(HDC dc, RECT r)
{
    Fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, COLOR_3DLIGHT);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, COLOR_3DLIGHT);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_3DDKSHADOW);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_3DDKSHADOW);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, COLOR_BTNHIGHLIGHT);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, COLOR_BTNHIGHLIGHT);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_BTNSHADOW);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_BTNSHADOW);
}

// A tick, or a dot for a radio check, centred in the gutter of the item's row.
void CheckMark(HDC dc, const RECT& row, bool radio, COLORREF ink)
{
    const int cx = row.left + kGutter / 2, cy = (row.top + row.bottom) / 2;
    if (radio) {
        for (int y = -3; y <= 3; ++y)
            for (int x = -3; x <= 3; ++x)
                if (x * x + y * y <= 10)
                    SetPixel(dc, cx + x, cy + y, ink);
        return;
    }
    for (int i = 0; i < 7; ++i) {
        const int x = cx - 3 + i;
        const int y = cy - 2 + (i <= 2 ? i : 2 - (i - 2));
        for (int t = 0; t < 3; ++t)
            SetPixel(dc, x, y + t, ink);
    }
}

void Arrow(HDC dc, const RECT& row, COLORREF ink)
{
    const int x = row.right - kArrowColumn / 2 - 2, cy = (row.top + row.bottom) / 2;
    for (int i = 0; i < 4; ++i)
        for (int y = -3 + i; y <= 3 - i; ++y)
            SetPixel(dc, x + i, cy + y, ink);
}

void PaintLevel(HWND h, const Level& level)
{
    Controls::Internal::PaintClient(h, [&](HDC dc, RECT client) {
        const int saved = SaveDC(dc);
        SelectObject(dc, MenuFont());
        SetBkMode(dc, TRANSPARENT);
        Fill(dc, client, COLOR_MENU);
        Raised(dc, client);
        for (std::size_t n = 0; n < level.entries.size(); ++n) {
            const Entry& e = level.entries[n];
            RECT row{kBorder, e.top, client.right - kBorder, e.top + e.height};
            if (e.Separator()) {
                const int y = (row.top + row.bottom) / 2 - 1;
                Fill(dc, RECT{row.left + 1, y, row.right - 1, y + 1}, COLOR_BTNSHADOW);
                Fill(dc, RECT{row.left + 1, y + 1, row.right - 1, y + 2}, COLOR_BTNHIGHLIGHT);
                continue;
            }
            const bool hot = static_cast<int>(n) == level.hot;
            if (hot)
                Fill(dc, row, COLOR_HIGHLIGHT);
            const int ink = !e.Enabled() ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
            const COLORREF colour = GetSysColor(ink);
            if (!e.Enabled() && !hot) {
                // Embossed, as grayed menu text is drawn.
                SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
                RECT shade{row.left + kGutter + 1, row.top + 1, row.right - kArrowColumn + 1, row.bottom + 1};
                DrawTextA(dc, e.text.c_str(), static_cast<int>(e.text.size()), &shade, DT_SINGLELINE | DT_VCENTER);
            }
            SetTextColor(dc, colour);
            RECT text{row.left + kGutter, row.top, row.right - kArrowColumn, row.bottom};
            DrawTextA(dc, e.text.c_str(), static_cast<int>(e.text.size()), &text, DT_SINGLELINE | DT_VCENTER);
            if (!e.shortcut.empty())
                DrawTextA(dc, e.shortcut.c_str(), static_cast<int>(e.shortcut.size()), &text,
                          DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
            if (e.state & MFS_CHECKED)
                CheckMark(dc, row, (e.type & MFT_RADIOCHECK) != 0, colour);
            if (e.subMenu)
                Arrow(dc, row, colour);
        }
        RestoreDC(dc, saved);
    });
}

Loop* LoopOf(HWND h) { return reinterpret_cast<Loop*>(GetWindowLongPtrA(h, GWLP_USERDATA)); }

LRESULT MenuWindowProc(HWND h, UINT msg, WPARAM w, LPARAM l);
// The window core knows the menu class; this library draws it.
Controls::Internal::CClassFace g_face("#32768", &MenuWindowProc);

LRESULT MenuWindowProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    Loop* loop = LoopOf(h);
    switch (msg) {
    case WM_PAINT:
        if (loop) {
            for (const Level& level : loop->levels)
                if (level.window == h)
                    PaintLevel(h, level);
            ValidateRect(h, nullptr);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        // Someone else took the mouse, or the system cancels modes: the popup goes, as a menu does.
        if (loop && !loop->levels.empty() && reinterpret_cast<HWND>(l) != loop->levels.front().window)
            loop->done = true;
        return 0;
    default:
        break;
    }
    return g_face.Behave(h, msg, w, l);
}

RECT ScreenRect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The top-left corner for the tracked menu: aligned at the point by the flags, flipped to the other side
// of the point where the screen ends or where it would cover the exclude rectangle.
POINT PlaceRoot(UINT flags, POINT at, SIZE size, const RECT* exclude)
{
    const RECT screen = ScreenRect();
    POINT p = at;
    if (flags & TPM_CENTERALIGN)
        p.x -= size.cx / 2;
    else if (flags & TPM_RIGHTALIGN)
        p.x -= size.cx;
    if (flags & TPM_VCENTERALIGN)
        p.y -= size.cy / 2;
    else if (flags & TPM_BOTTOMALIGN)
        p.y -= size.cy;
    if (p.x + size.cx > screen.right)
        p.x = at.x - size.cx;
    if (p.y + size.cy > screen.bottom)
        p.y = at.y - size.cy;
    if (exclude) {
        RECT r{p.x, p.y, p.x + size.cx, p.y + size.cy};
        if (Overlaps(r, *exclude)) {
            if (flags & TPM_VERTICAL)
                p.y = exclude->bottom + size.cy <= screen.bottom ? exclude->bottom : exclude->top - size.cy;
            else
                p.x = exclude->right + size.cx <= screen.right ? exclude->right : exclude->left - size.cx;
        }
    }
    p.x = std::max(screen.left, std::min(p.x, screen.right - size.cx));
    p.y = std::max(screen.top, std::min(p.y, screen.bottom - size.cy));
    return p;
}

// A sub-menu beside its item: to the right of the parent level, else to its left.
POINT PlaceSub(const Level& parent, const Entry& item, SIZE size)
{
    const RECT screen = ScreenRect();
    POINT p{parent.screen.right - kBorder, parent.screen.top + item.top - kBorder};
    if (p.x + size.cx > screen.right)
        p.x = parent.screen.left - size.cx + kBorder;
    p.x = std::max(screen.left, std::min(p.x, screen.right - size.cx));
    p.y = std::max(screen.top, std::min(p.y, screen.bottom - size.cy));
    return p;
}

bool OpenLevel(Loop& loop, HMENU menu, POINT at, const RECT* exclude)
{
    if (loop.levels.size() >= kMaxLevels || !IsMenu(menu))
        return false;
    for (const Level& open : loop.levels)
        if (open.menu == menu)
            return false; // a menu that holds itself further down
    SendMessageA(loop.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELPARAM(static_cast<WORD>(loop.levels.size()), 0));
    if (loop.done || !IsWindow(loop.owner) || !IsMenu(menu))
        return false;
    Level level;
    level.menu = menu;
    level.entries = ReadEntries(menu);
    // An item the caller highlights (MFS_HILITE) opens hot, so that the keys go on from it.
    for (std::size_t n = 0; n < level.entries.size(); ++n) {
        const Entry& e = level.entries[n];
        if ((e.state & MFS_HILITE) && !e.Separator() && e.Enabled()) {
            level.hot = static_cast<int>(n);
            break;
        }
    }
    const SIZE size = Measure(level.entries);
    POINT p = loop.levels.empty()
                  ? PlaceRoot(loop.flags, at, size, exclude)
                  : PlaceSub(loop.levels.back(),
                             loop.levels.back().entries[static_cast<std::size_t>(loop.levels.back().hot)], size);
    HWND window =
        CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "#32768", "", WS_POPUP | WS_CLIPSIBLINGS,
                        p.x, p.y, size.cx, size.cy, loop.owner, nullptr, nullptr, nullptr);
    if (!window)
        return false;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&loop));
    level.window = window;
    level.screen = RECT{p.x, p.y, p.x + size.cx, p.y + size.cy};
    loop.levels.push_back(std::move(level));
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return true;
}

void CloseLevelsAfter(Loop& loop, std::size_t keep)
{
    while (loop.levels.size() > keep) {
        HWND window = loop.levels.back().window;
        loop.levels.pop_back();
        DestroyWindow(window);
    }
}

void SetHot(Loop& loop, std::size_t levelIndex, int hot)
{
    Level& level = loop.levels[levelIndex];
    if (level.hot == hot)
        return;
    level.hot = hot;
    InvalidateRect(level.window, nullptr, FALSE);
    if (hot >= 0)
        SendMessageA(
            loop.owner, WM_MENUSELECT,
            MAKEWPARAM(static_cast<WORD>(hot), static_cast<WORD>(level.entries[static_cast<std::size_t>(hot)].state)),
            reinterpret_cast<LPARAM>(level.menu));
}

// Opens the hot item's sub-menu of the level (closing anything deeper); with select, its first item is hot.
void OpenHotSubMenu(Loop& loop, std::size_t levelIndex, bool select)
{
    Level& level = loop.levels[levelIndex];
    if (level.hot < 0)
        return;
    const Entry& e = level.entries[static_cast<std::size_t>(level.hot)];
    if (!e.subMenu || !e.Enabled())
        return;
    if (loop.levels.size() > levelIndex + 1 && loop.levels[levelIndex + 1].menu == e.subMenu)
        return;
    CloseLevelsAfter(loop, levelIndex + 1);
    if (!OpenLevel(loop, e.subMenu, POINT{}, nullptr) || !select)
        return;
    Level& sub = loop.levels.back();
    for (std::size_t n = 0; n < sub.entries.size(); ++n)
        if (!sub.entries[n].Separator()) {
            SetHot(loop, loop.levels.size() - 1, static_cast<int>(n));
            break;
        }
}

void Pick(Loop& loop, std::size_t levelIndex, int index)
{
    const Entry& e = loop.levels[levelIndex].entries[static_cast<std::size_t>(index)];
    if (e.Separator() || !e.Enabled())
        return;
    if (e.subMenu) {
        OpenHotSubMenu(loop, levelIndex, true);
        return;
    }
    loop.picked = loop.levels[levelIndex].menu;
    loop.position = static_cast<UINT>(index);
    loop.done = true;
}

// The deepest level under a screen point and the item there (-1 over a separator or the frame).
bool HitTest(const Loop& loop, POINT p, std::size_t& levelIndex, int& index)
{
    for (std::size_t n = loop.levels.size(); n-- > 0;) {
        const Level& level = loop.levels[n];
        const RECT& r = level.screen;
        if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom)
            continue;
        levelIndex = n;
        index = -1;
        const int y = p.y - r.top, x = p.x - r.left;
        if (x >= kBorder && x < r.right - r.left - kBorder)
            for (std::size_t i = 0; i < level.entries.size(); ++i) {
                const Entry& e = level.entries[i];
                if (!e.Separator() && y >= e.top && y < e.top + e.height)
                    index = static_cast<int>(i);
            }
        return true;
    }
    return false;
}

POINT ScreenPoint(HWND h, LPARAM l)
{
    POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    ClientToScreen(h, &p);
    return p;
}

void OnMouse(Loop& loop, const MSG& m)
{
    const POINT p = m.message >= WM_NCMOUSEMOVE && m.message <= 0x00A9
                        ? POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)}
                        : ScreenPoint(m.hwnd, m.lParam);
    std::size_t levelIndex = 0;
    int index = -1;
    const bool inside = HitTest(loop, p, levelIndex, index);
    switch (m.message) {
    case WM_MOUSEMOVE:
        if (!inside) {
            // The pointer leaving takes away a highlight it gave, not one the popup opened with or the keys
            // gave before the pointer was over the items.
            Level& deepest = loop.levels.back();
            if (loop.armed && deepest.hot >= 0 && !deepest.entries[static_cast<std::size_t>(deepest.hot)].subMenu)
                SetHot(loop, loop.levels.size() - 1, -1);
            return;
        }
        if (index >= 0)
            loop.armed = true;
        SetHot(loop, levelIndex, index);
        if (index >= 0 && loop.levels[levelIndex].entries[static_cast<std::size_t>(index)].subMenu)
            OpenHotSubMenu(loop, levelIndex, false);
        else
            CloseLevelsAfter(loop, levelIndex + 1);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (!inside) {
            loop.done = true;
            return;
        }
        loop.armed = true;
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (m.message == WM_RBUTTONUP && !(loop.flags & TPM_RIGHTBUTTON))
            return;
        if (inside && index >= 0 && loop.armed)
            Pick(loop, levelIndex, index);
        return;
    default:
        return;
    }
}

// The next item of the level from the hot one in the direction (wrapping), passing over separators.
int Step(const Level& level, int from, int direction)
{
    const int count = static_cast<int>(level.entries.size());
    if (count == 0)
        return -1;
    int i = from < 0 ? (direction > 0 ? -1 : count) : from;
    for (int n = 0; n < count; ++n) {
        i = (i + direction + count) % count;
        if (!level.entries[static_cast<std::size_t>(i)].Separator())
            return i;
    }
    return -1;
}

// The mnemonic of a text: the character after a single "&".
char Mnemonic(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        ++i;
    }
    return '\0';
}

void OnChar(Loop& loop, char c)
{
    const std::size_t levelIndex = loop.levels.size() - 1;
    Level& level = loop.levels[levelIndex];
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<int> matches;
    for (std::size_t i = 0; i < level.entries.size(); ++i)
        if (!level.entries[i].Separator() && Mnemonic(level.entries[i].text) == wanted)
            matches.push_back(static_cast<int>(i));
    if (matches.empty())
        return;
    if (matches.size() == 1) {
        SetHot(loop, levelIndex, matches.front());
        Pick(loop, levelIndex, matches.front());
        return;
    }
    const auto next = std::upper_bound(matches.begin(), matches.end(), level.hot);
    SetHot(loop, levelIndex, next == matches.end() ? matches.front() : *next);
}

// False for a key the popup leaves to its mnemonics.
bool OnKey(Loop& loop, WPARAM key)
{
    const std::size_t levelIndex = loop.levels.size() - 1;
    Level& level = loop.levels[levelIndex];
    switch (key) {
    case VK_DOWN:
    case VK_UP:
        SetHot(loop, levelIndex, Step(level, level.hot, key == VK_DOWN ? 1 : -1));
        return true;
    case VK_RIGHT:
        OpenHotSubMenu(loop, levelIndex, true);
        return true;
    case VK_LEFT:
    case VK_ESCAPE:
        if (levelIndex > 0)
            CloseLevelsAfter(loop, levelIndex);
        else if (key == VK_ESCAPE)
            loop.done = true;
        return true;
    case VK_RETURN:
    case VK_SPACE:
        if (level.hot >= 0)
            Pick(loop, levelIndex, level.hot);
        return true;
    case VK_MENU:
    case VK_F10:
        loop.done = true;
        return true;
    default:
        return false;
    }
}

// Client and non-client mouse messages (WM_NCMOUSEMOVE .. WM_NCMBUTTONDBLCLK).
bool IsMouse(UINT m) { return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= 0x00A9); }

} // namespace

namespace Controls::Internal {

bool TrackPopupMenuWindow(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude, HMENU& picked,
                          UINT& position)
{
    Loop loop;
    loop.flags = flags;
    loop.owner = owner;
    if (!OpenLevel(loop, menu, POINT{x, y}, exclude))
        return false;
    HWND root = loop.levels.front().window;
    SetCapture(root);
    bool quit = false;
    WPARAM quitCode = 0;
    while (!loop.done) {
        if (!IsWindow(owner) || !IsWindow(root) || GetCapture() != root)
            break;
        MSG m;
        if (!NextModalMessage(root, loop.done, m))
            continue;
        if (m.message == WM_QUIT) {
            quit = true;
            quitCode = m.wParam;
            break;
        }
        if (IsMouse(m.message)) {
            OnMouse(loop, m);
        } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            if (!OnKey(loop, m.wParam))
                TranslateMessage(&m); // a letter comes back as its character, for the mnemonics
        } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
            OnChar(loop, static_cast<char>(m.wParam));
        } else if (m.message != WM_KEYUP && m.message != WM_SYSKEYUP) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    if (GetCapture() == root)
        ReleaseCapture();
    CloseLevelsAfter(loop, 0);
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    if (!loop.picked || !IsWindow(owner))
        return false;
    picked = loop.picked;
    position = loop.position;
    return true;
}

} // namespace Controls::Internal
