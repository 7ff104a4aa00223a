/*
 * Makes surfaces that draw on the bitmap selected in a device context, choosing the class by the
 * bitmap's depth, and measures text through them. The memory variant creates a context, selects
 * the bitmap and lets the general factory wrap it; the surface then remembers the displaced bitmap
 * and selects it back when destroyed. Text measuring borrows the caller's surface or makes a
 * short-lived one.
 */
#include "Common/Pellit/Graphics/BitmapSurface.h"

namespace Pellit::Graphics {

CBitmapSurface::CBitmapSurface(HBITMAP handle, HDC context) : CDrawSurface(nullptr), bitmap(handle) { Attach(context); }

CBitmapSurface::~CBitmapSurface()
{
    // The adapter gives up the handle first, or its record could delete a bitmap the surface does
    // not own.
    bitmap.Detach();
    if (previousBitmap)
        SelectObject(GetNativeHandle(), previousBitmap);
}

IAdaptedDrawSurface* CreateBitmapSurface(HDC context)
{
    HBITMAP bitmap = GetSelectedDIB(context);
    if (!bitmap)
        return nullptr;
    switch (GetBitmapBitsPerPixel(bitmap)) {
    case 8:
        return new TDIBSurface<CDIB8MonoIterator>(bitmap, context);
    case 16:
        return new TDIBSurface<CDIB16BGRIterator>(bitmap, context);
    case 24:
        return new TDIBSurface<CDIB24BGRIterator>(bitmap, context);
    case 32:
        return new TDIBSurface<CDIB32BGRIterator>(bitmap, context);
    default:
        return new CBitmapSurface(bitmap, context);
    }
}

IDrawSurface* CreateMemoryDrawSurface(const IBitmap& bitmap, const IDrawSurface* compatible)
{
    HDC memory = CreateCompatibleDC(compatible ? compatible->GetNativeHandle() : nullptr);
    if (!memory)
        return nullptr;
    HGDIOBJ previous = SelectObject(memory, bitmap.GetNativeHandle());
    IAdaptedDrawSurface* surface = CreateBitmapSurface(memory);
    if (!surface) {
        // No surface took over the context, so it is put back and deleted here.
        SelectObject(memory, previous);
        DeleteDC(memory);
        return nullptr;
    }
    // Every surface the factory makes is a bitmap surface.
    dynamic_cast<CBitmapSurface&>(*surface).SetPreviousBitmap(static_cast<HBITMAP>(previous));
    return surface;
}

namespace {
template <class Measure>
Core::C2DSize MeasureOnScratch(const IFont* font, IDrawSurface* surface, Measure measure)
{
    CDIBBitmap scratch(Core::C2DSize(2, 2), 32);
    IDrawSurface* temporary = surface ? nullptr : scratch.CreateDrawSurface(nullptr);
    IDrawSurface* target = surface ? surface : temporary;
    if (!target)
        return Core::C2DSize();
    target->SaveState();
    if (font)
        target->SelectFont(*font);
    const Core::C2DSize result = measure(*target);
    target->RestoreState();
    // Goes before scratch leaves scope, because the temporary surface still has that bitmap
    // selected; with a caller's surface this deletes null, which does nothing.
    delete temporary;
    return result;
}
} // namespace

Core::C2DSize MeasureTextSizeInRect(const char* text, const CTextFormat& format, int32_t width, const IFont* font,
                                    IDrawSurface* surface)
{
    return MeasureOnScratch(font, surface, [&](IDrawSurface& s) { return s.GetTextSizeInRect(text, format, width); });
}

Core::C2DSize MeasureTextSize(const char* text, const IFont* font, IDrawSurface* surface)
{
    return MeasureOnScratch(font, surface, [&](IDrawSurface& s) { return s.GetTextSize(text); });
}

} // namespace Pellit::Graphics
