#pragma once

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"

// Draws text onto a premultiplied 32-bit bitmap target: GDI text would clear the alpha of every pixel
// it touches, so the text goes into a colour copy and a black coverage mask that are then composed.
class CAlphaTextRenderer
{
public:
    explicit CAlphaTextRenderer(Pellit::Graphics::IDrawSurface& surface);
    CAlphaTextRenderer(const CAlphaTextRenderer&) = delete;
    CAlphaTextRenderer& operator=(const CAlphaTextRenderer&) = delete;
    ~CAlphaTextRenderer();

    void Prepare(const Pellit::Core::C2DRectangle& area);
    // Both work contexts, or null outside a prepared drawing.
    HDC GetColourContext() const;
    HDC GetMaskContext() const;
    bool IsReady() const noexcept { return colourSurface && maskSurface; }
    void Compose();

    // The two uses of the draw surfaces.
    static void DrawTextInRect(Pellit::Graphics::CDrawSurface& surface, const char* text,
                               const Pellit::Core::C2DRectangle& rect, const Pellit::Graphics::CTextFormat& format);
    static void DrawText(Pellit::Graphics::CDrawSurface& surface, const char* text,
                         const Pellit::Core::C2DPoint& point);

private:
    void ReleaseWork();

    Pellit::Graphics::IDrawSurface& surface;
    Pellit::Graphics::IBitmap* target;
    Pellit::Core::C2DPoint areaOrigin;
    Pellit::Core::C2DSize targetSize;
    Pellit::Core::C2DSize areaSize;
    Pellit::Graphics::CDIBBitmap colourWork;
    Pellit::Graphics::CDIBBitmap maskWork;
    Pellit::Graphics::IDrawSurface* colourSurface = nullptr;
    Pellit::Graphics::IDrawSurface* maskSurface = nullptr;
    HRGN clipRegion = nullptr;
    HGDIOBJ colourPreviousFont = nullptr;
    HGDIOBJ maskPreviousFont = nullptr;
};
