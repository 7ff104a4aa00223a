// The headless tooltip control: tools registered by window, a tip shown by timers as relayed mouse moves
// rest on a tool, drawn as a framed box of text that may span several lines.

#include "Platform/Controls/ControlState.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WindowInternal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Timer ids on the tip window. Setting a timer again under the same id restarts it, which both the
// rest delay and the auto-pop time rely on.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// Milliseconds. The other two delays derive from it: reshow 500 / 5 = 100, auto-pop 500 * 10 =
// 5000.
constexpr UINT kDefaultInitial = 500;

// One registered tool. The text is the tip's own copy, so the caller's buffer may go away after
// the message returns.
struct Tool
{
    HWND hwnd;
    UINT_PTR id;
    UINT flags;
    std::string text;
};

// State of one tip window, kept outside the window and looked up by handle.
struct TipState
{
    // Tools are only ever appended, so the index in current keeps naming the same tool.
    std::vector<Tool> tools;
    bool active = true;
    int current = -1; // the tool the mouse rests on
    bool shown = false;
    UINT initial = kDefaultInitial;
    UINT reshow = kDefaultInitial / 5;
    UINT autopop = kDefaultInitial * 10;
    // CLR_INVALID means no colour was set; the system tooltip colour is then looked up at each
    // use.
    COLORREF background = CLR_INVALID;
    COLORREF textColor = CLR_INVALID;
    // Negative means no wrapping: only line breaks in the text start a new line.
    int maxWidth = -1;
    // Borrowed from whoever sent WM_SETFONT; nothing here deletes it.
    HFONT font = nullptr;
};

// A function-local static, built on the first call, so it exists whenever the first tip needs it.
Controls::Internal::TWindowStates<TipState>& Tips()
{
    static Controls::Internal::TWindowStates<TipState> states;
    return states;
}

// Runs f on the state of h and passes its result back. The lambdas given here make no window
// calls; those that can come back into TipProc are made outside them.
template <class F>
auto WithTip(HWND h, F&& f)
{
    return Tips().With(h, std::forward<F>(f));
}

// A tool is identified by window and id together. If the same pair was added twice, the first
// entry is found.
int FindTool(const TipState& s, HWND hwnd, UINT_PTR id)
{
    for (std::size_t i = 0; i < s.tools.size(); ++i)
        if (s.tools[i].hwnd == hwnd && s.tools[i].id == id)
            return static_cast<int>(i);
    return -1;
}

HGDIOBJ FontOf(HWND h)
{
    HGDIOBJ font = WithTip(h, [](TipState& s) { return static_cast<HGDIOBJ>(s.font); });
    return font ? font : GetStockObject(DEFAULT_GUI_FONT);
}

// Returns a copy, so the text can be measured and drawn after the state access has ended. It is
// empty while no tool is current.
std::string CurrentText(HWND h)
{
    return WithTip(h, [](TipState& s) {
        return s.current >= 0 && s.current < static_cast<int>(s.tools.size())
                   ? s.tools[static_cast<std::size_t>(s.current)].text
                   : std::string();
    });
}

// Shared by Show, which measures, and PaintTip, which draws, so that both break lines alike.
// DT_NOPREFIX keeps an ampersand in the text as a plain character.
UINT TextFormat(int maxWidth) { return DT_NOPREFIX | DT_EXPANDTABS | (maxWidth >= 0 ? DT_WORDBREAK : 0); }

// Declared ahead because Show arms this callback and the callback calls Show.
void CALLBACK OnTipTimer(HWND h, UINT, UINT_PTR id, DWORD);

// Also cancels a pending show, so a tip that is still waiting for its delay does not appear
// afterwards.
void Hide(HWND h)
{
    KillTimer(h, kShowTimer);
    KillTimer(h, kPopTimer);
    WithTip(h, [](TipState& s) {
        s.shown = false;
        return 0;
    });
    ShowWindow(h, SW_HIDE);
}

