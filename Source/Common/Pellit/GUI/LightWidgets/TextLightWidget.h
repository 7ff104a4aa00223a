#pragma once

#include "Common/Pellit/DataModel/Capture/CaptureText.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/TextDrawer.h"

namespace Pellit::GUI::LightWidgets {

// A label. Owners set the text through text and the font, format and colours through drawer; the
// widget follows the drawer's size (by default that of the text) and repaints on every change it reports.
class CTextLightWidget : public CLightWidget
{
public:
    // Transparent: only the glyphs are drawn, over what lies beneath; otherwise the area is first filled
    // with the system window colour.
    explicit CTextLightWidget(bool transparent);
    ~CTextLightWidget() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }

    DataModel::CCaptureText text;
    Graphics::CTextDrawer drawer;
};

} // namespace Pellit::GUI::LightWidgets
