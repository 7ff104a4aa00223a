/*
 * Plots one curve, read through a borrowed viewer, as a polyline or as bars. Draw works out the
 * number of sample positions and their pixel step, picks the surface to paint on and hands over to
 * DrawPolyline or DrawBars. Both get their values from Samples, which asks the viewer again only
 * when samplesStale is set or the positions differ, and turn them into pixels with CSampleMapper.
 * The two share the draw buffers, so polylineKept tells whether the points of an earlier polyline
 * still hold.
 */
#include "Common/Pellit/DataModel/GUIWidgets/CurveGraph.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/DataModel/GUIWidgets/GraphPixels.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Region.h"

namespace Pellit::DataModel::GUIWidgets {

using Core::C2DFloatPoint;
using Core::C2DPoint;
using GraphPixels::BoundFloat;
using GraphPixels::Round;

// The size event shares the zoom listener because both alter how many pixels the zoomed curve
// reaches beyond the drawer.
CCurveGraphics::CCurveGraphics(Controls::ICurveViewer& viewer) : viewer(viewer)
{
    viewer.GetZoomEvents().AddNotify(zoomListener);
    GetSizeEvents().AddNotify(zoomListener);
    viewer.GetChangedEvents().AddNotify(changeListener);
}

// The listeners are members of this object, so they must come off the viewer, which outlives it,
// before they are destroyed.
CCurveGraphics::~CCurveGraphics()
{
    viewer.GetZoomEvents().RemoveNotify(&zoomListener);
    GetSizeEvents().RemoveNotify(&zoomListener);
    viewer.GetChangedEvents().RemoveNotify(&changeListener);
}

void CCurveGraphics::SetGraphStyle(int32_t style)
{
    if (style == graphStyle)
        return;
    graphStyle = style;
    Invalidate();
}

void CCurveGraphics::SetSampleRate(float rate)
{
    // Both comparisons are false for NaN, so it takes the return like an equal rate. samplesStale
    // can stay as it is: a new rate takes effect as other positions in Samples and as another
    // count or step in keptPlace.
    if (!(rate < sampleRate) && !(rate > sampleRate))
        return;
    sampleRate = rate;
    Invalidate();
}

double CCurveGraphics::GetXExtraPixels() const
{
    // Zoom 1 gives 0; zoom 2.5 on a width of 200 pixels gives 1.5 * 200 = 300.
    return (viewer.GetXConfig().GetZoom() - 1.0) * static_cast<double>(GetSize().width);
}

double CCurveGraphics::GetYExtraPixels() const
{
    return (viewer.GetYConfig().GetZoom() - 1.0) * static_cast<double>(GetSize().height);
}

namespace {

// One sample at t pixels along the x axis with value position v, in the drawer's orientation.
struct CSampleMapper
{
    // h is the full height, while W and H are the width and height less one, so that position 1
    // lands on the last pixel and not one past it.
    int32_t h;
    int32_t W;
    int32_t H;
    bool vertical;

    // Rows grow downwards, so the horizontal layout flips the value: with h = 100 and H = 99, v =
    // 0 gives row 99 and v = 1 gives row 0. In the vertical layout t is the row and values grow to
    // the right.
    C2DPoint Plain(float t, double v) const
    {
        const int32_t along = Round(t);
        if (vertical)
            return C2DPoint(Round(v * W), along);
        return C2DPoint(along, h - Round(v * H) - 1);
    }
    C2DFloatPoint Smooth(float t, double v) const
    {
        if (vertical)
            return C2DFloatPoint(BoundFloat(v * W), t);
        return C2DFloatPoint(t, BoundFloat(static_cast<double>(h - 1) - v * H));
    }
};

} // namespace

void CCurveGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    const Core::C2DSize size = GetSize();
    const int32_t w = size.width, h = size.height;
    if (w < 1 || h < 1)
        return;
    const Core::C2DRectangle area = region ? region->GetBoundingBox() : Core::C2DRectangle(C2DPoint(), size);
    const bool vertical = viewer.IsVertical();

