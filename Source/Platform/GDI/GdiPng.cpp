// Saving bitmaps as PNG files, for tests and for people to look at.

#include "Platform/GDI/GdiObjects.h"
#include "Platform/Kernel/OSPath.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

using namespace ZmGdi;

namespace {

// Saves a bitmap as an 8-bit RGB or RGBA PNG. The save call looks the bitmap up under the GDI
// lock, converts the pixels to packed byte rows in memory and only then opens the file, so a bad
// handle never truncates an existing one. The file and the two libpng structures are created in
// turn and held by one owner, whose destructor releases whichever exist on any return. The libpng
// calls run in a separate function because their errors come back as a jump.
struct PngWriter
{
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};

// Kept apart from the caller so that nothing with a destructor lives in the frame setjmp returns to.
bool WriteRows(PngWriter& w, int width, int height, bool alpha, std::vector<png_bytep>& rows)
{
    // libpng reports an error in the calls below by jumping back here, where setjmp then returns
    // nonzero. The rows and the writer belong to the caller and are released there as usual.
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_init_io(w.png, w.file);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    png_write_image(w.png, rows.data());
    png_write_end(w.png, nullptr);
    return true;
}

} // namespace

BOOL GdiSaveBitmapAsPng(HBITMAP hbm, LPCSTR path, BOOL withAlpha)
{
    if (!path)
        return FALSE;
    std::lock_guard lock(Lock());
    auto b = FindBitmap(hbm);
    if (!b || !b->bits)
        return FALSE;
    // Formats without alpha read as alpha 0, so an RGBA file made from them would be wholly
    // transparent; they are saved as RGB even when alpha is asked for.
    const bool alpha = withAlpha && b->bpp == 32;
    const size_t channels = alpha ? 4 : 3;
    std::vector<png_byte> pixels(static_cast<size_t>(b->width) * b->height * channels);
    std::vector<png_bytep> rows(static_cast<size_t>(b->height));
    for (int y = 0; y < b->height; ++y) {
        png_bytep row = pixels.data() + static_cast<size_t>(y) * b->width * channels;
        rows[static_cast<size_t>(y)] = row;
        for (int x = 0; x < b->width; ++x) {
            const DWORD p = b->GetArgb(x, y);
            png_bytep out = row + static_cast<size_t>(x) * channels;
            // PNG wants R, G, B, A byte order: 0x80FF4020 becomes FF 40 20, then 80 when alpha is
            // kept.
            out[0] = static_cast<png_byte>(p >> 16);
            out[1] = static_cast<png_byte>(p >> 8);
            out[2] = static_cast<png_byte>(p);
            if (alpha)
                out[3] = static_cast<png_byte>(p >> 24);
        }
    }
    PngWriter w;
    w.file = std::fopen(ZMPathToSystem(path).c_str(), "wb");
    if (!w.file)
        return FALSE;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!w.png)
        return FALSE;
    w.info = png_create_info_struct(w.png);
    if (!w.info)
        return FALSE;
    return WriteRows(w, b->width, b->height, alpha, rows) ? TRUE : FALSE;
}
