/*
 * Drives proxies that mirror a value and its gesture state from a source and pass source events on
 * only when a timer ticks. Fake factories play the source: they raise events at once, count the
 * copies they hand out and let a test change the value behind the proxy's back. A manual timer
 * provider decides when a tick happens, so the cases can check what is held back before it and
 * what is announced by it. Writes and gestures made through a writable proxy take the other way:
 * they reach the source immediately and notify without waiting for a tick.
 */
#include "Common/Pellit/DataModel/Capture/CaptureObjectTimerProxy.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Pellit/Audio/Plugin/ValueFactory.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Support/CountingNotify.h"
#include "Support/ManualTimerProvider.h"

using namespace Pellit;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstStringInfo;

namespace {

// What every fake factory shares: providers, the gesture state (each gesture notifies) and the
// description.
template <class Face, class InfoClass>
class FactoryBase : public virtual Face
{
public:
    Core::IEventProvider& GetValueChangedEventProvider() override { return changed; }
    Core::IEventProvider& GetCaptureEventProvider() override { return capture; }
    Core::IEventProvider& GetReleaseEventProvider() override { return release; }
    bool IsCaptured() const override { return captured; }
    void Capture() override
    {
        captured = true;
        capture.Notify();
    }
    void Release() override
    {
        captured = false;
        release.Notify();
    }
    const typename InfoClass::Face& GetInfo() const override { return info; }
    const typename InfoClass::Face& GetInfo() override { return info; }

    // Covers all three providers, so one forgotten removal in a proxy's destructor is enough to
    // keep it true.
    bool HasListeners() const { return changed.HasListeners() || capture.HasListeners() || release.HasListeners(); }

    Core::CEventProvider changed, capture, release;
    bool captured = false;
    InfoClass info;
    // Counts the copies handed out, which shows whether a proxy answered from its own copy or went
    // to the source. It is mutable because GetValue is const.
    mutable int reads = 0;
};

struct StringInfoClass : DataModel::Objects::CStringInfo
{
    using Face = IConstStringInfo;
};
struct CurveInfoClass : DataModel::Objects::CCurveInfo
{
    using Face = IConstCurveInfo;
};

using ITextFactory = DataModel::TICaptureObjectFactory<const char*, IConstStringInfo>;
using IConstTextFactory = DataModel::TIConstCaptureObjectFactory<const char*, IConstStringInfo>;

// A text shared by the frame: the getter hands out a new[] copy (null while there is no text).
class TextFactory : public FactoryBase<ITextFactory, StringInfoClass>
{
public:
    char* GetValue() const override
    {
        ++reads;
        return hasText ? Core::Detail::TFactoryCopy<const char*>::Copy(text.c_str()) : nullptr;
    }
    // With raceDuringWrite set, a second change arrives from another thread before this call
    // returns. The immediate join makes the order certain: the source ends up holding "other
    // thread", not the value just written.
    void SetValue(const char* value) override
    {
        Change(value);
        if (raceDuringWrite)
            std::thread([this] { Change("other thread"); }).join();
    }
    // A std::string cannot be built from null, so hasText keeps "no text" apart from an empty
    // text. The notification comes last, so a listener that reads the source at once sees the new
    // state.
    void Change(const char* value)
    {
        text = value != nullptr ? value : "";
        hasText = value != nullptr;
        changed.Notify();
    }

    std::string text = "first";
    bool hasText = true;
    bool raceDuringWrite = false;
};

using TextProxy = DataModel::TCaptureObjectTimerProxy<const char*, IConstStringInfo, IConstTextFactory, ITextFactory>;
using ConstTextProxy = DataModel::TConstCaptureObjectTimerProxy<const char*, IConstStringInfo, IConstTextFactory>;

// Records the proxy's events in the order they fire.
struct EventLog
{
    struct Entry : Core::INotify
    {
        Entry(EventLog& log, const char* name) : log(log), name(name) {}
        void Notify() override { log.events.push_back(name); }
        EventLog& log;
        const char* name;
    };

