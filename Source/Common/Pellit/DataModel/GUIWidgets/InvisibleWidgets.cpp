#include "Common/Pellit/DataModel/GUIWidgets/InvisibleWidgets.h"

namespace Pellit::DataModel::GUIWidgets {

CGUIInvisibleParamButton::CGUIInvisibleParamButton(Objects::ICaptureParam& param)
    : control(param),
      state(*this),
      userControl(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, control, state)
{
    ConnectGraphics();
    SetAutoFocus(true);
    GetEventProvider().AddNotify(&enabledListener);
}

CGUIInvisibleParamButton::~CGUIInvisibleParamButton()
{
    DisconnectGraphics();
    GetEventProvider().RemoveNotify(&enabledListener);
}

void CGUIInvisibleParamButton::OnEnabledChanged()
{
    if (!IsEnabled())
        userControl.Cancel();
}

CGUIInvisibleParamToggleSwitch::CGUIInvisibleParamToggleSwitch(Objects::ICaptureParam& param)
    : control(param),
      state(*this),
      userControl(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, control, state)
{
    ConnectGraphics();
    SetAutoFocus(true);
    control.SetPositionsCount(2);
    GetEventProvider().AddNotify(&enabledListener);
}

CGUIInvisibleParamToggleSwitch::~CGUIInvisibleParamToggleSwitch()
{
    DisconnectGraphics();
    GetEventProvider().RemoveNotify(&enabledListener);
}

void CGUIInvisibleParamToggleSwitch::OnEnabledChanged()
{
    if (!IsEnabled())
        userControl.Cancel();
}

CGUIInvisibleActionButton::CGUIInvisibleActionButton(Objects::IConstAction& action)
    : actionControl(action),
      state(*this),
      userControl(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, actionControl, state)
{
    ConnectGraphics();
    SetAutoFocus(true);
    GetEventProvider().AddNotify(&widgetEnabledListener);
    actionControl.GetEventProvider().AddNotify(&enableListener);
    SetEnabled(actionControl.IsEnabled());
}

CGUIInvisibleActionButton::~CGUIInvisibleActionButton()
{
    DisconnectGraphics();
    actionControl.GetEventProvider().RemoveNotify(&enableListener);
    GetEventProvider().RemoveNotify(&widgetEnabledListener);
}

void CGUIInvisibleActionButton::OnEnabledChanged()
{
    if (!IsEnabled())
        userControl.Cancel();
}

CGUIInvisibleParamDropDownList::CGUIInvisibleParamDropDownList(Objects::ICaptureParam& param)
    : THolder(nullptr, param),
      CGUIInvisibleActionButton(GetHeld()),
      dropDownControl(&GetUserControl(), &GetUserControl(), GetHeld().GetControl())
{
    // Only now is this a complete widget whose face the action may keep.
    GetHeld().SetWidget(this);
}

CGUIInvisibleParamDropDownList::~CGUIInvisibleParamDropDownList() { GetHeld().SetWidget(nullptr); }

} // namespace Pellit::DataModel::GUIWidgets