// Sizes the tip to its text and shows it under the cursor.
void Show(HWND h)
{
    const std::string text = CurrentText(h);
    const int maxWidth = WithTip(h, [](TipState& s) { return s.maxWidth; });
    // A memory DC is enough, since DT_CALCRECT measures without drawing. It needs the same font
    // that PaintTip selects, or the box would not fit the text.
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, FontOf(h));
    // Without a width limit the text gets 0x4000 units of room, and DT_CALCRECT then shrinks the
    // box to the text.
    RECT box{0, 0, maxWidth >= 0 ? maxWidth : 0x4000, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, TextFormat(maxWidth) | DT_CALCRECT);
    DeleteDC(dc);
    POINT at{};
    GetCursorPos(&at);
    SetWindowTextA(h, text.c_str());
    // The 8 and 6 extra units are the margins PaintTip takes off again: text of 100 by 13 gives a
    // window of 108 by 19. The tip opens 20 below the cursor position and does not take the
    // activation.
    SetWindowPos(h, HWND_TOPMOST, at.x, at.y + 20, box.right - box.left + 8, box.bottom - box.top + 6,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    WithTip(h, [](TipState& s) {
        s.shown = true;
        return 0;
    });
    // A tip already on screen may get a new text of the same size, which moving and sizing alone
    // would not repaint.
    InvalidateRect(h, nullptr, TRUE);
    // Showing again, as after a text update, restarts the full auto-pop time.
    SetTimer(h, kPopTimer, WithTip(h, [](TipState& s) { return s.autopop; }), &OnTipTimer);
}

// Whether the cursor rests on the current tool's window: a window opened over the tool since the last
// move (a menu, a dialog) covers it, and its tip stays hidden.
bool CursorOnTool(HWND h)
{
    // An inactive tip or no current tool gives a null window, which counts as not resting on a
    // tool.
    const HWND tool = WithTip(h, [](TipState& s) {
        return s.active && s.current >= 0 && s.current < static_cast<int>(s.tools.size())
                   ? s.tools[static_cast<std::size_t>(s.current)].hwnd
                   : HWND{};
    });
    POINT at{};
    if (!tool || !GetCursorPos(&at))
        return false;
    const HWND under = WindowFromPoint(at);
    // A child window inside the tool still counts as the tool.
    return under && (under == tool || IsChild(tool, under));
}

// Timers run through callbacks: whoever subclasses the tip keeps its own use of WM_TIMER.
void CALLBACK OnTipTimer(HWND h, UINT, UINT_PTR id, DWORD)
{
    if (id == kShowTimer) {
        // Win32 timers repeat until killed, and the show timer must fire once per rest. Hide kills
        // the pop timer itself.
        KillTimer(h, kShowTimer);
        if (CursorOnTool(h))
            Show(h);
    } else if (id == kPopTimer) {
        Hide(h);
    }
}

// Takes the mouse messages that the owner forwards with TTM_RELAYEVENT. Moves arm the show timer
// and button presses hide the tip; other messages are ignored.
void Relay(HWND h, const MSG* msg)
{
    if (!msg)
        return;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        int tool = -1;
        bool active = false, shown = false;
        UINT delay = 0;
        WithTip(h, [&](TipState& s) {
            // Matches only a tool registered with the window that got the message as both its hwnd
            // and its id.
            tool = FindTool(s, msg->hwnd, reinterpret_cast<UINT_PTR>(msg->hwnd));
            active = s.active;
            shown = s.shown;
            delay = shown ? s.reshow : s.initial;
            // Moving onto a window that is no tool leaves current and a pending timer alone;
            // CursorOnTool settles it when the timer fires.
            if (tool >= 0 && tool != s.current)
                s.current = tool;
            return 0;
        });
        if (!active || tool < 0 || shown)
            return;
        // Each further move restarts the delay, so the tip appears only after the mouse has stayed
        // still that long.
        SetTimer(h, kShowTimer, delay, &OnTipTimer);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        Hide(h);
        return;
    default:
        return;
    }
}