    float stepX = sampleRate == 0.0f ? 0.0f : 1.0f / sampleRate;
    float stepY = stepX;
    int64_t n = Core::SaturateToInt64(viewer.GetXConfig().GetVisiblePositionsCount());
    // A count of -1 stands for a continuous axis sampled at the rate: 200 pixels at rate 0.5 give
    // n = 100 with a step of 2. Two or more discrete positions ignore the rate and spread from the
    // first pixel to the last: 5 positions over 101 pixels lie 100 * 0.25 = 25 apart.
    if (n == -1) {
        const float e = static_cast<float>(vertical ? h : w);
        n = Core::SaturatingCast<int64_t>(e * sampleRate + 0.5f);
    } else if (n > 1) {
        const float inverse = 1.0f / static_cast<float>(std::min<int64_t>(n, MaxPositions) - 1);
        stepX = static_cast<float>(w - 1) * inverse;
        stepY = static_cast<float>(h - 1) * inverse;
    }
    // Lowering n alone would cut the curve short: 1000 pixels at rate 100 ask for 100000 samples
    // 0.01 apart, and 65536 of them would end near pixel 655.
    if (n > MaxPositions) {
        n = MaxPositions;
        stepX = static_cast<float>(w - 1) * (1.0f / static_cast<float>(n - 1));
        stepY = static_cast<float>(h - 1) * (1.0f / static_cast<float>(n - 1));
    }
    // A drawer one pixel long along its x axis has no room for a second position.
    const int32_t length = vertical ? h - 1 : w - 1;
    // The negated comparisons also reject a NaN step. Past this point the length along the x axis
    // is at least 1, which both draw methods rely on when they divide by it.
    if (!(stepX > 0.0f) || !(stepY > 0.0f) || n < 2 || length < 1)
        return;

    std::unique_ptr<Graphics::IDrawSurface> own;
    Graphics::IDrawSurface* target = &surface;
    // A surface without pixel memory gets the curve by way of privateBitmap, clipped to the area
    // being repainted and blended in afterwards. If no private surface can be made, nothing is
    // drawn.
    if (!GraphPixels::HasPixelMemory(surface)) {
        own = GraphPixels::MakePrivateSurface(privateBitmap, size, surface);
        if (!own)
            return;
        own->SaveState();
        own->IntersectClipRectangle(area);
        privateBitmap.Clear();
        target = own.get();
    }

    target->SetTextBackgroundMode(true);
    target->SetColor(colour);
    target->SetPenStyle(penStyle);
    const float step = vertical ? stepY : stepX;
    if (graphStyle == GraphBars)
        DrawBars(*target, step);
    else
        DrawPolyline(*target, static_cast<int32_t>(n), step);

    // The private surface is released before its bitmap is read, so nothing still draws into the
    // bitmap while it is blended.
    if (own) {
        own->RestoreState();
        own.reset();
        surface.DrawBitmapAlpha(static_cast<const Graphics::IBitmap&>(privateBitmap), area.GetOrigin(),
                                area.GetOrigin(), area.GetSize(), 255);
    }
}

const std::vector<double>& CCurveGraphics::Samples(const std::vector<double>& at)
{
    // The vector comparison includes the length, so a closing position that came or went also
    // causes a new query. samples needs its new size first, because the viewer writes through the
    // raw pointer.
    if (samplesStale || at != sampleAt) {
        samples.resize(at.size());
        viewer.GetYPositions(at.data(), samples.data(), at.size(), false);
        sampleAt = at;
        samplesStale = false;
    }
    return samples;
}

