#pragma once
// The invisible param button, toggle switch and action button: areas that take the mouse and the keys
// exactly as their image twins do and draw nothing, so that a skin can lay a clickable area over any
// graphics. GUI thread only; parameters and actions are borrowed and must outlive the widgets.

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/GUIWidgets/ActionButton.h"
#include "Common/Pellit/DataModel/GUIWidgets/ParamButtons.h"
#include "Common/Pellit/DataModel/GUIWidgets/ParamDropDownList.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/Drawers.h"

namespace Pellit::DataModel::GUIWidgets {

class CGUIInvisibleParamButton : public GUI::CLightWidget
{
public:
    explicit CGUIInvisibleParamButton(Objects::ICaptureParam& param);
    ~CGUIInvisibleParamButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return userControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return userControl; }

    // GUI thread, from the builder.
    void SetLoop(bool loop) { userControl.SetLoop(loop); }
    bool IsLoop() const noexcept { return userControl.IsLoop(); }

    Controls::CParamControl& GetControl() noexcept { return control; }
    CPushableWidgetState& GetPushableState() noexcept { return state; }
    CButtonUserControl& GetUserControl() noexcept { return userControl; }

private:
    // A button disabled while held ends its gesture without advancing.
    void OnEnabledChanged();

    Controls::CParamControl control;
    CPushableWidgetState state;
    Graphics::C2DEmptyGraphics graphics{true, true};
    CButtonUserControl userControl;
    Core::TCommand<CGUIInvisibleParamButton> enabledListener{this, &CGUIInvisibleParamButton::OnEnabledChanged};
};

// Sees its parameter as two positions: down writes the maximum, up the minimum.
class CGUIInvisibleParamToggleSwitch : public GUI::CLightWidget
{
public:
    explicit CGUIInvisibleParamToggleSwitch(Objects::ICaptureParam& param);
    ~CGUIInvisibleParamToggleSwitch() override;

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return userControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return userControl; }

    Controls::CParamControl& GetControl() noexcept { return control; }
    CPushableWidgetState& GetPushableState() noexcept { return state; }
    CToggleSwitchUserControl& GetUserControl() noexcept { return userControl; }

private:
    // A switch disabled while held goes up.
    void OnEnabledChanged();

    Controls::CParamControl control;
    CPushableWidgetState state;
    Graphics::C2DEmptyGraphics graphics{true, true};
    CToggleSwitchUserControl userControl;
    Core::TCommand<CGUIInvisibleParamToggleSwitch> enabledListener{this,
                                                                   &CGUIInvisibleParamToggleSwitch::OnEnabledChanged};
};

// Its enabled flag follows the action's.
class CGUIInvisibleActionButton : public GUI::CLightWidget
{
public:
    explicit CGUIInvisibleActionButton(Objects::IConstAction& action);
    ~CGUIInvisibleActionButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    GUI::IKeyboardTarget& GetKeyboardHandler() override { return userControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return userControl; }

    // GUI thread, from the action control's enable events.
    void OnActionEnabledChanged() { SetEnabled(actionControl.IsEnabled()); }

    Controls::CActionControl& GetActionControl() noexcept { return actionControl; }
    CPushableWidgetState& GetPushableState() noexcept { return state; }
    CActionButtonUserControl& GetUserControl() noexcept { return userControl; }

private:
    // A button disabled while held lets go of its push without running the action.
    void OnEnabledChanged();

    Controls::CActionControl actionControl;
    CPushableWidgetState state;
    Graphics::C2DEmptyGraphics graphics{true, true};
    CActionButtonUserControl userControl;
    Core::TCommand<CGUIInvisibleActionButton> enableListener{this, &CGUIInvisibleActionButton::OnActionEnabledChanged};
    Core::TCommand<CGUIInvisibleActionButton> widgetEnabledListener{this, &CGUIInvisibleActionButton::OnEnabledChanged};
};

// "INVISIBLE_PARAM_MENU_BUTTON": the image param drop-down list without its images. The held action is
// built first, with no widget, and given the widget's face once the widget is complete.
class CGUIInvisibleParamDropDownList : private Core::THolder<CDropDownListButtonAction, 0>,
                                       public CGUIInvisibleActionButton
{
public:
    explicit CGUIInvisibleParamDropDownList(Objects::ICaptureParam& param);
    ~CGUIInvisibleParamDropDownList() override;

    GUI::IKeyboardTarget& GetKeyboardHandler() override { return dropDownControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return dropDownControl; }

    CDropDownListButtonAction& GetAction() noexcept { return GetHeld(); }
    // The param control of the action: the builder binds and configures the parameter through it.
    Controls::CParamControl& GetControl() noexcept { return GetHeld().GetControl(); }
    CSkinParamDropDownUserControl& GetDropDownControl() noexcept { return dropDownControl; }

private:
    CSkinParamDropDownUserControl dropDownControl;
};

} // namespace Pellit::DataModel::GUIWidgets
