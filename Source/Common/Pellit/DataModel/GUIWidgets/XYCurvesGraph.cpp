/*
 * Plots one curve's values against another's by reading both at the same positions. Draw paints
 * straight onto a surface with pixel memory; otherwise it works on a private copy of the
 * background and copies the finished area back. The points are then joined or dotted, with or
 * without antialiasing. Viewer changes cause a redraw, while zoom and size changes only notify the
 * extra-pixels listeners.
 */
#include "Common/Pellit/DataModel/GUIWidgets/XYCurvesGraph.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Common/Pellit/DataModel/GUIWidgets/GraphPixels.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Region.h"

namespace Pellit::DataModel::GUIWidgets {

using Core::C2DFloatPoint;
using Core::C2DPoint;

CXYCurvesGraphics::CXYCurvesGraphics(Controls::ICurveViewer& xViewer, Controls::ICurveViewer& yViewer)
    : xViewer(xViewer),
      yViewer(yViewer)
{
    for (Controls::ICurveViewer* viewer : {&xViewer, &yViewer}) {
        viewer->GetZoomEvents().AddNotify(zoomListener);
        viewer->GetChangedEvents().AddNotify(changeListener);
    }
    GetSizeEvents().AddNotify(zoomListener);
}

// The viewers outlive this object, so a listener left registered would be called after its
// destruction.
CXYCurvesGraphics::~CXYCurvesGraphics()
{
    for (Controls::ICurveViewer* viewer : {&xViewer, &yViewer}) {
        viewer->GetZoomEvents().RemoveNotify(&zoomListener);
        viewer->GetChangedEvents().RemoveNotify(&changeListener);
    }
    GetSizeEvents().RemoveNotify(&zoomListener);
}

void CXYCurvesGraphics::SetGraphStyle(EGraphStyle value)
{
    if (value == graphStyle)
        return;
    graphStyle = value;
    Invalidate();
}

void CXYCurvesGraphics::SetPositionsCount(int32_t value)
{
    if (value == positionsCount)
        return;
    positionsCount = value;
    Invalidate();
}

double CXYCurvesGraphics::GetXExtraPixels() const
{
    // Reads the Y config of xViewer, because that curve's values run across the screen. A width of
    // 400 at zoom 1.5 gives 200 extra pixels.
    return (xViewer.GetYConfig().GetZoom() - 1.0) * static_cast<double>(GetSize().width);
}

double CXYCurvesGraphics::GetYExtraPixels() const
{
    return (yViewer.GetYConfig().GetZoom() - 1.0) * static_cast<double>(GetSize().height);
}

void CXYCurvesGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    const Core::C2DSize size = GetSize();
    const int32_t w = size.width, h = size.height;
    if (w < 1 || h < 1)
        return;
    // Without a region the whole widget is the area to paint.
    const Core::C2DRectangle area = region ? region->GetBoundingBox() : Core::C2DRectangle(C2DPoint(), size);
    std::unique_ptr<Graphics::IDrawSurface> own;
    Graphics::IDrawSurface* target = &surface;
    if (!GraphPixels::HasPixelMemory(surface)) {
        own = GraphPixels::MakePrivateSurface(privateBitmap, size, surface);
        if (!own)
            return;
        own->IntersectClipRectangle(area);
        // The graph covers only parts of the area, so the private surface needs the existing
        // background before it is copied back.
        own->CopySurface(surface, area.GetOrigin(), area.GetOrigin(), area.GetSize());
        target = own.get();
    }
    // Returning here for N of 1 or less keeps the step below from dividing by zero, and comes
    // before SaveState so that no restore is owed.
    const int32_t N = std::min(positionsCount, MaxPositions);
    if (N <= 1)
        return;

    target->SaveState();
    target->SetTextBackgroundMode(true);
    target->SetColor(colour);
    target->SetPenStyle(penStyle);
    // With N = 5 the step is 0.25, so the samples run from 0 to 1 with both ends included.
    const double step = 1.0 / static_cast<double>(N - 1);
    const double W = w - 1, H = h - 1;
    // This branch keeps fractional coordinates; the other one uses whole pixel columns and rows.
    if (antiAlias) {
        std::vector<C2DFloatPoint> points(static_cast<size_t>(N));
        double t = 0.0;
        for (C2DFloatPoint& point : points) {
            const double a = xViewer.GetYPosition(t, false);
            const double b = yViewer.GetYPosition(t, false);
            // Screen y grows downwards, so the value is subtracted from H: with h = 101, b = 1
            // lands at 0 and b = 0.25 at 75.
            point = C2DFloatPoint(GraphPixels::BoundFloat(a * W), GraphPixels::BoundFloat(H - b * H));
            t += step;
        }
        if (graphStyle == GraphCurve)
            target->DrawLinesAntialiased(points.data(), N);
        else
            target->DrawPointsAntialiased(points.data(), N);
    } else {
        std::vector<C2DPoint> points(static_cast<size_t>(N));
        double t = 0.0;
        for (C2DPoint& point : points) {
            const double a = xViewer.GetYPosition(t, false);
            const double b = yViewer.GetYPosition(t, false);
            point = C2DPoint(GraphPixels::ColumnOf(a, w), GraphPixels::RowOf(b, h));
            t += step;
        }
        if (graphStyle == GraphCurve)
            target->DrawPolyline(points.data(), N);
        else
            target->DrawPoints(points.data(), N);
    }
    // Pairs with SaveState and must run while the target, possibly the private surface, still
    // exists.
    target->RestoreState();

    if (own) {
        // The private surface is released before its bitmap serves as the source of the copy.
        own.reset();
        surface.DrawBitmap(static_cast<const Graphics::IBitmap&>(privateBitmap), area.GetOrigin(), area.GetOrigin(),
                           area.GetSize());
    }
}

// The drawer must stay declared after both viewers: it is then destroyed first, and its destructor
// still unregisters from them.
CXYCurvesViewer::CXYCurvesViewer(Objects::IConstCaptureCurve& xCurve, Objects::IConstCaptureCurve& yCurve)
    : xViewer(xCurve),
      yViewer(yCurve),
      drawer(xViewer, yViewer)
{
    ConnectGraphics();
    SetFocusOnClick(false);
}

CXYCurvesViewer::~CXYCurvesViewer() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
