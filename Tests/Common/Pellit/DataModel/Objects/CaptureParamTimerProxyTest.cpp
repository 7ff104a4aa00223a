#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Common/Pellit/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Common/Pellit/System/MTEventProvider.h"
#include "LinkTestHelpers.h"
#include "Support/ManualTimerProvider.h"

using namespace Pellit::DataModel::Objects;
using ZMTest::CLoggingNotify;
using ZMTest::MakeParam;

namespace {

// A parameter that other threads may write: the value and the captured flag are atomic, and it can
// change silently (without announcing), as some sources of the frame do.
class CSharedParam : public virtual ICaptureParam
{
public:
    double GetValue() const override { return value.load(); }
    void SetValue(double v) override
    {
        SetSilently(v);
        valueChanged.Notify();
        if (afterWrite)
            afterWrite();
    }
    void SetSilently(double v)
    {
        value.store(v < info.GetMin() ? info.GetMin() : v > info.GetMax() ? info.GetMax() : v);
    }
    Pellit::Core::IEventProvider& GetValueChangedEventProvider() override { return valueChanged; }
    Pellit::Core::IEventProvider& GetCaptureEventProvider() override { return capture; }
    Pellit::Core::IEventProvider& GetReleaseEventProvider() override { return release; }
    bool IsCaptured() const override { return captured.load(); }
    void Capture() override
    {
        if (!captured.exchange(true))
            capture.Notify();
    }
    void Release() override
    {
        if (captured.exchange(false))
            release.Notify();
    }
    const IConstParamInfo& GetInfo() const override { return info; }
    const IConstParamInfo& GetInfo() override { return info; }

    CParamInfo info{ParamTypeReal, 0.0, 100.0, 0.0};
    std::function<void()> afterWrite;

private:
    std::atomic<double> value{0.0};
    std::atomic<bool> captured{false};
    // Fired from several threads.
    Pellit::System::CMTEventProvider valueChanged;
    Pellit::System::CMTEventProvider capture;
    Pellit::System::CMTEventProvider release;
};

class TimerProxyFixture : public ::testing::Test
{
protected:
    TimerProxyFixture()
    {
        values.Attach(proxy.GetValueChangedEventProvider());
        captures.Attach(proxy.GetCaptureEventProvider());
        releases.Attach(proxy.GetReleaseEventProvider());
    }

    ZMTest::ManualTimerProvider timer;
    CSharedParam source;
    CCaptureParamTimerProxy proxy{&source, &timer};
    std::vector<std::string> log;
    CLoggingNotify values{};
    CLoggingNotify captures{};
    CLoggingNotify releases{};
};

class TaggedTimerProxyFixture : public TimerProxyFixture
{
protected:
    CLoggingNotify value{proxy.GetValueChangedEventProvider(), &log, "value"};
    CLoggingNotify capture{proxy.GetCaptureEventProvider(), &log, "capture"};
    CLoggingNotify release{proxy.GetReleaseEventProvider(), &log, "release"};
};

TEST_F(TimerProxyFixture, ManyChangesBetweenTicksGiveOneNotificationWithTheLastValue)
{
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0})
        source.SetValue(v);
    EXPECT_EQ(0, values.count);
    EXPECT_EQ(0.0, proxy.GetValue());
    timer.Tick();
    EXPECT_EQ(1, values.count);
    EXPECT_EQ(5.0, proxy.GetValue());
    timer.Tick();
    EXPECT_EQ(1, values.count);
}

TEST_F(TimerProxyFixture, WithoutPollingAnAnnouncedChangeAlwaysNotifies)
{
    source.SetValue(0.0); // announced, value unchanged
    timer.Tick();
    EXPECT_EQ(1, values.count);
}

TEST_F(TimerProxyFixture, PollingMirrorsASilentSourceOnePerActualChange)
{
    proxy.SetPolling(true);
    source.SetSilently(7.0);
    timer.Tick();
    timer.Tick();
    EXPECT_EQ(1, values.count);
    EXPECT_EQ(7.0, proxy.GetValue());
    source.SetValue(7.0);
    timer.Tick();
    EXPECT_EQ(1, values.count);
}

TEST_F(TaggedTimerProxyFixture, AGestureWithinOneTickIsReportedAsItsValueOnly)
{
    source.Capture();
    source.Release();
    timer.Tick();
    EXPECT_TRUE(log.empty());
    source.Capture();
    source.SetValue(3.0);
    source.Release();
    timer.Tick();
    EXPECT_EQ(std::vector<std::string>({"value"}), log);
}

TEST_F(TaggedTimerProxyFixture, CaptureComesBeforeTheValueOfItsTickAndReleaseAfter)
{
    source.Capture();
    source.SetValue(1.0);
    timer.Tick();
    EXPECT_TRUE(proxy.IsCaptured());
    source.SetValue(2.0);
    source.Release();
    timer.Tick();
    EXPECT_EQ(std::vector<std::string>({"capture", "value", "value", "release"}), log);
    EXPECT_FALSE(proxy.IsCaptured());
}

