// Pens, brushes, lines, rectangles, fills, blits, stretching and alpha blending.

#include "Platform/GDI/GdiInternal.h"
#include "Platform/GDI/GdiObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace ZmGdi;

// ---- pens and brushes ---------------------------------------------------------------------------

HPEN CreatePenIndirect(const LOGPEN* plpen)
{
    // The style is unsigned, so a negative value passed to CreatePen arrives here as a huge number
    // and is refused by the same test.
    if (!plpen || plpen->lopnStyle > PS_INSIDEFRAME)
        return nullptr;
    // The lock is held until return, so creating the object and registering its handle form one
    // step for other threads.
    std::lock_guard lock(Lock());
    auto p = std::make_shared<PenObject>();
    p->logPen = *plpen;
    return static_cast<HPEN>(Register(p));
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    // lopnWidth is a POINT whose x holds the width; y is set to 0. All validation is left to
    // CreatePenIndirect.
    LOGPEN lp{static_cast<UINT>(iStyle), POINT{cWidth, 0}, color};
    return CreatePenIndirect(&lp);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush)
{
    // Styles numbered above BS_HATCHED, such as pattern brushes, are refused. The drawing code
    // here therefore has to deal with solid, null and hatched brushes alone.
    if (!plbrush || plbrush->lbStyle > BS_HATCHED)
        return nullptr;
    std::lock_guard lock(Lock());
    auto b = std::make_shared<BrushObject>();
    b->logBrush = *plbrush;
    return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    LOGBRUSH lb{BS_SOLID, color, 0};
    return CreateBrushIndirect(&lb);
}

namespace {

// The fill colour of a brush handle: a brush object, or (HBRUSH)(COLOR_xxx + 1). False for none.
bool BrushColor(HBRUSH hbr, COLORREF& color)
{
    // Small values are treated as system colours before any handle lookup. A registered brush
    // whose handle fell between 1 and 31 would not be reached, so handles must stay out of that
    // range. For example, value 6 gives system colour index 5.
    const UINT_PTR value = reinterpret_cast<UINT_PTR>(hbr);
    if (value >= 1 && value <= 31) {
        color = GdiGetDefaultSysColor(static_cast<int>(value - 1));
        return true;
    }
    // Solid and hatched brushes both yield their lbColor. A null brush or an unknown handle
    // returns false and leaves color unset, so callers must test the result before using it.
    auto b = FindAs<BrushObject>(hbr, Kind::Brush);
    if (!b || b->logBrush.lbStyle == BS_NULL)
        return false;
    // The top byte of a COLORREF is not part of the colour and is dropped, leaving 0x00BBGGRR.
    color = b->logBrush.lbColor & 0xFFFFFF;
    return true;
}

// Works like BrushColor but reads the brush object selected into the DC, so no handle lookup or
// system colour index is involved. False means nothing should be filled, and color is then left
// untouched.
bool StateBrushColor(const DCState& s, COLORREF& color)
{
    if (!s.brush || s.brush->logBrush.lbStyle == BS_NULL)
        return false;
    color = s.brush->logBrush.lbColor & 0xFFFFFF;
    return true;
}

// Cosmetic pen dash patterns: alternating on and off run lengths.
struct Dashes
{
    // Entries at even indices are drawn runs and those at odd indices are gaps. The pointer refers
    // to static tables, so copies of this struct own nothing.
    const int* runs = nullptr;
    int count = 0;
};

// Each table has an even number of entries, which Plot relies on: after wrapping to index 0, even
// still means "on". Styles without a table, including PS_SOLID, PS_NULL and PS_INSIDEFRAME, return
// a count of 0, which Plot treats as unbroken.
Dashes PatternFor(UINT style)
{
    static const int dash[] = {18, 6};
    static const int dot[] = {3, 3};
    static const int dashDot[] = {9, 6, 3, 6};
    static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return {dash, 2};
    case PS_DOT:
        return {dot, 2};
    case PS_DASHDOT:
        return {dashDot, 4};
    case PS_DASHDOTDOT:
        return {dashDotDot, 6};
    default:
        return {};
    }
}

// Lines longer than this are first cut down to the clip box (a few pixels of margin), so that huge
// coordinates cost nothing; their pixels may then differ by one from an uncut line.
constexpr long long kLongLine = 1 << 16;

// Parametric clipping: a point on the line is start + u * delta, and u0..u1 is the part still
// inside after each of the four box edges. For a horizontal line from x = 0 to 100000 and a box of
// 0..100, the right limit is 102, so u1 becomes 0.00102 and x1 becomes 102. Returns false, with
// the ends unchanged, when the line misses the box.
bool ClipLong(double& x0, double& y0, double& x1, double& y1, const RECT& box)
{
    const double l = box.left - 2.0, t = box.top - 2.0, r = box.right + 2.0, b = box.bottom + 2.0;
    double u0 = 0, u1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 - l, r - x0, y0 - t, b - y0};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge: it is either wholly outside, or the edge puts no
        // limit on u. Handling it here also avoids dividing by zero.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // A negative p means the line enters through this edge, which can raise u0; a positive one
        // means it leaves, which can lower u1. Once they cross, no part is inside.
        const double u = q[i] / p[i];
        if (p[i] < 0)
            u0 = std::max(u0, u);
        else
            u1 = std::min(u1, u);
        if (u0 > u1)
            return false;
    }
    // The new start is kept in temporaries because the new end is still computed from the old x0
    // and y0.
    const double nx0 = x0 + u0 * dx, ny0 = y0 + u0 * dy;
    x1 = x0 + u1 * dx;
    y1 = y0 + u1 * dy;
    x0 = nx0;
    y0 = ny0;
    return true;
}

