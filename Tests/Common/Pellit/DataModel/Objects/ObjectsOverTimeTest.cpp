/*
 * Checks recorders that sample a source at each timer tick and offer the recent past as a function
 * of time: a parameter becomes a curve, a curve becomes a surface. Time 0 is the newest sample and
 * earlier samples lie at negative times, in seconds. The tests move a manual clock and timer
 * together, so sample times are known, and then evaluate the result. Duration and refresh time
 * decide the capacity of the history, which is rounded up to a power of two and bounded.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurfaceFromCurveOverTime.h"
#include "Common/Pellit/DataModel/Objects/CurveFromParamOverTime.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "LinkTestHelpers.h"

using namespace Pellit::DataModel::Objects;
using ZMTest::CCountingNotify;
using ZMTest::MakeParam;

namespace {

class CurveOverTimeFixture : public ::testing::Test
{
protected:
    // Differs from the parameter's value of 1.0, so a result of 0.25 shows that the default was
    // used and not a sample.
    CurveOverTimeFixture() { param->GetParamInfo().SetDefault(0.25); }

    void Step(double ms) { time.Step(ms); }
    double At(double t) const { return recorder.GetValue().Evaluate(t); }

    ZMTest::ManualTime time;
    ZMTest::ManualTimerProvider& timer = time.timer;
    ZMTest::ManualStopwatch& clock = time.clock;
    std::unique_ptr<CCaptureParam> param = MakeParam(0.0, 10.0, 1.0);
    // Declared last because it takes pointers to the members above; it is also destroyed first,
    // while the timer it is registered with still exists.
    CCurveFromParamOverTime recorder{param.get(), &timer, &clock};
};

TEST_F(CurveOverTimeFixture, DefaultsSampleEveryFiftyMillisecondsForTenSeconds)
{
    ASSERT_EQ(1u, timer.timers.size());
    EXPECT_EQ(50, timer.timers[0].period);
    EXPECT_EQ(50u, recorder.GetRefreshTime());
    EXPECT_EQ(10000, recorder.GetDuration());
    EXPECT_EQ(256, recorder.GetHistory().GetCapacity()); // 200 rounded up
    EXPECT_FALSE(recorder.IsCaptured());
}

TEST_F(CurveOverTimeFixture, TheDurationIsConvertedInSinglePrecision)
{
    recorder.SetDuration(3000);
    // This is the next float above 3: between 2 and 4 floats are 2^-22 apart, about 2.4e-7. For
    // 5000 the result is exactly 5.
    EXPECT_EQ(3.000000238418579, recorder.GetHistory().GetDuration());
    recorder.SetDuration(5000);
    EXPECT_EQ(5.0, recorder.GetHistory().GetDuration());
    // 5000 ms at 50 ms each make 100 samples, rounded up to 128.
    EXPECT_EQ(128, recorder.GetHistory().GetCapacity());
    // The axis ends at now, so it runs from minus the duration to 0.
    const IConstParamInfo& time = recorder.GetInfo().GetXInfo();
    EXPECT_EQ(-5.0, time.GetMin());
    EXPECT_EQ(0.0, time.GetMax());
    EXPECT_STREQ("time", time.GetName());
    EXPECT_STREQ("s", time.GetUnit());
}

TEST_F(CurveOverTimeFixture, RefreshTimesBelowTwoCountAsOneMillisecond)
{
    recorder.SetDuration(5000);
    for (unsigned int ms : {0u, 1u}) {
        recorder.SetRefreshTime(ms);
        // Both refresh times give 5000 samples, rounded up to 8192; counting 0 as 1 keeps the
        // division defined.
        EXPECT_EQ(8192, recorder.GetHistory().GetCapacity()) << ms;
        // The timer receives the number as it was set, so 0 stays 0 here although the capacity
        // counts it as 1.
        EXPECT_EQ(static_cast<int32_t>(ms), timer.timers[0].period);
    }
}

// Skin numbers used to reach the capacity unchecked.
TEST_F(CurveOverTimeFixture, NegativeOrHugeSkinNumbersGiveBoundedHistories)
{
    recorder.SetDuration(-5000);
    // A negative duration counts as 0, and the history keeps room for one sample.
    EXPECT_EQ(1, recorder.GetHistory().GetCapacity());
    EXPECT_EQ(0, recorder.GetDuration());
    EXPECT_EQ(0.0, recorder.GetInfo().GetXInfo().GetMin());
    recorder.SetDuration(INT_MAX);
    EXPECT_EQ(static_cast<int32_t>(CCurveFromParamOverTime::MaxSamples), recorder.GetHistory().GetCapacity());
    recorder.SetRefreshTime(1);
    EXPECT_EQ(static_cast<int32_t>(CCurveFromParamOverTime::MaxSamples), recorder.GetHistory().GetCapacity());
    recorder.SetRefreshTime(UINT_MAX);
    // UINT_MAX does not fit the signed period and would turn negative in a plain cast, so it is
    // limited to the largest int32.
    EXPECT_EQ(INT32_MAX, timer.timers[0].period);
}

TEST_F(CurveOverTimeFixture, RecordsTheParameterAndInterpolatesBetweenSamples)
{
    EXPECT_EQ(0.25, At(0.0)); // no sample yet: the description's default
    Step(50);
    Step(50);
    param->SetValue(2.0);
    // Setting the parameter does not record anything by itself; the 2.0 appears only with the next
    // tick.
    EXPECT_EQ(1.0, At(0.0));
    Step(50);
    EXPECT_EQ(2.0, At(0.0));
    EXPECT_NEAR(1.0, At(-0.1), 1e-6); // sample times are single precision
    // Halfway between the samples at -0.05 (1.0) and 0 (2.0), so linear interpolation gives 1.5.
    EXPECT_NEAR(1.5, At(-0.025), 1e-6);
    EXPECT_EQ(0.25, At(-5.0)); // beyond the oldest sample
}

TEST_F(CurveOverTimeFixture, EveryTickFiresWhilePausedNoneDoes)
{
    CCountingNotify changes(recorder.GetValueChangedEventProvider());
    Step(50);
    Step(50);
    // The parameter did not change between the ticks, but each sample moves the curve along in
    // time, so each one is announced.
    EXPECT_EQ(2, changes.count);
    recorder.SetPaused(true);
    EXPECT_TRUE(recorder.IsPaused());
    Step(50);
    EXPECT_EQ(2, changes.count);
    EXPECT_EQ(2, recorder.GetHistory().GetPointsCount());
}

TEST_F(CurveOverTimeFixture, DisconnectKeepsTheSamplesWithZeroBeyondThem)
{
    Step(50);
    Step(50);
    CCountingNotify changes(recorder.GetValueChangedEventProvider());
    recorder.Disconnect();
    Step(50);
    EXPECT_EQ(0, changes.count);
    EXPECT_EQ(1.0, At(0.0));
    // Beyond the samples the curve gave the parameter's default of 0.25 while connected; after
    // disconnecting it gives 0.
    EXPECT_EQ(0.0, At(-5.0));
    param->GetParamInfo().SetUnit("dB"); // no longer followed
    EXPECT_EQ(nullptr, recorder.GetInfo().GetYInfo().GetUnit());
}

TEST_F(CurveOverTimeFixture, TheYAxisFollowsTheParametersDescription)
{
    param->GetParamInfo().SetUnit("dB");
    EXPECT_STREQ("dB", recorder.GetInfo().GetYInfo().GetUnit());
    param->GetParamInfo().SetDefault(0.5);
    // No tick has come yet, so the recorder answers with the parameter's current default.
    EXPECT_EQ(0.5, At(0.0));
}

TEST(CurveOverTimeLifetime, DestructionUnregistersTheTimer)
{
    ZMTest::ManualTimerProvider timer;
    {
        // Registers with the timer even without a parameter; the timer is declared outside the
        // block so that it can be inspected afterwards.
        CCurveFromParamOverTime recorder(nullptr, &timer);
        EXPECT_EQ(1u, timer.timers.size());
    }
    EXPECT_TRUE(timer.timers.empty());
}

class SurfaceOverTimeFixture : public ::testing::Test
{
protected:
    SurfaceOverTimeFixture()
    {
        curve.SetValue(Pellit::Math::CConstantFunction(3.0));
        recorder.SetDuration(10000);
    }

    void Step(double ms) { time.Step(ms); }

    ZMTest::ManualTime time;
    ZMTest::ManualTimerProvider& timer = time.timer;
    ZMTest::ManualStopwatch& clock = time.clock;
    CCaptureCurve curve;
    CCaptureSurfaceFromCurveOverTime recorder{&curve, &timer, &clock};
};

TEST_F(SurfaceOverTimeFixture, RecordsCopiesOfTheCurveEveryHundredMilliseconds)
{
    EXPECT_EQ(100, timer.timers[0].period);
    // 10000 ms at 100 ms each make 100 samples, rounded up to 128; with 5000 ms it is 50 and 64.
    EXPECT_EQ(128, recorder.GetHistory().GetCapacity());
    recorder.SetDuration(5000);
    EXPECT_EQ(64, recorder.GetHistory().GetCapacity());
    Step(100);
    curve.SetValue(Pellit::Math::CConstantFunction(4.0));
    Step(100);
    EXPECT_EQ(4.0, recorder.GetValue().Evaluate(0.0, 1.0));
    // The first sample must still be the constant 3 although the curve was replaced since; a
    // stored reference to the live curve would give 4 here.
    EXPECT_NEAR(3.0, recorder.GetValue().Evaluate(-0.1, 1.0), 1e-6); // sample times are single precision
}

TEST_F(SurfaceOverTimeFixture, DurationAndDisconnectFireAndTheDefaultBecomesZero)
{
    CCountingNotify changes(recorder.GetValueChangedEventProvider());
    recorder.SetDuration(-1);
    EXPECT_EQ(1, recorder.GetHistory().GetCapacity());
    recorder.SetDuration(INT_MAX);
    EXPECT_EQ(static_cast<int32_t>(CCaptureSurfaceFromCurveOverTime::MaxSamples), recorder.GetHistory().GetCapacity());
    Step(100);
    recorder.Disconnect();
    // Two duration changes, one tick and the disconnect make four events.
    EXPECT_EQ(4, changes.count);
    EXPECT_EQ(0.0, recorder.GetValue().Evaluate(-5.0, 1.0));
    // The last recorded curve survives the disconnect; only the range beyond the samples falls to
    // 0.
    EXPECT_EQ(3.0, recorder.GetValue().Evaluate(0.0, 1.0));
}

} // namespace
