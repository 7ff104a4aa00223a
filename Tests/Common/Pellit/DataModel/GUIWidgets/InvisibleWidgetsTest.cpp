/*
 * Checks the parameter button, toggle switch and action button that draw nothing yet still take
 * clicks. The button steps its parameter on release, the toggle holds the top of the range while
 * pressed, and the action button runs its command on release or, if asked, on press. As there is
 * no picture to look at, the tests watch the parameter, the published pushable state and the
 * number of runs. Disabling a widget in mid press must end the press without a step or a run.
 */
#include "Common/Pellit/DataModel/GUIWidgets/InvisibleWidgets.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Support/CountingNotify.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// Counts runs so that a test can tell at which mouse event the command was executed. It is
// declared before the action that points to it and so outlives it.
struct RunCounter : Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

// The hit area is half open: at 30 x 20 the point (29, 19) is inside, while x = 30 and y = 20 are
// outside. At size zero not even (0, 0) is hit, so each widget is probed before it gets a size.
TEST(InvisibleWidgets, DrawNothingAndHitOnlyInsideTheirSize)
{
    ParamFixture f(2, 0, 1, 0);
    RunCounter counter;
    Objects::CAction action(&counter, false);
    CGUIInvisibleParamButton button(f.param);
    CGUIInvisibleParamToggleSwitch toggle(f.param);
    CGUIInvisibleActionButton actionButton(action);
    for (GUI::CLightWidget* widget : std::vector<GUI::CLightWidget*>{&button, &toggle, &actionButton}) {
        Graphics::I2DGraphics& graphics = widget->GetGraphics();
        EXPECT_FALSE(graphics.HitTest(C2DPoint(0, 0))) << "a widget of no size takes no click";
        widget->SetSize(C2DSize(30, 20));
        EXPECT_TRUE(graphics.IsTransparent());
        EXPECT_TRUE(graphics.HitTest(C2DPoint(0, 0)));
        EXPECT_TRUE(graphics.HitTest(C2DPoint(29, 19)));
        EXPECT_FALSE(graphics.HitTest(C2DPoint(30, 5)));
        EXPECT_FALSE(graphics.HitTest(C2DPoint(5, 20)));
        // The picture starts from a colour other than black, so a widget that painted black would
        // be noticed.
        const Picture picture(graphics, 0x336699);
        for (C2DPoint p : {C2DPoint(0, 0), C2DPoint(15, 10), C2DPoint(29, 19)})
            EXPECT_EQ(picture.At(p.x, p.y), 0x336699u) << "the picture below stays as it was";
        EXPECT_TRUE(widget->IsAutoFocus());
    }
}

// Both buttons get the same clicks on separate parameters and must agree after each one. Three
// positions are 0, 0.5 and 1; from 0 a looping button goes 0.5, 1.0, 0.0, 0.5, and one without a
// loop stays at 1.0.
TEST(InvisibleParamButton, ClicksStepTheParameterAsTheImageButtonDoes)
{
    for (bool loop : {true, false}) {
        ParamFixture seen(2, 0, 1, 0);
        ParamFixture unseen(2, 0, 1, 0);
        CGUIImageParamButton image(seen.param);
        CGUIInvisibleParamButton invisible(unseen.param);
        image.GetDrawer().SetImagesCount(3);
        // The image button has its positions from its three images; the invisible one has no
        // images to take them from and is told.
        invisible.GetControl().SetPositionsCount(3);
        image.SetLoop(loop);
        invisible.SetLoop(loop);
        EXPECT_EQ(invisible.IsLoop(), loop);
        image.SetSize(C2DSize(10, 10));
        invisible.SetSize(C2DSize(10, 10));
        WidgetHost imageHost(image);
        WidgetHost invisibleHost(invisible);
        std::vector<double> values;
        for (int click = 0; click < 4; ++click) {
            for (WidgetHost* host : {&imageHost, &invisibleHost}) {
                host->LeftDown(C2DPoint(2, 2));
                host->LeftUp(C2DPoint(2, 2));
            }
            values.push_back(unseen.param.GetValue());
            EXPECT_DOUBLE_EQ(unseen.param.GetValue(), seen.param.GetValue()) << loop << " click " << click;
        }
        EXPECT_EQ(values, loop ? std::vector<double>({0.5, 1.0, 0.0, 0.5}) : std::vector<double>({0.5, 1.0, 1.0, 1.0}));
    }
}

