/*
 * Gives the default answers for messages that a window procedure does not handle itself. Paint
 * messages go to a hook kept in the shared state; the others run through one switch that computes
 * client areas and hit tests, stores the window text and turns system commands, activation and
 * position changes into further calls and messages. Window data is read or changed under the
 * shared mutex, but the lock is released before messages are sent or the hook runs, as both can
 * come back into this code. For that reason a window is looked up by its handle under each lock
 * and may be gone by then.
 */
#include "Platform/User/UserState.h"

#include <algorithm>
#include <cstring>

using namespace User::Detail;

namespace {

bool IsPaintMessage(UINT msg)
{
    return msg == WM_PAINT || msg == WM_ERASEBKGND || msg == WM_PRINT || msg == WM_PRINTCLIENT || msg == WM_NCPAINT ||
           msg == WM_SETREDRAW;
}

// Turns a window rectangle into its client rectangle in place; the style is copied first, so the
// metrics are read without the lock. An unknown window leaves the rectangle as it is.
void ShrinkToClient(HWND h, RECT& r)
{
    DWORD style, exStyle;
    bool menu;
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w)
            return;
        style = w->style;
        exStyle = w->exStyle;
        menu = IsTopLevel(*w) && w->menu != nullptr;
    }
    RECT in;
    FrameInsets(style, exStyle, menu, in);
    r.left += in.left;
    r.top += in.top;
    r.right -= in.right;
    r.bottom -= in.bottom;
    if (style & WS_VSCROLL)
        r.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // Insets wider than the window give an empty rectangle, not a negative one: 0..10 with 8 taken
    // from each side becomes 8..2, and then 8..8.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
}

// Works in screen coordinates, and the order of the tests decides where areas overlap: client area
// first, then the sizing border, the caption and the scroll bars. What remains, such as the corner
// between two scroll bars, counts as border.
LRESULT HitTest(HWND h, LPARAM lParam)
{
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT win, cli;
    DWORD style, exStyle;
    {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w)
            return HTNOWHERE;
        win = ToScreen(*w, w->window);
        cli = ToScreen(*w, w->client);
        style = w->style;
        exStyle = w->exStyle;
    }
    auto inside = [&](const RECT& r) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; };
    if (!inside(win))
        return HTNOWHERE;
    if (inside(cli))
        return HTCLIENT;
    if (style & WS_THICKFRAME) {
        // Corners are where two bands meet. With a band of 8 and the window at 0,0, the point 3,5
        // is HTTOPLEFT and 3,50 is HTLEFT in a window tall enough.
        const int f = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
        const bool left = pt.x < win.left + f, right = pt.x >= win.right - f;
        const bool top = pt.y < win.top + f, bottom = pt.y >= win.bottom - f;
        if (top)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
    }
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole value is compared; a
    // window with just a border has no caption.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        RECT in;
        // Asked without the caption, the insets give the frame thickness alone, which is where the
        // caption starts.
        FrameInsets(style & ~WS_CAPTION, exStyle & ~WS_EX_CLIENTEDGE, false, in);
        const int captionTop = win.top + in.top;
        const int captionHeight = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        if (pt.y >= captionTop && pt.y < captionTop + captionHeight)
            return HTCAPTION;
    }
    if ((style & WS_VSCROLL) && pt.x >= cli.right && pt.y >= cli.top && pt.y < cli.bottom)
        return HTVSCROLL;
    if ((style & WS_HSCROLL) && pt.y >= cli.bottom && pt.x >= cli.left && pt.x < cli.right)
        return HTHSCROLL;
    return HTBORDER;
}

// Null for a top-level window, which ends the climb of messages that are passed from parent to
// parent.
HWND ChildParent(HWND h)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(h);
    return w && !IsTopLevel(*w) ? w->parent : nullptr;
}

} // namespace