void CCurveGraphics::DrawPolyline(Graphics::IDrawSurface& surface, int32_t n, float step)
{
    const Core::C2DSize size = GetSize();
    const CSampleMapper map{size.height, size.width - 1, size.height - 1, viewer.IsVertical()};
    const double length = map.vertical ? map.H : map.W;
    const CPolylinePlace place{n, step, size, map.vertical, antiAlias};
    // The same samples at the same places give the points of the last draw (a response curve over a
    // moving spectrum): only the drawing is done again.
    if (samplesStale || !polylineKept || !(keptPlace == place)) {
        // The sample positions along the axis, and the end of the axis when the last one falls short of it.
        std::vector<float>& ts = drawTs;
        std::vector<double>& at = drawAt;
        ts.resize(static_cast<size_t>(n));
        at.resize(static_cast<size_t>(n));
        float t = 0.0f;
        for (int32_t i = 0; i < n; ++i) {
            ts[static_cast<size_t>(i)] = t;
            at[static_cast<size_t>(i)] = static_cast<double>(t) / length;
            t += step;
        }
        // With 200 pixels and a step of 2, the last of 100 samples sits at 198, short of length =
        // 199. Position 1.0 is then added as sample n, so the curve still reaches the edge.
        polylineClosing = static_cast<double>(ts.back()) < length;
        if (polylineClosing)
            at.push_back(1.0);
        const std::vector<double>& v = Samples(at);
        auto placeAll = [&](auto& points, auto& end, auto toPoint) {
            points.resize(static_cast<size_t>(n));
            for (size_t i = 0; i < static_cast<size_t>(n); ++i)
                points[i] = toPoint(ts[i], v[i]);
            if (polylineClosing)
                end = toPoint(static_cast<float>(length), v[static_cast<size_t>(n)]);
        };
        if (antiAlias)
            placeAll(drawPoints, closingPoint, [&](float t, double v) { return map.Smooth(t, v); });
        else
            placeAll(drawPlainPoints, closingPlainPoint, [&](float t, double v) { return map.Plain(t, v); });
        keptPlace = place;
        polylineKept = true;
    }
    // samples belongs to this polyline even when the block above was skipped: DrawBars, which
    // fills it for other positions, clears polylineKept.
    const std::vector<double>& v = samples;
    // A sample that is not a number leaves a gap: the runs on both sides are drawn apart.
    auto valid = [&](size_t i) { return v[i] == v[i]; };
    auto plot = [&](const auto& points, const auto& end, auto drawRun, auto drawLine) {
        int32_t start = 0;
        // The extra turn at i == n ends the last run. With n = 6 and NaN at index 2, the runs are
        // 0 to 1 and 3 to 5; a run of a single sample has nothing to join and is not drawn.
        for (int32_t i = 0; i <= n; ++i)
            if (i == n || !valid(static_cast<size_t>(i))) {
                if (i - start > 1)
                    drawRun(points.data() + start, i - start);
                start = i + 1;
            }
        if (polylineClosing && valid(static_cast<size_t>(n) - 1) && valid(static_cast<size_t>(n)))
            drawLine(points.back(), end);
    };
    if (antiAlias) {
        // Runs are numbered in drawing order, so each one meets the stroke that the run of the
        // same number used in the last draw. Strokes left over when there are fewer runs are
        // dropped at the end.
        size_t run = 0;
        plot(
            drawPoints, closingPoint,
            [&](const C2DFloatPoint* p, int32_t c) {
                if (run == strokes.size())
                    strokes.emplace_back();
                surface.DrawStrokeAntialiased(p, c, strokes[run++]);
            },
            [&](const C2DFloatPoint& a, const C2DFloatPoint& b) { surface.DrawLineAntialiased(a, b); });
        strokes.resize(run);
    } else {
        plot(
            drawPlainPoints, closingPlainPoint, [&](const C2DPoint* p, int32_t c) { surface.DrawPolyline(p, c); },
            [&](const C2DPoint& a, const C2DPoint& b) { surface.DrawLine(a, b); });
    }
}

