// The headless tab control: a row of captions along the top, one selected, changed by the mouse or the
// arrow keys with TCN_SELCHANGING (which may refuse) and TCN_SELCHANGE sent to the parent; and the image
// lists it takes its images from.

#include "Platform/Controls/ControlState.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WindowInternal.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// What an HIMAGELIST points at.
struct ImageList
{
    int width;
    int height;
    // Grows by one for each accepted ImageList_Add and doubles as the index the next image will
    // get. Destroying the list is the only other change to it.
    int count = 0;
};

// A plain cast with no check, so a caller must rule out null first and pass only handles made by
// ImageList_Create.
ImageList* ListOf(HIMAGELIST handle) { return reinterpret_cast<ImageList*>(handle); }

// Tab rectangles end at this height and the page frame starts on it, so the bottom of the header
// and the top border of the page meet at y = 20.
constexpr int kHeaderHeight = 20;

struct Tab
{
    std::string text;
    // -1 means no image; 0 or more makes the tab 18 pixels wider and moves its caption right by
    // the same amount.
    int image = -1;
    LPARAM param = 0;
};

struct TabState
{
    std::vector<Tab> tabs;
    // An index into tabs, or -1 for none. Insertion and deletion must shift it so that it stays on
    // the same tab.
    int selection = -1;
    // Borrowed from the caller: it is stored and handed back, and erasing the window's state does
    // not destroy the list.
    HIMAGELIST images = nullptr;
    // Null until WM_SETFONT gives one. FontOf then falls back to the stock font, while WM_GETFONT
    // still answers null.
    HFONT font = nullptr;
};

Controls::Internal::TWindowStates<TabState>& Tabs()
{
    static Controls::Internal::TWindowStates<TabState> states;
    return states;
}

template <class F>
auto WithTabs(HWND h, F&& f)
{
    // Callbacks passed here only read or change the state. Messages to the parent go out after the
    // call has returned, because the parent may send messages back to this control while handling
    // them.
    return Tabs().With(h, std::forward<F>(f));
}

HGDIOBJ FontOf(HWND h)
{
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(WithTabs(h, [](TabState& s) { return s.font; }));
    return font ? font : GetStockObject(DEFAULT_GUI_FONT);
}

// Header rectangles of every tab, left to right, from the captions' widths.
std::vector<RECT> TabRects(HWND h)
{
    // Works on a copy of the tabs and measures afresh on each call, so a change of caption or font
    // needs no cached layout to be updated.
    const auto tabs = WithTabs(h, [](TabState& s) { return s.tabs; });
    std::vector<RECT> rects;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, FontOf(h));
    // The two pixels on the left leave room for the first tab to grow when it is selected.
    LONG x = 2;
    for (const Tab& tab : tabs) {
        SIZE size{};
        GetTextExtentPoint32A(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &size);
        // A 40 pixel caption without an image gives 40 + 12 = 52, so the first tab spans x 2 to 54
        // and the next starts at 54. With an image it is 70 wide.
        const LONG width = size.cx + 12 + (tab.image >= 0 ? 18 : 0);
        rects.push_back(RECT{x, 2, x + width, kHeaderHeight});
        x += width;
    }
    DeleteDC(dc);
    return rects;
}

