#pragma once

#include <memory>
#include <vector>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Platform/GDI/Gdi.h"

namespace Pellit::Graphics {

// A clip or update area. GUI thread only.
class ISimple2DRegion
{
public:
    virtual Core::C2DRectangle GetBoundingBox() const = 0;
    virtual bool IsEmpty() const = 0;
    // A new independent region; the caller owns it.
    virtual ISimple2DRegion* Clone() const = 0;
    virtual void IntersectRectangle(const Core::C2DRectangle& rect) = 0;
    virtual void Offset(const Core::C2DVector& offset) = 0;
    // Leaves this region unchanged.
    virtual Core::C2DRectangle GetIntersectionBoundingBox(const Core::C2DRectangle& rect) const = 0;
    virtual ~ISimple2DRegion() = default;
};

// One rectangle, without a region of the window system, answering every operation as such a region of
// one rectangle does: the part of an area that a light widget's child draws is most often a rectangle,
// asked for at every paint.
class CRectangleRegion : public virtual ISimple2DRegion
{
public:
    explicit CRectangleRegion(const Core::C2DRectangle& rect);

    Core::C2DRectangle GetBoundingBox() const override;
    bool IsEmpty() const override;
    ISimple2DRegion* Clone() const override { return new CRectangleRegion(*this); }
    void IntersectRectangle(const Core::C2DRectangle& rect) override;
    void Offset(const Core::C2DVector& offset) override;
    Core::C2DRectangle GetIntersectionBoundingBox(const Core::C2DRectangle& rect) const override;

private:
    CRectangleRegion(const CRectangleRegion&) = default;

    // Absent when the region is empty.
    bool held = false;
    RECT box{};
};

class CSimple2DRegion : public virtual ISimple2DRegion
{
public:
    // Wraps a region; with owned it is deleted with the object.
    CSimple2DRegion(HRGN region, bool owned);
    explicit CSimple2DRegion(const Core::C2DRectangle& rect);
    CSimple2DRegion(const CSimple2DRegion&) = delete;
    CSimple2DRegion& operator=(const CSimple2DRegion&) = delete;
    ~CSimple2DRegion() override;

    HRGN GetHandle() const noexcept { return region; }

    Core::C2DRectangle GetBoundingBox() const override;
    bool IsEmpty() const override;
    ISimple2DRegion* Clone() const override;
    void IntersectRectangle(const Core::C2DRectangle& rect) override;
    void Offset(const Core::C2DVector& offset) override;
    Core::C2DRectangle GetIntersectionBoundingBox(const Core::C2DRectangle& rect) const override;

private:
    HRGN region;
    bool owned;
};

// The parts of one region that the children of a drawer draw, each inside the child's rectangle and
// moved into its coordinates. The region's rectangles are read once; a part that meets at most one of
// them is a rectangle region, any other a region of the window system. The region must outlive this and
// stay unchanged meanwhile. GUI thread, as the region.
class CRegionParts
{
public:
    explicit CRegionParts(const ISimple2DRegion& region);

    // Clone, Offset(offset) and IntersectRectangle(rect moved by offset) of the region.
    std::unique_ptr<ISimple2DRegion> Part(const Core::C2DRectangle& rect, const Core::C2DVector& offset) const;

private:
    const ISimple2DRegion& region;
    std::vector<RECT> rects;
    bool known = false;
};

// The region's rectangles, disjoint; the bounding box for a region of a kind not known here. GUI thread.
std::vector<Core::C2DRectangle> RectanglesOf(const ISimple2DRegion& region);
// The region less a rectangle, as a region of the window system; null for a region of a kind not known
// here or when the window system fails. GUI thread.
std::unique_ptr<ISimple2DRegion> RegionOutside(const ISimple2DRegion& region, const Core::C2DRectangle& rect);

} // namespace Pellit::Graphics
