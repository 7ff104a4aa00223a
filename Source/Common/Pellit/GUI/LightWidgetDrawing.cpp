#include <algorithm>
#include <cmath>
#include <cstdint>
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

bool Contains(const C2DRectangle& outer, const C2DRectangle& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y &&
           int64_t{inner.x} + inner.width <= int64_t{outer.x} + outer.width &&
           int64_t{inner.y} + inner.height <= int64_t{outer.y} + outer.height;
}

// The largest rectangle of a region.
C2DRectangle LargestRectangle(const Graphics::ISimple2DRegion& region)
{
    C2DRectangle largest;
    int64_t area = 0;
    for (const C2DRectangle& r : Graphics::RectanglesOf(region))
        if (int64_t{r.width} * r.height > area) {
            area = int64_t{r.width} * r.height;
            largest = r;
        }
    return largest;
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

void CLightWidget::CRecursiveGraphics::SetBackdropCached(bool cache)
{
    backdropCached = cache;
    DropBackdrop();
}

void CLightWidget::CRecursiveGraphics::DropBackdrop()
{
    backdrop.reset();
    backdropWidget = nullptr;
    candidateWidget = nullptr;
}

void CLightWidget::CRecursiveGraphics::OnOwnerInvalidated(const C2DRectangle& rectangle)
{
    dirty = true;
    if (backdropWidget || candidateWidget) {
        const CLightWidget* widget = backdropWidget ? backdropWidget : candidateWidget;
        const C2DRectangle& rect = backdropWidget ? backdropRect : candidateRect;
        if (!C2DRectangle::Intersection(rectangle, rect).IsEmpty()) {
            const auto from = std::find_if(invalidatedFromChild.begin(), invalidatedFromChild.end(),
                                           [widget](const CFromChild& entry) { return entry.parent == widget; });
            if (from == invalidatedFromChild.end() || (backdropWidget && from->index < backdropSplit))
                DropBackdrop();
            else if (!backdropWidget)
                candidateSplit = std::min(candidateSplit, from->index);
        }
    }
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
        if (!region || !DrawWithBackdrop(surface, work))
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

namespace {

// A child's recursive graphics in the part of the region inside its rectangle; the rectangle is read from
// the child unless the caller knows it.
void DrawChild(Graphics::IDrawSurface& surface, const C2DRectangle& box, const Graphics::CRegionParts& parts,
               ILightWidget& child, const C2DRectangle* known = nullptr)
{
    if (!child.IsVisible())
        return;
    C2DRectangle rect;
    if (known) {
        rect = *known;
    } else {
        C2DPoint p;
        child.GetPosition(p);
        rect = C2DRectangle(p, child.GetConstGraphics().GetSize());
        // Children clear of the region's box are passed over before a region is made for them.
        if (C2DRectangle::Intersection(box, rect).IsEmpty())
            return;
    }
    const std::unique_ptr<Graphics::ISimple2DRegion> childRegion = parts.Part(rect, C2DVector(-rect.x, -rect.y));
    if (!childRegion || childRegion->IsEmpty())
        return;
    surface.OffsetOrigin(C2DVector(rect.x, rect.y));
    child.GetRecursiveGraphics().Draw(surface, childRegion.get());
    surface.OffsetOrigin(C2DVector(-rect.x, -rect.y));
}

} // namespace

CLightWidget::CPaintIndex CLightWidget::PaintIndex()
{
    const std::vector<COcclusionEntry>& index = OcclusionIndex();
    return CPaintIndex{index, occlusionBuilds};
}

void CLightWidget::DrawIndexedChildren(const CPaintIndex& index, size_t from, size_t to,
                                       Graphics::IDrawSurface& surface, const C2DRectangle& box,
                                       const Graphics::CRegionParts& parts)
{
    to = std::min(to, index.entries.size());
    for (size_t k = from; k < to; ++k) {
        const COcclusionEntry& entry = index.entries[k];
        if (!occlusionStale && occlusionBuilds == index.build) {
            if (!entry.tracked) {
                DrawChild(surface, box, parts, *entry.widget);
            } else if (!C2DRectangle::Intersection(box, entry.rectangle).IsEmpty()) {
                DrawChild(surface, box, parts, *entry.widget, &entry.rectangle);
            }
        } else if (FindChild(entry.widget)) {
            DrawChild(surface, box, parts, *entry.widget);
        }
    }
}

void CLightWidget::CRecursiveGraphics::DrawTree(Graphics::IDrawSurface& surface,
                                                const Graphics::ISimple2DRegion& region)
{
    owner->GetGraphics().Draw(surface, &region);
    if (owner->children.empty())
        return;
    const C2DRectangle box = region.GetBoundingBox();
    const Graphics::CRegionParts parts(region);
    const CPaintIndex index = owner->PaintIndex();
    owner->DrawIndexedChildren(index, 0, index.entries.size(), surface, box, parts);
}

void CLightWidget::CRecursiveGraphics::DrawAlongPath(Graphics::IDrawSurface& surface,
                                                     const Graphics::ISimple2DRegion& region,
                                                     const std::vector<CLightWidget*>& path, size_t split, size_t depth,
                                                     EPathPass pass)
{
    CLightWidget* widget = path[depth];
    const bool end = depth + 1 == path.size();
    surface.SaveState();
    surface.IntersectClipRectangle(region.GetBoundingBox());
    if (pass == EPathPass::Backdrop)
        widget->GetGraphics().Draw(surface, &region);
    const C2DRectangle box = region.GetBoundingBox();
    const Graphics::CRegionParts parts(region);
    const CPaintIndex index = widget->PaintIndex();
    const size_t count = index.entries.size();
    if (end) {
        // The children below the split lie under the backdrop's live ones.
        if (pass == EPathPass::Backdrop)
            widget->DrawIndexedChildren(index, 0, split, surface, box, parts);
        else
            widget->DrawIndexedChildren(index, split, count, surface, box, parts);
        surface.RestoreState();
        return;
    }
    size_t place = 0;
    while (place < count && index.entries[place].widget != path[depth + 1])
        ++place;
    if (pass == EPathPass::Backdrop)
        widget->DrawIndexedChildren(index, 0, place, surface, box, parts);
    if (place < count && widget->IsChildSince(index, path[depth + 1])) {
        ILightWidget* child = path[depth + 1];
        C2DPoint p;
        child->GetPosition(p);
        const std::unique_ptr<Graphics::ISimple2DRegion> childRegion =
            parts.Part(C2DRectangle(p, child->GetConstGraphics().GetSize()), C2DVector(-p.x, -p.y));
        if (childRegion && !childRegion->IsEmpty()) {
            surface.OffsetOrigin(C2DVector(p.x, p.y));
            DrawAlongPath(surface, *childRegion, path, split, depth + 1, pass);
            surface.OffsetOrigin(C2DVector(-p.x, -p.y));
        }
    }
    if (pass == EPathPass::Above && place < count)
        widget->DrawIndexedChildren(index, place + 1, count, surface, box, parts);
    surface.RestoreState();
}

bool CLightWidget::CRecursiveGraphics::FindBackdropPath(const C2DRectangle& rectangle, std::vector<CLightWidget*>& path,
                                                        C2DRectangle& at) const
{
    path.assign(1, owner);
    C2DRectangle r = rectangle;
    for (;;) {
        CLightWidget* widget = path.back();
        // Only read, with nothing called that changes a list or a rectangle: the index as it is.
        const std::vector<COcclusionEntry>& index = widget->OcclusionIndex();
        CLightWidget* next = nullptr;
        C2DPoint p;
        for (auto it = index.rbegin(); it != index.rend(); ++it) {
            ILightWidget* child = it->widget;
            C2DRectangle rect = it->rectangle;
            if (it->tracked) {
                if (C2DRectangle::Intersection(rect, r).IsEmpty() || !child->IsVisible())
                    continue;
            } else {
                if (!child->IsVisible())
                    continue;
                C2DPoint q;
                child->GetPosition(q);
                rect = C2DRectangle(q, child->GetConstGraphics().GetSize());
                if (C2DRectangle::Intersection(rect, r).IsEmpty())
                    continue;
            }
            p = rect.GetOrigin();
            if (Contains(rect, r))
                next = dynamic_cast<CLightWidget*>(child);
            break;
        }
        if (!next || next->children.empty() || next->recursiveGraphics.cached || AlphaOf(next->GetOpacity()) != 255)
            break;
        path.push_back(next);
        r = C2DRectangle(r.x - p.x, r.y - p.y, r.width, r.height);
    }
    at = rectangle;
    return !path.back()->children.empty() && !at.IsEmpty();
}

bool CLightWidget::CRecursiveGraphics::DrawWithBackdrop(Graphics::IDrawSurface& surface,
                                                        const Graphics::ISimple2DRegion& region)
{
    // Only a root whose own graphics cover it sees no pixels from before its drawing.
    if (!backdropCached || owner->parent || owner->GetConstGraphics().IsTransparent())
        return false;
    if (backdrop && backdropUnseen != unseenChanges)
        DropBackdrop();
    const C2DRectangle largest = LargestRectangle(region);
    std::vector<CLightWidget*> path;
    C2DRectangle at;
    if (largest.IsEmpty() || !FindBackdropPath(largest, path, at))
        return false;
    const std::unique_ptr<Graphics::ISimple2DRegion> outside = Graphics::RegionOutside(region, at);
    if (!outside)
        return false;
    const CLightWidget* widget = path.back();
    if (!backdrop || backdropWidget != widget || backdropRect != at) {
        if (candidateWidget != widget || candidateRect != at || candidateUnseen != unseenChanges ||
            candidateSplit == SIZE_MAX) {
            // Kept apart from the made backdrop: a paint elsewhere leaves that one alone. The invalidations
            // until the next paint tell which children move.
            candidateWidget = widget;
            candidateRect = at;
            candidateSplit = SIZE_MAX;
            candidateUnseen = unseenChanges;
            return false;
        }
        auto bitmap = std::make_unique<Graphics::CDIBBitmap>(at.GetSize(), 32);
        std::unique_ptr<Graphics::IDrawSurface> layer(bitmap->CreateDrawSurface(&surface));
        if (!layer)
            return false;
        layer->OffsetOrigin(C2DVector(-at.x, -at.y));
        DrawAlongPath(*layer, Graphics::CRectangleRegion(at), path, candidateSplit, 0, EPathPass::Backdrop);
        layer.reset();
        backdrop = std::move(bitmap);
        backdropWidget = widget;
        backdropRect = at;
        backdropSplit = candidateSplit;
        backdropUnseen = unseenChanges;
        candidateWidget = nullptr;
    }
    // The rest of the region first: what it draws inside the backdrop's rectangle is drawn over below.
    if (!outside->IsEmpty())
        DrawTree(surface, *outside);
    std::unique_ptr<Graphics::ISimple2DRegion> inside(region.Clone());
    inside->IntersectRectangle(at);
    const C2DRectangle box = inside->GetBoundingBox();
    if (box.IsEmpty())
        return true;
    surface.DrawBitmap(*backdrop, C2DPoint(box.x - at.x, box.y - at.y), box.GetOrigin(), box.GetSize());
    DrawAlongPath(surface, *inside, path, backdropSplit, 0, EPathPass::Above);
    return true;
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
