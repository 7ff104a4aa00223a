/*
 * Paints outlines, colour fills, single images and film-strip frames onto a surface, in
 * coordinates whose origin is the drawer's top left corner. Apart from the outline, each Draw
 * first turns the requested region into one rectangle and then fills it or copies the matching
 * part of an image. Image drawers leave blending and pixel hit tests to their catalogue, addressed
 * by slot index. Setters that change what is seen store the value and call Invalidate, whereas
 * replacing an image or resizing with UpdateSize is a separate step for the caller.
 */
#include "Common/Pellit/Graphics/Drawers.h"

#include <algorithm>
#include <memory>

#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Region.h"

namespace Pellit::Graphics {

namespace {
// Remainder in 0..m - 1 for any sign of v.
int32_t Wrap(int32_t v, int32_t m) { return static_cast<int32_t>(((int64_t{v} % m) + m) % m); }

const float HitThreshold = 0.2f;
} // namespace

// A region yields its bounding box, so a drawer may paint pixels inside the box but outside the
// region's shape. The box is not cut to the size; without a region the whole size is painted.
Core::C2DRectangle GetDrawingArea(const Core::C2DSize& size, const ISimple2DRegion* region)
{
    return region ? region->GetBoundingBox() : Core::C2DRectangle(Core::C2DPoint(), size);
}

bool C2DEmptyGraphics::HitTest(const Core::C2DPoint& point)
{
    return hitTestable && Core::C2DRectangle(Core::C2DPoint(), GetSize()).Contains(point);
}

void C2DRectangleGraphics::SetColor(const CColor& color)
{
    // Setting the same colour again causes no repaint, so callers may set it as often as they
    // like.
    if (color == colour)
        return;
    colour = color;
    Invalidate();
}

void C2DRectangleGraphics::SetPenStyle(int32_t style)
{
    if (style == penStyle)
        return;
    penStyle = style;
    Invalidate();
}

void C2DRectangleGraphics::Draw(IDrawSurface& surface, const ISimple2DRegion*)
{
    const Core::C2DSize size = GetSize();
    // Both sides must be zero to skip the drawing; a size of 0 by 20 still reaches DrawRectangle.
    if (size.width == 0 && size.height == 0)
        return;
    // In GDI the background mode governs the gaps of styled pen lines as well as text, so it
    // matters for a dashed outline.
    surface.SetTextBackgroundMode(true);
    surface.SetColor(colour);
    surface.SetPenStyle(penStyle);
    surface.DrawRectangle(Core::C2DRectangle(Core::C2DPoint(), size));
}

void CColorDrawer::SetColor(const CColor& color)
{
    if (color == colour)
        return;
    colour = color;
    Invalidate();
}

void CColorDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* region)
{
    surface.SetFillColor(colour);
    surface.FillRectangle(GetDrawingArea(GetSize(), region));
}

// ---- CImageGraphics ----

CImageGraphics::CImageGraphics(bool hitTestable_) : hitTestable(hitTestable_)
{
    const CSharedImage empty;
    // Slot 0 gets an entry from the start, because the other methods address it without checking
    // whether SetImage was called.
    catalogue.SetAlphaImage(0, empty, nullptr, 255);
}

void CImageGraphics::SetImage(const ISharedImage& image, const ISharedBitmap* mask)
{
    catalogue.SetNormalImage(0, image, mask);
    // Marks the stretched copy as stale; it is rebuilt at the next use in Stretch mode, not here.
    cacheDirty = true;
}

void CImageGraphics::SetImage(const ISharedImage& image, const ISharedBitmap* mask, uint8_t alpha)
{
    catalogue.SetAlphaImage(0, image, mask, alpha);
    cacheDirty = true;
}

void CImageGraphics::SetDrawMode(int32_t mode)
{
    if (mode == drawMode)
        return;
    drawMode = mode;
    Invalidate();
}

