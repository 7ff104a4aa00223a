/*
 * Shows a parameter position as a film strip frame, with the strip taken from the widget's
 * inactive state.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ImageParamMeter.h"

namespace Pellit::DataModel::GUIWidgets {

CGUIImageParamMeterGraphics::CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer, CInactiveWidgetState& state)
    : CParamFilmStripGraphics(viewer, state.GetValueChangedEventProvider(), 2),
      state(&state)
{
    // Left to this body because StripIndex needs state, unset during the base constructor.
    UpdateFrame();
}

CGUIImageParamMeter::CGUIImageParamMeter(Objects::IConstCaptureParam& param)
    : viewer(param),
      state(*this),
      graphics(viewer, state)
{
    ConnectGraphics();
    SetFocusOnClick(false);
}

CGUIImageParamMeter::~CGUIImageParamMeter() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