TEST_F(TaggedTimerProxyFixture, APausedProxyHoldsEverythingBackAndReportsTheStateOnResume)
{
    proxy.SetPaused(true);
    source.Capture();
    source.SetValue(1.0);
    source.SetValue(2.0);
    timer.Tick();
    EXPECT_TRUE(log.empty());
    proxy.SetPaused(false);
    timer.Tick();
    EXPECT_EQ(std::vector<std::string>({"capture", "value"}), log);
    EXPECT_EQ(2.0, proxy.GetValue());
}

TEST_F(TimerProxyFixture, DisabledUpdatesKeepTheChangePendingUntilEnabled)
{
    proxy.EnableUpdates(false);
    source.SetValue(4.0);
    timer.Tick();
    EXPECT_EQ(0, values.count);
    proxy.EnableUpdates(true);
    timer.Tick();
    EXPECT_EQ(1, values.count);
    EXPECT_EQ(4.0, proxy.GetValue());
}

// The proxy used to keep reporting the value it was given although the target clamped it.
TEST_F(TimerProxyFixture, WritingThroughTheProxyReportsWhatTheTargetHolds)
{
    proxy.SetValue(150.0);
    EXPECT_EQ(100.0, source.GetValue());
    EXPECT_EQ(100.0, proxy.GetValue());
    EXPECT_EQ(1, values.count);
    timer.Tick(); // the write's own announcement is not replayed
    EXPECT_EQ(1, values.count);
    proxy.SetValue(100.0); // same as held: nothing new
    EXPECT_EQ(1, values.count);
}

// The writable proxy used to clear "change pending" after the write, dropping a change that another
// thread announced meanwhile.
TEST_F(TimerProxyFixture, AChangeAnnouncedDuringAWriteIsNotLost)
{
    source.afterWrite = [this] {
        source.afterWrite = nullptr;
        source.SetValue(42.0); // as if another thread wrote just after the proxy's write
    };
    proxy.SetValue(10.0);
    timer.Tick();
    EXPECT_EQ(42.0, proxy.GetValue());
}

TEST_F(TimerProxyFixture, GesturesThroughTheProxyAreReportedAtOnceAndNotReplayed)
{
    proxy.Capture();
    EXPECT_TRUE(source.IsCaptured());
    EXPECT_EQ(1, captures.count);
    proxy.Release();
    EXPECT_EQ(1, releases.count);
    timer.Tick();
    EXPECT_EQ(1, captures.count);
    EXPECT_EQ(1, releases.count);
}

TEST_F(TimerProxyFixture, SetRefreshTimeAlwaysReplacesTheTimer)
{
    ASSERT_EQ(1u, timer.timers.size());
    // Counted, not compared by address: the new command may reuse the freed one's memory.
    const int adds = timer.adds;
    const int removes = timer.removes;
    proxy.SetRefreshTime(50);
    EXPECT_EQ(removes + 1, timer.removes);
    EXPECT_EQ(adds + 1, timer.adds);
    ASSERT_EQ(1u, timer.timers.size());
    proxy.SetRefreshTime(30);
    EXPECT_EQ(30, timer.timers[0].period);
    EXPECT_EQ(30u, proxy.GetRefreshTime());
}

TEST(TimerProxyLifetime, DestructionUnsubscribesAndUnregisters)
{
    ZMTest::ManualTimerProvider timer;
    auto source = MakeParam(0.0, 1.0, 0.0);
    {
        CConstCaptureParamTimerProxy proxy(source.get(), &timer);
        EXPECT_EQ(source->GetInfo().GetMax(), proxy.GetInfo().GetMax());
    }
    EXPECT_TRUE(timer.timers.empty());
    source->SetValue(0.5); // would reach a dead listener
    source->Capture();
}

// Another thread writes and gestures on the source while the timer thread ticks and the GUI writes
// through the proxy: the flags are atomic, and the last state always arrives.
TEST(TimerProxyThreads, ConcurrentChangesAlwaysEndInTheLatestState)
{
    ZMTest::ManualTimerProvider timer;
    CSharedParam source;
    CCaptureParamTimerProxy proxy(&source, &timer);
    std::atomic<bool> stopWrites{false};
    std::atomic<bool> writesStopped{false};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= 20000; ++i) {
            source.Capture();
            source.SetValue(i % 100);
            source.Release();
        }
        // The last word is the writer's: the GUI stops writing through the proxy first.
        stopWrites.store(true);
        while (!writesStopped.load())
            std::this_thread::yield();
        source.SetValue(77.0);
        done.store(true);
    });
    int ticks = 0;
    while (!done.load()) {
        timer.Tick();
        if (stopWrites.load())
            writesStopped.store(true);
        else if (++ticks % 7 == 0)
            proxy.SetValue(ticks % 50);
    }
    writer.join();
    timer.Tick();
    EXPECT_EQ(77.0, proxy.GetValue());
    EXPECT_FALSE(proxy.IsCaptured());
}

} // namespace
