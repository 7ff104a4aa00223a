/*
 * Checks how a CGUIImageParamMeter turns its parameter's value into a frame of an image strip and
 * its enabled state into the choice of strip. The fixture paints the frame number into the colours
 * of both strips, so one pixel of the rendered meter tells which strip and which frame were drawn.
 * The viewer's positions follow the frame count unless a test sets them.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ImageParamMeter.h"

#include <gtest/gtest.h>

#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// A meter over a 0..1 parameter whose normal strip has rows of grey level 10 x frame and whose disabled
// strip is red with the frame in the green byte.
struct ImageMeterFixture
{
    // Strip 1 is the normal one and strip 0 the disabled one; the size is updated once both are in
    // place. Above 26 frames the grey level outgrows its byte, so such a meter is fit only for
    // checks of the frame index.
    explicit ImageMeterFixture(int32_t frames, double value = 0.0) : f(2, 0, 1, value), meter(f.param)
    {
        meter.GetDrawer().SetImagesCount(frames);
        const C2DSize stripSize(30, 30 * frames);
        normal = Rows(stripSize, [](int32_t y) { return 0x010101u * static_cast<uint32_t>(10 * (y / 30)); });
        disabled = Rows(stripSize, [](int32_t y) { return 0xFF0000u | static_cast<uint32_t>(y / 30) << 8; });
        meter.GetDrawer().SetNormalImage(1, *normal, nullptr);
        meter.GetDrawer().SetNormalImage(0, *disabled, nullptr);
        meter.GetDrawer().UpdateSize();
    }
    int32_t Frame() { return meter.GetDrawer().GetStrips().GetFrameIndex(); }

    ParamFixture f;
    CGUIImageParamMeter meter;
    std::unique_ptr<Graphics::ISharedImage> normal;
    std::unique_ptr<Graphics::ISharedImage> disabled;
};

TEST(ImageParamMeter, PositionPicksTheRoundedFrame)
{
    struct Case
    {
        int32_t frames;
        int32_t positions; // 0: the frame count's
        double value;
        int32_t frame;
    };
    const Case cases[] = {
        {2, 0, 0.49, 0},   {2, 0, 0.5, 1},    {11, 0, 0.5, 5}, {11, 0, 1.0, 10},  {11, 0, 0.04, 0},
        {11, -1, 0.04, 0}, {11, -1, 0.05, 1}, {1, 0, 0.7, 0},  {64, -1, 0.5, 32},
    };
    for (const Case& c : cases) {
        ImageMeterFixture m(c.frames);
        if (c.positions != 0)
            m.meter.GetViewer().SetPositionsCount(c.positions);
        m.f.param.SetValue(c.value);
        EXPECT_EQ(m.Frame(), c.frame) << c.frames << " frames at " << c.value;
    }
}

// The frame count gives the viewer eleven positions, 0.1 apart, so 0.04 snaps to 0.0.
TEST(ImageParamMeter, FramesCountQuantisesTheViewer)
{
    ImageMeterFixture m(11, 0.04);
    EXPECT_EQ(m.meter.GetViewer().GetPositionsCount(), 11);
    EXPECT_DOUBLE_EQ(m.meter.GetViewer().GetPosition(), 0.0);
}

// 3/9 is frame 3 of ten, rows 90 to 119 of the strip, painted grey 30 or 0x1E. Opposite corners
// are read to show that no row of a neighbouring frame gets in.
TEST(ImageParamMeter, VerticalStripShowsTheFrameRows)
{
    ImageMeterFixture m(10, 3.0 / 9.0);
    EXPECT_EQ(m.meter.GetSize(), C2DSize(30, 30));
    Picture picture(m.meter.GetGraphics());
    EXPECT_EQ(picture.At(0, 0), 0x1E1E1Eu);
    EXPECT_EQ(picture.At(29, 29), 0x1E1E1Eu);
}

TEST(ImageParamMeter, DisablingSwitchesToTheDisabledStripAtTheSameFrame)
{
    ImageMeterFixture m(10, 3.0 / 9.0);
    WidgetHost host(m.meter);
    m.meter.SetEnabled(false);
    EXPECT_EQ(m.meter.GetInactiveState().GetValue(), InactiveWidget::StateDisabled);
    // Red shows that strip 0 is drawn, and the 3 in the green byte that the frame was kept.
    EXPECT_EQ(Picture(m.meter.GetGraphics()).At(5, 5), 0xFF0300u);
    EXPECT_FALSE(host.host.rects.empty()) << "the strip change is invalidated in the host";
    m.meter.SetEnabled(true);
    EXPECT_EQ(Picture(m.meter.GetGraphics()).At(5, 5), 0x1E1E1Eu);
}

// The inactive state tells only enabled from disabled here: with the pointer over the meter and
// the focus on it, strip 1 stays.
TEST(ImageParamMeter, HoverAndFocusDoNotChangeTheStrip)
{
    ImageMeterFixture m(2, 1.0);
    WidgetHost host(m.meter);
    host.Move(C2DPoint(3, 3));
    host.Focus(true);
    EXPECT_EQ(m.meter.GetInactiveState().GetValue(), InactiveWidget::StateNormal);
    EXPECT_EQ(m.meter.GetDrawer().GetStrips().GetStripIndex(), 1);
}

TEST(ImageParamMeter, AClickLeavesTheKeyboardFocusWhereItWas)
{
    ImageMeterFixture m(2);
    EXPECT_FALSE(m.meter.IsFocusOnClick());
}

// Counts below 1 become 1 and huge ones stop at MaxFramesCount. The catalog holds the frames of
// two strips, and twice the 2000000000 requested would not fit an int32_t.
TEST(ImageParamMeter, SkinFramesCountsAreBounded)
{
    struct Case
    {
        int32_t requested;
        int32_t kept;
    };
    for (const Case c : {Case{0, 1}, Case{-7, 1}, Case{2000000000, CGUIImageParamMeterGraphics::MaxFramesCount}}) {
        ParamFixture f(2, 0, 1, 1);
        CGUIImageParamMeter meter(f.param);
        meter.GetDrawer().SetImagesCount(c.requested);
        EXPECT_EQ(meter.GetDrawer().GetImagesCount(), c.kept) << c.requested;
        EXPECT_EQ(meter.GetDrawer().GetStrips().GetCatalog().GetCount(), 2 * c.kept) << c.requested;
        f.param.SetValue(0.5);
        EXPECT_GE(meter.GetDrawer().GetStrips().GetFrameIndex(), 0);
        EXPECT_LT(meter.GetDrawer().GetStrips().GetFrameIndex(), c.kept);
    }
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
