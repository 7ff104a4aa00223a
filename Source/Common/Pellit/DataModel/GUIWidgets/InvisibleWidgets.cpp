/*
 * Gives push buttons, a toggle switch, an action button and a drop-down list an empty graphics,
 * connected in each constructor body and disconnected in the destructor while that member still
 * exists.
 */
#include "Common/Pellit/DataModel/GUIWidgets/InvisibleWidgets.h"

namespace Pellit::DataModel::GUIWidgets {

CGUIInvisibleParamButton::CGUIInvisibleParamButton(Objects::ICaptureParam& param) : TPushButtonWidget(param)
{
    ConnectGraphics();
}

CGUIInvisibleParamButton::~CGUIInvisibleParamButton() { DisconnectGraphics(); }

CGUIInvisibleParamToggleSwitch::CGUIInvisibleParamToggleSwitch(Objects::ICaptureParam& param) : TPushButtonWidget(param)
{
    ConnectGraphics();
    control.SetPositionsCount(2);
}

CGUIInvisibleParamToggleSwitch::~CGUIInvisibleParamToggleSwitch() { DisconnectGraphics(); }

CGUIInvisibleActionButton::CGUIInvisibleActionButton(Objects::IConstAction& action) : CActionButtonWidget(action)
{
    ConnectGraphics();
}

CGUIInvisibleActionButton::~CGUIInvisibleActionButton() { DisconnectGraphics(); }

// THolder is the first base, so the held action exists before the button base and dropDownControl
// take references to it.
CGUIInvisibleParamDropDownList::CGUIInvisibleParamDropDownList(Objects::ICaptureParam& param)
    : THolder(nullptr, param),
      CGUIInvisibleActionButton(GetHeld()),
      dropDownControl(&GetUserControl(), &GetUserControl(), GetHeld().GetControl())
{
    // Only now is this a complete widget whose face the action may keep.
    GetHeld().SetWidget(this);
}

// The action is destroyed after the button base, so it must drop the widget pointer first.
CGUIInvisibleParamDropDownList::~CGUIInvisibleParamDropDownList() { GetHeld().SetWidget(nullptr); }

} // namespace Pellit::DataModel::GUIWidgets
