#include "Common/Pellit/DataModel/Capture/CaptureValueMTProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/System/MessageLoop.h"
#include "Support/AllocationCounter.h"
#include "Support/LockedQueueInvoker.h"
#include "Support/ManualThreadInvoker.h"
#include "Support/ManualTimerProvider.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using DataModel::CConstParamMTProxy;
using DataModel::CConstStringMTProxy;
using DataModel::CParamMTProxy;
using DataModel::CStringMTProxy;

namespace {

using Counter = ZMTest::CCountingNotify;

// A source text on its thread (here the test's, through an invoker that runs at once) mirrored for a
// proxy thread whose queue the test runs.
class StringProxyTest : public ::testing::Test
{
protected:
    void Listen(DataModel::Objects::IConstCaptureString& proxy)
    {
        proxy.GetValueChangedEventProvider().AddNotify(&changes);
        proxy.GetCaptureEventProvider().AddNotify(&captures);
        proxy.GetReleaseEventProvider().AddNotify(&releases);
    }

    DataModel::Objects::CCaptureString source;
    ZMTest::ManualThreadInvoker sourceThread;
    ZMTest::ManualThreadInvoker proxyThread;
    Counter changes, captures, releases;
};

TEST_F(StringProxyTest, SourceChangesArriveOnTheProxyThreadLastOneWinning)
{
    source.SetValue("a");
    CConstStringMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    EXPECT_STREQ(proxy.GetValue(), "a");

    source.SetValue("b");
    source.SetValue("c");
    source.SetValue("d");
    EXPECT_STREQ(proxy.GetValue(), "a");
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(proxyThread.RunPending(), 3);
    EXPECT_STREQ(proxy.GetValue(), "d");
    EXPECT_EQ(changes.count, 1);

    // Back to the current text before the update runs: nothing to see.
    source.SetValue("x");
    source.SetValue("d");
    proxyThread.RunPending();
    EXPECT_EQ(changes.count, 1);
}

TEST_F(StringProxyTest, WithoutProxyInvokerReadingTakesTheLatestOver)
{
    CConstStringMTProxy proxy(source, nullptr, sourceThread);
    Listen(proxy);
    source.SetValue("late");
    EXPECT_EQ(changes.count, 0);
    EXPECT_STREQ(proxy.GetValue(), "late");
    EXPECT_EQ(changes.count, 1);
    EXPECT_STREQ(proxy.GetValue(), "late");
    EXPECT_EQ(changes.count, 1);
}

TEST_F(StringProxyTest, ProxyTextIsItsOwnCopy)
{
    source.SetValue("first");
    CConstStringMTProxy proxy(source, &proxyThread, sourceThread);
    const char* shown = proxy.GetValue();
    source.SetValue("second, a longer text that needs another buffer");
    EXPECT_STREQ(shown, "first");
}

TEST_F(StringProxyTest, DisabledUpdatesHoldValuesButNotCaptureState)
{
    CConstStringMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    proxy.EnableUpdates(false);
    source.SetValue("held");
    source.Capture();
    proxyThread.RunPending();
    EXPECT_STREQ(proxy.GetValue(), "");
    EXPECT_EQ(changes.count, 0);
    EXPECT_TRUE(proxy.IsCaptured());
    EXPECT_EQ(captures.count, 1);

    // Enabling again brings the held value over without waiting for the source's next change.
    proxy.EnableUpdates(true);
    EXPECT_EQ(proxyThread.RunPending(), 1);
    EXPECT_STREQ(proxy.GetValue(), "held");
    EXPECT_EQ(changes.count, 1);
    source.SetValue("next");
    proxyThread.RunPending();
    EXPECT_STREQ(proxy.GetValue(), "next");
}

TEST_F(StringProxyTest, WritesRunOnTheSourceThreadAndFireOnlyOnChange)
{
    CStringMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    const int before = sourceThread.syncCalls;

    proxy.SetValue("set");
    EXPECT_STREQ(source.GetValue(), "set");
    EXPECT_STREQ(proxy.GetValue(), "set");
    EXPECT_EQ(changes.count, 1);
    // The source's own report finds the proxy up to date.
    EXPECT_EQ(proxyThread.Pending(), 0);

    proxy.SetValue("set");
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(sourceThread.syncCalls, before + 2);

    proxy.Capture();
    proxy.Capture();
    EXPECT_TRUE(source.IsCaptured());
    EXPECT_EQ(captures.count, 1);
    EXPECT_EQ(sourceThread.syncCalls, before + 4);
    EXPECT_EQ(proxyThread.Pending(), 0);
    proxy.Release();
    EXPECT_FALSE(source.IsCaptured());
    EXPECT_EQ(releases.count, 1);
}

TEST_F(StringProxyTest, AWriteThatCannotReachTheSourceKeepsTheShownText)
{
    source.SetValue("shown");
    CStringMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    sourceThread.Stop();
    proxy.SetValue("lost");
    proxy.Release();
    EXPECT_STREQ(proxy.GetValue(), "shown");
    EXPECT_EQ(changes.count + releases.count, 0);
}

TEST_F(StringProxyTest, ACapturedSourceIsCapturedAtOnce)
{
    source.Capture();
    CConstStringMTProxy proxy(source, &proxyThread, sourceThread);
    EXPECT_TRUE(proxy.IsCaptured());
    EXPECT_EQ(proxyThread.Pending(), 0);
}

TEST_F(StringProxyTest, DestroyingRemovesOnlyItsListenersAndDropsItsQueuedWork)
{
    Counter other;
    source.GetValueChangedEventProvider().AddNotify(&other);
    {
        CConstStringMTProxy proxy(source, &proxyThread, sourceThread);
        source.SetValue("queued");
        source.Capture();
        EXPECT_EQ(proxyThread.Pending(), 2);
    }
    // The queued update and capture find their proxy gone.
    EXPECT_EQ(proxyThread.RunPending(), 2);
    source.SetValue("after");
    EXPECT_EQ(proxyThread.Pending(), 0);
    EXPECT_EQ(other.count, 2);
    source.GetValueChangedEventProvider().RemoveNotify(&other);
}

// A parameter 0..1 on its thread (an invoker that runs at once) mirrored for a hand-run proxy thread.
class ParamProxyTest : public ::testing::Test
{
protected:
    ParamProxyTest()
    {
        source.GetParamInfo().SetMax(1.0);
        source.SetValue(0.25);
    }
    void Listen(DataModel::Objects::IConstCaptureParam& proxy)
    {
        proxy.GetValueChangedEventProvider().AddNotify(&changes);
        proxy.GetCaptureEventProvider().AddNotify(&captures);
        proxy.GetReleaseEventProvider().AddNotify(&releases);
    }

