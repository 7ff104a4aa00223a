/*
 * Loads PNG and BMP files into 32-bit bitmaps and builds masked or mask bitmaps from pictures
 * already loaded. Pixels are held as 0xAARRGGBB words with the colours already multiplied by
 * alpha; the loaders and the masking code write this form through one helper. Loading picks a
 * decoder by file extension, and a failed PNG decode gives a null handle. The mask functions first
 * draw their inputs into 32-bit bitmaps of a known size and then work on the raw words.
 */
#include "Common/Pellit/Graphics/ImageFile.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Platform/Kernel/OSPath.h"

namespace Pellit::Graphics {

namespace {

// Calls into the operating system take its form.
std::string SystemPath(const char* path) { return ZMSystemPath(path); }

// Each argument must be within 0 to 255, as nothing is masked here. Alpha 128 with red 255, green
// 100 and blue 0 gives 128, 50 and 0, so the word is 0x80803200.
inline uint32_t Premultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b) noexcept
{
    return a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
}

// Damaged skin images fail silently: no message, only a null image.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// An empty handler is needed because libpng prints warnings to stderr by default.
void OnPngWarning(png_structp, png_const_charp) {}

// Everything libpng may jump out of lives in this function and holds no object with a destructor;
// the jump target frees the structures, the row array and the bitmap.
HBITMAP DecodePNG(FILE* file, bool& anyTransparent)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    // Volatile because both pointers change after setjmp; otherwise their values would be
    // indeterminate after a jump and the cleanup could free the wrong thing.
    HBITMAP volatile dib = nullptr;
    png_bytep* volatile rows = nullptr;
    // Reached a second time, with a non-zero result, when an error in the libpng calls below jumps
    // back. At that point dib and rows are either null or still owned here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        DeleteGDIObject(dib);
        return nullptr;
    }
    png_set_user_limits(png, MaxImageSide, MaxImageSide);
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    // Multiplied in 64 bits: in 32 bits a picture of 65536 by 65536 would wrap to 0 pixels and
    // pass.
    if (uint64_t{width} * height > MaxImagePixels)
        png_error(png, "image too large");

    // The transformations from here on bring each PNG format to four 8-bit channels with alpha
    // first, which the pixel loop below relies on.
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_strip_16(png);
    if (depth < 8)
        png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // An image with alpha gets it moved in front of the colours; one without gets a constant 255
    // there, so both have the same layout.
    if ((colourType & PNG_COLOR_MASK_ALPHA) || transparency)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    png_set_interlace_handling(png);
    // Must follow the transformation calls, since the row size checked next is the one after they
    // are applied.
    png_read_update_info(png, info);
    // The rows are laid into the bitmap exactly width * 4 bytes apart, so longer ones would
    // overrun it.
    if (png_get_rowbytes(png, info) != size_t{width} * 4)
        png_error(png, "unexpected row layout");

    dib = CreateDIB(Core::C2DSize(static_cast<int32_t>(width), static_cast<int32_t>(height)), 32);
    auto* bits = static_cast<uint8_t*>(GetBitmapBits(dib));
    if (!bits)
        png_error(png, "no bitmap");
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!rows)
        png_error(png, "no row array");
    // Rows of 32-bit pixels need no padding. With a height of 3, picture row 0 starts at 2 *
    // stride and row 2 at 0.
    const size_t stride = size_t{width} * 4;
    // The first row of the picture is the last memory row of the bottom-up DIB.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = bits + (height - 1 - y) * stride;
    png_read_image(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);

    bool transparent = false;
    const size_t count = size_t{width} * height;
    // Turns the bytes A, R, G, B into one word in place. The four are read before the word is
    // written, because it stores them in a different order.
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = bits + 4 * i;
        const uint32_t a = p[0];
        transparent = transparent || a < 255;
        const uint32_t word = Premultiplied(a, p[1], p[2], p[3]);
        std::memcpy(p, &word, 4);
    }
    anyTransparent = transparent;
    return dib;
}

} // namespace

// hasAlpha may be null. Read it only after a non-null result; it is then true if at least one
// pixel has alpha below 255. The caller owns the bitmap.
HBITMAP LoadPNGFile(const char* path, bool* hasAlpha)
{
    if (!path || !*path)
        return nullptr;
    FILE* file = std::fopen(SystemPath(path).c_str(), "rb");
    if (!file) {
        if (hasAlpha)
            *hasAlpha = false;
        return nullptr;
    }
    bool transparent = false;
    HBITMAP result = DecodePNG(file, transparent);
    std::fclose(file);
    if (result && hasAlpha)
        *hasAlpha = transparent;
    return result;
}

