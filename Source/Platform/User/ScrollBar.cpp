#include "Platform/User/ModalUi.h"
#include "Platform/User/ScrollTesting.h"
#include "Platform/User/UserState.h"

#include <algorithm>
#include <cstdint>

using namespace User::Detail;

namespace {

constexpr UINT kScrollInfoSize = 28;

// Locked. Null for a dead handle or a bar other than SB_HORZ, SB_VERT, SB_CTL.
ScrollBarState* FindBar(HWND hwnd, int bar)
{
    if (bar < SB_HORZ || bar > SB_CTL)
        return nullptr;
    Window* w = Find(hwnd);
    if (!w)
        return nullptr;
    return &w->scrollBars[static_cast<std::size_t>(bar)];
}

// 64-bit, so that a range over the whole int span neither wraps nor overflows.
std::int64_t RangeSize(const ScrollBarState& b) { return std::max<std::int64_t>(0, std::int64_t{b.max} - b.min + 1); }

int ClampPos(const ScrollBarState& b, std::int64_t pos)
{
    std::int64_t page = std::max<std::int64_t>(b.page, 1);
    std::int64_t top = std::max<std::int64_t>(b.min, std::int64_t{b.max} - page + 1);
    return static_cast<int>(std::clamp<std::int64_t>(pos, b.min, top));
}

void Normalise(ScrollBarState& b)
{
    if (b.max < b.min)
        b.max = b.min;
    b.page = static_cast<UINT>(std::min<std::int64_t>(b.page, RangeSize(b)));
    b.pos = ClampPos(b, b.pos);
}

UINT ScrollMessage(int bar) { return bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL; }

} // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info,
                  BOOL /*redraw: the frame shows the bar when it is next painted*/)
{
    if (!info || info->cbSize != kScrollInfoSize)
        return 0;
    std::lock_guard lock(SharedState().mutex);
    ScrollBarState* b = FindBar(hwnd, bar);
    if (!b)
        return 0;
    if (info->fMask & SIF_RANGE) {
        b->min = info->nMin;
        b->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        b->page = info->nPage;
    if (info->fMask & SIF_POS)
        b->pos = info->nPos;
    Normalise(*b);
    return b->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    if (!info || info->cbSize != kScrollInfoSize)
        return FALSE;
    std::lock_guard lock(SharedState().mutex);
    const ScrollBarState* b = FindBar(hwnd, bar);
    if (!b)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = b->min;
        info->nMax = b->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = b->page;
    if (info->fMask & SIF_POS)
        info->nPos = b->pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = b->tracking ? b->trackPos : b->pos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL /*redraw*/)
{
    std::lock_guard lock(SharedState().mutex);
    ScrollBarState* b = FindBar(hwnd, bar);
    if (!b)
        return 0;
    int previous = b->pos;
    b->pos = ClampPos(*b, pos);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar)
{
    std::lock_guard lock(SharedState().mutex);
    const ScrollBarState* b = FindBar(hwnd, bar);
    return b ? b->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL /*redraw*/)
{
    std::lock_guard lock(SharedState().mutex);
    ScrollBarState* b = FindBar(hwnd, bar);
    if (!b)
        return FALSE;
    b->min = minPos;
    b->max = maxPos;
    Normalise(*b);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos)
{
    if (!minPos || !maxPos)
        return FALSE;
    std::lock_guard lock(SharedState().mutex);
    const ScrollBarState* b = FindBar(hwnd, bar);
    if (!b)
        return FALSE;
    *minPos = b->min;
    *maxPos = b->max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    DWORD bits = 0;
    if (bar == SB_HORZ)
        bits = WS_HSCROLL;
    else if (bar == SB_VERT)
        bits = WS_VSCROLL;
    else if (bar == SB_BOTH)
        bits = WS_HSCROLL | WS_VSCROLL;
    else if (bar != SB_CTL)
        return FALSE;
    if (!IsWindow(hwnd))
        return FALSE;
    if (bar == SB_CTL) { // the control is the bar
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    DWORD wanted = show ? (style | bits) : (style & ~bits);
    if (wanted == style)
        return TRUE;
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

namespace {

// Where the thumb of a window's bar lies along its band (as the frame draws it), in pixels from the
// band's start; no thumb while the page shows the whole range.
struct ThumbSpan
{
    bool shown = false;
    std::int64_t track = 0, offset = 0, length = 0;
    int min = 0;
    std::int64_t range = 0;
};

ThumbSpan ThumbOf(HWND hwnd, int bar, std::int64_t track)
{
    ThumbSpan t;
    std::lock_guard lock(SharedState().mutex);
    const ScrollBarState* b = FindBar(hwnd, bar);
    if (!b)
        return t;
    t.track = track;
    t.min = b->min;
    t.range = RangeSize(*b);
    if (b->page == 0 || t.range <= 0 || b->page >= t.range || track <= 0)
        return t;
    t.shown = true;
    t.length = std::max(std::min<std::int64_t>(track, 8), track * b->page / t.range);
    const std::int64_t pos = b->tracking ? b->trackPos : b->pos;
    t.offset = std::min(track - t.length, track * (pos - b->min) / t.range);
    return t;
}

void SendScroll(HWND hwnd, int bar, int code, int pos = 0)
{
    SendMessageA(hwnd, ScrollMessage(bar), MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

// Starts or ends a drag of the thumb at a track position, clamped as the position would be (the thumb
// cannot leave the range); answers the track position, or the position once the drag ends.
int SetTracking(HWND hwnd, int bar, bool on, int pos)
{
    std::lock_guard lock(SharedState().mutex);
    ScrollBarState* b = FindBar(hwnd, bar);
    if (!b)
        return 0;
    b->tracking = on;
    b->trackPos = on ? ClampPos(*b, pos) : 0;
    return on ? b->trackPos : b->pos;
}

} // namespace

namespace User::Detail {

void TrackScrollBar(HWND hwnd, int bar, POINT press)
{
    RECT client{};
    if (!GetClientRect(hwnd, &client))
        return;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const bool vertical = bar == SB_VERT;
    const std::int64_t start = vertical ? origin.y : origin.x;
    const std::int64_t track = vertical ? client.bottom : client.right;
    const auto along = [&](POINT p) { return (vertical ? p.y : p.x) - start; };
    const ThumbSpan thumb = ThumbOf(hwnd, bar, track);
    if (!thumb.shown)
        return;
    const std::int64_t at = along(press);
    if (at < thumb.offset || at >= thumb.offset + thumb.length) {
        SendScroll(hwnd, bar, at < thumb.offset ? SB_PAGEUP : SB_PAGEDOWN);
        SendScroll(hwnd, bar, SB_ENDSCROLL);
        return;
    }
    // The thumb follows the pointer, the point taken kept under it, until the button is released.
    const std::int64_t grip = at - thumb.offset;
    int last = SetTracking(hwnd, bar, true, GetScrollPos(hwnd, bar));
    SetCapture(hwnd);
    MSG m;
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            // Only a held button waits for more input: a release already given ends the drag.
            if (GetAsyncKeyState(VK_LBUTTON) >= 0)
                break;
            if (!User::Internal::ModalLoopIdle(hwnd))
                WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_LBUTTONUP)
            break;
        if (m.message == WM_MOUSEMOVE && m.hwnd == hwnd) {
            POINT p{};
            GetCursorPos(&p);
            const std::int64_t travel = std::max<std::int64_t>(0, thumb.track - thumb.length);
            const std::int64_t offset = std::clamp<std::int64_t>(along(p) - grip, 0, travel);
            const int pos = static_cast<int>(thumb.min + offset * thumb.range / thumb.track);
            const int kept = SetTracking(hwnd, bar, true, pos);
            if (kept != last) {
                last = kept;
                SendScroll(hwnd, bar, SB_THUMBTRACK, last);
            }
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (IsWindow(hwnd) && GetCapture() == hwnd)
        ReleaseCapture();
    if (!IsWindow(hwnd))
        return;
    SendScroll(hwnd, bar, SB_THUMBPOSITION, last);
    SetTracking(hwnd, bar, false, 0);
    SendScroll(hwnd, bar, SB_ENDSCROLL);
}

} // namespace User::Detail

namespace User::Testing {

LRESULT SendScrollRequest(HWND hwnd, int bar, int code)
{
    return SendMessageA(hwnd, ScrollMessage(bar), MAKEWPARAM(static_cast<WORD>(code), 0), 0);
}

void DragScrollThumb(HWND hwnd, int bar, const std::vector<int>& positions)
{
    int last = GetScrollPos(hwnd, bar);
    for (int pos : positions) {
        last = SetTracking(hwnd, bar, true, pos);
        SendScroll(hwnd, bar, SB_THUMBTRACK, last);
    }
    SendScroll(hwnd, bar, SB_THUMBPOSITION, last);
    SetTracking(hwnd, bar, false, 0);
    SendScroll(hwnd, bar, SB_ENDSCROLL);
}

} // namespace User::Testing
