// Regions: banded rectangle sets and the Win32 region calls.

#include "Platform/GDI/GdiObjects.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace ZmGdi {

namespace {

using Spans = std::vector<std::pair<LONG, LONG>>;

// The rectangles of one operand that cover the band starting at y, walked with y increasing: rectangles
// enter in the order of their tops and leave once their bottoms are passed.
class BandWalker
{
public:
    // Sorts indices and leaves the rectangles where they are. The vector is held by reference, so
    // it must outlive the walker and stay unchanged.
    explicit BandWalker(const std::vector<RECT>& rects) : m_rects(rects)
    {
        m_order.reserve(rects.size());
        for (size_t i = 0; i < rects.size(); ++i)
            m_order.push_back(i);
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](size_t a, size_t b) { return rects[a].top < rects[b].top; });
    }

    // The spans at y, sorted; y never decreases between calls.
    void SpansAt(LONG y, Spans& out)
    {
        // m_next only moves forward, so each rectangle enters once over the whole sweep. This is
        // why y may not go back: a rectangle already dropped would not return.
        while (m_next < m_order.size() && m_rects[m_order[m_next]].top <= y)
            m_active.push_back(m_order[m_next++]);
        // Bottoms are exclusive: a rectangle from 0 to 5 covers y = 4 and is dropped at y = 5.
        std::erase_if(m_active, [&](size_t i) { return m_rects[i].bottom <= y; });
        out.clear();
        for (size_t i : m_active)
            if (m_rects[i].top <= y && y < m_rects[i].bottom)
                out.emplace_back(m_rects[i].left, m_rects[i].right);
        std::sort(out.begin(), out.end());
    }

private:
    const std::vector<RECT>& m_rects;
    std::vector<size_t> m_order;
    std::vector<size_t> m_active;
    size_t m_next = 0;
};

// Spans are half-open, and they may overlap when the operand is not canonical, so one hit is
// enough.
bool Inside(const Spans& s, LONG x)
{
    for (const auto& [l, r] : s)
        if (l <= x && x < r)
            return true;
    return false;
}

// Whether a pixel belongs to the result, given its membership in each operand. The four named
// modes give false for a pixel in neither operand, which CombineSpans relies on to close its last
// span.
bool Apply(int mode, bool a, bool b)
{
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    default:
        return a;
    }
}

// The part of a region inside one rectangle, band by band; false (out untouched) when the rectangles are
// not in the banded form Combine makes, so that the general sweep handles them.
bool ClipBanded(const std::vector<RECT>& rects, const RECT& clip, std::vector<RECT>& out)
{
    // Built apart from the output, so that a false return halfway through leaves the output as it
    // was.
    std::vector<RECT> made;
    size_t previousStart = 0;
    bool havePrevious = false;
    LONG lastBottom = std::numeric_limits<LONG>::min();
    for (size_t i = 0; i < rects.size();) {
        const LONG top = rects[i].top, bottom = rects[i].bottom;
        if (top >= bottom || top < lastBottom)
            return false;
        size_t end = i + 1;
        while (end < rects.size() && rects[end].top == top && rects[end].bottom == bottom) {
            // Rectangles of a band must have a gap between them. Touching ones would be a single
            // rectangle in canonical form, so they are refused along with overlapping or unsorted
            // ones.
            if (rects[end].left <= rects[end - 1].right)
                return false;
            ++end;
        }
        // A rectangle that starts inside this band but has another top or bottom breaks the
        // banding.
        if (end < rects.size() && rects[end].top < bottom)
            return false;
        lastBottom = bottom;
        const LONG t = std::max(top, clip.top), b = std::min(bottom, clip.bottom);
        const size_t start = made.size();
        if (t < b)
            for (size_t k = i; k < end; ++k) {
                if (rects[k].left >= rects[k].right)
                    return false;
                const LONG l = std::max(rects[k].left, clip.left), r = std::min(rects[k].right, clip.right);
                if (l < r)
                    made.push_back(RECT{l, t, r, b});
            }
        i = end;
        // Nothing of this band is inside the clip. The previous band stays the candidate for
        // joining, and the bottom test below notices the gap if there is one.
        if (made.size() == start)
            continue;
        // Same spans as the band just above and touching it: that band grows instead.
        const size_t count = made.size() - start;
        // Clipping can make different bands equal. With {0,0,10,5} and {0,5,20,10} clipped to
        // {0,0,10,10}, both bands keep the span 0 to 10 and the first ends where the second
        // starts, so the result is the one rectangle {0,0,10,10}.
        bool same = havePrevious && start - previousStart == count && made[start - 1].bottom == t;
        for (size_t k = 0; same && k < count; ++k)
            same = made[previousStart + k].left == made[start + k].left &&
                   made[previousStart + k].right == made[start + k].right;
        if (same) {
            made.resize(start);
            for (size_t k = previousStart; k < start; ++k)
                made[k].bottom = b;
        } else {
            previousStart = start;
            havePrevious = true;
        }
    }
    out = std::move(made);
    return true;
}

