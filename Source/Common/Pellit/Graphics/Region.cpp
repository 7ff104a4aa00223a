#include "Common/Pellit/Graphics/Region.h"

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
} // namespace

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

ISimple2DRegion* CSimple2DRegion::Clone() const
{
    auto* copy = new CSimple2DRegion(Core::C2DRectangle());
    CombineRgn(copy->region, region, nullptr, RGN_COPY);
    return copy;
}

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
    CombineRgn(temporary, temporary, region, RGN_AND);
    const Core::C2DRectangle box = BoxOf(temporary);
    DeleteObject(temporary);
    return box;
}

} // namespace Pellit::Graphics
