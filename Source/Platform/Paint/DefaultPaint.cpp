// Default handling of the paint messages, the window frame, printing, system colours, and the test view
// of what a window shows.

#include "Platform/GDI/GdiInternal.h"
#include "Platform/Paint/PaintState.h"
#include "Platform/Paint/PaintDisplay.h"
#include "Platform/Paint/PaintTesting.h"

#include <algorithm>
#include <array>
#include <memory>

using namespace Paint::Detail;

namespace {

// Answers the paint messages a window leaves to default handling, draws frames, prints windows and
// builds the picture of a window tree. The message handlers take a geometry snapshot through this
// helper, which gives the lock back on return, so that SendMessageA can then reach window
// procedures without it. The composing functions instead hold the lock for their whole walk and
// read the backing bitmaps directly, front to back, with no window procedure involved. The system
// colour brushes that the frames use are made on first demand under the same lock and then shared.
bool QueryUnlocked(HWND hwnd, Geometry& g)
{
    std::lock_guard lock(Mutex());
    return Query(hwnd, g);
}

// A scroll bar's track and, when the page shows less than the range, its thumb where the position
// lies. The band is the bar's strip beside the client area.
void DrawScrollBar(HWND hwnd, HDC hdc, int bar, const RECT& band)
{
    FillRect(hdc, &band, GetSysColorBrush(COLOR_SCROLLBAR));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (!GetScrollInfo(hwnd, bar, &info))
        return;
    // nMax is inclusive, hence the + 1: 0 to 99 is a range of 100. The 1LL keeps extreme limits
    // from overflowing int.
    const long long range = 1LL * info.nMax - info.nMin + 1;
    // Without a page size, or when the page holds the whole range, the bar stays a bare track.
    // This also keeps the divisions below away from zero.
    if (info.nPage == 0 || range <= 0 || info.nPage >= range)
        return;
    const bool vertical = bar == SB_VERT;
    const long long track = vertical ? 1LL * band.bottom - band.top : 1LL * band.right - band.left;
    // The thumb is at least 8 pixels long, or as long as a shorter track, so length cannot exceed
    // track.
    const long long minimum = std::min<long long>(track, 8);
    const long long length = std::max(minimum, track * info.nPage / range);
    // With a track of 200, range 0 to 99 and page 10, the thumb is 20 long; position 90 puts it at
    // 180, flush with the end. The min holds it there for positions further on, or when the
    // 8-pixel minimum made it longer than its share.
    const long long offset = std::min(track - length, track * (1LL * info.nPos - info.nMin) / range);
    RECT thumb = band;
    if (vertical) {
        thumb.top = ZmGdi::Sat(band.top + offset);
        thumb.bottom = ZmGdi::Sat(thumb.top + length);
    } else {
        thumb.left = ZmGdi::Sat(band.left + offset);
        thumb.right = ZmGdi::Sat(thumb.left + length);
    }
    FillRect(hdc, &thumb, GetSysColorBrush(COLOR_BTNSHADOW));
}

// Frame, border, scroll bars and caption with the title, into a DC whose (0, 0) is the window's
// top-left corner.
void DrawFrame(HWND hwnd, HDC hdc)
{
    Geometry g;
    if (!QueryUnlocked(hwnd, g) || !HasFrame(g))
        return;
    const LONG width = ZmGdi::Sat(1LL * g.window.right - g.window.left);
    const LONG height = ZmGdi::Sat(1LL * g.window.bottom - g.window.top);
    // The client rectangle moves into window coordinates, so c.left and c.top are the widths of
    // the left and top borders.
    const RECT c = Shifted(g.client, -g.window.left, -g.window.top);
    // Top and bottom strips run the full width, the side strips only between them. The client area
    // is left untouched, so a frame can be redrawn over a window whose contents are already
    // painted.
    const RECT bands[] = {{0, 0, width, c.top},
                          {0, c.bottom, width, height},
                          {0, c.top, c.left, c.bottom},
                          {c.right, c.top, width, c.bottom}};
    for (const RECT& band : bands)
        FillRect(hdc, &band, GetSysColorBrush(COLOR_BTNFACE));
    // Only where the client area left the bar its room (a control may keep the style for a part of its own).
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    if ((g.style & WS_VSCROLL) && 1LL * width - c.right >= barWidth)
        DrawScrollBar(hwnd, hdc, SB_VERT, RECT{c.right, c.top, c.right + barWidth, c.bottom});
    if ((g.style & WS_HSCROLL) && 1LL * height - c.bottom >= barHeight)
        DrawScrollBar(hwnd, hdc, SB_HORZ, RECT{c.left, c.bottom, c.right, c.bottom + barHeight});
    const RECT whole{0, 0, width, height};
    FrameRect(hdc, &whole, GetSysColorBrush(COLOR_WINDOWFRAME));
    // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a plain border
    // would pass a simple non-zero test.
    if ((g.style & WS_CAPTION) != WS_CAPTION)
        return;
    // The left border's width serves as the margin at the top and right too. The caption ends at
    // c.top at the latest: with c.left 4, c.top 20 and a caption metric of 19 it spans 4 to 20,
    // not 23.
    const LONG edge = c.left;
    RECT caption{
        edge, edge, width - edge,
        std::min<LONG>(c.top, edge + GetSystemMetrics((g.exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION))};
    if (caption.bottom <= caption.top)
        return;
    FillRect(hdc, &caption, GetSysColorBrush(COLOR_ACTIVECAPTION));
    char title[256];
    const int length = GetWindowTextA(hwnd, title, sizeof title);
    if (length <= 0)
        return;
    // The caller's DC gets its text colour, background mode and font back through RestoreDC.
    const int saved = SaveDC(hdc);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    caption.left += 4;
    // DT_NOPREFIX draws an ampersand in the title as it is instead of underlining the next
    // character.
    DrawTextA(hdc, title, length, &caption, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    RestoreDC(hdc, saved);
}

// WM_PRINT: into a DC whose (0, 0) is the window's top-left corner, as the flags ask.
void Print(HWND hwnd, HDC hdc, LPARAM flags)
{
    Geometry g;
    if (!hdc || !QueryUnlocked(hwnd, g))
        return;
    if ((flags & PRF_CHECKVISIBLE) && !g.visible)
        return;
    // The frame comes before the viewport moves, because DrawFrame expects (0, 0) at the window's
    // corner.
    if (flags & PRF_NONCLIENT)
        DrawFrame(hwnd, hdc);
    const RECT client = ClientRectOf(g);
    const int saved = SaveDC(hdc);
    // From here on (0, 0) is the client corner, which the erase and client messages expect. The
    // clip follows the offset because its rectangle is in logical coordinates.
    OffsetViewportOrgEx(hdc, g.client.left - g.window.left, g.client.top - g.window.top, nullptr);
    IntersectClipRect(hdc, 0, 0, client.right, client.bottom);
    if (flags & PRF_ERASEBKGND)
        SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    if (flags & PRF_CLIENT)
        SendMessageA(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hdc), flags);
    if (flags & PRF_CHILDREN) {
        // Back to front, the reverse of ComposeInto: each child paints over the ones below it, so
        // the topmost must come last.
        auto children = User::Internal::ChildrenTopFirst(hwnd);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Geometry c;
            if (!QueryUnlocked(*it, c) || !(c.style & WS_VISIBLE))
                continue;
            const int inner = SaveDC(hdc);
            // Both rectangles share one coordinate system, so their difference is the child's
            // place in this client area. The inner save and restore stop one child's offset and
            // clip from carrying over to the next.
            OffsetViewportOrgEx(hdc, c.window.left - g.client.left, c.window.top - g.client.top, nullptr);
            IntersectClipRect(hdc, 0, 0, ZmGdi::Sat(1LL * c.window.right - c.window.left),
                              ZmGdi::Sat(1LL * c.window.bottom - c.window.top));
            // The child's own window procedure answers, and the same flags make a child with
            // default handling print its own children in turn.
            SendMessageA(*it, WM_PRINT, reinterpret_cast<WPARAM>(hdc), flags);
            RestoreDC(hdc, inner);
        }
    }
    RestoreDC(hdc, saved);
}

// WM_PRINTCLIENT for a window that does not print itself: what it last painted.
void PrintBacking(HWND hwnd, HDC hdc)
{
    // The lock stays held during the blit so that another thread cannot resize and thereby delete
    // the backing bitmap. GDI's lock comes after this one, in the permitted order.
    std::lock_guard lock(Mutex());
    WindowState* s = StateOf(hwnd);
    if (!hdc || !s || !s->client)
        return;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, s->client);
    if (old) {
        BitBlt(hdc, 0, 0, s->clientSize.cx, s->clientSize.cy, memory, 0, 0, SRCCOPY);
        // The backing is taken out of the memory DC again before the DC goes, as the window keeps
        // using it.
        SelectObject(memory, old);
    }
    DeleteDC(memory);
}

