/*
 * Ties a shared GDI bitmap handle to surfaces that draw into it through a memory context.
 * COffscreen holds the handle, and CDDBOffscreen fills it with a device-dependent bitmap on
 * construction. CreateDrawSurface wraps it in a COffscreenSurface, which keeps the bitmap selected
 * for its lifetime and then puts the earlier one back.
 */
#include "Common/Pellit/Graphics/Offscreen.h"

#include "Common/Pellit/Graphics/WindowContext.h"

namespace Pellit::Graphics {

COffscreen::COffscreen(HBITMAP bitmap) : record(static_cast<HGDIOBJ>(bitmap)) {}

COffscreen::COffscreen(CSharedGDIObject* shared) : record(shared) {}

COffscreen::~COffscreen() = default;

void COffscreen::SetBitmap(HBITMAP bitmap) { record.Reset(bitmap); }

HBITMAP COffscreen::GetNativeHandle() const { return static_cast<HBITMAP>(record.Get()); }
HBITMAP COffscreen::GetNativeHandle() { return static_cast<HBITMAP>(record.Get()); }
Core::C2DSize COffscreen::GetSize() const { return GetBitmapSize(GetNativeHandle()); }

IDrawSurface* COffscreen::CreateDrawSurface(const IDrawSurface* compatible) const
{
    HBITMAP bitmap = GetNativeHandle();
    if (!bitmap)
        return nullptr;
    return new COffscreenSurface(bitmap, compatible ? compatible->GetNativeHandle() : nullptr);
}

IDrawSurface* COffscreen::CreateDrawSurface(const IDrawSurface* compatible)
{
    return static_cast<const COffscreen*>(this)->CreateDrawSurface(compatible);
}

CDDBOffscreen::CDDBOffscreen(const Core::C2DSize& size, const IDrawSurface* compatible)
{
    // A size without area leaves the handle null, so CreateDrawSurface then returns null.
    if (size.width == 0 || size.height == 0)
        return;
    if (compatible) {
        SetBitmap(CreateCompatibleBitmap(compatible->GetNativeHandle(), size.width, size.height));
        return;
    }
    // Made against the screen, as a fresh memory context would yield a monochrome bitmap.
    HDC screen = AcquireScreenContext();
    SetBitmap(CreateCompatibleBitmap(screen, size.width, size.height));
    ReleaseScreenContext(screen);
}

} // namespace Pellit::Graphics

COffscreenSurface::COffscreenSurface(HBITMAP bitmap, HDC reference) : CDrawSurface(nullptr)
{
    HDC memory = CreateCompatibleDC(reference);
    // GDI lets a bitmap be selected into one context at a time, so one surface must go before the
    // next is made for the same bitmap.
    previousBitmap = SelectObject(memory, bitmap);
    Attach(memory);
}

COffscreenSurface::~COffscreenSurface()
{
    if (GetNativeHandle())
        SelectObject(GetNativeHandle(), previousBitmap);
}
