#include "Common/Pellit/GUI/LightWidgets/GraphicsLightWidget.h"

#include "Common/Pellit/Graphics/Drawers.h"

namespace Pellit::GUI::LightWidgets {

namespace {
Graphics::I2DGraphics* OrEmpty(Graphics::I2DGraphics* graphics)
{
    return graphics ? graphics : new Graphics::C2DEmptyGraphics(true, false);
}
} // namespace

CGraphicsLightWidget::CGraphicsLightWidget(Graphics::I2DGraphics* graphics, uint32_t owned)
    : graphics(OrEmpty(graphics), graphics ? owned : 1)
{
    ConnectGraphics();
}

CGraphicsLightWidget::~CGraphicsLightWidget() { DisconnectGraphics(); }

} // namespace Pellit::GUI::LightWidgets
