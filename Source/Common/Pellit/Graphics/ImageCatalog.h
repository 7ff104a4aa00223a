#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Graphics/Bitmap.h"

namespace Pellit::Graphics {

class IDrawSurface;

// State images of a widget: catalogue index i holds the image whose skin name carries suffix i
// (0 disabled, 1 the base image, 2 focus, 3 hover, 4 pushed). Lit tracks add "_selected" first.
constexpr const char* StateImageSuffixes[] = {"_disabled", "", "_focus", "_hover", "_pushed"};
constexpr const char* SelectedImageSuffix = "_selected";

// One picture of a catalogue with its optional one-bit hit-test mask. Holds its own shares.
// Not synchronised: the thread that loads or draws it (the GUI thread for anything shown).
class CImageElement
{
public:
    CImageElement(const ISharedImage& image, const ISharedBitmap* mask);
    CImageElement(const CImageElement&) = delete;
    CImageElement& operator=(const CImageElement&) = delete;
    virtual ~CImageElement();

    virtual void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                          const Core::C2DPoint& destination) const = 0;
    virtual void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) const = 0;
    virtual bool UsesAlpha() const = 0;

    const ISharedImage& GetImage() const noexcept { return *image; }
    const ISharedBitmap* GetMask() const noexcept { return mask; }

protected:
    // The source rectangle cut to the image.
    Core::C2DRectangle ClipToImage(const Core::C2DRectangle& source) const;

    ISharedImage* image;
    ISharedBitmap* mask;
};

// Copied opaque.
class CNormalImageElement : public CImageElement
{
public:
    using CImageElement::CImageElement;
    void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                  const Core::C2DPoint& destination) const override;
    void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) const override;
    bool UsesAlpha() const override { return false; }
};

// Blended with per-pixel alpha and a constant opacity.
class CAlphaImageElement : public CImageElement
{
public:
    CAlphaImageElement(const ISharedImage& image, const ISharedBitmap* mask, uint8_t alpha);
    void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                  const Core::C2DPoint& destination) const override;
    void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) const override;
    bool UsesAlpha() const override { return true; }
    uint8_t GetAlpha() const noexcept { return alpha; }

private:
    uint8_t alpha;
};

// An indexed array of pictures (film strips, one image per widget state). Owns its elements.
class CImageCatalog
{
public:
    explicit CImageCatalog(int32_t count);
    CImageCatalog(const CImageCatalog&) = delete;
    CImageCatalog& operator=(const CImageCatalog&) = delete;
    virtual ~CImageCatalog();

    int32_t GetCount() const noexcept { return static_cast<int32_t>(elements.size()); }
    void SetNormalImage(int32_t i, const ISharedImage& image, const ISharedBitmap* mask);
    void SetAlphaImage(int32_t i, const ISharedImage& image, const ISharedBitmap* mask, uint8_t alpha);
    void DrawImage(int32_t i, IDrawSurface& surface, const Core::C2DRectangle& source,
                   const Core::C2DPoint& destination) const;
    bool HitTest(int32_t i, const Core::C2DPoint& point, float threshold, const Core::C2DPoint& origin) const;
    // True for an index out of range or an empty entry.
    bool UsesAlpha(int32_t i) const;
    Core::C2DSize GetImageSize(int32_t i) const;
    // No range test: the entry must exist.
    const ISharedImage& GetImage(int32_t i) const { return elements[static_cast<size_t>(i)]->GetImage(); }
    const CImageElement* GetElement(int32_t i) const;
    // Both entries hold images sharing one bitmap.
    bool SameImage(int32_t i, int32_t j) const;
    // Element k = floor(f) at opacity (1 - frac f), element k + 1 at the rest.
    void DrawBlended(float f, IDrawSurface& surface, const Core::C2DPoint& destination) const;
    void DrawBlended(float f, IDrawSurface& surface, const Core::C2DRectangle& source,
                     const Core::C2DPoint& destination) const;

protected:
    void Resize(int32_t count);

private:
    bool InRange(int32_t i) const noexcept { return i >= 0 && i < GetCount(); }
    void Put(int32_t i, CImageElement* element);

    std::vector<std::unique_ptr<CImageElement>> elements;
};

class CDynamicImageCatalog : public CImageCatalog
{
public:
    explicit CDynamicImageCatalog(int32_t count = 0) : CImageCatalog(count) {}
    // Elements at count and above are deleted; new entries are empty.
    void SetCount(int32_t count) { Resize(count); }
    using CImageCatalog::Resize;
};

} // namespace Pellit::Graphics
