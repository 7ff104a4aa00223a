/*
 * Reduces a light widget's flags to one state value for drawing. Each class listens to the
 * widget's state event and recomputes in Update, which the constructor also calls once because
 * registering does not supply the current state. The pushed flag is the only input kept here, and
 * it enters through SetPushed.
 */
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"

namespace Pellit::DataModel::GUIWidgets {

CInactiveWidgetState::CInactiveWidgetState(GUI::ILightWidget& widget)
    : Core::TValue<InactiveWidget::EStateValue, Core::CEventProvider>(InactiveWidget::StateNormal),
      widget(&widget)
{
    widget.GetState().GetValueChangedEventProvider().AddNotify(&listener);
    Update();
}

CInactiveWidgetState::~CInactiveWidgetState()
{
    widget->GetState().GetValueChangedEventProvider().RemoveNotify(&listener);
}

void CInactiveWidgetState::Update()
{
    SetValue(widget->IsEnabled() ? InactiveWidget::StateNormal : InactiveWidget::StateDisabled);
}

CPushableWidgetState::CPushableWidgetState(GUI::ILightWidget& widget)
    : Core::TValue<PushableWidget::EStateValue, Core::CEventProvider>(PushableWidget::StateNormal),
      widget(&widget)
{
    widget.GetState().GetValueChangedEventProvider().AddNotify(&listener);
    Update();
}

CPushableWidgetState::~CPushableWidgetState()
{
    widget->GetState().GetValueChangedEventProvider().RemoveNotify(&listener);
}

void CPushableWidgetState::Update()
{
    using namespace PushableWidget;
    // The first match wins. A pushed widget that gets disabled shows StateDisabled but keeps its
    // flag, so enabling it again shows StatePushed.
    EStateValue value = StateNormal;
    if (!widget->IsEnabled())
        value = StateDisabled;
    else if (pushed)
        value = StatePushed;
    else if (widget->IsMouseOver())
        value = StateHover;
    else if (widget->HasFocus())
        value = StateFocus;
    SetValue(value);
}

void CPushableWidgetState::SetPushed(bool newPushed)
{
    if (newPushed == pushed)
        return;
    pushed = newPushed;
    // Updating first lets the pushed listeners read the new state.
    Update();
    pushedEvents.Notify();
}

} // namespace Pellit::DataModel::GUIWidgets
