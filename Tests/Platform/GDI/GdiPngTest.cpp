/*
 * Saves small bitmaps through GdiSaveBitmapAsPng and decodes the files again with libpng, so row
 * order, channel order and the alpha switch are checked on what was really written. ReadPng asks
 * libpng for three or four channels, depending on whether the file has alpha. The failure cases
 * need only the return value.
 */
#include "Platform/GDI/Gdi.h"
#include "GdiTestSupport.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using GdiTest::Canvas;

namespace {

struct Decoded
{
    png_uint_32 width = 0, height = 0;
    int colorType = 0;
    std::vector<png_byte> pixels;
};

bool ReadPng(const std::string& path, Decoded& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    out.width = image.width;
    out.height = image.height;
    // The value is also the number of bytes per pixel in pixels.
    out.colorType = (image.format & PNG_FORMAT_FLAG_ALPHA) ? 4 : 3;
    // The format has to be settled before PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = out.colorType == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

} // namespace

TEST(GdiPng, SavedBitmapReadsBackTopRowFirst)
{
    Canvas c(3, 2);
    c.SetArgb(0, 0, 0x80FF0000);
    c.SetArgb(2, 1, 0xFF0000FF);
    const std::string path = (ZMTest::MakePrivateFolder("zm-gdi") / "png_test.png").string();
    ASSERT_TRUE(GdiSaveBitmapAsPng(c.bitmap, path.c_str(), TRUE));
    Decoded d;
    ASSERT_TRUE(ReadPng(path, d));
    EXPECT_EQ(d.width, 3u);
    EXPECT_EQ(d.height, 2u);
    ASSERT_EQ(d.colorType, 4);
    EXPECT_EQ(d.pixels[0], 255);
    EXPECT_EQ(d.pixels[3], 0x80);
    // Pixel (2, 1) of a three pixel wide RGBA image starts at byte 20; blue is byte 22 and alpha
    // byte 23.
    const size_t last = (1 * 3 + 2) * 4;
    EXPECT_EQ(d.pixels[last + 2], 255);
    EXPECT_EQ(d.pixels[last + 3], 255);

    ASSERT_TRUE(GdiSaveBitmapAsPng(c.bitmap, path.c_str(), FALSE));
    ASSERT_TRUE(ReadPng(path, d));
    EXPECT_EQ(d.colorType, 3);
    EXPECT_EQ(d.pixels[0], 255);
    std::remove(path.c_str());
}

TEST(GdiPng, FailuresAreReported)
{
    Canvas c(1, 1);
    EXPECT_FALSE(GdiSaveBitmapAsPng(c.bitmap, "/nonexistent/dir/x.png", FALSE));
    EXPECT_FALSE(GdiSaveBitmapAsPng(nullptr, (std::filesystem::temp_directory_path() / "x.png").c_str(), FALSE));
    HBITMAP ddb = CreateCompatibleBitmap(c.dc, 2, 2);
    EXPECT_TRUE(GdiSaveBitmapAsPng(ddb, (ZMTest::MakePrivateFolder("zm-gdi") / "ddb.png").c_str(), FALSE));
    DeleteObject(ddb);
}
