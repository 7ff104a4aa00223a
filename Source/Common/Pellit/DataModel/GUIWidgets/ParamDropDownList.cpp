/*
 * Lets the user pick a parameter's position from a popup menu or step through the positions with
 * the keys. Execute counts the runs and calls Run, which fills the menu, tracks it and writes the
 * choice through the action's param control. The user control sits in front of the button's own
 * input targets and works on that same param control, so menu and keys change one parameter. A key
 * step opens its gesture on key-down and closes it on key-up, so the two handlers must agree on
 * the keys.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ParamDropDownList.h"

#include <cmath>

#include "Common/Pellit/DataModel/GUIWidgets/WidgetScreenPoint.h"
#include "Common/Pellit/GUI/Menu.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

// One entry stands for position 0.
double PositionOf(uint32_t index, int32_t count) { return count > 1 ? double(index) / double(count - 1) : 0.0; }

} // namespace

// ---- action ----

CDropDownListButtonAction::CDropDownListButtonAction(GUI::ILightWidget* widget, Objects::ICaptureParam& param)
    : widget(widget),
      control(param),
      textViewer(sampleParam)
{}

CDropDownListButtonAction::~CDropDownListButtonAction() = default;

// Execute can be entered again while Run is in the menu's modal loop, so runs are counted:
// listeners hear the change from 0 to 1 and the one back to 0, not the nested ones. Run's early
// returns still come back here and keep the count balanced.
void CDropDownListButtonAction::Execute()
{
    if (++runningCount == 1)
        runningEvents.Notify();
    Run();
    if (--runningCount == 0)
        runningEvents.Notify();
}

void CDropDownListButtonAction::Run()
{
    GUI::IWidget* host = widget ? widget->GetHostWidget() : nullptr;
    if (!host)
        return;
    const int32_t positions = control.GetZoomedPositionsCount();
    if (positions < 1)
        return;
    // With 100001 positions n is 65536 and entry i stands for i / 65535, so the first entry is
    // still 0.0 and the last 1.0.
    const int32_t n = positions > MaxEntries ? MaxEntries : positions;
    GUI::CPopupMenu menu;
    // The texts come from the formatter, not from the viewer's current text: a skin connects the viewer to
    // the model's parameter, whose value is not the entry's.
    sampleParam.GetParamInfo().CopyFrom(control.GetParamInfo());
    for (int32_t i = 0; i < n; ++i) {
        auto* entry = new Objects::CAction();
        entry->GetActionInfo().SetName(
            textViewer.EntryText(control.GetValueFromPosition(PositionOf(uint32_t(i), n))).c_str());
        menu.AddItem(entry, true, nullptr);
    }
    const double position = control.GetPosition();
    // Casting a NaN to an integer is undefined, so such a position leaves the menu without a check
    // mark.
    if (!std::isnan(position)) {
        const double clamped = position < 0.0 ? 0.0 : (position > 1.0 ? 1.0 : position);
        // Inverse of PositionOf, rounded to the nearest entry: with 5 entries a position of 0.6
        // gives 0.6 * 4 + 0.5 = 2.9, so entry 2, which stands for 0.5, is checked.
        menu.SetItemChecked(static_cast<uint32_t>(clamped * (n - 1) + 0.5), true);
    }
    // The gesture spans the whole modal loop, and the Release below is also reached when the menu
    // closes without a choice.
    control.Capture();
    const Core::C2DSize size = widget->GetSize();
    Core::C2DPoint centre(size.width / 2, size.height / 2);
    GetWidgetScreenPoint(*widget, centre);
    const uint32_t chosen = menu.Track(*host, centre);
    if (chosen != GUI::NoMenuItem && chosen < uint32_t(n))
        control.SetPosition(PositionOf(chosen, n));
    control.Release();
}

// ---- keyboard and right click ----

CSkinParamDropDownUserControl::CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse,
                                                             GUI::IKeyboardTarget* nextKeyboard,
                                                             Controls::CParamControl& control)
    : CMouseTarget(nextMouse),
      CKeyboardTarget(nextKeyboard),
      control(&control)
{}

void CSkinParamDropDownUserControl::MoveBy(int32_t steps)
{
    // Captured before the count is tested, because OnKeyUp releases whether or not the parameter
    // could move.
    control->Capture();
    const int32_t n = control->GetPositionsCount();
    if (n <= 1)
        return;
    // With 5 positions one step is 0.25, so a repeat count of 2 moves by 0.5.
    control->SetPosition(control->GetPosition() + double(steps) / double(n - 1));
}

void CSkinParamDropDownUserControl::OnRightClick(const GUI::IMouseEvent& event)
{
    // The wrapped target sees the click before the reset, whereas the key handlers pass their
    // event on last.
    CMouseTarget::OnRightClick(event);
    control->Capture();
    control->ResetToDefault();
    control->Release();
}

void CSkinParamDropDownUserControl::OnKeyDown(const GUI::IKeyEvent& event)
{
    const int32_t r = event.GetRepeatCount();
    const bool reversed = control->IsReverse();
    switch (event.GetKey()) {
    case GUI::KeyUp:
    case GUI::KeyLeft:
        MoveBy(-r);
        break;
    case GUI::KeyDown:
    case GUI::KeyRight:
        MoveBy(r);
        break;
    case GUI::KeyNone:
        switch (event.GetChar()) {
        // On a reversed parameter "+" and "-" swap direction; the arrow keys ignore the flag.
        case '+':
            characterHeld = true;
            MoveBy(reversed ? -r : r);
            break;
        case '-':
            characterHeld = true;
            MoveBy(reversed ? r : -r);
            break;
        case 'd':
        case 'D':
            control->ResetToDefault();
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

void CSkinParamDropDownUserControl::OnKeyUp(const GUI::IKeyEvent& event)
{
    // AcceptsKey reads characterHeld, so the flag may be cleared only after this call.
    if (AcceptsKey(event)) {
        if (event.GetKey() == GUI::KeyOther)
            characterHeld = false;
        control->Release();
    }
    CKeyboardTarget::OnKeyUp(event);
}

bool CSkinParamDropDownUserControl::AcceptsKey(const GUI::IKeyEvent& event)
{
    // Keep these keys in step with OnKeyDown: a step key missing here would leave its gesture
    // open, since OnKeyUp releases only for accepted keys.
    switch (event.GetKey()) {
    case GUI::KeyUp:
    case GUI::KeyDown:
    case GUI::KeyLeft:
    case GUI::KeyRight:
        return true;
    case GUI::KeyNone:
        switch (event.GetChar()) {
        case '+':
        case '-':
        case 'd':
        case 'D':
            return true;
        default:
            break;
        }
        break;
    case GUI::KeyOther:
        // The key-up of a held "+" or "-".
        if (characterHeld)
            return true;
        break;
    default:
        break;
    }
    return CKeyboardTarget::AcceptsKey(event);
}

// ---- widget ----

CGUIImageParamDropDownList::CGUIImageParamDropDownList(Objects::ICaptureParam& param)
    : THolder(nullptr, param),
      CGUIImageActionButton(GetHeld()),
      dropDownControl(&GetUserControl(), &GetUserControl(), GetHeld().GetControl())
{
    // Only now is this a complete widget whose face the action may keep.
    GetHeld().SetWidget(this);
}

// The action lives in a base and outlasts this body, so it must forget the widget first.
CGUIImageParamDropDownList::~CGUIImageParamDropDownList() { GetHeld().SetWidget(nullptr); }

} // namespace Pellit::DataModel::GUIWidgets
