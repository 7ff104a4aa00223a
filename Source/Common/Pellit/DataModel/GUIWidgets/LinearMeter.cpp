/*
 * Draws a track in up to four parts taken from two image catalogs, and works out which pixels
 * differ after a change of value. Split turns the value into a pixel count along the track less
 * its margins; Draw, GetDrawnValue and ChangedArea must keep using it alike, or a partial redraw
 * would miss changed pixels. The setters store a new value and ask for a redraw. The classes at
 * the end tie the drawing to a param viewer and a widget state.
 */
#include "Common/Pellit/DataModel/GUIWidgets/LinearMeter.h"

#include <algorithm>
#include <cmath>

namespace Pellit::DataModel::GUIWidgets {

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

namespace {

// trunc(length x value + 0.5) in single precision.
int32_t Split(int32_t length, float value) { return static_cast<int32_t>(static_cast<float>(length) * value + 0.5f); }

// The size passed in is the running maximum, so calls can be chained over several catalogs and an
// empty one returns it unchanged. Width and height grow separately: 10 x 40 and 30 x 20 give 30 x
// 40.
C2DSize MaxSize(const Graphics::CImageCatalog& catalog, C2DSize size)
{
    for (int32_t i = 0; i < catalog.GetCount(); ++i) {
        const C2DSize s = catalog.GetImageSize(i);
        size.width = std::max(size.width, s.width);
        size.height = std::max(size.height, s.height);
    }
    return size;
}

} // namespace

void CMultiBitmapLinearDrawer::SetValue(float newValue)
{
    // NaN is unequal even to itself, so it would pass the change test every time and then reach
    // Split, where its conversion to an integer is undefined.
    if (std::isnan(newValue) || newValue == value)
        return;
    value = newValue;
    Invalidate();
}

void CMultiBitmapLinearDrawer::SetImageIndex(int32_t index)
{
    if (index == imageIndex)
        return;
    imageIndex = index;
    Invalidate();
}

void CMultiBitmapLinearDrawer::SetReverse(bool newReverse)
{
    if (newReverse == reverse)
        return;
    reverse = newReverse;
    Invalidate();
}

void CMultiBitmapLinearDrawer::SetHorizontal(bool newHorizontal)
{
    if (newHorizontal == horizontal)
        return;
    horizontal = newHorizontal;
    Invalidate();
}

void CMultiBitmapLinearDrawer::SetMarginBefore(int32_t margin)
{
    if (margin == marginBefore)
        return;
    marginBefore = margin;
    Invalidate();
}

void CMultiBitmapLinearDrawer::SetMarginAfter(int32_t margin)
{
    if (margin == marginAfter)
        return;
    marginAfter = margin;
    Invalidate();
}

C2DSize CMultiBitmapLinearDrawer::GetMaxImageSize() const
{
    return MaxSize(selectedImages, MaxSize(plainImages, C2DSize(0, 0)));
}

// On a length of 100, 0.501 and 0.504 both split at 50 and count as the same drawing. The split
// alone is not enough: 0.999 and 1.0 both give 100, yet only 1.0 lights the end margin, hence the
// two flags.
CMultiBitmapLinearDrawer::SDrawnValue CMultiBitmapLinearDrawer::GetDrawnValue() const
{
    const C2DSize size = GetSize();
    const int32_t length = (horizontal ? size.width : size.height) - marginBefore - marginAfter;
    return SDrawnValue{Split(length, value), value == 1.0f, value == 0.0f, reverse};
}

// Call it after the new value is set, with the signature taken before. Size, margins, direction
// and image index are not in the signature, so they must not have changed in between.
C2DRectangle CMultiBitmapLinearDrawer::ChangedArea(const SDrawnValue& before) const
{
    const SDrawnValue now = GetDrawnValue();
    if (now == before)
        return C2DRectangle();
    const C2DSize size = GetSize();
    const C2DRectangle whole(C2DPoint(0, 0), size);
    const int32_t b = marginBefore;
    const int32_t a = marginAfter;
    const int32_t extent = horizontal ? size.width : size.height;
    const int32_t length = extent - b - a;
    const auto onTrack = [length](int32_t split) { return split >= 0 && split <= length; };
    // Exchanged images alter both sides of the split, and the segment arithmetic below holds only
    // for splits within the track.
    if (now.reverse != before.reverse || b < 0 || a < 0 || length < 0 || !onTrack(now.split) || !onTrack(before.split))
        return whole;
    // Each pixel shows the lit or the plain image at its own place, so only those whose side changed
    // differ: [low, high) along the axis, from the left or the top.
    int32_t low = extent;
    // Low starts at the far end and high at 0, so if nothing is added the range stays empty and so
    // does the result.
    int32_t high = 0;
    const auto add = [&](int32_t from, int32_t to) {
        if (to > from) {
            low = std::min(low, from);
            high = std::max(high, to);
        }
    };
    const int32_t least = std::min(now.split, before.split);
    const int32_t most = std::max(now.split, before.split);
    const bool fullChanged = now.full != before.full;
    const bool emptyChanged = now.empty != before.empty;
    if (horizontal) {
        if (emptyChanged)
            add(0, b);
        // With a margin of 5 and splits of 20 and 30, this adds pixels 25 to 35. If the value also
        // left 0, the range grows to 0 to 35.
        add(b + least, b + most);
        if (fullChanged)
            add(extent - a, extent);
    } else {
        if (fullChanged)
            add(0, a);
        // Measured from the top, the larger split comes first: with a top margin of 4, a length of
        // 100 and splits of 20 and 30, this adds 74 to 84.
        add(a + length - most, a + length - least);
        if (emptyChanged)
            add(extent - b, extent);
    }
    if (high <= low)
        return C2DRectangle();
    return horizontal ? C2DRectangle(low, 0, high - low, size.height) : C2DRectangle(0, low, size.width, high - low);
}

void CMultiBitmapLinearDrawer::DrawPart(Graphics::IDrawSurface& surface, const C2DRectangle& clip, bool lit,
                                        const C2DRectangle& area, int32_t sourceX) const
{
    if (area.width <= 0 || area.height <= 0)
        return;
    // A tick redraws a band of the track: the parts clear of it would blend nothing.
    if (!clip.IsEmpty() && C2DRectangle::Intersection(clip, area).IsEmpty())
        return;
    // Reverse only swaps which catalog stands for the lit side; the geometry stays the same.
    const bool selected = lit != reverse;
    const Graphics::CImageCatalog& catalog = selected ? selectedImages : plainImages;
    catalog.DrawImage(imageIndex, surface, C2DRectangle(sourceX, area.y, area.width, area.height), area.GetOrigin());
}

void CMultiBitmapLinearDrawer::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const C2DSize size = GetSize();
    const int32_t b = marginBefore;
    const int32_t a = marginAfter;
    const C2DRectangle clip = surface.GetClipRectangle();
    if (!horizontal) {
        // For a height of 110 with margins of 4 before and 6 after, a value of 0.3 splits at 30:
        // plain from 6 to 76, lit from 76 to 106, then the bottom margin.
        const int32_t length = size.height - b - a;
        const int32_t split = Split(length, value);
        DrawPart(surface, clip, value == 1.0f, C2DRectangle(0, 0, size.width, a), 0);
        DrawPart(surface, clip, false, C2DRectangle(0, a, size.width, length - split), 0);
        DrawPart(surface, clip, true, C2DRectangle(0, a + length - split, size.width, split), 0);
        DrawPart(surface, clip, value != 0.0f, C2DRectangle(0, size.height - b, size.width, b), 0);
        return;
    }
    const int32_t length = size.width - b - a;
    const int32_t split = Split(length, value);
    // Must pick the same catalog as DrawPart does for a lit part, because that image's width
    // shifts the source column.
    const Graphics::CImageCatalog& lit = reverse ? plainImages : selectedImages;
    const int32_t litWidth = lit.GetImageSize(imageIndex).width;
    DrawPart(surface, clip, value != 0.0f, C2DRectangle(0, 0, b, size.height), 0);
    // The shift is 0 when image and track are equally wide; a 120-pixel image on a 100-pixel track
    // with a margin of 5 is read from column 25.
    DrawPart(surface, clip, true, C2DRectangle(b, 0, split, size.height), b + (litWidth - size.width));
    DrawPart(surface, clip, false, C2DRectangle(b + split, 0, length - split, size.height), b + split);
    DrawPart(surface, clip, value == 1.0f, C2DRectangle(size.width - a, 0, a, size.height), size.width - a);
}