// Draws pixel runs of one pen, keeping the dash phase across the segments of one call.
class LinePainter
{
public:
    // Pen and background settings are copied once, so later changes to the DC do not affect a
    // painter in use. The DC must have a pen selected, and the raster must outlive the painter
    // because it is held by reference.
    LinePainter(const DCObject& dc, const Raster& raster) : m_raster(raster)
    {
        const LOGPEN& lp = dc.state.pen->logPen;
        m_null = lp.lopnStyle == PS_NULL;
        m_color = lp.lopnColor & 0xFFFFFF;
        m_dashes = PatternFor(lp.lopnStyle);
        m_opaque = dc.state.bkMode == OPAQUE;
        m_bk = dc.state.bkColor & 0xFFFFFF;
    }

    bool IsNull() const { return m_null; }

    // Must be called once for every pixel along the line, visible or not, since each call moves
    // the dash pattern on by one.
    void Plot(LONG sx, LONG sy)
    {
        bool on = true;
        if (m_dashes.count) {
            // The on/off choice is made before the counters advance. With PS_DASH, calls 1 to 18
            // draw; the 18th moves to run 1, the next 6 fall in the gap, and then run 0 starts
            // again.
            on = (m_run % 2) == 0;
            if (++m_inRun >= m_dashes.runs[m_run]) {
                m_inRun = 0;
                m_run = (m_run + 1) % m_dashes.count;
            }
        }
        // Gap pixels take the background colour in OPAQUE mode; in any other mode the destination
        // shows through.
        if (on)
            m_raster.Put(sx, sy, m_color);
        else if (m_opaque)
            m_raster.Put(sx, sy, m_bk);
    }

    // Surface coordinates; the end pixel is left out, as GDI does.
    void Segment(LONG x0, LONG y0, LONG x1, LONG y1)
    {
        // A PS_NULL pen and a raster with no bitmap draw nothing, and the dash phase does not
        // move.
        if (m_null || !m_raster.bitmap)
            return;
        double fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
        const RECT& b = m_raster.box;
        // The differences are taken in 64 bits because two LONG coordinates can be further apart
        // than a LONG can hold. When a line is cut here, the removed part does not count towards
        // the dash phase.
        if (std::max(std::llabs(1LL * x1 - x0), std::llabs(1LL * y1 - y0)) > kLongLine &&
            !ClipLong(fx0, fy0, fx1, fy1, b))
            return;
        long long x = std::llround(fx0), y = std::llround(fy0);
        const long long ex = std::llround(fx1), ey = std::llround(fy1);
        // Integer Bresenham with dy kept negative, so a single error term serves all slopes and
        // directions. From (0,0) to (3,1), dx = 3, dy = -1 and err starts at 2; the pixels plotted
        // are (0,0), (1,0) and (2,1).
        const long long dx = std::llabs(ex - x), dy = -std::llabs(ey - y);
        const int sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
        long long err = dx + dy;
        // The test comes before plotting, so the end pixel is skipped and a zero-length segment
        // draws nothing.
        while (x != ex || y != ey) {
            if (x >= b.left && x < b.right && y >= b.top && y < b.bottom)
                Plot(static_cast<LONG>(x), static_cast<LONG>(y));
            else
                Plot(std::numeric_limits<LONG>::min(), 0); // outside: keeps the dash phase only
            // Both tests use the same e2, taken before either step, so one pass can move in x and
            // y together for a diagonal step.
            const long long e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }

private:
    const Raster& m_raster;
    bool m_null = false;
    COLORREF m_color = 0;
    Dashes m_dashes;
    // m_run is the index of the current dash run and m_inRun the number of pixels already spent in
    // it. Neither is reset by Segment, which lets a pattern continue round the corners of a
    // polyline or rectangle.
    int m_run = 0;
    int m_inRun = 0;
    bool m_opaque = false;
    COLORREF m_bk = 0;
};

} // namespace

// ---- lines --------------------------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // The old position is handed back before it is replaced.
    if (lppt)
        *lppt = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc || !lppt)
        return FALSE;
    *lppt = dc->state.position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // The raster is declared before the painter because the painter keeps a reference to it.
    Raster r(*dc);
    LinePainter painter(*dc, r);
    const POINT from = dc->state.position;
    // r.dx and r.dy turn logical coordinates into surface coordinates. The stored position stays
    // logical, so it remains meaningful if the DC's origin changes between calls.
    painter.Segment(Add(from.x, r.dx), Add(from.y, r.dy), Add(x, r.dx), Add(y, r.dy));
    // The position moves even when the pen is null or the line is fully clipped. Each LineTo
    // builds a new painter, so dashes restart with every call, unlike within one Polyline.
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    // At least two points are needed to make a segment; fewer is a failure rather than an empty
    // success.
    if (!dc || !apt || cpt < 2)
        return FALSE;
    Raster r(*dc);
    LinePainter painter(*dc, r);
    // Each segment omits its last pixel and the next one begins there, so joints are plotted once
    // and the very last point stays undrawn. The DC's current position is neither read nor
    // changed.
    for (int i = 1; i < cpt; ++i)
        painter.Segment(Add(apt[i - 1].x, r.dx), Add(apt[i - 1].y, r.dy), Add(apt[i].x, r.dx), Add(apt[i].y, r.dy));
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    Raster r(*dc);
    RECT n = Normalized(Add(left, r.dx), Add(top, r.dy), Add(right, r.dx), Add(bottom, r.dy));
    LinePainter painter(*dc, r);
    COLORREF fill;
    if (StateBrushColor(dc->state, fill)) {
        // Right and bottom are exclusive. For 0,0,10,10 with a visible pen, the outline occupies 0
        // and 9 and the fill covers 1 to 8. With a null pen there is no outline to leave room for
        // at the left and top, and the fill covers 0 to 8.
        RECT inner = painter.IsNull() ? RECT{n.left, n.top, n.right - 1, n.bottom - 1}
                                      : RECT{n.left + 1, n.top + 1, n.right - 1, n.bottom - 1};
        if (!IsRectEmpty(inner))
            r.FillSurfaceRect(inner, fill);
    }
    // The outline is one pixel thick; the pen's width is not consulted.
    if (!painter.IsNull() && n.right - n.left >= 1 && n.bottom - n.top >= 1) {
        const LONG l = n.left, t = n.top, rr = n.right - 1, b = n.bottom - 1;
        // A shape one pixel wide or high is plotted directly. Going round it with four segments
        // would cover most pixels twice, and a 1 x 1 rectangle would vanish because all four
        // segments have zero length.
        if (l == rr || t == b) {
            for (LONG y = t; y <= b; ++y)
                for (LONG x = l; x <= rr; ++x)
                    painter.Plot(x, y);
        } else {
            // The sides run clockwise, each leaving out the corner where the next begins. Every
            // corner is therefore plotted once and the dash pattern flows round the whole outline.
            painter.Segment(l, t, rr, t);
            painter.Segment(rr, t, rr, b);
            painter.Segment(rr, b, l, b);
            painter.Segment(l, b, l, t);
        }
    }
    return TRUE;
}

