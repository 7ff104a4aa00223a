/*
 * Renders colour scales into bitmaps and checks their pixels, strip sizes and redraw requests. A
 * test sets up a scale over a parameter range, gives it a size and then builds a Picture, which
 * draws at once and is read pixel by pixel. RedrawCounter listens to a drawer for as long as it
 * lives. The last test compares a whole picture with a stored PNG.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ColorScale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/ImageFile.h"
#include "Platform/GDI/Gdi.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using Core::C2DRectangle;
using Core::C2DSize;
using Graphics::CColor;
using Objects::CParamInfo;

// A picture of a drawer, read back by rows from the top.
struct Picture
{
    // Draws once, here, so changes made to the scale afterwards do not show in the picture. The
    // surface is released before any pixel is read.
    Picture(Graphics::I2DGraphics& graphics, C2DSize size) : bitmap(size, 32)
    {
        std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface(nullptr));
        graphics.Draw(*surface, nullptr);
    }
    uint32_t At(int32_t x, int32_t y) const
    {
        const C2DSize size = bitmap.GetSize();
        // Rows are stored from the bottom up: in a picture 4 high, y = 0 reads stored row 3. The
        // mask drops the top byte and leaves red, green and blue.
        return static_cast<const uint32_t*>(bitmap.GetBits())[(size.height - 1 - y) * size.width + x] & 0xFFFFFF;
    }
    Graphics::CDIBBitmap bitmap;
};

// Repeats the level in all three colour bytes, so 169 gives 0xA9A9A9. Levels above 255 would spill
// into the next byte.
uint32_t Grey(uint32_t level) { return level << 16 | level << 8 | level; }

// Counts the redraws a drawer asks for.
struct RedrawCounter : Core::TIArgCommand<const C2DRectangle&>
{
    explicit RedrawCounter(Graphics::I2DGraphics& graphics) : graphics(graphics)
    {
        graphics.GetRedrawEvents().AddNotify(*this);
    }
    // The drawer must outlive the counter, so tests declare the counter after the scale.
    ~RedrawCounter() override { graphics.GetRedrawEvents().RemoveNotify(this); }
    void Execute(const C2DRectangle&) override { ++count; }
    Graphics::I2DGraphics& graphics;
    int count = 0;
};

TEST(ColorScale, GreyRampFollowsAccumulatedPositions)
{
    CParamInfo info(2, 0, 1, 0);
    CGUIColorScaleViewer scale(info);
    scale.SetSize(C2DSize(100, 4));
    Picture picture(scale.GetDrawer(), C2DSize(100, 4));
    EXPECT_EQ(picture.At(0, 0), Grey(0));
    // Exact positions would give 66 / 99 * 255 = 170 here and 255 at the last pixel. The expected
    // levels are one lower, in keeping with positions summed up step by step.
    EXPECT_EQ(picture.At(66, 2), Grey(169));
    EXPECT_EQ(picture.At(99, 3), Grey(254));
    // The strip is one pixel thick although the scale is 4 high.
    EXPECT_EQ(scale.GetDrawer().GetStripSize(), C2DSize(100, 1));
}

TEST(ColorScale, SteppedAxisComputesOnePixelPerPosition)
{
    CParamInfo info(2, 0, 1, 0);
    CGUIColorScaleViewer scale(info);
    scale.GetConfig().SetPositionsCount(5);
    scale.SetSize(C2DSize(200, 2));
    Picture picture(scale.GetDrawer(), C2DSize(200, 2));
    std::set<uint32_t> colours;
    for (int32_t x = 0; x < 200; ++x)
        colours.insert(picture.At(x, 0));
    // Five positions lie a quarter apart: 255 * 0.25 = 63.75 is cut to 63, then 127.5 to 127 and
    // 191.25 to 191. Quarters add up exactly, so the last level is a full 255.
    EXPECT_EQ(colours, (std::set<uint32_t>{Grey(0), Grey(63), Grey(127), Grey(191), Grey(255)}));
    EXPECT_EQ(scale.GetDrawer().GetStripSize(), C2DSize(200, 1));
}

TEST(ColorScale, VerticalScaleShowsTheMaximumAtTheTop)
{
    CParamInfo info(2, -5, 5, 0);
    CGUIColorScaleViewer scale(info);
    scale.SetSize(C2DSize(3, 50));
    // Attached after SetSize so that only the orientation calls are counted.
    RedrawCounter redraws(scale.GetDrawer());
    scale.GetDrawer().SetOrientation(1);
    // Setting the same orientation again asks for no redraw.
    scale.GetDrawer().SetOrientation(1);
    EXPECT_EQ(redraws.count, 1);
    Picture picture(scale.GetDrawer(), C2DSize(3, 50));
    EXPECT_EQ(picture.At(1, 0), Grey(255));
    EXPECT_EQ(picture.At(1, 49), Grey(0));
    EXPECT_EQ(scale.GetDrawer().GetStripSize(), C2DSize(1, 50));
}

TEST(ColorScale, ColourSettersRedrawEveryTime)
{
    CParamInfo info(2, 0, 1, 0);
    CGUIColorScaleViewer scale(info);
    scale.SetSize(C2DSize(10, 10));
    RedrawCounter redraws(scale.GetDrawer());
    scale.GetDrawer().SetLowColor(CColor(1, 2, 3));
    // The same colour again still counts as a redraw, unlike a repeated orientation. With the
    // reverse setting below, that makes three.
    scale.GetDrawer().SetLowColor(CColor(1, 2, 3));
    scale.GetConfig().SetReverse(true);
    EXPECT_EQ(redraws.count, 3);
}

TEST(ColorScale, EmptyRangePaintsTheLowColour)
{
    // Minimum and maximum are both 3, so there is no range to place a position in, and each
    // sampled pixel takes the low colour: red 200 is 0xC8.
    CParamInfo info(2, 3, 3, 3);
    CGUIColorScaleViewer scale(info);
    scale.GetDrawer().SetLowColor(CColor(200, 0, 0));
    scale.SetSize(C2DSize(20, 2));
    Picture picture(scale.GetDrawer(), C2DSize(20, 2));
    for (int32_t x : {0, 7, 19})
        EXPECT_EQ(picture.At(x, 1), 0xC80000u) << x;
}

TEST(ColorScale, SkinPositionsCountsCannotGrowTheStripWithoutBound)
{
    CParamInfo info(2, 0, 1, 0);
    CGUIColorScaleViewer scale(info);
    scale.GetConfig().SetPositionsCount(2000000000);
    scale.SetSize(C2DSize(10, 2));
    Picture picture(scale.GetDrawer(), C2DSize(10, 2));
    // The strip stops at its maximum length, whatever count was asked for, even on a scale only 10
    // pixels wide.
    EXPECT_EQ(scale.GetDrawer().GetStripSize(), C2DSize(CColorScaleGraphics::MaxStripLength, 1));
    // Whole pixel values can be compared because all three bytes of a grey rise together.
    EXPECT_LT(picture.At(0, 0), picture.At(9, 0)) << "the ramp still runs from dark to bright";
}

TEST(ColorScale, RenderedScaleMatchesItsReferencePicture)
{
    CParamInfo info(2, 20, 20000, 20);
    CGUIColorScaleViewer scale(info);
    scale.GetConfig().SetLogScale(true);
    scale.GetDrawer().SetLowColor(CColor(0, 0, 255));
    scale.GetDrawer().SetHighColor(CColor(255, 0, 0));
    scale.SetSize(C2DSize(120, 16));
    Picture picture(scale.GetDrawer(), C2DSize(120, 16));

    const std::filesystem::path reference = std::filesystem::path(ZM_GUIWIDGETS_REFERENCES) / "ColorScaleLog.png";
    // The picture is kept for a person to look at, in the build's test data folder (set by CTest).
    if (const char* root = std::getenv("ZM_TEST_ROOT")) {
        // Saved before the comparison, so a run that fails there leaves its picture as well.
        const std::filesystem::path folder = std::filesystem::path(root) / "GUIWidgets";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(
            GdiSaveBitmapAsPng(picture.bitmap.GetNativeHandle(), (folder / "ColorScaleLog.png").c_str(), FALSE));
    }
    const char* update = std::getenv("ZM_UPDATE_REFERENCES");
    // Only the value "1" rewrites the reference. The comparison below then runs against the file
    // just written.
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(GdiSaveBitmapAsPng(picture.bitmap.GetNativeHandle(), reference.c_str(), FALSE));
    }

    HBITMAP loaded = Graphics::LoadPNGFile(reference.c_str(), nullptr);
    ASSERT_NE(loaded, nullptr) << reference;
    BITMAP bm{};
    GetObjectA(loaded, sizeof bm, &bm);
    // The size has to match before the loops, which index the raw pixels as 120 by 16.
    ASSERT_EQ(bm.bmWidth, 120);
    ASSERT_EQ(bm.bmHeight, 16);
    const auto* words = static_cast<const uint32_t*>(bm.bmBits);
    int differing = 0;
    // The loaded rows also run from the bottom up, so row 15 - y is compared with y. Each mismatch
    // adds one.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 120; ++x)
            differing += (words[(15 - y) * 120 + x] & 0xFFFFFF) != picture.At(x, y);
    // Deleted only after the loops, since the words point into this bitmap's memory.
    DeleteObject(loaded);
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
