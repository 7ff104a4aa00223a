/*
 * Turns mouse and key events into position changes and resets on a borrowed param control. The
 * drag computes each position from a stored anchor, while wheel and key steps add to the current
 * position. The left drag and the key gesture each keep a flag saying they opened the capture, so
 * their release and Cancel end only what they began. Shift is written to the control as fine mode
 * and read back when a step is sized. The event handlers finish by passing the event to their base
 * class.
 */
#include "Common/Pellit/DataModel/GUIWidgets/KnobControl.h"

#include "Common/Pellit/DataModel/GUIWidgets/ParamFineEditDialog.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetScreenPoint.h"

namespace Pellit::DataModel::GUIWidgets {

using Core::C2DPoint;

namespace {

// One position per step when the positions are counted, else the pixel range's share.
double PositionStep(const Controls::IParamControl& control, double pixelRange, double k)
{
    // A counted control ignores k, so fine mode does not shrink its steps: 5 positions give 0.25.
    // A single position gives 0 instead of a division by zero.
    const double n = control.GetVisiblePositionsCount();
    if (n > 0.0)
        return n > 1.0 ? 1.0 / (n - 1.0) : 0.0;
    // With a range of 60 pixels a step is 1/60, and with a fine ratio of 10 it is 1/600.
    return pixelRange != 0.0 ? k / pixelRange : 0.0;
}

// Outside fine mode, or with a ratio of zero or less, the factor is 1, so the division never meets
// zero and the direction never flips.
double FineFactorOf(const Controls::IParamControl& control)
{
    return control.IsFineMode() && control.GetFineRatio() > 0 ? 1.0 / control.GetFineRatio() : 1.0;
}

} // namespace

// ---- dialog opener ----

CFineEditDialogOpener::CFineEditDialogOpener() = default;

// Defined here because the header only forward-declares the dialog class, and unique_ptr needs the
// complete type to delete it.
CFineEditDialogOpener::~CFineEditDialogOpener() = default;

void CFineEditDialogOpener::Open(GUI::ILightWidget& widget, Controls::IParamControl& control, C2DPoint point)
{
    // The earlier dialog is destroyed before the next is built, so one opener never holds two.
    dialog.reset();
    HWND owner = widget.GetRootWindowHandle();
    dialog = std::make_unique<CGUISysParamFineEditDialog>(control);
    // Stays hidden until it has been placed, so that it does not show up elsewhere first and then
    // jump.
    dialog->SetVisible(false);
    dialog->Create(owner);
    GetWidgetScreenPoint(widget, point);
    dialog->SetPosition(point);
    dialog->BringToFront();
    dialog->SetVisible(true);
}

// ---- mouse ----

CParamKnobMouseControl::CParamKnobMouseControl(GUI::IMouseTarget* wrapped, GUI::ILightWidget& widget,
                                               CPushableWidgetState& state, Controls::IParamControl& control)
    : GUI::CMouseTarget(wrapped),
      widget(&widget),
      control(&control),
      state(&state)
{}

double CParamKnobMouseControl::FineFactor() const { return FineFactorOf(*control); }

void CParamKnobMouseControl::BeginDrag(const C2DPoint& point)
{
    dragging = true;
    startPosition = control->GetPosition();
    // Both points start at the press, so a Shift change before any movement re-anchors there.
    anchor = lastPoint = point;
    fineAtAnchor = control->IsFineMode();
    control->Capture();
    state->SetPushed(true);
}

void CParamKnobMouseControl::OnLeftDown(const GUI::IMouseEvent& event)
{
    control->SetFineMode(event.IsModifierDown(GUI::ModifierShift));
    // A reset is a complete gesture of its own. It leaves dragging false, so the moves that follow
    // change nothing and OnLeftUp does not release a second time.
    if (event.IsModifierDown(static_cast<GUI::EModifier>(resetModifier))) {
        control->Capture();
        control->ResetToDefault();
        control->Release();
    } else {
        C2DPoint p;
        BeginDrag(event.GetPosition(p));
    }
    CMouseTarget::OnLeftDown(event);
}

// Each position is computed from the anchor, not from the previous event, so rounding does not
// build up. With a range of 60, a start of 0.5 and 15 pixels of travel, the result is 0.75.
void CParamKnobMouseControl::OnDrag(const GUI::IMouseEvent& event)
{
    if (dragging) {
        control->SetFineMode(event.IsModifierDown(GUI::ModifierShift));
        const bool fine = control->IsFineMode();
        // Without a new anchor the travel already made would be rescaled: 30 of 60 pixels gave
        // +0.5, and a fine ratio of 10 would suddenly turn that into +0.05.
        if (fine != fineAtAnchor) {
            anchor = lastPoint;
            startPosition = control->GetPosition();
        }
        const double k = FineFactor();
        C2DPoint p;
        event.GetPosition(p);
        if (pixelRange != 0.0) {
            // Window y grows downwards, so the vertical difference is taken the other way round to
            // make an upward drag raise the position.
            const int32_t delta = horizontal ? p.x - anchor.x : anchor.y - p.y;
            control->SetPosition(startPosition + delta * k / pixelRange);
        }
        fineAtAnchor = fine;
        lastPoint = p;
    }
    CMouseTarget::OnDrag(event);
}

void CParamKnobMouseControl::OnLeftUp(const GUI::IMouseEvent& event)
{
    control->SetFineMode(event.IsModifierDown(GUI::ModifierShift));
    // Only the drag's own gesture ends here: after a double click the gesture belongs to the dialog.
    if (dragging) {
        dragging = false;
        control->Release();
    }
    state->SetPushed(false);
    CMouseTarget::OnLeftUp(event);
}

// Clearing dragging before the button rises keeps the later OnLeftUp from releasing again.
void CParamKnobMouseControl::Cancel()
{
    if (dragging) {
        dragging = false;
        control->Release();
    }
    state->SetPushed(false);
}

void CParamKnobMouseControl::OnRightDown(const GUI::IMouseEvent& event)
{
    control->Capture();
    control->ResetToDefault();
    CMouseTarget::OnRightDown(event);
}

void CParamKnobMouseControl::OnRightUp(const GUI::IMouseEvent& event)
{
    control->Release();
    CMouseTarget::OnRightUp(event);
}

void CParamKnobMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    C2DPoint p;
    opener.Open(*widget, *control, event.GetPosition(p));
    CMouseTarget::OnLeftDoubleClick(event);
}

