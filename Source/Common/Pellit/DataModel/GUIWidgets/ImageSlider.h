#pragma once
// The linear fader: a lit track with a thumb riding on it, edited by dragging, by clicking on the track
// (the value jumps to the click), by wheel and keys. GUI thread only; the parameter is borrowed and must
// outlive the slider.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/GUIWidgets/KnobControl.h"
#include "Common/Pellit/DataModel/GUIWidgets/LinearMeter.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/LightWidget.h"

namespace Pellit::DataModel::GUIWidgets {

// Image index = the light widget's own state: 0 disabled, 1 normal, 2 focus, 3 hover.
class CSkinParamLinearSliderGraphics
    : public TGUISkinParamLinearMeterGraphics<GUI::IWidgetBase::EWidgetState, 4, GUI::IWidgetBase::EWidgetState>
{
public:
    CSkinParamLinearSliderGraphics(Controls::IParamViewer& viewer,
                                   Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& source);

    GUI::IWidgetBase::EWidgetState StateToImageIndex(GUI::IWidgetBase::EWidgetState value) const override
    {
        return value;
    }
};

// A button-down on the track away from the thumb first moves the value to the click.
class CParamSliderMouseTarget : public CParamKnobMouseControl
{
public:
    // The drawer is borrowed and must outlive the target.
    CParamSliderMouseTarget(GUI::IMouseTarget* wrapped, GUI::ILightWidget& widget, CPushableWidgetState& state,
                            Controls::IParamControl& control, CSkinParamLinearSliderGraphics& drawer);

    // GUI thread, from the light widget's host.
    void OnLeftDown(const GUI::IMouseEvent& event) override;

private:
    CSkinParamLinearSliderGraphics* drawer;
};

class CSkinLinearParamSlider : public GUI::CLightWidget
{
public:
    explicit CSkinLinearParamSlider(Objects::ICaptureParam& param);
    ~CSkinLinearParamSlider() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return mouseTarget; }

    // GUI thread, from the builder: the track's orientation and the drag axis together.
    void SetHorizontal(bool horizontal);
    void SetPixelRange(int32_t pixels);
    // GUI thread, on every size change of the track: the moving part's length, the margins taken off
    // (0 when they leave none).
    virtual void UpdatePixelRange();

    Controls::CParamControl& GetControl() noexcept { return control; }
    CPushableWidgetState& GetPushableState() noexcept { return state; }
    CSkinParamLinearSliderGraphics& GetDrawer() noexcept { return drawer; }
    CParamSliderMouseTarget& GetMouseControl() noexcept { return mouseTarget; }
    CParamKnobKeyboardControl& GetKeyboardControl() noexcept { return keyboardControl; }

private:
    void OnEnabledChanged();

    Controls::CParamControl control;
    CPushableWidgetState state;
    CSkinParamLinearSliderGraphics drawer;
    CParamSliderMouseTarget mouseTarget;
    CParamKnobKeyboardControl keyboardControl;
    Core::TCommand<CSkinLinearParamSlider> pixelRangeListener{this, &CSkinLinearParamSlider::UpdatePixelRange};
    Core::TCommand<CSkinLinearParamSlider> enabledListener{this, &CSkinLinearParamSlider::OnEnabledChanged};
};

} // namespace Pellit::DataModel::GUIWidgets
