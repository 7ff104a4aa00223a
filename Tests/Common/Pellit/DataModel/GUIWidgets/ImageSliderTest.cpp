/*
 * Presses, drags and resizes a hosted CSkinLinearParamSlider and checks the value, the capture and
 * the images shown. A press on the track jumps to the pointer and goes on as a drag, while a press
 * on the thumb drags from the present value. Both rest on the pixel range, the track length less
 * its two margins, which has to be computed again when the slider is resized.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ImageSlider.h"

#include <gtest/gtest.h>

#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// A hosted slider over a 0..1 parameter with a track of the given size, margins 10 and 10 (horizontal)
// or 5 and 5 (vertical), and an 11 x 11 thumb in every state.
struct SliderFixture
{
    // Sizes are settled from the inside out: track and thumb take theirs from the images, the
    // drawer computes its own from both, and only then is the slider hosted.
    SliderFixture(bool horizontal, C2DSize trackSize, double value)
        : f(2, 0, 1, value),
          slider(f.param),
          track(Solid(trackSize, 0x404040)),
          thumb(Solid(C2DSize(11, 11), 0xFFFFFF))
    {
        slider.SetHorizontal(horizontal);
        CMultiBitmapLinearDrawer& t = slider.GetDrawer().GetTrack();
        t.SetMarginBefore(horizontal ? 10 : 5);
        t.SetMarginAfter(horizontal ? 10 : 5);
        for (int32_t i = 0; i < 4; ++i) {
            t.GetPlainImages().SetNormalImage(i, *track, nullptr);
            t.GetSelectedImages().SetNormalImage(i, *track, nullptr);
            slider.GetDrawer().GetThumb().GetCatalog().SetNormalImage(i, *thumb, nullptr);
        }
        t.UpdateSize();
        slider.GetDrawer().GetThumb().UpdateSize();
        slider.GetDrawer().SetSize(slider.GetDrawer().ComputeSize());
        host = std::make_unique<WidgetHost>(slider);
    }
    double Value() const { return f.param.GetValue(); }

    ParamFixture f;
    CSkinLinearParamSlider slider;
    std::unique_ptr<Graphics::ISharedImage> track, thumb;
    // Declared last, so the host goes before the slider it refers to.
    std::unique_ptr<WidgetHost> host;
};

// The 200 pixel track has 180 between its margins, so a click at 100 gives (100 - 10) / 180 = 0.5,
// and clicks inside a margin are held at the nearer end. The vertical track has 100 and runs
// upwards, with 1.0 at y = 5 and 0.0 at y = 105.
TEST(ImageSlider, ClickOnTheTrackJumpsToTheClick)
{
    struct Case
    {
        bool horizontal;
        C2DPoint click;
        double value;
    };
    const Case cases[] = {
        {true, {100, 5}, 0.5}, {true, {5, 5}, 0.0}, {true, {195, 5}, 1.0}, {false, {4, 5}, 1.0}, {false, {4, 105}, 0.0},
    };
    for (const Case& c : cases) {
        // The starting values keep the thumb away from the clicks: at 0.75 its centre is near x =
        // 145, and a press on it would not jump.
        SliderFixture s(c.horizontal, c.horizontal ? C2DSize(200, 10) : C2DSize(10, 110), c.horizontal ? 0.75 : 0.5);
        const C2DPoint offset = s.slider.GetDrawer().GetTrackOffset();
        EXPECT_EQ(c.horizontal ? offset.x : offset.y, 0) << "no offset along the track";
        s.host->LeftDown(c.click);
        EXPECT_NEAR(s.Value(), c.value, 1e-12) << c.horizontal << " " << c.click.x << "," << c.click.y;
        EXPECT_TRUE(s.f.param.IsCaptured());
        s.host->LeftUp(c.click);
        EXPECT_FALSE(s.f.param.IsCaptured());
    }
}

TEST(ImageSlider, DragAfterAClickFollowsThePointer)
{
    SliderFixture s(false, C2DSize(10, 110), 0.5);
    EXPECT_DOUBLE_EQ(s.slider.GetMouseControl().GetPixelRange(), 100.0);
    // The press jumps to 0.0 and the drag starts from there, so fifty pixels up over 100 give 0.5.
    s.host->LeftDown(C2DPoint(4, 105));
    EXPECT_DOUBLE_EQ(s.Value(), 0.0);
    s.host->Move(C2DPoint(4, 55));
    EXPECT_NEAR(s.Value(), 0.5, 1e-12);
    s.host->LeftUp(C2DPoint(4, 55));
}

TEST(ImageSlider, ClickOnTheThumbDoesNotJump)
{
    SliderFixture s(true, C2DSize(200, 10), 0.75);
    const C2DPoint thumb = s.slider.GetDrawer().GetThumbPosition();
    // Five pixels in is the middle of the 11 pixel thumb. The value stays until the pointer moves;
    // 18 pixels over 180 then add 0.1.
    s.host->LeftDown(C2DPoint(thumb.x + 5, 5));
    EXPECT_DOUBLE_EQ(s.Value(), 0.75);
    s.host->Move(C2DPoint(thumb.x + 5 + 18, 5));
    EXPECT_NEAR(s.Value(), 0.85, 1e-12);
    s.host->LeftUp(C2DPoint(thumb.x + 23, 5));
}

// A jump to x = 100 would have given 0.5. The reset takes the press instead, and its gesture is
// already closed when the button down returns.
TEST(ImageSlider, ResetModifierResetsWithoutJumping)
{
    SliderFixture s(true, C2DSize(200, 10), 0.75);
    s.f.param.GetParamInfo().SetDefault(0.2);
    s.slider.GetMouseControl().SetResetModifier(2);
    s.host->keys.control = true;
    s.host->LeftDown(C2DPoint(100, 5));
    EXPECT_DOUBLE_EQ(s.Value(), 0.2);
    EXPECT_FALSE(s.f.param.IsCaptured());
}

TEST(ImageSlider, ResizingAlongTheTrackRecomputesThePixelRange)
{
    SliderFixture s(true, C2DSize(200, 10), 0.75);
    EXPECT_DOUBLE_EQ(s.slider.GetMouseControl().GetPixelRange(), 180.0);
    const C2DSize natural = s.slider.GetSize();
    s.slider.SetSize(C2DSize(natural.width + 100, natural.height));
    EXPECT_EQ(s.slider.GetDrawer().GetTrack().GetSize().width, 300);
    EXPECT_DOUBLE_EQ(s.slider.GetMouseControl().GetPixelRange(), 280.0);
    // 200 - 400 - 10 is negative, and the range stops at 0 instead. The resize after the margin
    // change is what brings the new range in.
    s.slider.GetDrawer().GetTrack().SetMarginBefore(400);
    s.slider.SetSize(C2DSize(natural.width, natural.height));
    EXPECT_DOUBLE_EQ(s.slider.GetMouseControl().GetPixelRange(), 0.0) << "margins longer than the track";
}

// Image 1 is the normal one, 3 the hovered and 0 the disabled. A push keeps image 3, though the
// pushable state does report it.
TEST(ImageSlider, ImagesFollowTheWidgetStateWithoutAPushedImage)
{
    SliderFixture s(true, C2DSize(200, 10), 0.5);
    EXPECT_EQ(s.slider.GetDrawer().GetTrack().GetImageIndex(), 1);
    s.host->Move(C2DPoint(100, 5));
    EXPECT_EQ(s.slider.GetDrawer().GetTrack().GetImageIndex(), 3);
    s.host->LeftDown(C2DPoint(100, 5));
    EXPECT_EQ(s.slider.GetDrawer().GetThumb().GetImageIndex(), 3);
    EXPECT_TRUE(s.slider.GetPushableState().IsPushed());
    s.slider.SetEnabled(false);
    EXPECT_EQ(s.slider.GetDrawer().GetTrack().GetImageIndex(), 0);
    EXPECT_FALSE(s.f.param.IsCaptured()) << "a slider disabled while held lets go";
    EXPECT_FALSE(s.slider.GetPushableState().IsPushed());
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
