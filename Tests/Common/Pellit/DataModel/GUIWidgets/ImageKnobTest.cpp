/*
 * Drives a CGUIImageParamKnob through a simulated host with mouse, wheel and key events and checks
 * the value that reaches its parameter. KnobFixture ties parameter, knob and host together and
 * counts capture and release events, so that a test can require one edit to be one gesture, a
 * capture followed by a release. Mouse travel counts as a share of the pixel range, 60 unless set,
 * and shift cuts it to a tenth. The ImageKnob tests turn to the drawer, where the value picks the
 * frame and the widget state picks the strip.
 */
#include "Common/Pellit/DataModel/GUIWidgets/ImageKnob.h"

#include <gtest/gtest.h>

#include "Support/CountingNotify.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// A knob over a 0..1 parameter, hosted, continuous unless a positions count is given, counting the
// gestures its parameter sees.
struct KnobFixture
{
    // The value given also becomes the parameter's default, which the reset test relies on.
    explicit KnobFixture(double value, int32_t positions = -1) : f(2, 0, 1, value), knob(f.param), host(knob)
    {
        knob.GetControl().SetPositionsCount(positions);
        f.param.GetCaptureEventProvider().AddNotify(&captures);
        f.param.GetReleaseEventProvider().AddNotify(&releases);
    }
    // The counters are declared after the parameter and so die before it. They have to come off
    // its event providers first, or the providers would be left with pointers to dead objects.
    ~KnobFixture()
    {
        f.param.GetCaptureEventProvider().RemoveNotify(&captures);
        f.param.GetReleaseEventProvider().RemoveNotify(&releases);
    }
    double Value() const { return f.param.GetValue(); }

    ParamFixture f;
    CGUIImageParamKnob knob;
    WidgetHost host;
    ZMTest::CCountingNotify captures;
    ZMTest::CCountingNotify releases;
};

// The value moves by travel / pixel range, up and right being positive, and is clamped to 0..1.
// Thirty pixels up over 60 take 0.25 to 0.75, with shift only to 0.30, and thirty down would give
// -0.25 and stop at 0. A pixel range of 0 leaves the value alone, yet the drag is still one full
// gesture.
TEST(KnobMouse, DragMovesByTravelOverPixelRange)
{
    struct Case
    {
        bool horizontal, shift;
        int32_t pixelRange;
        C2DPoint to;
        double value;
    };
    const Case cases[] = {
        {false, false, 60, {10, 70}, 0.75}, {false, true, 60, {10, 70}, 0.30}, {true, false, 60, {40, 100}, 0.75},
        {false, false, 60, {10, 130}, 0.0}, {false, false, 0, {10, 70}, 0.25}, {false, false, 120, {10, 40}, 0.75},
    };
    for (const Case& c : cases) {
        KnobFixture k(0.25);
        k.knob.SetHorizontalDrag(c.horizontal);
        k.knob.SetPixelRange(c.pixelRange);
        k.host.keys.shift = c.shift;
        k.host.Drag(C2DPoint(10, 100), c.to);
        EXPECT_NEAR(k.Value(), c.value, 1e-12) << c.horizontal << c.shift << " " << c.pixelRange;
        EXPECT_EQ(k.captures.count, 1);
        EXPECT_EQ(k.releases.count, 1);
    }
}

TEST(KnobMouse, ShiftDuringADragReanchorsWithoutAJump)
{
    KnobFixture k(0.25);
    k.host.LeftDown(C2DPoint(0, 100));
    k.host.Move(C2DPoint(0, 70));
    EXPECT_NEAR(k.Value(), 0.75, 1e-12);
    k.host.keys.shift = true;
    // This move to the same point lets the knob see shift and take a new origin. Measured from the
    // old origin at a tenth of the rate, the value would drop back to 0.30.
    k.host.Move(C2DPoint(0, 70));
    EXPECT_NEAR(k.Value(), 0.75, 1e-12);
    k.host.Move(C2DPoint(0, 40));
    EXPECT_NEAR(k.Value(), 0.80, 1e-12);
    k.host.keys.shift = false;
    // The origin is taken anew at full rate too: six pixels over 60 add 0.1 to 0.80.
    k.host.Move(C2DPoint(0, 34));
    EXPECT_NEAR(k.Value(), 0.90, 1e-12);
}

