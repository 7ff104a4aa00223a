/*
 * Binds a parameter and a pushable state to a film strip drawer and to the mouse and keyboard
 * handlers that edit it.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ImageKnob.h"

namespace Pellit::DataModel::GUIWidgets {

CParamKnobGraphics::CParamKnobGraphics(Controls::IParamViewer& viewer,
                                       Core::TIConstValue<PushableWidget::EStateValue>& state)
    : CParamFilmStripGraphics(viewer, state.GetValueChangedEventProvider(), 1),
      state(&state)
{
    // StripIndex reads the state member, which is set only after the base constructor has run, so
    // the first frame is chosen here.
    UpdateFrame();
}

CGUIImageParamKnob::CGUIImageParamKnob(Objects::ICaptureParam& param)
    : control(param),
      state(*this),
      drawer(control, state),
      mouseControl(&CLightWidget::GetMouseHandler(), *this, state, control),
      keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, control)
{
    ConnectGraphics();
    SetAutoFocus(true);
    drawer.SetImagesCount(2);
    GetEventProvider().AddNotify(&enabledListener);
}

CGUIImageParamKnob::~CGUIImageParamKnob()
{
    GetEventProvider().RemoveNotify(&enabledListener);
    DisconnectGraphics();
}

void CGUIImageParamKnob::SetPixelRange(int32_t pixels)
{
    // Both handlers get the same range, which keeps them on one scale.
    mouseControl.SetPixelRange(pixels);
    keyboardControl.SetPixelRange(pixels);
}

void CGUIImageParamKnob::OnEnabledChanged()
{
    if (IsEnabled())
        return;
    // Either handler may hold a gesture when the knob is disabled, so both are cancelled; enabling
    // needs no action.
    mouseControl.Cancel();
    keyboardControl.Cancel();
}

} // namespace Pellit::DataModel::GUIWidgets
