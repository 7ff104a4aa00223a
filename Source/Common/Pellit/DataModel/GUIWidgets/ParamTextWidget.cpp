/*
 * Builds a text drawer over a viewer of one parameter, takes both colours from GetSystemColor and
 * then connects the graphics; the destructor disconnects them while the drawer member still
 * exists.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ParamTextWidget.h"

#include "Common/Pellit/GUI/Win32/WindowSystem.h"

namespace Pellit::DataModel::GUIWidgets {

CGUIParamTextWidget::CGUIParamTextWidget(Objects::IConstCaptureParam& param, bool transparent)
    : viewer(param),
      drawer(viewer)
{
    drawer.SetBackgroundColor(GUI::Win32::GetSystemColor(3));
    drawer.SetTextColor(GUI::Win32::GetSystemColor(0));
    drawer.SetTransparent(transparent);
    ConnectGraphics();
    SetFocusOnClick(false);
}

CGUIParamTextWidget::~CGUIParamTextWidget() { DisconnectGraphics(); }

} // namespace Pellit::DataModel::GUIWidgets
