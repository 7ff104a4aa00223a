/*
 * Paints a surface as a grid of coloured cells kept in a reusable bitmap. Draw gets a cell count
 * for each axis from CellCount, enlarges the bitmap if needed, samples the viewer's z position for
 * each cell through the colour ramp, and stretches the result over the widget. Viewer changes
 * invalidate the drawing, while zoom and size changes notify the extra-pixels listeners.
 */
#include "Common/Pellit/DataModel/GUIWidgets/SurfaceColorMap.h"

#include <algorithm>
#include <utility>

#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/DataModel/GUIWidgets/GraphPixels.h"
#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::DataModel::GUIWidgets {

CGUISurfaceColorMapDrawer::CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer) : viewer(viewer)
{
    // Size shares the zoom listener because the extra pixels depend on both.
    GetSizeEvents().AddNotify(zoomListener);
    viewer.GetZoomEvents().AddNotify(zoomListener);
    viewer.GetChangedEvents().AddNotify(changeListener);
}

CGUISurfaceColorMapDrawer::~CGUISurfaceColorMapDrawer()
{
    GetSizeEvents().RemoveNotify(&zoomListener);
    viewer.GetZoomEvents().RemoveNotify(&zoomListener);
    viewer.GetChangedEvents().RemoveNotify(&changeListener);
}

void CGUISurfaceColorMapDrawer::SetOrientation(uint32_t value)
{
    if (value == orientation)
        return;
    orientation = value;
    Invalidate();
}

double CGUISurfaceColorMapDrawer::GetXExtraPixels() const
{
    // Zoom 1 gives no extra pixels; a width of 300 at zoom 2.5 gives 450.
    return (viewer.GetXConfig().GetZoom() - 1.0) * static_cast<double>(GetSize().width);
}

double CGUISurfaceColorMapDrawer::GetYExtraPixels() const
{
    return (viewer.GetYConfig().GetZoom() - 1.0) * static_cast<double>(GetSize().height);
}

namespace {

// Cells along one axis: the pixels times the rate (in single precision), or the axis' positions.
int64_t CellCount(int32_t pixels, float rate, const Controls::IParamViewerConfig& config)
{
    // At rate 0.5, 300 pixels give 150 cells; at rate 1, 3000 pixels are cut to 1024. A visible
    // count other than -1 replaces the pixel result. There is no lower bound here, so Draw has to
    // handle counts below 1.
    int64_t n = Core::SaturatingCast<int64_t>(static_cast<float>(pixels) * rate);
    const double visible = config.GetVisiblePositionsCount();
    if (visible != -1.0)
        n = Core::SaturateToInt64(visible + 0.5);
    return std::min<int64_t>(n, CGUISurfaceColorMapDrawer::MaxCells);
}

} // namespace

void CGUISurfaceColorMapDrawer::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    const Core::C2DSize size = GetSize();
    const int32_t w = size.width, h = size.height;
    int64_t nx = CellCount(w, sampleRate, viewer.GetXConfig());
    int64_t ny = CellCount(h, sampleRate, viewer.GetYConfig());
    // From here on nx counts bitmap columns and ny rows, whichever surface axis they follow.
    if (orientation == 1)
        std::swap(nx, ny);
    const Core::C2DSize wanted(static_cast<int32_t>(std::max<int64_t>(nx, w)),
                               static_cast<int32_t>(std::max<int64_t>(ny, h)));
    Core::C2DSize have = cells.GetSize();
    // One short axis resizes both: 800 by 600 with 900 by 300 wanted is set to 900 by 300.
    if (have.width < wanted.width || have.height < wanted.height) {
        cells.SetSize(wanted);
        have = cells.GetSize();
    }
    // A bitmap that could not grow holds fewer cells than wanted: nothing is written then.
    void* bits = cells.GetBits();
    if (!bits || have.width < nx || have.height < ny)
        return;

    // The steps divide by the count less one, so sampling needs two cells on each axis. Five cells
    // give steps of 0.25, from 0 to 1.
    if (nx > 1 && ny > 1) {
        Graphics::CColor colour(0, 0, 0);
        const double du = 1.0 / static_cast<double>(nx - 1);
        const double dv = 1.0 / static_cast<double>(ny - 1);
        double u = 0.0;
        for (int64_t i = 0; i < nx; ++i) {
            double v = 0.0;
            // The last row takes v = 0, and v grows towards row 0.
            for (int64_t row = ny - 1; row >= 0; --row) {
                const double z = orientation == 0 ? viewer.GetZPosition(u, v, true) : viewer.GetZPosition(v, u, true);
                // The pixel's top byte is always 0xFF; red 255, green 128, blue 0 packs to
                // 0xFFFF8000.
                ramp.GetColor(z, colour);
                *GraphPixels::PixelAt(bits, have, static_cast<int32_t>(i), static_cast<int32_t>(row)) =
                    0xFF000000u | uint32_t{colour.red} << 16 | uint32_t{colour.green} << 8 | colour.blue;
                v += dv;
            }
            u += du;
        }
    }
    if (nx < 1 || ny < 1)
        return;
    // The bitmap can be larger than the grid, so only the nx by ny corner is used as the source.
    surface.DrawBitmapStretched(static_cast<const Graphics::IBitmap&>(cells),
                                Core::C2DRectangle(0, 0, static_cast<int32_t>(nx), static_cast<int32_t>(ny)),
                                Core::C2DRectangle(0, 0, w, h));
}

CGUISurfaceColorMap::CGUISurfaceColorMap(Objects::IConstCaptureSurface& surface) : viewer(surface), drawer(viewer)
{
    ConnectGraphics();
    SetFocusOnClick(false);
}

CGUISurfaceColorMap::~CGUISurfaceColorMap() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