// Travel counts from the press point, not from where the value met its end. Sixty pixels up ask
// for 1.5 and fifty for 1.33, both held at 1.0; at 24 pixels 0.5 + 0.4 is below the end again.
TEST(KnobMouse, DraggingPastAnEndComesBackOverADeadZone)
{
    KnobFixture k(0.5);
    k.host.LeftDown(C2DPoint(0, 100));
    k.host.Move(C2DPoint(0, 40));
    k.host.Move(C2DPoint(0, 50));
    EXPECT_DOUBLE_EQ(k.Value(), 1.0);
    k.host.Move(C2DPoint(0, 76));
    EXPECT_NEAR(k.Value(), 0.9, 1e-12);
}

// Shift is a key the knob accepts, and the key up of a step ends that step's gesture. The key up
// of shift must not do the same to the capture the mouse still holds.
TEST(KnobMouse, ReleasingShiftMidDragKeepsTheGesture)
{
    KnobFixture k(0.25);
    k.host.keys.shift = true;
    k.host.LeftDown(C2DPoint(0, 100));
    EXPECT_TRUE(k.host.KeyDown(GUI::KeyShift));
    k.host.keys.shift = false;
    EXPECT_TRUE(k.host.KeyUp(GUI::KeyShift));
    EXPECT_TRUE(k.f.param.IsCaptured()) << "the drag still writes";
    k.host.Move(C2DPoint(0, 70));
    k.host.LeftUp(C2DPoint(0, 70));
    EXPECT_FALSE(k.f.param.IsCaptured());
    EXPECT_EQ(k.captures.count, 1);
    EXPECT_EQ(k.releases.count, 1);
}

// The default is the fixture's 0.25, so the value is moved to 0.9 first to make the reset visible.
// Modifier 0 is met by alt and 2 by control, while the right button resets with no key held.
TEST(KnobMouse, ResetClicksSetTheDefaultInOneGestureWithoutDragging)
{
    struct Case
    {
        int32_t resetModifier;
        bool alt, control, right;
    };
    for (const Case c : {Case{0, true, false, false}, Case{2, false, true, false}, Case{0, false, false, true}}) {
        KnobFixture k(0.25);
        k.f.param.SetValue(0.9);
        k.knob.GetMouseControl().SetResetModifier(c.resetModifier);
        k.host.keys.alt = c.alt;
        k.host.keys.control = c.control;
        if (c.right) {
            k.host.RightDown(C2DPoint(0, 100));
            EXPECT_TRUE(k.f.param.IsCaptured());
            k.host.RightUp(C2DPoint(0, 100));
        } else {
            // A left reset opens and closes its gesture within the button down, whereas a right
            // one holds it until the button up. The sixty pixel move that follows would span the
            // whole range if a drag had begun.
            k.host.LeftDown(C2DPoint(0, 100));
            EXPECT_FALSE(k.f.param.IsCaptured());
            EXPECT_FALSE(k.knob.GetPushableState().IsPushed());
            k.host.Move(C2DPoint(0, 40));
            k.host.LeftUp(C2DPoint(0, 40));
        }
        EXPECT_DOUBLE_EQ(k.Value(), 0.25) << c.resetModifier << c.right;
        EXPECT_EQ(k.captures.count, 1);
        EXPECT_EQ(k.releases.count, 1);
    }
}

// With five positions a notch moves one position, 0.25. A continuous knob moves one pixel's share,
// 1/60, so six notches add 0.1, or 0.01 with shift. Zero notches change nothing but still make one
// capture and one release.
TEST(KnobMouse, WheelStepsOnePositionOrThePixelShare)
{
    struct Case
    {
        int32_t positions;
        int32_t notches;
        bool shift;
        double value;
    };
    const Case cases[] = {
        {5, 1, false, 0.5}, {5, -1, false, 0.0}, {-1, 6, false, 0.35}, {-1, 6, true, 0.26}, {-1, 0, false, 0.25},
    };
    for (const Case& c : cases) {
        KnobFixture k(0.25, c.positions);
        k.host.keys.shift = c.shift;
        k.host.Wheel(c.notches);
        EXPECT_NEAR(k.Value(), c.value, 1e-12) << c.positions << " " << c.notches << c.shift;
        EXPECT_EQ(k.captures.count, 1);
        EXPECT_EQ(k.releases.count, 1);
        // Neither fine mode nor the pushed look may outlast the wheel event, even with shift still
        // held.
        EXPECT_FALSE(k.knob.GetControl().IsFineMode());
        EXPECT_FALSE(k.knob.GetPushableState().IsPushed());
    }
}