HBITMAP LoadBMPFile(const char* path, bool* hasAlpha)
{
    if (!path || !*path)
        return nullptr;
    auto handle = static_cast<HBITMAP>(LoadImageA(nullptr, SystemPath(path).c_str(), IMAGE_BITMAP, 0, 0,
                                                  LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION));
    BITMAP bm{};
    // Only 32-bit files have an alpha byte; other depths are converted and reported as having no
    // alpha.
    if (!handle || GetObjectA(handle, sizeof(BITMAP), &bm) == 0 || bm.bmBitsPixel != 32) {
        if (hasAlpha)
            *hasAlpha = false;
        return ConvertBitmapTo32Bits(handle);
    }
    // A 32-bit file counts as having alpha without a look at its pixels, so an opaque one must
    // store 255 in the top byte of each word.
    auto* words = static_cast<uint32_t*>(bm.bmBits);
    if (words) {
        const size_t count = static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t p = words[i];
            words[i] = Premultiplied(p >> 24, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    if (hasAlpha)
        *hasAlpha = true;
    return handle;
}

HBITMAP LoadImageFile(const char* path, bool* hasAlpha)
{
    if (!path || !*path)
        return nullptr;
    std::string extension;
    if (const char* dot = std::strrchr(path, '.'))
        extension = dot;
    // Lower-casing makes "a.PNG" take the PNG path. A name with any other extension, or none, goes
    // to the BMP loader.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" ? LoadPNGFile(path, hasAlpha) : LoadBMPFile(path, hasAlpha);
}

// Draws through a temporary surface of the target. If none can be created, the target stays as it
// was.
void CopyImageToBitmap(const IImage& image, IBitmap& target, const IDrawSurface* compatible,
                       const Core::C2DPoint& point)
{
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(compatible));
    if (surface)
        surface->DrawBitmap(image, point);
}

void BlendImageIntoBitmap(const IImage& image, IBitmap& target, const IDrawSurface* compatible,
                          const Core::C2DPoint& point, uint8_t alpha)
{
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(compatible));
    if (surface)
        surface->DrawBitmapAlpha(image, point, alpha);
}

ISharedImage* CombineImageWithMask(const IImage& colour, const IImage& mask, const IDrawSurface* compatible)
{
    const Core::C2DSize size = colour.GetSize();
    // Both pictures are brought to 32 bits and the size of the colour image, since
    // ApplyMaskToBitmap accepts only such a pair.
    CDIBBitmap colourCopy(size, 32);
    CopyImageToBitmap(colour, colourCopy, compatible, Core::C2DPoint());
    // A smaller mask leaves zeroed pixels: what it does not cover is transparent.
    CDIBBitmap maskCopy(size, 32);
    CopyImageToBitmap(mask, maskCopy, compatible, Core::C2DPoint());
    // Drops this function's hold on the bitmap once the shared image is made. The caller owns the
    // returned image.
    std::unique_ptr<ISharedBitmap> result(ApplyMaskToBitmap(colourCopy, maskCopy));
    return result->CreateSharedImage();
}

ISharedBitmap* ApplyMaskToBitmap(const IBitmap& colour, const IBitmap& mask)
{
    const Core::C2DSize size = colour.GetSize();
    auto* result = new CDIBBitmap(size, 32);
    const auto* c = static_cast<const uint32_t*>(colour.GetBits());
    const auto* m = static_cast<const uint32_t*>(mask.GetBits());
    auto* out = static_cast<uint32_t*>(result->GetBits());
    // Both must be 32-bit and of one size; anything else stays fully transparent.
    if (!c || !m || !out || mask.GetSize() != size || colour.GetBitsPerPixel() != 32 || mask.GetBitsPerPixel() != 32)
        return result;
    const size_t count = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
    for (size_t i = 0; i < count; ++i) {
        // The mask's weighted grey becomes the alpha: white gives 255, pure green 510 >> 2 = 127.
        // The colour bitmap's own alpha byte is ignored.
        const uint32_t a = ((m[i] & 255) + 2 * ((m[i] >> 8) & 255) + ((m[i] >> 16) & 255)) >> 2;
        out[i] = Premultiplied(a, (c[i] >> 16) & 255, (c[i] >> 8) & 255, c[i] & 255);
    }
    return result;
}

ISharedBitmap* MakeAlphaMask(const IImage& image)
{
    const Core::C2DSize size = image.GetSize();
    CDIBBitmap grey(size, 32);
    // Cleared first, so the alpha read back below comes from the image and not from earlier
    // content.
    grey.Clear();
    BlendImageIntoBitmap(image, grey, nullptr, Core::C2DPoint(), 255);
    if (auto* words = static_cast<uint32_t*>(grey.GetBits())) {
        const size_t count = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
        for (size_t i = 0; i < count; ++i) {
            // Spreads the alpha as an opaque grey, for example alpha 128 becomes 0xFF808080.
            // Drawing this into the 1-bit bitmap below then reduces it to two levels.
            const uint32_t a = words[i] >> 24;
            words[i] = 0xFF000000u | a << 16 | a << 8 | a;
        }
    }
    auto* mask = new CDIBBitmap(size, 1);
    std::unique_ptr<IDrawSurface> surface(mask->CreateDrawSurface(nullptr));
    if (surface)
        surface->DrawBitmap(grey, Core::C2DPoint(), Core::C2DPoint(), size);
    return mask;
}

// A point outside the bitmap, or a bitmap without pixel access, gives a default CColor. Each call
// creates and destroys an access object, so this suits single lookups such as hit tests rather
// than loops over a picture.
CColor GetBitmapPixel(const IBitmap& bitmap, const Core::C2DPoint& point)
{
    const Core::C2DSize size = bitmap.GetSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return CColor();
    std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
    return access ? access->GetPixel(point) : CColor();
}

} // namespace Pellit::Graphics
