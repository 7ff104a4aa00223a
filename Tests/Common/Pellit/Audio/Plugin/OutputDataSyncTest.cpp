/*
 * Checks two building blocks of the plug-in's audio side: COutputDataSync, which counts samples
 * until the next hand-over of output data, and CMTCaptureParam, a ranged value with listeners. The
 * first test takes one sync object through rate changes, advances and resets, then tries edge
 * rates on fresh objects. The parameter tests cover clamping, capture pairing and use from two
 * threads. Listeners live on the stack, so they are removed before they go out of scope.
 */
#include "Common/Pellit/Audio/Plugin/OutputDataSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "Common/Pellit/Audio/Plugin/MTCaptureParam.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using Audio::DSP::COutputDataSync;
using DataModel::Objects::CMTCaptureParam;
using DataModel::Objects::CParamInfo;

namespace {

using Counter = ZMTest::CCountingNotify;

} // namespace

TEST(OutputDataSyncTest, PeriodFollowsTheRatesAndASampleRateChangeIsDueAtOnce)
{
    COutputDataSync sync;
    sync.SetRefreshRate(50.0);
    sync.SetSampleRate(44100.0);
    // 44100 samples a second over 50 refreshes a second gives 882 samples between hand-overs.
    EXPECT_EQ(sync.GetPeriod(), 882);
    EXPECT_TRUE(sync.IsSyncDue());
    sync.ResetSyncCounter();
    sync.AdvanceSyncCounter(881);
    EXPECT_FALSE(sync.IsSyncDue());
    sync.AdvanceSyncCounter(5000); // a long block: one hand-over, the surplus dropped
    EXPECT_TRUE(sync.IsSyncDue());
    sync.ResetSyncCounter();
    EXPECT_FALSE(sync.IsSyncDue());

    sync.AdvanceSyncCounter(100);
    sync.SetRefreshRate(25.0); // keeps the elapsed count
    EXPECT_EQ(sync.GetPeriod(), 1764);
    EXPECT_EQ(sync.GetElapsed(), 100);
    // The new period is 48000 / 25 = 1920 with only 100 samples counted, so it is the rate change
    // that makes the sync due.
    sync.SetSampleRate(48000.0);
    EXPECT_EQ(sync.GetPeriod(), 1920);
    EXPECT_TRUE(sync.IsSyncDue());

    // A zero, negative or NaN rate gives period 0. The tiny rate 1e-300 gives a quotient far above
    // 32 bits, which must stop at the largest int32_t.
    struct Case
    {
        double refresh, sample;
        int32_t period;
    } cases[] = {{0.0, 44100.0, 0},
                 {50.0, 0.0, 0},
                 {50.0, 48000.0, 960},
                 {1e-300, 44100.0, std::numeric_limits<int32_t>::max()},
                 {std::numeric_limits<double>::quiet_NaN(), 44100.0, 0},
                 {-50.0, 44100.0, 0}};
    for (const Case& c : cases) {
        COutputDataSync s;
        s.SetRefreshRate(c.refresh);
        s.SetSampleRate(c.sample);
        EXPECT_EQ(s.GetPeriod(), c.period) << c.refresh << " " << c.sample;
        EXPECT_TRUE(s.IsSyncDue());
    }

    COutputDataSync stalled;
    stalled.SetRefreshRate(50.0);
    stalled.SetSampleRate(44100.0);
    // Three such blocks add up to more than an int32_t holds; a count that wrapped to a negative
    // number would look as if nothing were due.
    for (int i = 0; i < 3; ++i)
        stalled.AdvanceSyncCounter(std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(stalled.IsSyncDue());
}

TEST(MTCaptureParamTest, HoldsItsRangeAndNotifiesOnChange)
{
    CMTCaptureParam param;
    param.SetInfo(CParamInfo(DataModel::Objects::ParamTypeReal, -60.0, 6.0, 0.0, "Peak"));
    Counter changes, captures, releases;
    param.GetValueChangedEventProvider().AddNotify(&changes);
    param.GetCaptureEventProvider().AddNotify(&captures);
    param.GetReleaseEventProvider().AddNotify(&releases);
    param.SetValue(10.0);
    EXPECT_EQ(param.GetValue(), 6.0);
    // 10.0 was already clamped to 6.0, so this call changes nothing and the count stays at 1.
    param.SetValue(6.0);
    EXPECT_EQ(changes.count.load(), 1);
    param.SetValue(-100.0);
    EXPECT_EQ(param.GetValue(), -60.0);
    // A release without a capture and a second capture in a row raise no event, which leaves one
    // of each.
    param.Release();
    param.Capture();
    param.Capture();
    param.Release();
    EXPECT_EQ(captures.count.load(), 1);
    EXPECT_EQ(releases.count.load(), 1);

    CMTCaptureParam copy(param);
    EXPECT_EQ(copy.GetValue(), -60.0);
    EXPECT_STREQ(copy.GetInfo().GetName(), "Peak");
    EXPECT_FALSE(copy.IsCaptured());
    param.GetValueChangedEventProvider().RemoveNotify(&changes);
    param.GetCaptureEventProvider().RemoveNotify(&captures);
    param.GetReleaseEventProvider().RemoveNotify(&releases);
}

TEST(MTCaptureParamTest, ListenersComeAndGoWhileAnotherThreadSetsValues)
{
    CMTCaptureParam param;
    param.SetInfo(CParamInfo(DataModel::Objects::ParamTypeReal, 0.0, 1000.0, 0.0));
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int i = 0; i < 2000; ++i)
            param.SetValue(i % 1000);
        done = true;
    });
    // Each pass destroys its listener right after RemoveNotify, so the audio thread must no longer
    // be calling it once that returns.
    while (!done.load()) {
        Counter listener;
        param.GetValueChangedEventProvider().AddNotify(&listener);
        param.GetValueChangedEventProvider().RemoveNotify(&listener);
        (void)param.GetValue();
    }
    audio.join();
    // The last value set is 1999 % 1000 = 999; join makes sure that it has been set.
    EXPECT_EQ(param.GetValue(), 999.0);
}
