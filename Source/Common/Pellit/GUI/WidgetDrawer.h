#pragma once
// Paints a native widget's window into a draw surface through WM_PRINT; a translucent widget is printed
// into a 32-bit bitmap first and blended with its opacity. Every native widget owns one. GUI thread only.

#include <memory>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/Bitmap.h"

namespace Pellit::GUI {

class IWidget;

class CWidgetDrawer : public virtual Graphics::I2DDrawer
{
public:
    // The widget must outlive the drawer; includeChildren prints the child windows too.
    CWidgetDrawer(IWidget& widget, bool includeChildren);
    CWidgetDrawer(const CWidgetDrawer&) = delete;
    CWidgetDrawer& operator=(const CWidgetDrawer&) = delete;
    ~CWidgetDrawer() override;

    // Nothing while the widget is not shown; limited to the region's bounding box when one is given.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    // Asks the window itself; the point is in the widget's client coordinates.
    bool HitTest(const Core::C2DPoint& point) override;

    // The bitmap kept while the widget is translucent (tests look at it).
    const Graphics::IBitmap* GetOffscreenBitmap() const noexcept { return offscreen.get(); }

private:
    void OnOpacityChanged();

    IWidget& widget;
    std::unique_ptr<Graphics::CDIBBitmap> offscreen;
    Core::TCommand<CWidgetDrawer> opacityCommand;
    bool includeChildren;
};

} // namespace Pellit::GUI