// One band of a region in the banded form: rectangles [begin, end) share its top and bottom.
struct Band
{
    LONG top;
    LONG bottom;
    size_t begin;
    size_t end;
};

// The bands of rectangles in the banded form (bands sorted and apart in y; in each, non-empty rectangles
// sorted and apart in x); false when the rectangles are in another form.
bool BandsOf(const std::vector<RECT>& rects, std::vector<Band>& bands)
{
    // The caller reuses the vector between calls, so bands of an earlier region have to go first.
    bands.clear();
    LONG lastBottom = std::numeric_limits<LONG>::min();
    for (size_t i = 0; i < rects.size();) {
        const LONG top = rects[i].top, bottom = rects[i].bottom;
        // Bands may touch (top equal to lastBottom) but not overlap. Empty or inverted rectangles
        // are refused too, as the edge walk in CombineSpans needs each left to be below its right.
        if (top >= bottom || top < lastBottom || rects[i].left >= rects[i].right)
            return false;
        size_t end = i + 1;
        for (; end < rects.size() && rects[end].top == top && rects[end].bottom == bottom; ++end)
            if (rects[end].left <= rects[end - 1].right || rects[end].left >= rects[end].right)
                return false;
        bands.push_back(Band{top, bottom, i, end});
        lastBottom = bottom;
        i = end;
    }
    return true;
}

// The spans of one band of each operand combined (either may be absent: no spans), apart and sorted.
void CombineSpans(const std::vector<RECT>& a, const Band* ba, const std::vector<RECT>& b, const Band* bb, int mode,
                  Spans& out)
{
    out.clear();
    // An absent band becomes the empty index range 0 to 0 and contributes no edges.
    size_t i = ba != nullptr ? ba->begin : 0, iEnd = ba != nullptr ? ba->end : 0;
    size_t j = bb != nullptr ? bb->begin : 0, jEnd = bb != nullptr ? bb->end : 0;
    // Each side's edges alternate between a span's left and its right: the next edge of a side is its
    // current span's right while inside it, else the next span's left.
    bool inA = false, inB = false, on = false;
    LONG start = 0;
    for (;;) {
        const bool haveA = i < iEnd, haveB = j < jEnd;
        if (!haveA && !haveB)
            break;
        const LONG xa = haveA ? (inA ? a[i].right : a[i].left) : std::numeric_limits<LONG>::max();
        const LONG xb = haveB ? (inB ? b[j].right : b[j].left) : std::numeric_limits<LONG>::max();
        const LONG x = std::min(xa, xb);
        // Both sides are advanced past x before the mode is applied, so edges at the same x count
        // as one step. For RGN_OR of 0 to 5 and 5 to 10, a ends as b begins, the state stays on,
        // and one span 0 to 10 comes out.
        if (haveA && xa == x) {
            if (inA)
                ++i;
            inA = !inA;
        }
        if (haveB && xb == x) {
            if (inB)
                ++j;
            inB = !inB;
        }
        // Only changes of state produce output. For RGN_XOR of 0 to 10 and 5 to 15 the state turns
        // on at 0, off at 5, on at 10 and off at 15, giving the spans 0 to 5 and 10 to 15.
        const bool now = Apply(mode, inA, inB);
        if (now == on)
            continue;
        if (now)
            start = x;
        else
            out.emplace_back(start, x);
        on = now;
    }
}

