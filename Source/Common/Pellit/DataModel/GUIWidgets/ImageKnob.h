#pragma once
// The rotary control: a parameter's position as one frame of a film strip, one strip per pushable state,
// edited by drag, wheel and keys. GUI thread only; the parameter is borrowed and must outlive the knob.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/KnobControl.h"
#include "Common/Pellit/DataModel/GUIWidgets/ParamFilmStripGraphics.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/LightWidget.h"

namespace Pellit::DataModel::GUIWidgets {

// Strip index = state value: "_disabled", base, "_focus", "_hover", "_pushed".
class CParamKnobGraphics : public CParamFilmStripGraphics
{
public:
    // Both borrowed, must outlive the drawer.
    CParamKnobGraphics(Controls::IParamViewer& viewer, Core::TIConstValue<PushableWidget::EStateValue>& state);

private:
    int32_t StripIndex() const override { return state->GetValue(); }
    int32_t StripsCount(int32_t) const override { return PushableWidget::StatesCount; }

    Core::TIConstValue<PushableWidget::EStateValue>* state;
};

class CGUIImageParamKnob : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamKnob(Objects::ICaptureParam& param);
    ~CGUIImageParamKnob() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return mouseControl; }

    // GUI thread, from the builder.
    void SetHorizontalDrag(bool horizontal) { mouseControl.SetHorizontal(horizontal); }
    void SetPixelRange(int32_t pixels);

    Controls::CParamControl& GetControl() noexcept { return control; }
    CPushableWidgetState& GetPushableState() noexcept { return state; }
    CParamKnobGraphics& GetDrawer() noexcept { return drawer; }
    CParamKnobMouseControl& GetMouseControl() noexcept { return mouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() noexcept { return keyboardControl; }

private:
    // A knob disabled while held lets go of its gesture and its pushed look.
    void OnEnabledChanged();

    Controls::CParamControl control;
    CPushableWidgetState state;
    CParamKnobGraphics drawer;
    CParamKnobMouseControl mouseControl;
    CParamKnobKeyboardControl keyboardControl;
    Core::TCommand<CGUIImageParamKnob> enabledListener{this, &CGUIImageParamKnob::OnEnabledChanged};
};

} // namespace Pellit::DataModel::GUIWidgets
