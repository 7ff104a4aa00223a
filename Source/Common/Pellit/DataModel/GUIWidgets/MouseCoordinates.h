#pragma once
// The XY pad: an invisible area that writes the pointer's position over it into an x and a y parameter on
// every move, button held or not, without edit gestures. Its handler is also the zoom selector's base.
// GUI thread only; the size source and controls are borrowed and must outlive the handler.

#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/Drawers.h"

namespace Pellit::DataModel::GUIWidgets {

class CMouseCoordinatesMouseControl : public GUI::CMouseTarget
{
public:
    // The wrapped target is the widget's plain target; the size is the widget's drawer's.
    CMouseCoordinatesMouseControl(GUI::IMouseTarget* wrapped, Graphics::I2DSize& size, Controls::IParamControl& x,
                                  Controls::IParamControl& y);

    // GUI thread, from the light widget's host: left column x 0, right column x 1, bottom row y 0, top
    // row y 1. Points outside the size, and an axis of one pixel or none, write nothing.
    void OnMouseMove(const GUI::IMouseEvent& event) override;

protected:
    // The move behaviour without passing the event on.
    void WritePosition(const GUI::IMouseEvent& event);

    Graphics::I2DSize* size;
    Controls::IParamControl* x;
    Controls::IParamControl* y;
};

class CGUIParamMouseCoordinates : public GUI::CLightWidget
{
public:
    // The parameters are borrowed and must outlive the pad.
    CGUIParamMouseCoordinates(Objects::ICaptureParam& x, Objects::ICaptureParam& y);
    ~CGUIParamMouseCoordinates() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    GUI::IMouseTarget& GetMouseHandler() override { return mouseControl; }

    Controls::CParamControl& GetXControl() noexcept { return xControl; }
    Controls::CParamControl& GetYControl() noexcept { return yControl; }

private:
    Controls::CParamControl xControl;
    Controls::CParamControl yControl;
    Graphics::C2DEmptyGraphics drawer{true, true};
    CMouseCoordinatesMouseControl mouseControl;
};

} // namespace Pellit::DataModel::GUIWidgets