// Tiles are anchored at the drawer's origin, not at the area, so partial repaints line up. With an
// image 10 wide and an area from x = -3, 25 wide, the first piece takes source columns 7 to 9,
// then come two full tiles at 0 and 10, and a piece of 2 at 20.
void CImageGraphics::DrawTiled(IDrawSurface& surface, const Core::C2DRectangle& area)
{
    const Core::C2DSize image = GetImageSize();
    // An empty image would make Wrap divide by zero.
    if (image.width == 0 || image.height == 0)
        return;
    int32_t sourceY = Wrap(area.y, image.height);
    int32_t remainingHeight = area.height, destinationY = area.y;
    int32_t band = std::min(remainingHeight, image.height - sourceY);
    while (remainingHeight > 0) {
        int32_t sourceX = Wrap(area.x, image.width);
        int32_t remainingWidth = area.width, destinationX = area.x;
        int32_t span = std::min(remainingWidth, image.width - sourceX);
        while (remainingWidth > 0) {
            catalogue.DrawImage(0, surface, Core::C2DRectangle(sourceX, sourceY, span, band),
                                Core::C2DPoint(destinationX, destinationY));
            destinationX += span;
            remainingWidth -= span;
            // Past the first, possibly partial, piece every tile starts at its own left edge.
            sourceX = 0;
            span = std::min(remainingWidth, image.width);
        }
        destinationY += band;
        remainingHeight -= band;
        sourceY = 0;
        band = std::min(remainingHeight, image.height);
    }
}

// Keeps a copy of the image scaled to the drawer's size, so repaints copy pixels without scaling
// again. A new size or a new image makes it stale.
void CImageGraphics::UpdateStretchCache()
{
    if (stretchCache.GetSize() != GetSize()) {
        stretchCache.SetSize(GetSize());
        cacheDirty = true;
    }
    if (!cacheDirty)
        return;
    // If no surface can be made, cacheDirty stays set and the next call tries again.
    std::unique_ptr<IDrawSurface> surface(stretchCache.CreateDrawSurface(nullptr));
    if (!surface)
        return;
    const Core::C2DSize image = GetImageSize();
    surface->DrawBitmapStretched(catalogue.GetImage(0), Core::C2DRectangle(Core::C2DPoint(), image),
                                 Core::C2DRectangle(Core::C2DPoint(), stretchCache.GetSize()));
    cacheDirty = false;
}

void CImageGraphics::Draw(IDrawSurface& surface, const ISimple2DRegion* region)
{
    const Core::C2DRectangle area = GetDrawingArea(GetSize(), region);
    switch (drawMode) {
    case Repeat:
        DrawTiled(surface, area);
        return;
    case Stretch:
        UpdateStretchCache();
        if (!stretchCache.GetNativeHandle())
            return;
        // The cache has the drawer's size, so source and destination share the same origin.
        if (catalogue.UsesAlpha(0))
            surface.DrawBitmapAlpha(stretchCache, area.GetOrigin(), area.GetOrigin(), area.GetSize(), 255);
        else
            surface.DrawBitmap(stretchCache, area.GetOrigin(), area.GetOrigin(), area.GetSize());
        return;
    default:
        catalogue.DrawImage(0, surface, area, area.GetOrigin());
        return;
    }
}

bool CImageGraphics::HitTest(const Core::C2DPoint& point)
{
    if (!hitTestable)
        return false;
    switch (drawMode) {
    case Repeat: {
        const Core::C2DSize image = GetImageSize();
        if (image.width == 0 || image.height == 0)
            return false;
        // Folds the point back into the first tile: with an image 10 wide, x = 23 tests column 3
        // and x = -1 tests column 9.
        return catalogue.HitTest(0, Core::C2DPoint(Wrap(point.x, image.width), Wrap(point.y, image.height)),
                                 HitThreshold, Core::C2DPoint());
    }
    case Stretch:
        UpdateStretchCache();
        return true;
    default:
        return catalogue.HitTest(0, point, HitThreshold, Core::C2DPoint());
    }
}

