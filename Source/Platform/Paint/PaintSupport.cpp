// Geometry, visible regions, backing bitmaps and pixel copies for window painting.

#include "Platform/Paint/PaintState.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Paint::Detail {

// Works out where a window's drawing may show and keeps the bitmaps that hold it. Window geometry
// goes in with all windows in one coordinate system; visible regions come out relative to the
// client or window corner. Backings are resized through CreateBacking and CopyPixels, so old
// contents survive a change of size. The geometry and backing helpers rely on the caller holding
// the paint lock, while those that look up GDI handles take GDI's lock themselves.
bool HasFrame(const Geometry& g)
{
    return g.window.left != g.client.left || g.window.top != g.client.top || g.window.right != g.client.right ||
           g.window.bottom != g.client.bottom;
}

RECT ClientRectOf(const Geometry& g)
{
    // A client area whose edges have crossed counts as empty instead of getting a negative size.
    return RECT{0, 0, ZmGdi::Sat(std::max(0LL, 1LL * g.client.right - g.client.left)),
                ZmGdi::Sat(std::max(0LL, 1LL * g.client.bottom - g.client.top))};
}

RECT Shifted(RECT r, LONG dx, LONG dy)
{
    return RECT{ZmGdi::Add(r.left, dx), ZmGdi::Add(r.top, dy), ZmGdi::Add(r.right, dx), ZmGdi::Add(r.bottom, dy)};
}

Region RectRegion(const RECT& r)
{
    // Empty or inverted rectangles become the empty region, so callers may pass an intersection
    // that came out empty.
    if (r.right <= r.left || r.bottom <= r.top)
        return Region();
    return Region::FromRect(r.left, r.top, r.right, r.bottom);
}

Region VisibleRegion(const Geometry& g, bool clientArea)
{
    if (!g.visible || g.destroying)
        return Region();
    const RECT base = clientArea ? g.client : g.window;
    Region r = RectRegion(base);
    Geometry cur = g;
    // Climbs from the window to its top-level ancestor. Each step cuts the region to the parent's
    // client area, then takes away what lies in front of `cur`, so a sibling covering an ancestor
    // hides this window too.
    while (cur.parent && !r.IsEmpty()) {
        Geometry p;
        if (!Query(cur.parent, p))
            return Region();
        r = r.Intersect(p.client);
        if (cur.style & WS_CLIPSIBLINGS) {
            // The list starts with the topmost, so the loop ends at the window itself: siblings
            // behind it hide nothing.
            for (HWND sibling : User::Internal::ChildrenTopFirst(cur.parent)) {
                if (sibling == cur.hwnd)
                    break;
                Geometry s;
                if (Query(sibling, s) && (s.style & WS_VISIBLE))
                    r = Region::Combine(r, RectRegion(s.window), RGN_DIFF);
            }
        }
        cur = p;
    }
    // Nothing of a minimised window's tree shows.
    if (!cur.parent && (cur.style & WS_MINIMIZE))
        return Region();
    if (g.style & WS_CLIPCHILDREN) {
        for (HWND child : User::Internal::ChildrenTopFirst(g.hwnd)) {
            Geometry c;
            // Children show only inside the client area, so they never hide the frame.
            if (Query(child, c) && (c.style & WS_VISIBLE))
                r = Region::Combine(r, RectRegion(ZmGdi::IntersectRects(c.window, g.client)), RGN_DIFF);
        }
    }
    // Until here all was in the shared coordinates. With base.left 104, a visible strip from 114
    // to 150 becomes 10 to 46.
    r.Offset(-base.left, -base.top);
    return r;
}

namespace {

// Keeps what the old bitmap held at the top-left of the new one.
void Resize(HBITMAP& bitmap, SIZE& size, long long width, long long height)
{
    const int w = static_cast<int>(std::clamp<long long>(width, 0, kMaxBackingSide));
    const int h = static_cast<int>(std::clamp<long long>(height, 0, kMaxBackingSide));
    // The usual case, since this runs again whenever the backings are needed; an unchanged size
    // keeps the bitmap and its handle.
    if (bitmap && size.cx == w && size.cy == h)
        return;
    HBITMAP fresh = (w > 0 && h > 0) ? CreateBacking(w, h, false) : nullptr;
    // Only the part common to both sizes is copied: going from 100 x 80 to 150 x 60 keeps 100 x
    // 60.
    if (bitmap && fresh)
        CopyPixels(bitmap, 0, 0, fresh, 0, 0, std::min<int>(w, size.cx), std::min<int>(h, size.cy), false);
    if (bitmap)
        DeleteObject(bitmap);
    bitmap = fresh;
    // The size drops to zero along with the bitmap, whether the area is empty or the creation
    // failed, so the two agree and a later call tries again.
    size = fresh ? SIZE{w, h} : SIZE{0, 0};
}

} // namespace

