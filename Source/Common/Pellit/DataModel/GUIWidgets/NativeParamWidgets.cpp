/*
 * Keeps native controls and model objects in step in both directions. A position event runs
 * UpdateFromParam, which moves the mark or the selection; a user's pick comes in through the
 * nested handler, which writes a position between Capture and Release. The list uses one mapping
 * between index and position for filling, selecting and writing, and its handler's active flag
 * mutes selection reports while the items are rebuilt. The listeners are members of the widgets,
 * so the destructors take them off the providers again.
 */
#include "Common/Pellit/DataModel/GUIWidgets/NativeParamWidgets.h"

#include <cmath>
#include <cstdint>

namespace Pellit::DataModel::GUIWidgets {
namespace {

// The item of `count` nearest to the position; -1 when the position is no number.
int32_t ItemOf(double position, int32_t count)
{
    // Tested first because NaN would pass through both comparisons of the clamp, and converting it
    // to an integer is undefined.
    if (std::isnan(position))
        return -1;
    const double clamped = position < 0.0 ? 0.0 : (position > 1.0 ? 1.0 : position);
    // Adding 0.5 before the truncation rounds to the nearest item: of 5 items, 0.6 gives 2.4 + 0.5
    // = 2.9, item 2, and 0.65 gives 3.1, item 3.
    return static_cast<int32_t>(clamped * (count - 1) + 0.5);
}

// One item stands for position 0.
double PositionOf(int32_t index, int32_t count) { return count > 1 ? double(index) / double(count - 1) : 0.0; }

} // namespace

// ---- check box ----

CGUISysParamCheckBox::CGUISysParamCheckBox(Objects::ICaptureParam& param) : control(param)
{
    control.GetPositionEventProvider().AddNotify(&redrawListener);
}

CGUISysParamCheckBox::~CGUISysParamCheckBox() { control.GetPositionEventProvider().RemoveNotify(&redrawListener); }

bool CGUISysParamCheckBox::CreateInWidget(GUI::IWidget& parent)
{
    if (!CCheckBoxBase::CreateInWidget(parent))
        return false;
    UpdateFromParam();
    return true;
}

void CGUISysParamCheckBox::UpdateFromParam()
{
    // Exactly 0.5 counts as unchecked.
    const bool checked = control.GetPosition() > 0.5;
    if (checked != IsChecked())
        SetChecked(checked);
    InvalidateAll();
}

void CGUISysParamCheckBox::CGUISysParamCheckBoxEventsHandler::OnClick()
{
    Controls::CParamControl& control = owner->control;
    control.Capture();
    control.SetPosition(owner->IsChecked() ? 1.0 : 0.0);
    control.Release();
    // The box toggled itself; a refused or unchanged write fires no position event to set it back.
    owner->UpdateFromParam();
}

// ---- drop-down list ----

CGUISysParamDropDownList::CGUISysParamDropDownList(Objects::ICaptureParam& param, bool autoFill)
    : control(param),
      textViewer(param),
      autoFill(autoFill)
{
    control.GetPositionEventProvider().AddNotify(&redrawListener);
    if (autoFill) {
        control.GetConfigurationEventProvider().AddNotify(&refillListener);
        textViewer.GetFormatter().GetEventProvider().AddNotify(&refillListener);
    }
}

CGUISysParamDropDownList::~CGUISysParamDropDownList()
{
    control.GetPositionEventProvider().RemoveNotify(&redrawListener);
    control.GetConfigurationEventProvider().RemoveNotify(&refillListener);
    textViewer.GetFormatter().GetEventProvider().RemoveNotify(&refillListener);
    handler.active = false;
}

bool CGUISysParamDropDownList::CreateInWidget(GUI::IWidget& parent)
{
    if (!CDropDownListWidgetBase::CreateInWidget(parent))
        return false;
    // FillItems does nothing before the native list exists, so the base goes first. It also
    // returns at once without auto-fill, so the selection is made separately for items the creator
    // added.
    FillItems();
    UpdateFromParam();
    return true;
}

void CGUISysParamDropDownList::FillItems()
{
    if (!autoFill || !IsCreated())
        return;
    // The old flag is put back at the end instead of a plain true, so a rebuild while the handler
    // is muted leaves it muted.
    const bool wasActive = handler.active;
    handler.active = false;
    const int32_t positions = control.GetZoomedPositionsCount();
    if (positions >= 1) {
        // The cap also keeps the n * 128 below in range: 65536 * 128 is 8388608.
        const int32_t n = positions > MaxItems ? MaxItems : positions;
        RemoveAllItems();
        ReserveItems(n, n * 128);
        for (int32_t i = 0; i < n; ++i) {
            // The label is the text of the value at the item's own position, the one
            // OnSelectionChanged writes when the item is picked; 3 items stand for 0, 0.5 and 1.
            AddItem(textViewer.EntryText(control.GetValueFromPosition(PositionOf(i, n))).c_str());
        }
        const int32_t selected = ItemOf(control.GetPosition(), n);
        if (selected >= 0)
            SetSelectedIndex(selected);
    }
    handler.active = wasActive;
}

void CGUISysParamDropDownList::UpdateFromParam()
{
    const int32_t count = GetItemsCount();
    if (count > 0) {
        const int32_t selected = ItemOf(control.GetPosition(), count);
        if (selected >= 0)
            SetSelectedIndex(selected);
    }
    InvalidateAll();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionChanged(int32_t index)
{
    if (!active)
        return;
    Controls::CParamControl& control = owner->control;
    const int32_t count = owner->GetItemsCount();
    // Each write is its own edit gesture, whether or not the list reported a pick before it, so no order
    // of the list's notifications leaves the parameter captured.
    if (index >= 0 && index < count) {
        control.Capture();
        control.SetPosition(PositionOf(index, count));
    }
    control.Release();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnSelectionEndCancel()
{
    if (active)
        owner->control.Release();
}

// ---- action button ----

CGUISysActionButton::CGUISysActionButton(Objects::IConstAction& action) : actionControl(action)
{
    actionControl.GetEventProvider().AddNotify(&enabledListener);
    actionControl.GetDescriptorEventProvider().AddNotify(&actionListener);
    // The listeners report later changes only, so the starting state and caption are read here.
    SetEnabled(actionControl.IsEnabled());
    SetText(actionControl.GetAction().GetInfo().GetName());
}

CGUISysActionButton::~CGUISysActionButton()
{
    actionControl.GetEventProvider().RemoveNotify(&enabledListener);
    actionControl.GetDescriptorEventProvider().RemoveNotify(&actionListener);
}

void CGUISysActionButton::OnActionEnabledChanged() { SetEnabled(actionControl.IsEnabled()); }

void CGUISysActionButton::OnActionChanged() { SetText(actionControl.GetAction().GetInfo().GetName()); }

void CGUISysActionButton::OnClicked()
{
    if (actionControl.IsEnabled())
        actionControl.GetAction().Execute();
}

} // namespace Pellit::DataModel::GUIWidgets
