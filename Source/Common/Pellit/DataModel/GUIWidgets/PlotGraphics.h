#pragma once
// What the curve graphs share: the pen's colour and style and anti-aliasing, each redrawing only on a
// change, the private bitmap a draw paints into when the surface has no pixel memory, and the event of
// the extra pixels a zoom adds. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/Color.h"

namespace Pellit::DataModel::GUIWidgets {

class CPlotGraphicsBase : public Graphics::C2DGraphicsBase
{
public:
    void SetColor(const Graphics::CColor& colour);
    Graphics::CColor GetColor() const noexcept { return colour; }
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
    void SetPenStyle(int32_t style);
    void SetAntiAlias(bool antiAlias);
    bool GetAntiAlias() const noexcept { return antiAlias; }
    // Notified when a zoom or the size changed; never redraws.
    Core::IEventProvider& GetExtraPixelsEvents() noexcept { return extraPixelsEvents; }

protected:
    Graphics::CColor colour;
    int32_t penStyle = 0;
    Core::CEventProvider extraPixelsEvents;
    bool antiAlias = false;
    Graphics::CDIBBitmap privateBitmap{Core::C2DSize(0, 0), 32};
};

} // namespace Pellit::DataModel::GUIWidgets