LRESULT NotifyParent(HWND h, UINT code)
{
    NMHDR header{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), code};
    // The send is synchronous, so the header can live on the stack, and the parent's answer comes
    // back as the result that Choose tests for a refusal.
    return SendMessageA(GetParent(h), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// A user's choice: the parent may refuse it while it is changing.
void Choose(HWND h, int index)
{
    const int count = WithTabs(h, [](TabState& s) { return static_cast<int>(s.tabs.size()); });
    const int current = WithTabs(h, [](TabState& s) { return s.selection; });
    // This check lets the arrow keys pass current - 1 or current + 1 unchecked: Left on tab 0 asks
    // for -1 and is dropped, and Right with no selection (-1) picks tab 0. Choosing the selected
    // tab again notifies nobody.
    if (index < 0 || index >= count || index == current)
        return;
    if (NotifyParent(h, TCN_SELCHANGING))
        return;
    WithTabs(h, [&](TabState& s) {
        // The parent may have deleted tabs while handling TCN_SELCHANGING, so the index is tested
        // again against the present count, and the old selection stays if it no longer fits.
        s.selection = index < static_cast<int>(s.tabs.size()) ? index : s.selection;
        return 0;
    });
    InvalidateRect(h, nullptr, TRUE);
    // Sent after the new index is stored, so a parent that asks with TCM_GETCURSEL in its handler
    // reads the new selection.
    NotifyParent(h, TCN_SELCHANGE);
}

void PaintTabs(HWND h)
{
    Controls::Internal::PaintClient(h, [&](HDC dc, RECT r) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        RECT body{r.left, r.top + kHeaderHeight, r.right, r.bottom};
        FrameRect(dc, &body, GetSysColorBrush(COLOR_BTNSHADOW));
        const auto rects = TabRects(h);
        const auto tabs = WithTabs(h, [](TabState& s) { return s.tabs; });
        const int selection = WithTabs(h, [](TabState& s) { return s.selection; });
        SelectObject(dc, FontOf(h));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // The rectangles and the tabs come from separate reads of the state, so the loop stops at
        // the shorter of the two.
        for (std::size_t i = 0; i < rects.size() && i < tabs.size(); ++i) {
            RECT tab = rects[i];
            const bool selected = static_cast<int>(i) == selection;
            // The selected tab grows over its surroundings: {2, 2, 54, 20} becomes {0, 0, 56, 21},
            // whose last row lies on the page's top border.
            if (selected)
                tab = RECT{tab.left - 2, tab.top - 2, tab.right + 2, tab.bottom + 1};
            FillRect(dc, &tab, GetSysColorBrush(selected ? COLOR_WINDOW : COLOR_BTNFACE));
            FrameRect(dc, &tab, GetSysColorBrush(COLOR_BTNSHADOW));
            if (selected) {
                // Paints over that last row between the tab's side borders, so the selected tab
                // opens into the page with no line between them.
                RECT join{tab.left + 1, tab.bottom - 1, tab.right - 1, tab.bottom};
                FillRect(dc, &join, GetSysColorBrush(COLOR_WINDOW));
            }
            RECT text{tab.left + 6 + (tabs[i].image >= 0 ? 18 : 0), tab.top, tab.right - 4, tab.bottom};
            DrawTextA(dc, tabs[i].text.c_str(), static_cast<int>(tabs[i].text.size()), &text,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
    });
}

LRESULT TabProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_NCCREATE) {
        // A reused handle starts afresh: its earlier window may have vanished without WM_NCDESTROY.
        Tabs().Erase(h);
    }
    switch (msg) {
    case WM_NCDESTROY: {
        Tabs().Erase(h);
        return DefWindowProcA(h, msg, w, l);
    }
    case WM_PAINT:
        PaintTabs(h);
        return 0;
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move the focus, and WM_KEYDOWN below
        // would not see them.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
        SetFocus(h);
        const POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        const auto rects = TabRects(h);
        // The right edge is exclusive, so a point on the border of two tabs belongs to the right
        // one only. The test starts two pixels above the rectangle to take in the strip the
        // selected tab grows into.
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (at.x >= rects[i].left && at.x < rects[i].right && at.y >= rects[i].top - 2 && at.y < rects[i].bottom)
                Choose(h, static_cast<int>(i));
        return 0;
    }
    case WM_KEYDOWN: {
        const int current = WithTabs(h, [](TabState& s) { return s.selection; });
        if (w == VK_LEFT)
            Choose(h, current - 1);
        if (w == VK_RIGHT)
            Choose(h, current + 1);
        return 0;
    }
    case TCM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(l);
        if (!item)
            return -1;
        Tab tab;
        if ((item->mask & TCIF_TEXT) && item->pszText)
            tab.text = item->pszText;
        if (item->mask & TCIF_IMAGE)
            tab.image = item->iImage;
        if (item->mask & TCIF_PARAM)
            tab.param = item->lParam;
        const LRESULT at = WithTabs(h, [&](TabState& s) {
            const int n = static_cast<int>(s.tabs.size());
            // An index past the end appends: with 3 tabs, 10 becomes 3. The clamped value is what
            // the sender gets back.
            const int index = std::clamp(static_cast<int>(w), 0, n);
            s.tabs.insert(s.tabs.begin() + index, tab);
            // With tab 1 selected, inserting at 0 or 1 moves the selection to 2, the same tab as
            // before; inserting at 2 leaves it at 1.
            if (s.selection < 0)
                s.selection = 0; // the first tab is selected at once
            else if (s.selection >= index)
                ++s.selection;
            return LRESULT(index);
        });
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case TCM_GETITEMA: {
        auto* item = reinterpret_cast<TCITEMA*>(l);
        return WithTabs(h, [&](TabState& s) {
            const auto index = static_cast<int>(w);
            if (!item || index < 0 || index >= static_cast<int>(s.tabs.size()))
                return LRESULT(FALSE);
            const Tab& tab = s.tabs[static_cast<std::size_t>(index)];
            if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
                // cchTextMax counts the terminator, so a buffer of 4 receives "Gen" from "General"
                // and stays terminated.
                const std::size_t n =
                    std::min<std::size_t>(tab.text.size(), static_cast<std::size_t>(item->cchTextMax) - 1);
                std::copy_n(tab.text.c_str(), n, item->pszText);
                item->pszText[n] = '\0';
            }
            if (item->mask & TCIF_IMAGE)
                item->iImage = tab.image;
            if (item->mask & TCIF_PARAM)
                item->lParam = tab.param;
            return LRESULT(TRUE);
        });
    }
    case TCM_GETITEMCOUNT:
        return WithTabs(h, [](TabState& s) { return static_cast<LRESULT>(s.tabs.size()); });
    case TCM_DELETEITEM: {
        const LRESULT done = WithTabs(h, [&](TabState& s) {
            const auto index = static_cast<int>(w);
            if (index < 0 || index >= static_cast<int>(s.tabs.size()))
                return LRESULT(FALSE);
            s.tabs.erase(s.tabs.begin() + index);
            // Deleting the selected tab leaves no selection, and no neighbour takes over. With tab
            // 2 selected, deleting tab 0 moves the index to 1. The parent is not notified in
            // either case.
            if (s.selection == index)
                s.selection = -1;
            else if (s.selection > index)
                --s.selection;
            return LRESULT(TRUE);
        });
        InvalidateRect(h, nullptr, TRUE);
        return done;
    }
    case TCM_DELETEALLITEMS:
        WithTabs(h, [](TabState& s) {
            s.tabs.clear();
            s.selection = -1;
            return 0;
        });
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL:
        return WithTabs(h, [](TabState& s) { return LRESULT(s.selection); });
    case TCM_SETCURSEL: {
        // Programmatic: no notification; the previous selection, or -1 for a refused index.
        const LRESULT previous = WithTabs(h, [&](TabState& s) {
            const auto index = static_cast<int>(w);
            if (index < 0 || index >= static_cast<int>(s.tabs.size()))
                return LRESULT(-1);
            return LRESULT(std::exchange(s.selection, index));
        });
        InvalidateRect(h, nullptr, TRUE);
        return previous;
    }
    case TCM_GETITEMRECT: {
        const auto rects = TabRects(h);
        // As an unsigned value a negative index becomes huge, so the single upper bound test
        // refuses it too. The rectangle answered is the plain one, without the growth of a
        // selected tab.
        const auto index = static_cast<std::size_t>(w);
        if (!l || index >= rects.size())
            return FALSE;
        *reinterpret_cast<RECT*>(l) = rects[index];
        return TRUE;
    }
    case TCM_SETIMAGELIST:
        // Answers the previous list, which the caller may then destroy, since the control does
        // not.
        return reinterpret_cast<LRESULT>(
            WithTabs(h, [&](TabState& s) { return std::exchange(s.images, reinterpret_cast<HIMAGELIST>(l)); }));
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(WithTabs(h, [](TabState& s) { return s.images; }));
    case WM_SETFONT:
        WithTabs(h, [&](TabState& s) {
            s.font = reinterpret_cast<HFONT>(w);
            return 0;
        });
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(WithTabs(h, [](TabState& s) { return s.font; }));
    default:
        return DefWindowProcA(h, msg, w, l);
    }
}

// Installed while this library is loaded.
struct Installation
{
    Installation() { User::Internal::SetSystemClassProc(WC_TABCONTROLA, &TabProc, 0); }
    // Puts the default procedure back, so that the class does not keep pointing at TabProc once
    // the library is unloaded.
    ~Installation() { User::Internal::SetSystemClassProc(WC_TABCONTROLA, &DefWindowProcA, 0); }
} g_installation;

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int initial, int grow)
{
    // The initial and grow sizes are only checked for being negative; the count starts at 0
    // whatever they are.
    if (cx <= 0 || cy <= 0 || initial < 0 || grow < 0)
        return nullptr;
    // The caller owns the list and releases it with ImageList_Destroy.
    return reinterpret_cast<HIMAGELIST>(new ImageList{cx, cy});
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP)
{
    if (!list || !image)
        return -1;
    // Answers the index of the added image, 0 for the first. The bitmap is not kept, so it remains
    // the caller's to delete.
    return ListOf(list)->count++;
}

int ImageList_GetImageCount(HIMAGELIST list) { return list ? ListOf(list)->count : 0; }

BOOL ImageList_Destroy(HIMAGELIST list)
{
    if (!list)
        return FALSE;
    delete ListOf(list);
    return TRUE;
}
