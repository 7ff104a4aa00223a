#pragma once

#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/Drawers.h"

namespace Pellit::GUI::LightWidgets {

// An image. Owners set the image, draw mode and size through image; a point hits the widget only where
// the image is hit.
class CBitmapLightWidget : public CLightWidget
{
public:
    CBitmapLightWidget();
    ~CBitmapLightWidget() override;

    Graphics::I2DGraphics& GetGraphics() override { return image; }

    Graphics::CImageGraphics image{true};
};

} // namespace Pellit::GUI::LightWidgets
