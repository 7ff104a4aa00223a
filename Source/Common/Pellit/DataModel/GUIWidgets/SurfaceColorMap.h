#pragma once
// The surface colour map: a surface drawn flat, one cell per pixel by default, each cell coloured with
// the HSV ramp at the surface's z position there. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Controls/CurveViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/ColorMapDrawer.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/Color.h"

namespace Pellit::DataModel::GUIWidgets {

// Samples the surface into a cell bitmap at every draw and stretches the cells over the drawer; its
// properties take effect at the next draw.
class CGUISurfaceColorMapDrawer : public CColorMapDrawerBase
{
public:
    // No axis gets more cells than this, whatever sample rate or positions count a skin gives.
    static constexpr int32_t MaxCells = 1 << 10;

    // The viewer is borrowed and must outlive the drawer.
    explicit CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer);
    CGUISurfaceColorMapDrawer(const CGUISurfaceColorMapDrawer&) = delete;
    CGUISurfaceColorMapDrawer& operator=(const CGUISurfaceColorMapDrawer&) = delete;
    ~CGUISurfaceColorMapDrawer() override;

    // 0: the surface's x axis horizontal; 1: vertical. Redraws on a change.
    void SetOrientation(uint32_t orientation);

    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    // The cell bitmap's size, to see its growth.
    Core::C2DSize GetCellBitmapSize() const { return cells.GetSize(); }

    // GUI thread, when the host paints; the region is not used.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool IsTransparent() const override { return false; }

private:
    void OnZoom() { extraPixelsEvents.Notify(); }
    void OnChanged() { Invalidate(); }

    Controls::ISurfaceViewer& viewer;
    Graphics::CDIBBitmap cells{Core::C2DSize(0, 0), 32};
    Core::TCommand<CGUISurfaceColorMapDrawer> zoomListener{this, &CGUISurfaceColorMapDrawer::OnZoom};
    Core::TCommand<CGUISurfaceColorMapDrawer> changeListener{this, &CGUISurfaceColorMapDrawer::OnChanged};
    uint32_t orientation = 0;
};

// The windowless surface colour map over a surface (borrowed, it must outlive the widget); display only.
class CGUISurfaceColorMap : public GUI::CLightWidget
{
public:
    explicit CGUISurfaceColorMap(Objects::IConstCaptureSurface& surface);
    ~CGUISurfaceColorMap() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    Controls::CSurfaceViewer& GetViewer() noexcept { return viewer; }
    CGUISurfaceColorMapDrawer& GetDrawer() noexcept { return drawer; }

private:
    Controls::CSurfaceViewer viewer;
    CGUISurfaceColorMapDrawer drawer;
};

} // namespace Pellit::DataModel::GUIWidgets
