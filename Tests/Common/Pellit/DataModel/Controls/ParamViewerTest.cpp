/*
 * Checks the viewers and controls that tie a parameter to a position: the position they hold, its
 * events, capture, writing and fine mode. Each test sets up a parameter, binds a viewer or
 * control, and drives either the parameter or the control while watching the other. Values pass
 * through the range and the positions count before they appear as a position, so many expectations
 * are rounded to a step. Recorders that listen to both the control and the parameter share one
 * log, which shows the order between the two.
 */
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "EventRecorder.h"

namespace Pellit::DataModel::Controls {
namespace {

using Objects::CCaptureParam;
using Testing::CEventRecorder;

// A parameter of the given type and range, at its default.
struct ParamFixture
{
    ParamFixture(int32_t type, double min, double max, double defaultValue)
    {
        param.GetParamInfo().SetType(type);
        param.GetParamInfo().SetMax(max);
        param.GetParamInfo().SetMin(min);
        param.GetParamInfo().SetDefault(defaultValue);
        param.SetValue(defaultValue);
    }
    CCaptureParam param;
};

TEST(ParamViewer, NewViewerAndControlShowTheCurrentPositionAtOnce)
{
    ParamFixture f(2, 0, 100, 25);
    CParamViewer viewer(f.param);
    CParamControl control(f.param);
    EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.25);
    // The fixture leaves the parameter at its default, so the current and the default position
    // must agree from construction on, before any event.
    EXPECT_DOUBLE_EQ(control.GetPosition(), control.GetDefaultPosition(true));
    f.param.SetValue(150); // the parameter clamps to 100
    EXPECT_DOUBLE_EQ(viewer.GetPosition(), 1.0);
}

TEST(ParamViewer, ReverseMovesTheCachedPositionWithItsEvents)
{
    ParamFixture f(2, 0, 100, 25);
    CParamViewer viewer(f.param);
    CEventRecorder events;
    events.Listen(viewer.GetPositionEventProvider(), "position");
    events.Listen(viewer.GetConfigurationEventProvider(), "configuration");
    viewer.SetReverse(true);
    EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.75);
    // The position event comes first, so a listener to the configuration event already reads the
    // moved position, 1 - 0.25 = 0.75.
    EXPECT_EQ(events.log, (std::vector<std::string>{"position", "configuration"}));
}

TEST(ParamViewer, ValueChangesInsideOneQuantisedPositionAreSilent)
{
    ParamFixture f(2, 0, 1, 0);
    CParamViewer viewer(f.param);
    viewer.SetPositionsCount(5);
    CEventRecorder events;
    events.Listen(viewer.GetPositionEventProvider(), "position");
    // Five positions lie 0.25 apart. 0.1 * 4 = 0.4 rounds to step 0, where the viewer already is;
    // 0.2 * 4 = 0.8 rounds to step 1 and moves it.
    f.param.SetValue(0.1);
    EXPECT_TRUE(events.log.empty());
    f.param.SetValue(0.2);
    EXPECT_EQ(events.log.size(), 1u);
    EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.25);
}

TEST(ParamViewer, ConnectMovesTheListenersToTheNewParameter)
{
    ParamFixture first(2, 0, 1, 0.5);
    ParamFixture second(1, 0, 10, 2);
    CParamControl control(first.param);
    control.Connect(second.param);
    // The configuration moves too: the count becomes the 11 values of the second parameter's 0 to
    // 10, and its value 2 lies at 0.2.
    EXPECT_EQ(control.GetPositionsCount(), 11);
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.2);
    first.param.SetValue(1.0);
    // Both the value and the capture of the old parameter are changed, since the control listens
    // to each of them and has to let go of both.
    first.param.Capture();
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.2);
    EXPECT_FALSE(control.GetParamCapture().IsCaptured());
    control.SetPosition(0.7);
    EXPECT_DOUBLE_EQ(second.param.GetValue(), 7.0);
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.7);
}

TEST(ParamControl, NestedCapturesMakeOneGestureOnTheParameter)
{
    ParamFixture f(2, 0, 1, 0);
    CParamControl control(f.param);
    CEventRecorder events;
    events.Listen(control.GetCaptureEventProvider(), "capture");
    events.Listen(control.GetReleaseEventProvider(), "release");
    events.Listen(f.param.GetCaptureEventProvider(), "param capture");
    events.Listen(f.param.GetReleaseEventProvider(), "param release");
    control.Capture();
    control.Capture();
    EXPECT_TRUE(control.IsCaptured());
    EXPECT_TRUE(control.GetParamCapture().IsCaptured());
    control.Release();
    control.Release();
    EXPECT_FALSE(f.param.IsCaptured());
    // Two captures and two releases collapse into one pair. In each half the control's own event
    // comes before the parameter's.
    EXPECT_EQ(events.log, (std::vector<std::string>{"capture", "param capture", "release", "param release"}));
}

TEST(ParamControl, SetPositionLimitsToTheRange)
{
    struct Case
    {
        double position, value;
    } cases[] = {{1.7, 100}, {-0.2, -100}, {0.75, 50}, {std::nan(""), 10}};
    for (const auto& c : cases) {
        ParamFixture f(2, -100, 100, 10);
        CParamControl control(f.param);
        control.SetPosition(c.position);
        EXPECT_DOUBLE_EQ(f.param.GetValue(), c.value) << c.position;
    }
}