bool CMultiBitmapLinearDrawer::HitTest(const C2DPoint& point)
{
    const C2DSize image = plainImages.GetImageSize(imageIndex);
    bool selected = false;
    if (horizontal)
        selected = point.x < Split(image.width, value);
    else
        selected = point.y >= image.height - Split(image.height, value);
    return (selected ? selectedImages : plainImages).HitTest(imageIndex, point, 0.2f, C2DPoint(0, 0));
}

bool CMultiBitmapLinearDrawer::IsTransparent() const
{
    // Either image can show as the value moves, so both are asked and the answer does not depend
    // on the value.
    return plainImages.UsesAlpha(imageIndex) || selectedImages.UsesAlpha(imageIndex);
}

CGUIImageParamLinearMeterGraphics::CGUIImageParamLinearMeterGraphics(
    Controls::IParamViewer& viewer, Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& source)
    : TGUISkinParamLinearMeterGraphics(viewer, source)
{
    // StateToImageIndex is pure in the base, so the base constructor could not make this call.
    // Together the two calls load the current state and position without waiting for a first
    // event.
    OnStateChanged();
    OnPositionChanged();
}

// The viewer is declared before the graphics, so it exists when they register their listeners and
// still exists when they remove them.
CGUIImageParamLinearMeter::CGUIImageParamLinearMeter(Objects::IConstCaptureParam& param)
    : viewer(param),
      graphics(viewer, GetState())
{
    ConnectGraphics();
    SetFocusOnClick(false);
}

// The destructor body runs before the members are destroyed, so the graphics are still alive while
// being disconnected.
CGUIImageParamLinearMeter::~CGUIImageParamLinearMeter() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