// No button up is sent: disabling alone has to release the capture and clear the push, and
// enabling again must not bring the push back.
TEST(KnobMouse, HeldKnobDisabledLetsGoOfItsGestureAndPushedLook)
{
    KnobFixture k(0.25);
    k.host.LeftDown(C2DPoint(0, 100));
    EXPECT_EQ(k.knob.GetPushableState().GetValue(), PushableWidget::StatePushed);
    k.knob.SetEnabled(false);
    EXPECT_FALSE(k.f.param.IsCaptured());
    EXPECT_FALSE(k.knob.GetPushableState().IsPushed());
    k.knob.SetEnabled(true);
    EXPECT_NE(k.knob.GetPushableState().GetValue(), PushableWidget::StatePushed);
}

// Five positions give steps of 0.25, multiplied by the repeat count. Reverse makes KeyUp step
// down, 0.25 to 0.0, while '+' still raises the value. A continuous knob steps by 1/60, so
// KeyRight repeated three times gives 0.25 + 0.05 = 0.3.
TEST(KnobKeys, KeysStepPositionsAndFlipCharactersWhenReversed)
{
    struct Case
    {
        int32_t positions;
        bool reverse;
        GUI::EKey key;
        char character;
        uint16_t repeat;
        double value;
    };
    const Case cases[] = {
        {5, false, GUI::KeyUp, 0, 1, 0.5},     {5, false, GUI::KeyLeft, 0, 1, 0.0},
        {5, false, GUI::KeyPageUp, 0, 1, 1.0}, {5, false, GUI::KeyUp, 0, 2, 0.75},
        {5, false, GUI::KeyNone, '+', 1, 0.5}, {5, true, GUI::KeyNone, '+', 1, 0.5},
        {5, true, GUI::KeyUp, 0, 1, 0.0},      {5, false, GUI::KeyNone, '-', 1, 0.0},
        {-1, false, GUI::KeyRight, 0, 3, 0.3}, {5, false, GUI::KeyNone, 'd', 1, 0.0},
    };
    for (const Case& c : cases) {
        KnobFixture k(0.25, c.positions);
        // Moves the default off the starting 0.25; 'd' sets the default and would otherwise show
        // no change.
        k.f.param.GetParamInfo().SetDefault(0.0);
        k.knob.GetControl().SetReverse(c.reverse);
        if (c.character)
            EXPECT_TRUE(k.host.Char(c.character, c.repeat));
        else
            EXPECT_TRUE(k.host.KeyDown(c.key, c.repeat));
        EXPECT_NEAR(k.Value(), c.value, 1e-12)
            << c.positions << c.reverse << " " << c.key << " '" << c.character << "'";
    }
}

// A step keeps the parameter captured until its key comes up, and an auto-repeat joins the open
// gesture instead of adding a capture. For a step made by a character, KeyOther serves as the key
// that repeats and comes up.
TEST(KnobKeys, EveryStepIsReleasedByItsKeyUp)
{
    struct Case
    {
        GUI::EKey key;
        char character;
        GUI::EKey up;
    };
    for (const Case c : {Case{GUI::KeyUp, 0, GUI::KeyUp}, Case{GUI::KeyPageDown, 0, GUI::KeyPageDown},
                         Case{GUI::KeyNone, '+', GUI::KeyOther}, Case{GUI::KeyNone, '-', GUI::KeyOther}}) {
        KnobFixture k(0.5, 5);
        if (c.character)
            k.host.Char(c.character);
        else
            k.host.KeyDown(c.key);
        k.host.KeyDown(c.key == GUI::KeyNone ? GUI::KeyOther : c.key); // an auto-repeat
        EXPECT_TRUE(k.f.param.IsCaptured()) << c.key << c.character;
        EXPECT_TRUE(k.host.KeyUp(c.up));
        EXPECT_FALSE(k.f.param.IsCaptured()) << c.key << c.character;
        EXPECT_EQ(k.captures.count, 1);
        EXPECT_EQ(k.releases.count, 1);
    }
}

