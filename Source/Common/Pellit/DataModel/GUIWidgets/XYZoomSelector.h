#pragma once
// The zoom selector: a left drag draws a rubber band, and its release zooms both axes so that the band
// fills the view, written as zoom factors and offsets into four parameters; the reset click or a right
// click restores their defaults. Moves also write the pointer's position as the XY pad does.
// GUI thread only; the parameters are borrowed and must outlive the widget.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/GUIWidgets/MouseCoordinates.h"
#include "Common/Pellit/DataModel/GUIWidgets/PartRedrawGraphics.h"

namespace Pellit::DataModel::GUIWidgets {

// The rubber band: a one-pixel outline of the selection, in the rectangle drawer's colour.
class CGUIXYZoomSelectorGraphics : public CPartRedrawGraphicsBase
{
public:
    CGUIXYZoomSelectorGraphics();
    CGUIXYZoomSelectorGraphics(const CGUIXYZoomSelectorGraphics&) = delete;
    CGUIXYZoomSelectorGraphics& operator=(const CGUIXYZoomSelectorGraphics&) = delete;
    ~CGUIXYZoomSelectorGraphics() override;

    // GUI thread. Redraws the old and the new selection when it changed; an empty one draws nothing.
    void SetSelection(const Core::C2DRectangle& selection);
    Core::C2DRectangle GetSelection() const { return Core::C2DRectangle(position, rectangle.GetSize()); }
    Graphics::C2DRectangleGraphics& GetRectangle() noexcept { return rectangle; }

    // GUI thread, when the host paints or hit-tests.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool IsTransparent() const override { return true; }

private:
    void Relay(const Core::C2DRectangle& area) { InvalidateRectangle(area); }

    Graphics::C2DRectangleGraphics rectangle;
    Core::TArgCommand<CGUIXYZoomSelectorGraphics, const Core::C2DRectangle&> relay{this,
                                                                                   &CGUIXYZoomSelectorGraphics::Relay};
    Core::C2DPoint position;
};

class CGUIXYZoomSelectorMouseControl : public CMouseCoordinatesMouseControl
{
public:
    struct Controls4
    {
        Controls::IParamControl* xZoom;
        Controls::IParamControl* yZoom;
        Controls::IParamControl* xOffset;
        Controls::IParamControl* yOffset;
    };

    CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* wrapped, CGUIXYZoomSelectorGraphics& drawer,
                                   Controls::IParamControl& x, Controls::IParamControl& y, const Controls4& zoom);

    // GUI thread, from the builder. 0 Alt, 1 Shift, 2 Ctrl: the modifier that turns a left click into a reset.
    void SetResetModifier(int32_t modifier) { resetModifier = modifier; }
    bool IsSelecting() const noexcept { return selecting; }

    // ---- IMouseTarget, GUI thread, from the light widget's host ----
    void OnLeftDown(const GUI::IMouseEvent& event) override;
    void OnLeftUp(const GUI::IMouseEvent& event) override;
    void OnRightDown(const GUI::IMouseEvent& event) override;
    void OnRightUp(const GUI::IMouseEvent& event) override;
    void OnDrag(const GUI::IMouseEvent& event) override;

private:
    void CaptureAll();
    void ResetAll();
    void ReleaseAll();
    void Zoom(Core::C2DPoint p);

    CGUIXYZoomSelectorGraphics* drawer;
    Controls4 zoom;
    Core::C2DPoint anchor;
    bool selecting = false;
    int32_t resetModifier = 0;
};

class CGUIXYZoomSelector : public GUI::CLightWidget
{
public:
    CGUIXYZoomSelector(Objects::ICaptureParam& x, Objects::ICaptureParam& y, Objects::ICaptureParam& xZoom,
                       Objects::ICaptureParam& xOffset, Objects::ICaptureParam& yZoom, Objects::ICaptureParam& yOffset);
    ~CGUIXYZoomSelector() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    GUI::IMouseTarget& GetMouseHandler() override { return mouseControl; }

    Controls::CParamControl& GetXControl() noexcept { return xControl; }
    Controls::CParamControl& GetYControl() noexcept { return yControl; }
    Controls::CParamControl& GetXZoomControl() noexcept { return xZoomControl; }
    Controls::CParamControl& GetYZoomControl() noexcept { return yZoomControl; }
    Controls::CParamControl& GetXOffsetControl() noexcept { return xOffsetControl; }
    Controls::CParamControl& GetYOffsetControl() noexcept { return yOffsetControl; }
    CGUIXYZoomSelectorGraphics& GetDrawer() noexcept { return drawer; }
    CGUIXYZoomSelectorMouseControl& GetMouseControl() noexcept { return mouseControl; }

private:
    Controls::CParamControl xControl;
    Controls::CParamControl yControl;
    Controls::CParamControl xZoomControl;
    Controls::CParamControl yZoomControl;
    Controls::CParamControl xOffsetControl;
    Controls::CParamControl yOffsetControl;
    CGUIXYZoomSelectorGraphics drawer;
    CGUIXYZoomSelectorMouseControl mouseControl;
};

} // namespace Pellit::DataModel::GUIWidgets