void CCurveGraphics::DrawBars(Graphics::IDrawSurface& surface, float step)
{
    const Core::C2DSize size = GetSize();
    const CSampleMapper map{size.height, size.width - 1, size.height - 1, viewer.IsVertical()};
    const double length = map.vertical ? map.H : map.W;
    // The bars go up to the full size, not to length, so that the last pixel can have one: with 5
    // positions over 101 pixels the step is 25, and t = 100 is still below end = 101.
    const float end = static_cast<float>(map.vertical ? size.height : size.width);
    // Tiny steps would stall the float accumulation or run for ever: at most MaxPositions bars.
    step = std::max(step, end / static_cast<float>(MaxPositions));
    // Bars start from the y axis's default position, so values on either side of it give bars in
    // opposite directions.
    const double b = viewer.GetYConfig().GetDefaultPosition(false);
    const C2DPoint basePlain = map.Plain(0.0f, b);
    const C2DFloatPoint baseSmooth = map.Smooth(0.0f, b);
    // The bars use the polyline's buffers.
    polylineKept = false;
    std::vector<float>& ts = drawTs;
    std::vector<double>& at = drawAt;
    ts.clear();
    at.clear();
    for (float t = 0.0f; t < end; t += step) {
        ts.push_back(t);
        // A plain bar is drawn on a whole pixel, so the curve is sampled at that rounded place; a
        // smooth bar keeps its fractional place for both.
        at.push_back((antiAlias ? static_cast<double>(t) : static_cast<double>(Round(t))) / length);
    }
    const std::vector<double>& values = Samples(at);
    // The smooth bars go to the surface at once, which may then write them along its rows.
    std::vector<C2DFloatPoint>& smoothEnds = drawPoints;
    smoothEnds.clear();
    if (antiAlias)
        smoothEnds.reserve(2 * ts.size());
    for (size_t i = 0; i < ts.size(); ++i) {
        const float t = ts[i];
        const double v = values[i];
        if (v != v)
            continue;
        if (antiAlias) {
            const float c = t;
            const C2DFloatPoint to = map.Smooth(c, v);
            const C2DFloatPoint from = map.vertical ? C2DFloatPoint(baseSmooth.x, c) : C2DFloatPoint(c, baseSmooth.y);
            // A value that falls on the base gives a bar without length, which is left out.
            if (map.vertical ? to.x == from.x : to.y == from.y)
                continue;
            smoothEnds.push_back(from);
            smoothEnds.push_back(to);
        } else {
            const int32_t c = Round(t);
            const C2DPoint to = map.Plain(static_cast<float>(c), v);
            const C2DPoint from = map.vertical ? C2DPoint(basePlain.x, c) : C2DPoint(c, basePlain.y);
            if (to == from)
                continue;
            surface.DrawLine(from, to);
        }
    }
    // Each bar put in two points, from and to, hence half the size as the count. Plain bars were
    // drawn in the loop and leave the list empty.
    if (!smoothEnds.empty())
        surface.DrawSegmentsAntialiased(smoothEnds.data(), static_cast<int32_t>(smoothEnds.size() / 2));
}

bool CCurveGraphics::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DSize size = GetSize();
    if (size.width < 1 || size.height < 1)
        return false;
    const int32_t W = size.width - 1, H = size.height - 1;
    // A drawer one pixel wide has W = 0, so position 0 is used instead of dividing.
    const double p = W == 0 ? 0.0 : static_cast<double>(point.x) / W;
    const double v = viewer.GetYPosition(p, false);
    // In 64 bits the margins of two rows below cannot overflow, even for a value far off the axis.
    const int64_t row = Round(H * (1.0 - v));
    if (graphStyle != GraphBars)
        return row - 2 <= point.y && point.y < row + 2;
    const double b = viewer.GetYConfig().GetDefaultPosition(false);
    const int64_t base = Round((1.0 - b) * H);
    // Tests the rows between base and row on the side where the point lies. With H = 99, b = 0 and
    // v = 0.75, base is 99 and row is 25, so a point in row 60 hits and one in row 10 does not.
    return point.y < base ? point.y >= row : point.y <= row;
}

CGUICurveViewer::CGUICurveViewer(Objects::IConstCaptureCurve& curve) : viewer(curve), drawer(viewer)
{
    ConnectGraphics();
    SetFocusOnClick(false);
}

// Disconnects in the body, while drawer still exists; the members are destroyed only afterwards.
CGUICurveViewer::~CGUICurveViewer() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
