/*
 * Exercises the drawers, which are sized objects that paint themselves on a surface and announce
 * size and redraw changes. Recorder subscribes to those announcements, while BlitLog stands in for
 * the surface and keeps the geometry of requested blits instead of drawing. Solid supplies images
 * of one colour. Several tests set up the image catalog and frame settings first and then call
 * UpdateSize, since the drawer's size is expected to follow from them. Where real output matters,
 * drawing goes to a 32-bit bitmap and its pixels are read back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/Graphics/Region.h"
#include "GraphicsTestSupport.h"

using namespace Pellit::Graphics;
using GraphicsTest::Pixel32;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DSize;

namespace {

// Records what a drawer announces.
struct Recorder
{
    // The listeners are built by their member initialisers before this body runs, so their
    // addresses are valid here. They hold a pointer to this recorder, so it must stay where it is
    // while subscribed.
    explicit Recorder(I2DGraphics& g) : graphics(g)
    {
        graphics.GetSizeEvents().AddNotify(&sizeListener);
        graphics.GetRedrawEvents().AddNotify(&redrawListener);
    }
    // Needs the drawer still alive, so a test declares its recorder after the drawer.
    ~Recorder()
    {
        graphics.GetSizeEvents().RemoveNotify(&sizeListener);
        graphics.GetRedrawEvents().RemoveNotify(&redrawListener);
    }
    void OnSize() { ++sizes; }
    void OnRedraw(const C2DRectangle& r) { redraws.push_back(r); }

    I2DGraphics& graphics;
    int sizes = 0;
    std::vector<C2DRectangle> redraws;
    Pellit::Core::TCommand<Recorder> sizeListener{this, &Recorder::OnSize};
    Pellit::Core::TArgCommand<Recorder, const C2DRectangle&> redrawListener{this, &Recorder::OnRedraw};
};

// A surface that records the blits it is asked for.
class BlitLog : public CDrawSurface
{
public:
    struct Blit
    {
        // The source position is inside the image, the destination on the surface; one size serves
        // both because these blits do not scale.
        C2DPoint source, destination;
        C2DSize size;
    };
    using CDrawSurface::DrawBitmap;
    // Overriding one overload would hide the others of that name, hence the using declaration
    // above.
    void DrawBitmap(const IImage&, const C2DPoint& source, const C2DPoint& destination, const C2DSize& size) override
    {
        blits.push_back({source, destination, size});
    }
    void DrawBitmapAlpha(const IImage& image, const C2DPoint& source, const C2DPoint& destination, const C2DSize& size,
                         uint8_t) override
    {
        // Alpha blits go into the same list and their opacity is dropped, so a test need not know
        // which kind the drawer chose.
        DrawBitmap(image, source, destination, size);
    }
    std::vector<Blit> blits;
};

// The local bitmap is gone when this returns, so the shared image has to keep the pixels alive by
// itself.
std::unique_ptr<ISharedImage> Solid(C2DSize size, uint32_t word)
{
    CDIBBitmap bitmap(size, 32);
    GraphicsTest::Fill32(bitmap, word);
    return std::unique_ptr<ISharedImage>(bitmap.CreateSharedImage());
}

} // namespace

TEST(DrawerTest, SetSizeClampsAndNotifiesRealChangesOnce)
{
    C2DEmptyGraphics drawer(true, false);
    Recorder recorder(drawer);
    // The negative width becomes 0 and counts as one change. The next call asks for exactly the
    // clamped size, so it must stay silent.
    drawer.SetSize(C2DSize(-5, 10));
    EXPECT_EQ(drawer.GetSize(), C2DSize(0, 10));
    EXPECT_EQ(recorder.sizes, 1);
    drawer.SetSize(C2DSize(0, 10));
    EXPECT_EQ(recorder.sizes, 1);
}

TEST(DrawerTest, EmptyAndColourDrawersHitAsConfigured)
{
    // The first argument sets transparency, the second whether points inside the size are hit.
    C2DEmptyGraphics invisible(true, false);
    invisible.SetSize(C2DSize(10, 10));
    EXPECT_TRUE(invisible.IsTransparent());
    EXPECT_FALSE(invisible.HitTest(C2DPoint(1, 1)));
    C2DEmptyGraphics solid(false, true);
    solid.SetSize(C2DSize(10, 10));
    EXPECT_TRUE(solid.HitTest(C2DPoint(0, 0)));
    // The right edge is exclusive: a width of 10 covers x = 0 to 9.
    EXPECT_FALSE(solid.HitTest(C2DPoint(10, 0)));

    CColorDrawer colour(CColor(1, 2, 3), true);
    // A hittable colour drawer ignores its bounds, which are still empty here.
    EXPECT_TRUE(colour.HitTest(C2DPoint(-100, 500)));
    EXPECT_FALSE(colour.IsTransparent());
    colour.SetSize(C2DSize(4, 4));
    // Subscribed after SetSize, so anything that call announces cannot be mistaken for the effect
    // of the colour change.
    Recorder recorder(colour);
    colour.SetColor(CColor(1, 2, 3));
    EXPECT_TRUE(recorder.redraws.empty());
    colour.SetColor(CColor(9, 9, 9));
    ASSERT_EQ(recorder.redraws.size(), 1u);
    EXPECT_EQ(recorder.redraws[0], C2DRectangle(0, 0, 4, 4));

    CDIBBitmap target(C2DSize(4, 4), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(nullptr));
    // One row of two pixels, 1, 1 and 2, 1, inside the 4 x 4 drawer.
    CSimple2DRegion region(C2DRectangle(1, 1, 2, 1));
    colour.Draw(*surface, &region);
    EXPECT_EQ(Pixel32(target, 1, 1) & 0xFFFFFF, 0x090909u);
    EXPECT_EQ(Pixel32(target, 0, 0), 0u) << "only the region's box is painted";
}

TEST(DrawerTest, RectangleOutlineNeedsSomeSize)
{
    CDIBBitmap target(C2DSize(12, 6), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(nullptr));
    C2DRectangleGraphics outline;
    // A fresh outline has no size and must paint nothing, not even a dot at the origin.
    outline.Draw(*surface, nullptr);
    EXPECT_EQ(Pixel32(target, 0, 0), 0u);
    outline.SetSize(C2DSize(10, 0));
    outline.SetSize(C2DSize(10, 4));
    outline.Draw(*surface, nullptr);
    // White is the outline's default colour. The second check compares the whole word, so even a
    // change of alpha in the interior would be noticed.
    EXPECT_EQ(Pixel32(target, 5, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Pixel32(target, 5, 1), 0u) << "the interior stays";
    EXPECT_FALSE(outline.HitTest(C2DPoint(1, 1)));
}

TEST(DrawerTest, FilmStripFramesFollowOrientation)
{
    auto strip = Solid(C2DSize(40, 400), 0xFF000000u);
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(1);
    drawer.GetCatalog().SetNormalImage(0, *strip, nullptr);
    drawer.SetFrameCount(4);
    // Frames are stacked vertically by default: 400 / 4 gives 100 rows each, so frame 2 is copied
    // from y = 200.
    drawer.SetFrameIndex(2);
    drawer.UpdateSize();
    EXPECT_EQ(drawer.GetSize(), C2DSize(40, 100));
    BlitLog log;
    drawer.Draw(log, nullptr);
    ASSERT_EQ(log.blits.size(), 1u);
    EXPECT_EQ(log.blits[0].source, C2DPoint(0, 200));
    EXPECT_EQ(log.blits[0].size, C2DSize(40, 100));
    EXPECT_EQ(log.blits[0].destination, C2DPoint(0, 0));
    EXPECT_TRUE(drawer.HitTest(C2DPoint(39, 99)));
    // Points are in the drawer's own coordinates. 0, 200 is where the frame sits in the strip, but
    // it lies below the visible 100 rows.
    EXPECT_FALSE(drawer.HitTest(C2DPoint(0, 200)));

    // Orientation 0 places the frames side by side: 40 / 4 = 10 wide at full height, and frame 2
    // starts at x = 20.
    drawer.SetOrientation(0);
    drawer.UpdateSize();
    EXPECT_EQ(drawer.GetSize(), C2DSize(10, 400));
    EXPECT_EQ(drawer.GetFrameOffset(), C2DPoint(20, 0));
}

// 100 / 3 is cut to 33 before it is multiplied, so frame 2 starts at 66 and not at the 67 that
// rounding 66.67 would give.
TEST(DrawerTest, FilmStripFramesOfUnevenStripsUseIntegerOffsets)
{
    auto strip = Solid(C2DSize(10, 100), 0xFF000000u);
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(1);
    drawer.GetCatalog().SetNormalImage(0, *strip, nullptr);
    drawer.SetFrameCount(3);
    for (const auto& [frame, y] : {std::pair{0, 0}, std::pair{1, 33}, std::pair{2, 66}}) {
        drawer.SetFrameIndex(frame);
        EXPECT_EQ(drawer.GetFrameOffset(), C2DPoint(0, y));
    }
}

TEST(DrawerTest, StripsSharingOneBitmapSwitchWithoutRedraw)
{
    auto first = Solid(C2DSize(10, 40), 0xFF000000u);
    // Share gives a second image object on the same bitmap, while the other strip has equal pixels
    // in a bitmap of its own. The drawer goes by the identity of the bitmap, not by its contents,
    // so the first switch changes the index silently and the second asks for a redraw.
    std::unique_ptr<ISharedImage> sameFile(first->Share());
    auto other = Solid(C2DSize(10, 40), 0xFF000000u);
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(3);
    drawer.GetCatalog().SetNormalImage(0, *first, nullptr);
    drawer.GetCatalog().SetNormalImage(1, *sameFile, nullptr);
    drawer.GetCatalog().SetNormalImage(2, *other, nullptr);
    Recorder recorder(drawer);
    drawer.SetStripIndex(1);
    EXPECT_TRUE(recorder.redraws.empty());
    EXPECT_EQ(drawer.GetStripIndex(), 1);
    drawer.SetStripIndex(2);
    EXPECT_EQ(recorder.redraws.size(), 1u);
}

TEST(DrawerTest, RepeatModeTilesFromTheDrawersOrigin)
{
    auto tile = Solid(C2DSize(16, 16), 0xFF000000u);
    CImageGraphics drawer(true);
    drawer.SetImage(*tile, nullptr);
    drawer.SetDrawMode(CImageGraphics::Repeat);
    drawer.SetSize(C2DSize(64, 64));
    BlitLog log;
    // Tiles are anchored at 0, 0 and not at the area. The area starts at x = 20, which is 20 - 16
    // = 4 into the second tile, and at y = 5 of the first, so the first piece is 16 - 4 = 12 wide
    // and 16 - 5 = 11 high.
    CSimple2DRegion area(C2DRectangle(20, 5, 30, 20));
    drawer.Draw(log, &area);
    ASSERT_FALSE(log.blits.empty());
    EXPECT_EQ(log.blits[0].source, C2DPoint(4, 5));
    EXPECT_EQ(log.blits[0].destination, C2DPoint(20, 5));
    EXPECT_EQ(log.blits[0].size, C2DSize(12, 11));
    // The pieces must add up to the area exactly: widths 12, 16 and 2 make 30, heights 11 and 9
    // make 20. A gap would give less, an overlap or overshoot more.
    int covered = 0;
    for (const auto& b : log.blits)
        covered += b.size.width * b.size.height;
    EXPECT_EQ(covered, 30 * 20);
    EXPECT_TRUE(drawer.HitTest(C2DPoint(40, 60)));
}

TEST(DrawerTest, StretchModeScalesOnceIntoItsCache)
{
    auto image = Solid(C2DSize(2, 2), 0xFF204060u);
    CImageGraphics drawer(false);
    EXPECT_TRUE(drawer.IsTransparent()) << "the initial entry is an empty alpha image";
    drawer.SetImage(*image, nullptr);
    EXPECT_FALSE(drawer.IsTransparent());
    drawer.SetDrawMode(CImageGraphics::Stretch);
    drawer.SetSize(C2DSize(8, 6));
    CDIBBitmap target(C2DSize(10, 10), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(nullptr));
    drawer.Draw(*surface, nullptr);
    // 7, 5 is the last pixel of the 8 x 6 drawer, 8, 5 the first to its right.
    EXPECT_EQ(Pixel32(target, 7, 5), 0xFF204060u);
    EXPECT_EQ(Pixel32(target, 8, 5), 0u);
    EXPECT_FALSE(drawer.HitTest(C2DPoint(1, 1))) << "not hit-testable";

    CImageGraphics hittable(true);
    hittable.SetDrawMode(CImageGraphics::Stretch);
    // In stretch mode a hittable drawer accepts points anywhere, even while its own size is still
    // 0 x 0.
    EXPECT_TRUE(hittable.HitTest(C2DPoint(500, 500)));
    hittable.Draw(*surface, nullptr); // 0 x 0: no cache, nothing drawn
}

TEST(DrawerTest, MultiImageDrawerSizesToTheLargestImage)
{
    auto small = Solid(C2DSize(3, 9), 0xFF000000u);
    auto wide = Solid(C2DSize(7, 2), 0xFF000000u);
    CMultiImageDrawer drawer;
    EXPECT_EQ(drawer.GetMaxImageSize(), C2DSize(0, 0));
    drawer.GetCatalog().SetCount(2);
    drawer.GetCatalog().SetNormalImage(0, *small, nullptr);
    drawer.GetCatalog().SetAlphaImage(1, *wide, nullptr, 255);
    drawer.UpdateSize();
    // Width and height are maximised separately, 7 from one image and 9 from the other, so the
    // result matches neither image.
    EXPECT_EQ(drawer.GetSize(), C2DSize(7, 9));
    EXPECT_FALSE(drawer.IsTransparent());
    drawer.SetImageIndex(1);
    // Transparency follows the entry shown at the moment: a normal image is opaque, an alpha image
    // is not, even at full opacity.
    EXPECT_TRUE(drawer.IsTransparent());
    EXPECT_TRUE(drawer.HitTest(C2DPoint(6, 1)));
    // The hit area is the current 7 x 2 image, although the drawer itself is 9 high.
    EXPECT_FALSE(drawer.HitTest(C2DPoint(6, 2)));
}