// The editing keys are probed with a key up, which reports them as accepted without making a step,
// so the capture count can still be 0 at the end.
TEST(KnobKeys, AcceptedKeysAreExactlyTheEditingOnes)
{
    KnobFixture k(0.5, 5);
    for (GUI::EKey key :
         {GUI::KeyShift, GUI::KeyUp, GUI::KeyDown, GUI::KeyLeft, GUI::KeyRight, GUI::KeyPageUp, GUI::KeyPageDown})
        EXPECT_TRUE(k.host.KeyUp(key)) << key;
    for (GUI::EKey key : {GUI::KeyAlt, GUI::KeyReturn, GUI::KeyTab, GUI::KeyEscape, GUI::KeyOther, GUI::KeySpace})
        EXPECT_FALSE(k.host.KeyDown(key)) << key;
    for (char c : {'x', 'q', '0', '*'})
        EXPECT_FALSE(k.host.Char(c)) << c;
    EXPECT_EQ(k.captures.count, 0);
}

// The frame is the value times the last frame index, with halves rounded up: 0.5 x 63 = 31.5 picks
// frame 32 of 64.
TEST(ImageKnob, FramePicksTheUpperFrameHalfWayAndTheStripFollowsTheState)
{
    struct Case
    {
        int32_t frames;
        double value;
        int32_t frame;
    };
    for (const Case c :
         {Case{64, 0.5, 32}, Case{64, 1.0, 63}, Case{64, 0.0, 0}, Case{1, 0.8, 0}, Case{2, 0.49, 0}, Case{2, 0.5, 1}}) {
        KnobFixture k(c.value);
        k.knob.GetDrawer().SetImagesCount(c.frames);
        // Set after the images count, so the knob is continuous here whatever that call does to
        // the positions.
        k.knob.GetControl().SetPositionsCount(-1);
        EXPECT_EQ(k.knob.GetDrawer().GetStrips().GetFrameIndex(), c.frame) << c.frames << " " << c.value;
    }
    KnobFixture k(0.5);
    EXPECT_EQ(k.knob.GetDrawer().GetStrips().GetStripIndex(), PushableWidget::StateNormal);
    k.host.Move(C2DPoint(1, 1));
    EXPECT_EQ(k.knob.GetDrawer().GetStrips().GetStripIndex(), PushableWidget::StateHover);
    k.host.LeftDown(C2DPoint(1, 1));
    EXPECT_EQ(k.knob.GetDrawer().GetStrips().GetStripIndex(), PushableWidget::StatePushed);
    k.knob.SetEnabled(false);
    EXPECT_EQ(k.knob.GetDrawer().GetStrips().GetStripIndex(), PushableWidget::StateDisabled);
}

TEST(ImageKnob, DefaultsAreTwoFramesAndTwoPositions)
{
    ParamFixture f(2, 0, 1, 0.3);
    CGUIImageParamKnob knob(f.param);
    EXPECT_EQ(knob.GetDrawer().GetImagesCount(), 2);
    EXPECT_EQ(knob.GetControl().GetPositionsCount(), 2);
    EXPECT_EQ(knob.GetDrawer().GetStrips().GetCatalog().GetCount(), PushableWidget::StatesCount);
    EXPECT_TRUE(knob.IsAutoFocus());
    EXPECT_DOUBLE_EQ(knob.GetMouseControl().GetPixelRange(), 60.0);
}

TEST(ImageKnob, RenderedFrameMatchesItsReferencePicture)
{
    KnobFixture k(0.0);
    k.knob.GetDrawer().SetImagesCount(8);
    // Frame i of the strip: a bar i + 1 pixels high at the bottom of a 16 x 16 square.
    auto strip = Rows(C2DSize(16, 16 * 8), [](int32_t y) {
        const int32_t frame = y / 16;
        // Row 15 of a square is its bottom row, so frame 5 colours rows 10 to 15.
        return 15 - y % 16 <= frame ? 0x30C060u : 0x101010u;
    });
    k.knob.GetDrawer().SetNormalImage(PushableWidget::StateNormal, *strip, nullptr);
    k.knob.GetDrawer().UpdateSize();
    EXPECT_EQ(k.knob.GetSize(), C2DSize(16, 16));
    // 5/7 of the last index, 7, lands on frame 5. Only the normal strip has an image, so the knob
    // is left enabled and without a hover.
    k.f.param.SetValue(5.0 / 7.0);
    EXPECT_EQ(Picture(k.knob.GetGraphics()).MatchReference("KnobFrame5"), 0);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
