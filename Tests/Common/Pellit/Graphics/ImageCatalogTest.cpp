/*
 * Exercises the image catalogue and the caches that feed it. Catalogue entries are set from small
 * solid images, then hit-tested, drawn and counted, with share counts showing who still holds a
 * picture. The resource tests write files into a folder of their own, load them by path, then
 * delete or add files behind the cache's back, so that the next answer shows whether it came from
 * memory or from disk. Equal native handles stand for "the same cached object". The cursor test
 * goes through the process-wide manager instance, so what it loads stays cached until that manager
 * is cleared.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/ImageCatalog.h"
#include "Common/Pellit/Graphics/ImageFile.h"
#include "Common/Pellit/Graphics/ResourcesManager.h"
#include "GraphicsTestSupport.h"

using namespace Pellit::Graphics;
using GraphicsTest::Pixel32;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DSize;

namespace {

// The bitmap is destroyed on return, so the image must keep the pixels alive through its own
// share. That also leaves the caller with the only share, which the counting test below relies on.
std::unique_ptr<ISharedImage> SolidImage(C2DSize size, uint32_t word)
{
    CDIBBitmap bitmap(size, 32);
    GraphicsTest::Fill32(bitmap, word);
    return std::unique_ptr<ISharedImage>(bitmap.CreateSharedImage());
}

// A one-bit mask would only hold black and white: grey levels need a deeper mask.
std::unique_ptr<ISharedBitmap> GreyMask(uint8_t grey)
{
    // Only pixel (0, 0) receives the grey level, so a threshold test has to hit exactly there.
    auto* mask = new CDIBBitmap(C2DSize(2, 2), 24);
    std::unique_ptr<IRGBPixelAccess> access(mask->CreatePixelAccess());
    access->SetPixel(C2DPoint(0, 0), CColor(grey, grey, grey));
    return std::unique_ptr<ISharedBitmap>(mask);
}

} // namespace

// Grey 51 is the border case: 51 / 255 is 0.2, and in single precision it equals 0.2f, so it hits.
// In double precision 0.2f widens to about 0.200000003, just above 51 / 255, and the same pixel
// would miss. Grey 50 lies clearly below on either scale.
TEST(ImageCatalogTest, HitTestAgainstMaskThresholdInSinglePrecision)
{
    auto image = SolidImage(C2DSize(2, 2), 0xFFFFFFFFu);
    CDynamicImageCatalog catalogue(2);
    for (const auto& [grey, hits] :
         {std::pair{50, false}, std::pair{51, true}, std::pair{0, false}, std::pair{255, true}}) {
        auto mask = GreyMask(static_cast<uint8_t>(grey));
        // Replaces entry 0 on each round. The local mask object goes away at the end of the round,
        // yet entry 0 is still tested after the loop, so the entry may not depend on the caller's
        // object.
        catalogue.SetNormalImage(0, *image, mask.get());
        EXPECT_EQ(catalogue.HitTest(0, C2DPoint(0, 0), 0.2f, C2DPoint()), hits) << grey;
    }
    // x = 2 is the first column past the 2-pixel mask. Entry 1 exists but was not set, and index 5
    // lies beyond the count of 2; both answer false instead of failing.
    EXPECT_FALSE(catalogue.HitTest(0, C2DPoint(2, 0), 0.2f, C2DPoint())) << "outside the mask";
    EXPECT_FALSE(catalogue.HitTest(1, C2DPoint(0, 0), 0.2f, C2DPoint())) << "empty entry";
    EXPECT_FALSE(catalogue.HitTest(5, C2DPoint(0, 0), 0.2f, C2DPoint()));
}

// Compares the whole sequence, so inserting, dropping or swapping a suffix fails just as a
// misspelling does. The suffix for the selected image is kept apart from that list.
TEST(ImageCatalogTest, StateImagesAreIndexedBySuffix)
{
    const std::vector<std::string> suffixes(std::begin(StateImageSuffixes), std::end(StateImageSuffixes));
    EXPECT_EQ(suffixes, (std::vector<std::string>{"_disabled", "", "_focus", "_hover", "_pushed"}));
    EXPECT_STREQ(SelectedImageSuffix, "_selected");
}

// With its origin at (10, 20) the 4 x 3 image covers x 10 to 13 and y 20 to 22. The right and
// bottom edges are exclusive, hence the misses at x = 14 and y = 23.
TEST(ImageCatalogTest, HitTestWithoutMaskCoversTheImage)
{
    auto image = SolidImage(C2DSize(4, 3), 0xFF000000u);
    CDynamicImageCatalog catalogue(1);
    catalogue.SetAlphaImage(0, *image, nullptr, 200);
    const C2DPoint origin(10, 20);
    EXPECT_TRUE(catalogue.HitTest(0, C2DPoint(13, 22), 0.2f, origin));
    EXPECT_FALSE(catalogue.HitTest(0, C2DPoint(14, 20), 0.2f, origin));
    EXPECT_FALSE(catalogue.HitTest(0, C2DPoint(10, 23), 0.2f, origin));
    EXPECT_FALSE(catalogue.HitTest(0, C2DPoint(9, 20), 0.2f, origin));
}

// Each filled entry holds one share of the image, so the count tells whether entries were really
// stored and released.
TEST(ImageCatalogTest, EntriesKeepTheirOwnSharesAndAnswerQueries)
{
    auto image = SolidImage(C2DSize(4, 3), 0xFF000000u);
    CDynamicImageCatalog catalogue(3);
    catalogue.SetNormalImage(0, *image, nullptr);
    catalogue.SetAlphaImage(1, *image, nullptr, 128);
    // Index 7 is beyond the count of 3 and is ignored without taking a share: the expected 3 is
    // the local object plus entries 0 and 1.
    catalogue.SetNormalImage(7, *image, nullptr);
    EXPECT_EQ(image->GetShareCount(), 3);
    EXPECT_FALSE(catalogue.UsesAlpha(0));
    EXPECT_TRUE(catalogue.UsesAlpha(1));
    EXPECT_TRUE(catalogue.UsesAlpha(2)) << "empty";
    EXPECT_TRUE(catalogue.UsesAlpha(9)) << "beyond the count";
    EXPECT_EQ(catalogue.GetImageSize(1), C2DSize(4, 3));
    EXPECT_EQ(catalogue.GetImageSize(2), C2DSize(0, 0));
    EXPECT_TRUE(catalogue.SameImage(0, 1));
    EXPECT_FALSE(catalogue.SameImage(0, 2));
    // Shrinking releases entry 1 and its share. Growing again must bring back an empty entry, not
    // the old image, which is why its size is then 0 x 0.
    catalogue.SetCount(1);
    EXPECT_EQ(image->GetShareCount(), 2);
    catalogue.SetCount(3);
    EXPECT_EQ(catalogue.GetImageSize(1), C2DSize(0, 0));
}

// The source rectangle starts at (1, 1) and asks for 10 x 10, but a 2 x 2 image has only one pixel
// left from there. Without the cut, drawing would read past the image and touch (4, 3).
TEST(ImageCatalogTest, DrawPartCutsTheSourceToTheImage)
{
    auto image = SolidImage(C2DSize(2, 2), 0xFF112233u);
    CDynamicImageCatalog catalogue(2);
    catalogue.SetNormalImage(0, *image, nullptr);
    CDIBBitmap target(C2DSize(6, 6), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(nullptr));
    catalogue.DrawImage(0, *surface, C2DRectangle(1, 1, 10, 10), C2DPoint(3, 3));
    EXPECT_EQ(Pixel32(target, 3, 3), 0xFF112233u);
    EXPECT_EQ(Pixel32(target, 4, 3), 0u) << "only the 1 x 1 part inside the image";
    // An empty entry and a negative index both draw nothing, so pixel (0, 0) keeps its initial
    // zero.
    catalogue.DrawImage(1, *surface, C2DRectangle(0, 0, 2, 2), C2DPoint(0, 0));
    catalogue.DrawImage(-1, *surface, C2DRectangle(0, 0, 2, 2), C2DPoint(0, 0));
    EXPECT_EQ(Pixel32(target, 0, 0), 0u);
}

TEST(ImageCatalogTest, BlendedDrawingSplitsOpacityBetweenNeighbours)
{
    auto black = SolidImage(C2DSize(1, 1), 0xFF000000u);
    auto white = SolidImage(C2DSize(1, 1), 0xFFFFFFFFu);
    CDynamicImageCatalog catalogue(2);
    catalogue.SetAlphaImage(0, *black, nullptr, 255);
    catalogue.SetAlphaImage(1, *white, nullptr, 255);
    CDIBBitmap target(C2DSize(1, 1), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(nullptr));
    catalogue.DrawBlended(0.25f, *surface, C2DPoint());
    const uint32_t red = (Pixel32(target, 0, 0) >> 16) & 0xFF;
    EXPECT_NEAR(static_cast<int>(red), 64, 2);
    // Cleared first, because the earlier blend would otherwise still be there. Position 2.0 is
    // past the last entry, so nothing may be drawn.
    GraphicsTest::Fill32(target, 0);
    catalogue.DrawBlended(2.0f, *surface, C2DPoint());
    EXPECT_EQ(Pixel32(target, 0, 0), 0u);
}

// Gives each test a folder named after it, so that files of one test cannot satisfy a load in
// another.
class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = GraphicsTest::TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string Png(const std::string& name, std::vector<uint8_t> rgba, uint32_t width)
    {
        GraphicsTest::CPngFixture fixture;
        fixture.width = width;
        // Must be computed before the pixels are moved away. Four bytes make a pixel: 8 bytes at
        // width 2 give one row.
        fixture.height = static_cast<uint32_t>(rgba.size() / 4 / width);
        fixture.pixels = std::move(rgba);
        GraphicsTest::WritePng(folder / name, fixture);
        return (folder / name).string();
    }
    std::filesystem::path folder;
};

// Follows one image from its first load to its removal from the cache, which takes both a Clear
// and the release of the other shares.
TEST_F(ResourcesTest, ImagesAreLoadedOnceAndSharedUntilCleared)
{
    CGraphicResourcesManager cache;
    const std::string path = Png("knob.png", {0, 0, 0, 128, 0, 0, 0, 255}, 2);
    bool alpha = false;
    std::unique_ptr<ISharedImage> first(cache.GetImage(path.c_str(), &alpha));
    EXPECT_TRUE(alpha);
    // With the file gone, a second successful load can only come from the cache.
    std::filesystem::remove(path);
    // Starts as false so that the later true proves the alpha flag is cached along with the image.
    bool again = false;
    std::unique_ptr<ISharedImage> second(cache.GetImage(path.c_str(), &again));
    ASSERT_NE(second, nullptr) << "served from the cache";
    EXPECT_TRUE(again);
    EXPECT_EQ(first->GetNativeHandle(), second->GetNativeHandle());
    CDynamicImageCatalog catalogue(2);
    catalogue.SetNormalImage(0, *first, nullptr);
    catalogue.SetNormalImage(1, *second, nullptr);
    EXPECT_TRUE(catalogue.SameImage(0, 1));

    cache.Clear(false);
    std::unique_ptr<ISharedImage> third(cache.GetImage(path.c_str()));
    EXPECT_NE(third, nullptr) << "still held by widgets, so kept";
    // Clear(false) keeps an image that is in use, so every outside share has to go first: the
    // three local objects and the two catalogue entries. Leaving out one of them would keep the
    // image cached and the last check would fail.
    first.reset();
    second.reset();
    third.reset();
    catalogue.SetCount(0);
    cache.Clear(false);
    EXPECT_EQ(cache.GetImage(path.c_str()), nullptr) << "dropped, and the file is gone";
}

// A failed path is cached as well. Creating the file afterwards changes nothing until Clear(true)
// forgets the failure.
TEST_F(ResourcesTest, FailedLoadsAreRememberedUntilClearAll)
{
    CGraphicResourcesManager cache;
    const std::string path = (folder / "late.png").string();
    EXPECT_EQ(cache.GetImage(path.c_str()), nullptr);
    Png("late.png", {1, 2, 3, 255}, 1);
    EXPECT_EQ(cache.GetImage(path.c_str()), nullptr) << "no second file access";
    cache.Clear(false);
    EXPECT_EQ(cache.GetImage(path.c_str()), nullptr) << "remembered failures survive Clear(false)";
    cache.Clear(true);
    std::unique_ptr<ISharedImage> image(cache.GetImage(path.c_str()));
    EXPECT_NE(image, nullptr);
    EXPECT_EQ(cache.GetImage(""), nullptr);
    EXPECT_EQ(cache.GetImage(nullptr), nullptr);
}

TEST_F(ResourcesTest, MaskFilesCombineAndMissingMasksAreRetried)
{
    CGraphicResourcesManager cache;
    const std::string colour = Png("colour.png", {255, 255, 255, 255, 255, 255, 255, 255}, 2);
    const std::string maskPath = (folder / "mask.png").string();
    // Starts as true, so the expected false shows that the call wrote the flag.
    bool alpha = true;
    std::unique_ptr<ISharedImage> plain(cache.GetImage(colour.c_str(), maskPath.c_str(), &alpha));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(alpha) << "the plain image's flag";
    // The mask was missing on the first call, which fell back to the plain image. That failure is
    // not remembered here: the same call now finds the file and combines the two.
    Png("mask.png", {128, 128, 128, 255, 0, 0, 0, 255}, 2);
    std::unique_ptr<ISharedImage> combined(cache.GetImage(colour.c_str(), maskPath.c_str(), &alpha));
    ASSERT_NE(combined, nullptr);
    EXPECT_TRUE(alpha);
    // Mask grey 128 becomes the alpha, and white is premultiplied with it: 255 * 128 / 255 = 128,
    // so all four bytes are 0x80. The black mask pixel clears its neighbour entirely.
    EXPECT_EQ(Pixel32(combined->GetNativeHandle(), 0, 0), 0x80808080u);
    EXPECT_EQ(Pixel32(combined->GetNativeHandle(), 1, 0), 0u);
    std::unique_ptr<ISharedImage> cached(cache.GetImage(colour.c_str(), maskPath.c_str(), nullptr));
    EXPECT_EQ(cached->GetNativeHandle(), combined->GetNativeHandle());
    // Plain and combined images are cached apart: the plain handle is still served after the
    // combined one was made.
    std::unique_ptr<ISharedImage> viaEmpty(cache.GetImage(colour.c_str(), "", nullptr));
    EXPECT_EQ(viaEmpty->GetNativeHandle(), plain->GetNativeHandle());
}

TEST_F(ResourcesTest, HitTestMasks)
{
    CGraphicResourcesManager cache;
    const std::string opaque = (folder / "opaque.bmp").string();
    // One 24-bit pixel takes three bytes; the fourth pads the row to a multiple of four.
    GraphicsTest::WriteFile(opaque, GraphicsTest::MakeBmp(1, 1, 24, {255, 255, 255, 0}));
    // An image without alpha yields no alpha mask, while GetMask turns the colours of the same
    // file into a one-bit mask.
    EXPECT_EQ(cache.GetAlphaMask(opaque.c_str()), nullptr);
    std::unique_ptr<ISharedBitmap> imageMask(cache.GetMask(opaque.c_str()));
    ASSERT_NE(imageMask, nullptr);
    EXPECT_EQ(imageMask->GetBitsPerPixel(), 1u);
    EXPECT_EQ(GetBitmapPixel(*imageMask, C2DPoint()), CColor(255, 255, 255));

    // The three pixels share one colour and differ only in alpha, so the black middle of the mask
    // can come from nothing but the alpha channel.
    const std::string holed = Png("holed.png", {9, 9, 9, 255, 9, 9, 9, 0, 9, 9, 9, 255}, 3);
    std::unique_ptr<ISharedBitmap> alphaMask(cache.GetAlphaMask(holed.c_str()));
    ASSERT_NE(alphaMask, nullptr);
    EXPECT_EQ(alphaMask->GetSize(), C2DSize(3, 1));
    EXPECT_EQ(GetBitmapPixel(*alphaMask, C2DPoint(1, 0)), CColor(0, 0, 0));
    EXPECT_EQ(GetBitmapPixel(*alphaMask, C2DPoint(2, 0)), CColor(255, 255, 255));
    std::unique_ptr<ISharedBitmap> again(cache.GetAlphaMask(holed.c_str()));
    EXPECT_EQ(again->GetNativeHandle(), alphaMask->GetNativeHandle());
}

TEST(ResourcesManagerTest, CursorsLoadFromFilesAndShareTheirHandle)
{
    using Pellit::GUI::CCursor;
    using Pellit::GUI::CResourcesManager;
    const auto folder = GraphicsTest::TestFolder("Cursors");
    EXPECT_EQ(CResourcesManager::GetInstance().LoadCursor((folder / "none.cur").c_str()), nullptr);
    EXPECT_EQ(Pellit::GUI::Win32::LoadCursorFile(nullptr), nullptr);
    EXPECT_EQ(CResourcesManager::GetInstance().GetStandardCursor(99), nullptr);
    {
        // The arrow is the system's shared cursor: freeing our object leaves it alive for the next one.
        std::unique_ptr<CCursor> arrow(CResourcesManager::GetInstance().GetStandardCursor(0));
        ASSERT_NE(arrow, nullptr);
        const HCURSOR handle = arrow->GetHandle();
        EXPECT_NE(handle, nullptr);
        arrow.reset();
        std::unique_ptr<CCursor> again(CResourcesManager::GetInstance().GetStandardCursor(0));
        EXPECT_EQ(again->GetHandle(), handle);
    }

    // A 1 x 1 cursor file: directory, one entry, a 32-bit image and its mask.
    std::vector<uint8_t> file = {0, 0, 2, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 48, 0, 0, 0, 22, 0, 0, 0};
    // A cursor's DIB states twice the real height, because the mask rows follow the colour rows.
    // Here that is one colour row and one mask row of 4 bytes each; with the 40-byte header this
    // makes the 48 bytes the directory entry announces, found at offset 6 + 16 = 22.
    std::vector<uint8_t> dib = GraphicsTest::MakeBmp(1, 2, 32, {1, 2, 3, 255, 0, 0, 0, 0});
    // Skips the 14-byte BMP file header, which cursor files do not carry.
    file.insert(file.end(), dib.begin() + 14, dib.end());
    const auto path = folder / "one.cur";
    GraphicsTest::WriteFile(path, file);
    std::unique_ptr<CCursor> cursor(CResourcesManager::GetInstance().GetCursor(path.c_str()));
    ASSERT_NE(cursor, nullptr);
    EXPECT_NE(cursor->GetHandle(), nullptr);
    std::unique_ptr<CCursor> clone(cursor->Clone());
    EXPECT_EQ(clone->GetHandle(), cursor->GetHandle());
    EXPECT_EQ(cursor->GetShareCount(), 3) << "two objects and the cache";
    // The cache gives up its share even though the cursor is in use, unlike the image cache above,
    // which keeps images that others hold. The two objects keep the handle alive.
    CResourcesManager::GetInstance().Clear(false);
    EXPECT_EQ(cursor->GetShareCount(), 2);
}