    DataModel::Objects::CCaptureParam source;
    ZMTest::ManualThreadInvoker sourceThread;
    ZMTest::ManualThreadInvoker proxyThread;
    Counter changes, captures, releases;
};

TEST_F(ParamProxyTest, SourceReportsAllocateNothingAndABurstFiresOnce)
{
    CConstParamMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    {
        ZMTest::CAllocationCounter allocations;
        source.SetValue(0.5);
        source.SetValue(0.75);
        EXPECT_EQ(allocations.GetCount(), 0);
    }
    EXPECT_EQ(proxy.GetValue(), 0.25);
    EXPECT_EQ(proxyThread.RunPending(), 2);
    EXPECT_EQ(proxy.GetValue(), 0.75);
    EXPECT_EQ(changes.Take(), 1);
}

// A parameter holder that runs a hook once, right after the next read of its value.
struct HookedHolder : DataModel::CParamFloatValueHolder
{
    double Get() const noexcept
    {
        const double value = CParamFloatValueHolder::Get();
        if (hook)
            std::exchange(hook, nullptr)();
        return value;
    }
    static inline std::function<void()> hook;
};

// The source writes after the proxy thread read the pending value but before it stored it: the source
// still saw the old current value and posted nothing, so the update itself must look again.
TEST_F(ParamProxyTest, AReportOverlappingAnUpdateIsNotLost)
{
    DataModel::TConstCaptureValueMTProxy<DataModel::Objects::IConstCaptureParam, DataModel::Objects::IConstParamInfo,
                                         double, HookedHolder>
        proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    source.SetValue(0.5);
    HookedHolder::hook = [this] { source.SetValue(0.25); };
    proxyThread.RunPending();
    EXPECT_EQ(proxy.GetValue(), 0.5);
    proxyThread.RunPending();
    EXPECT_EQ(proxy.GetValue(), 0.25);
    EXPECT_EQ(changes.Take(), 2);
}

// The source clamps a write that it then does not report (it was already at its maximum): the proxy
// shows the asked value first and the source's value once the update runs.
TEST_F(ParamProxyTest, AWriteTheSourceRefusesComesBack)
{
    source.SetValue(1.0);
    CParamMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    proxy.SetValue(1.5);
    EXPECT_EQ(source.GetValue(), 1.0);
    EXPECT_EQ(proxy.GetValue(), 1.5);
    EXPECT_EQ(changes.Take(), 1);
    proxyThread.RunPending();
    EXPECT_EQ(proxy.GetValue(), 1.0);
    EXPECT_EQ(changes.Take(), 1);

    // An accepted write comes back equal: nothing more to do.
    proxy.SetValue(0.5);
    EXPECT_EQ(proxyThread.Pending(), 0);
    EXPECT_EQ(changes.Take(), 1);
}

// A source thread that has stopped runs nothing: the proxy keeps its state and fires nothing.
TEST_F(ParamProxyTest, WritesThatCannotReachTheSourceChangeNothing)
{
    CParamMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    sourceThread.Stop();
    proxy.SetValue(0.5);
    proxy.Capture();
    EXPECT_EQ(proxy.GetValue(), 0.25);
    EXPECT_FALSE(proxy.IsCaptured());
    EXPECT_EQ(changes.Take() + captures.Take(), 0);
}

TEST_F(ParamProxyTest, CaptureStateFlowsWhileUpdatesAreOffAndHeldValuesFollowWhenOn)
{
    CConstParamMTProxy proxy(source, &proxyThread, sourceThread);
    Listen(proxy);
    proxy.EnableUpdates(false);
    source.Capture();
    source.SetValue(0.5);
    proxyThread.RunPending();
    EXPECT_EQ(captures.Take(), 1);
    // A gesture that ends before the proxy thread runs arrives as its net result: nothing.
    source.Release();
    source.Capture();
    proxyThread.RunPending();
    EXPECT_EQ(captures.Take() + releases.Take(), 0);
    EXPECT_EQ(proxy.GetValue(), 0.25);
    proxy.EnableUpdates(true);
    proxyThread.RunPending();
    EXPECT_EQ(proxy.GetValue(), 0.5);
    EXPECT_EQ(changes.Take(), 1);
}

TEST_F(ParamProxyTest, WithoutProxyInvokerReadsPullTheSourceState)
{
    CConstParamMTProxy proxy(source, nullptr, sourceThread);
    Listen(proxy);
    source.SetValue(0.5);
    source.Capture();
    EXPECT_EQ(changes.count + captures.count, 0);
    EXPECT_EQ(proxy.GetValue(), 0.5);
    EXPECT_TRUE(proxy.IsCaptured());
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(captures.Take(), 1);
}

// Two threads: the source thread changes and captures the parameter while this thread writes,
// reads and takes updates over; at the end the proxy agrees with the source.
TEST(ParamProxyThreadsTest, SourceThreadAndProxyThreadAgreeAtTheEnd)
{
    System::CMessageLoop sourceLoop;
    ASSERT_TRUE(sourceLoop.Start());
    ZMTest::LockedQueueInvoker proxyThread;
    DataModel::Objects::CCaptureParam source;
    source.GetParamInfo().SetMax(1000.0);
    {
        CParamMTProxy proxy(source, &proxyThread, sourceLoop);
        Counter captures, releases;
        proxy.GetCaptureEventProvider().AddNotify(&captures);
        proxy.GetReleaseEventProvider().AddNotify(&releases);
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int i = 0; i < 2000; ++i)
                sourceLoop.InvokeAsync(DataModel::Detail::MakeCallCommand([&source, i] {
                                           source.SetValue(i % 7);
                                           if (i % 3 == 0)
                                               source.Capture();
                                           else
                                               source.Release();
                                       }),
                                       true);
            done = true;
        });
        for (int i = 0; !done || i < 500; ++i) {
            if (i % 50 == 0)
                proxy.SetValue(100.0 + i);
            proxyThread.RunPending();
            proxy.IsCaptured();
        }
        writer.join();
        double last = 0.0;
        bool lastCaptured = false;
        sourceLoop.InvokeSync(DataModel::Detail::MakeCallCommand([&] {
                                  last = source.GetValue();
                                  lastCaptured = source.IsCaptured();
                              }),
                              true);
        proxyThread.RunPending();
        EXPECT_EQ(proxy.GetValue(), last);
        EXPECT_EQ(proxy.IsCaptured(), lastCaptured);
        EXPECT_LE(releases.count - captures.count, 1);
        EXPECT_LE(captures.count - releases.count, 1);
    }
    sourceLoop.Stop();
}