    explicit EventLog(DataModel::TIConstCaptureObject<const char*, IConstStringInfo>& proxy)
    {
        proxy.GetValueChangedEventProvider().AddNotify(&changed);
        proxy.GetCaptureEventProvider().AddNotify(&capture);
        proxy.GetReleaseEventProvider().AddNotify(&release);
    }
    // Empties the log as it returns it, so each expectation covers only the events since the
    // previous call.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    Entry changed{*this, "changed"}, capture{*this, "capture"}, release{*this, "release"};
};

using Events = std::vector<std::string>;

// Each test creates its proxy as a local, so the proxy is destroyed before the source and timers
// it has to unregister from.
class TimerProxyTest : public ::testing::Test
{
protected:
    TextFactory source;
    ZMTest::ManualTimerProvider timers;
};

TEST_F(TimerProxyTest, ABeginningGestureComesBeforeTheRefreshAndAnEndingOneAfterIt)
{
    ConstTextProxy proxy(&source, &timers);
    EventLog log(proxy);
    ASSERT_EQ(timers.timers.size(), 1u);
    EXPECT_EQ(timers.timers[0].period, 50);

    source.Capture();
    source.Change("a");
    timers.Tick();
    EXPECT_EQ(log.Take(), (Events{"capture", "changed"}));
    source.Release();
    // The release was raised before this change, yet the tick announces the change first: a
    // listener gets the last value of a gesture before it hears that the gesture is over.
    source.Change("b");
    timers.Tick();
    EXPECT_EQ(log.Take(), (Events{"changed", "release"}));
    timers.Tick();
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(TimerProxyTest, GesturesThatComeAndGoBetweenTicksAnnounceNothing)
{
    ConstTextProxy proxy(&source, &timers);
    EventLog log(proxy);
    source.Capture();
    source.Release();
    // The tick compares the state the source has reached with the one last announced. Captured and
    // released again equals the starting state, so there is nothing to report.
    timers.Tick();
    source.Capture();
    timers.Tick();
    // Drops the "capture" event of the tick above, so that only the release and capture pair below
    // is judged.
    log.Take();
    source.Release();
    source.Capture();
    timers.Tick();
    EXPECT_EQ(log.Take(), Events{});
    EXPECT_TRUE(proxy.IsCaptured());
}

TEST_F(TimerProxyTest, ValuesAreCopiedOnlyWhenReadAfterAChange)
{
    ConstTextProxy proxy(&source, &timers);
    EventLog log(proxy);
    // Neither creating the proxy nor listening to it copies the text; the first read does.
    EXPECT_EQ(source.reads, 0);
    EXPECT_STREQ(proxy.GetValue(), "first");
    EXPECT_STREQ(proxy.GetValue(), "first");
    EXPECT_EQ(source.reads, 1);

    source.Change("a");
    source.Change("b");
    source.Change("c");
    EXPECT_STREQ(proxy.GetValue(), "first");
    timers.Tick();
    // Three changes collapse into one event, and the tick itself still copies nothing. Only the
    // read after it fetches the text, so "a" and "b" are never copied.
    EXPECT_EQ(log.Take(), Events{"changed"});
    EXPECT_EQ(source.reads, 1);
    EXPECT_STREQ(proxy.GetValue(), "c");
    EXPECT_EQ(source.reads, 2);

    // A source without text leaves the copy empty: every read asks again.
    source.Change(nullptr);
    timers.Tick();
    EXPECT_STREQ(proxy.GetValue(), "");
    EXPECT_STREQ(proxy.GetValue(), "");
    // Two reads before the text went away plus one for each of the two reads after it.
    EXPECT_EQ(source.reads, 4);
}

TEST_F(TimerProxyTest, PausingStopsTheWholeTickWhileWritesStillGoThrough)
{
    TextProxy proxy(&source, &timers);
    EventLog log(proxy);
    EXPECT_STREQ(proxy.GetValue(), "first");
    proxy.SetPaused(true);
    EXPECT_TRUE(proxy.IsPaused());
    source.Capture();
    source.Change("a");
    timers.Tick();
    EXPECT_EQ(log.Take(), Events{});
    EXPECT_STREQ(proxy.GetValue(), "first");

    // A write bypasses the pause in both directions: the source has the text and the proxy's
    // listeners are told before any tick. The capture raised earlier stays held back until the
    // pause ends.
    proxy.SetValue("mine");
    EXPECT_EQ(source.text, "mine");
    EXPECT_EQ(log.Take(), Events{"changed"});

    proxy.SetPaused(false);
    timers.Tick();
    // The change pending from before the write refreshes once.
    EXPECT_EQ(log.Take(), (Events{"capture", "changed"}));
    EXPECT_STREQ(proxy.GetValue(), "mine");
}

TEST_F(TimerProxyTest, WithUpdatesOffGesturesFlowAndTheRefreshFollowsLater)
{
    ConstTextProxy proxy(&source, &timers);
    EventLog log(proxy);
    // Fills the local copy while the source still says "first". The later check that "first" is
    // still shown needs that copy, as the source holds "a" by then.
    proxy.GetValue();
    proxy.EnableUpdates(false);
    source.Change("a");
    source.Capture();
    timers.Tick();
    // The tick delivers the gesture but keeps the change pending, so no further source event is
    // needed once updates are on again.
    EXPECT_EQ(log.Take(), Events{"capture"});
    EXPECT_STREQ(proxy.GetValue(), "first");
    proxy.EnableUpdates(true);
    timers.Tick();
    EXPECT_EQ(log.Take(), Events{"changed"});
    EXPECT_STREQ(proxy.GetValue(), "a");
}

// The write's own echo needs no refresh, but a change that another thread makes meanwhile is kept.
TEST_F(TimerProxyTest, AWriteNotifiesOnceAndKeepsAChangeFromAnotherThread)
{
    TextProxy proxy(&source, &timers);
    EventLog log(proxy);
    // Writing the text that is already there still notifies, both times: a write does not compare
    // values.
    proxy.SetValue("first");
    proxy.SetValue("first");
    EXPECT_EQ(log.Take(), (Events{"changed", "changed"}));
    timers.Tick();
    EXPECT_EQ(log.Take(), Events{});

    source.raceDuringWrite = true;
    proxy.SetValue("mine");
    // The other thread's change is not announced during the write. It is left for the next tick,
    // after which the proxy shows that text rather than "mine".
    EXPECT_EQ(log.Take(), Events{"changed"});
    timers.Tick();
    EXPECT_EQ(log.Take(), Events{"changed"});
    EXPECT_STREQ(proxy.GetValue(), "other thread");
}

TEST_F(TimerProxyTest, LocalGesturesForwardAlwaysAndFireOnlyOnAChange)
{
    TextProxy proxy(&source, &timers);
    EventLog log(proxy);
    ZMTest::CCountingNotify forwarded;
    source.release.AddNotify(&forwarded);
    // The proxy is not captured here, yet the source still receives the release; only the proxy's
    // own event depends on its state changing.
    proxy.Release();
    EXPECT_EQ(forwarded.Take(), 1);
    EXPECT_EQ(log.Take(), Events{});
    source.release.RemoveNotify(&forwarded);
    proxy.Capture();
    proxy.Capture();
    EXPECT_TRUE(source.IsCaptured());
    EXPECT_EQ(log.Take(), Events{"capture"});
    // The source's own capture event finds the proxy captured already.
    timers.Tick();
    proxy.Release();
    // The source's release event finds the proxy released already, so the log below holds one
    // "release" and not two.
    timers.Tick();
    EXPECT_EQ(log.Take(), Events{"release"});
}

TEST_F(TimerProxyTest, RefreshTimeRegistersAnewAndReportsThePeriodAskedFor)
{
    ConstTextProxy proxy(&source, &timers);
    const int adds = timers.adds;
    // The period is unchanged, yet the old registration is removed and a new one added, leaving
    // exactly one timer.
    proxy.SetRefreshTime(50);
    EXPECT_EQ(timers.adds, adds + 1);
    EXPECT_EQ(timers.removes, 1);
    ASSERT_EQ(timers.timers.size(), 1u);
    proxy.SetRefreshTime(7);
    EXPECT_EQ(proxy.GetRefreshTime(), 7u);
    EXPECT_EQ(timers.timers[0].period, 7);
    // A period beyond what a timer takes stays the longest one, not a negative one.
    proxy.SetRefreshTime(UINT_MAX);
    // The timer's period is signed, so UINT_MAX has to be limited to INT_MAX on its way there,
    // while the getter still returns the unsigned number asked for.
    EXPECT_EQ(timers.timers[0].period, INT_MAX);
    EXPECT_EQ(proxy.GetRefreshTime(), UINT_MAX);
}

// The pause switch published beside a proxy is a boolean wrapper over the proxy's pause accessors.
TEST_F(TimerProxyTest, APauseSwitchDrivesThePauseFlag)
{
    TextProxy proxy(&source, &timers);
    using Switch = DataModel::TCaptureValueWrapper<ConstTextProxy, DataModel::Objects::IConstParamInfo,
                                                   DataModel::Objects::CParamInfo, bool>;
    // The wrapper is built on the read-only proxy type, whose pause accessors it calls; a writable
    // proxy converts to it.
    Switch paused(&proxy, &ConstTextProxy::IsPaused, &ConstTextProxy::SetPaused, nullptr, nullptr, nullptr, nullptr,
                  nullptr);
    EXPECT_EQ(paused.GetValue(), 0.0);
    // The flag holds only true or false, so 0.5 switches the pause on and reads back as 1.0.
    paused.SetValue(0.5);
    EXPECT_TRUE(proxy.IsPaused());
    EXPECT_EQ(paused.GetValue(), 1.0);
    paused.SetValue(0.0);
    EXPECT_FALSE(proxy.IsPaused());
}

TEST_F(TimerProxyTest, ACapturedSourceIsCapturedAtOnceWithoutAnEvent)
{
    source.Capture();
    ConstTextProxy proxy(&source, &timers);
    EventLog log(proxy);
    // The state is taken over when the proxy is created, before anyone can listen. The tick then
    // finds no difference to announce.
    EXPECT_TRUE(proxy.IsCaptured());
    timers.Tick();
    EXPECT_EQ(log.Take(), Events{});
}

// The four are the source's three event providers and the timer.
TEST_F(TimerProxyTest, DestroyingRemovesItsFourRegistrations)
{
    {
        ConstTextProxy proxy(&source, &timers);
        EXPECT_TRUE(source.HasListeners());
    }
    EXPECT_FALSE(source.HasListeners());
    EXPECT_TRUE(timers.timers.empty());
    // A registration left behind would make this call reach the destroyed proxy.
    source.Change("after");
}

using ICurveFactory = DataModel::TICaptureObjectFactory<const Math::IFunction&, IConstCurveInfo>;
using IConstCurveFactory = DataModel::TIConstCaptureObjectFactory<const Math::IFunction&, IConstCurveInfo>;

class CurveFactory : public FactoryBase<ICurveFactory, CurveInfoClass>
{
public:
    Math::IFunction* GetValue() const override
    {
        ++reads;
        return curve.Clone();
    }
    // One sample at 0.0 is enough because the tests write constant functions only.
    void SetValue(const Math::IFunction& value) override
    {
        curve.SetValue(value.Evaluate(0.0));
        changed.Notify();
    }

    Math::CConstantFunction curve{3.0};
};

TEST(CurveTimerProxyTest, WritingItsOwnCopyBackIsSafe)
{
    CurveFactory source;
    ZMTest::ManualTimerProvider timers;
    DataModel::TCaptureObjectTimerProxy<const Math::IFunction&, IConstCurveInfo, IConstCurveFactory, ICurveFactory>
        proxy(&source, &timers);
    ZMTest::CCountingNotify changes;
    proxy.GetValueChangedEventProvider().AddNotify(&changes);
    EXPECT_EQ(proxy.GetValue().Evaluate(0.0), 3.0);
    // The argument refers to the proxy's own local copy. A proxy that dropped that copy before it
    // had finished with the argument would read a destroyed function.
    proxy.SetValue(proxy.GetValue());
    EXPECT_EQ(proxy.GetValue().Evaluate(0.0), 3.0);
    proxy.SetValue(Math::CConstantFunction(4.0));
    EXPECT_EQ(proxy.GetValue().Evaluate(0.0), 4.0);
    EXPECT_EQ(source.curve.GetValue(), 4.0);
    EXPECT_EQ(changes.Take(), 2);
    timers.Tick();
    EXPECT_EQ(changes.Take(), 0);
    // Only the first read went to the source; after each write the proxy answers from a copy of
    // the written curve.
    EXPECT_EQ(source.reads, 1);
}

// The source's events come from another thread (the audio side) while this thread ticks and reads.
TEST(TimerProxyThreadsTest, SourceEventsFromAnotherThreadReachTheTicks)
{
    TextFactory source;
    ZMTest::ManualTimerProvider timers;
    ConstTextProxy proxy(&source, &timers);
    ZMTest::CCountingNotify changes;
    proxy.GetValueChangedEventProvider().AddNotify(&changes);
    std::atomic<bool> done{false};
    std::thread events([&] {
        Core::INotify& changed = source.changed;
        // The last round, i = 19999, is odd, so the final gesture event is a release. The source's
        // own captured flag stays false throughout, which is why the proxy must end up not
        // captured.
        for (int i = 0; i < 20000; ++i) {
            changed.Notify();
            if (i % 2 == 0)
                static_cast<Core::INotify&>(source.capture).Notify();
            else
                static_cast<Core::INotify&>(source.release).Notify();
        }
        done = true;
    });
    while (!done)
        timers.Tick();
    events.join();
    // Picks up events that arrived after the loop's last tick; once the thread has been joined, no
    // more can follow.
    timers.Tick();
    // Ticks merge an unpredictable number of source events, so only a lower bound is certain.
    EXPECT_GE(changes.Take(), 1);
    EXPECT_FALSE(proxy.IsCaptured());
    timers.Tick();
    EXPECT_EQ(changes.Take(), 0);
}

} // namespace
