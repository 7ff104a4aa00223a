/*
 * Checks how the colour map samples a surface into a bitmap of cells, colours them by z and
 * stretches them over the widget. Each test builds a surface from three axes and a formula, gives
 * the map a size and draws it into a Picture. The result is then read from the recorded stretch
 * calls, from single pixels or against a reference image.
 */
#include "Common/Pellit/DataModel/GUIWidgets/SurfaceColorMap.h"

#include <gtest/gtest.h>

#include <cmath>

#include "GraphTesting.h"
#include "Support/CountingNotify.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace GraphTest;

// Repeats one level in all three channels, so 85 gives 0x555555. Levels must stay within 0 to 255
// or they spill into the next channel.
uint32_t Grey(uint32_t level) { return level << 16 | level << 8 | level; }

// The source rectangle holds the cells in use, the bitmap size what is allocated. At rate 0.5 a
// 200 by 100 widget uses 100 by 50 cells of a bitmap that is still 200 by 100. A count of -1
// leaves x to the rate, while 11 replaces it. The huge rate ends at 1024 cells each way.
TEST(SurfaceColorMap, CellsFollowTheRateOrThePositionsAndStretchOverTheWidget)
{
    struct Case
    {
        const char* name;
        float rate;
        int32_t xPositions;
        uint32_t orientation;
        C2DRectangle source;
        C2DSize bitmap;
    } cases[] = {
        {"one cell per pixel", 1.0f, -1, 0, {0, 0, 200, 100}, {200, 100}},
        {"half the rate", 0.5f, -1, 0, {0, 0, 100, 50}, {200, 100}},
        {"eleven x positions", 1.0f, 11, 0, {0, 0, 11, 100}, {200, 100}},
        {"vertical swaps the counts", 1.0f, 11, 1, {0, 0, 100, 11}, {200, 100}},
        {"a hostile rate", 1e9f, -1, 0, {0, 0, 1024, 1024}, {1024, 1024}},
    };
    for (const Case& c : cases) {
        Surface surface(Axis(0, 1), Axis(0, 1), Axis(0, 1), [](double x, double) { return x; });
        CGUISurfaceColorMap map(surface.surface);
        map.GetDrawer().SetSampleRate(c.rate);
        map.GetDrawer().SetOrientation(c.orientation);
        map.GetViewer().GetXConfig().SetPositionsCount(c.xPositions);
        map.SetSize(C2DSize(200, 100));
        Picture picture(C2DSize(200, 100));
        picture.Draw(map.GetDrawer());
        const auto stretches = picture.surface->Of(Call::Stretch);
        // Stops here on failure, since the first element is read next.
        ASSERT_EQ(stretches.size(), 1u) << c.name;
        EXPECT_EQ(stretches[0].from, c.source) << c.name;
        EXPECT_EQ(stretches[0].to, C2DRectangle(0, 0, 200, 100)) << c.name;
        EXPECT_EQ(map.GetDrawer().GetCellBitmapSize(), c.bitmap) << c.name;
    }
}

TEST(SurfaceColorMap, BottomLeftIsTheStartOfBothAxes)
{
    struct Case
    {
        uint32_t orientation;
        // Corners: bottom-left, bottom-right, top-left, top-right.
        uint32_t corners[4];
    } cases[] = {
        // z = x + 2y over 0..3: x across, y up.
        {0, {Grey(0), Grey(85), Grey(170), Grey(255)}},
        // Vertical: x up, y across.
        {1, {Grey(0), Grey(170), Grey(85), Grey(255)}},
    };
    for (const Case& c : cases) {
        // The corners have z = 0, 1, 2 and 3 on an axis from 0 to 3, so the levels are 0, 85, 170
        // and 255. Vertical orientation swaps the middle two.
        Surface surface(Axis(0, 1), Axis(0, 1), Axis(0, 3), [](double x, double y) { return x + 2 * y; });
        CGUISurfaceColorMap map(surface.surface);
        map.GetDrawer().SetOrientation(c.orientation);
        map.SetSize(C2DSize(40, 20));
        Picture picture(C2DSize(40, 20));
        picture.Draw(map.GetDrawer());
        // Rows count from the top, so 19 is the bottom row of the 20.
        const uint32_t got[4] = {picture.At(0, 19), picture.At(39, 19), picture.At(0, 0), picture.At(39, 0)};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(double(got[i] & 0xFF), double(c.corners[i] & 0xFF), 2.0)
                << "orientation " << c.orientation << " corner " << i;
    }
}