// A listener of a proxy's update writes a writable proxy, which waits for the source thread, while that
// thread begins a state load and switches the first proxy's updates off. update runs the first proxy's
// update on this thread; the written proxy's source is 4.0 afterwards.
void ExpectAStateLoadDuringAnUpdateThatWritesAProxyGoesThrough(System::CMessageLoop& sourceLoop,
                                                               DataModel::Objects::IConstCaptureParam& shownProxy,
                                                               DataModel::IProxyValueUpdate& switched,
                                                               const std::function<void()>& update)
{
    ZMTest::LockedQueueInvoker proxyThread;
    DataModel::Objects::CCaptureParam written;
    written.GetParamInfo().SetMax(10.0);
    std::atomic<bool> finished{false};
    // A hang is this test's failure; nothing else could end it.
    std::thread watchdog([&] {
        for (int i = 0; i < 1000 && !finished.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!finished.load()) {
            std::fprintf(stderr, "the update and the state load wait for each other\n");
            std::_Exit(1);
        }
    });
    {
        DataModel::CParamMTProxy writtenProxy(written, &proxyThread, sourceLoop);
        std::atomic<bool> loadDone{false};
        struct CWriter : Core::INotify
        {
            void Notify() override
            {
                loop->InvokeAsync(DataModel::Detail::MakeCallCommand([this] {
                                      switched->EnableUpdates(false);
                                      loadDone->store(true);
                                  }),
                                  true);
                // Long enough for the loop to be inside the switch before the write asks for it.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                target->SetValue(4.0);
            }
            System::CMessageLoop* loop;
            DataModel::IProxyValueUpdate* switched;
            DataModel::CParamMTProxy* target;
            std::atomic<bool>* loadDone;
        } writer;
        writer.loop = &sourceLoop;
        writer.switched = &switched;
        writer.target = &writtenProxy;
        writer.loadDone = &loadDone;
        shownProxy.GetValueChangedEventProvider().AddNotify(&writer);
        update();
        EXPECT_EQ(writtenProxy.GetValue(), 4.0);
        sourceLoop.InvokeSync(DataModel::Detail::MakeCallCommand([] {}), true);
        EXPECT_TRUE(loadDone.load());
        shownProxy.GetValueChangedEventProvider().RemoveNotify(&writer);
    }
    finished.store(true);
    watchdog.join();
    EXPECT_EQ(written.GetValue(), 4.0);
}

