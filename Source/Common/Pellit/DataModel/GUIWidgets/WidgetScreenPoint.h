#pragma once
// Screen coordinates of points of a light widget, to place the pop-ups that widgets open.

#include "Common/Pellit/Core/2DGeometry.h"

namespace Pellit::GUI {
class ILightWidget;
}

namespace Pellit::DataModel::GUIWidgets {

// GUI thread. Converts a point in the widget's coordinates to screen coordinates in place; a widget
// whose tree has no host leaves it unchanged.
void GetWidgetScreenPoint(GUI::ILightWidget& widget, Core::C2DPoint& point);
// GUI thread. The widget's top-left corner on the screen; (0, 0) without a host.
Core::C2DPoint GetWidgetScreenOrigin(GUI::ILightWidget& widget);

} // namespace Pellit::DataModel::GUIWidgets
