#pragma once
// What the pushable buttons share: a light widget over a control (of a parameter or an action), its
// pushable state and an input handler that takes both mouse and keys and gives up its gesture when the
// widget is disabled. The drawer is the derived widget's own. GUI thread only; the parameter or action is
// borrowed and must outlive the widget.

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/LightWidget.h"

namespace Pellit::DataModel::GUIWidgets {

template <class TControl, class TUserControl>
class TPushButtonWidget : public GUI::CLightWidget
{
public:
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return userControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return userControl; }

    TControl& GetControl() noexcept { return control; }
    CPushableWidgetState& GetPushableState() noexcept { return state; }
    TUserControl& GetUserControl() noexcept { return userControl; }

protected:
    template <class TTarget>
    explicit TPushButtonWidget(TTarget& target)
        : control(target),
          state(*this),
          userControl(&CLightWidget::GetMouseHandler(), &CLightWidget::GetKeyboardHandler(), *this, control, state)
    {
        SetAutoFocus(true);
        GetEventProvider().AddNotify(&enabledListener);
    }
    ~TPushButtonWidget() override { GetEventProvider().RemoveNotify(&enabledListener); }

    TControl control;
    CPushableWidgetState state;
    TUserControl userControl;

private:
    void OnEnabledChanged()
    {
        if (!IsEnabled())
            userControl.Cancel();
    }

    Core::TCommand<TPushButtonWidget> enabledListener{this, &TPushButtonWidget::OnEnabledChanged};
};

} // namespace Pellit::DataModel::GUIWidgets