LRESULT DefWindowProcA(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (IsPaintMessage(msg)) {
        decltype(User::Internal::PaintHooks::defWindowProc) hook;
        {
            std::lock_guard lock(SharedState().mutex);
            hook = SharedState().hooks.defWindowProc;
        }
        LRESULT result = 0;
        if (hook && hook(h, msg, wParam, lParam, result))
            return result;
        return 0;
    }
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // A name that is really a resource number is no pointer and must not be read as text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            std::lock_guard lock(SharedState().mutex);
            if (Window* w = Find(h))
                w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_NCCALCSIZE:
        if (lParam) {
            // With wParam set, lParam points to a structure whose first rectangle is the proposed
            // window; otherwise it points to the rectangle itself.
            RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
            ShrinkToClient(h, *r);
        }
        return 0;
    case WM_NCHITTEST:
        return HitTest(h, lParam);
    case WM_NCACTIVATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command, so 0xF062 still means SC_CLOSE
        // (0xF060).
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(h, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(h, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(h, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(h, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 tells that ALT is held. The command goes to the root window, so ALT+F4 in a child
        // closes the whole window.
        if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (1 << 29)))
            if (HWND root = GetAncestor(h, GA_ROOT))
                SendMessageA(root, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SETCURSOR: {
        // The parent is asked first and can set its own cursor; the class cursor applies just when
        // it declines.
        if (HWND parent = ChildParent(h))
            if (SendMessageA(parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
        // The hit-test code is read as signed, because some codes, such as HTTRANSPARENT (-1), are
        // negative.
        if (static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))) == HTCLIENT) {
            HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrA(h, GCLP_HCURSOR));
            if (cursor) {
                SetCursor(cursor);
                return TRUE;
            }
        }
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        // A nonzero answer from the parent wins, so an outer window can refuse activation for its
        // children.
        if (HWND parent = ChildParent(h))
            if (LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam))
                return r;
        return MA_ACTIVATE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTVSCROLL || wParam == HTHSCROLL)
            TrackScrollBar(h, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                           POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        if (HWND parent = ChildParent(h))
            return SendMessageA(parent, msg, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(h)) {
            HWND focus = GetFocus();
            // A focus already inside the window stays where it is.
            if (focus != h && !IsChild(h, focus))
                SetFocus(h);
        }
        return 0;
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCSTR>(lParam);
        {
            std::lock_guard lock(SharedState().mutex);
            Window* w = Find(h);
            if (!w)
                return FALSE;
            w->text = text ? text : "";
        }
        NotifyChange(h, User::Internal::WindowChange::Text);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        if (!w) {
            buffer[0] = '\0';
            return 0;
        }
        // wParam counts the terminator: with room for 4, "Hello" gives "Hel" and the answer 3.
        const std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard lock(SharedState().mutex);
        Window* w = Find(h);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!wp || (wp->flags & SWP_NOSIZE))
            return 0;
        DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
        if (SendsMinMax(style))
            ApplyMinMax(h, wp->cx, wp->cy);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!wp)
            return 0;
        RECT client;
        DWORD style;
        {
            std::lock_guard lock(SharedState().mutex);
            Window* w = Find(h);
            if (!w)
                return 0;
            client = w->client;
            style = w->style;
        }
        // WM_MOVE and WM_SIZE come from here, so a procedure that keeps WM_WINDOWPOSCHANGED to
        // itself does not get them from this step. Both use the client rectangle copied above,
        // even if the WM_MOVE handler changes the window.
        if (!(wp->flags & SWP_NOCLIENTMOVE))
            SendMessageA(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
        if (!(wp->flags & SWP_NOCLIENTSIZE)) {
            WPARAM kind = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                          : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                  : SIZE_RESTORED;
            SendMessageA(h, WM_SIZE, kind,
                         MAKELPARAM(static_cast<WORD>(client.right - client.left),
                                    static_cast<WORD>(client.bottom - client.top)));
        }
        return 0;
    }
    default:
        return 0;
    }
}