// The step belongs to the button up. Once disabling has closed the gesture, the late button up
// must leave the value at 0.0.
TEST(InvisibleParamButton, HeldThenDisabledEndsItsGestureWithoutStepping)
{
    ParamFixture f(2, 0, 1, 0);
    CGUIInvisibleParamButton button(f.param);
    button.GetControl().SetPositionsCount(3);
    WidgetHost host(button);
    host.LeftDown(C2DPoint(2, 2));
    EXPECT_TRUE(f.param.IsCaptured());
    EXPECT_TRUE(button.GetPushableState().IsPushed()) << "published to the skin";
    button.SetEnabled(false);
    EXPECT_FALSE(f.param.IsCaptured());
    EXPECT_FALSE(button.GetPushableState().IsPushed());
    host.LeftUp(C2DPoint(2, 2));
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 0.0);
}

// The parameter starts at 0, between the two ends, to show that a press writes 12 and a release
// -12 without regard to the value found.
TEST(InvisibleParamToggleSwitch, WritesOnlyTheTwoEndsOfTheRange)
{
    ParamFixture f(1, -12, 12, 0);
    ZMTest::CCountingNotify captures;
    f.param.GetCaptureEventProvider().AddNotify(&captures);
    {
        // Toggle and host are destroyed before the count is read, so a capture made during their
        // destruction would count as well. Two are expected, one for each press.
        CGUIInvisibleParamToggleSwitch toggle(f.param);
        WidgetHost host(toggle);
        EXPECT_DOUBLE_EQ(toggle.GetControl().GetVisiblePositionsCount(), 2.0);
        host.LeftDown(C2DPoint(2, 2));
        EXPECT_DOUBLE_EQ(f.param.GetValue(), 12.0);
        EXPECT_EQ(toggle.GetPushableState().GetValue(), PushableWidget::StatePushed);
        host.LeftUp(C2DPoint(2, 2));
        EXPECT_DOUBLE_EQ(f.param.GetValue(), -12.0);
        host.LeftDown(C2DPoint(2, 2));
        // No button up follows the second press, so disabling has to write the lower end and
        // release the capture by itself.
        toggle.SetEnabled(false);
        EXPECT_DOUBLE_EQ(f.param.GetValue(), -12.0) << "a disabled switch goes up";
        EXPECT_FALSE(f.param.IsCaptured());
    }
    EXPECT_EQ(captures.count, 2);
    f.param.GetCaptureEventProvider().RemoveNotify(&captures);
}

TEST(InvisibleActionButton, FollowsTheActionsEnabledFlagAndRunsItOnRelease)
{
    RunCounter counter;
    Objects::CAction action(&counter, false);
    CGUIInvisibleActionButton button(action);
    button.SetSize(C2DSize(10, 10));
    WidgetHost host(button);
    host.LeftDown(C2DPoint(2, 2));
    EXPECT_EQ(counter.runs, 0);
    host.LeftUp(C2DPoint(2, 2));
    EXPECT_EQ(counter.runs, 1);

    // The action is disabled between press and release. The button follows it, drops the push and
    // ignores the button up, so the count stays at 1 even after the action is enabled again.
    host.LeftDown(C2DPoint(2, 2));
    action.SetEnabled(false);
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_EQ(button.GetPushableState().GetValue(), PushableWidget::StateDisabled);
    host.LeftUp(C2DPoint(2, 2));
    action.SetEnabled(true);
    EXPECT_TRUE(button.IsEnabled());
    EXPECT_FALSE(button.GetPushableState().IsPushed()) << "no push left over";
    EXPECT_EQ(counter.runs, 1);

    button.GetUserControl().SetExecuteOnMouseDown(true);
    // With execution on press the run comes at the button down, and the button up must not add a
    // second one.
    host.LeftDown(C2DPoint(2, 2));
    EXPECT_EQ(counter.runs, 2);
    host.LeftUp(C2DPoint(2, 2));
    EXPECT_EQ(counter.runs, 2);
}

// The button has to read the flag when it is built, since no later change of the action would tell
// it.
TEST(InvisibleActionButton, StartsDisabledWithADisabledAction)
{
    RunCounter counter;
    Objects::CAction action(&counter, false);
    action.SetEnabled(false);
    CGUIInvisibleActionButton button(action);
    EXPECT_FALSE(button.IsEnabled());
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