// ---- fills --------------------------------------------------------------------------------------

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hDC);
    if (!dc || !lprc)
        return 0;
    COLORREF c;
    // A null brush or an unknown handle is reported as failure, before any drawing takes place.
    if (!BrushColor(hbr, c))
        return 0;
    Raster r(*dc);
    // FillRect does not normalise: an inverted rectangle fills nothing.
    r.FillSurfaceRect(
        RECT{Add(lprc->left, r.dx), Add(lprc->top, r.dy), Add(lprc->right, r.dx), Add(lprc->bottom, r.dy)}, c);
    return 1;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hDC);
    if (!dc || !lprc)
        return 0;
    COLORREF c;
    if (!BrushColor(hbr, c))
        return 0;
    Raster r(*dc);
    const RECT s{Add(lprc->left, r.dx), Add(lprc->top, r.dy), Add(lprc->right, r.dx), Add(lprc->bottom, r.dy)};
    // An empty rectangle counts as success. Stopping here matters because the strips below are
    // built outwards from single edges and would not be empty themselves.
    if (IsRectEmpty(s))
        return 1;
    // The frame is four strips, each one pixel thick and inside the rectangle. They overlap at the
    // corners, which does no harm with a plain colour.
    r.FillSurfaceRect(RECT{s.left, s.top, s.right, s.top + 1}, c);
    r.FillSurfaceRect(RECT{s.left, s.bottom - 1, s.right, s.bottom}, c);
    r.FillSurfaceRect(RECT{s.left, s.top, s.left + 1, s.bottom}, c);
    r.FillSurfaceRect(RECT{s.right - 1, s.top, s.right, s.bottom}, c);
    return 1;
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    auto rgn = FindRegion(hrgn);
    COLORREF c;
    if (!dc || !rgn || !BrushColor(hbr, c))
        return FALSE;
    Raster r(*dc);
    // The region's rectangles are in logical coordinates, so each one is shifted by the raster
    // offset before it is filled.
    for (const RECT& part : rgn->region.Rects())
        r.FillSurfaceRect(
            RECT{Add(part.left, r.dx), Add(part.top, r.dy), Add(part.right, r.dx), Add(part.bottom, r.dy)}, c);
    return TRUE;
}

// ---- blits --------------------------------------------------------------------------------------