// Copies the pixels a window tree shows inside `clip` into `out`, front to back: a window's children (the
// topmost first, each with its own descendants) before its client area, the client area before the frame.
// Each pixel is copied once, from the first window that has it; `remaining` (out coordinates) holds what no
// window has covered and stops the walk once it is empty. `g` is the window's geometry, placed at `at`.
void ComposeInto(const Geometry& g, HBITMAP out, POINT at, const RECT& clip, Region& remaining)
{
    const RECT windowRect{at.x, at.y, ZmGdi::Add(at.x, 1LL * g.window.right - g.window.left),
                          ZmGdi::Add(at.y, 1LL * g.window.bottom - g.window.top)};
    // The box of what is still uncovered is a cheap first test: a window wholly outside it is
    // skipped along with its descendants.
    const RECT windowClip = ZmGdi::IntersectRects(ZmGdi::IntersectRects(clip, windowRect), remaining.Box());
    if (ZmGdi::IsRectEmpty(windowClip))
        return;
    // With window.left 100, client.left 104 and at.x 0, the client area starts at x 4. A child
    // whose window.left is 114 then lands at 14.
    const POINT clientAt{at.x + g.client.left - g.window.left, at.y + g.client.top - g.window.top};
    const RECT clientClip = ZmGdi::IntersectRects(windowClip, Shifted(ClientRectOf(g), clientAt.x, clientAt.y));
    if (!ZmGdi::IsRectEmpty(clientClip)) {
        for (HWND child : User::Internal::ChildrenTopFirst(g.hwnd)) {
            if (remaining.IsEmpty())
                return;
            Geometry c;
            if (!Query(child, c) || !(c.style & WS_VISIBLE))
                continue;
            const POINT childAt{clientAt.x + c.window.left - g.client.left, clientAt.y + c.window.top - g.client.top};
            // Passing clientClip down confines each descendant to the client areas of all its
            // ancestors.
            ComposeInto(c, out, childAt, clientClip, remaining);
        }
    }
    const WindowState* s = StateOf(g.hwnd);
    if (!s)
        return;
    auto blit = [&](HBITMAP from, SIZE size, POINT origin, const RECT& area) {
        const RECT covered = ZmGdi::IntersectRects(
            area, RECT{origin.x, origin.y, ZmGdi::Add(origin.x, size.cx), ZmGdi::Add(origin.y, size.cy)});
        if (!from || ZmGdi::IsRectEmpty(covered) || remaining.IsEmpty())
            return;
        // Only pixels still uncovered are copied, and they leave `remaining` afterwards, so a
        // window further back cannot overwrite them.
        const Region shown = remaining.Intersect(covered);
        for (const RECT& r : shown.Rects())
            CopyPixels(from, r.left - origin.x, r.top - origin.y, out, r.left, r.top, r.right - r.left,
                       r.bottom - r.top, true);
        if (!shown.IsEmpty())
            remaining = Region::Combine(remaining, shown, RGN_DIFF);
    };
    // The frame bitmap has the size of the whole window, client area included. Blitting the client
    // first takes its pixels out of `remaining`, so the frame cannot paint over them.
    blit(s->client, s->clientSize, clientAt, clientClip);
    blit(s->frame, s->frameSize, at, windowClip);
}

