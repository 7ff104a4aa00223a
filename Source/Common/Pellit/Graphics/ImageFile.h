#pragma once

#include <cstdint>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Platform/GDI/Gdi.h"

namespace Pellit::Graphics {

class IDrawSurface;

// Largest side and pixel count an image file may declare; larger files are refused before anything
// is allocated for them.
constexpr uint32_t MaxImageSide = 16384;
constexpr uint64_t MaxImagePixels = uint64_t{64} << 20;

// Skin image files as DIB sections: PNG and 24- or 32-bit BMP as 32 bits with premultiplied colour, other
// BMP depths as they are. hasAlpha (may be null) is set only on success paths; the caller presets it to
// false. The caller owns the returned handle.
HBITMAP LoadImageFile(const char* path, bool* hasAlpha);
HBITMAP LoadPNGFile(const char* path, bool* hasAlpha);
HBITMAP LoadBMPFile(const char* path, bool* hasAlpha);

void CopyImageToBitmap(const IImage& image, IBitmap& target, const IDrawSurface* compatible,
                       const Core::C2DPoint& point);
void BlendImageIntoBitmap(const IImage& image, IBitmap& target, const IDrawSurface* compatible,
                          const Core::C2DPoint& point, uint8_t alpha);
// The results are new objects owned by the caller.
ISharedImage* CombineImageWithMask(const IImage& colour, const IImage& mask, const IDrawSurface* compatible);
ISharedBitmap* ApplyMaskToBitmap(const IBitmap& colour, const IBitmap& mask);
ISharedBitmap* MakeAlphaMask(const IImage& image);
// Black outside the bitmap.
CColor GetBitmapPixel(const IBitmap& bitmap, const Core::C2DPoint& point);

} // namespace Pellit::Graphics
