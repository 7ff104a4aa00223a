/*
 * Implements clip and update areas in two forms: a plain rectangle computed in memory and a
 * wrapper around a GDI region. ReadRectangles turns either form into a list of rectangles, which
 * RectanglesOf returns and CRegionParts keeps. CRegionParts::Part uses that list to answer with a
 * cheap rectangle where it can, and otherwise clones, moves and cuts the region itself. The two
 * routes must give the same area, so the rectangle form copies GDI's ordering of sides and its
 * coordinate limits.
 */
#include "Common/Pellit/Graphics/Region.h"

#include <algorithm>
#include <cstdint>

namespace Pellit::Graphics {

namespace {
Core::C2DRectangle BoxOf(HRGN region)
{
    RECT box{};
    if (!region || GetRgnBox(region, &box) == ERROR)
        return Core::C2DRectangle();
    return Core::C2DRectangle(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

HRGN RegionOf(const Core::C2DRectangle& r)
{
    return CreateRectRgn(r.x, r.y, static_cast<int>(r.Right()), static_cast<int>(r.Bottom()));
}

// The rectangle CreateRectRgn makes of r: sides put in order.
RECT RegionRect(const Core::C2DRectangle& r)
{
    // A reversed rectangle still has area: sides 10 and 6 become left 6 and right 10.
    const LONG l = r.x, t = r.y, rr = static_cast<int>(r.Right()), b = static_cast<int>(r.Bottom());
    return RECT{std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b)};
}

// The common part, false when it has no area.
bool Meet(const RECT& a, const RECT& b, RECT& out)
{
    // Rectangles that merely touch do not meet: 0 to 10 and 10 to 20 give left 10 and right 10.
    // out is written even then, so use it only after true.
    out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    return out.left < out.right && out.top < out.bottom;
}

// A moved coordinate, held within half the range as the window system's regions hold theirs.
LONG Shift(LONG v, int32_t by)
{
    // The sum is taken in 64 bits so it can't overflow before the clamp: 1073741820 moved by 100
    // ends at 1073741823.
    const int64_t moved = int64_t{v} + by;
    return static_cast<LONG>(std::clamp<int64_t>(moved, INT32_MIN / 2, INT32_MAX / 2));
}

Core::C2DRectangle BoxFrom(const RECT& box)
{
    return Core::C2DRectangle(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

// Far from the ends of the coordinate range no move saturates.
bool Tame(LONG v) { return v > -(1 << 29) && v < (1 << 29); }

} // namespace

// ---- rectangle region ----

CRectangleRegion::CRectangleRegion(const Core::C2DRectangle& rect)
{
    const RECT r = RegionRect(rect);
    held = r.left < r.right && r.top < r.bottom;
    if (held)
        box = r;
}

Core::C2DRectangle CRectangleRegion::GetBoundingBox() const { return held ? BoxFrom(box) : Core::C2DRectangle(); }

// Tests the box and not just held: Offset limits each side separately, so a move to the end of the
// range can squeeze a held box to zero width.
bool CRectangleRegion::IsEmpty() const
{
    const Core::C2DRectangle b = GetBoundingBox();
    return b.width == 0 || b.height == 0;
}

void CRectangleRegion::IntersectRectangle(const Core::C2DRectangle& rect)
{
    RECT part{};
    // On failure part may hold reversed sides, so the box is cleared instead of taking it.
    held = held && Meet(box, RegionRect(rect), part);
    box = held ? part : RECT{};
}

void CRectangleRegion::Offset(const Core::C2DVector& offset)
{
    if (!held)
        return;
    box = RECT{Shift(box.left, offset.x), Shift(box.top, offset.y), Shift(box.right, offset.x),
               Shift(box.bottom, offset.y)};
}

Core::C2DRectangle CRectangleRegion::GetIntersectionBoundingBox(const Core::C2DRectangle& rect) const
{
    RECT part{};
    return held && Meet(box, RegionRect(rect), part) ? BoxFrom(part) : Core::C2DRectangle();
}

// ---- region of the window system ----

CSimple2DRegion::CSimple2DRegion(HRGN region_, bool owned_) : region(region_), owned(owned_) {}

CSimple2DRegion::CSimple2DRegion(const Core::C2DRectangle& rect) : region(RegionOf(rect)), owned(true) {}

CSimple2DRegion::~CSimple2DRegion()
{
    if (owned && region)
        DeleteObject(region);
}

Core::C2DRectangle CSimple2DRegion::GetBoundingBox() const { return BoxOf(region); }

bool CSimple2DRegion::IsEmpty() const
{
    const Core::C2DRectangle box = GetBoundingBox();
    return box.width == 0 || box.height == 0;
}

// CombineRgn needs an existing region as its destination, hence the empty one made first. The copy
// owns its handle even when this object merely wraps one.
ISimple2DRegion* CSimple2DRegion::Clone() const
{
    auto* copy = new CSimple2DRegion(Core::C2DRectangle());
    CombineRgn(copy->region, region, nullptr, RGN_COPY);
    return copy;
}

// Changes the region in place under the same handle, so whoever else holds a wrapped handle sees
// the cut as well.
void CSimple2DRegion::IntersectRectangle(const Core::C2DRectangle& rect)
{
    HRGN temporary = RegionOf(rect);
    CombineRgn(region, temporary, region, RGN_AND);
    DeleteObject(temporary);
}

void CSimple2DRegion::Offset(const Core::C2DVector& offset) { OffsetRgn(region, offset.x, offset.y); }

Core::C2DRectangle CSimple2DRegion::GetIntersectionBoundingBox(const Core::C2DRectangle& rect) const
{
    HRGN temporary = RegionOf(rect);
    // The temporary receives the result, which leaves this region as it was.
    CombineRgn(temporary, temporary, region, RGN_AND);
    const Core::C2DRectangle box = BoxOf(temporary);
    DeleteObject(temporary);
    return box;
}

// ---- parts ----

namespace {

// The region's rectangles (a system region's canonical bands); false for a region of another kind.
bool ReadRectangles(const ISimple2DRegion& region, std::vector<RECT>& rects)
{
    if (const auto* rectangle = dynamic_cast<const CRectangleRegion*>(&region)) {
        // An empty region is still a known one: the list stays empty and the answer is true.
        if (!rectangle->IsEmpty())
            rects.push_back(RegionRect(rectangle->GetBoundingBox()));
        return true;
    }
    if (const auto* system = dynamic_cast<const CSimple2DRegion*>(&region)) {
        // With a null buffer GetRegionData returns the size it needs.
        const DWORD bytes = system->GetHandle() ? GetRegionData(system->GetHandle(), 0, nullptr) : 0;
        if (bytes >= sizeof(RGNDATAHEADER)) {
            // RECT elements give the buffer suitable alignment, and the size is rounded up to
            // whole ones. Three rectangles need 32 + 3 * 16 = 80 bytes, so 5 elements, the first
            // two of which hold the header.
            std::vector<RECT> data((bytes + sizeof(RECT) - 1) / sizeof(RECT));
            auto* header = reinterpret_cast<RGNDATA*>(data.data());
            if (GetRegionData(system->GetHandle(), static_cast<DWORD>(data.size() * sizeof(RECT)), header) != 0) {
                const auto* first = reinterpret_cast<const RECT*>(header->Buffer);
                rects.assign(first, first + header->rdh.nCount);
                return true;
            }
        }
    }
    return false;
}

} // namespace

CRegionParts::CRegionParts(const ISimple2DRegion& region_) : region(region_) { known = ReadRectangles(region, rects); }

std::vector<Core::C2DRectangle> RectanglesOf(const ISimple2DRegion& region)
{
    // An empty known region gives an empty list, while an unknown kind gives one rectangle that
    // may cover more than the region.
    std::vector<RECT> rects;
    if (!ReadRectangles(region, rects))
        return {region.GetBoundingBox()};
    std::vector<Core::C2DRectangle> out;
    out.reserve(rects.size());
    for (const RECT& r : rects)
        out.push_back(BoxFrom(r));
    return out;
}

std::unique_ptr<ISimple2DRegion> RegionOutside(const ISimple2DRegion& region, const Core::C2DRectangle& rect)
{
    HRGN source = nullptr;
    // Tells a handle made here, which must be deleted, from one that belongs to the region passed
    // in.
    bool made = false;
    if (const auto* system = dynamic_cast<const CSimple2DRegion*>(&region)) {
        source = system->GetHandle();
    } else if (dynamic_cast<const CRectangleRegion*>(&region)) {
        source = RegionOf(region.GetBoundingBox());
        made = true;
    }
    if (!source)
        return nullptr;
    HRGN cut = RegionOf(rect);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    // The order counts: source less cut. Nothing left over is not an error and gives an empty
    // region, not null.
    const bool combined = CombineRgn(out, source, cut, RGN_DIFF) != ERROR;
    DeleteObject(cut);
    if (made)
        DeleteObject(source);
    if (!combined) {
        DeleteObject(out);
        return nullptr;
    }
    return std::make_unique<CSimple2DRegion>(out, true);
}

std::unique_ptr<ISimple2DRegion> CRegionParts::Part(const Core::C2DRectangle& rect, const Core::C2DVector& offset) const
{
    const Core::C2DRectangle moved(Core::Detail::Narrow(int64_t{rect.x} + offset.x),
                                   Core::Detail::Narrow(int64_t{rect.y} + offset.y), rect.width, rect.height);
    // Near the ends of the coordinate range, where moves saturate, parts go the long way.
    const RECT within = RegionRect(rect);
    // With coordinates and offset both below 2^29 in size, a sum stays under 2^30, within the
    // limit that Shift applies. Cutting before the move then equals moving before the cut, which
    // the short way relies on.
    if (known && rect.width >= 0 && rect.height >= 0 && Tame(within.left) && Tame(within.right) && Tame(within.top) &&
        Tame(within.bottom) && Tame(offset.x) && Tame(offset.y)) {
        RECT only{};
        int met = 0;
        // Stops at the second hit, since two pieces already rule out the short way.
        for (size_t i = 0; i < rects.size() && met < 2; ++i) {
            RECT piece{};
            if (Meet(rects[i], within, piece)) {
                only = piece;
                ++met;
            }
        }
        // Take a region of (0,0)-(10,10) and (0,10)-(20,20). A child at (0,0)-(10,10) meets just
        // the first and gets a rectangle; one at (0,0)-(20,20) meets both and takes the long way.
        // No hit gives an empty rectangle region.
        if (met < 2) {
            auto part = std::make_unique<CRectangleRegion>(met == 1 ? BoxFrom(only) : Core::C2DRectangle());
            part->Offset(offset);
            return part;
        }
    }
    // Works on a clone because the source serves further parts. The move comes first, as moved is
    // already in the child's coordinates.
    std::unique_ptr<ISimple2DRegion> part(region.Clone());
    if (part) {
        part->Offset(offset);
        part->IntersectRectangle(moved);
    }
    return part;
}

} // namespace Pellit::Graphics