// Composes `hwnd` at `at` into `area` of `out`; what no window covers turns opaque black.
void ComposeRoot(HWND hwnd, HBITMAP out, POINT at, const RECT& area)
{
    Geometry g;
    if (!Query(hwnd, g) || ZmGdi::IsRectEmpty(area))
        return;
    Region remaining = RectRegion(area);
    ComposeInto(g, out, at, area, remaining);
    if (remaining.IsEmpty())
        return;
    // Needed while the raw pixel rows are written; the paint lock, held by both callers, was taken
    // first.
    std::lock_guard gdi(ZmGdi::Lock());
    auto b = ZmGdi::FindBitmap(out);
    if (!b || !b->bits || b->bpp != 32)
        return;
    for (const RECT& r : remaining.Rects()) {
        const RECT c = ZmGdi::IntersectRects(r, RECT{0, 0, b->width, b->height});
        for (LONG y = c.top; y < c.bottom; ++y)
            std::fill_n(b->Row32(y) + c.left, c.right - c.left, 0xFF000000u);
    }
}

} // namespace

// True means the message was dealt with here and `result` is its answer; false leaves both to the
// caller.
bool Paint::Detail::DefaultPaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (msg) {
    case WM_PAINT: {
        // The begin and end pair validates the update region even though nothing is drawn. Without
        // it the window would keep being sent WM_PAINT.
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return true;
    }
    case WM_ERASEBKGND: {
        Geometry g;
        // With no DC or no class brush the result stays 0, which tells the sender that the
        // background was not erased.
        if (!wParam || !QueryUnlocked(hwnd, g) || !g.classBackground)
            return true;
        const RECT client = ClientRectOf(g);
        FillRect(reinterpret_cast<HDC>(wParam), &client, g.classBackground);
        result = 1;
        return true;
    }
    case WM_NCPAINT:
        // A window DC has its origin at the window's corner, as DrawFrame requires.
        if (HDC hdc = GetWindowDC(hwnd)) {
            DrawFrame(hwnd, hdc);
            ReleaseDC(hwnd, hdc);
        }
        return true;
    case WM_PRINT:
        Print(hwnd, reinterpret_cast<HDC>(wParam), lParam);
        return true;
    case WM_PRINTCLIENT:
        PrintBacking(hwnd, reinterpret_cast<HDC>(wParam));
        return true;
    case WM_SETREDRAW:
        return true;
    default:
        return false;
    }
}