// Combine of two regions in the banded form, band by band in one pass over both: the result is the
// canonical one the general sweep gives (bands split where either operand's bands begin or end, equal
// touching bands joined).
std::vector<RECT> CombineBanded(const std::vector<RECT>& a, const std::vector<Band>& bandsA,
                                const std::vector<RECT>& b, const std::vector<Band>& bandsB, int mode)
{
    std::vector<RECT> out;
    out.reserve(a.size() + b.size());
    // Kept per thread so their memory is reused from call to call. The contents survive as well,
    // so the previous spans must be cleared before the first band is compared with them.
    thread_local Spans spans, previous;
    previous.clear();
    size_t previousStart = 0;
    LONG previousBottom = std::numeric_limits<LONG>::min();
    size_t ia = 0, ib = 0;
    // Everything above y is finished. A band that has been used in part counts as starting at y
    // from then on.
    LONG y = std::numeric_limits<LONG>::min();
    while (ia < bandsA.size() || ib < bandsB.size()) {
        const Band* A = ia < bandsA.size() ? &bandsA[ia] : nullptr;
        const Band* B = ib < bandsB.size() ? &bandsB[ib] : nullptr;
        const LONG topA = A != nullptr ? std::max(A->top, y) : std::numeric_limits<LONG>::max();
        const LONG topB = B != nullptr ? std::max(B->top, y) : std::numeric_limits<LONG>::max();
        const LONG y0 = std::min(topA, topB);
        // A side takes part only if its current band covers y0; otherwise its band starts further
        // down.
        const bool activeA = A != nullptr && topA == y0, activeB = B != nullptr && topB == y0;
        // The strip ends at the nearest place where either side changes: the bottom of a band in
        // use, or the top of one still to come. Bands 0 to 10 and 5 to 15 give the strips 0 to 5,
        // 5 to 10 and 10 to 15.
        LONG y1 = std::numeric_limits<LONG>::max();
        if (A != nullptr)
            y1 = std::min(y1, activeA ? A->bottom : A->top);
        if (B != nullptr)
            y1 = std::min(y1, activeB ? B->bottom : B->top);
        CombineSpans(a, activeA ? A : nullptr, b, activeB ? B : nullptr, mode, spans);
        if (!spans.empty()) {
            // Joined only when the strips touch and have the same spans. After a gap, equal spans
            // still start a new band.
            if (previousBottom == y0 && spans == previous) {
                for (size_t k = previousStart; k < out.size(); ++k)
                    out[k].bottom = y1;
            } else {
                previousStart = out.size();
                for (const auto& [l, r] : spans)
                    out.push_back(RECT{l, y0, r, y1});
                // The swap leaves old spans behind, which CombineSpans clears at the start of the
                // next strip.
                previous.swap(spans);
            }
            previousBottom = y1;
        }
        y = y1;
        // Both sides can finish at the same y, so each is tested by itself.
        if (A != nullptr && A->bottom <= y)
            ++ia;
        if (B != nullptr && B->bottom <= y)
            ++ib;
    }
    return out;
}

} // namespace

