/*
 * Tests the timer layers: a serializer that runs several periods off one provider timer, a
 * synchroniser that carries ticks to an invoker's thread, a threaded timer and an adapter that
 * merges executions. Apart from the threaded timer tests, time moves by hand through provider.Tick
 * or Execute and posted deliveries wait in QueueInvoker until RunAll, so the expected counts are
 * exact. RemoveTimer's second argument decides whether the command is deleted, so it is false for
 * commands that live on the stack.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Common/Pellit/System/MessageLoop.h"
#include "Common/Pellit/System/ThreadedTimer.h"
#include "Common/Pellit/System/TimerCommandAdapter.h"
#include "Common/Pellit/System/TimerSerializer.h"
#include "Common/Pellit/System/TimerWithThreadSynchronization.h"
#include "Support/ManualTimerProvider.h"
#include "TestCommands.h"
#include "Support/CountingNotify.h"

using namespace Pellit::System;
using ZMTest::FunctionCommand;
using ZMTest::ManualTimerProvider;

namespace {

using CountingListener = ZMTest::CCountingNotify;

// An invoker that only collects what is posted to it; the test runs the queue by hand.
struct QueueInvoker : IThreadInvoker
{
    // Each entry pairs a command with its owned flag; an owned one is deleted after it has run, or
    // by the destructor if it never ran.
    std::vector<std::pair<Pellit::Core::ICommand*, bool>> queue;
    bool InvokeSync(Pellit::Core::ICommand* c, bool owned) override
    {
        c->Execute();
        if (owned)
            delete c;
        return true;
    }
    bool InvokeAsync(Pellit::Core::ICommand* c, bool owned) override
    {
        queue.emplace_back(c, owned);
        return true;
    }
    // Every caller counts as being on the target thread, as these tests use a single thread.
    bool IsInvokerThread() override { return true; }
    void RunAll()
    {
        // The queue is moved aside first, because a command may post again while it runs, and
        // growing the vector being walked would invalidate the loop's iterators. Such new posts
        // wait for the next call.
        auto now = std::move(queue);
        queue.clear();
        for (auto& [c, owned] : now) {
            c->Execute();
            if (owned)
                delete c;
        }
    }
    ~QueueInvoker() override
    {
        for (auto& [c, owned] : queue)
            if (owned)
                delete c;
    }
};

} // namespace

TEST(TimerSerializerTest, RoundsPeriodsUpToTensOfMilliseconds)
{
    // Zero and negative periods become the smallest step, 10, and 11 already goes up to 20. The
    // largest int32_t rounds to 2147483650, which no longer fits a signed 32-bit value, hence the
    // unsigned result.
    struct Case
    {
        int32_t in;
        uint32_t out;
    } cases[] = {{-5, 10}, {0, 10},  {5, 10},  {10, 10},   {11, 20},
                 {15, 20}, {20, 20}, {25, 30}, {100, 100}, {2147483647, 2147483650u}};
    for (const Case& c : cases)
        EXPECT_EQ(CTimerSerializer::RoundPeriod(c.in), c.out) << c.in;
}

TEST(TimerSerializerTest, MultiplexesTimersOnTheGreatestCommonDivisor)
{
    ManualTimerProvider provider;
    CTimerSerializer serializer(&provider);
    int thirty = 0, fortyFive = 0;
    FunctionCommand a([&] { ++thirty; });
    FunctionCommand b([&] { ++fortyFive; });
    serializer.AddTimer(30, &a);
    EXPECT_EQ(provider.PeriodOf(&serializer), 30);
    serializer.AddTimer(45, &b); // rounded to 50: base 10
    EXPECT_EQ(serializer.GetBasePeriod(), 10u);
    serializer.RemoveTimer(&b, false);
    serializer.AddTimer(40, &b);
    // The greatest common divisor of 30 and 40 is again 10.
    EXPECT_EQ(serializer.GetBasePeriod(), 10u);
    serializer.RemoveTimer(&b, false);
    // With the 40 gone, the base goes back up to 30, and the provider's timer has to follow.
    EXPECT_EQ(serializer.GetBasePeriod(), 30u);
    EXPECT_EQ(provider.PeriodOf(&serializer), 30);

    CTimerSerializer exact(&provider);
    FunctionCommand c([&] { ++thirty; });
    FunctionCommand d([&] { ++fortyFive; });
    thirty = fortyFive = 0;
    exact.AddTimer(60, &c);
    exact.AddTimer(90, &d);
    // 60 and 90 share 30, so one entry is due every 2 ticks and the other every 3. Six ticks cover
    // 180 ms and give 3 and 2 runs.
    EXPECT_EQ(exact.GetBasePeriod(), 30u);
    for (int i = 0; i < 6; ++i)
        exact.Execute();
    EXPECT_EQ(thirty, 3);    // every second tick
    EXPECT_EQ(fortyFive, 2); // every third tick
    // Counting starts over here, and the single tick that follows is just half of the 60 ms
    // period, so the count stays at 3.
    exact.ResetCounters();
    exact.Execute();
    EXPECT_EQ(thirty, 3);
}

TEST(TimerSerializerTest, LastRemovalUnregistersAndEnablingFiresEvents)
{
    ManualTimerProvider provider;
    CTimerSerializer serializer(&provider);
    CountingListener listener;
    serializer.GetEventProvider().AddNotify(&listener);
    serializer.SetEnabled(false);
    EXPECT_EQ(listener.count, 1);
    serializer.SetEnabled(true); // no timers: nothing registered, still fires
    EXPECT_EQ(listener.count, 2);
    EXPECT_FALSE(provider.Has(&serializer));

    std::atomic<int> destroyed{0};
    auto* command = new FunctionCommand([] {}, &destroyed);
    serializer.AddTimer(20, command);
    EXPECT_TRUE(provider.Has(&serializer));
    // Passing true deletes the command. It was the last entry, so the serializer also leaves the
    // provider.
    serializer.RemoveTimer(command, true);
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_FALSE(provider.Has(&serializer));
    EXPECT_EQ(serializer.GetBasePeriod(), CTimerSerializer::kNoTimers);
    // Null matches no entry, and asking for its deletion must do no harm.
    serializer.RemoveTimer(nullptr, true);
    // The listener is declared after the serializer and so is destroyed first; it has to be
    // unhooked before that.
    serializer.GetEventProvider().RemoveNotify(&listener);
}

TEST(TimerSerializerTest, CommandsMayRemoveEntriesDuringATick)
{
    ManualTimerProvider provider;
    CTimerSerializer serializer(&provider);
    std::vector<int> order;
    // The first command refers to the third before that one is declared, so it goes through this
    // pointer, which is filled in before any tick.
    FunctionCommand* third = nullptr;
    FunctionCommand first([&] {
        order.push_back(1);
        serializer.RemoveTimer(third, false);
    });
    FunctionCommand second([&] {
        order.push_back(2);
        serializer.RemoveTimer(&second, false);
    });
    FunctionCommand thirdCommand([&] { order.push_back(3); });
    third = &thirdCommand;
    serializer.AddTimer(10, &first);
    serializer.AddTimer(10, &second);
    serializer.AddTimer(10, third);
    serializer.Execute();
    serializer.Execute();
    // In the first tick, 1 removes the third entry before its turn and 2 removes itself after
    // running. The second tick finds just the first entry.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
}

TEST(TimerSerializerTest, RemovingAnEarlierEntryOrAddingOneDuringATickSkipsNoEntry)
{
    ManualTimerProvider provider;
    CTimerSerializer serializer(&provider);
    std::vector<int> order;
    FunctionCommand first([&] { order.push_back(1); });
    FunctionCommand added([&] { order.push_back(4); });
    FunctionCommand second([&] {
        order.push_back(2);
        serializer.RemoveTimer(&first, false);
        serializer.AddTimer(10, &added);
    });
    FunctionCommand third([&] { order.push_back(3); });
    serializer.AddTimer(10, &first);
    serializer.AddTimer(10, &second);
    serializer.AddTimer(10, &third);
    serializer.Execute();
    // Removed so that the next tick does not add the extra command a second time.
    serializer.RemoveTimer(&second, false);
    serializer.Execute();
    // Removing the first entry in mid-tick must not make the tick pass over 3, and the entry added
    // in mid-tick still runs in that same tick as 4. The second tick runs the two that remain.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 3, 4}));
}

TEST(TimerWithThreadSynchronizationTest, SkipsSixteenTicksWhileADeliveryIsPendingThenPostsAgain)
{
    ManualTimerProvider provider;
    QueueInvoker target;
    CTimerWithThreadSynchronization timers(&provider, &target);
    int runs = 0;
    FunctionCommand command([&] { ++runs; });
    timers.AddTimer(10, &command);
    provider.Tick();
    EXPECT_EQ(target.queue.size(), 1u);
    // Nobody has run the queue yet, so the first delivery is still pending and these ticks must
    // post nothing.
    for (int i = 0; i < 16; ++i)
        provider.Tick();
    EXPECT_EQ(target.queue.size(), 1u);
    provider.Tick(); // the 17th
    EXPECT_EQ(target.queue.size(), 2u);
    target.RunAll();
    // Both queued deliveries run the command, the original one and the one posted after the
    // skipped ticks.
    EXPECT_EQ(runs, 2);
    provider.Tick();
    EXPECT_EQ(target.queue.size(), 1u); // ready again after the delivery ran
    // Removed while its delivery is queued: the delivery runs nothing.
    timers.RemoveTimer(&command, false);
    EXPECT_TRUE(provider.timers.empty());
    target.RunAll();
    EXPECT_EQ(runs, 2);
}

TEST(TimerWithThreadSynchronizationTest, DeliveryQueuedPastTheSynchroniserDoesNothing)
{
    ManualTimerProvider provider;
    QueueInvoker target;
    int runs = 0;
    FunctionCommand command([&] { ++runs; });
    {
        // The inner block ends the synchroniser while its delivery still sits in the target's
        // queue. The provider, the invoker and the command are declared outside and outlive it.
        CTimerWithThreadSynchronization timers(&provider, &target);
        timers.AddTimer(10, &command);
        timers.AddTimer(20, &command); // same adapter, new period
        EXPECT_EQ(provider.timers.size(), 1u);
        EXPECT_EQ(provider.timers[0].period, 20);
        provider.Tick();
    }
    EXPECT_TRUE(provider.timers.empty()); // adapters left the provider with the synchroniser
    // The leftover delivery has to notice that its synchroniser is gone and leave the command
    // alone.
    target.RunAll();
    EXPECT_EQ(runs, 0);
}

TEST(ThreadedTimerTest, FiresOnTheTargetThreadWhileEnabled)
{
    CMessageLoop target;
    target.Start();
    CThreadedTimer timer(&target, true);
    CountingListener listener;
    timer.GetEventProvider().AddNotify(&listener);
    std::atomic<int> runs{0};
    std::atomic<bool> onTarget{true};
    CEvent three;
    FunctionCommand command([&] {
        onTarget = onTarget && target.IsInvokerThread();
        // Comparing with exactly 3 sets the event once, however many further ticks arrive.
        if (++runs == 3)
            three.Set();
    });
    timer.AddTimer(10, &command);
    three.WaitSignalled(-1);
    timer.SetEnabled(false);
    EXPECT_EQ(listener.count, 1);
    target.InvokeSync(new FunctionCommand([] {}), true); // deliveries already posted have run
    const int stopped = runs.load();
    target.InvokeSync(new FunctionCommand([] {}), true);
    // Between the two synchronous calls the target thread had its chance to run late deliveries;
    // with the timer disabled, the count must not move.
    EXPECT_EQ(runs.load(), stopped);
    EXPECT_TRUE(onTarget.load());
    timer.SetEnabled(true);
    EXPECT_EQ(listener.count, 2);
    // The command is declared after the timer and so is destroyed before it. It must be out of the
    // timer by then, or a tick could run a dead object.
    timer.RemoveTimer(&command, false);
    timer.GetEventProvider().RemoveNotify(&listener);
}

TEST(ThreadedTimerTest, DestroyedWhileTickingAndDelivering)
{
    CMessageLoop target;
    target.Start();
    std::atomic<int> runs{0};
    FunctionCommand command([&] { ++runs; });
    // Repeated so that destruction can meet the ticking thread at different moments.
    for (int i = 0; i < 20; ++i) {
        CThreadedTimer timer(&target, true);
        timer.AddTimer(0, &command);
        target.InvokeAsync(new FunctionCommand([] {}), true);
    }
    target.InvokeSync(new FunctionCommand([] {}), true); // deliveries posted before the last destruction
    const int settled = runs.load();
    target.InvokeSync(new FunctionCommand([] {}), true);
    EXPECT_EQ(runs.load(), settled) << "a destroyed timer still delivered";
}

TEST(TimerCommandAdapterTest, CoalescesExecutionsAndHonoursPause)
{
    ManualTimerProvider provider;
    int runs = 0;
    std::atomic<int> destroyed{0};
    {
        CTimerCommandAdapter adapter(&provider, new FunctionCommand([&] { ++runs; }, &destroyed), 1);
        ASSERT_EQ(provider.timers.size(), 1u);
        // 50 is the period the adapter uses until SetRefreshTime is called.
        EXPECT_EQ(provider.timers[0].period, 50);
        // Five requests before a tick merge into one run, and the second tick finds nothing left
        // to do.
        for (int i = 0; i < 5; ++i)
            adapter.Execute();
        provider.Tick();
        provider.Tick();
        EXPECT_EQ(runs, 1);
        adapter.SetPaused(true);
        adapter.Execute();
        provider.Tick();
        EXPECT_EQ(runs, 1);
        // Pausing holds the request back without dropping it, so the first tick after resuming
        // runs it.
        EXPECT_TRUE(adapter.IsPending());
        adapter.SetPaused(false);
        provider.Tick();
        EXPECT_EQ(runs, 2);
        adapter.SetRefreshTime(50); // re-registers even when unchanged
        // One registration came from the constructor, the other from the call above.
        EXPECT_EQ(provider.adds, 2);
        adapter.SetRefreshTime(20);
        ASSERT_EQ(provider.timers.size(), 1u);
        EXPECT_EQ(provider.timers[0].period, 20);
        EXPECT_EQ(adapter.GetRefreshTime(), 20u);
    }
    EXPECT_TRUE(provider.timers.empty());
    // The adapter was given ownership by its last argument and deleted the command exactly once.
    EXPECT_EQ(destroyed.load(), 1);
}
