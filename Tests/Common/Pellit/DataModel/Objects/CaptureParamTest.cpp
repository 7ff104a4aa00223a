/*
 * Tests a single parameter: how it clamps writes to its description's range, which notifications
 * it sends in which order, and how captures and copies behave. The fixture's two listeners append
 * a letter to a shared string, v for a changed value and s for a set, so one comparison checks
 * both the count and the order. Changes to the description re-clamp the value as well, but are no
 * set.
 */
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;

namespace {

// The listeners are declared after the parameter, so they are destroyed while its event providers
// still exist.
class CaptureParamTest : public ::testing::Test
{
protected:
    CaptureParamTest()
    {
        // A new parameter has the range 0..0 and could hold nothing but 0. The range is opened
        // before the probes are attached, so this cannot leave a letter in the string.
        parameter.GetParamInfo().SetMax(1);
        changed.Get().probe = [this] { order += "v"; };
        set.Get().probe = [this] { order += "s"; };
    }

    CCaptureParam parameter;
    ScopedListener changed{parameter.GetValueChangedEventProvider()};
    ScopedListener set{parameter.GetSetEventProvider()};
    std::string order;
};

TEST(CaptureParamNewTest, StartsAtZeroOnAZeroRangeWithItsOwnDescription)
{
    CCaptureParam parameter;
    EXPECT_EQ(parameter.GetValue(), 0.0);
    EXPECT_EQ(parameter.GetInfo().GetMin(), 0.0);
    EXPECT_EQ(parameter.GetInfo().GetMax(), 0.0);
    EXPECT_EQ(parameter.GetInfo().GetType(), 2);
    EXPECT_FALSE(parameter.IsCaptured());
    const CCaptureParam& constant = parameter;
    EXPECT_EQ(&constant.GetInfo(), &parameter.GetInfo());
    // The cast brings both pointers to the same base type, so the comparison shows that the
    // writable and the read-only access lead to one description.
    EXPECT_EQ(&parameter.GetInfo(), static_cast<const IConstParamInfo*>(&parameter.GetParamInfo()));
}

TEST_F(CaptureParamTest, ClampsAndNotifiesValueChangedOnlyOnAChangeSetAlways)
{
    parameter.SetValue(1.5);
    EXPECT_EQ(parameter.GetValue(), 1.0);
    EXPECT_EQ(order, "vs");
    // 1.5 is clamped to the 1 already held, so the comparison uses the clamped value: no v, but
    // still an s.
    parameter.SetValue(1.5);
    EXPECT_EQ(order, "vss");
    parameter.SetValue(-3);
    EXPECT_EQ(parameter.GetValue(), 0.0);
    EXPECT_EQ(order, "vssvs");
}

TEST_F(CaptureParamTest, DropsNaNButStillFiresSet)
{
    parameter.SetValue(0.25);
    order.clear();
    // NaN compares false with both limits, so range checks alone would not stop it. The old value
    // stays and no v is sent.
    parameter.SetValue(std::nan(""));
    EXPECT_EQ(parameter.GetValue(), 0.25);
    EXPECT_EQ(order, "s");
}

TEST_F(CaptureParamTest, MinimumAboveMaximumEndsAtTheMaximum)
{
    parameter.GetParamInfo().SetMin(5);
    parameter.GetParamInfo().SetMax(2);
    EXPECT_EQ(parameter.GetValue(), 2.0);
    // The maximum has the last word: -10 is raised to 5 and then cut to 2, and 3 takes the same
    // way.
    for (double v : {-10.0, 3.0, 10.0}) {
        parameter.SetValue(v);
        EXPECT_EQ(parameter.GetValue(), 2.0) << v;
    }
}

TEST_F(CaptureParamTest, DescriptionChangesReClampWithoutFiringSet)
{
    parameter.SetValue(0.8);
    order.clear();
    parameter.GetParamInfo().SetMax(0.5);
    EXPECT_EQ(parameter.GetValue(), 0.5);
    EXPECT_EQ(order, "v");
    // Widening the range does not bring back the earlier 0.8; the clamped 0.5 is all that was
    // kept.
    parameter.GetParamInfo().SetMax(2);
    EXPECT_EQ(parameter.GetValue(), 0.5);
    EXPECT_EQ(order, "v");

    CParamInfo narrow(2, 0.6, 0.7, 0.65, nullptr, nullptr, nullptr, nullptr, nullptr);
    // 0.5 lies below the new range and moves to its nearest limit, 0.6, not to 0.65. Taking over
    // the whole description gives a single v.
    parameter.GetParamInfo().CopyFrom(narrow);
    EXPECT_EQ(parameter.GetValue(), 0.6);
    EXPECT_EQ(order, "vv");
}

TEST_F(CaptureParamTest, CaptureAndReleaseBracketAGestureWithoutNesting)
{
    ScopedListener captures(parameter.GetCaptureEventProvider());
    ScopedListener releases(parameter.GetReleaseEventProvider());
    parameter.Release();
    EXPECT_EQ(releases.Count(), 0);
    parameter.Capture();
    EXPECT_TRUE(parameter.IsCaptured());
    // A second capture is ignored and not counted, so one Release ends the gesture however often
    // Capture was called.
    parameter.Capture();
    parameter.Release();
    EXPECT_EQ(captures.Count(), 1);
    EXPECT_EQ(releases.Count(), 1);
    EXPECT_FALSE(parameter.IsCaptured());
}

TEST_F(CaptureParamTest, CopyIsReleasedHasItsOwnNotifiersAndFollowsItsOwnDescription)
{
    parameter.SetValue(0.75);
    parameter.Capture();
    order.clear();
    CCaptureParam copy(parameter);
    EXPECT_EQ(copy.GetValue(), 0.75);
    EXPECT_FALSE(copy.IsCaptured());
    copy.SetValue(0.25);
    // The copy's 0.25 is cut to 0.1 by its own maximum. With a shared description the original's
    // 0.75 would be cut too, and its listeners would add a v.
    copy.GetParamInfo().SetMax(0.1);
    EXPECT_EQ(copy.GetValue(), 0.1);
    EXPECT_EQ(order, "");
    EXPECT_EQ(parameter.GetValue(), 0.75);
    EXPECT_EQ(parameter.GetInfo().GetMax(), 1.0);
}

} // namespace
