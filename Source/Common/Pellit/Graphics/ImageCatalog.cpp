/*
 * Keeps an indexed set of shared pictures and draws, measures and hit-tests them by index. Setting
 * a picture wraps it in an element with its own shares, and the element's class decides whether it
 * is copied opaque or blended. Lookups here go through GetElement, which answers null for a bad
 * index or an empty entry, so drawing such an entry does nothing. Cross-fading passes by the
 * elements' own draw methods and works on their images directly.
 */
#include "Common/Pellit/Graphics/ImageCatalog.h"

#include <cmath>

#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/ImageFile.h"

namespace Pellit::Graphics {

CImageElement::CImageElement(const ISharedImage& image_, const ISharedBitmap* mask_)
    : image(image_.Share()),
      mask(mask_ ? mask_->Share() : nullptr)
{}

CImageElement::~CImageElement()
{
    delete image;
    delete mask;
}

// A source 20 wide that starts at x 10 in an image 16 wide is cut to a width of 6. A source wholly
// outside gives an empty rectangle, which the DrawPart methods skip.
Core::C2DRectangle CImageElement::ClipToImage(const Core::C2DRectangle& source) const
{
    return Core::C2DRectangle::Intersection(source, Core::C2DRectangle(Core::C2DPoint(), image->GetSize()));
}

void CNormalImageElement::DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                                   const Core::C2DPoint& destination) const
{
    const Core::C2DRectangle part = ClipToImage(source);
    if (!part.IsEmpty())
        surface.DrawBitmap(*image, part.GetOrigin(), destination, part.GetSize());
}

void CNormalImageElement::Draw(IDrawSurface& surface, const Core::C2DPoint& destination) const
{
    surface.DrawBitmap(*image, destination);
}

CAlphaImageElement::CAlphaImageElement(const ISharedImage& image_, const ISharedBitmap* mask_, uint8_t alpha_)
    : CImageElement(image_, mask_),
      alpha(alpha_)
{}

void CAlphaImageElement::DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                                  const Core::C2DPoint& destination) const
{
    const Core::C2DRectangle part = ClipToImage(source);
    if (!part.IsEmpty())
        surface.DrawBitmapAlpha(*image, part.GetOrigin(), destination, part.GetSize(), alpha);
}

void CAlphaImageElement::Draw(IDrawSurface& surface, const Core::C2DPoint& destination) const
{
    surface.DrawBitmapAlpha(*image, destination, alpha);
}

CImageCatalog::CImageCatalog(int32_t count) { Resize(count); }

CImageCatalog::~CImageCatalog() = default;

// A negative count is taken as 0, since the cast to size_t would turn it into a huge size.
// Shrinking destroys the elements at the end; growing adds empty entries.
void CImageCatalog::Resize(int32_t count) { elements.resize(static_cast<size_t>(count < 0 ? 0 : count)); }

// Owns the element from the call on: it replaces and destroys the previous one, or is deleted at
// once if the index is out of range.
void CImageCatalog::Put(int32_t i, CImageElement* element)
{
    if (InRange(i))
        elements[static_cast<size_t>(i)].reset(element);
    else
        delete element;
}

void CImageCatalog::SetNormalImage(int32_t i, const ISharedImage& image, const ISharedBitmap* mask)
{
    // Tested before Put as well, so no element is built and no shares are taken for an index that
    // cannot hold them.
    if (InRange(i))
        Put(i, new CNormalImageElement(image, mask));
}

void CImageCatalog::SetAlphaImage(int32_t i, const ISharedImage& image, const ISharedBitmap* mask, uint8_t alpha)
{
    if (InRange(i))
        Put(i, new CAlphaImageElement(image, mask, alpha));
}

const CImageElement* CImageCatalog::GetElement(int32_t i) const
{
    return InRange(i) ? elements[static_cast<size_t>(i)].get() : nullptr;
}

void CImageCatalog::DrawImage(int32_t i, IDrawSurface& surface, const Core::C2DRectangle& source,
                              const Core::C2DPoint& destination) const
{
    if (const CImageElement* element = GetElement(i))
        element->DrawPart(surface, source, destination);
}