std::uint64_t Region::NextId()
{
    // The counter is atomic because regions can be made without holding the GDI lock. Relaxed
    // order is enough, since the ids only have to differ.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The corners may come in any order: (10, 0, 2, 5) gives {2,0,10,5}. Zero width or height gives
// the empty region, so no empty rectangle is stored.
Region Region::FromRect(LONG left, LONG top, LONG right, LONG bottom)
{
    Region r;
    RECT n = Normalized(left, top, right, bottom);
    if (!IsRectEmpty(n))
        r.m_rects.push_back(n);
    return r;
}

// Tries the cheapest way first: an operand returned as it is, then clipping by a single rectangle,
// then one pass over two banded operands. The sweep at the end takes operands in any form. Where
// an operand is returned, the result keeps its id, so a comparison of ids still sees an unchanged
// region.
Region Region::Combine(const Region& a, const Region& b, int mode)
{
    if (mode == RGN_COPY)
        return a;
    // One rectangle holding the other region: the operands are canonical, so the answer is one of them as it is.
    const auto holds = [](const Region& rect, const Region& other) {
        if (rect.m_rects.size() != 1 || other.m_rects.empty())
            return false;
        const RECT& r = rect.m_rects.front();
        const RECT o = other.Box();
        return r.left <= o.left && r.top <= o.top && r.right >= o.right && r.bottom >= o.bottom;
    };
    if (mode == RGN_OR) {
        // Not for an empty b: Intersect makes its result canonical through an OR with an empty region.
        if (a.IsEmpty())
            return b;
        if (holds(a, b))
            return a;
        if (holds(b, a))
            return b;
    }
    // Nothing is left when b is one rectangle covering a. When the bounding boxes do not meet, b
    // cannot remove anything and a is returned unchanged.
    if (mode == RGN_DIFF) {
        if (a.IsEmpty() || holds(b, a))
            return Region();
        if (b.IsEmpty() || IsRectEmpty(IntersectRects(a.Box(), b.Box())))
            return a;
    }
    if (mode == RGN_AND) {
        if (a.IsEmpty() || b.IsEmpty())
            return Region();
        if (holds(b, a))
            return a;
        if (holds(a, b))
            return b;
        Region out;
        // AND is symmetric, so either operand may serve as the clip if it is a single rectangle. A
        // refusal leaves the output empty and falls through to the general ways.
        if (b.m_rects.size() == 1 && ClipBanded(a.m_rects, b.m_rects.front(), out.m_rects))
            return out;
        if (a.m_rects.size() == 1 && ClipBanded(b.m_rects, a.m_rects.front(), out.m_rects))
            return out;
    }
    if (mode == RGN_AND || mode == RGN_OR || mode == RGN_XOR || mode == RGN_DIFF) {
        // BandsOf doubles as the test for the banded form; if either operand fails it, the sweep
        // below does the work.
        thread_local std::vector<Band> bandsA, bandsB;
        if (BandsOf(a.m_rects, bandsA) && BandsOf(b.m_rects, bandsB)) {
            Region out;
            out.m_rects = CombineBanded(a.m_rects, bandsA, b.m_rects, bandsB, mode);
            return out;
        }
    }
    // The sweep cuts the plane at each top and bottom. Between two neighbouring cuts neither
    // operand changes with y, so looking at the upper edge settles the whole strip.
    std::vector<LONG> ys;
    for (const RECT& r : a.m_rects)
        ys.insert(ys.end(), {r.top, r.bottom});
    for (const RECT& r : b.m_rects)
        ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region out;
    Spans previous, sa, sb, result;
    std::vector<LONG> xs;
    BandWalker wa(a.m_rects), wb(b.m_rects);
    size_t previousStart = 0;
    LONG previousBottom = std::numeric_limits<LONG>::min();
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const LONG y0 = ys[i], y1 = ys[i + 1];
        wa.SpansAt(y0, sa);
        wb.SpansAt(y0, sb);
        // The same idea sideways: between neighbouring left and right edges membership is
        // constant, so testing the left end of each piece is enough.
        xs.clear();
        for (const auto& [l, r] : sa)
            xs.insert(xs.end(), {l, r});
        for (const auto& [l, r] : sb)
            xs.insert(xs.end(), {l, r});
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        result.clear();
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            if (!Apply(mode, Inside(sa, xs[k]), Inside(sb, xs[k])))
                continue;
            // Pieces that touch are joined, so edges inside the result leave no seam: 0 to 5 and 5
            // to 8 become 0 to 8.
            if (!result.empty() && result.back().second == xs[k])
                result.back().second = xs[k + 1];
            else
                result.emplace_back(xs[k], xs[k + 1]);
        }
        if (result.empty())
            continue;
        if (result == previous && previousBottom == y0) {
            // Same spans as the band above: grow that band instead of starting a new one.
            for (size_t k = previousStart; k < out.m_rects.size(); ++k)
                out.m_rects[k].bottom = y1;
        } else {
            previousStart = out.m_rects.size();
            for (const auto& [l, r] : result)
                out.m_rects.push_back(RECT{l, y0, r, y1});
            previous = result;
        }
        previousBottom = y1;
    }
    return out;
}

