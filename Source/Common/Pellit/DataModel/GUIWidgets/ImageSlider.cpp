/*
 * Draws a parameter as a thumb on a track and writes it back from clicks, drags and keys. A
 * button-down beside the thumb first sets the value from the click, then goes on to the knob
 * handler like any other. The track's size events reach UpdatePixelRange, which keeps the drag
 * range equal to the track length without its margins.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ImageSlider.h"

#include <algorithm>

namespace Pellit::DataModel::GUIWidgets {

using Core::C2DPoint;

CSkinParamLinearSliderGraphics::CSkinParamLinearSliderGraphics(
    Controls::IParamViewer& viewer, Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& source)
    : TGUISkinParamLinearMeterGraphics(viewer, source)
{
    // The image choice goes through the virtual StateToImageIndex, and this class's override is in
    // force only once the base constructor has finished.
    OnStateChanged();
    OnPositionChanged();
}

CParamSliderMouseTarget::CParamSliderMouseTarget(GUI::IMouseTarget* wrapped, GUI::ILightWidget& widget,
                                                 CPushableWidgetState& state, Controls::IParamControl& control,
                                                 CSkinParamLinearSliderGraphics& drawer)
    : CParamKnobMouseControl(wrapped, widget, state, control),
      drawer(&drawer)
{}

void CParamSliderMouseTarget::OnLeftDown(const GUI::IMouseEvent& event)
{
    C2DPoint p;
    event.GetPosition(p);
    const C2DPoint t = drawer->GetThumbPosition();
    // The thumb tests in its own coordinates, so its position is subtracted from the pointer's.
    const bool onThumb = drawer->GetThumb().HitTest(C2DPoint(p.x - t.x, p.y - t.y));
    if (!onThumb && !event.IsModifierDown(static_cast<GUI::EModifier>(resetModifier))) {
        control->Capture();
        const CMultiBitmapLinearDrawer& track = drawer->GetTrack();
        const Core::C2DSize size = track.GetSize();
        const int32_t b = track.GetMarginBefore();
        const int32_t a = track.GetMarginAfter();
        const C2DPoint o = drawer->GetTrackOffset();
        double position = 0.0;
        if (horizontal) {
            const int32_t length = size.width - a - b;
            // With no length left the division is skipped and the click writes 0. Otherwise width
            // 220, margins of 10 and no offset leave 200, and a click at x 60 gives 50 / 200 =
            // 0.25.
            if (length > 0)
                position = static_cast<double>(p.x - b - o.x) / length;
        } else {
            // The maximum is at the top, so the margin after is the upper one: height 220, margins
            // of 10 and a click at y 60 give 1 - 50 / 200 = 0.75.
            const int32_t length = size.height - b - a;
            if (length > 0)
                position = 1.0 - static_cast<double>(p.y - o.y - a) / length;
        }
        control->SetPosition(position);
    }
    // Runs for every button-down, after any jump, so that the knob handler starts from the new
    // value.
    CParamKnobMouseControl::OnLeftDown(event);
}

CSkinLinearParamSlider::CSkinLinearParamSlider(Objects::ICaptureParam& param)
    : control(param),
      state(*this),
      drawer(control, GetState()),
      mouseTarget(&CLightWidget::GetMouseHandler(), *this, state, control, drawer),
      keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, control)
{
    SetAutoFocus(true);
    ConnectGraphics();
    drawer.GetTrack().GetSizeEvents().AddNotify(&pixelRangeListener);
    GetEventProvider().AddNotify(&enabledListener);
}

CSkinLinearParamSlider::~CSkinLinearParamSlider()
{
    DisconnectGraphics();
    GetEventProvider().RemoveNotify(&enabledListener);
    drawer.GetTrack().GetSizeEvents().RemoveNotify(&pixelRangeListener);
}

void CSkinLinearParamSlider::SetHorizontal(bool horizontal)
{
    // Both must agree: UpdatePixelRange asks the track for its orientation, OnLeftDown uses the
    // mouse target's.
    drawer.GetTrack().SetHorizontal(horizontal);
    mouseTarget.SetHorizontal(horizontal);
}

void CSkinLinearParamSlider::SetPixelRange(int32_t pixels)
{
    mouseTarget.SetPixelRange(pixels);
    keyboardControl.SetPixelRange(pixels);
}

void CSkinLinearParamSlider::UpdatePixelRange()
{
    // Replaces any range set through SetPixelRange at the track's next size event. Length 220 with
    // margins of 10 gives 200.
    const CMultiBitmapLinearDrawer& track = drawer.GetTrack();
    const Core::C2DSize size = track.GetSize();
    const int32_t length = track.IsHorizontal() ? size.width : size.height;
    // Margins longer than the track would invert the drag: no moving part turns it off instead.
    SetPixelRange(std::max(0, length - track.GetMarginBefore() - track.GetMarginAfter()));
}

void CSkinLinearParamSlider::OnEnabledChanged()
{
    if (IsEnabled())
        return;
    mouseTarget.Cancel();
    keyboardControl.Cancel();
}

} // namespace Pellit::DataModel::GUIWidgets
