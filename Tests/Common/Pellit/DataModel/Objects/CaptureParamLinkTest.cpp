/*
 * Tests the mapping of a value from one range to another, then the one-way link that uses it to
 * drive a target parameter from a source. The mapping tests call MapLinkValue and UnmapLinkValue
 * directly with ranges, curve and flags. The fixture tests change the source, the link's settings
 * or the target's description, and check what reaches the target and when. A link listens to both
 * ends, so each test creates it after the parameters it uses and lets it go before them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "Common/Pellit/DataModel/Objects/CaptureParamLink.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Math/ResponseFunctions.h"
#include "LinkTestHelpers.h"

using namespace Pellit::DataModel::Objects;
using ZMTest::CCountingNotify;
using ZMTest::MakeParam;

namespace {

// A straight curve, so the table's results depend on the ranges and flags alone.
const Pellit::Math::IFunction& Identity() { return *Pellit::Math::FunctionsLibrary::IdentityFunction(); }

// One row of the mapping table: x lies on the scale smin..smax and expected on tmin..tmax. x may
// be outside its range, since the mapping itself does not clamp.
struct MapCase
{
    double x, smin, smax, tmin, tmax;
    bool normalized, reverse;
    double expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of MapCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const MapCase& c, std::ostream* out)
{
    *out << c.x << " from " << c.smin << ".." << c.smax << " to " << c.tmin << ".." << c.tmax
         << (c.normalized ? " normalized" : "") << (c.reverse ? " reversed" : "");
}

class LinkMapping : public ::testing::TestWithParam<MapCase>
{};

TEST_P(LinkMapping, MapsAndUnmaps)
{
    const MapCase c = GetParam();
    const double y = MapLinkValue(c.x, c.smin, c.smax, c.tmin, c.tmax, Identity(), c.normalized, c.reverse);
    EXPECT_DOUBLE_EQ(c.expected, y);
    // The round trip is checked only for a source range with some width. A row with smin equal to
    // smax checks the forward value alone.
    if (c.smax != c.smin) {
        EXPECT_DOUBLE_EQ(c.x, UnmapLinkValue(y, c.smin, c.smax, c.tmin, c.tmax, Identity(), c.normalized, c.reverse));
    }
}

// Traced rows: 15 in 10..20 is q = 0.5, giving -1 + 0.5 * 2 = 0. Reversed, 0.25 becomes 0.75 and
// so 75. Without normalizing, 3 reversed on 2..10 is (10 - 3) + 2 = 9, and 4 stays 4 although the
// target ends at 1. In the zero range, 2.5 - 2 = 0.5 gives 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkMapping,
    ::testing::Values(
        // normalized: tmin + q (tmax - tmin)
        MapCase{0.25, 0.0, 1.0, 0.0, 100.0, true, false, 25.0}, MapCase{0.25, 0.0, 1.0, 0.0, 100.0, true, true, 75.0},
        MapCase{15.0, 10.0, 20.0, -1.0, 1.0, true, false, 0.0},
        // not normalized and reversed: (tmax - c) + tmin
        MapCase{3.0, 0.0, 10.0, 0.0, 10.0, false, true, 7.0}, MapCase{12.0, 0.0, 10.0, 0.0, 10.0, false, true, -2.0},
        MapCase{3.0, 0.0, 10.0, 2.0, 10.0, false, true, 9.0}, MapCase{4.0, 0.0, 10.0, 0.0, 1.0, false, false, 4.0},
        // a zero source range gives x - min, without division
        MapCase{2.5, 2.0, 2.0, 0.0, 10.0, true, false, 5.0}));

TEST(LinkMapping, UnmapInvertsANonLinearCurve)
{
    const Pellit::Math::IFunction* square = nullptr;
    const Pellit::Math::IFunction* root = nullptr;
    // Fills both pointers: the curve for the forward map and its inverse for the way back.
    // Unmapping needs the inverse passed in; with square again, 0.25 would give 0.0625 and not
    // 0.5.
    Pellit::Math::GetResponseFunctions(Pellit::Math::ResponseCurveSquare, square, root);
    const double y = MapLinkValue(0.5, 0.0, 1.0, 0.0, 1.0, *square, true, false);
    EXPECT_DOUBLE_EQ(0.25, y);
    EXPECT_DOUBLE_EQ(0.5, UnmapLinkValue(y, 0.0, 1.0, 0.0, 1.0, *root, true, false));
}

// The target's range is a hundred times the source's, so a normalized link shows as a factor of
// 100 and a plain copy is easy to tell apart. Links are locals of the tests and therefore end
// before these two members.
class ParamLinkFixture : public ::testing::Test
{
protected:
    std::unique_ptr<CCaptureParam> source = MakeParam(0.0, 1.0, 0.0);
    std::unique_ptr<CCaptureParam> target = MakeParam(0.0, 100.0, 0.0);
};

TEST_F(ParamLinkFixture, NormalizedLinkFollowsTheSourceWhileEnabled)
{
    CCaptureParamLink link(source.get(), target.get());
    link.SetNormalized(true);
    source->SetValue(0.4);
    EXPECT_EQ(0.0, target->GetValue()); // created disabled
    link.SetEnabled(true);
    EXPECT_DOUBLE_EQ(40.0, target->GetValue());
    source->SetValue(0.7);
    EXPECT_DOUBLE_EQ(70.0, target->GetValue());
    // Changing the direction maps the current source again without a new source event: 1 - 0.7 =
    // 0.3, so 30.
    link.SetReverse(true);
    EXPECT_DOUBLE_EQ(30.0, target->GetValue());
}

TEST_F(ParamLinkFixture, ReversedLinkWritesThroughTheTargetClamp)
{
    auto wide = MakeParam(0.0, 20.0, 0.0);
    auto narrow = MakeParam(0.0, 10.0, 0.0);
    CCaptureParamLink link(wide.get(), narrow.get());
    link.SetReverse(true);
    link.SetEnabled(true);
    wide->SetValue(3.0);
    EXPECT_EQ(7.0, narrow->GetValue());
    // The mapping gives (10 - 12) + 0 = -2 and passes it on; keeping to 0..10 is left to the
    // target's SetValue.
    wide->SetValue(12.0);
    EXPECT_EQ(0.0, narrow->GetValue()); // -2 clamped by the target
}

TEST_F(ParamLinkFixture, DifferentialModeMovesTheTargetByTheMappedDifference)
{
    CCaptureParamLink link(source.get(), target.get());
    link.SetNormalized(true);
    link.SetDifferential(true);
    source->SetValue(0.2);
    link.SetEnabled(true); // the last source value is now 0.2
    target->SetValue(50.0);
    // The source moved by +0.3, which is +30 on the target's scale, added to the 50 set by hand.
    // Later -0.1 means -10 and takes 10 down to 0.
    source->SetValue(0.5);
    EXPECT_DOUBLE_EQ(80.0, target->GetValue());
    target->SetValue(10.0);
    source->SetValue(0.4);
    EXPECT_DOUBLE_EQ(0.0, target->GetValue());
}

TEST_F(ParamLinkFixture, SettersReapplyEvenWhenDisabled)
{
    CCaptureParamLink link(source.get(), target.get());
    source->SetValue(0.5);
    link.SetNormalized(true);
    EXPECT_DOUBLE_EQ(50.0, target->GetValue());
    // 0.5 is its own mirror image, so this step leaves the target at 50 either way; the 75 below
    // is what proves the reversal.
    link.SetReverse(true);
    EXPECT_DOUBLE_EQ(50.0, target->GetValue());
    source->SetValue(0.25);
    EXPECT_DOUBLE_EQ(50.0, target->GetValue()); // source changes need an enabled link
    // The setter reads the source afresh and so picks up the 0.25 that was ignored before:
    // reversed 0.75, target 75.
    link.SetResponseCurve(Pellit::Math::ResponseCurveLinear);
    EXPECT_DOUBLE_EQ(75.0, target->GetValue());
    // The curve comes before the reversal: the constant gives 0.1, reversed 0.9, so 90. In the
    // other order the result would be 10.
    link.SetResponseCurve(new Pellit::Math::CConstantFunction(0.1), true);
    EXPECT_DOUBLE_EQ(90.0, target->GetValue());
}

TEST_F(ParamLinkFixture, ModificationTriggerWritesOnlyRealSourceChanges)
{
    CCaptureParamLink link;
    // Set before the ends are connected, so that neither connecting nor enabling copies the
    // source's 0.3 to the target.
    link.triggerOnModify = true;
    link.SetNormalized(true);
    source->SetValue(0.3);
    link.SetSource(source.get());
    link.SetTarget(target.get());
    link.SetEnabled(true);
    // With this trigger, a new target range and both reversals leave the target alone. The range
    // still counts for the next source change, where 0.6 of 200 gives 120.
    target->GetParamInfo().SetMax(200.0);
    link.SetReverse(true);
    link.SetReverse(false);
    EXPECT_EQ(0.0, target->GetValue());
    source->SetValue(0.6); // measured against the value at enabling
    EXPECT_DOUBLE_EQ(120.0, target->GetValue());
}

TEST_F(ParamLinkFixture, TargetDescriptionChangeReappliesTheMapping)
{
    CCaptureParamLink link(source.get(), target.get());
    link.SetNormalized(true);
    link.SetEnabled(true);
    source->SetValue(0.5);
    // The source stays at 0.5, but half of the new range is 100, so the link has to listen to the
    // target's description too. After Disconnect a further change of the maximum has no effect.
    target->GetParamInfo().SetMax(200.0);
    EXPECT_DOUBLE_EQ(100.0, target->GetValue());
    link.Disconnect();
    target->GetParamInfo().SetMax(300.0);
    EXPECT_DOUBLE_EQ(100.0, target->GetValue());
}

TEST_F(ParamLinkFixture, CapturesAreForwardedAndDisablingReleases)
{
    CCaptureParamLink link(source.get(), target.get());
    link.SetEnabled(true);
    // The target's capture follows the source's while the link is enabled. Enabling also looks at
    // the source's present state, so a gesture already under way is taken up without a new capture
    // event.
    source->Capture();
    EXPECT_TRUE(target->IsCaptured());
    link.SetPaused(true);
    EXPECT_TRUE(target->IsCaptured()); // pausing keeps the gesture
    link.SetPaused(false);
    EXPECT_TRUE(target->IsCaptured()); // resuming re-captures at once
    link.SetEnabled(false);
    EXPECT_FALSE(target->IsCaptured());
    link.SetEnabled(true); // the source is still captured
    EXPECT_TRUE(target->IsCaptured());
    source->Release();
    EXPECT_FALSE(target->IsCaptured());
}

TEST_F(ParamLinkFixture, PausedLinkIgnoresChangesAndResynchronisesOnResume)
{
    CCaptureParamLink link(source.get(), target.get());
    link.SetNormalized(true);
    link.SetEnabled(true);
    // Counts enable events only; pausing and resuming must not look like disabling and enabling to
    // a listener.
    CCountingNotify enables(static_cast<Pellit::Core::IConstEnable&>(link).GetEventProvider());
    link.SetPaused(true);
    source->SetValue(0.9);
    EXPECT_EQ(0.0, target->GetValue());
    link.SetPaused(false);
    EXPECT_DOUBLE_EQ(90.0, target->GetValue());
    EXPECT_EQ(0, enables.count);
}

TEST_F(ParamLinkFixture, NewSourceOnAnEnabledLinkReenablesAndApplies)
{
    // A link must go before the objects it connects, so the new source is made first.
    auto other = MakeParam(0.0, 10.0, 2.0);
    CCaptureParamLink link(source.get(), target.get());
    link.SetNormalized(true);
    link.SetEnabled(true);
    CCountingNotify enables(static_cast<Pellit::Core::IConstEnable&>(link).GetEventProvider());
    // Replacing the source of an enabled link switches it off and on again, hence two events.
    // Enabling then applies the new source: 2 of 0..10 is 0.2, so 20.
    link.SetSource(other.get());
    EXPECT_EQ(2, enables.count);
    EXPECT_TRUE(link.IsEnabled());
    EXPECT_DOUBLE_EQ(20.0, target->GetValue());
    source->SetValue(1.0); // the old source is no longer heard
    EXPECT_DOUBLE_EQ(20.0, target->GetValue());
}

TEST_F(ParamLinkFixture, ReverseAndEnableNotifiersAreSeparate)
{
    CCaptureParamLink link(source.get(), target.get());
    Pellit::DataModel::IReverse& reverse = link;
    Pellit::Core::IConstEnable& enable = link;
    EXPECT_NE(&reverse.GetEventProvider(), &enable.GetEventProvider());
    CCountingNotify reverses(reverse.GetEventProvider());
    CCountingNotify enables(enable.GetEventProvider());
    link.SetReverse(true);
    // Setting the same direction again is no change and raises no second event.
    link.SetReverse(true);
    link.SetEnabled(true);
    EXPECT_EQ(1, reverses.count);
    EXPECT_EQ(1, enables.count);
}

TEST_F(ParamLinkFixture, DestroyingTheLinkDetachesFromBothEnds)
{
    {
        // The inner block ends the link while both parameters live on, so their later
        // notifications show whether it unsubscribed. Source and target were both 0 at enabling,
        // so a target still at 0 means nothing was forwarded.
        CCaptureParamLink link(source.get(), target.get());
        link.SetEnabled(true);
    }
    source->SetValue(0.5);
    target->GetParamInfo().SetMax(50.0); // would reach a dead listener
    EXPECT_EQ(0.0, target->GetValue());
}

} // namespace
