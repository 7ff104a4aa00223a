#pragma once
// The scratch pad: an invisible area that edits up to three parameters at once. A left drag moves x with
// the horizontal and y with the vertical motion, the wheel and "+"/"-" move z, the arrows step x and y,
// "d" resets all three, a double click and "e" open the fine-edit dialog on z. Its two handlers also serve
// the image joystick. GUI thread only; widget and controls are borrowed and must outlive the handlers.

#include <cstdint>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/KnobControl.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/Drawers.h"

namespace Pellit::DataModel::GUIWidgets {

class CScratchPadMouseControl : public GUI::CMouseTarget
{
public:
    // The wrapped target is the widget's plain target.
    CScratchPadMouseControl(GUI::IMouseTarget* wrapped, GUI::ILightWidget& widget, Controls::IParamControl& x,
                            Controls::IParamControl& y, Controls::IParamControl& z);

    // GUI thread, from the builder or the joystick. 0 turns the drag on that axis (and the wheel of a
    // continuous z) off.
    void SetXPixelRange(int32_t pixels) { xRange = pixels; }
    void SetYPixelRange(int32_t pixels) { yRange = pixels; }
    void SetZPixelRange(int32_t pixels) { zRange = pixels; }
    int32_t GetXPixelRange() const noexcept { return static_cast<int32_t>(xRange + 0.5); }
    int32_t GetYPixelRange() const noexcept { return static_cast<int32_t>(yRange + 0.5); }
    int32_t GetZPixelRange() const noexcept { return static_cast<int32_t>(zRange + 0.5); }
    void SetFineEditEnabled(bool enabled) { fineEditEnabled = enabled; }
    // 0 Alt, 1 Shift, 2 Ctrl: the modifier that turns a left click into a reset.
    void SetResetModifier(int32_t modifier) { resetModifier = modifier; }
    bool IsDragging() const noexcept { return dragging; }
    // GUI thread, when the widget is disabled: ends a drag under way with its gestures.
    void Cancel();
    CFineEditDialogOpener& GetDialogOpener() noexcept { return opener; }

    // ---- IMouseTarget, GUI thread, from the light widget's host ----
    void OnLeftDown(const GUI::IMouseEvent& event) override;
    void OnLeftUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightDown(const GUI::IMouseEvent& event) override;
    void OnRightUp(const GUI::IMouseEvent& event) override;
    void OnDrag(const GUI::IMouseEvent& event) override;
    void OnWheel(const GUI::IMouseWheelEvent& event) override;

private:
    void SetFineMode(const GUI::IMouseEvent& event);

    GUI::ILightWidget* widget;
    Controls::IParamControl* x;
    Controls::IParamControl* y;
    Controls::IParamControl* z;
    bool dragging = false;
    bool fineDuringDrag = false;
    int32_t resetModifier = 0;
    Core::C2DPoint anchor;
    Core::C2DPoint lastPoint;
    double anchorX = 0.0;
    double anchorY = 0.0;
    double xRange = 40.0;
    double yRange = 40.0;
    double zRange = 40.0;
    bool fineEditEnabled = true;
    CFineEditDialogOpener opener;
};

class CScratchPadKeyboardControl : public GUI::CKeyboardTarget
{
public:
    // The wrapped target is the widget's plain target.
    CScratchPadKeyboardControl(GUI::IKeyboardTarget* wrapped, GUI::ILightWidget& widget, Controls::IParamControl& x,
                               Controls::IParamControl& y, Controls::IParamControl& z);

    // GUI thread, from the builder or the joystick.
    void SetXPixelRange(int32_t pixels) { xRange = pixels; }
    void SetYPixelRange(int32_t pixels) { yRange = pixels; }
    void SetZPixelRange(int32_t pixels) { zRange = pixels; }
    void SetFineEditEnabled(bool enabled) { fineEditEnabled = enabled; }
    // GUI thread, when the widget is disabled or loses the focus: ends a key gesture under way, whose
    // key-up would not reach the widget.
    void Cancel();
    CFineEditDialogOpener& GetDialogOpener() noexcept { return opener; }

    // The position step of one key press on the control.
    static double GetStepSize(const Controls::IParamControl& control, double range);

    // ---- IKeyboardTarget, GUI thread, from the light widget's host ----
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    // Ends the key gesture once every key that stepped in it is up. Controls that a drag had captured
    // before the key stepped them stay in the drag's gesture.
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;
    void OnKillFocus(const GUI::IEvent& event) override;

private:
    enum Axis : uint32_t
    {
        AxisX = 0,
        AxisY = 1,
        AxisZ = 2
    };

    void StepPosition(Axis axis, GUI::EKey key, double n, double range);
    void PageStepPosition(Axis axis, GUI::EKey key, double n, double range);
    void BeginKeyGesture(Axis axis, GUI::EKey key);
    void SetFineMode(const GUI::IKeyEvent& event);
    Controls::IParamControl& Control(Axis axis) const { return *controls[axis]; }

    GUI::ILightWidget* widget;
    Controls::IParamControl* controls[3];
    double xRange = 40.0;
    double yRange = 40.0;
    double zRange = 40.0;
    bool fineEditEnabled = true;
    CFineEditDialogOpener opener;
    // One bit per key code that stepped during the key gesture, and one per control this handler captured.
    uint32_t steppingKeys = 0;
    uint32_t ownedControls = 0;
};

class CParamScratchPad : public GUI::CLightWidget
{
public:
    // The parameters are borrowed and must outlive the pad.
    CParamScratchPad(Objects::ICaptureParam& x, Objects::ICaptureParam& y, Objects::ICaptureParam& z);
    ~CParamScratchPad() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return keyboardControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return mouseControl; }

    // GUI thread, from the builder: set both handlers.
    void SetXPixelRange(int32_t pixels);
    void SetYPixelRange(int32_t pixels);
    void SetZPixelRange(int32_t pixels);
    int32_t GetXPixelRange() const noexcept { return mouseControl.GetXPixelRange(); }
    int32_t GetYPixelRange() const noexcept { return mouseControl.GetYPixelRange(); }
    int32_t GetZPixelRange() const noexcept { return mouseControl.GetZPixelRange(); }
    void SetFineEditEnabled(bool enabled);

    Controls::CParamControl& GetXControl() noexcept { return xControl; }
    Controls::CParamControl& GetYControl() noexcept { return yControl; }
    Controls::CParamControl& GetZControl() noexcept { return zControl; }
    CScratchPadMouseControl& GetMouseControl() noexcept { return mouseControl; }
    CScratchPadKeyboardControl& GetKeyboardControl() noexcept { return keyboardControl; }

private:
    // A pad disabled while held lets go of its gestures.
    void OnEnabledChanged();

    Controls::CParamControl xControl;
    Controls::CParamControl yControl;
    Controls::CParamControl zControl;
    Graphics::C2DEmptyGraphics drawer{true, true};
    CScratchPadMouseControl mouseControl;
    CScratchPadKeyboardControl keyboardControl;
    Core::TCommand<CParamScratchPad> enabledListener{this, &CParamScratchPad::OnEnabledChanged};
};

} // namespace Pellit::DataModel::GUIWidgets
