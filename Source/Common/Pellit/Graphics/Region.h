#pragma once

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

} // namespace Pellit::Graphics