void CParamKnobMouseControl::OnWheel(const GUI::IMouseWheelEvent& event)
{
    control->SetFineMode(event.IsModifierDown(GUI::ModifierShift));
    const double k = FineFactor();
    // Both divisors below are doubles, so the integer count is not truncated: one notch over 11
    // positions moves 0.1.
    const int32_t notches = event.GetDelta();
    const double n = control->GetVisiblePositionsCount();
    double delta = 0.0;
    if (n > 0.0)
        delta = n > 1.0 ? notches / (n - 1.0) : 0.0;
    else if (pixelRange != 0.0)
        delta = notches / pixelRange * k;
    control->Capture();
    control->SetPosition(control->GetPosition() + delta);
    control->Release();
    // No button or key release follows a wheel turn to clear fine mode, so it is cleared here.
    control->SetFineMode(false);
    CMouseTarget::OnWheel(event);
}

// ---- keyboard ----

CParamKnobKeyboardControl::CParamKnobKeyboardControl(GUI::IKeyboardTarget* wrapped, GUI::ILightWidget& widget,
                                                     Controls::IParamControl& control)
    : GUI::CKeyboardTarget(wrapped),
      control(&control),
      widget(&widget)
{}

double CParamKnobKeyboardControl::GetStep() const { return PositionStep(*control, pixelRange, FineFactorOf(*control)); }

// Captures only for the first stepping key. If the control is already captured elsewhere,
// ownsGesture stays false and no bit is recorded: the steps join that gesture, and its owner ends
// it. Auto-repeat merely sets the same bit again.
void CParamKnobKeyboardControl::BeginKeyGesture(GUI::EKey key)
{
    if (steppingKeys == 0 && !control->IsCaptured()) {
        ownsGesture = true;
        control->Capture();
    }
    if (ownsGesture)
        steppingKeys |= 1u << (static_cast<uint32_t>(key) & 31u);
}