namespace {

bool UsesSource(DWORD rop)
{
    // The third byte of a raster operation is a truth table whose bit index is pattern * 4 +
    // source * 2 + destination. The source matters if any two entries that differ only in the
    // source bit disagree; shifting by 2 lines them up and 0x33 keeps one of each pair. PATCOPY
    // (0xF0) gives 0, SRCCOPY (0xCC) gives 0x33.
    const DWORD code = (rop >> 16) & 0xFF;
    return ((code >> 2) ^ code) & 0x33;
}

// Applies a ternary raster operation bitwise to pattern, source and destination colours.
DWORD Rop3(DWORD rop, DWORD p, DWORD s, DWORD d)
{
    // Each set bit of the table adds the positions where pattern, source and destination match
    // that bit's index. SRCINVERT has code 0x66, so bits 1, 2, 5 and 6 contribute, and together
    // they equal s ^ d whatever the pattern is. All 32 bits are computed, so callers mask off the
    // top byte.
    const DWORD code = (rop >> 16) & 0xFF;
    DWORD result = 0;
    for (int k = 0; k < 8; ++k) {
        if (!(code & (1u << k)))
            continue;
        result |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    }
    return result;
}

// COLORREF keeps red in the lowest byte while bitmap pixels keep blue there, so red and blue
// change places. The alpha byte of the result is 0.
DWORD ToArgb(COLORREF c) { return (DWORD{GetRValue(c)} << 16) | (DWORD{GetGValue(c)} << 8) | GetBValue(c); }

bool UsesDestination(DWORD rop)
{
    // The same comparison as in UsesSource, for entries that differ only in the destination bit:
    // these are neighbours, hence the shift by 1 and the mask 0x55. DSTINVERT (0x55) gives 0x55,
    // SRCCOPY gives 0.
    const DWORD code = (rop >> 16) & 0xFF;
    return ((code >> 1) ^ code) & 0x55;
}

// Writes a block of source pixels (0xAARRGGBB, w x h, row-major) at logical (x, y) of the destination.
void WriteBlock(const DCObject& dst, int x, int y, int w, int h, const std::vector<DWORD>& px, DWORD rop,
                bool hasSource)
{
    // When hasSource is true, px must hold at least w * h pixels; otherwise it is not read and may
    // be empty.
    Raster r(dst);
    if (!r.bitmap)
        return;
    // With a null brush selected the pattern stays 0, so operations that use it see black.
    DWORD pattern = 0;
    COLORREF brush;
    if (StateBrushColor(dst.state, brush))
        pattern = ToArgb(brush);
    const bool copy = rop == SRCCOPY && hasSource;
    // Without source or destination every pixel gets the same value.
    const bool constant = !hasSource && !UsesDestination(rop);
    // Zeros stand in for source and destination, so this value is correct only when neither
    // affects the result; it is used only under constant. BLACKNESS gives 0, WHITENESS 0xFFFFFF
    // and PATCOPY the brush colour.
    const DWORD fixed = Rop3(rop, pattern, 0, 0) & 0xFFFFFF;
    // The sums are done in 64 bits so that a large x plus the DC offset cannot overflow.
    const long long left = static_cast<long long>(x) + r.dx, top = static_cast<long long>(y) + r.dy;
    const RECT area{Sat(left), Sat(top), Sat(left + w), Sat(top + h)};
    BitmapObject& b = *r.bitmap;
    r.ForEachRun(area, [&](LONG sy, LONG l, LONG rr) {
        // A run may start part-way into the block after clipping, so its row and column are
        // measured from the block's unclipped corner to find the matching source pixel.
        const DWORD* from = hasSource ? px.data() + static_cast<size_t>(sy - top) * w + (l - left) : nullptr;
        if (b.IsArgb32()) {
            DWORD* to = b.Row32(sy);
            if (copy) {
                // A plain copy carries the source's alpha byte across, whereas the other branches
                // write 0 there.
                std::memcpy(to + l, from, static_cast<size_t>(rr - l) * sizeof(DWORD));
            } else if (constant) {
                std::fill(to + l, to + rr, fixed);
            } else {
                for (LONG sx = l; sx < rr; ++sx)
                    to[sx] = Rop3(rop, pattern, from ? from[sx - l] : 0, to[sx]) & 0xFFFFFF;
            }
            return;
        }
        // Other pixel formats go through GetArgb and SetArgb one pixel at a time, with the same
        // three cases as above.
        for (LONG sx = l; sx < rr; ++sx) {
            const DWORD s = from ? from[sx - l] : 0;
            if (copy)
                b.SetArgb(sx, sy, s);
            else
                b.SetArgb(sx, sy, constant ? fixed : Rop3(rop, pattern, s, b.GetArgb(sx, sy)) & 0xFFFFFF);
        }
    });
}

// Reads w x h source pixels at logical (x, y); false when part of it lies outside the source bitmap.
bool ReadBlock(const DCObject& src, int x, int y, int w, int h, std::vector<DWORD>& px)
{
    const BitmapObject* b = src.Target();
    if (!b || !b->bits)
        return false;
    const long long sx0 = static_cast<long long>(x) + src.OffsetX(), sy0 = static_cast<long long>(y) + src.OffsetY();
    // Pixels that fall outside the source bitmap keep this 0, so px is fully sized and usable even
    // when the result is false because of a partial overlap.
    px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    bool inside = sx0 >= 0 && sy0 >= 0 && sx0 + w <= b->width && sy0 + h <= b->height;
    // The columns of each row that lie inside the bitmap.
    const long long i0 = std::clamp<long long>(-sx0, 0, w), i1 = std::clamp<long long>(b->width - sx0, i0, w);
    for (int j = 0; j < h; ++j) {
        const long long sy = sy0 + j;
        if (sy < 0 || sy >= b->height)
            continue;
        DWORD* to = px.data() + static_cast<size_t>(j) * w;
        if (b->IsArgb32()) {
            // With sx0 = -3, w = 10 and a bitmap 5 wide, i0 is 3 and i1 is 8: bitmap columns 0 to
            // 4 land in block columns 3 to 7, and the rest stay 0.
            std::memcpy(to + i0, b->Row32(static_cast<int>(sy)) + sx0 + i0,
                        static_cast<size_t>(i1 - i0) * sizeof(DWORD));
            continue;
        }
        for (long long i = i0; i < i1; ++i)
            to[i] = b->GetArgb(static_cast<int>(sx0 + i), static_cast<int>(sy));
    }
    return inside;
}

// The part of a w x h block at logical (x, y) that can reach the destination's clip, so that huge
// arguments cost nothing.
bool ClipBlock(const DCObject& dst, int& x, int& y, int& w, int& h, int& offX, int& offY)
{
    Raster r(dst);
    if (!r.bitmap)
        return false;
    // The block is intersected with the clip box in surface coordinates, using 64-bit sums, and
    // converted back to logical ones below. On false the arguments are left unchanged.
    const long long l = std::max<long long>(static_cast<long long>(x) + r.dx, r.box.left);
    const long long t = std::max<long long>(static_cast<long long>(y) + r.dy, r.box.top);
    const long long rr = std::min<long long>(static_cast<long long>(x) + r.dx + w, r.box.right);
    const long long b = std::min<long long>(static_cast<long long>(y) + r.dy + h, r.box.bottom);
    if (l >= rr || t >= b)
        return false;
    // offX and offY tell how much was cut from the left and top, which a caller must add to its
    // source origin to stay aligned. With no DC offset, x = -5, w = 20 and a box starting at 0,
    // offX is 5, x becomes 0 and w becomes 15. They are computed before x and y are overwritten.
    offX = static_cast<int>(l - r.dx - x);
    offY = static_cast<int>(t - r.dy - y);
    x = static_cast<int>(l - r.dx);
    y = static_cast<int>(t - r.dy);
    w = static_cast<int>(rr - l);
    h = static_cast<int>(b - t);
    return true;
}

} // namespace

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    std::lock_guard lock(Lock());
    auto dc = FindDC(hdc);
    // There is no source DC here, so an operation whose result depends on a source is refused.
    if (!dc || UsesSource(rop))
        return FALSE;
    // Extents may be negative: the two corners are put in order before clipping.
    RECT n = Normalized(x, y, x + w, y + h);
    int cx = n.left, cy = n.top, cw = n.right - n.left, ch = n.bottom - n.top, ox, oy;
    // Having nothing visible to paint is a success, not an error.
    if (!ClipBlock(*dc, cx, cy, cw, ch, ox, oy))
        return TRUE;
    WriteBlock(*dc, cx, cy, cw, ch, {}, rop == SRCCOPY ? PATCOPY : rop, false);
    return TRUE;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    std::lock_guard lock(Lock());
    auto dst = FindDC(hdc);
    if (!dst)
        return FALSE;
    // Such operations do not need hdcSrc, so it is not looked up and may be null. PatBlt takes
    // Lock() again on the same thread, so that mutex has to be recursive.
    if (!UsesSource(rop))
        return PatBlt(hdc, x, y, cx, cy, rop);
    auto src = FindDC(hdcSrc);
    // Negative sizes are refused here; mirroring is handled by StretchBlt.
    if (!src || cx < 0 || cy < 0)
        return FALSE;
    int ox, oy;
    // This shrinks x, y, cx and cy in place, so from here on the source origin must be used
    // together with ox and oy.
    if (!ClipBlock(*dst, x, y, cx, cy, ox, oy))
        return TRUE;
    // A copy between two different 32-bit bitmaps, from inside the source, goes row by row in place.
    const BitmapObject* sb = src->Target();
    Raster r(*dst);
    // The direct path is limited to distinct bitmaps because memcpy must not work on overlapping
    // rows, and writing could destroy source rows not yet read.
    if (rop == SRCCOPY && sb && sb->bits && sb->IsArgb32() && r.bitmap && r.bitmap->IsArgb32() && r.bitmap != sb) {
        const long long sx0 = static_cast<long long>(x1) + ox + src->OffsetX();
        const long long sy0 = static_cast<long long>(y1) + oy + src->OffsetY();
        // A source rectangle that sticks out of its bitmap falls through to ReadBlock, which
        // supplies 0 for the missing pixels.
        if (sx0 >= 0 && sy0 >= 0 && sx0 + cx <= sb->width && sy0 + cy <= sb->height) {
            const long long left = static_cast<long long>(x) + r.dx, top = static_cast<long long>(y) + r.dy;
            const RECT area{Sat(left), Sat(top), Sat(left + cx), Sat(top + cy)};
            r.ForEachRun(area, [&](LONG ty, LONG l, LONG rr) {
                std::memcpy(r.bitmap->Row32(ty) + l, sb->Row32(static_cast<int>(sy0 + (ty - top))) + sx0 + (l - left),
                            static_cast<size_t>(rr - l) * sizeof(DWORD));
            });
            return TRUE;
        }
    }
    std::vector<DWORD> px; // read first: source and destination may be the same bitmap
    // The result is ignored because a partly outside source is still drawn. The case of no source
    // bitmap at all is caught by the test that follows.
    ReadBlock(*src, x1 + ox, y1 + oy, cx, cy, px);
    if (!src->Target() || !src->Target()->bits)
        return FALSE;
    WriteBlock(*dst, x, y, cx, cy, px, rop, true);
    return TRUE;
}

