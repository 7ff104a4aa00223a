// Skin image files: the same bytes read as PNG, as BMP and by the loader that picks the reader; a
// loaded image has a size within the limits, a depth the drawing code knows, and rows that hold its width.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Common/Pellit/Graphics/ImageFile.h"
#include "Support/FuzzEnvironment.h"

ZM_FUZZ_PREPARE_ENVIRONMENT

namespace {

void Check(HBITMAP bitmap)
{
    if (!bitmap)
        return;
    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info) != sizeof info)
        std::abort();
    const auto w = static_cast<uint64_t>(info.bmWidth),
               h = static_cast<uint64_t>(info.bmHeight < 0 ? -info.bmHeight : info.bmHeight);
    if (w == 0 || h == 0 || w > Pellit::Graphics::MaxImageSide || h > Pellit::Graphics::MaxImageSide ||
        w * h > Pellit::Graphics::MaxImagePixels || !info.bmBits)
        std::abort();
    // PNG and 24- or 32-bit BMP arrive as 32 bits; the other BMP depths keep their own.
    const int depth = info.bmBitsPixel;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 32)
        std::abort();
    if (static_cast<uint64_t>(info.bmWidthBytes) < (w * static_cast<uint64_t>(depth) + 7) / 8)
        std::abort();
    // Every pixel is readable: the first and the last byte of the bits.
    const auto* bits = static_cast<const volatile uint8_t*>(info.bmBits);
    (void)bits[0];
    (void)bits[static_cast<uint64_t>(info.bmWidthBytes) * h - 1];
    DeleteObject(bitmap);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string png = ZMFuzz::WriteInput("image.png", data, size);
    const std::string bmp = ZMFuzz::WriteInput("image.bmp", data, size);
    bool alpha = false;
    Check(Pellit::Graphics::LoadPNGFile(png.c_str(), &alpha));
    Check(Pellit::Graphics::LoadBMPFile(bmp.c_str(), &alpha));
    Check(Pellit::Graphics::LoadImageFile(png.c_str(), &alpha));
    Check(Pellit::Graphics::LoadImageFile(bmp.c_str(), &alpha));
    return 0;
}
