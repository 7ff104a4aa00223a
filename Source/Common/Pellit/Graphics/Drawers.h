#pragma once

#include <cstdint>

#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Common/Pellit/Graphics/ImageCatalog.h"

namespace Pellit::Graphics {

// Draws nothing.
class C2DEmptyGraphics : public C2DGraphicsBase
{
public:
    C2DEmptyGraphics(bool transparent, bool hitTestable) : transparent(transparent), hitTestable(hitTestable) {}
    void Draw(IDrawSurface&, const ISimple2DRegion*) override {}
    bool HitTest(const Core::C2DPoint& point) override;
    bool IsTransparent() const override { return transparent; }

private:
    bool transparent;
    bool hitTestable;
};

// The outline of the drawer's area.
class C2DRectangleGraphics : public C2DGraphicsBase
{
public:
    void SetColor(const CColor& color);
    CColor GetColor() const noexcept { return colour; }
    void SetPenStyle(int32_t style);
    int32_t GetPenStyle() const noexcept { return penStyle; }

    void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint&) override { return false; }
    bool IsTransparent() const override { return true; }

private:
    CColor colour{255, 255, 255};
    int32_t penStyle = 0;
};

// A colour fill.
class CColorDrawer : public C2DGraphicsBase
{
public:
    CColorDrawer(const CColor& colour, bool hitTestable) : colour(colour), hitTestable(hitTestable) {}
    void SetColor(const CColor& color);
    CColor GetColor() const noexcept { return colour; }

    void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
    // Wherever the point lies.
    bool HitTest(const Core::C2DPoint&) override { return hitTestable; }
    bool IsTransparent() const override { return false; }

private:
    CColor colour;
    bool hitTestable;
};

// One image, drawn as it is, tiled or stretched.
class CImageGraphics : public C2DGraphicsBase
{
public:
    enum : int32_t
    {
        Normal = 0,
        Repeat = 1,
        Stretch = 2
    };

    explicit CImageGraphics(bool hitTestable);

    // Shares of the given objects are kept; the drawer does not redraw by itself.
    void SetImage(const ISharedImage& image, const ISharedBitmap* mask);
    void SetImage(const ISharedImage& image, const ISharedBitmap* mask, uint8_t alpha);
    void SetDrawMode(int32_t mode);
    int32_t GetDrawMode() const noexcept { return drawMode; }
    Core::C2DSize GetImageSize() const { return catalogue.GetImageSize(0); }
    void UpdateSize() { SetSize(GetImageSize()); }
    const CImageCatalog& GetCatalog() const noexcept { return catalogue; }

    void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool IsTransparent() const override { return catalogue.UsesAlpha(0); }

private:
    void DrawTiled(IDrawSurface& surface, const Core::C2DRectangle& area);
    void UpdateStretchCache();

    CImageCatalog catalogue{1};
    int32_t drawMode = Normal;
    CDIBBitmap stretchCache{Core::C2DSize(), 32};
    bool cacheDirty = false;
    bool hitTestable;
};

// One image out of several (one per widget state).
class CMultiImageDrawer : public C2DGraphicsBase
{
public:
    CDynamicImageCatalog& GetCatalog() noexcept { return catalogue; }
    void SetImageIndex(int32_t index);
    int32_t GetImageIndex() const noexcept { return imageIndex; }
    Core::C2DSize GetMaxImageSize() const;
    void UpdateSize() { SetSize(GetMaxImageSize()); }

    void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool IsTransparent() const override { return catalogue.UsesAlpha(imageIndex); }

private:
    CDynamicImageCatalog catalogue;
    int32_t imageIndex = 0;
};

// One frame of one of several film strips of equal frames.
class CMultiFilmStripDrawer : public C2DGraphicsBase
{
public:
    CDynamicImageCatalog& GetCatalog() noexcept { return catalogue; }
    // Changing to a strip that shares the bitmap of the current one does not redraw.
    void SetStripIndex(int32_t index);
    int32_t GetStripIndex() const noexcept { return stripIndex; }
    void SetFrameIndex(int32_t index);
    int32_t GetFrameIndex() const noexcept { return frameIndex; }
    // At least 1.
    void SetFrameCount(int32_t count) { frameCount = count < 1 ? 1 : count; }
    int32_t GetFrameCount() const noexcept { return frameCount; }
    // 0 horizontal, anything else vertical.
    void SetOrientation(int32_t value) { orientation = value; }
    int32_t GetOrientation() const noexcept { return orientation; }
    void UpdateSize();
    // Where the current frame starts in its strip.
    Core::C2DPoint GetFrameOffset() const;

    void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool IsTransparent() const override { return catalogue.UsesAlpha(stripIndex); }

private:
    CDynamicImageCatalog catalogue;
    int32_t frameCount = 1;
    int32_t orientation = 1;
    int32_t stripIndex = 0;
    int32_t frameIndex = 0;
};

// The area a drawer of this size paints for a region.
Core::C2DRectangle GetDrawingArea(const Core::C2DSize& size, const ISimple2DRegion* region);

} // namespace Pellit::Graphics