namespace ZmGdi {

// Averages, for each destination pixel, the source area it covers. Column and row overlaps are
// worked out separately and multiplied. dw and dh are the full destination size and must be
// positive; part selects a window of it in destination coordinates, and out receives just that
// window, row by row.
void BoxResample(const BitmapObject& src, double sx, double sy, double sw, double sh, int dw, int dh,
                 std::vector<DWORD>& out, const RECT* part)
{
    const RECT window = part ? *part : RECT{0, 0, dw, dh};
    const int ow = window.right - window.left;
    struct Tap
    {
        int index;
        double weight;
    };
    // Lists, for each destination index, the source indices it overlaps and by how much. Shrinking
    // 3 source pixels to 2 gives a step of 1.5: index 0 gets pixel 0 with weight 1 and pixel 1
    // with 0.5; index 1 gets pixel 1 with 0.5 and pixel 2 with 1.
    auto taps = [](double start, double length, int count, int limit) {
        std::vector<std::vector<Tap>> all(static_cast<size_t>(count));
        const double step = length / count;
        for (int i = 0; i < count; ++i) {
            const double a = start + i * step, b = a + step;
            for (int p = static_cast<int>(std::floor(a)); p < static_cast<int>(std::ceil(b)); ++p) {
                const double w = std::min<double>(b, p + 1) - std::max<double>(a, p);
                // The small threshold drops slivers caused by floating-point rounding, and the
                // index test keeps GetArgb within the bitmap.
                if (w > 1e-9 && p >= 0 && p < limit)
                    all[static_cast<size_t>(i)].push_back(Tap{p, w});
            }
        }
        return all;
    };
    const auto cols = taps(sx, sw, dw, src.width);
    const auto rows = taps(sy, sh, dh, src.height);
    // This is the full footprint of one destination pixel, not the sum of the weights kept. Where
    // the footprint hangs over the bitmap's edge, the missing part therefore counts as 0 and the
    // pixel fades.
    const double area = (sw / dw) * (sh / dh);
    out.assign(static_cast<size_t>(ow) * static_cast<size_t>(window.bottom - window.top), 0);
    for (int j = window.top; j < window.bottom; ++j)
        for (int i = window.left; i < window.right; ++i) {
            double acc[4] = {0, 0, 0, 0};
            for (const Tap& ry : rows[static_cast<size_t>(j)])
                for (const Tap& cx : cols[static_cast<size_t>(i)]) {
                    const DWORD p = src.GetArgb(cx.index, ry.index);
                    const double w = ry.weight * cx.weight;
                    for (int k = 0; k < 4; ++k)
                        acc[k] += w * ((p >> (8 * k)) & 0xFF);
                }
            DWORD v = 0;
            for (int k = 0; k < 4; ++k) {
                // Rounds to the nearest value; the clamp ensures that no channel can spill into
                // its neighbour when packed.
                const long c = std::lround(acc[k] / area);
                v |= static_cast<DWORD>(std::clamp<long>(c, 0, 255)) << (8 * k);
            }
            out[static_cast<size_t>(j - window.top) * ow + (i - window.left)] = v;
        }
}

} // namespace ZmGdi