TEST(SurfaceColorMap, ColourSettersWaitForTheNextRedrawAndValuesAreClamped)
{
    // The constant 7 lies far above the z axis, which ends at 1, so the whole map should take the
    // high colour.
    Surface surface(Axis(0, 1), Axis(0, 1), Axis(0, 1), [](double, double) { return 7.0; });
    CGUISurfaceColorMap map(surface.surface);
    map.SetSize(C2DSize(10, 10));
    // Attached after SetSize, so a redraw caused by the size is not counted.
    RedrawCounter redraws(map.GetDrawer());
    ZMTest::CCountingNotify properties;
    map.GetDrawer().GetPropertiesEvents().AddNotify(properties);
    map.GetDrawer().SetLowColor(Graphics::CColor(0, 0, 0));
    map.GetDrawer().SetHighColor(Graphics::CColor(255, 0, 0));
    map.GetDrawer().SetSampleRate(std::nanf(""));
    map.GetDrawer().SetAntiAlias(true);
    EXPECT_EQ(redraws.count, 0) << "colours take effect at the next draw";
    // Four setters were called, but just two of them may report a changed property.
    EXPECT_EQ(properties.Take(), 2);
    map.GetDrawer().SetOrientation(1);
    // Unlike the setters above, a new orientation asks for a redraw at once.
    EXPECT_EQ(redraws.count, 1);
    Picture picture(C2DSize(10, 10));
    picture.Draw(map.GetDrawer());
    EXPECT_EQ(picture.At(5, 5), 0xFF0000u) << "a value above the z range shows the high colour";
    // The counter is declared after the map and destroyed before it, so it must be taken off
    // first.
    map.GetDrawer().GetPropertiesEvents().RemoveNotify(&properties);
}

TEST(SurfaceColorMap, ABitmapThatCannotGrowIsNeitherWrittenNorDrawn)
{
    Surface surface(Axis(0, 1), Axis(0, 1), Axis(0, 1), [](double x, double) { return x; });
    CGUISurfaceColorMap map(surface.surface);
    map.SetSize(C2DSize(20, 10));
    Picture small(C2DSize(20, 10));
    small.Draw(map.GetDrawer());
    // Makes sure a usable 20 by 10 bitmap exists before the size becomes impossible.
    ASSERT_EQ(map.GetDrawer().GetCellBitmapSize(), C2DSize(20, 10));
    // Wider than any bitmap may be: the cell bitmap is refused and nothing is drawn.
    map.SetSize(C2DSize(1 << 21, 10));
    // The target stays small; the widget alone is oversized.
    Picture wide(C2DSize(20, 10));
    wide.Draw(map.GetDrawer());
    // The bitmap left from the first draw must not be stretched in place of the refused one.
    EXPECT_TRUE(wide.surface->Of(Call::Stretch).empty());
}

TEST(SurfaceColorMap, RenderedMapMatchesItsReferencePicture)
{
    // The formula stays within 0 to 1, the range of the z axis, so no value is clamped. Mirroring
    // x or swapping the axes would change the picture.
    Surface surface(Axis(-1, 1), Axis(-1, 1), Axis(0, 1),
                    [](double x, double y) { return 0.5 + 0.5 * std::sin(3.0 * x) * std::cos(2.5 * y); });
    CGUISurfaceColorMap map(surface.surface);
    map.GetDrawer().SetLowColor(Graphics::CColor(0, 0, 160));
    map.GetDrawer().SetHighColor(Graphics::CColor(255, 255, 0));
    map.SetSize(C2DSize(200, 100));
    Picture picture(C2DSize(200, 100));
    picture.Draw(map.GetDrawer());
    ExpectMatchesReference(picture, "SurfaceColorMap.png");
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
