/*
 * Drives an image joystick with simulated mouse and keyboard input and checks its parameters, its
 * thumb and what it redraws. The x and y parameters place the thumb, and dragging it writes them
 * back, so most tests change one side and look at the other. Both directions share one travel: the
 * widget size less the margin on either side. The z parameter has no part in the thumb position
 * and is reached here through the wheel.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ImageJoystick.h"

#include <gtest/gtest.h>

#include <memory>

#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// A hosted 100 x 100 joystick with margins 10 and a red 20 x 20 normal thumb (green when hovered), its
// three 0..1 parameters at 0.5.
struct JoystickFixture
{
    // The parameters are declared before the stick that is built on them and the host comes last,
    // so they are destroyed in the opposite order: host, stick, then parameters and images.
    JoystickFixture() : x(2, 0, 1, 0.5), y(2, 0, 1, 0.5), z(2, 0, 1, 0.5), stick(x.param, y.param, z.param), host(stick)
    {
        stick.GetDrawer().SetNormalImage(PushableWidget::StateNormal, *normal, nullptr);
        stick.GetDrawer().SetNormalImage(PushableWidget::StateHover, *hover, nullptr);
        stick.SetSize(C2DSize(100, 100));
        stick.GetDrawer().SetXMargin(10);
        stick.GetDrawer().SetYMargin(10);
    }

    std::unique_ptr<Graphics::ISharedImage> normal = Solid(C2DSize(20, 20), 0xFF0000);
    std::unique_ptr<Graphics::ISharedImage> hover = Solid(C2DSize(20, 20), 0x00FF00);
    ParamFixture x, y, z;
    CGUIImageParamJoystick stick;
    WidgetHost host;
};

TEST(ImageJoystick, ThumbSitsWithItsHotSpotOnThePositions)
{
    // The hot spot lies at margin + x * 80, and the thumb's corner is that less the hot spot's
    // offset. For x = 0.25 and offset 5 this is 10 + 20 - 5 = 25. The y axis points up: y = 0.2
    // with offset 20 gives 10 + 0.8 * 80 - 20 = 54. An offset of -1 stands for the middle of the
    // thumb, here 10.
    struct Case
    {
        double x, y;
        C2DPoint center;
        C2DPoint thumb;
    };
    const Case cases[] = {
        {0, 0, {-1, -1}, {0, 80}},    {1, 1, {-1, -1}, {80, 0}},   {0.5, 0.5, {-1, -1}, {40, 40}},
        {0.5, 0.5, {0, 0}, {50, 50}}, {0.25, 1, {5, -1}, {25, 0}}, {0.2, 0.2, {-1, 20}, {16, 54}},
    };
    for (const Case& c : cases) {
        JoystickFixture j;
        j.stick.GetDrawer().SetThumbCenter(c.center);
        j.x.param.SetValue(c.x);
        j.y.param.SetValue(c.y);
        EXPECT_EQ(j.stick.GetDrawer().ComputeThumbPosition(), c.thumb) << c.x << "," << c.y;
    }
}

TEST(ImageJoystick, DragRangesAreTheTravelAndFollowMarginsAndSize)
{
    JoystickFixture j;
    EXPECT_EQ(j.stick.GetMouseControl().GetXPixelRange(), 80);
    EXPECT_EQ(j.stick.GetMouseControl().GetYPixelRange(), 80);
    {
        RedrawLog log(j.stick.GetDrawer());
        j.stick.GetDrawer().SetXMargin(10);
        EXPECT_TRUE(log.rectangles.empty()) << "an equal margin changes nothing";
        // The travel shrinks to 100 - 2 * 30 = 40. Both the mouse range and the keyboard step
        // below have to follow it.
        j.stick.GetDrawer().SetXMargin(30);
        ASSERT_EQ(log.rectangles.size(), 1u);
        EXPECT_EQ(log.rectangles[0], C2DRectangle(0, 0, 100, 100));
    }
    EXPECT_EQ(j.stick.GetMouseControl().GetXPixelRange(), 40);
    j.stick.SetSize(C2DSize(100, 60));
    EXPECT_EQ(j.stick.GetMouseControl().GetYPixelRange(), 40);
    // The keyboard's copy: one step of a continuous x is one pixel of travel.
    j.host.KeyDown(GUI::KeyRight);
    EXPECT_NEAR(j.x.param.GetValue(), 0.5 + 1 / 40.0, 1e-12);
}

TEST(ImageJoystick, OnlyTheThumbIsHitAndADragCarriesItUnderThePointer)
{
    JoystickFixture j;
    EXPECT_TRUE(j.stick.GetDrawer().HitTest(C2DPoint(40, 40)));
    // The thumb covers 40 to 59 in both directions, so 59 is its last pixel and 60 is already
    // outside.
    EXPECT_TRUE(j.stick.GetDrawer().HitTest(C2DPoint(59, 59)));
    EXPECT_FALSE(j.stick.GetDrawer().HitTest(C2DPoint(60, 50)));
    EXPECT_FALSE(j.stick.GetDrawer().HitTest(C2DPoint(5, 5)));

    j.host.LeftDown(C2DPoint(50, 50));
    // 20 pixels right and 20 up on a travel of 80 add 0.25 to each parameter.
    j.host.Move(C2DPoint(70, 30));
    EXPECT_NEAR(j.x.param.GetValue(), 0.75, 1e-12);
    EXPECT_NEAR(j.y.param.GetValue(), 0.75, 1e-12);
    EXPECT_EQ(j.stick.GetDrawer().ComputeThumbPosition(), C2DPoint(60, 20)) << "the hot spot under the pointer";
    j.host.Move(C2DPoint(300, 250)); // outside, through the mouse capture
    // Past the ends of the travel the values stop at 1 and 0.
    EXPECT_DOUBLE_EQ(j.x.param.GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(j.y.param.GetValue(), 0.0);
    j.host.LeftUp(C2DPoint(300, 250));
    EXPECT_DOUBLE_EQ(j.x.param.GetValue(), 1.0) << "no return to the centre";
    EXPECT_FALSE(j.x.param.IsCaptured());

    // The thumb now rests at 80, 80, so this point is on it and starts a new drag, which disabling
    // must end for both parameters.
    j.host.LeftDown(C2DPoint(90, 90));
    j.stick.SetEnabled(false);
    EXPECT_FALSE(j.x.param.IsCaptured() || j.y.param.IsCaptured()) << "disabled while held";
}

TEST(ImageJoystick, MovingRedrawsTheOldAndTheNewThumbOnly)
{
    JoystickFixture j;
    // Created after the fixture has set images, size and margins, so it logs just the redraws of
    // the move.
    RedrawLog log(j.stick.GetDrawer());
    j.x.param.SetValue(1.0);
    ASSERT_EQ(log.rectangles.size(), 2u);
    EXPECT_EQ(log.rectangles[0], C2DRectangle(40, 40, 20, 20));
    EXPECT_EQ(log.rectangles[1], C2DRectangle(80, 40, 20, 20));
}

TEST(ImageJoystick, ThumbShowsTheStateImageAndNothingElse)
{
    JoystickFixture j;
    // Puts the hot spot at 10 + 0.25 * 80 = 30, so the thumb covers columns 20 to 39 and rows 40
    // to 59.
    j.x.param.SetValue(0.25);
    {
        const Picture picture(j.stick.GetDrawer(), 0x202020);
        EXPECT_EQ(picture.At(20, 40), 0xFF0000u);
        EXPECT_EQ(picture.At(39, 59), 0xFF0000u);
        EXPECT_EQ(picture.At(40, 40), 0x202020u);
        EXPECT_EQ(picture.At(50, 50), 0x202020u) << "no background";
        EXPECT_EQ(picture.MatchReference("ImageJoystickNormal"), 0);
    }
    RedrawLog log(j.stick.GetDrawer());
    j.host.Move(C2DPoint(25, 45));
    ASSERT_EQ(j.stick.GetPushableState().GetValue(), PushableWidget::StateHover);
    ASSERT_FALSE(log.rectangles.empty());
    // A new state can bring a different image, so the whole widget is redrawn, unlike for a move.
    EXPECT_EQ(log.rectangles.back(), C2DRectangle(0, 0, 100, 100));
    EXPECT_EQ(Picture(j.stick.GetDrawer()).At(25, 45), 0x00FF00u);
    j.host.LeftDown(C2DPoint(25, 45));
    EXPECT_EQ(j.stick.GetPushableState().GetValue(), PushableWidget::StateHover) << "a drag does not push";
    j.host.LeftUp(C2DPoint(25, 45));
    // The fixture sets images for the normal and hover states only, so the disabled stick has none
    // to draw or to hit.
    j.stick.SetEnabled(false);
    EXPECT_EQ(Picture(j.stick.GetDrawer(), 0x202020).At(25, 45), 0x202020u) << "an empty slot draws nothing";
    EXPECT_FALSE(j.stick.GetDrawer().HitTest(C2DPoint(25, 45)));
}

TEST(ImageJoystick, WithoutFineEditNoDialogOpens)
{
    JoystickFixture j;
    j.stick.SetFineEditEnabled(false);
    // The point is on the thumb, so the double click does reach the stick.
    j.host.LeftDoubleClick(C2DPoint(50, 50));
    j.host.Char('e');
    EXPECT_EQ(j.stick.GetMouseControl().GetDialogOpener().GetDialog(), nullptr);
    EXPECT_EQ(j.stick.GetKeyboardControl().GetDialogOpener().GetDialog(), nullptr);
    j.host.Wheel(1);
    // One wheel step adds 1 / 40 although the x and y travel is 80 here: z does not follow the
    // margins.
    EXPECT_NEAR(j.z.param.GetValue(), 0.5 + 1 / 40.0, 1e-12) << "z keeps the range 40";
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