// The rectangles are ordered by bands, so the extreme left and right can be in any of them and all
// are visited. An empty region gives {0,0,0,0}.
RECT Region::Box() const
{
    if (m_rects.empty())
        return RECT{0, 0, 0, 0};
    RECT b = m_rects.front();
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

// Relies on the canonical form, in which a plain rectangle is never stored in several pieces.
int Region::Type() const
{
    if (m_rects.empty())
        return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The region changes, so it takes a new id, even for a move by zero. Sums are clamped to half the
// LONG range instead of overflowing.
void Region::Offset(LONG dx, LONG dy)
{
    m_id = NextId();
    for (RECT& r : m_rects) {
        r.left = Add(r.left, dx);
        r.right = Add(r.right, dx);
        r.top = Add(r.top, dy);
        r.bottom = Add(r.bottom, dy);
    }
}

// Right and bottom edges are outside: {0,0,10,5} contains (9, 4) but not (10, 4).
bool Region::Contains(LONG x, LONG y) const
{
    for (const RECT& r : m_rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

// The result has a new id even if the rectangle cuts nothing off, unlike an RGN_AND through
// Combine, which can hand back the operand itself.
Region Region::Intersect(const RECT& rect) const
{
    Region out;
    if (ClipBanded(m_rects, rect, out.m_rects))
        return out;
    for (const RECT& r : m_rects) {
        RECT i = IntersectRects(r, rect);
        if (!IsRectEmpty(i))
            out.m_rects.push_back(i);
    }
    // Clipping bands by one rectangle can leave equal neighbouring bands; re-canonicalise.
    return out.m_rects.size() > 1 ? Combine(out, Region(), RGN_OR) : out;
}

// Canonical regions covering the same pixels have the same rectangles in the same order, so
// comparing the lists compares the sets. Ids are not used, as equal regions may have different
// ones. RECT is four LONGs without padding, which is what allows memcmp.
bool Region::operator==(const Region& other) const
{
    if (m_rects.size() != other.m_rects.size())
        return false;
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (std::memcmp(&m_rects[i], &other.m_rects[i], sizeof(RECT)) != 0)
            return false;
    return true;
}

RECT Normalized(LONG l, LONG t, LONG r, LONG b)
{
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Rectangles that do not meet, or only touch, give {0,0,0,0} rather than an inverted rectangle, so
// callers can test either axis for emptiness.
RECT IntersectRects(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom)
        return RECT{0, 0, 0, 0};
    return r;
}

// Inverted rectangles count as empty too, not just those of zero size.
bool IsRectEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

} // namespace ZmGdi

using namespace ZmGdi;

namespace {

// Moves the region into a new table object and returns its handle. The callers here hold the GDI
// lock.
HRGN NewRegion(Region r)
{
    auto o = std::make_shared<RegionObject>();
    o->region = std::move(r);
    return static_cast<HRGN>(Register(o));
}

} // namespace

HRGN CreateRectRgn(int x1, int y1, int x2, int y2)
{
    std::lock_guard lock(Lock());
    return NewRegion(Region::FromRect(x1, y1, x2, y2));
}

// Takes no lock itself, as CreateRectRgn does that; a null pointer is turned away before it is
// read.
HRGN CreateRectRgnIndirect(const RECT* lprect)
{
    if (!lprect)
        return nullptr;
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

// Replaces the contents behind the handle, which itself stays valid. A rectangle of zero width or
// height makes the region empty and still succeeds.
BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom)
{
    std::lock_guard lock(Lock());
    auto r = FindRegion(hrgn);
    if (!r)
        return FALSE;
    r->region = Region::FromRect(left, top, right, bottom);
    return TRUE;
}

// The destination may also be a source, because the result is complete before it is assigned. On
// ERROR the destination is left alone.
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int mode)
{
    std::lock_guard lock(Lock());
    auto dst = FindRegion(hrgnDst);
    auto a = FindRegion(hrgnSrc1);
    // The modes from RGN_AND to RGN_COPY are consecutive numbers, so a range test covers them all.
    if (!dst || !a || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    if (mode == RGN_COPY) {
        dst->region = a->region;
    } else {
        // The second source is looked up only here, so RGN_COPY works with a null or stale handle
        // in its place.
        auto b = FindRegion(hrgnSrc2);
        if (!b)
            return ERROR;
        dst->region = Region::Combine(a->region, b->region, mode);
    }
    return dst->region.Type();
}

int OffsetRgn(HRGN hrgn, int x, int y)
{
    std::lock_guard lock(Lock());
    auto r = FindRegion(hrgn);
    if (!r)
        return ERROR;
    r->region.Offset(x, y);
    return r->region.Type();
}

// An empty region is a success: the box is all zeros and the return value is NULLREGION, which
// differs from ERROR.
int GetRgnBox(HRGN hrgn, LPRECT lprc)
{
    std::lock_guard lock(Lock());
    auto r = FindRegion(hrgn);
    if (!r || !lprc)
        return ERROR;
    *lprc = r->region.Box();
    return r->region.Type();
}

BOOL PtInRegion(HRGN hrgn, int x, int y)
{
    std::lock_guard lock(Lock());
    auto r = FindRegion(hrgn);
    return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

// Compares pixels covered, not handles: two handles to separately made but identical regions are
// equal. ERROR has the value 0, the same as FALSE.
BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2)
{
    std::lock_guard lock(Lock());
    auto a = FindRegion(hrgn1), b = FindRegion(hrgn2);
    if (!a || !b)
        return ERROR;
    return a->region == b->region ? TRUE : FALSE;
}

// Called with a null buffer it returns the size needed, and with a large enough buffer it fills
// it. With a 32-byte header and 16-byte rectangles, a region of three needs 32 + 3 * 16 = 80
// bytes.
DWORD GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData)
{
    std::lock_guard lock(Lock());
    auto r = FindRegion(hrgn);
    if (!r)
        return 0;
    const auto& rects = r->region.Rects();
    const size_t needed = sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT);
    // The size is returned as a DWORD, so one that does not fit is refused before the cast could
    // cut it short.
    if (needed > 0xFFFFFFFFu)
        return 0;
    if (!lpRgnData)
        return static_cast<DWORD>(needed);
    if (nCount < needed)
        return 0;
    lpRgnData->rdh.dwSize = sizeof(RGNDATAHEADER);
    lpRgnData->rdh.iType = RDH_RECTANGLES;
    lpRgnData->rdh.nCount = static_cast<DWORD>(rects.size());
    lpRgnData->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    lpRgnData->rdh.rcBound = r->region.Box();
    if (!rects.empty())
        std::memcpy(lpRgnData->Buffer, rects.data(), rects.size() * sizeof(RECT));
    // Success returns the buffer size passed in, which can be more than the bytes written.
    return nCount;
}

HRGN ExtCreateRegion(const void* lpx, DWORD nCount, const RGNDATA* lpData)
{
    // Transforms are not supported; the data is checked against the byte count before it is read.
    if (lpx || !lpData || nCount < sizeof(RGNDATAHEADER))
        return nullptr;
    const RGNDATAHEADER& h = lpData->rdh;
    if (h.dwSize < sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES)
        return nullptr;
    // Dividing the bytes present avoids multiplying the caller's count, which could overflow. With
    // 80 bytes, (80 - 32) / 16 = 3 rectangles at most.
    const size_t available = (nCount - sizeof(RGNDATAHEADER)) / sizeof(RECT);
    if (h.nCount > available || h.dwSize != sizeof(RGNDATAHEADER))
        return nullptr;
    std::lock_guard lock(Lock());
    Region region;
    for (DWORD i = 0; i < h.nCount; ++i) {
        RECT rc;
        // Copied out because the buffer is a byte array and need not be aligned for a RECT.
        std::memcpy(&rc, lpData->Buffer + i * sizeof(RECT), sizeof(RECT));
        // Adding the rectangles one at a time makes the result canonical whatever the input: they
        // may overlap, repeat, be unsorted or have swapped corners, and empty ones add nothing.
        // The header's bounding box is not consulted.
        region = Region::Combine(region, Region::FromRect(rc.left, rc.top, rc.right, rc.bottom), RGN_OR);
    }
    return NewRegion(std::move(region));
}
