#pragma once
// Buttons over a parameter: the image param button, whose completed clicks step the parameter through
// its positions, and the momentary image toggle switch, at its maximum while held. GUI thread only;
// parameters, controls, states and widgets are borrowed and must outlive what is built over them.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/ActionButton.h"
#include "Common/Pellit/DataModel/GUIWidgets/ImageKnob.h"
#include "Common/Pellit/DataModel/GUIWidgets/PushButtonWidget.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/LightWidget.h"

namespace Pellit::DataModel::GUIWidgets {

// A press captures the parameter; its release over the button advances to the next position (after the
// last one back to the first when looping) and ends the gesture. Direction keys press and release too.
class CButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
{
public:
    CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard, GUI::ILightWidget& widget,
                       Controls::CParamControl& control, CPushableWidgetState& state);

    // GUI thread, from the builder.
    void SetResetModifier(int32_t modifier) { resetModifier = modifier; }
    void SetLoop(bool value) { loop = value; }
    bool IsLoop() const noexcept { return loop; }
    // The state's value is 4.
    bool IsPushed() const { return state->GetValue() == PushableWidget::StatePushed; }
    // GUI thread. Captures on a push; a release advances when committed, then ends the gesture.
    void SetButtonPushed(bool push, bool commit);
    // GUI thread, when the widget is disabled: ends a gesture under way without advancing.
    void Cancel();

    // ---- IMouseTarget and IKeyboardTarget, GUI thread, from the light widget's host ----
    void OnLeftDown(const GUI::IMouseEvent& event) override;
    void OnLeftUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightDown(const GUI::IMouseEvent& event) override;
    void OnRightUp(const GUI::IMouseEvent& event) override;
    void OnEnter(const GUI::IMouseEvent& event) override;
    void OnLeave(const GUI::IEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;

private:
    void Advance();
    void Press();

    GUI::ILightWidget* widget;
    bool pushedOnLeave = false;
    Controls::CParamControl* control;
    CPushableWidgetState* state;
    bool loop = true;
    int32_t resetModifier = 0;
    // The gesture of a push that has not ended, whatever the state shows meanwhile.
    bool holding = false;
    bool rightHolding = false;
};

class CGUIImageParamButton : public TPushButtonWidget<Controls::CParamControl, CButtonUserControl>
{
public:
    explicit CGUIImageParamButton(Objects::ICaptureParam& param);
    ~CGUIImageParamButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }

    // GUI thread, from the builder.
    void SetLoop(bool loop) { userControl.SetLoop(loop); }
    bool IsLoop() const noexcept { return userControl.IsLoop(); }

    CParamKnobGraphics& GetDrawer() noexcept { return drawer; }

private:
    CParamKnobGraphics drawer;
};

// Down writes position 1.0 inside a gesture, up writes 0.0 and ends it.
class CToggleSwitchUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
{
public:
    CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                             GUI::ILightWidget& widget, Controls::CParamControl& control, CPushableWidgetState& state);

    bool IsDown() const noexcept { return down; }
    // GUI thread. An unchanged flag does nothing; a disabled switch does not go down.
    void SetDown(bool down);
    // GUI thread, when the widget is disabled: a held switch goes up.
    void Cancel();

    // ---- IMouseTarget and IKeyboardTarget, GUI thread, from the light widget's host ----
    void OnLeftDown(const GUI::IMouseEvent& event) override;
    void OnLeftUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnEnter(const GUI::IMouseEvent& event) override;
    void OnLeave(const GUI::IEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;

private:
    GUI::ILightWidget* widget;
    bool down = false;
    bool downOnLeave = false;
    Controls::CParamControl* control;
    CPushableWidgetState* state;
};

class CGUIImageParamToggleSwitch : public TPushButtonWidget<Controls::CParamControl, CToggleSwitchUserControl>
{
public:
    explicit CGUIImageParamToggleSwitch(Objects::ICaptureParam& param);
    ~CGUIImageParamToggleSwitch() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    CPushableImageWidgetGraphics& GetDrawer() noexcept { return drawer; }

private:
    CPushableImageWidgetGraphics drawer;
};

} // namespace Pellit::DataModel::GUIWidgets
