/*
 * Writes small PNG and BMP files, loads them through the decoders and compares the resulting
 * 32-bit words, which hold alpha in the top byte and then premultiplied red, green and blue.
 * Damaged, oversized and misnamed files have to come back as null. The fixture counts live GDI
 * objects around each test, so a failed load that leaves a bitmap behind is caught too. The last
 * test covers the mask functions that work on bitmaps already loaded.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>

#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/ImageFile.h"
#include "GraphicsTestSupport.h"

using namespace Pellit::Graphics;
using GraphicsTest::CPngFixture;
using GraphicsTest::Pixel32;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DSize;

namespace {

// Holds the test's folder and the GDI object count taken before its body runs.
class ImageFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = GraphicsTest::TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        objectsBefore = GdiGetLiveObjectCount();
    }
    // Runs after the body's local variables are destroyed, so the wrappers have deleted their
    // bitmaps by now and any surplus is a leak.
    void TearDown() override { EXPECT_EQ(GdiGetLiveObjectCount(), objectsBefore) << "GDI objects leaked"; }

    std::string Png(const std::string& name, const CPngFixture& fixture)
    {
        const auto path = folder / name;
        GraphicsTest::WritePng(path, fixture);
        return path.string();
    }
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const auto path = folder / name;
        GraphicsTest::WriteFile(path, bytes);
        return path.string();
    }

    // Loads, checks the flag, hands the bitmap to a wrapper that deletes it.
    std::unique_ptr<CBitmap> Load(const std::string& path, bool expectAlpha)
    {
        // Starts as the opposite of the expected value, so a loader that leaves the flag untouched
        // fails.
        bool hasAlpha = !expectAlpha;
        HBITMAP bitmap = LoadImageFile(path.c_str(), &hasAlpha);
        // EXPECT rather than ASSERT, because fatal assertions can only be used in functions
        // returning void.
        EXPECT_NE(bitmap, nullptr) << path;
        EXPECT_EQ(hasAlpha, expectAlpha) << path;
        return std::make_unique<CBitmap>(bitmap);
    }

    std::filesystem::path folder;
    DWORD objectsBefore = 0;
};

// Builds an 8-bit RGBA fixture and derives the height from the data: 8 bytes at width 1 give two
// rows. The size has to be read before the vector is moved.
CPngFixture Rgba(std::vector<uint8_t> pixels, uint32_t width = 1)
{
    CPngFixture fixture;
    fixture.width = width;
    fixture.height = static_cast<uint32_t>(pixels.size() / 4 / width);
    fixture.pixels = std::move(pixels);
    return fixture;
}

// Rewrites the IHDR size of a PNG, with a valid checksum, so that only the size is wrong.
void SetPngSize(std::vector<uint8_t>& png, uint32_t width, uint32_t height)
{
    // PNG stores numbers with the high byte first, so the shifts run 24, 16, 8, 0.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    // The 8-byte signature, the chunk length and the chunk type put the width at 16 and the height
    // at 20. The checksum at 29 covers type and data, 4 + 13 = 17 bytes from offset 12, so it has
    // to be computed after both sizes are in place.
    put(16, width);
    put(20, height);
    put(29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
}

} // namespace

// With alpha 128, red 255 becomes 128 (0x80) and blue 64 becomes 64 * 128 / 255 = 32.1, stored as
// 0x20. At alpha 255 the colours stay as they are: 10, 20, 30 is 0x0A141E.
TEST_F(ImageFileTest, PngColoursArePremultipliedWithTruncation)
{
    auto bitmap = Load(Png("a.png", Rgba({255, 0, 64, 128, 10, 20, 30, 255}, 2)), true);
    EXPECT_EQ(bitmap->GetBitsPerPixel(), 32u);
    EXPECT_EQ(Pixel32(*bitmap, 0, 0), 0x80800020u);
    EXPECT_EQ(Pixel32(*bitmap, 1, 0), 0xFF0A141Eu);
}

// Pixel32 counts rows from the top, so it alone could not show the memory order; the raw bits are
// read as well.
TEST_F(ImageFileTest, RowsArriveBottomUp)
{
    auto bitmap = Load(Png("rows.png", Rgba({1, 1, 1, 255, 2, 2, 2, 255})), false);
    EXPECT_EQ(bitmap->GetSize(), C2DSize(1, 2));
    EXPECT_EQ(Pixel32(*bitmap, 0, 0), 0xFF010101u);
    EXPECT_EQ(static_cast<const uint32_t*>(bitmap->GetBits())[0], 0xFF020202u) << "first memory row is the bottom";
}

// The flag follows the pixel values and not the file's layout: RGB has no alpha channel, and an
// RGBA file whose alphas are all 255 counts as opaque too. Both get 0xFF in the top byte.
TEST_F(ImageFileTest, OpaquePngsReportNoAlpha)
{
    CPngFixture rgb;
    rgb.colourType = 2;
    rgb.width = 2;
    rgb.pixels = {1, 2, 3, 4, 5, 6};
    auto plain = Load(Png("rgb.png", rgb), false);
    EXPECT_EQ(Pixel32(*plain, 1, 0), 0xFF040506u);
    Load(Png("opaque.png", Rgba({9, 9, 9, 255})), false);
}

TEST_F(ImageFileTest, EveryPngLayoutArrivesAsPremultipliedRgba)
{
    CPngFixture palette;
    palette.colourType = 3;
    palette.width = 2;
    palette.palette = {255, 0, 0, 0, 0, 255};
    // One alpha per palette entry: red at 128 gives 0x80800000, blue stays opaque.
    palette.transparency = {128, 255};
    palette.pixels = {0, 1};
    auto fromPalette = Load(Png("palette.png", palette), true);
    EXPECT_EQ(Pixel32(*fromPalette, 0, 0), 0x80800000u);
    EXPECT_EQ(Pixel32(*fromPalette, 1, 0), 0xFF0000FFu);

    CPngFixture grey;
    grey.colourType = 0;
    grey.pixels = {200};
    EXPECT_EQ(Pixel32(*Load(Png("grey.png", grey), false), 0, 0), 0xFFC8C8C8u);

    CPngFixture greyAlpha16;
    greyAlpha16.colourType = 4;
    greyAlpha16.bitDepth = 16;
    // Sixteen-bit samples have their high byte first; 0xFF00 and 0x8000 come down to 255 and 128.
    greyAlpha16.pixels = {0xFF, 0x00, 0x80, 0x00}; // grey 255, alpha 128
    EXPECT_EQ(Pixel32(*Load(Png("grey16.png", greyAlpha16), true), 0, 0), 0x80808080u);

    CPngFixture bits;
    bits.colourType = 0;
    bits.bitDepth = 1;
    bits.width = 8;
    // 0xA0 is 10100000 in binary and the top bit is the leftmost pixel, so the row begins white,
    // black. One-bit grey has to be stretched to 0 and 255.
    bits.pixels = {0xA0};
    auto oneBit = Load(Png("bits.png", bits), false);
    EXPECT_EQ(Pixel32(*oneBit, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel32(*oneBit, 1, 0), 0xFF000000u);

    CPngFixture keyed;
    keyed.colourType = 2;
    keyed.width = 2;
    keyed.pixels = {1, 2, 3, 7, 7, 7};
    // For RGB the transparency is a colour key. The matching pixel loses its colour as well, since
    // premultiplying by zero alpha leaves zero.
    keyed.transparency = {1, 2, 3};
    auto withKey = Load(Png("key.png", keyed), true);
    EXPECT_EQ(Pixel32(*withKey, 0, 0), 0u);
    EXPECT_EQ(Pixel32(*withKey, 1, 0), 0xFF070707u);

    CPngFixture interlaced = Rgba(std::vector<uint8_t>(4 * 9 * 9, 255), 9);
    interlaced.interlaced = true;
    // Clears the red byte of the last pixel, (8, 8). A 9 x 9 image reaches past one 8 x 8 Adam7
    // tile, so this pixel belongs to the second tile in both directions.
    interlaced.pixels[4 * (9 * 8 + 8)] = 0;
    auto adam7 = Load(Png("adam7.png", interlaced), false);
    EXPECT_EQ(Pixel32(*adam7, 8, 8), 0xFF00FFFFu);
}

// The files hold the same valid PNG bytes, so only the name decides. Case does not matter, the
// last extension counts, and a name without one is refused.
TEST_F(ImageFileTest, ExtensionChoosesTheDecoder)
{
    const std::string png = Png("upper.PNG", Rgba({1, 2, 3, 255}));
    Load(png, false);
    const auto bytes = GraphicsTest::ReadFile(png);
    bool flag = false;
    EXPECT_EQ(LoadImageFile(File("image.png.bmp", bytes).c_str(), &flag), nullptr) << "decoded as BMP";
    EXPECT_EQ(LoadImageFile(File("noextension", bytes).c_str(), &flag), nullptr);
    EXPECT_EQ(LoadImageFile(nullptr, &flag), nullptr);
    EXPECT_EQ(LoadImageFile("", nullptr), nullptr);
    EXPECT_EQ(LoadImageFile((folder / "missing.png").c_str(), nullptr), nullptr);
}

TEST_F(ImageFileTest, DamagedPngsFailCleanly)
{
    const auto good = GraphicsTest::ReadFile(Png("good.png", Rgba(std::vector<uint8_t>(4 * 16 * 16, 200), 16)));
    // The cuts fall inside the signature (0, 7), right after it (8), inside the header chunk (20),
    // right after that chunk (33) and further into the file. The closing IEND chunk is 12 bytes,
    // so cutting 13 also takes a byte from the chunk before it.
    for (size_t length : {size_t{0}, size_t{7}, size_t{8}, size_t{20}, size_t{33}, good.size() / 2, good.size() - 13}) {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        bool flag = false;
        EXPECT_EQ(LoadPNGFile(File("cut.png", cut).c_str(), &flag), nullptr);
    }
    for (size_t at : {size_t{1}, size_t{14}, size_t{40}, good.size() - 20}) {
        SCOPED_TRACE(at);
        std::vector<uint8_t> bad = good;
        // XOR with a non-zero value is sure to change the byte, whatever it was.
        bad[at] ^= 0x5A;
        EXPECT_EQ(LoadPNGFile(File("bad.png", bad).c_str(), nullptr), nullptr);
    }
}

TEST_F(ImageFileTest, OversizedPngsAreRefusedBeforeAllocating)
{
    const auto good = GraphicsTest::ReadFile(Png("small.png", Rgba({1, 2, 3, 4})));
    // The sizes are too large in different ways: 20000 x 1 is long but needs just 80,000 bytes,
    // 16000 x 16000 needs 1,024,000,000 bytes at four per pixel, and the last width times four no
    // longer fits in 32 bits.
    for (const auto& [w, h] : {std::pair{20000u, 1u}, std::pair{16000u, 16000u}, std::pair{0x7FFFFFFFu, 2u}}) {
        std::vector<uint8_t> big = good;
        SetPngSize(big, w, h);
        EXPECT_EQ(LoadPNGFile(File("big.png", big).c_str(), nullptr), nullptr) << w << " x " << h;
    }
}

TEST_F(ImageFileTest, BmpDepthsAndAlpha)
{
    // BMP pixels are stored blue first, so 1, 2, 3 reads as 0x030201. Two bytes pad the row from 6
    // to 8.
    auto rgb = Load(File("rgb.bmp", GraphicsTest::MakeBmp(2, 1, 24, {1, 2, 3, 4, 5, 6, 0, 0})), false);
    EXPECT_EQ(rgb->GetBitsPerPixel(), 32u);
    EXPECT_EQ(Pixel32(*rgb, 0, 0), 0xFF030201u);
    EXPECT_EQ(Pixel32(*rgb, 1, 0), 0xFF060504u);

    auto clear = Load(File("clear.bmp", GraphicsTest::MakeBmp(1, 1, 32, {50, 60, 70, 0})), true);
    EXPECT_EQ(Pixel32(*clear, 0, 0), 0u);
    // The bytes are blue, green, red, alpha: blue 255 becomes 0x80 and red 64 becomes 0x20 at
    // alpha 128.
    auto half = Load(File("half.bmp", GraphicsTest::MakeBmp(1, 1, 32, {255, 0, 64, 128})), true);
    EXPECT_EQ(Pixel32(*half, 0, 0), 0x80200080u);

    std::vector<uint8_t> palette;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0});
    auto grey = Load(File("grey.bmp", GraphicsTest::MakeBmp(2, 1, 8, {7, 9, 0, 0}, palette)), false);
    // Palette images keep their 8 bits, whereas the 24-bit file above was widened to 32.
    EXPECT_EQ(grey->GetBitsPerPixel(), 8u);
}

TEST_F(ImageFileTest, DamagedBmpsFailCleanly)
{
    const auto good = GraphicsTest::MakeBmp(4, 4, 24, std::vector<uint8_t>(48, 7));
    // The whole file is 14 + 40 + 48 = 102 bytes. The cuts end after the magic, after the file
    // header, inside the info header, before the first pixel and one byte short of the end.
    for (size_t length : {size_t{0}, size_t{2}, size_t{14}, size_t{30}, size_t{54}, good.size() - 1}) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(LoadBMPFile(File("cut.bmp", cut).c_str(), nullptr), nullptr) << length;
    }
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    EXPECT_EQ(LoadBMPFile(File("magic.bmp", magic).c_str(), nullptr), nullptr);
    // A header that asks for a gigabyte over a file of a few bytes.
    EXPECT_EQ(LoadBMPFile(File("huge.bmp", GraphicsTest::MakeBmp(30000, 30000, 32, {1, 2, 3, 4})).c_str(), nullptr),
              nullptr);
    // The 48 pixel bytes fit a 4 x 4 image at 24 bits, which leaves the negative width as the
    // reason to refuse.
    EXPECT_EQ(
        LoadBMPFile(File("negative.bmp", GraphicsTest::MakeBmp(-4, 4, 24, std::vector<uint8_t>(48))).c_str(), nullptr),
        nullptr);
    EXPECT_EQ(
        LoadBMPFile(File("nodepth.bmp", GraphicsTest::MakeBmp(4, 4, 0, std::vector<uint8_t>(48))).c_str(), nullptr),
        nullptr);
}

TEST_F(ImageFileTest, MaskOperations)
{
    CDIBBitmap colour(C2DSize(2, 1), 32);
    // The alpha byte is zero on purpose: the result takes its alpha from the mask's grey, so white
    // under grey 128 still becomes 0x80808080.
    GraphicsTest::Fill32(colour, 0x00FFFFFFu);
    CDIBBitmap mask(C2DSize(2, 1), 32);
    static_cast<uint32_t*>(mask.GetBits())[0] = 0xFF808080u;
    static_cast<uint32_t*>(mask.GetBits())[1] = 0xFF000000u;
    std::unique_ptr<ISharedBitmap> masked(ApplyMaskToBitmap(colour, mask));
    EXPECT_EQ(Pixel32(*masked, 0, 0), 0x80808080u);
    EXPECT_EQ(Pixel32(*masked, 1, 0), 0u);

    // The left two columns are opaque and the right two transparent. Both rows are alike, so the
    // bottom-up order of the words does not matter.
    CDIBBitmap halves(C2DSize(4, 2), 32);
    auto* words = static_cast<uint32_t*>(halves.GetBits());
    for (int i = 0; i < 8; ++i)
        words[i] = (i % 4) < 2 ? 0xFF102030u : 0x00000000u;
    std::unique_ptr<ISharedImage> image(halves.CreateSharedImage());
    std::unique_ptr<ISharedBitmap> alphaMask(MakeAlphaMask(*image));
    EXPECT_EQ(alphaMask->GetBitsPerPixel(), 1u);
    EXPECT_EQ(GetBitmapPixel(*alphaMask, C2DPoint(1, 1)), CColor(255, 255, 255));
    EXPECT_EQ(GetBitmapPixel(*alphaMask, C2DPoint(2, 0)), CColor(0, 0, 0));
    EXPECT_EQ(GetBitmapPixel(*alphaMask, C2DPoint(4, 0)), CColor(0, 0, 0)) << "outside is black";
    EXPECT_EQ(GetBitmapPixel(halves, C2DPoint(-1, 0)), CColor(0, 0, 0));

    // The 1 x 1 white mask covers just pixel (0, 0), which passes unchanged; the rest of the 4 x 2
    // image lies outside it.
    CDIBBitmap small(C2DSize(1, 1), 32);
    GraphicsTest::Fill32(small, 0xFFFFFFFFu);
    std::unique_ptr<ISharedImage> smallMask(small.CreateSharedImage());
    std::unique_ptr<ISharedImage> combined(CombineImageWithMask(*image, *smallMask, nullptr));
    EXPECT_EQ(Pixel32(combined->GetNativeHandle(), 0, 0), 0xFF102030u);
    EXPECT_EQ(Pixel32(combined->GetNativeHandle(), 1, 1), 0u) << "beyond a smaller mask is transparent";
}
