/*
 * Plays mouse and key gestures on hosted button widgets and checks what reaches the action or
 * parameter behind them. Each fixture builds the model object, then the widget over it, then the
 * host that feeds it input. Tests send input through the host, by hand or as a list of steps for
 * Play, and read results from the model, the pushed state and the drawer. The parameter fixtures
 * also count captures and releases, which have to balance once a gesture is over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Pellit/DataModel/GUIWidgets/ActionButton.h"
#include "Common/Pellit/DataModel/GUIWidgets/ParamButtons.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Support/CountingNotify.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// Counts the runs of an action.
struct RunCounter : Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

// An action button over a counting action, hosted.
struct ActionFixture
{
    ActionFixture() : action(&counter, false), button(action), host(button) {}

    // Members are built in declaration order and each constructor takes the member before it, so
    // this order has to stay.
    RunCounter counter;
    Objects::CAction action;
    CGUIImageActionButton button;
    WidgetHost host;
};

// The sequences a person makes with the mouse, over (in) or outside (out) the button.
enum class Step
{
    Down,
    Up,
    Leave,
    Enter,
    DoubleClick,
    ReturnDown,
    ReturnUp,
};

// The mouse steps that carry a point all use the same inside point. An Up after Leave is therefore
// outside only because the host was told to leave and got no Enter since.
void Play(WidgetHost& host, const std::vector<Step>& steps)
{
    const C2DPoint in(2, 2);
    for (Step step : steps) {
        switch (step) {
        case Step::Down:
            host.LeftDown(in);
            break;
        case Step::Up:
            host.LeftUp(in);
            break;
        case Step::Leave:
            host.Leave();
            break;
        case Step::Enter:
            // Coming back is a plain move to the inside point; the host gets no separate enter
            // call.
            host.Move(in);
            break;
        case Step::DoubleClick:
            host.LeftDoubleClick(in);
            break;
        case Step::ReturnDown:
            host.KeyDown(GUI::KeyReturn);
            break;
        case Step::ReturnUp:
            host.KeyUp(GUI::KeyReturn);
            break;
        }
    }
}

TEST(ImageActionButton, ActionRunsOnTheReleaseOverTheButton)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        bool executeOnMouseDown;
        // One DoubleClick step stands for two full presses, hence 2 runs. Repeated ReturnDown
        // steps before one ReturnUp are a single held press, hence 1. With execution on mouse
        // down, the later release adds no second run and Return runs nothing.
        int runs;
    };
    const Case cases[] = {
        {"click", {Step::Down, Step::Up}, false, 1},
        {"out and back in", {Step::Down, Step::Leave, Step::Enter, Step::Up}, false, 1},
        {"released outside", {Step::Down, Step::Leave, Step::Up}, false, 0},
        {"double click", {Step::DoubleClick}, false, 2},
        {"held Return", {Step::ReturnDown, Step::ReturnDown, Step::ReturnDown, Step::ReturnUp}, false, 1},
        {"on mouse down", {Step::Down}, true, 1},
        {"on mouse down, released", {Step::Down, Step::Up}, true, 1},
        {"on mouse down, Return", {Step::ReturnDown, Step::ReturnUp}, true, 0},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case starts the run count at zero with nothing held.
        ActionFixture a;
        a.button.GetUserControl().SetExecuteOnMouseDown(c.executeOnMouseDown);
        Play(a.host, c.steps);
        EXPECT_EQ(a.counter.runs, c.runs) << c.name;
        // The capture must be gone even after the lone Down of the mouse down case, where no Up
        // follows.
        EXPECT_FALSE(a.button.GetActionControl().IsCaptured()) << c.name;
    }
}

TEST(ImageActionButton, LeavingUnpushesAndComingBackPushesAgain)
{
    ActionFixture a;
    a.host.LeftDown(C2DPoint(2, 2));
    EXPECT_EQ(a.button.GetPushableState().GetValue(), PushableWidget::StatePushed);
    a.host.Leave();
    EXPECT_NE(a.button.GetPushableState().GetValue(), PushableWidget::StatePushed);
    a.host.Move(C2DPoint(2, 2));
    EXPECT_EQ(a.button.GetPushableState().GetValue(), PushableWidget::StatePushed);
    // The drawer's image index equals the state value, so this shows that the picture follows the
    // state back to pushed.
    EXPECT_EQ(a.button.GetDrawer().GetImages().GetImageIndex(), PushableWidget::StatePushed);
}

TEST(ImageActionButton, EnabledStateFollowsTheActionAndADisabledButtonDropsItsPush)
{
    ActionFixture a;
    a.host.LeftDown(C2DPoint(2, 2));
    // The action is disabled, not the button, so the checks below show that the button picks the
    // change up from its action.
    a.action.SetEnabled(false);
    EXPECT_FALSE(a.button.IsEnabled());
    EXPECT_EQ(a.button.GetDrawer().GetImages().GetImageIndex(), PushableWidget::StateDisabled);
    EXPECT_FALSE(a.button.GetPushableState().IsPushed());
    // This release ends a press that began while enabled; it must not run the action, as the zero
    // count below confirms.
    a.host.LeftUp(C2DPoint(2, 2));
    a.action.SetEnabled(true);
    EXPECT_NE(a.button.GetPushableState().GetValue(), PushableWidget::StatePushed) << "no pushed look left over";
    EXPECT_EQ(a.counter.runs, 0);
    // A full Return press after enabling again shows that the dropped press has left nothing
    // stuck.
    a.host.KeyDown(GUI::KeyReturn);
    a.host.KeyUp(GUI::KeyReturn);
    EXPECT_EQ(a.counter.runs, 1);
}

TEST(ImageActionButton, OnlyReturnIsAccepted)
{
    ActionFixture a;
    // The release of Return is accepted even though no press came before it.
    EXPECT_TRUE(a.host.KeyUp(GUI::KeyReturn));
    EXPECT_FALSE(a.host.KeyDown(GUI::KeySpace));
    EXPECT_FALSE(a.host.KeyDown(GUI::KeyUp));
}

// A param button over a 0..1 parameter, hosted, counting its parameter's gestures.
struct ParamButtonFixture
{
    // The value is both the start and the default that a reset returns to. The frame count sets
    // the positions: 3 frames over 0..1 give 0, 0.5 and 1.
    ParamButtonFixture(int32_t frames, double value) : f(2, 0, 1, value), button(f.param), host(button)
    {
        button.GetDrawer().SetImagesCount(frames);
        f.param.GetCaptureEventProvider().AddNotify(&captures);
        f.param.GetReleaseEventProvider().AddNotify(&releases);
    }
    ~ParamButtonFixture()
    {
        // The counters are declared after the parameter and so are destroyed before it. They have
        // to be unhooked here, while both sides still exist.
        f.param.GetCaptureEventProvider().RemoveNotify(&captures);
        f.param.GetReleaseEventProvider().RemoveNotify(&releases);
    }

    ParamFixture f;
    CGUIImageParamButton button;
    WidgetHost host;
    ZMTest::CCountingNotify captures;
    ZMTest::CCountingNotify releases;
};

TEST(ImageParamButton, ClicksAdvanceThroughThePositions)
{
    struct Case
    {
        int32_t frames;
        double start;
        bool loop;
        // One expected value for each click. With 4 frames the positions are 0, 1/3, 2/3 and 1, so
        // a start of 0.4 goes to 2/3 and not to 0.4 + 1/3. Without looping, a click at 1.0 stays
        // there; with a single frame there is nowhere to step and 0.3 remains.
        std::vector<double> values;
    };
    const Case cases[] = {
        {3, 0.0, true, {0.5, 1.0, 0.0, 0.5}},
        {3, 0.0, false, {0.5, 1.0, 1.0}},
        {4, 0.4, true, {2.0 / 3.0, 1.0, 0.0}},
        {1, 0.3, true, {0.3, 0.3}},
    };
    for (const Case& c : cases) {
        ParamButtonFixture b(c.frames, c.start);
        b.button.SetLoop(c.loop);
        for (double expected : c.values) {
            Play(b.host, {Step::Down, Step::Up});
            EXPECT_NEAR(b.f.param.GetValue(), expected, 1e-6) << c.frames << " frames from " << c.start;
        }
        // Clicks that leave the value alone still count as gestures: the case without looping has
        // 3 clicks and 3 captures, although the last one changes nothing.
        EXPECT_EQ(b.captures.count, static_cast<int>(c.values.size()));
        EXPECT_EQ(b.releases.count, static_cast<int>(c.values.size()));
    }
}

TEST(ImageParamButton, OnlyCompletedPressesStep)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        // With 3 frames one step is 0.5, so the value tells how many presses were completed: 0.0
        // for none, 0.5 for one, 1.0 for two.
        double value;
    };
    const Case cases[] = {
        {"released outside", {Step::Down, Step::Leave, Step::Up}, 0.0},
        {"out and back in", {Step::Down, Step::Leave, Step::Enter, Step::Up}, 0.5},
        {"double click", {Step::DoubleClick}, 1.0},
        {"held Return", {Step::ReturnDown, Step::ReturnDown, Step::ReturnUp}, 0.5},
    };
    for (const Case& c : cases) {
        ParamButtonFixture b(3, 0.0);
        Play(b.host, c.steps);
        EXPECT_DOUBLE_EQ(b.f.param.GetValue(), c.value) << c.name;
        EXPECT_FALSE(b.f.param.IsCaptured()) << c.name;
        // The counts are compared with each other because a press given up outside must also end
        // its capture.
        EXPECT_EQ(b.captures.count.load(), b.releases.count.load()) << c.name;
    }
}

TEST(ImageParamButton, ResetClickSetsTheDefaultWithoutPushing)
{
    ParamButtonFixture b(3, 0.0);
    // Moves the value off its default; otherwise the reset would change nothing that could be
    // seen.
    b.f.param.SetValue(1.0);
    b.host.keys.alt = true;
    b.host.LeftDown(C2DPoint(2, 2));
    EXPECT_DOUBLE_EQ(b.f.param.GetValue(), 0.0);
    EXPECT_FALSE(b.button.GetPushableState().IsPushed());
    // Had the reset click counted as a press, this release would step the value to 0.5.
    b.host.LeftUp(C2DPoint(2, 2));
    EXPECT_DOUBLE_EQ(b.f.param.GetValue(), 0.0);
    EXPECT_EQ(b.releases.count, 1);
}

TEST(ImageParamButton, DisabledWhileHeldReleasesItsGestureAndPushedLook)
{
    ParamButtonFixture b(3, 0.0);
    b.host.LeftDown(C2DPoint(2, 2));
    EXPECT_TRUE(b.f.param.IsCaptured());
    b.button.SetEnabled(false);
    EXPECT_FALSE(b.f.param.IsCaptured());
    // The late release finds no press to complete, so the value stays at 0.0 and the counts stay
    // at one each.
    b.host.LeftUp(C2DPoint(2, 2));
    b.button.SetEnabled(true);
    EXPECT_FALSE(b.button.GetPushableState().IsPushed());
    // This drawer shows the pushed look by strip index, where the other two widgets use the image
    // index.
    EXPECT_NE(b.button.GetDrawer().GetStrips().GetStripIndex(), PushableWidget::StatePushed);
    EXPECT_DOUBLE_EQ(b.f.param.GetValue(), 0.0);
    EXPECT_EQ(b.captures.count, 1);
    EXPECT_EQ(b.releases.count, 1);
}

// A toggle switch over a -12..12 parameter whose default lies in the middle.
struct SwitchFixture
{
    // Starting at 0, away from both ends, makes a move to 12 or to -12 visible.
    SwitchFixture() : f(2, -12, 12, 0), toggle(f.param), host(toggle)
    {
        f.param.GetCaptureEventProvider().AddNotify(&captures);
        f.param.GetReleaseEventProvider().AddNotify(&releases);
    }
    ~SwitchFixture()
    {
        // Unhooked before the counters go, as in the parameter button fixture.
        f.param.GetCaptureEventProvider().RemoveNotify(&captures);
        f.param.GetReleaseEventProvider().RemoveNotify(&releases);
    }

    ParamFixture f;
    CGUIImageParamToggleSwitch toggle;
    WidgetHost host;
    ZMTest::CCountingNotify captures;
    ZMTest::CCountingNotify releases;
};

TEST(ImageToggleSwitch, HeldGivesTheMaximumAndReleasedTheMinimum)
{
    SwitchFixture s;
    s.host.LeftDown(C2DPoint(2, 2));
    EXPECT_DOUBLE_EQ(s.f.param.GetValue(), 12.0);
    EXPECT_TRUE(s.f.param.IsCaptured());
    EXPECT_EQ(s.toggle.GetDrawer().GetImages().GetImageIndex(), PushableWidget::StatePushed);
    s.host.LeftUp(C2DPoint(2, 2));
    // The release goes to the minimum, not back to the 0 held before the press.
    EXPECT_DOUBLE_EQ(s.f.param.GetValue(), -12.0);
    EXPECT_EQ(s.captures.count, 1);
    EXPECT_EQ(s.releases.count, 1);
}

TEST(ImageToggleSwitch, LeavingReleasesAndComingBackHoldsInANewGesture)
{
    SwitchFixture s;
    s.host.LeftDown(C2DPoint(2, 2));
    s.host.Leave();
    EXPECT_DOUBLE_EQ(s.f.param.GetValue(), -12.0);
    EXPECT_FALSE(s.f.param.IsCaptured());
    // The mouse button is still down, so moving back in presses again with a second capture.
    s.host.Move(C2DPoint(2, 2));
    EXPECT_DOUBLE_EQ(s.f.param.GetValue(), 12.0);
    s.host.Leave();
    // The second leave has already let the switch up, so this release adds nothing and both counts
    // stay at 2.
    s.host.LeftUp(C2DPoint(50, 50));
    EXPECT_DOUBLE_EQ(s.f.param.GetValue(), -12.0);
    EXPECT_EQ(s.captures.count, 2);
    EXPECT_EQ(s.releases.count, 2);
}

TEST(ImageToggleSwitch, KeyAndMouseShareOneDownState)
{
    SwitchFixture s;
    s.host.Move(C2DPoint(2, 2));
    EXPECT_TRUE(s.host.KeyDown(GUI::KeyReturn));
    // The key already holds the switch down, so the mouse press starts no second capture.
    s.host.LeftDown(C2DPoint(2, 2));
    // Whichever input is released first ends the shared press, even with the mouse button still
    // down.
    EXPECT_TRUE(s.host.KeyUp(GUI::KeyReturn));
    EXPECT_DOUBLE_EQ(s.f.param.GetValue(), -12.0);
    EXPECT_FALSE(s.toggle.GetPushableState().IsPushed());
    EXPECT_EQ(s.releases.count, 1);
    s.host.LeftUp(C2DPoint(2, 2));
    EXPECT_EQ(s.releases.count, 1) << "the mouse release finds the switch up";
    EXPECT_EQ(s.captures.count, 1);
}

TEST(ImageToggleSwitch, DisabledWhileHeldGoesUp)
{
    SwitchFixture s;
    s.host.LeftDown(C2DPoint(2, 2));
    s.toggle.SetEnabled(false);
    EXPECT_FALSE(s.f.param.IsCaptured());
    // Disabling acts like a release: the value drops to -12 instead of staying at 12.
    EXPECT_DOUBLE_EQ(s.f.param.GetValue(), -12.0);
    s.toggle.SetEnabled(true);
    EXPECT_FALSE(s.toggle.GetPushableState().IsPushed());
    // Disabled a second time, now with nothing held, to show that a new key press is ignored too.
    s.toggle.SetEnabled(false);
    s.host.KeyDown(GUI::KeyReturn);
    EXPECT_DOUBLE_EQ(s.f.param.GetValue(), -12.0) << "a disabled switch takes no press";
    EXPECT_EQ(s.captures.count, 1);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
