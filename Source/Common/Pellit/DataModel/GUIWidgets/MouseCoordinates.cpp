/*
 * Turns a pointer move into two parameter writes: the point is tested against the current size,
 * scaled to 0..1 on each axis and written, and then the move goes on to the wrapped target.
 */
#include "Common/Pellit/DataModel/GUIWidgets/MouseCoordinates.h"

namespace Pellit::DataModel::GUIWidgets {

CMouseCoordinatesMouseControl::CMouseCoordinatesMouseControl(GUI::IMouseTarget* wrapped, Graphics::I2DSize& size,
                                                             Controls::IParamControl& x, Controls::IParamControl& y)
    : GUI::CMouseTarget(wrapped),
      size(&size),
      x(&x),
      y(&y)
{}

void CMouseCoordinatesMouseControl::WritePosition(const GUI::IMouseEvent& event)
{
    const Core::C2DSize s = size->GetSize();
    Core::C2DPoint p;
    event.GetPosition(p);
    if (p.x < 0 || p.x >= s.width || p.y < 0 || p.y >= s.height)
        return;
    if (s.width > 1)
        x->SetPosition(static_cast<double>(p.x) / (s.width - 1.0));
    // Pixel rows count downwards, so the row is flipped: at height 101, row 0 gives 1.0 and row 25
    // gives 0.75. The test keeps a height of 1 from dividing by zero.
    if (s.height > 1)
        y->SetPosition((s.height - 1.0 - p.y) / (s.height - 1.0));
}

void CMouseCoordinatesMouseControl::OnMouseMove(const GUI::IMouseEvent& event)
{
    WritePosition(event);
    CMouseTarget::OnMouseMove(event);
}

CGUIParamMouseCoordinates::CGUIParamMouseCoordinates(Objects::ICaptureParam& x, Objects::ICaptureParam& y)
    : xControl(x),
      yControl(y),
      mouseControl(&CLightWidget::GetMouseHandler(), drawer, xControl, yControl)
{}

CGUIParamMouseCoordinates::~CGUIParamMouseCoordinates() = default;

} // namespace Pellit::DataModel::GUIWidgets