TEST(ParamControl, DisabledControlDropsWritesButStillCaptures)
{
    ParamFixture f(2, 0, 1, 0.5);
    CParamControl control(f.param);
    control.SetPosition(0.2);
    // Disabling blocks both ways of writing, SetPosition and ResetToDefault, so the 0.2 written
    // before must survive them. Capture is not a write and still reaches the parameter.
    control.SetEnabled(false);
    control.SetPosition(0.9);
    control.ResetToDefault();
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 0.2);
    control.Capture();
    EXPECT_TRUE(f.param.IsCaptured());
    control.SetEnabled(true);
    control.ResetToDefault();
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 0.5);
}

TEST(ParamControl, PositionBracketCapturesOnlyTheCaptureState)
{
    ParamFixture f(2, 0, 1, 0);
    CParamControl control(f.param);
    // This bracket marks the capture state seen by the control without starting a gesture on the
    // parameter itself.
    control.BeginPositionCapture();
    EXPECT_TRUE(control.GetParamCapture().IsCaptured());
    EXPECT_FALSE(f.param.IsCaptured());
    control.EndPositionCapture();
    EXPECT_FALSE(control.GetParamCapture().IsCaptured());
    f.param.Capture(); // another editor
    EXPECT_TRUE(control.GetParamCapture().IsCaptured());
    // GetParamCapture also reflects captures made by others, while IsCaptured on the control
    // covers only its own.
    EXPECT_FALSE(control.IsCaptured());
}

TEST(ParamControl, FineModeMultipliesTheCountAndExitRestoresThePosition)
{
    ParamFixture f(2, 0, 1, 0.33);
    CParamControl control(f.param);
    control.SetPositionsCount(11);
    // Eleven positions are 0.1 apart, so 0.33 shows as 0.3. Fine mode splits the 10 steps in 10,
    // giving 101 positions, one of which is 0.33. The parameter keeps 0.33 throughout; only its
    // rounded position changes.
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.3);
    control.SetFineMode(true);
    EXPECT_TRUE(control.IsFineMode());
    EXPECT_EQ(control.GetPositionsCount(), 101);
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.33);
    CEventRecorder events;
    events.Listen(control.GetConfigurationEventProvider(), "configuration");
    control.SetFineMode(false);
    EXPECT_EQ(control.GetPositionsCount(), 11);
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.3);
    // Leaving fine mode restores the count and moves the position, but listeners get one
    // configuration event for the whole change.
    EXPECT_EQ(events.log, (std::vector<std::string>{"configuration"}));
}

TEST(ParamControl, FineModeOfContinuousAndDiscreteParameters)
{
    ParamFixture real(2, 0, 1, 0);
    CParamControl continuous(real.param);
    continuous.SetFineMode(true);
    EXPECT_TRUE(continuous.IsFineMode());
    // A continuous parameter has no count to multiply, so the mode switches on and the count stays
    // -1.
    EXPECT_EQ(continuous.GetPositionsCount(), -1);

    ParamFixture integer(1, 0, 10, 0);
    CParamControl discrete(integer.param);
    discrete.SetFineMode(true);
    // An integer already has one position per value and cannot be made finer, so the request is
    // refused and 11 stays.
    EXPECT_FALSE(discrete.IsFineMode());
    EXPECT_EQ(discrete.GetPositionsCount(), 11);

    ParamFixture huge(2, 0, 1, 0);
    CParamControl overflowing(huge.param);
    // 2^30 positions times 16 is about 1.7e10, beyond the int32_t maximum of 2147483647. The mode
    // is refused and the count left as it was.
    overflowing.SetPositionsCount(1 << 30);
    overflowing.SetFineRatio(16);
    overflowing.SetFineMode(true);
    EXPECT_FALSE(overflowing.IsFineMode());
    EXPECT_EQ(overflowing.GetPositionsCount(), 1 << 30);
}

TEST(ParamControl, FineRatioIsAtLeastOneAndReappliesFineMode)
{
    ParamFixture f(2, 0, 1, 0);
    CParamControl control(f.param);
    for (int32_t ratio : {0, -5}) {
        // Setting 7 first makes sure that the 1 read below comes from the rejected ratio and not
        // from an earlier round.
        control.SetFineRatio(7);
        control.SetFineRatio(ratio);
        EXPECT_EQ(control.GetFineRatio(), 1) << ratio;
    }
    control.SetFineRatio(10);
    control.SetPositionsCount(11);
    control.SetFineMode(true);
    // The new ratio is applied to the coarse count, not to the 101 fine positions: (11 - 1) * 4 +
    // 1 = 41.
    control.SetFineRatio(4);
    EXPECT_EQ(control.GetPositionsCount(), 41);
    EXPECT_TRUE(control.IsFineMode());
    EXPECT_DOUBLE_EQ(control.GetPageStepFactor(), 5.0);
}

} // namespace
} // namespace Pellit::DataModel::Controls
