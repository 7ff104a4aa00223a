#include "Common/Pellit/GUI/WidgetDrawer.h"

#include <cmath>

#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Region.h"
#include "Common/Pellit/GUI/Object.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

namespace {
// Opacity x 255 rounded; out-of-range values clamp and NaN counts as opaque, so the byte never wraps.
uint32_t AlphaOf(float opacity)
{
    if (std::isnan(opacity) || opacity >= 1.0f)
        return 255;
    if (opacity <= 0.0f)
        return 0;
    return static_cast<uint32_t>(opacity * 255.0f + 0.5f);
}
} // namespace

CWidgetDrawer::CWidgetDrawer(IWidget& widget, bool includeChildren)
    : widget(widget),
      opacityCommand(this, &CWidgetDrawer::OnOpacityChanged),
      includeChildren(includeChildren)
{
    widget.GetOpacityEvents().AddNotify(&opacityCommand);
}

CWidgetDrawer::~CWidgetDrawer() { widget.GetOpacityEvents().RemoveNotify(&opacityCommand); }

void CWidgetDrawer::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    if (!widget.IsShown())
        return;
    const Core::C2DSize size = widget.GetSize();
    const Core::C2DRectangle clip =
        region ? region->GetBoundingBox() : Core::C2DRectangle(0, 0, size.width, size.height);
    surface.SaveState();
    surface.IntersectClipRectangle(clip);
    const LPARAM flags =
        PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | (includeChildren ? PRF_CHILDREN : 0);
    const uint32_t alpha = AlphaOf(widget.GetOpacity());
    HWND window = widget.GetHandle();
    if (alpha == 255) {
        ::SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(surface.GetNativeHandle()), flags);
    } else if (size.width > 0 && size.height > 0) {
        if (offscreen && offscreen->GetSize() != size)
            offscreen.reset();
        if (!offscreen)
            offscreen = std::make_unique<Graphics::CDIBBitmap>(size, 32);
        std::unique_ptr<Graphics::IDrawSurface> print(offscreen->CreateDrawSurface(&surface));
        if (print) {
            print->SetFillColor(Graphics::CColor(0, 0, 0));
            print->FillRectangle(Core::C2DRectangle(0, 0, size.width, size.height));
            ::SendMessageA(window, WM_PRINT, reinterpret_cast<WPARAM>(print->GetNativeHandle()), flags);
            print.reset();
            surface.DrawBitmapAlpha(*offscreen, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), size,
                                    static_cast<uint8_t>(alpha));
        }
    }
    surface.RestoreState();
}

bool CWidgetDrawer::HitTest(const Core::C2DPoint& point)
{
    HWND window = widget.GetHandle();
    if (!window)
        return false;
    // WM_NCHITTEST takes screen coordinates.
    POINT screen{point.x, point.y};
    ::ClientToScreen(window, &screen);
    const LPARAM position = static_cast<LPARAM>(static_cast<uint16_t>(screen.x)) |
                            (static_cast<LPARAM>(static_cast<uint16_t>(screen.y)) << 16);
    const LRESULT answer = ::SendMessageA(window, WM_NCHITTEST, 0, position);
    return answer != HTERROR && answer != HTTRANSPARENT && answer != HTNOWHERE;
}

void CWidgetDrawer::OnOpacityChanged()
{
    if (offscreen && widget.GetOpacity() == 1.0f)
        offscreen.reset();
}

} // namespace Pellit::GUI