// ---- system colours -------------------------------------------------------------------------------

namespace {
// The highest valid index, shared by both functions below; the brush table is sized from it.
constexpr int kLastSysColor = COLOR_MENUBAR;
}

// An index out of range gives 0, which is also black, so the colour alone does not show a bad
// index; GetSysColorBrush returns null there.
DWORD GetSysColor(int index) { return index >= 0 && index <= kLastSysColor ? GdiGetDefaultSysColor(index) : 0; }

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index > kLastSysColor)
        return nullptr;
    static std::array<HBRUSH, kLastSysColor + 1> brushes{};
    // Keeps two threads from registering two brushes for one index. The lock is recursive, so a
    // caller may already hold it.
    std::lock_guard lock(Mutex());
    if (!brushes[index]) {
        auto brush = std::make_shared<ZmGdi::BrushObject>();
        brush->logBrush = LOGBRUSH{BS_SOLID, GdiGetDefaultSysColor(index), 0};
        brush->stock = true; // shared by everyone, never deleted
        brushes[index] = static_cast<HBRUSH>(ZmGdi::Register(brush));
    }
    return brushes[index];
}

// ---- test view ------------------------------------------------------------------------------------

HBITMAP Paint::Testing::ComposeWindow(HWND hwnd)
{
    std::lock_guard lock(Mutex());
    Geometry g;
    if (!Query(hwnd, g))
        return nullptr;
    // A window 5000 pixels wide gives a picture of 4096; the rest on the right is cut off,
    // matching the limit of the backings.
    const LONG width = static_cast<LONG>(std::min<long long>(1LL * g.window.right - g.window.left, kMaxBackingSide));
    const LONG height = static_cast<LONG>(std::min<long long>(1LL * g.window.bottom - g.window.top, kMaxBackingSide));
    if (width <= 0 || height <= 0)
        return nullptr;
    HBITMAP out = CreateBacking(width, height, true);
    if (!out)
        return nullptr;
    ComposeRoot(hwnd, out, POINT{0, 0}, RECT{0, 0, width, height});
    return out;
}

bool Paint::Internal::ComposeArea(HWND hwnd, HBITMAP out, POINT origin, const RECT& area)
{
    std::lock_guard lock(Mutex());
    Geometry g;
    if (!Query(hwnd, g) || ZmGdi::IsRectEmpty(area))
        return false;
    RECT clipped;
    {
        std::lock_guard gdi(ZmGdi::Lock());
        auto b = ZmGdi::FindBitmap(out);
        if (!b || !b->bits || b->bpp != 32)
            return false;
        // An area reaching outside the bitmap is trimmed, not refused. If nothing is left,
        // ComposeRoot draws nothing and the answer is still true.
        clipped = ZmGdi::IntersectRects(area, RECT{0, 0, b->width, b->height});
    }
    // The window's corner goes to minus origin: with origin (30, 20) it lies at (-30, -20), so
    // window point (30, 20) falls on pixel (0, 0).
    ComposeRoot(hwnd, out, POINT{-origin.x, -origin.y}, clipped);
    return true;
}

BOOL Paint::Testing::SaveWindowAsPng(HWND hwnd, LPCSTR path)
{
    HBITMAP image = ComposeWindow(hwnd);
    if (!image)
        return FALSE;
    const BOOL saved = GdiSaveBitmapAsPng(image, path, FALSE);
    DeleteObject(image);
    return saved;
}

COLORREF Paint::Testing::GetComposedPixel(HWND hwnd, int x, int y)
{
    Geometry g;
    if (!QueryUnlocked(hwnd, g))
        return CLR_INVALID;
    HBITMAP image = ComposeWindow(hwnd);
    if (!image)
        return CLR_INVALID;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, image);
    // x and y are client coordinates, while the picture starts at the window's corner, so the
    // border widths are added.
    const COLORREF c = GetPixel(memory, x + g.client.left - g.window.left, y + g.client.top - g.window.top);
    // The picture must leave the DC first, since a bitmap still selected into one cannot be
    // deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(image);
    return c;
}

HBITMAP Paint::Testing::GetBackingBitmap(HWND hwnd)
{
    std::lock_guard lock(Mutex());
    Geometry g;
    WindowState* s = StateOf(hwnd);
    if (!s || !Query(hwnd, g))
        return nullptr;
    // Brings the bitmap to the current client size first. The window keeps ownership: callers must
    // not delete it, and a later size change replaces it and ends this handle.
    EnsureBackings(g, *s);
    return s->client;
}
