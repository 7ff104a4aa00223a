#include "Common/Pellit/GUI/LightWidgets/BitmapLightWidget.h"

namespace Pellit::GUI::LightWidgets {

CBitmapLightWidget::CBitmapLightWidget() { ConnectGraphics(); }

CBitmapLightWidget::~CBitmapLightWidget() { DisconnectGraphics(); }

} // namespace Pellit::GUI::LightWidgets
