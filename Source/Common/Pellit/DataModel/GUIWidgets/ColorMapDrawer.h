#pragma once
// What the colour maps share: the HSV ramp between a low and a high colour, anti-aliasing and the sample
// rate, each change announced by the properties event, and the event of the extra pixels a zoom adds.
// GUI thread only.

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/GUIWidgets/HSVColorRamp.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/Color.h"

namespace Pellit::DataModel::GUIWidgets {

class CColorMapDrawerBase : public Graphics::C2DGraphicsBase
{
public:
    // These notify the properties event on a change and never redraw themselves.
    void SetLowColor(const Graphics::CColor& colour);
    void SetHighColor(const Graphics::CColor& colour);
    void SetAntiAlias(bool antiAlias);
    bool GetAntiAlias() const noexcept { return antiAlias; }
    // Cells per pixel along a continuous axis; an equal rate or NaN is ignored.
    void SetSampleRate(float rate);
    Core::IEventProvider& GetPropertiesEvents() noexcept { return propertiesEvents; }
    Core::IEventProvider& GetExtraPixelsEvents() noexcept { return extraPixelsEvents; }

protected:
    CColorMapDrawerBase();

    Graphics::CColor lowColour{0, 0, 0};
    Graphics::CColor highColour{255, 255, 255};
    Core::CEventProvider propertiesEvents;
    Core::CEventProvider extraPixelsEvents;
    float sampleRate = 1.0f;
    bool antiAlias = false;
    CHSVColorRamp ramp;
};

} // namespace Pellit::DataModel::GUIWidgets