void CParamKnobKeyboardControl::StepBy(GUI::EKey key, double count)
{
    BeginKeyGesture(key);
    control->SetPosition(control->GetPosition() + GetStep() * count);
}

void CParamKnobKeyboardControl::PageBy(GUI::EKey key, double count)
{
    BeginKeyGesture(key);
    control->SetPosition(control->GetPosition() + GetStep() * count * control->GetPageStepFactor());
}

void CParamKnobKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    control->SetFineMode(event.IsModifierDown(GUI::ModifierShift));
    const double r = event.GetRepeatCount();
    // Only "+" and "-" follow a reversed control; arrow and page keys keep their direction in
    // positions.
    const double sign = control->IsReverse() ? -1.0 : 1.0;
    // The key-up of a character carries the key's code, not the character: a character's step is
    // recorded under the code its key-down and key-up have.
    switch (event.GetKey()) {
    case GUI::KeyUp:
    case GUI::KeyRight:
        StepBy(event.GetKey(), r);
        break;
    case GUI::KeyDown:
    case GUI::KeyLeft:
        StepBy(event.GetKey(), -r);
        break;
    case GUI::KeyPageUp:
        PageBy(event.GetKey(), r);
        break;
    case GUI::KeyPageDown:
        PageBy(event.GetKey(), -r);
        break;
    case GUI::KeyNone:
        switch (event.GetChar()) {
        case '+':
            StepBy(GUI::KeyOther, sign * r);
            break;
        case '-':
            StepBy(GUI::KeyOther, -sign * r);
            break;
        case 'd':
        case 'D':
            control->ResetToDefault();
            break;
        case 'e':
        case 'E':
            // A key press carries no pointer position, so the dialog goes to the widget's top-left
            // corner.
            opener.Open(*widget, *control, C2DPoint(0, 0));
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CParamKnobKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    control->SetFineMode(event.IsModifierDown(GUI::ModifierShift));
    const uint32_t bit = 1u << (static_cast<uint32_t>(event.GetKey()) & 31u);
    // AcceptsKey has to run before the bit is cleared, since it accepts KeyOther only while that
    // bit is set.
    if (AcceptsKey(event) && (steppingKeys & bit) != 0) {
        steppingKeys &= ~bit;
        // With Up and Right both held, letting go of Up leaves Right's bit set and the gesture
        // running.
        if (steppingKeys == 0 && ownsGesture) {
            ownsGesture = false;
            control->Release();
        }
    }
    CKeyboardTarget::OnKeyUp(event);
}

void CParamKnobKeyboardControl::Cancel()
{
    // With no bits left, a key-up arriving later cannot release the control again.
    steppingKeys = 0;
    if (ownsGesture) {
        ownsGesture = false;
        control->Release();
    }
}

bool IsValueStepKey(const GUI::IKeyEvent& event, uint32_t steppingKeys) noexcept
{
    switch (event.GetKey()) {
    case GUI::KeyUp:
    case GUI::KeyDown:
    case GUI::KeyLeft:
    case GUI::KeyRight:
    case GUI::KeyPageUp:
    case GUI::KeyPageDown:
        return true;
    case GUI::KeyNone:
        switch (event.GetChar()) {
        case '+':
        case '-':
        case 'd':
        case 'D':
        case 'e':
        case 'E':
            return true;
        default:
            break;
        }
        break;
    case GUI::KeyOther:
        // The key-up of a held "+" or "-".
        if ((steppingKeys & 1u << GUI::KeyOther) != 0)
            return true;
        break;
    default:
        break;
    }
    return false;
}

bool CParamKnobKeyboardControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    // Shift steps nothing, but accepting it lets its own key-down and key-up switch fine mode.
    if (event.GetKey() == GUI::KeyShift || IsValueStepKey(event, steppingKeys))
        return true;
    return CKeyboardTarget::AcceptsKey(event);
}

} // namespace Pellit::DataModel::GUIWidgets
