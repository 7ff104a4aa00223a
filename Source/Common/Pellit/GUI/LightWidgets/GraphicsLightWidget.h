#pragma once

#include <cstdint>

#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/GUI/LightWidget.h"

namespace Pellit::GUI::LightWidgets {

// A light widget over graphics handed in by its creator.
class CGraphicsLightWidget : public CLightWidget
{
public:
    // Owned 1: the graphics are destroyed with the widget. Null graphics are replaced by empty ones
    // (nothing drawn, no hit, 0 x 0) so that the widget never reaches a null drawer.
    CGraphicsLightWidget(Graphics::I2DGraphics* graphics, uint32_t owned);
    ~CGraphicsLightWidget() override;

    Graphics::I2DGraphics& GetGraphics() override { return *graphics.Get(); }

private:
    Core::TOwnership<Graphics::I2DGraphics> graphics;
};

} // namespace Pellit::GUI::LightWidgets
