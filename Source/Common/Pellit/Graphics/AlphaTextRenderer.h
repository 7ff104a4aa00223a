#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"

namespace Pellit::Graphics {

// The work bitmaps of the alpha text renderer, kept by a draw surface between its drawings: each text
// of a paint reuses those of its size instead of making and clearing two bitmaps. The thread that draws
// on the surface.
class CAlphaTextScratch
{
public:
    struct SWork
    {
        CDIBBitmap colour{Core::C2DSize(), 32};
        CDIBBitmap mask{Core::C2DSize(), 24};
    };
    // The bitmaps of that size, the mask black; null when they cannot be made.
    SWork* Acquire(const Core::C2DSize& size);

private:
    // The sizes most recently drawn first; few, since a surface's texts come in few sizes.
    static constexpr size_t MaxSizes = 4;
    std::vector<std::unique_ptr<SWork>> works;
};

} // namespace Pellit::Graphics

// Draws text onto a premultiplied 32-bit bitmap target: GDI text would clear the alpha of every pixel
// it touches, so the text goes into a colour copy and a black coverage mask that are then composed.
class CAlphaTextRenderer
{
public:
    // The scratch is borrowed and must outlive the renderer.
    CAlphaTextRenderer(Pellit::Graphics::IDrawSurface& surface, Pellit::Graphics::CAlphaTextScratch& scratch);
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
    // Draws the coverage mask, or copies the one kept for the same key (empty: none kept).
    void DrawMask(const std::string& key, const std::function<void(HDC)>& draw);
    void ReleaseWork();

    Pellit::Graphics::IDrawSurface& surface;
    Pellit::Graphics::CAlphaTextScratch& scratch;
    Pellit::Graphics::IBitmap* target;
    Pellit::Core::C2DPoint areaOrigin;
    Pellit::Core::C2DSize targetSize;
    Pellit::Core::C2DSize areaSize;
    Pellit::Graphics::CAlphaTextScratch::SWork* work = nullptr;
    Pellit::Graphics::IDrawSurface* colourSurface = nullptr;
    Pellit::Graphics::IDrawSurface* maskSurface = nullptr;
    HRGN clipRegion = nullptr;
    HGDIOBJ colourPreviousFont = nullptr;
    HGDIOBJ maskPreviousFont = nullptr;
};
