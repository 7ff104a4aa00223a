/*
 * Checks parameters whose value is computed: a curve taken at one parameter, or a surface taken at
 * two. The value is worked out from the current sources, and a change in one of them is passed on
 * as a change of the value. Captures of the sources are merged into one gesture, which lasts as
 * long as one of them is held. When a source is missing, the value falls back to the default in
 * its own description.
 */
#include <gtest/gtest.h>

#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureFunctionValueParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/Math/FunctionsOperation.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "LinkTestHelpers.h"

using namespace Pellit::DataModel::Objects;
using ZMTest::CCountingNotify;
using ZMTest::MakeParam;

namespace {

// y = 2x, as the sum of two identities.
Pellit::Math::CFunctionsSum Doubling()
{
    Pellit::Math::CFunctionsSum sum(2, 0);
    sum.SetFunction(0, Pellit::Math::FunctionsLibrary::IdentityFunction());
    sum.SetFunction(1, Pellit::Math::FunctionsLibrary::IdentityFunction());
    return sum;
}

class CurveValueFixture : public ::testing::Test
{
protected:
    CurveValueFixture()
    {
        // With x at 3 the value starts at 2 * 3 = 6, well apart from the default of 1.5 that the
        // tests expect once a source is gone.
        curve.SetValue(Doubling());
        CParamInfo y(ParamTypeReal, 0.0, 100.0, 1.5, "gain", "dB");
        curve.GetCurveInfo().SetYInfo(y);
        changes.count = 0; // the set-up above is not part of the tests
    }

    // The order matters: the value is built on the curve and x, the counter listens to the value,
    // and destruction runs the other way round.
    CCaptureCurve curve;
    std::unique_ptr<CCaptureParam> x = MakeParam(0.0, 10.0, 3.0);
    CCaptureCurveValueParam value{&curve, x.get()};
    CCountingNotify changes{value.GetValueChangedEventProvider()};
};

TEST_F(CurveValueFixture, IsTheCurveAtTheParameterAndAnnouncesEachSourceChange)
{
    EXPECT_EQ(6.0, value.GetValue());
    x->SetValue(4.0);
    EXPECT_EQ(1, changes.count);
    EXPECT_EQ(8.0, value.GetValue());
    curve.SetValue(Doubling()); // the same function still counts
    EXPECT_EQ(2, changes.count);
}

TEST_F(CurveValueFixture, TheDescriptionFollowsTheCurvesYAxis)
{
    EXPECT_STREQ("dB", value.GetInfo().GetUnit());
    CParamInfo y(ParamTypeReal, 0.0, 100.0, 1.5, "gain", "Hz");
    curve.GetCurveInfo().SetYInfo(y);
    EXPECT_STREQ("Hz", value.GetInfo().GetUnit());
}

TEST_F(CurveValueFixture, AfterDisconnectItIsTheDefaultAndHearsNothing)
{
    value.Disconnect();
    // The value drops from 6 to 1.5, but the count of 0 below shows that Disconnect itself
    // announces no change either.
    EXPECT_EQ(1.5, value.GetValue());
    x->SetValue(5.0);
    curve.SetValue(Doubling());
    EXPECT_EQ(0, changes.count);
}

TEST_F(CurveValueFixture, GesturesOfTheSourcesMergeIntoOne)
{
    CCountingNotify captures(value.GetCaptureEventProvider());
    CCountingNotify releases(value.GetReleaseEventProvider());
    x->Capture();
    curve.Capture();
    EXPECT_EQ(1, captures.count);
    // The curve still holds the gesture, so the release is passed on only when the last source
    // lets go.
    x->Release();
    EXPECT_EQ(0, releases.count);
    EXPECT_TRUE(value.IsCaptured());
    curve.Release();
    EXPECT_EQ(1, releases.count);
    EXPECT_FALSE(value.IsCaptured());
}

TEST_F(CurveValueFixture, ASourceThatGoesWhileEditedEndsItsPartOfTheGesture)
{
    CCountingNotify releases(value.GetReleaseEventProvider());
    x->Capture();
    // No release can be heard from x after this, so taking it away has to end the gesture in its
    // place.
    value.SetXParam(nullptr);
    EXPECT_FALSE(value.IsCaptured());
    EXPECT_EQ(1, releases.count);
    EXPECT_EQ(1.5, value.GetValue());
}

TEST(SurfaceValueParam, EvaluatesTheSurfaceAtXThenY)
{
    CCaptureSurface surface;
    // The order of the arguments shows in a difference: 7 - 2 = 5, then 7 - 3 = 4 once y has
    // changed.
    surface.SetValue(Pellit::Math::TBinaryFunction<&Pellit::Math::FunctionsLibrary::Difference>());
    auto x = MakeParam(0.0, 10.0, 7.0);
    auto y = MakeParam(0.0, 10.0, 2.0);
    CCaptureSurfaceValueParam value(&surface, x.get(), y.get());
    EXPECT_EQ(5.0, value.GetValue());
    CCountingNotify changes(value.GetValueChangedEventProvider());
    y->SetValue(3.0);
    EXPECT_EQ(1, changes.count);
    EXPECT_EQ(4.0, value.GetValue());
    y->Capture();
    EXPECT_TRUE(value.IsCaptured());
    value.Disconnect();
    // The parameter y is still captured itself; only the computed value has let go.
    EXPECT_FALSE(value.IsCaptured());
    EXPECT_EQ(value.GetInfo().GetDefault(), value.GetValue());
}

} // namespace
