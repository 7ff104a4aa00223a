/*
 * Checks a box put together from nine images, numbered row by row from 0 at the top left to 8 at
 * the bottom right. The images set the widths and heights of the outer parts, and the middle ones
 * take what is left of the box. That layout is worked out when the size is set, so the fixture
 * gives its images first and each test sets the size afterwards. Transparency, hit testing and
 * drawing are then checked on the resulting parts, some of them against stored reference pictures.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ImageGroupBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// Part i's colour in the pictures.
uint32_t PartColour(int32_t i) { return 0x101010u * static_cast<uint32_t>(i + 1) | 0x800000u; }

// A box whose given parts hold opaque images of the given size, each in its own colour.
struct BoxFixture
{
    // Leaves the box without a size, so that the SetSize in a test is what lays out these images.
    BoxFixture(C2DSize imageSize, std::vector<int32_t> withImages)
    {
        for (int32_t i : withImages) {
            images.push_back(Solid(imageSize, PartColour(i)));
            box.GetDrawer().SetNormalImage(i, *images.back(), nullptr);
        }
    }
    C2DRectangle Part(int32_t i) const { return box.GetDrawer().GetPartRectangle(i); }

    // Declared before the box and so destroyed after it, which keeps the images alive as long as
    // the box exists. The pointers also keep each image at its address when the vector grows.
    std::vector<std::unique_ptr<Graphics::ISharedImage>> images;
    mutable CGUIImageGroupBox box;
};

const std::vector<int32_t> AllNine{0, 1, 2, 3, 4, 5, 6, 7, 8};

TEST(ImageGroupBox, PartsAreLaidOutBetweenTheCorners)
{
    // In the 100 x 60 box the top edge is 100 - 10 - 10 = 80 wide. In the 15 x 15 box the right
    // corners start at 15 - 10 = 5, and the middle width of 15 - 20 is held at 0 instead of going
    // negative.
    struct Case
    {
        C2DSize box;
        std::vector<int32_t> parts;
        std::vector<C2DRectangle> expected;
    };
    const Case cases[] = {
        {{100, 60},
         AllNine,
         {{0, 0, 10, 10},
          {10, 0, 80, 10},
          {90, 0, 10, 10},
          {0, 10, 10, 40},
          {10, 10, 80, 40},
          {90, 10, 10, 40},
          {0, 50, 10, 10},
          {10, 50, 80, 10},
          {90, 50, 10, 10}}},
        // Smaller than two corners: the corners overlap and the rest is squeezed to nothing.
        {{15, 15},
         AllNine,
         {{0, 0, 10, 10},
          {10, 0, 0, 10},
          {5, 0, 10, 10},
          {0, 10, 10, 0},
          {10, 10, 0, 0},
          {5, 10, 10, 0},
          {0, 5, 10, 10},
          {10, 5, 0, 10},
          {5, 5, 10, 10}}},
        // Only a centre: it fills the box.
        {{100, 60},
         {4},
         {{0, 0, 0, 0},
          {0, 0, 100, 0},
          {100, 0, 0, 0},
          {0, 0, 0, 60},
          {0, 0, 100, 60},
          {100, 0, 0, 60},
          {0, 60, 0, 0},
          {0, 60, 100, 0},
          {100, 60, 0, 0}}},
    };
    for (const Case& c : cases) {
        BoxFixture b(C2DSize(10, 10), c.parts);
        b.box.SetSize(c.box);
        for (int32_t i = 0; i < 9; ++i)
            EXPECT_EQ(b.Part(i), c.expected[static_cast<size_t>(i)]) << c.box.width << " part " << i;
    }
}

TEST(ImageGroupBox, ImagesGivenAfterTheSizeWaitForTheNextSize)
{
    BoxFixture b(C2DSize(10, 10), {});
    b.box.SetSize(C2DSize(100, 60));
    RedrawLog log(b.box.GetDrawer());
    const auto corner = Solid(C2DSize(10, 10), 0xFF0000);
    b.box.GetDrawer().SetNormalImage(0, *corner, nullptr);
    EXPECT_EQ(log.rectangles.size(), 1u) << "a redraw of the whole box";
    // The corner is set, yet the top edge still starts at 0 and spans all 100 pixels, as laid out
    // before.
    EXPECT_EQ(b.Part(1), C2DRectangle(0, 0, 100, 0));
    // One pixel more makes this a new size, which brings the layout up to date.
    b.box.SetSize(C2DSize(100, 61));
    // The edge now starts after the 10-pixel corner. Its height stays 0 because part 1 has no
    // image, whatever the height of the corner.
    EXPECT_EQ(b.Part(1), C2DRectangle(10, 0, 90, 0));
    EXPECT_EQ(b.Part(0), C2DRectangle(0, 0, 10, 10));
}

TEST(ImageGroupBox, TransparentUnlessNineOpaqueImagesCoverTheBox)
{
    // A lone opaque centre fills the box but still counts as transparent; so does a full set with
    // one alpha image. An alphaPart of -1 means that no alpha image is set.
    struct Case
    {
        std::vector<int32_t> opaque;
        int32_t alphaPart;
        bool transparent;
    };
    const Case cases[] = {
        {{}, -1, true},
        {AllNine, -1, false},
        {{0, 1, 2, 3, 5, 6, 7, 8}, 4, true},
        {{4}, -1, true},
        {{0, 1, 2, 3, 5, 6, 7, 8}, -1, true},
    };
    for (const Case& c : cases) {
        BoxFixture b(C2DSize(10, 10), c.opaque);
        const auto alpha = Solid(C2DSize(10, 10), 0x00FF00);
        if (c.alphaPart >= 0)
            b.box.GetDrawer().SetAlphaImage(c.alphaPart, *alpha, nullptr, 255);
        b.box.SetSize(C2DSize(50, 50));
        EXPECT_EQ(b.box.GetDrawer().IsTransparent(), c.transparent) << c.opaque.size() << " " << c.alphaPart;
    }
}

TEST(ImageGroupBox, StretchedBoxHitsEverywhereAndATiledHollowFrameNotInItsHole)
{
    // Both frames lack part 4. Stretched, the box is hit at the centre too; tiled, a point must
    // lie on one of the parts.
    BoxFixture stretched(C2DSize(10, 10), {0, 1, 2, 3, 5, 6, 7, 8});
    stretched.box.GetDrawer().SetDrawMode(2);
    stretched.box.SetSize(C2DSize(100, 60));
    for (C2DPoint p : {C2DPoint(0, 0), C2DPoint(50, 30), C2DPoint(99, 59)})
        EXPECT_TRUE(stretched.box.GetDrawer().HitTest(p)) << p.x << "," << p.y;

    BoxFixture tiled(C2DSize(10, 10), {0, 1, 2, 3, 5, 6, 7, 8});
    tiled.box.SetSize(C2DSize(100, 60));
    EXPECT_TRUE(tiled.box.GetDrawer().HitTest(C2DPoint(50, 5)));
    EXPECT_TRUE(tiled.box.GetDrawer().HitTest(C2DPoint(95, 30)));
    // The hole covers columns 10 to 89 and rows 10 to 49.
    EXPECT_FALSE(tiled.box.GetDrawer().HitTest(C2DPoint(50, 30))) << "the hole of the frame";
}

TEST(ImageGroupBox, NineStretchedPartsMatchTheReferencePicture)
{
    BoxFixture b(C2DSize(10, 10), AllNine);
    b.box.GetDrawer().SetDrawMode(2);
    b.box.SetSize(C2DSize(100, 60));
    const Picture picture(b.box.GetDrawer());
    EXPECT_EQ(picture.At(0, 0), PartColour(0));
    // Column 89 and row 9 are the last of the top edge, which spans 10 to 89 and 0 to 9.
    EXPECT_EQ(picture.At(89, 9), PartColour(1));
    EXPECT_EQ(picture.At(50, 30), PartColour(4));
    EXPECT_EQ(picture.At(99, 59), PartColour(8));
    EXPECT_EQ(picture.MatchReference("ImageGroupBoxStretched"), 0);
}

TEST(ImageGroupBox, TiledTopEdgeStartsAtItsLeftEndAndCutsTheLastTile)
{
    BoxFixture b(C2DSize(10, 10), {0, 2});
    // Each column has its own red, so a shifted tile shows. Seven columns reach 0xE00000; an
    // eighth would no longer fit the red byte.
    const auto top = Columns(C2DSize(7, 10), [](int32_t x) { return 0x200000u * static_cast<uint32_t>(x + 1); });
    b.box.GetDrawer().SetNormalImage(1, *top, nullptr);
    b.box.GetDrawer().SetDrawMode(1);
    b.box.SetSize(C2DSize(100, 60));
    const Picture picture(b.box.GetDrawer(), 0x0000FF);
    // The 80 pixels hold 11 whole tiles of 7, which is 77, so columns 87 to 89 show just the first
    // three columns of a twelfth.
    for (int32_t x = 10; x < 90; ++x)
        EXPECT_EQ(picture.At(x, 3), 0x200000u * static_cast<uint32_t>((x - 10) % 7 + 1)) << x;
    // The cut tile must not spill into the right corner.
    EXPECT_EQ(picture.At(90, 3), PartColour(2));
    EXPECT_EQ(picture.At(50, 30), 0x0000FFu) << "nothing drawn without a centre";
    EXPECT_EQ(picture.MatchReference("ImageGroupBoxTiledTop"), 0);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