TEST(ParamProxyThreadsTest, AStateLoadOnTheSourceThreadDuringAnUpdateThatWritesAProxyGoesThrough)
{
    System::CMessageLoop sourceLoop;
    ASSERT_TRUE(sourceLoop.Start());
    DataModel::Objects::CCaptureParam shown;
    shown.GetParamInfo().SetMax(10.0);
    {
        ZMTest::LockedQueueInvoker shownThread;
        DataModel::CConstParamMTProxy shownProxy(shown, &shownThread, sourceLoop);
        ExpectAStateLoadDuringAnUpdateThatWritesAProxyGoesThrough(sourceLoop, shownProxy, shownProxy, [&] {
            sourceLoop.InvokeSync(DataModel::Detail::MakeCallCommand([&] { shown.SetValue(3.0); }), true);
            shownThread.RunPending();
            EXPECT_EQ(shownProxy.GetValue(), 3.0);
        });
    }
    sourceLoop.Stop();
}

TEST(ParamProxyThreadsTest, AStateLoadOnTheSourceThreadDuringATimerRefreshThatWritesAProxyGoesThrough)
{
    System::CMessageLoop sourceLoop;
    ASSERT_TRUE(sourceLoop.Start());
    DataModel::Objects::CCaptureParam shown;
    shown.GetParamInfo().SetMax(10.0);
    {
        ZMTest::ManualTimerProvider timers;
        DataModel::Objects::CConstCaptureParamTimerProxy shownProxy(&shown, &timers);
        ExpectAStateLoadDuringAnUpdateThatWritesAProxyGoesThrough(sourceLoop, shownProxy, shownProxy, [&] {
            shown.SetValue(3.0);
            timers.Tick();
            EXPECT_EQ(shownProxy.GetValue(), 3.0);
        });
    }
    sourceLoop.Stop();
}

// The source lives on a message loop's thread; the proxy is read and written from this thread.
TEST(StringProxyThreadsTest, SourceThreadAndProxyThreadRunTogether)
{
    System::CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    DataModel::Objects::CCaptureString* source = nullptr;
    loop.InvokeSync(DataModel::Detail::MakeCallCommand([&] { source = new DataModel::Objects::CCaptureString; }), true);
    {
        CStringMTProxy proxy(*source, nullptr, loop);
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int i = 0; i < 200; ++i) {
                const std::string text = "source " + std::to_string(i);
                loop.InvokeSync(DataModel::Detail::MakeCallCommand([&] { source->SetValue(text.c_str()); }), true);
            }
            done = true;
        });
        for (int i = 0; !done || i < 200; ++i) {
            const std::string text = "proxy " + std::to_string(i);
            proxy.SetValue(text.c_str());
            EXPECT_NE(proxy.GetValue(), nullptr);
        }
        writer.join();
        proxy.SetValue("last");
        EXPECT_STREQ(proxy.GetValue(), "last");
    }
    loop.InvokeSync(DataModel::Detail::MakeCallCommand([&] { delete source; }), true);
    loop.Stop();
}

} // namespace