namespace {

// A one-dimensional extent with its sign separated out, so that resampling works on positive
// lengths and mirroring becomes a plain flag.
struct Span
{
    int start; // lowest coordinate
    int length;
    bool negative;
};

Span SpanOf(int origin, int extent)
{
    // A negative extent runs backwards from the origin and includes it: origin 10 with extent -4
    // covers 7 to 10, so start is 7 and length 4.
    return extent < 0 ? Span{origin + extent + 1, -extent, true} : Span{origin, extent, false};
}

// Source pixels for the part of a destination block of dw x dh (in block coordinates) resampled from the
// source rectangle; `out` holds the part's pixels, row-major.
bool Resample(const DCObject& src, Span sx, Span sy, int dw, int dh, bool halftone, bool mirrorX, bool mirrorY,
              const RECT& part, std::vector<DWORD>& out)
{
    const BitmapObject* b = src.Target();
    if (!b || !b->bits)
        return false;
    // The source spans are logical; adding the DC offset gives bitmap coordinates.
    const double x0 = static_cast<double>(sx.start) + src.OffsetX(), y0 = static_cast<double>(sy.start) + src.OffsetY();
    // The part before mirroring.
    const RECT plain{mirrorX ? dw - part.right : part.left, mirrorY ? dh - part.bottom : part.top,
                     mirrorX ? dw - part.left : part.right, mirrorY ? dh - part.top : part.bottom};
    // plain is the window to resample as if nothing were mirrored. With dw = 10 and a mirrored
    // part covering 0 to 3, the pixels come from columns 7 to 10, and the flip at the end puts
    // them in order.
    const int pw = plain.right - plain.left, ph = plain.bottom - plain.top;
    std::vector<DWORD> px;
    if (halftone) {
        BoxResample(*b, x0, y0, sx.length, sy.length, dw, dh, px, &plain);
    } else {
        px.assign(static_cast<size_t>(pw) * static_cast<size_t>(ph), 0);
        for (int j = plain.top; j < plain.bottom; ++j) {
            // Picks the source row under the centre of destination row j, in integer arithmetic.
            // Shrinking 4 rows to 2 takes rows 1 and 3; stretching 2 rows to 4 takes 0, 0, 1, 1.
            // Columns are chosen in the same way.
            const long long py = static_cast<long long>(y0) + (2LL * j + 1) * sy.length / (2LL * dh);
            if (py < 0 || py >= b->height)
                continue;
            // The pointer is shifted back by plain.left so that the block column i can index it
            // directly.
            DWORD* to = px.data() + static_cast<size_t>(j - plain.top) * pw - plain.left;
            for (int i = plain.left; i < plain.right; ++i) {
                const long long pxl = static_cast<long long>(x0) + (2LL * i + 1) * sx.length / (2LL * dw);
                if (pxl >= 0 && pxl < b->width)
                    to[i] = b->GetArgb(static_cast<int>(pxl), static_cast<int>(py));
            }
        }
    }
    if (!mirrorX && !mirrorY) {
        out = std::move(px);
        return true;
    }
    // The window is already the right one, so each axis is just reversed within it.
    out.resize(px.size());
    for (int j = 0; j < ph; ++j)
        for (int i = 0; i < pw; ++i)
            out[static_cast<size_t>(j) * pw + i] =
                px[static_cast<size_t>(mirrorY ? ph - 1 - j : j) * pw + (mirrorX ? pw - 1 - i : i)];
    return true;
}

// The part of a w x h block at logical (x, y) that lies inside the destination's clip box, in block
// coordinates; false when none does.
bool VisiblePart(const DCObject& dst, int x, int y, int w, int h, RECT& part)
{
    // Unlike ClipBlock, this leaves the block alone and reports a window into it, since the scale
    // depends on the block's full size. With left = -5, w = 20 and a clip box of 0..100, the part
    // runs from 5 to 20.
    Raster r(dst);
    if (!r.bitmap)
        return false;
    const long long left = static_cast<long long>(x) + r.dx, top = static_cast<long long>(y) + r.dy;
    const long long l = std::max<long long>(left, r.box.left), t = std::max<long long>(top, r.box.top);
    const long long rr = std::min<long long>(left + w, r.box.right), b = std::min<long long>(top + h, r.box.bottom);
    if (l >= rr || t >= b)
        return false;
    part = RECT{static_cast<LONG>(l - left), static_cast<LONG>(t - top), static_cast<LONG>(rr - left),
                static_cast<LONG>(b - top)};
    return true;
}

// Destination extents of a stretch are bounded so that one call cannot allocate without limit.
constexpr long long kMaxStretchPixels = 1LL << 26;

} // namespace

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop)
{
    std::lock_guard lock(Lock());
    auto dst = FindDC(hdcDest);
    if (!dst)
        return FALSE;
    if (!UsesSource(rop))
        return PatBlt(hdcDest, xDest, yDest, wDest, hDest, rop);
    auto src = FindDC(hdcSrc);
    if (!src)
        return FALSE;
    // Zero extents are a failure here, while AlphaBlend accepts them as nothing to do. The test
    // also protects the divisions by the destination size in Resample.
    if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0)
        return FALSE;
    // Equal positive sizes need no resampling. Equal negative ones do not qualify, because BitBlt
    // refuses them.
    if (wDest == wSrc && hDest == hSrc && wDest > 0 && hDest > 0)
        return BitBlt(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, rop);
    const Span dx = SpanOf(xDest, wDest), dy = SpanOf(yDest, hDest);
    const Span sx = SpanOf(xSrc, wSrc), sy = SpanOf(ySrc, hSrc);
    // The limit applies to the full destination size, not to its visible part: 8192 x 8192 is
    // exactly 1 << 26 and still passes.
    if (static_cast<long long>(dx.length) * dy.length > kMaxStretchPixels)
        return FALSE;
    // Checked up front, which is why Resample's result can be ignored below.
    if (!src->Target() || !src->Target()->bits)
        return FALSE;
    RECT part;
    if (!VisiblePart(*dst, dx.start, dy.start, dx.length, dy.length, part))
        return TRUE;
    std::vector<DWORD> px;
    // The image is flipped on an axis only if the two signs differ; two negative extents cancel
    // out. The stretch mode comes from the destination DC. All source pixels are read into px
    // before any are written, so both DCs may share a bitmap.
    Resample(*src, sx, sy, dx.length, dy.length, dst->state.stretchMode == HALFTONE, dx.negative != sx.negative,
             dy.negative != sy.negative, part, px);
    WriteBlock(*dst, dx.start + part.left, dy.start + part.top, part.right - part.left, part.bottom - part.top, px, rop,
               true);
    return TRUE;
}