void EnsureBackings(const Geometry& g, WindowState& s)
{
    // May delete and replace the bitmaps, so read the handles from `s` only after this call.
    Resize(s.client, s.clientSize, 1LL * g.client.right - g.client.left, 1LL * g.client.bottom - g.client.top);
    if (HasFrame(g)) {
        Resize(s.frame, s.frameSize, 1LL * g.window.right - g.window.left, 1LL * g.window.bottom - g.window.top);
    } else if (s.frame) {
        DeleteObject(s.frame);
        s.frame = nullptr;
        s.frameSize = SIZE{0, 0};
    }
}

Region RegionOfHandle(HRGN hrgn)
{
    std::lock_guard lock(ZmGdi::Lock());
    auto r = ZmGdi::FindRegion(hrgn);
    // The region is copied out under the lock; an unknown handle reads as an empty region.
    return r ? r->region : Region();
}

bool SetHandleRegion(HRGN hrgn, const Region& region)
{
    std::lock_guard lock(ZmGdi::Lock());
    auto r = ZmGdi::FindRegion(hrgn);
    if (!r)
        return false;
    r->region = region;
    return true;
}

HBITMAP CreateBacking(int width, int height, bool topDown)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 the top row in memory, a positive one the bottom row.
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // Null on failure; otherwise the caller owns the bitmap. `bits` is dropped because the pixels
    // are reached later through the handle.
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

namespace {

// One row with alpha set, left to right; four pixels at a time where `to` and `from` are the same row or apart.
void CopyOpaque(const DWORD* from, DWORD* to, int n)
{
    const auto a = reinterpret_cast<std::uintptr_t>(from), b = reinterpret_cast<std::uintptr_t>(to);
    const std::uintptr_t bytes = static_cast<std::uintptr_t>(n) * sizeof(DWORD);
    // True when neither row reaches into the other. Addresses are compared as integers, since
    // ordering pointers into different arrays has no defined result.
    const bool apart = b + bytes <= a || a + bytes <= b;
    int x = 0;
#if defined(__SSE2__)
    if (apart || to == from) {
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; x + 4 <= n; x += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_or_si128(v, alpha));
        }
    }
#endif
    // Finishes what the blocks of four left: of 10 pixels, the last two. Without SSE2, or for
    // partly overlapping rows, it does the whole row.
    for (; x < n; ++x)
        to[x] = from[x] | 0xFF000000u;
}

} // namespace

void CopyPixels(HBITMAP src, int sx, int sy, HBITMAP dst, int dx, int dy, int w, int h, bool opaque)
{
    std::lock_guard lock(ZmGdi::Lock());
    auto s = ZmGdi::FindBitmap(src);
    auto d = ZmGdi::FindBitmap(dst);
    if (!s || !d || !s->bits || !d->bits || s->bpp != 32 || d->bpp != 32)
        return;
    // Clip against both bitmaps.
    const int left = std::max({0, -sx, -dx});
    // Limits are offsets within the w x h block. With sx -5, dx 10, w 100, a source 50 wide and a
    // target 80 wide, columns 5 to 54 remain: source 0 to 49, target 15 to 64.
    const int top = std::max({0, -sy, -dy});
    const int right = std::min({w, s->width - sx, d->width - dx});
    const int bottom = std::min({h, s->height - sy, d->height - dy});
    if (right <= left || bottom <= top)
        return;
    for (int y = top; y < bottom; ++y) {
        // Row finds the line for either bitmap's own orientation, so a bottom-up backing can be
        // copied into a top-down picture.
        const auto* from = reinterpret_cast<const DWORD*>(s->Row(sy + y)) + sx + left;
        auto* to = reinterpret_cast<DWORD*>(d->Row(dy + y)) + dx + left;
        // GDI drawing commonly leaves the alpha byte at 0, so pictures meant to be seen get it set
        // to 255. The plain copy keeps all four bytes.
        if (opaque)
            CopyOpaque(from, to, right - left);
        else
            std::memmove(to, from, static_cast<std::size_t>(right - left) * sizeof(DWORD));
    }
}

} // namespace Paint::Detail
