/*
 * Turns mouse and key events into position changes on three parameter controls. Both handlers
 * bracket their changes with Capture and Release: a drag holds x and y from button down to button
 * up, while the keyboard handler holds what it captured until the last stepping key is up. Shift
 * selects fine mode, which shrinks the steps of continuous controls; controls with counted
 * positions move by whole positions on wheel and keys. Handlers pass events on to their base
 * target after their own work, and the widget cancels both when it is disabled.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ScratchPad.h"

namespace Pellit::DataModel::GUIWidgets {

using Core::C2DPoint;

namespace {

// A ratio of 10 gives 0.1 in fine mode; a ratio of zero or less counts as no fine mode, which also
// avoids the division by zero.
double FineFactorOf(const Controls::IParamControl& control)
{
    return control.IsFineMode() && control.GetFineRatio() > 0 ? 1.0 / control.GetFineRatio() : 1.0;
}

// One position per step when the positions are counted; a single position has no step.
double CountedStep(double count) { return count > 1.0 ? 1.0 / (count - 1.0) : 0.0; }

} // namespace

// ---- mouse ----

CScratchPadMouseControl::CScratchPadMouseControl(GUI::IMouseTarget* wrapped, GUI::ILightWidget& widget,
                                                 Controls::IParamControl& x, Controls::IParamControl& y,
                                                 Controls::IParamControl& z)
    : GUI::CMouseTarget(wrapped),
      widget(&widget),
      x(&x),
      y(&y),
      z(&z)
{}

// Leaves z out, because the wheel sets and clears fine mode on z itself.
void CScratchPadMouseControl::SetFineMode(const GUI::IMouseEvent& event)
{
    const bool shift = event.IsModifierDown(GUI::ModifierShift);
    x->SetFineMode(shift);
    y->SetFineMode(shift);
}

void CScratchPadMouseControl::OnLeftDown(const GUI::IMouseEvent& event)
{
    // A reset click does not set dragging, so the drag and button-up handlers have no gesture of
    // it to continue or release. All three controls are captured before the first reset and
    // released after the last.
    if (event.IsModifierDown(static_cast<GUI::EModifier>(resetModifier))) {
        for (Controls::IParamControl* c : {x, y, z})
            c->Capture();
        for (Controls::IParamControl* c : {x, y, z})
            c->ResetToDefault();
        for (Controls::IParamControl* c : {x, y, z})
            c->Release();
    } else {
        dragging = true;
        // The drag works from this start point and these start positions, not from event to event,
        // so rounding does not build up.
        anchorX = x->GetPosition();
        anchorY = y->GetPosition();
        event.GetPosition(anchor);
        lastPoint = anchor;
        SetFineMode(event);
        fineDuringDrag = x->IsFineMode() || y->IsFineMode();
        x->Capture();
        y->Capture();
    }
    CMouseTarget::OnLeftDown(event);
}

void CScratchPadMouseControl::OnDrag(const GUI::IMouseEvent& event)
{
    if (dragging) {
        SetFineMode(event);
        const bool fine = x->IsFineMode() || y->IsFineMode();
        // Pressing or releasing Shift starts a new anchor at the last point. Without it the whole
        // distance would be rescaled: 20 pixels over a range of 40 moved 0.5, and with a fine
        // ratio of 10 the value would jump back to 0.05.
        if (fine != fineDuringDrag) {
            anchor = lastPoint;
            anchorX = x->GetPosition();
            anchorY = y->GetPosition();
        }
        const double kx = fine ? FineFactorOf(*x) : 1.0;
        const double ky = fine ? FineFactorOf(*y) : 1.0;
        C2DPoint p;
        event.GetPosition(p);
        if (xRange != 0.0)
            x->SetPosition(anchorX + static_cast<double>(p.x - anchor.x) * kx / xRange);
        // Pixel y grows downwards, so the difference is reversed and moving up raises the
        // position.
        if (yRange != 0.0)
            y->SetPosition(anchorY + static_cast<double>(anchor.y - p.y) * ky / yRange);
        fineDuringDrag = fine;
        lastPoint = p;
    }
    CMouseTarget::OnDrag(event);
}

void CScratchPadMouseControl::OnLeftUp(const GUI::IMouseEvent& event)
{
    if (dragging) {
        dragging = false;
        x->Release();
        y->Release();
    }
    SetFineMode(event);
    CMouseTarget::OnLeftUp(event);
}

void CScratchPadMouseControl::Cancel()
{
    // The flag ensures one Release per Capture: after a cancel, the later button up finds dragging
    // false and releases nothing.
    if (dragging) {
        dragging = false;
        x->Release();
        y->Release();
    }
}

void CScratchPadMouseControl::OnRightDown(const GUI::IMouseEvent& event)
{
    // The capture lasts until the right button goes up, so reset and release are separate events
    // here.
    for (Controls::IParamControl* c : {x, y, z}) {
        c->Capture();
        c->ResetToDefault();
    }
    CMouseTarget::OnRightDown(event);
}

void CScratchPadMouseControl::OnRightUp(const GUI::IMouseEvent& event)
{
    for (Controls::IParamControl* c : {x, y, z})
        c->Release();
    CMouseTarget::OnRightUp(event);
}

void CScratchPadMouseControl::OnWheel(const GUI::IMouseWheelEvent& event)
{
    z->Capture();
    z->SetFineMode(event.IsModifierDown(GUI::ModifierShift));
    const double k = FineFactorOf(*z);
    const double n = event.GetDelta();
    const double count = z->GetVisiblePositionsCount();
    double step = 0.0;
    // Five counted positions move 0.25 per unit of delta, whatever the range or fine mode. A
    // continuous z with a range of 40 moves 0.025, times the fine factor.
    if (count > 0.0)
        step = n * CountedStep(count);
    else if (zRange != 0.0)
        step = n / zRange * k;
    z->SetPosition(z->GetPosition() + step);
    z->SetFineMode(false);
    z->Release();
    CMouseTarget::OnWheel(event);
}

void CScratchPadMouseControl::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    if (fineEditEnabled) {
        C2DPoint p;
        opener.Open(*widget, *z, event.GetPosition(p));
    }
    CMouseTarget::OnLeftDoubleClick(event);
}

// ---- keyboard ----

CScratchPadKeyboardControl::CScratchPadKeyboardControl(GUI::IKeyboardTarget* wrapped, GUI::ILightWidget& widget,
                                                       Controls::IParamControl& x, Controls::IParamControl& y,
                                                       Controls::IParamControl& z)
    : GUI::CKeyboardTarget(wrapped),
      widget(&widget),
      controls{&x, &y, &z}
{}

// Counted positions win over the pixel range, so a range of 0 stops only continuous controls. A
// range of 40 gives 0.025, or 0.0025 in fine mode with a ratio of 10.
double CScratchPadKeyboardControl::GetStepSize(const Controls::IParamControl& control, double range)
{
    const double count = control.GetVisiblePositionsCount();
    if (count > 0.0)
        return CountedStep(count);
    if (range == 0.0)
        return 0.0;
    return FineFactorOf(control) / range;
}

void CScratchPadKeyboardControl::SetFineMode(const GUI::IKeyEvent& event)
{
    const bool shift = event.IsModifierDown(GUI::ModifierShift);
    for (Controls::IParamControl* c : controls)
        c->SetFineMode(shift);
}

void CScratchPadKeyboardControl::BeginKeyGesture(Axis axis, GUI::EKey key)
{
    // Key repeats come here again, but the owned bit keeps each control to one Capture per
    // gesture.
    const uint32_t bit = 1u << axis;
    // A control already in a gesture (a drag's, or anyone's) is stepped inside it and left to its owner.
    if ((ownedControls & bit) == 0 && !Control(axis).IsCaptured()) {
        ownedControls |= bit;
        Control(axis).Capture();
    }
    // Only the low five bits of the key code pick the bit, so codes that differ by a multiple of
    // 32 share one. OnKeyUp must use the same mapping.
    steppingKeys |= 1u << (static_cast<uint32_t>(key) & 31u);
}

void CScratchPadKeyboardControl::StepPosition(Axis axis, GUI::EKey key, double n, double range)
{
    BeginKeyGesture(axis, key);
    Controls::IParamControl& c = Control(axis);
    c.SetPosition(c.GetPosition() + GetStepSize(c, range) * n);
}

void CScratchPadKeyboardControl::PageStepPosition(Axis axis, GUI::EKey key, double n, double range)
{
    BeginKeyGesture(axis, key);
    Controls::IParamControl& c = Control(axis);
    c.SetPosition(c.GetPosition() + c.GetPageStepFactor() * GetStepSize(c, range) * n);
}

void CScratchPadKeyboardControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    // Must precede the steps, because GetStepSize reads the fine mode of the control.
    SetFineMode(event);
    const double n = event.GetRepeatCount();
    const GUI::EKey key = event.GetKey();
    switch (key) {
    case GUI::KeyUp:
        StepPosition(AxisY, key, n, yRange);
        break;
    case GUI::KeyDown:
        StepPosition(AxisY, key, -n, yRange);
        break;
    case GUI::KeyLeft:
        StepPosition(AxisX, key, -n, xRange);
        break;
    case GUI::KeyRight:
        StepPosition(AxisX, key, n, xRange);
        break;
    case GUI::KeyPageUp:
        PageStepPosition(AxisY, key, n, yRange);
        break;
    case GUI::KeyPageDown:
        PageStepPosition(AxisY, key, -n, yRange);
        break;
    case GUI::KeyNone: {
        // On a reversed z, "+" lowers the position and "-" raises it.
        const double sign = Control(AxisZ).IsReverse() ? -1.0 : 1.0;
        // The key-up of a character carries the key's code, not the character: its step is recorded
        // under the code its key-up has.
        switch (event.GetChar()) {
        case '+':
            StepPosition(AxisZ, GUI::KeyOther, sign * n, zRange);
            break;
        case '-':
            StepPosition(AxisZ, GUI::KeyOther, -sign * n, zRange);
            break;
        case 'd':
        case 'D':
            for (Controls::IParamControl* c : controls)
                c->ResetToDefault();
            break;
        case 'e':
        case 'E':
            if (fineEditEnabled) {
                // A key has no mouse point, so the dialog is opened at the widget's centre.
                const Core::C2DSize size = widget->GetSize();
                opener.Open(*widget, Control(AxisZ), C2DPoint(size.width / 2, size.height / 2));
            }
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CScratchPadKeyboardControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    const uint32_t bit = 1u << (static_cast<uint32_t>(event.GetKey()) & 31u);
    // AcceptsKey reads steppingKeys, so it is asked before the bit is cleared. With Up and Right
    // both held, releasing Up keeps both controls captured until Right is up as well.
    if (AcceptsKey(event) && (steppingKeys & bit) != 0) {
        steppingKeys &= ~bit;
        if (steppingKeys == 0)
            Cancel();
    }
    SetFineMode(event);
    CKeyboardTarget::OnKeyUp(event);
}

void CScratchPadKeyboardControl::Cancel()
{
    // Both masks are cleared before the first Release, so a call that comes back here from a
    // release finds nothing left to release. Without a gesture this does nothing.
    steppingKeys = 0;
    const uint32_t owned = ownedControls;
    ownedControls = 0;
    for (uint32_t axis = AxisX; axis <= AxisZ; ++axis)
        if ((owned & 1u << axis) != 0)
            controls[axis]->Release();
}

void CScratchPadKeyboardControl::OnKillFocus(const GUI::IEvent& event)
{
    Cancel();
    CKeyboardTarget::OnKillFocus(event);
}

bool CScratchPadKeyboardControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    // Offers the event to the step-key test first, along with the keys now stepping, and otherwise
    // leaves the decision to the base target.
    return IsValueStepKey(event, steppingKeys) || CKeyboardTarget::AcceptsKey(event);
}

// ---- widget ----

CParamScratchPad::CParamScratchPad(Objects::ICaptureParam& x, Objects::ICaptureParam& y, Objects::ICaptureParam& z)
    : xControl(x),
      yControl(y),
      zControl(z),
      mouseControl(&CLightWidget::GetMouseHandler(), *this, xControl, yControl, zControl),
      keyboardControl(&CLightWidget::GetKeyboardHandler(), *this, xControl, yControl, zControl)
{
    SetAutoFocus(true);
    GetEventProvider().AddNotify(&enabledListener);
}

// The listener is a member and is destroyed before the base class, so it must leave the event
// provider first.
CParamScratchPad::~CParamScratchPad() { GetEventProvider().RemoveNotify(&enabledListener); }

void CParamScratchPad::OnEnabledChanged()
{
    if (!IsEnabled()) {
        mouseControl.Cancel();
        keyboardControl.Cancel();
    }
}

// Each handler keeps its own copy of the range, and the pad's getters read the mouse handler's.
// Setting just one handler would make drag and keys step differently.
void CParamScratchPad::SetXPixelRange(int32_t pixels)
{
    mouseControl.SetXPixelRange(pixels);
    keyboardControl.SetXPixelRange(pixels);
}

void CParamScratchPad::SetYPixelRange(int32_t pixels)
{
    mouseControl.SetYPixelRange(pixels);
    keyboardControl.SetYPixelRange(pixels);
}

void CParamScratchPad::SetZPixelRange(int32_t pixels)
{
    mouseControl.SetZPixelRange(pixels);
    keyboardControl.SetZPixelRange(pixels);
}

void CParamScratchPad::SetFineEditEnabled(bool enabled)
{
    mouseControl.SetFineEditEnabled(enabled);
    keyboardControl.SetFineEditEnabled(enabled);
}

} // namespace Pellit::DataModel::GUIWidgets
