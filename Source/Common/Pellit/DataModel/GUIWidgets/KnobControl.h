#pragma once
// Mouse and keyboard input that edits a parameter through its param control in positions, each edit one
// gesture: a left drag (Shift for fine mode, re-anchored when Shift changes), the reset modifier or a
// right click for the default, the wheel, arrow and page keys, "+"/"-", "d" for the default; a double
// click and "e" open the fine-edit dialog. Shared by the knob, the slider and the param text control.
// GUI thread only; widget, state and param control are borrowed and must outlive the handlers.

#include <cstdint>
#include <memory>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/InputTargets.h"

namespace Pellit::DataModel::GUIWidgets {

class CGUISysParamFineEditDialog;

// The keys a knob or a pad steps with: arrows, page keys, "+", "-", "d" (default) and "e" (fine edit), and
// the key-up of a held "+" or "-" (its code is KeyOther) while steppingKeys holds it. GUI thread.
bool IsValueStepKey(const GUI::IKeyEvent& event, uint32_t steppingKeys) noexcept;

// Holds the last fine-edit dialog opened from one handler; deletes it at the next opening and with itself.
class CFineEditDialogOpener
{
public:
    CFineEditDialogOpener();
    CFineEditDialogOpener(const CFineEditDialogOpener&) = delete;
    CFineEditDialogOpener& operator=(const CFineEditDialogOpener&) = delete;
    ~CFineEditDialogOpener();

    // GUI thread. Opens a dialog over the control, owned by the widget's owner window, with its top-left
    // corner at the point of the widget (in the widget's coordinates) on the screen.
    void Open(GUI::ILightWidget& widget, Controls::IParamControl& control, Core::C2DPoint point);
    // The dialog held, or null.
    CGUISysParamFineEditDialog* GetDialog() const noexcept { return dialog.get(); }

private:
    std::unique_ptr<CGUISysParamFineEditDialog> dialog;
};

class CParamKnobMouseControl : public GUI::CMouseTarget
{
public:
    // The wrapped target is the widget's plain target.
    CParamKnobMouseControl(GUI::IMouseTarget* wrapped, GUI::ILightWidget& widget, CPushableWidgetState& state,
                           Controls::IParamControl& control);

    // GUI thread, from the builder. 0 turns the drag and continuous wheel steps off.
    void SetPixelRange(int32_t pixels) { pixelRange = pixels; }
    double GetPixelRange() const noexcept { return pixelRange; }
    void SetHorizontal(bool value) { horizontal = value; }
    bool IsHorizontal() const noexcept { return horizontal; }
    // 0 Alt, 1 Shift, 2 Ctrl: the modifier that turns a left click into a reset.
    void SetResetModifier(int32_t modifier) { resetModifier = modifier; }
    bool IsDragging() const noexcept { return dragging; }
    // GUI thread, when the widget is disabled: ends a drag under way with its gesture and pushed look.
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

protected:
    // Starts a drag at the point from the current position, capturing and pushing.
    void BeginDrag(const Core::C2DPoint& point);
    double FineFactor() const;

    GUI::ILightWidget* widget;
    Controls::IParamControl* control;
    CPushableWidgetState* state;
    bool dragging = false;
    bool fineAtAnchor = false;
    int32_t resetModifier = 0;
    Core::C2DPoint anchor;
    Core::C2DPoint lastPoint;
    double startPosition = 0.0;
    double pixelRange = 60.0;
    bool horizontal = false;
    CFineEditDialogOpener opener;
};

class CParamKnobKeyboardControl : public GUI::CKeyboardTarget
{
public:
    // The wrapped target is the widget's plain target.
    CParamKnobKeyboardControl(GUI::IKeyboardTarget* wrapped, GUI::ILightWidget& widget,
                              Controls::IParamControl& control);

    // GUI thread, from the builder.
    void SetPixelRange(int32_t pixels) { pixelRange = pixels; }
    // The position step of one key press.
    double GetStep() const;
    // GUI thread, when the widget is disabled: ends a key gesture under way.
    void Cancel();
    CFineEditDialogOpener& GetDialogOpener() noexcept { return opener; }

    // ---- IKeyboardTarget, GUI thread, from the light widget's host ----
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    // Ends the gesture once every key that stepped in it is up; other keys (Shift) leave it running.
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;

private:
    void StepBy(GUI::EKey key, double count);
    void PageBy(GUI::EKey key, double count);
    void BeginKeyGesture(GUI::EKey key);

    Controls::IParamControl* control;
    double pixelRange = 60.0;
    CFineEditDialogOpener opener;
    GUI::ILightWidget* widget;
    // One bit per key code that stepped during the gesture this handler started.
    uint32_t steppingKeys = 0;
    bool ownsGesture = false;
};

} // namespace Pellit::DataModel::GUIWidgets
