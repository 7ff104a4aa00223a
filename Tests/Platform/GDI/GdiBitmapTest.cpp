/*
 * Exercises bitmaps and cursors of the GDI layer through its calls: it creates bitmaps, writes and
 * reads pixels through a device context, and loads BMP and cursor images from disk. The helpers
 * build each image in memory byte by byte, write it under the temp directory and pass its path to
 * LoadImageA, so the loader meets real files. Many results are checked twice, as raw bytes in the
 * bitmap and as the colour GetPixel returns. Pixel access needs the bitmap selected into a DC, and
 * the old object goes back before the bitmap is deleted.
 */
#include "Platform/GDI/Gdi.h"
#include "Platform/GDI/GdiInternal.h"
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using GdiTest::Canvas;
using GdiTest::MakeDib;

namespace {

// The process id keeps test processes running at once from overwriting each other's files. Within
// one process the name alone tells files apart.
std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("zm_gdi_" + std::to_string(::getpid()) + "_" + name)).string();
}

// Opening truncates, so one path can be reused for shorter content. The stream closes on return,
// before a caller loads the file.
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies the object's memory as it lies, so T must be packed as the file format wants it and the
// machine must be little-endian.
template <class T>
void Append(std::vector<BYTE>& out, const T& v)
{
    const auto* p = reinterpret_cast<const BYTE*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

// A BMP file: header, info header, palette, then rows exactly as given (bottom-up unless height < 0).
std::vector<BYTE> Bmp(LONG width, LONG height, WORD bpp, const std::vector<RGBQUAD>& palette,
                      const std::vector<BYTE>& pixels)
{
    std::vector<BYTE> out;
    // Stored low byte first, 0x4D42 becomes the letters 'B', 'M'.
    BITMAPFILEHEADER fh{0x4D42, 0, 0, 0, 0};
    BITMAPINFOHEADER ih{};
    ih.biSize = 40;
    ih.biWidth = width;
    ih.biHeight = height;
    ih.biPlanes = 1;
    ih.biBitCount = bpp;
    ih.biClrUsed = static_cast<DWORD>(palette.size());
    // Pixels follow both headers and four bytes per palette entry: two entries give 14 + 40 + 8 =
    // 62.
    fh.bfOffBits = static_cast<DWORD>(14 + 40 + palette.size() * 4);
    fh.bfSize = static_cast<DWORD>(fh.bfOffBits + pixels.size());
    Append(out, fh);
    Append(out, ih);
    for (const RGBQUAD& q : palette)
        Append(out, q);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// GetObjectA returns the bytes it filled in; 32 is the whole BITMAP with 64-bit pointers, padding
// included. A mismatch is reported but does not stop the test.
BITMAP Info(HBITMAP b)
{
    BITMAP bm{};
    EXPECT_EQ(GetObjectA(b, sizeof(bm), &bm), 32);
    return bm;
}

} // namespace

TEST(GdiBitmap, DibStridesPerDepth)
{
    struct Case
    {
        int bpp;
        LONG stride;
    };
    // Rows are padded to a multiple of four bytes: three pixels take 9 bytes at 24 bits, so the
    // stride is 12, and 6 bytes at 16 bits, so it is 8.
    for (const Case c : {Case{1, 4}, Case{4, 4}, Case{8, 4}, Case{16, 8}, Case{24, 12}, Case{32, 12}}) {
        void* bits = nullptr;
        HBITMAP b = MakeDib(3, 2, c.bpp, &bits);
        ASSERT_NE(b, nullptr) << c.bpp;
        EXPECT_NE(bits, nullptr);
        const BITMAP bm = Info(b);
        EXPECT_EQ(bm.bmWidthBytes, c.stride) << c.bpp;
        EXPECT_EQ(bm.bmBitsPixel, c.bpp);
        EXPECT_EQ(bm.bmBits, bits);
        EXPECT_EQ(bm.bmHeight, 2);
        DeleteObject(b);
    }
}

TEST(GdiBitmap, DibSectionReportsItsHeaderAndPalette)
{
    HBITMAP b = MakeDib(5, 3, 8);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(b, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
    EXPECT_EQ(ds.dsBmih.biSize, 40u);
    EXPECT_EQ(ds.dsBmih.biHeight, 3);
    EXPECT_EQ(ds.dsBmih.biClrUsed, 256u);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    RGBQUAD q[2] = {};
    // The colour table is read from the bitmap selected in the DC. Reading starts at index 100, so
    // q[1] is entry 101.
    EXPECT_EQ(GetDIBColorTable(dc, 100, 2, q), 2u);
    EXPECT_EQ(q[1].rgbRed, 101);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
}

TEST(GdiBitmap, RowsAreBottomUpAndPixelsPackPerDepth)
{
    struct Case
    {
        int bpp;
        COLORREF written;
        std::vector<BYTE> stored; // bytes of pixel (0, 0) in the last memory row
        COLORREF read;
    };
    // At 16 bits each channel keeps its top five bits: (255, 128, 8) becomes 31, 16, 1, packed as
    // 0x7E01. Reading back widens 16 to 132 by repeating its high bits at the bottom. At 8 bits
    // the result is the nearest grey, 50, and at 1 bit the leftmost pixel is the top bit of the
    // byte.
    const Case cases[] = {
        {32, RGB(255, 0, 0), {0x00, 0x00, 0xFF, 0x00}, RGB(255, 0, 0)},
        {24, RGB(1, 2, 3), {3, 2, 1}, RGB(1, 2, 3)},
        {16, RGB(255, 128, 8), {0x01, 0x7E}, RGB(255, 132, 8)},
        {8, RGB(100, 50, 0), {50}, RGB(50, 50, 50)},
        {1, RGB(200, 200, 200), {0x80}, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        Canvas canvas(3, 2, c.bpp);
        // SetPixel returns the colour as the bitmap could hold it, hence the comparison with read
        // and not with written.
        EXPECT_EQ(SetPixel(canvas.dc, 0, 0, c.written), c.read) << c.bpp;
        const BYTE* lastRow = static_cast<const BYTE*>(canvas.bits) + canvas.stride; // memory row 1 = top
        for (size_t i = 0; i < c.stored.size(); ++i)
            EXPECT_EQ(lastRow[i], c.stored[i]) << c.bpp << " byte " << i;
        // The first memory row is the bottom of the picture, which the write must leave at zero.
        const BYTE* firstRow = static_cast<const BYTE*>(canvas.bits);
        EXPECT_EQ(firstRow[0], 0) << c.bpp;
        EXPECT_EQ(GetPixel(canvas.dc, 0, 0), c.read) << c.bpp;
        // Column 3 is one past the last of a bitmap three pixels wide.
        EXPECT_EQ(GetPixel(canvas.dc, 3, 0), CLR_INVALID);
        EXPECT_EQ(GetPixel(canvas.dc, 0, -1), CLR_INVALID);
    }
}

TEST(GdiBitmap, TopDownDibsKeepTheirRowOrder)
{
    std::vector<BYTE> block(sizeof(BITMAPINFO), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    // The negative height asks for a top-down bitmap, with the top row first in memory.
    info->bmiHeader = BITMAPINFOHEADER{40, 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(b, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    SetPixel(dc, 1, 0, RGB(0, 0, 255));
    // Pixel (1, 0) is the second DWORD here; in a bottom-up bitmap of this size it would be the
    // fourth.
    EXPECT_EQ(static_cast<const DWORD*>(bits)[1], 0x000000FFu);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
}

TEST(GdiBitmap, ImpossibleSizesAndFormatsAreRefused)
{
    struct Case
    {
        LONG w, h;
        WORD bpp;
        DWORD compression;
    };
    // Beyond zero and negative sizes, some cases aim at arithmetic: 65536 x 65536 is 2^32, which
    // wraps to zero in 32 bits, and 0x80000000 has no positive counterpart in a LONG. The others
    // pair a depth with a compression that does not fit it, or use a depth that does not exist.
    const Case cases[] = {
        {0, 5, 32, BI_RGB},
        {5, 0, 32, BI_RGB},
        {-3, 5, 32, BI_RGB},
        {0x7FFFFFFF, 0x7FFFFFFF, 32, BI_RGB},
        {65536, 65536, 32, BI_RGB},
        {4, 4, 7, BI_RGB},
        {4, 4, 24, BI_BITFIELDS},
        {4, 4, 8, BI_RLE8},
        {4, static_cast<LONG>(0x80000000), 32, BI_RGB},
    };
    for (const Case& c : cases) {
        // The spare bytes leave room for colour masks after the header, so a reader that looks for
        // them stays inside the block.
        std::vector<BYTE> block(sizeof(BITMAPINFO) + 16, 0);
        auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
        info->bmiHeader = BITMAPINFOHEADER{40, c.w, c.h, 1, c.bpp, c.compression, 0, 0, 0, 0, 0};
        // Starts non-null, so that a null afterwards proves the failing call cleared it.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(GdiGetScreenDC(), 0x7FFFFFFF, 0x7FFFFFFF), nullptr);
}

TEST(GdiBitmap, CompatibleBitmapFollowsTheSelectedBitmap)
{
    Canvas c(2, 2, 16);
    HBITMAP b = CreateCompatibleBitmap(c.dc, 4, 3);
    BITMAP bm = Info(b);
    EXPECT_EQ(bm.bmBitsPixel, 16);
    EXPECT_EQ(bm.bmWidth, 4);
    // No pixel pointer is reported, unlike for a DIB section.
    EXPECT_EQ(bm.bmBits, nullptr);
    DeleteObject(b);
    // A new memory DC holds a one-pixel monochrome bitmap, so what is made compatible with it has
    // one bit per pixel.
    HDC fresh = CreateCompatibleDC(nullptr);
    b = CreateCompatibleBitmap(fresh, 4, 3);
    EXPECT_EQ(Info(b).bmBitsPixel, 1);
    DeleteObject(b);
    DeleteDC(fresh);
}

TEST(GdiBitmap, LoadImageReadsBmpFilesOfEachDepth)
{
    const std::string p24 = TempPath("24.bmp");
    // 2 x 2, bottom-up: first row in the file is the bottom row. Rows padded to 8 bytes.
    WriteBytes(p24, Bmp(2, 2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}));
    HBITMAP b = static_cast<HBITMAP>(LoadImageA(nullptr, p24.c_str(), IMAGE_BITMAP, 0, 0, 0x2050));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Info(b).bmBitsPixel, 24);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    // The file's first pixel is 0, 0, 255 in blue, green, red order, so red appears in the bottom
    // row, y = 1.
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(b);

    const std::string p8 = TempPath("8.bmp");
    // Palette entries are also blue first, so {10, 20, 30} reads as RGB(30, 20, 10). Each one-byte
    // row is padded to four.
    WriteBytes(p8, Bmp(1, -2, 8, {{0, 0, 0, 0}, {10, 20, 30, 0}}, {1, 0, 0, 0, 0, 0, 0, 0}));
    b = static_cast<HBITMAP>(LoadImageA(nullptr, p8.c_str(), IMAGE_BITMAP, 0, 0, 0x2050));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Info(b).bmBitsPixel, 8);
    old = SelectObject(dc, b);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(30, 20, 10)); // top-down file: first row is the top
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteObject(b);

    const std::string p32 = TempPath("32.bmp");
    WriteBytes(p32, Bmp(1, 1, 32, {}, {10, 20, 30, 128}));
    b = static_cast<HBITMAP>(LoadImageA(nullptr, p32.c_str(), IMAGE_BITMAP, 0, 0, 0x2050));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*static_cast<const DWORD*>(Info(b).bmBits), 0x801E140Au); // stored as read: alpha kept
    DeleteObject(b);
    DeleteDC(dc);
    std::remove(p24.c_str());
    std::remove(p8.c_str());
    std::remove(p32.c_str());
}

TEST(GdiBitmap, LoadImageRefusesDamagedBmpFiles)
{
    std::vector<std::vector<BYTE>> files;
    // Four 24-bit pixels make a 12-byte row, so four rows need 48 bytes; the file is one short.
    files.push_back(Bmp(4, 4, 24, {}, std::vector<BYTE>(47, 0)));                // pixels cut short
    files.push_back(Bmp(0x7FFFFFFF, 0x7FFFFFFF, 32, {}, std::vector<BYTE>(16))); // absurd size
    // Two padded rows need 8 bytes, and only 3 are there.
    files.push_back(Bmp(2, 2, 8, {{1, 2, 3, 0}}, std::vector<BYTE>(3)));
    auto badOffset = Bmp(1, 1, 24, {}, {1, 2, 3, 0});
    // Bytes 10 and 11 are the low half of bfOffBits, which now points to 65535 in a file of 58
    // bytes.
    badOffset[10] = 0xFF;
    badOffset[11] = 0xFF;
    files.push_back(badOffset);
    auto badMagic = Bmp(1, 1, 24, {}, {1, 2, 3, 0});
    badMagic[0] = 'X';
    files.push_back(badMagic);
    auto rle = Bmp(1, 1, 8, {{0, 0, 0, 0}}, {0, 0, 0, 0});
    // The compression field lies 16 bytes into the info header, which itself starts at byte 14.
    rle[14 + 16] = BI_RLE8;
    files.push_back(rle);
    // The magic is right, but the file ends inside its first header.
    files.push_back({'B', 'M', 1});
    const std::string path = TempPath("bad.bmp");
    for (size_t i = 0; i < files.size(); ++i) {
        WriteBytes(path, files[i]);
        EXPECT_EQ(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, 0x2050), nullptr) << "file " << i;
    }
    std::remove(path.c_str());
    EXPECT_EQ(LoadImageA(nullptr, "/nonexistent/file.bmp", IMAGE_BITMAP, 0, 0, 0x2050), nullptr);
    EXPECT_EQ(LoadImageA(nullptr, "", IMAGE_BITMAP, 0, 0, 0x2050), nullptr);
}

TEST(GdiBitmap, LoadImageReadsAMonochromeCursor)
{
    // 32 x 32 1-bit cursor, hot spot (15, 15): XOR image all black, AND mask transparent except the top row.
    std::vector<BYTE> f;
    Append(f, WORD{0});
    Append(f, WORD{2});
    Append(f, WORD{1});
    // Info header, two palette entries, then two masks of 32 rows with 4 bytes each: 304 bytes.
    // With the 22 bytes of directory before it, the file has 326.
    const DWORD imageBytes = 40 + 8 + 128 + 128;
    f.insert(f.end(), {32, 32, 2, 0});
    Append(f, WORD{15});
    Append(f, WORD{15});
    Append(f, imageBytes);
    Append(f, DWORD{22});
    // The height is 64 for a 32-pixel cursor because it counts both masks, one stacked on the
    // other.
    BITMAPINFOHEADER ih{40, 32, 64, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
    Append(f, ih);
    Append(f, RGBQUAD{0, 0, 0, 0});
    Append(f, RGBQUAD{255, 255, 255, 0});
    f.insert(f.end(), 128, 0x00);
    // A set AND bit with a black XOR pixel leaves the screen as it was, so 0xFF means transparent.
    std::vector<BYTE> mask(128, 0xFF);
    for (int i = 124; i < 128; ++i)
        mask[i] = 0x00; // last memory row = top picture row: opaque
    f.insert(f.end(), mask.begin(), mask.end());
    EXPECT_EQ(f.size(), 326u);
    const std::string path = TempPath("arrow.cur");
    WriteBytes(path, f);
    HCURSOR cursor = static_cast<HCURSOR>(LoadImageA(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, 0x50));
    ASSERT_NE(cursor, nullptr);
    GdiCursorImage image{};
    ASSERT_TRUE(GdiGetCursorImage(cursor, &image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.hotSpot.x, 15);
    EXPECT_EQ(image.hotSpot.y, 15);
    const BITMAP bm = Info(image.color);
    const auto* px = static_cast<const DWORD*>(bm.bmBits);
    // The image is 32-bit and bottom-up, so the top row starts at DWORD 31 * 32.
    EXPECT_EQ(px[31 * 32], 0xFF000000u);    // top-left: opaque black
    EXPECT_EQ(px[0], 0x00000000u);          // bottom-left: transparent
    EXPECT_TRUE(DeleteObject(image.color)); // owned by the cursor: a no-op
    EXPECT_TRUE(GdiDestroyCursor(cursor));
    // The first call ended the handle's life, so a second is refused.
    EXPECT_FALSE(GdiDestroyCursor(cursor));
    // Headers and palette fill the first 70 bytes, so the cut leaves 30 of the XOR mask's 128
    // bytes.
    f.resize(100);
    WriteBytes(path, f);
    EXPECT_EQ(LoadImageA(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, 0x50), nullptr);
    std::remove(path.c_str());
}

TEST(SystemCursorTest, StandardCursorsAreSharedAndNeverDestroyed)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow) << "one shared handle per kind";
    EXPECT_NE(LoadCursorA(nullptr, IDC_IBEAM), arrow);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    // A standard id is found only with a null instance.
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(1), IDC_ARROW), nullptr);
    GdiCursorImage image{};
    ASSERT_TRUE(GdiGetCursorImage(arrow, &image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.hotSpot.x, 0);
    // Destroying a shared cursor is refused, and the image is fetched again to show that the
    // handle still works.
    EXPECT_FALSE(DestroyCursor(arrow));
    EXPECT_TRUE(GdiGetCursorImage(arrow, &image)) << "still alive";
    EXPECT_FALSE(DestroyCursor(nullptr));
}