// ---- CMultiImageDrawer ----

void CMultiImageDrawer::SetImageIndex(int32_t index)
{
    if (index == imageIndex)
        return;
    imageIndex = index;
    Invalidate();
}

namespace {
// Width and height are maximised separately, so the result may match no single image: 10 by 40 and
// 30 by 20 give 30 by 40.
Core::C2DSize LargestImage(const CImageCatalog& catalogue)
{
    Core::C2DSize largest;
    for (int32_t i = 0; i < catalogue.GetCount(); ++i) {
        const Core::C2DSize s = catalogue.GetImageSize(i);
        largest = Core::C2DSize(std::max(largest.width, s.width), std::max(largest.height, s.height));
    }
    return largest;
}
} // namespace

Core::C2DSize CMultiImageDrawer::GetMaxImageSize() const { return LargestImage(catalogue); }

void CMultiImageDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* region)
{
    const Core::C2DRectangle area = GetDrawingArea(GetSize(), region);
    catalogue.DrawImage(imageIndex, surface, area, area.GetOrigin());
}

bool CMultiImageDrawer::HitTest(const Core::C2DPoint& point)
{
    return catalogue.HitTest(imageIndex, point, HitThreshold, Core::C2DPoint());
}

// ---- CMultiFilmStripDrawer ----

void CMultiFilmStripDrawer::SetStripIndex(int32_t index)
{
    if (index == stripIndex)
        return;
    // Must be compared before stripIndex is overwritten, or the strip would be compared with
    // itself.
    const bool same = catalogue.SameImage(index, stripIndex);
    stripIndex = index;
    if (!same)
        Invalidate();
}

void CMultiFilmStripDrawer::SetFrameIndex(int32_t index)
{
    if (index == frameIndex)
        return;
    frameIndex = index;
    Invalidate();
}

// Takes the frame size from the largest strip, so a vertical strip of 64 by 640 with 10 frames
// gives 64 by 64. Call it again after changing the images, frame count or orientation. The
// division relies on SetFrameCount keeping the count at 1 or more.
void CMultiFilmStripDrawer::UpdateSize()
{
    Core::C2DSize frame = LargestImage(catalogue);
    if (orientation == 0)
        frame.width /= frameCount;
    else
        frame.height /= frameCount;
    SetSize(frame);
}

// Multiplying before dividing spreads a remainder over the frames: in a strip 101 high with 3
// frames, frame 2 starts at 67, not at 2 * 33 = 66. The 64-bit product avoids overflow.
Core::C2DPoint CMultiFilmStripDrawer::GetFrameOffset() const
{
    const Core::C2DSize strip = catalogue.GetImageSize(stripIndex);
    if (orientation == 0)
        return Core::C2DPoint(static_cast<int32_t>(int64_t{strip.width} * frameIndex / frameCount), 0);
    return Core::C2DPoint(0, static_cast<int32_t>(int64_t{strip.height} * frameIndex / frameCount));
}

void CMultiFilmStripDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* region)
{
    const Core::C2DRectangle area = GetDrawingArea(GetSize(), region);
    const Core::C2DPoint offset = GetFrameOffset();
    // Only the source moves by the frame offset. With frame 3 starting at 192 and an area at y =
    // 10, row 202 of the strip lands on row 10.
    const Core::C2DRectangle source(area.x + offset.x, area.y + offset.y, area.width, area.height);
    catalogue.DrawImage(stripIndex, surface, source, area.GetOrigin());
}

bool CMultiFilmStripDrawer::HitTest(const Core::C2DPoint& point)
{
    // Shifts the point as Draw shifts its source, so the test reads the frame on display.
    const Core::C2DPoint offset = GetFrameOffset();
    return catalogue.HitTest(stripIndex, Core::C2DPoint(point.x + offset.x, point.y + offset.y), HitThreshold,
                             Core::C2DPoint());
}

} // namespace Pellit::Graphics
