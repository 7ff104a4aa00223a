#pragma once
// A drawer base whose redraw requests may name a part of its area: drawers that draw through inner
// drawers pass the inner redraw rectangles on unchanged, so that only those are repainted. GUI thread only.

#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Graphics/2DGraphics.h"

namespace Pellit::DataModel::GUIWidgets {

class CPartRedrawGraphicsBase : public Graphics::C2DGraphicsBase
{
public:
    Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvents() override { return redrawEvents; }

protected:
    // GUI thread. The whole area.
    void Invalidate() { redrawEvents.Notify(Core::C2DRectangle(Core::C2DPoint(), GetSize())); }
    // GUI thread. A part of the area, in drawer coordinates.
    void InvalidateRectangle(const Core::C2DRectangle& rectangle) { redrawEvents.Notify(rectangle); }

private:
    Core::TArgEventProvider<const Core::C2DRectangle&> redrawEvents;
};

} // namespace Pellit::DataModel::GUIWidgets