// Draws background, frame and text in that order, each over the last.
void PaintTip(HWND h)
{
    Controls::Internal::PaintClient(h, [&](HDC dc, RECT r) {
        COLORREF background = CLR_INVALID, textColor = CLR_INVALID;
        int maxWidth = -1;
        WithTip(h, [&](TipState& s) {
            background = s.background;
            textColor = s.textColor;
            maxWidth = s.maxWidth;
            return 0;
        });
        HBRUSH brush = CreateSolidBrush(background != CLR_INVALID ? background : GetSysColor(COLOR_INFOBK));
        FillRect(dc, &r, brush);
        // The brush made here must be deleted, while the one from GetSysColorBrush belongs to the
        // system and must not be.
        DeleteObject(brush);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_INFOTEXT));
        const std::string text = CurrentText(h);
        SelectObject(dc, FontOf(h));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, textColor != CLR_INVALID ? textColor : GetSysColor(COLOR_INFOTEXT));
        // Takes the margins off again, 4 at each side and 3 above and below, which leaves the size
        // Show measured.
        RECT inner{r.left + 4, r.top + 3, r.right - 4, r.bottom - 3};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &inner, TextFormat(maxWidth));
    });
}

// Window procedure of the tooltip class. The TTM_ messages change or read the TipState of h; what
// is not handled goes to DefWindowProcA.
LRESULT TipProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_NCCREATE) {
        // A reused handle starts afresh: its earlier window may have vanished without WM_NCDESTROY.
        Tips().Erase(h);
    }
    switch (msg) {
    case WM_NCDESTROY: {
        Tips().Erase(h);
        return DefWindowProcA(h, msg, w, l);
    }
    case WM_NCCREATE: {
        // A tip is always a pop-up, whatever style its creator gave, without the caption an overlapped window
        // gets: it draws its own frame, and its client area is all of it.
        const auto style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
        SetWindowLongA(h, GWL_STYLE, static_cast<LONG>((style & ~(WS_CAPTION | WS_CHILD)) | WS_POPUP));
        return DefWindowProcA(h, msg, w, l);
    }
    // Drops the minimum window size, so a tip with a very short text can be as small as its box.
    case WM_GETMINMAXINFO:
        if (auto* info = reinterpret_cast<MINMAXINFO*>(l))
            info->ptMinTrackSize = POINT{0, 0};
        return 0;
    case WM_PAINT:
        PaintTip(h);
        return 0;
    case WM_NCHITTEST:
        // Lets mouse input through to the window below, so the tip does not come between the
        // cursor and its tool.
        return HTTRANSPARENT;
    case TTM_ADDTOOLA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(l);
        // Accepts the shorter structure that ends before lParam: that field lies at offset 56, so
        // a cbSize of 56 passes and 55 is refused.
        if (!info || info->cbSize < offsetof(TOOLINFOA, lParam))
            return FALSE;
        // A text pointer of -1 is the Win32 mark for text supplied by callback, not an address, so
        // it must not be read; the tool gets an empty text.
        Tool tool{info->hwnd, info->uId, info->uFlags,
                  info->lpszText && info->lpszText != reinterpret_cast<LPSTR>(-1) ? info->lpszText : ""};
        WithTip(h, [&](TipState& s) {
            s.tools.push_back(std::move(tool));
            return 0;
        });
        return TRUE;
    }
    case TTM_UPDATETIPTEXTA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(l);
        if (!info)
            return 0;
        // Reports whether the changed text is the one on screen; only then is the tip measured and
        // shown anew.
        const bool showing = WithTip(h, [&](TipState& s) {
            const int at = FindTool(s, info->hwnd, info->uId);
            if (at < 0)
                return false;
            s.tools[static_cast<std::size_t>(at)].text = info->lpszText ? info->lpszText : "";
            return s.shown && at == s.current;
        });
        if (showing)
            Show(h);
        return 0;
    }
    case TTM_GETTEXTA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(l);
        if (!info || !info->lpszText)
            return 0;
        // wParam is the buffer size including the terminator, with 0 taken as 80. For w = 5 the
        // text "Volume" is copied as "Volu" and 4 is returned. An unknown tool gives an empty
        // string.
        const std::size_t room = w ? w : 80;
        const std::string text = WithTip(h, [&](TipState& s) {
            const int at = FindTool(s, info->hwnd, info->uId);
            return at < 0 ? std::string() : s.tools[static_cast<std::size_t>(at)].text;
        });
        const std::size_t n = std::min(text.size(), room - 1);
        std::memcpy(info->lpszText, text.c_str(), n);
        info->lpszText[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLCOUNT:
        return WithTip(h, [](TipState& s) { return static_cast<LRESULT>(s.tools.size()); });
    case TTM_RELAYEVENT:
        Relay(h, reinterpret_cast<const MSG*>(l));
        return 0;
    case TTM_ACTIVATE:
        // Hiding also kills a pending show timer, so deactivating takes effect at once.
        if (!w)
            Hide(h);
        WithTip(h, [&](TipState& s) {
            s.active = w != 0;
            return 0;
        });
        return 0;
    case TTM_POP:
        Hide(h);
        return 0;
    case TTM_SETDELAYTIME: {
        // The low word is read as signed, so -1 restores the default of the chosen delay.
        const auto value = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l)));
        WithTip(h, [&](TipState& s) {
            const UINT v = value < 0 ? kDefaultInitial : static_cast<UINT>(value);
            switch (w) {
            case TTDT_RESHOW:
                s.reshow = value < 0 ? kDefaultInitial / 5 : v;
                break;
            case TTDT_AUTOPOP:
                s.autopop = value < 0 ? kDefaultInitial * 10 : v;
                break;
            case TTDT_INITIAL:
                s.initial = v;
                break;
            // TTDT_AUTOMATIC, like any other value, sets all three in proportion: 400 gives
            // initial 400, reshow 80 and auto-pop 4000.
            default:
                s.initial = v;
                s.reshow = v / 5;
                s.autopop = v * 10;
                break;
            }
            return 0;
        });
        return 0;
    }
    case TTM_GETDELAYTIME:
        return WithTip(h, [&](TipState& s) {
            switch (w) {
            case TTDT_RESHOW:
                return LRESULT(s.reshow);
            case TTDT_AUTOPOP:
                return LRESULT(s.autopop);
            default:
                return LRESULT(s.initial);
            }
        });
    case TTM_SETTIPBKCOLOR:
    case TTM_SETTIPTEXTCOLOR:
        // Storing CLR_INVALID brings the system colour back.
        WithTip(h, [&](TipState& s) {
            (msg == TTM_SETTIPBKCOLOR ? s.background : s.textColor) = static_cast<COLORREF>(w);
            return 0;
        });
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TTM_GETTIPBKCOLOR:
        return WithTip(h, [](TipState& s) {
            return LRESULT(s.background != CLR_INVALID ? s.background : GetSysColor(COLOR_INFOBK));
        });
    case TTM_GETTIPTEXTCOLOR:
        return WithTip(h, [](TipState& s) {
            return LRESULT(s.textColor != CLR_INVALID ? s.textColor : GetSysColor(COLOR_INFOTEXT));
        });
    case TTM_SETMAXTIPWIDTH:
        // Answers with the previous width, as the message promises, while storing the new one.
        return WithTip(h, [&](TipState& s) { return LRESULT(std::exchange(s.maxWidth, static_cast<int>(l))); });
    case TTM_GETMAXTIPWIDTH:
        return WithTip(h, [](TipState& s) { return LRESULT(s.maxWidth); });
    case WM_SETFONT:
        WithTip(h, [&](TipState& s) {
            s.font = reinterpret_cast<HFONT>(w);
            return 0;
        });
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(WithTip(h, [](TipState& s) { return s.font; }));
    default:
        return DefWindowProcA(h, msg, w, l);
    }
}

// Installed while this library is loaded.
struct Installation
{
    Installation() { User::Internal::SetSystemClassProc(TOOLTIPS_CLASSA, &TipProc, 0); }
    // Hands the class back to DefWindowProcA, so it does not keep pointing at TipProc once the
    // library is unloaded.
    ~Installation() { User::Internal::SetSystemClassProc(TOOLTIPS_CLASSA, &DefWindowProcA, 0); }
} g_installation;

} // namespace
