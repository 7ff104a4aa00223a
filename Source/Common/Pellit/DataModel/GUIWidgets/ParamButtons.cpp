/*
 * Turns mouse and key input into edit gestures for two kinds of push button. In both controls the
 * left button and the direction keys go through one setter, SetButtonPushed or SetDown, whose flag
 * pairs Capture with Release and ignores repeats. The first control writes its step on release,
 * the second writes on both press and release. Leaving the widget ends the gesture but remembers
 * it, so that entering again resumes it unless a mouse release or Cancel has cleared the memory.
 * The handlers pass their event on to the wrapped targets after their own work.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ParamButtons.h"

namespace Pellit::DataModel::GUIWidgets {

namespace {

// The keys that act as a press. Accepting, pressing and releasing all ask here, so a key taken on
// the way down is also handled on the way up.
bool IsDirectionKey(GUI::EKey key)
{
    switch (key) {
    case GUI::KeyReturn:
    case GUI::KeyUp:
    case GUI::KeyDown:
    case GUI::KeyLeft:
    case GUI::KeyRight:
    case GUI::KeyPageUp:
    case GUI::KeyPageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- param button ----

CButtonUserControl::CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                       GUI::ILightWidget& widget, Controls::CParamControl& control,
                                       CPushableWidgetState& state)
    : GUI::CMouseTarget(nextMouse),
      GUI::CKeyboardTarget(nextKeyboard),
      widget(&widget),
      control(&control),
      state(&state)
{}

void CButtonUserControl::Advance()
{
    const auto n = static_cast<float>(static_cast<int32_t>(control->GetVisiblePositionsCount()));
    if (!(n > 1.0f))
        return;
    // Rounding first settles a value between positions on the nearest one. With 4 positions, 1/3
    // gives i = 1 and moves to 2/3; at 1.0 i is 3, the last, and the parameter goes to 0 when
    // looping or stays put otherwise.
    const auto i = static_cast<int32_t>(control->GetPosition() * (n - 1.0f) + 0.5);
    if (static_cast<float>(i) < n - 1.0f)
        control->SetPosition(static_cast<float>(i + 1) / (n - 1.0f));
    else if (loop)
        control->SetPosition(0.0);
}

void CButtonUserControl::SetButtonPushed(bool push, bool commit)
{
    // The held gesture decides, not the picture: a button disabled while held still ends its gesture.
    if (push == holding)
        return;
    if (push) {
        // A disabled button takes no push.
        if (!widget->IsEnabled())
            return;
        holding = true;
        control->Capture();
    } else {
        holding = false;
        // The step is written before Release, so it belongs to the gesture the press began.
        if (commit)
            Advance();
        control->Release();
    }
    state->SetPushed(push);
}

void CButtonUserControl::Cancel()
{
    // Cleared so that the pointer coming back does not start a new gesture. The right button holds
    // a capture of its own, which is ended separately below.
    pushedOnLeave = false;
    SetButtonPushed(false, false);
    if (rightHolding) {
        rightHolding = false;
        control->Release();
    }
}

void CButtonUserControl::Press()
{
    if (!holding)
        SetButtonPushed(true, false);
}

void CButtonUserControl::OnLeftDown(const GUI::IMouseEvent& event)
{
    control->SetFineMode(event.IsModifierDown(GUI::ModifierShift));
    if (event.IsModifierDown(static_cast<GUI::EModifier>(resetModifier))) {
        // This reset is a complete gesture and leaves holding false, so the mouse release after it
        // does not advance.
        control->Capture();
        control->ResetToDefault();
        control->Release();
    } else {
        Press();
    }
    CMouseTarget::OnLeftDown(event);
}

void CButtonUserControl::OnLeftUp(const GUI::IMouseEvent& event)
{
    control->SetFineMode(event.IsModifierDown(GUI::ModifierShift));
    // Letting go with the pointer off the button ends the gesture without a step.
    SetButtonPushed(false, widget->IsMouseOver());
    pushedOnLeave = false;
    CMouseTarget::OnLeftUp(event);
}

void CButtonUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // Played as a full click, so it steps the parameter like a single one; a mouse release
    // arriving afterwards finds nothing held and does not advance again.
    OnLeftDown(event);
    OnLeftUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CButtonUserControl::OnRightDown(const GUI::IMouseEvent& event)
{
    // A second press with no release in between resets again but does not capture again, so one
    // Release stays enough.
    if (!rightHolding) {
        rightHolding = true;
        control->Capture();
    }
    control->ResetToDefault();
    CMouseTarget::OnRightDown(event);
}

void CButtonUserControl::OnRightUp(const GUI::IMouseEvent& event)
{
    if (rightHolding) {
        rightHolding = false;
        control->Release();
    }
    CMouseTarget::OnRightUp(event);
}

void CButtonUserControl::OnLeave(const GUI::IEvent& event)
{
    // Read before the next line, which sets holding to false.
    pushedOnLeave = holding;
    SetButtonPushed(false, false);
    CMouseTarget::OnLeave(event);
}

void CButtonUserControl::OnEnter(const GUI::IMouseEvent& event)
{
    SetButtonPushed(pushedOnLeave, false);
    CMouseTarget::OnEnter(event);
}

bool CButtonUserControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    if (IsDirectionKey(event.GetKey()) || (event.GetKey() == GUI::KeyNone && event.GetChar() == 'd'))
        return true;
    return CKeyboardTarget::AcceptsKey(event);
}

void CButtonUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    // Repeated downs of a held key find holding already true and change nothing, so a long press
    // makes one step, on key up.
    if (IsDirectionKey(event.GetKey()))
        SetButtonPushed(true, false);
    else if (event.GetKey() == GUI::KeyNone && event.GetChar() == 'd')
        control->ResetToDefault();
    CKeyboardTarget::OnKeyDown(event);
}

void CButtonUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsDirectionKey(event.GetKey()))
        SetButtonPushed(false, true);
    CKeyboardTarget::OnKeyUp(event);
}

CGUIImageParamButton::CGUIImageParamButton(Objects::ICaptureParam& param)
    : TPushButtonWidget(param),
      drawer(control, state)
{
    // The drawer is a member of this class and exists only after the base is built, so it is
    // connected here; the destructor disconnects it while it is still alive.
    ConnectGraphics();
    drawer.SetImagesCount(2);
}

CGUIImageParamButton::~CGUIImageParamButton() { DisconnectGraphics(); }

// ---- toggle switch ----

CToggleSwitchUserControl::CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::ILightWidget& widget, Controls::CParamControl& control,
                                                   CPushableWidgetState& state)
    : GUI::CMouseTarget(nextMouse),
      GUI::CKeyboardTarget(nextKeyboard),
      widget(&widget),
      control(&control),
      state(&state)
{}

void CToggleSwitchUserControl::SetDown(bool newDown)
{
    // A disabled switch takes no press; going up always works.
    if (newDown == down || (newDown && !widget->IsEnabled()))
        return;
    down = newDown;
    // Both writes lie inside the gesture: Capture comes before 1.0 and Release after 0.0.
    if (down) {
        control->Capture();
        control->SetPosition(1.0);
    } else {
        control->SetPosition(0.0);
        control->Release();
    }
    state->SetPushed(down);
}

void CToggleSwitchUserControl::Cancel()
{
    downOnLeave = false;
    SetDown(false);
}

void CToggleSwitchUserControl::OnLeftDown(const GUI::IMouseEvent& event)
{
    SetDown(true);
    CMouseTarget::OnLeftDown(event);
}

void CToggleSwitchUserControl::OnLeftUp(const GUI::IMouseEvent& event)
{
    SetDown(false);
    downOnLeave = false;
    CMouseTarget::OnLeftUp(event);
}

void CToggleSwitchUserControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    OnLeftDown(event);
    OnLeftUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CToggleSwitchUserControl::OnLeave(const GUI::IEvent& event)
{
    // The parameter drops to 0.0 as the pointer leaves; coming back with the flag still set writes
    // 1.0 again in a new gesture.
    downOnLeave = down;
    SetDown(false);
    CMouseTarget::OnLeave(event);
}

void CToggleSwitchUserControl::OnEnter(const GUI::IMouseEvent& event)
{
    SetDown(downOnLeave);
    CMouseTarget::OnEnter(event);
}

bool CToggleSwitchUserControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    return IsDirectionKey(event.GetKey()) || CKeyboardTarget::AcceptsKey(event);
}

void CToggleSwitchUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (IsDirectionKey(event.GetKey()))
        SetDown(true);
    CKeyboardTarget::OnKeyDown(event);
}

void CToggleSwitchUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (IsDirectionKey(event.GetKey()))
        SetDown(false);
    CKeyboardTarget::OnKeyUp(event);
}

CGUIImageParamToggleSwitch::CGUIImageParamToggleSwitch(Objects::ICaptureParam& param)
    : TPushButtonWidget(param),
      drawer(state)
{
    // Two positions match the two values SetDown writes.
    control.SetPositionsCount(2);
    ConnectGraphics();
}

CGUIImageParamToggleSwitch::~CGUIImageParamToggleSwitch() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
