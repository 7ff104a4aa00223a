#include <cmath>
#include <memory>

#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Region.h"

namespace Pellit::GUI {

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Core::C2DVector;

namespace {

// Opacity as a blend alpha, rounded; light widgets keep opacities outside 0..1, which draw as the nearest
// bound.
int32_t AlphaOf(float opacity)
{
    const float alpha = std::floor(opacity * 255.0f + 0.5f);
    if (!(alpha > 0.0f))
        return 0;
    return alpha >= 255.0f ? 255 : static_cast<int32_t>(alpha);
}

} // namespace

CLightWidget::CRecursiveGraphics::CRecursiveGraphics(CLightWidget& owner) : owner(&owner)
{
    // The provider itself, not the virtual getter: this also runs while the owner is being destroyed.
    owner.invalidateEvents.AddNotify(&ownerInvalidatedCommand);
}

CLightWidget::CRecursiveGraphics::~CRecursiveGraphics()
{
    owner->invalidateEvents.RemoveNotify(&ownerInvalidatedCommand);
}

C2DSize CLightWidget::CRecursiveGraphics::GetSize() const { return owner->GetConstGraphics().GetSize(); }

Core::IEventProvider& CLightWidget::CRecursiveGraphics::GetSizeEvents() { return owner->GetGraphics().GetSizeEvents(); }

void CLightWidget::CRecursiveGraphics::SetSize(const C2DSize& size) { owner->GetGraphics().SetSize(size); }

bool CLightWidget::CRecursiveGraphics::IsTransparent() const { return owner->GetConstGraphics().IsTransparent(); }

void CLightWidget::CRecursiveGraphics::SetCached(bool cache)
{
    if (cache == cached)
        return;
    cached = cache;
    if (!cached)
        cacheBitmap.reset();
}

void CLightWidget::CRecursiveGraphics::OnOwnerInvalidated(const C2DRectangle& rectangle)
{
    dirty = true;
    invalidateEvents.Notify(rectangle);
}

void CLightWidget::CRecursiveGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    if (!owner->IsVisible())
        return;
    const C2DSize size = GetSize();
    std::unique_ptr<Graphics::ISimple2DRegion> whole;
    if (!region || cached)
        whole = std::make_unique<Graphics::CRectangleRegion>(C2DRectangle(C2DPoint(0, 0), size));
    const Graphics::ISimple2DRegion& work = whole ? *whole : *region;

    surface.SaveState();
    surface.IntersectClipRectangle(region ? region->GetBoundingBox() : work.GetBoundingBox());
    const int32_t alpha = AlphaOf(owner->GetOpacity());
    if (!cached && alpha == 255) {
        DrawTree(surface, work);
    } else if (alpha != 0 && !C2DRectangle(C2DPoint(0, 0), size).IsEmpty()) {
        if (cacheBitmap && cacheBitmap->GetSize() != size)
            cacheBitmap.reset();
        if (!cacheBitmap) {
            dirty = true;
            cacheBitmap = std::make_unique<Graphics::CDIBBitmap>(size, 32);
        }
        const bool layered = owner->IsLayered();
        if (dirty || !cached) {
            if (layered)
                cacheBitmap->Clear();
            std::unique_ptr<Graphics::IDrawSurface> layer(cacheBitmap->CreateDrawSurface(&surface));
            if (layer) {
                DrawTree(*layer, work);
                layer.reset();
                dirty = false;
            }
        }
        C2DRectangle target(C2DPoint(0, 0), size);
        if (region)
            target = region->GetIntersectionBoundingBox(target);
        if (!target.IsEmpty()) {
            if (layered)
                surface.DrawBitmapAlpha(*cacheBitmap, target.GetOrigin(), target.GetOrigin(), target.GetSize(),
                                        static_cast<uint8_t>(alpha));
            else
                surface.DrawBitmap(*cacheBitmap, target.GetOrigin(), target.GetOrigin(), target.GetSize());
        }
    }
    surface.RestoreState();
}

void CLightWidget::CRecursiveGraphics::DrawTree(Graphics::IDrawSurface& surface,
                                                const Graphics::ISimple2DRegion& region)
{
    owner->GetGraphics().Draw(surface, &region);
    // Children clear of the region's box are passed over before a region is made for them.
    const C2DRectangle box = region.GetBoundingBox();
    const Graphics::CRegionParts parts(region);
    for (const CChildPtr& entry : owner->SnapshotChildren()) {
        ILightWidget* child = entry->widget;
        if (!child || !child->IsVisible())
            continue;
        C2DPoint p;
        child->GetPosition(p);
        if (C2DRectangle::Intersection(box, C2DRectangle(p, child->GetConstGraphics().GetSize())).IsEmpty())
            continue;
        const std::unique_ptr<Graphics::ISimple2DRegion> childRegion =
            parts.Part(C2DRectangle(p, child->GetConstGraphics().GetSize()), C2DVector(-p.x, -p.y));
        if (!childRegion || childRegion->IsEmpty())
            continue;
        surface.OffsetOrigin(C2DVector(p.x, p.y));
        child->GetRecursiveGraphics().Draw(surface, childRegion.get());
        surface.OffsetOrigin(C2DVector(-p.x, -p.y));
    }
}

bool CLightWidget::CRecursiveGraphics::HitTest(const C2DPoint& point)
{
    if (owner->GetGraphics().HitTest(point))
        return true;
    for (const CChildPtr& entry : owner->SnapshotChildren()) {
        ILightWidget* child = entry->widget;
        if (!child)
            continue;
        C2DPoint p;
        child->GetPosition(p);
        if (child->GetRecursiveGraphics().HitTest(C2DPoint(point.x - p.x, point.y - p.y)))
            return true;
    }
    return false;
}

} // namespace Pellit::GUI
