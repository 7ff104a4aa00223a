/*
 * Maps a light widget's point to the screen in two steps: adding the widget's position in its
 * host, then converting from the host's client area. The origin variant sends (0, 0) through the
 * same path.
 */
#include "Common/Pellit/DataModel/GUIWidgets/WidgetScreenPoint.h"

#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/GUI/Win32/WindowUtilities.h"

namespace Pellit::DataModel::GUIWidgets {

void GetWidgetScreenPoint(GUI::ILightWidget& widget, Core::C2DPoint& point)
{
    GUI::IWidget* host = widget.GetHostWidget();
    if (!host)
        return;
    Core::C2DPoint origin;
    widget.GetPositionInHost(origin);
    point = Core::C2DPoint(point.x + origin.x, point.y + origin.y);
    GUI::Win32::ClientToScreenPoint(*host, point);
}

Core::C2DPoint GetWidgetScreenOrigin(GUI::ILightWidget& widget)
{
    Core::C2DPoint point(0, 0);
    GetWidgetScreenPoint(widget, point);
    return point;
}

} // namespace Pellit::DataModel::GUIWidgets