namespace {

// The blend below for whole groups of four pixels, d' = min(s + (d·(255 − a) + 127) / 255, 255) a channel, with
// the division done as (v + 1 + (v >> 8)) >> 8, which equals it for every v up to 255·255 + 127. Clear and
// opaque pixels come out as the blend's skips and copies leave them. Returns how many pixels it did.
LONG BlendPremultipliedOver(const DWORD* from, DWORD* to, LONG n)
{
    LONG i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), round = _mm_set1_epi16(127),
                  one = _mm_set1_epi16(1);
    // Handles two pixels widened to 16 bits a channel. The shuffles copy each pixel's alpha, its
    // fourth word, over all four of its channels.
    auto half = [&](__m128i s, __m128i d) {
        const __m128i alpha =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        // The largest v is 65152 and the largest sum in the next step 65407, so both fit in
        // unsigned 16 bits. For d = 200 and a = 128, v is 25527 and q is (25527 + 1 + 99) >> 8 =
        // 100, the same as 25527 / 255.
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, alpha)), round);
        const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        return _mm_add_epi16(s, q);
    };
    // Only whole groups of four are taken; up to three pixels are left for the caller. The loads
    // and stores are the unaligned kind because a run can start at any pixel.
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        // Packing saturates at 255, which supplies the min of the formula.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(lo, hi));
    }
#else
    (void)from;
    (void)to;
    (void)n;
#endif
    // Without SSE2 this is 0, and the caller's scalar loop then does the entire run.
    return i;
}

} // namespace

BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn)
{
    std::lock_guard lock(Lock());
    auto dst = FindDC(hdcDest);
    auto src = FindDC(hdcSrc);
    // Source-over with no flags is the one supported operation; anything else is refused before
    // pixels are touched.
    if (!dst || !src || ftn.BlendOp != AC_SRC_OVER || ftn.BlendFlags != 0)
        return FALSE;
    if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0)
        return FALSE;
    const BitmapObject* sb = src->Target();
    if (!sb || !sb->bits)
        return FALSE;
    const bool perPixel = (ftn.AlphaFormat & AC_SRC_ALPHA) != 0;
    // Per-pixel blending needs an alpha byte in the source, which only the 32-bit depth provides.
    if (perPixel && sb->bpp != 32)
        return FALSE;
    // The source rectangle must lie inside the source bitmap.
    const long long sx = static_cast<long long>(xoriginSrc) + src->OffsetX();
    const long long sy = static_cast<long long>(yoriginSrc) + src->OffsetY();
    // This comes before the test for empty sizes, so an origin outside the bitmap fails even if
    // the rectangle is empty.
    if (sx < 0 || sy < 0 || sx + wSrc > sb->width || sy + hSrc > sb->height)
        return FALSE;
    if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0)
        return TRUE;
    if (static_cast<long long>(wDest) * hDest > kMaxStretchPixels)
        return FALSE;

    RECT part;
    if (!VisiblePart(*dst, xoriginDest, yoriginDest, wDest, hDest, part))
        return TRUE;
    const int pw = part.right - part.left;
    Raster r(*dst);
    const DWORD constant = ftn.SourceConstantAlpha;
    // An unscaled per-pixel blend at full strength between two different 32-bit bitmaps reads the source
    // in place: clear pixels are skipped and runs of opaque ones copied, as the blend below leaves them.
    if (wDest == wSrc && hDest == hSrc && perPixel && constant == 255 && sb->IsArgb32() && r.bitmap &&
        r.bitmap->IsArgb32() && r.bitmap != sb) {
        // area is the visible part in surface coordinates. VisiblePart has already cut it to the
        // clip box, so narrowing back to LONG loses nothing.
        const long long left = static_cast<long long>(xoriginDest) + r.dx + part.left;
        const long long top = static_cast<long long>(yoriginDest) + r.dy + part.top;
        const RECT area{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + pw),
                        static_cast<LONG>(top + part.bottom - part.top)};
        const long long sourceLeft = sx + part.left, sourceTop = sy + part.top;
        r.ForEachRun(area, [&](LONG ty, LONG l, LONG rr) {
            // The sizes are equal, so a step in the destination is the same step in the source,
            // and both start at the visible part's corner.
            const DWORD* from = sb->Row32(static_cast<int>(sourceTop + (ty - top))) + (sourceLeft + (l - left));
            DWORD* to = r.bitmap->Row32(ty) + l;
            const LONG n = rr - l;
            // The vector routine does the leading pixels and reports how far it got; the loop
            // below finishes the run from there.
            LONG i = BlendPremultipliedOver(from, to, n);
            while (i < n) {
                const DWORD s = from[i];
                // The whole pixel is tested, not just its alpha: one with zero alpha but some
                // colour still adds that colour to the destination.
                if (s == 0) {
                    ++i;
                } else if ((s >> 24) == 255) {
                    LONG j = i + 1;
                    while (j < n && (from[j] >> 24) == 255)
                        ++j;
                    std::memcpy(to + i, from + i, static_cast<size_t>(j - i) * sizeof(DWORD));
                    i = j;
                } else {
                    // The source is premultiplied: d' = s + d·(255 − a) / 255, each channel at most 255.
                    const DWORD d = to[i], keep = 255 - (s >> 24);
                    DWORD result = 0;
                    for (int k = 0; k < 4; ++k) {
                        // With a source channel of 100, alpha 128 and a destination of 200, keep
                        // is 127 and the result is 100 + (25400 + 127) / 255 = 200.
                        const DWORD v = ((s >> (8 * k)) & 0xFF) + (((d >> (8 * k)) & 0xFF) * keep + 127) / 255;
                        result |= std::min<DWORD>(v, 255) << (8 * k);
                    }
                    to[i++] = result;
                }
            }
        });
        return TRUE;
    }
    std::vector<DWORD> px;
    // Both branches fill px with just the visible part, pw pixels a row. Copying first also makes
    // blending within one bitmap work, since no source pixel is read after writing begins.
    if (wDest == wSrc && hDest == hSrc)
        ReadBlock(*src, xoriginSrc + part.left, yoriginSrc + part.top, pw, part.bottom - part.top, px);
    else
        Resample(*src, Span{xoriginSrc, wSrc, false}, Span{yoriginSrc, hSrc, false}, wDest, hDest,
                 dst->state.stretchMode == HALFTONE, false, false, part, px);

    const bool sourceHasAlpha = sb->bpp == 32;
    // Integer division by 255 rounded to nearest: 127 gives 0 and 128 gives 1.
    auto div255 = [](DWORD v) { return (v + 127) / 255; };
    auto blend = [&](DWORD s, DWORD d) {
        DWORD result = 0;
        if (perPixel) {
            // Premultiplied source over the destination: d' = s·k + d·(1 − a·k). A clear source pixel
            // leaves the destination as it is, an opaque one at full strength replaces it.
            if (s == 0)
                return d;
            // This shortcut needs the constant alpha at 255 as well; at a lower strength an opaque
            // pixel must still be mixed with the destination.
            if (constant == 255 && (s >> 24) == 255)
                return s;
            DWORD sc[4];
            // The constant scales alpha along with the colours, which keeps the source
            // premultiplied. An opaque pixel with a constant of 128 ends up with a = 128, so the
            // destination keeps 127 parts of 255.
            for (int k = 0; k < 4; ++k)
                sc[k] = div255(((s >> (8 * k)) & 0xFF) * constant);
            const DWORD a = sc[3];
            for (int k = 0; k < 4; ++k) {
                const DWORD v = sc[k] + div255(((d >> (8 * k)) & 0xFF) * (255 - a));
                result |= std::min<DWORD>(v, 255) << (8 * k);
            }
        } else {
            // Without per-pixel alpha the constant alone sets the mix, and the source alpha is
            // blended as ordinary data. Sources of other depths count as fully opaque.
            const DWORD sAlpha = sourceHasAlpha ? s >> 24 : 255;
            const DWORD sWithAlpha = (s & 0xFFFFFF) | (sAlpha << 24);
            // The two weights add up to 255. With a constant of 64, source 200 and destination
            // 100, the channel is (12800 + 19100 + 127) / 255 = 125.
            for (int k = 0; k < 4; ++k) {
                const DWORD v =
                    div255(((sWithAlpha >> (8 * k)) & 0xFF) * constant + ((d >> (8 * k)) & 0xFF) * (255 - constant));
                result |= std::min<DWORD>(v, 255) << (8 * k);
            }
        }
        return result;
    };
    const long long left = static_cast<long long>(xoriginDest) + r.dx + part.left;
    const long long top = static_cast<long long>(yoriginDest) + r.dy + part.top;
    const RECT area{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + pw),
                    static_cast<LONG>(top + part.bottom - part.top)};
    // The bitmap is known to exist here, because VisiblePart returns false without one.
    BitmapObject& b = *r.bitmap;
    r.ForEachRun(area, [&](LONG ty, LONG l, LONG rr) {
        // px holds only the visible part, so rows are pw apart and offsets are taken from that
        // part's corner.
        const DWORD* from = px.data() + static_cast<size_t>(ty - top) * pw + (l - left);
        if (b.IsArgb32()) {
            DWORD* to = b.Row32(ty);
            for (LONG tx = l; tx < rr; ++tx)
                to[tx] = blend(from[tx - l], to[tx]);
            return;
        }
        // Formats other than 32-bit are read, blended and written back one pixel at a time through
        // the bitmap's own conversions.
        for (LONG tx = l; tx < rr; ++tx)
            b.SetArgb(tx, ty, blend(from[tx - l], b.GetArgb(tx, ty)));
    });
    return TRUE;
}
