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

class CGUIInvisibleParamButton : public TPushButtonWidget<Controls::CParamControl, CButtonUserControl>
{
public:
    explicit CGUIInvisibleParamButton(Objects::ICaptureParam& param);
    ~CGUIInvisibleParamButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }

    // GUI thread, from the builder.
    void SetLoop(bool loop) { userControl.SetLoop(loop); }
    bool IsLoop() const noexcept { return userControl.IsLoop(); }

private:
    Graphics::C2DEmptyGraphics graphics{true, true};
};

// Sees its parameter as two positions: down writes the maximum, up the minimum.
class CGUIInvisibleParamToggleSwitch : public TPushButtonWidget<Controls::CParamControl, CToggleSwitchUserControl>
{
public:
    explicit CGUIInvisibleParamToggleSwitch(Objects::ICaptureParam& param);
    ~CGUIInvisibleParamToggleSwitch() override;

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }

private:
    Graphics::C2DEmptyGraphics graphics{true, true};
};

class CGUIInvisibleActionButton : public CActionButtonWidget
{
public:
    explicit CGUIInvisibleActionButton(Objects::IConstAction& action);
    ~CGUIInvisibleActionButton() override;

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }

private:
    Graphics::C2DEmptyGraphics graphics{true, true};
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