bool CImageCatalog::HitTest(int32_t i, const Core::C2DPoint& point, float threshold, const Core::C2DPoint& origin) const
{
    const CImageElement* element = GetElement(i);
    if (!element)
        return false;
    // Turns the point into picture coordinates; origin is where the picture's top left corner
    // lies.
    const Core::C2DPoint p(point.x - origin.x, point.y - origin.y);
    if (const ISharedBitmap* mask = element->GetMask()) {
        if (!Core::C2DRectangle(Core::C2DPoint(), mask->GetSize()).Contains(p))
            return false;
        const CColor c = GetBitmapPixel(*mask, p);
        // Weighted grey with green counted twice, from 0 to 255: white gives (255 + 510 + 255) >>
        // 2 = 255. The factor below is 1/255 and scales it to 0 to 1. The comparison is strict, so
        // black misses even at threshold 0.
        const int32_t grey = (c.red + 2 * c.green + c.blue) >> 2;
        return static_cast<float>(grey) * 0.003921569f > threshold;
    }
    // Without a mask the whole image rectangle counts as a hit, and threshold plays no part.
    return Core::C2DRectangle(Core::C2DPoint(), element->GetImage().GetSize()).Contains(p);
}

bool CImageCatalog::UsesAlpha(int32_t i) const
{
    const CImageElement* element = GetElement(i);
    return !element || element->UsesAlpha();
}

Core::C2DSize CImageCatalog::GetImageSize(int32_t i) const
{
    const CImageElement* element = GetElement(i);
    return element ? element->GetImage().GetSize() : Core::C2DSize();
}

bool CImageCatalog::SameImage(int32_t i, int32_t j) const
{
    const CImageElement* a = GetElement(i);
    const CImageElement* b = GetElement(j);
    // Two images without a native handle do not count as the same, although their null handles are
    // equal.
    return a && b && a->GetImage().GetNativeHandle() &&
           a->GetImage().GetNativeHandle() == b->GetImage().GetNativeHandle();
}

namespace {
template <class DrawOne>
void Blend(float f, int32_t count, DrawOne drawOne)
{
    // Written as a negated comparison so that a NaN is rejected too. Past this test k is a valid
    // index.
    if (!(f >= 0.0f) || f >= static_cast<float>(count))
        return;
    const int32_t k = static_cast<int32_t>(std::floor(f));
    // The two opacities add up to 255: f = 2.25 draws element 2 at 191 and element 3 at 64.
    const int32_t a = static_cast<int32_t>((1.0f - (f - static_cast<float>(k))) * 255.0f + 0.5f);
    drawOne(k, static_cast<uint8_t>(a));
    // A whole f gives the first element 255 and skips the second. The last element has no
    // successor, so with count 5 and f = 4.5 only element 4 is drawn, at 128.
    if (k + 1 < count && 255 - a >= 1)
        drawOne(k + 1, static_cast<uint8_t>(255 - a));
}
} // namespace

void CImageCatalog::DrawBlended(float f, IDrawSurface& surface, const Core::C2DPoint& destination) const
{
    // The computed opacity replaces the element's own alpha, and normal elements are blended here
    // as well.
    Blend(f, GetCount(), [&](int32_t i, uint8_t alpha) {
        if (const CImageElement* element = GetElement(i))
            surface.DrawBitmapAlpha(element->GetImage(), destination, alpha);
    });
}

void CImageCatalog::DrawBlended(float f, IDrawSurface& surface, const Core::C2DRectangle& source,
                                const Core::C2DPoint& destination) const
{
    // The source rectangle is passed on without ClipToImage, so it should lie inside both
    // pictures.
    Blend(f, GetCount(), [&](int32_t i, uint8_t alpha) {
        if (const CImageElement* element = GetElement(i))
            surface.DrawBitmapAlpha(element->GetImage(), source.GetOrigin(), destination, source.GetSize(), alpha);
    });
}

} // namespace Pellit::Graphics
