/*
 * Tests the message loop, its timers, the serializers built on timer ticks and the shared loop
 * thread. Commands are posted from the test thread or helper threads and record what they did in
 * atomics, vectors or events. A synchronous call often serves as a barrier: once it returns,
 * everything queued before it has run. Ownership is checked through a destroyed counter handed to
 * the commands. Timing checks set only lower bounds on gaps, so a slow machine does not fail them.
 */
#include "Common/Pellit/System/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "Common/Pellit/Core/SingletonInstance.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/MessageLoopThread.h"
#include "Common/Pellit/System/ThreadInvokerSerializer.h"
#include "Support/ManualTimerProvider.h"
#include "TestCommands.h"

using namespace Pellit::System;
using ZMTest::FunctionCommand;
using Clock = std::chrono::steady_clock;

namespace {

// Start times of a timer's runs, as the command saw them.
struct Runs
{
    // Guards starts, which the loop thread appends to while the test thread may read it.
    std::mutex lock;
    std::vector<Clock::time_point> starts;
    CEvent enough;
    // Set before the timer is added, since Record reads it from the loop thread.
    size_t wanted = 0;

    void Record()
    {
        std::lock_guard<std::mutex> guard(lock);
        starts.push_back(Clock::now());
        // Equality sets the event once, on reaching the target. Later runs are still recorded, and
        // a target of 0 never matches because the size is at least 1 here.
        if (starts.size() == wanted)
            enough.Set();
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return starts.size();
    }
    // The shortest time between two consecutive starts, in ms.
    double ShortestGap()
    {
        std::lock_guard<std::mutex> guard(lock);
        // With fewer than two starts this large value is returned and any lower-bound check
        // passes, so the tests wait for enough first.
        double best = 1e9;
        for (size_t i = 1; i < starts.size(); ++i)
            best = std::min(best, std::chrono::duration<double, std::milli>(starts[i] - starts[i - 1]).count());
        return best;
    }
};

} // namespace

TEST(MessageLoopTest, RunsSyncAndAsyncCommandsOnItsThreadInOrder)
{
    CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    EXPECT_FALSE(loop.IsInvokerThread());
    std::vector<int> order;
    std::atomic<bool> onLoopThread{false};
    for (int i = 0; i < 5; ++i)
        loop.InvokeAsync(new FunctionCommand([&order, i] { order.push_back(i); }), true);
    // Queued behind the five asynchronous commands, so its return means all of them have run and
    // order can be read without a lock.
    EXPECT_TRUE(loop.InvokeSync(new FunctionCommand([&] {
                                    onLoopThread = loop.IsInvokerThread();
                                    order.push_back(99);
                                }),
                                true));
    EXPECT_TRUE(onLoopThread.load());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 99}));
    loop.Stop();
    EXPECT_FALSE(loop.IsInLoop());
}

TEST(MessageLoopTest, SyncInvocationOnTheLoopThreadRunsInline)
{
    CMessageLoop loop;
    loop.Start();
    std::vector<int> order;
    std::atomic<int> destroyed{0};
    loop.InvokeSync(new FunctionCommand([&] {
                        order.push_back(1);
                        // A nested synchronous call has to run on the spot. Queued, it would wait
                        // for the loop thread, which is busy waiting for it. The order 1, 2, 3
                        // shows it ran in the middle of the outer command.
                        EXPECT_TRUE(
                            loop.InvokeSync(new FunctionCommand([&] { order.push_back(2); }, &destroyed), true));
                        order.push_back(3);
                    }),
                    true);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // The inline path also deletes an owned command, exactly once.
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(MessageLoopTest, ManyThreadsInvokeConcurrently)
{
    // This loop takes commands straight after construction, with no Start call.
    CMessageLoopThread loop;
    std::atomic<int> runs{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (i % 2 == 0)
                    loop.InvokeSync(new FunctionCommand([&] { ++runs; }), true);
                else
                    loop.InvokeAsync(new FunctionCommand([&] { ++runs; }), true);
            }
        });
    // Joining the callers covers only their synchronous requests; asynchronous ones may still be
    // queued, hence the barrier that follows. The total is 4 threads times 200 requests.
    for (auto& c : callers)
        c.join();
    loop.InvokeSync(new FunctionCommand([] {}), true); // every earlier request ran before this one
    EXPECT_EQ(runs.load(), 800);
}

TEST(MessageLoopTest, DestructorDeletesQueuedOwnedCommandsWithoutRunningThem)
{
    std::atomic<int> ran{0}, destroyed{0};
    auto* borrowed = new FunctionCommand([&] { ++ran; }, &destroyed);
    {
        CMessageLoop loop; // never started: everything stays queued
        loop.InvokeAsync(new FunctionCommand([&] { ++ran; }, &destroyed), true);
        loop.InvokeAsync(new FunctionCommand([&] { ++ran; }, &destroyed), true);
        loop.InvokeAsync(borrowed, false);
        // A loop that is not running refuses at once instead of blocking the caller, and still
        // deletes the owned command.
        EXPECT_FALSE(loop.InvokeSync(new FunctionCommand([&] { ++ran; }, &destroyed), true));
    }
    EXPECT_EQ(ran.load(), 0);
    // Two queued owned commands plus the refused synchronous one make 3. The borrowed command is
    // not counted and stays with the test.
    EXPECT_EQ(destroyed.load(), 3);
    delete borrowed;
}

TEST(MessageLoopTest, StopWakesSynchronousCallersAndReportsTheCommandDidNotRun)
{
    CMessageLoop loop;
    loop.Start();
    CEvent blockerRunning, releaseBlocker;
    // Keeps the loop thread busy so that the caller's request is certain to be still queued when
    // Stop is called.
    loop.InvokeAsync(new FunctionCommand([&] {
                         blockerRunning.Set();
                         releaseBlocker.WaitSignalled(-1);
                         loop.Stop(); // from the loop thread: the loop leaves after this command
                     }),
                     true);
    blockerRunning.WaitSignalled(-1);
    std::atomic<int> ran{0}, destroyed{0};
    // Starts at -1 so that a call that has not returned differs from false (0) and true (1).
    std::atomic<int> result{-1};
    std::thread caller(
        [&] { result = loop.InvokeSync(new FunctionCommand([&] { ++ran; }, &destroyed), true) ? 1 : 0; });
    // The running blocker no longer counts as queued, so a non-zero count means the caller's
    // command has arrived.
    while (loop.CountQueued() == 0)
        std::this_thread::yield();
    releaseBlocker.Set();
    // Returns only if stopping wakes the blocked caller; otherwise the test hangs here.
    caller.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_FALSE(loop.InvokeSync(new FunctionCommand([&] { ++ran; }, &destroyed), true));
    EXPECT_EQ(destroyed.load(), 2);
    // Asynchronous requests wait for the next start.
    loop.InvokeAsync(new FunctionCommand([&] { ++ran; }), true);
    loop.Start();
    // Runs behind the request queued while the loop was stopped. A count of 1 then shows that this
    // request ran and neither refused synchronous command did.
    loop.InvokeSync(new FunctionCommand([] {}), true);
    EXPECT_EQ(ran.load(), 1);
}

TEST(MessageLoopTest, DestroyingTheLoopWakesAWaitingCaller)
{
    std::atomic<int> result{-1}, ran{0}, destroyed{0};
    CEvent blockerRunning, releaseBlocker;
    // The threads, events and counters are declared outside the block because they are still used
    // after the loop has been destroyed.
    std::thread caller, releaser;
    {
        CMessageLoop loop;
        loop.Start();
        loop.InvokeAsync(new FunctionCommand([&] {
                             blockerRunning.Set();
                             releaseBlocker.WaitSignalled(-1);
                         }),
                         true);
        blockerRunning.WaitSignalled(-1);
        caller = std::thread(
            [&] { result = loop.InvokeSync(new FunctionCommand([&] { ++ran; }, &destroyed), true) ? 1 : 0; });
        while (loop.CountQueued() == 0)
            std::this_thread::yield();
        // The loop is destroyed at the end of this block while the blocker may still be waiting,
        // so the release has to come from another thread.
        releaser = std::thread([&] { releaseBlocker.Set(); });
    }
    caller.join();
    releaser.join();
    EXPECT_NE(result.load(), -1);
    EXPECT_EQ(result.load(), ran.load()); // told the truth whichever came first
    // The owned command is deleted once whether it ran or was dropped.
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(MessageLoopTest, TimerPeriodCountsFromCommandStartAndMissedPeriodsFireOnce)
{
    CMessageLoop loop;
    loop.Start();
    Runs runs;
    runs.wanted = 6;
    std::atomic<int> count{0};
    FunctionCommand timer([&] {
        runs.Record();
        // The count changes only on the loop thread, and the busy wait below holds that thread so
        // that no tick can be served meanwhile.
        if (++count == 1) {
            // A long first run: six periods pass while it works.
            const auto start = Clock::now();
            while (Clock::now() - start < std::chrono::milliseconds(60)) {
            }
        }
    });
    loop.AddTimer(10, &timer);
    runs.enough.WaitSignalled(-1);
    // The command lives on the stack, so it is removed without being deleted, and before it and
    // the data it writes to go out of scope.
    loop.RemoveTimer(&timer, false);
    // A burst of catch-up runs would show as gaps far below the period.
    EXPECT_GE(runs.ShortestGap(), 9.0);
}

TEST(MessageLoopTest, TwoTimersFireAtTheirOwnPeriods)
{
    CMessageLoop loop;
    loop.Start();
    Runs fast, slow;
    fast.wanted = 5;
    slow.wanted = 3;
    FunctionCommand a([&] { fast.Record(); });
    FunctionCommand b([&] { slow.Record(); });
    loop.AddTimer(10, &a);
    loop.AddTimer(25, &b);
    fast.enough.WaitSignalled(-1);
    slow.enough.WaitSignalled(-1);
    loop.RemoveTimer(&a, false);
    loop.RemoveTimer(&b, false);
    EXPECT_GE(fast.ShortestGap(), 9.0);
    // 25 is not a multiple of 10, so a slow timer served only on the fast one's ticks would show
    // some gaps of 20 ms and fail. One millisecond of slack allows for clock granularity.
    EXPECT_GE(slow.ShortestGap(), 24.0);
}

TEST(MessageLoopTest, AddingAnExistingTimerChangesItsPeriod)
{
    CMessageLoop loop;
    loop.Start();
    Runs runs;
    runs.wanted = 4;
    std::atomic<int> count{0};
    CEvent changed;
    FunctionCommand timer([&] {
        if (++count == 2) {
            loop.AddTimer(30, nullptr); // ignored
            changed.Set();
        }
        // Recording starts with the second run, the last one certain to use the old period.
        if (count >= 2)
            runs.Record();
    });
    loop.AddTimer(10, &timer);
    while (!changed.WaitSignalled(1000)) {
    }
    // The same command is added again, which replaces its period instead of creating a second
    // timer. Two timers would produce gaps shorter than 30 ms.
    loop.AddTimer(30, &timer);
    runs.enough.WaitSignalled(-1);
    loop.RemoveTimer(&timer, false);
    std::lock_guard<std::mutex> guard(runs.lock);
    // Four starts leave two gaps to check. The gap between the first two is skipped because it may
    // still belong to the 10 ms period.
    ASSERT_GE(runs.starts.size(), 4u);
    // After the change every gap is the new period.
    for (size_t i = 2; i < runs.starts.size(); ++i) {
        const double gap = std::chrono::duration<double, std::milli>(runs.starts[i] - runs.starts[i - 1]).count();
        EXPECT_GE(gap, 29.0);
    }
}

TEST(MessageLoopTest, RemoveTimerWaitsForItsRunningCommand)
{
    CMessageLoop loop;
    loop.Start();
    CEvent running, release;
    std::atomic<bool> finished{false};
    std::atomic<int> count{0};
    auto* timer = new FunctionCommand([&] {
        // Only the first run blocks; later ticks leave at once, so a tick before the removal
        // cannot stall the loop.
        if (++count > 1)
            return;
        running.Set();
        release.WaitSignalled(-1);
        finished = true;
    });
    loop.AddTimer(10, timer);
    running.WaitSignalled(-1);
    std::atomic<bool> removed{false};
    // Needs a thread of its own, because the removal blocks until the command ends and the command
    // waits for this test to release it.
    std::thread remover([&] {
        loop.RemoveTimer(timer, true);
        removed = true;
    });
    // The remover cannot return before the command does; the command finishes only when released.
    EXPECT_FALSE(removed.load());
    release.Set();
    remover.join();
    EXPECT_TRUE(finished.load());
    // The timer may tick again before the remover reaches the table, never after it returned.
    const int runs = count.load();
    // Takes one more trip through the loop, giving a leftover tick the chance to show up in the
    // count. The command has been deleted by now, so such a tick would also touch freed memory.
    loop.InvokeSync(new FunctionCommand([] {}), true);
    EXPECT_EQ(count.load(), runs);
}

TEST(MessageLoopTest, ATimerMayRemoveItselfAndOthersFromItsCommand)
{
    CMessageLoop loop;
    loop.Start();
    std::atomic<int> selfRuns{0}, otherRuns{0};
    CEvent done;
    FunctionCommand* self = nullptr;
    auto* other = new FunctionCommand([&] { ++otherRuns; });
    std::atomic<int> destroyed{0};
    // The lambda refers to the variable self, not its value, so the assignment completes before
    // AddTimer lets the loop run it.
    self = new FunctionCommand(
        [&] {
            ++selfRuns;
            // The 1000 ms timer is not due when this one first fires at about 10 ms, so it can be
            // removed and deleted without having run.
            loop.RemoveTimer(other, true);
            // The command is still executing, so it must not be deleted here; the test deletes it
            // after the loop has stopped.
            loop.RemoveTimer(self, false);
            done.Set();
        },
        &destroyed);
    loop.AddTimer(10, self);
    loop.AddTimer(1000, other);
    done.WaitSignalled(-1);
    // The event is set before the command returns, so this barrier makes sure the loop has
    // finished with it and would expose a second run.
    loop.InvokeSync(new FunctionCommand([] {}), true);
    EXPECT_EQ(selfRuns.load(), 1);
    EXPECT_EQ(otherRuns.load(), 0);
    loop.Stop();
    EXPECT_EQ(selfRuns.load(), 1);
    delete self;
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(MessageLoopTest, ConcurrentRemovalNeverFreesARecordInUse)
{
    CMessageLoop loop;
    loop.Start();
    std::atomic<int> runs{0}, destroyed{0};
    for (int round = 0; round < 200; ++round) {
        auto* timer = new FunctionCommand([&] { ++runs; }, &destroyed);
        // A period of 0 makes the timer due at once, so the loop may be picking it up just as the
        // next line removes it.
        loop.AddTimer(0, timer);
        loop.RemoveTimer(timer, true); // may race with the loop taking it off the due list
    }
    // Whether each timer ran before its removal depends on the race, so only destructions are
    // checked: 200 rounds, 200 deletions.
    loop.Stop();
    EXPECT_EQ(destroyed.load(), 200) << "every removed command is destroyed once";
}

TEST(MessageLoopTest, SerializerOfTheLoopReRegistersFromItsOwnTick)
{
    CMessageLoop loop;
    loop.Start();
    CTimerSerializer& timers = loop.GetTimerProvider();
    std::atomic<int> slowRuns{0};
    CEvent done;
    FunctionCommand slow([&] { ++slowRuns; });
    // May tick again before the test removes it, so removing the slow timer a second time must do
    // no harm.
    FunctionCommand fast([&] {
        // Changes the base period from inside a tick: the serializer removes and re-adds its own timer.
        timers.RemoveTimer(&slow, false);
        timers.RemoveTimer(nullptr, false);
        done.Set();
    });
    // Both timers are added within one command on the loop thread, so no tick can fall between the
    // two additions.
    loop.InvokeSync(new FunctionCommand([&] {
                        timers.AddTimer(30, &slow);
                        timers.AddTimer(10, &fast);
                    }),
                    true);
    done.WaitSignalled(-1);
    // With the slow timer already gone, removing the fast one empties the serializer, and its base
    // period returns to the no-timers value.
    loop.InvokeSync(new FunctionCommand([&] {
                        timers.RemoveTimer(&fast, false);
                        EXPECT_EQ(timers.GetBasePeriod(), CTimerSerializer::kNoTimers);
                    }),
                    true);
    loop.Stop();
}

TEST(ThreadInvokerSerializerTest, RunsQueuedCommandsInOneBatchPerTick)
{
    ZMTest::ManualTimerProvider provider;
    // Never started, yet the batch still runs: the provider's tick drives it, not the target loop.
    CMessageLoop target;
    CThreadInvokerSerializer serializer(&target, &provider, 50);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        serializer.InvokeAsync(new FunctionCommand([&order, i] { order.push_back(i); }), true);
    provider.Tick();
    EXPECT_TRUE(order.empty()); // not registered yet
    serializer.Register();
    EXPECT_EQ(provider.PeriodOf(&serializer), 50);
    provider.Tick();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // Takes effect on the existing registration, so no new Register call is needed.
    serializer.SetRefreshTime(100);
    EXPECT_EQ(provider.PeriodOf(&serializer), 100);
    serializer.Unregister();
    EXPECT_FALSE(provider.Has(&serializer));
    serializer.InvokeAsync(new FunctionCommand([&] { order.push_back(7); }), true);
    // After Unregister even a direct Execute runs nothing. The 7 stays queued and the size remains
    // 3.
    serializer.Execute();
    EXPECT_EQ(order.size(), 3u);
    EXPECT_FALSE(serializer.IsInvokerThread());
}

TEST(ThreadInvokerSerializerTest, SyncGoesToTheTargetAndUnregisterStopsABatch)
{
    ZMTest::ManualTimerProvider provider;
    CMessageLoop target;
    target.Start();
    CThreadInvokerSerializer serializer(&target, &provider, 50);
    std::atomic<bool> onTarget{false};
    // A synchronous call goes to the target loop at once; it neither waits for a tick nor needs
    // Register.
    EXPECT_TRUE(serializer.InvokeSync(new FunctionCommand([&] { onTarget = target.IsInvokerThread(); }), true));
    EXPECT_TRUE(onTarget.load());
    serializer.Register();
    int runs = 0;
    serializer.InvokeAsync(new FunctionCommand([&] {
                               ++runs;
                               serializer.Unregister();
                           }),
                           true);
    std::atomic<int> destroyed{0};
    serializer.InvokeAsync(new FunctionCommand([&] { ++runs; }, &destroyed), true);
    // Both commands are queued for this tick, but the first unregisters the serializer, so the
    // batch ends after it and the second stays queued.
    provider.Tick();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(destroyed.load(), 0); // still queued
    // Deletes the owned command that was left over without running it, so runs stays at 1.
    serializer.DiscardQueued();
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(MessageLoopThreadTest, SharedThreadLivesWhileAHandleHoldsIt)
{
    using Holder = Pellit::Core::TSingletonInstance<CMessageLoopThread, CCriticalSection>;
    auto first = std::make_unique<Holder>();
    CMessageLoopThread* loop = first->Acquire();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->IsInLoop());
    {
        // Shares the thread the first handle started. Its release at the end of the block must not
        // stop the loop, which the synchronous call below confirms.
        Holder second;
        EXPECT_EQ(second.Acquire(), loop);
    }
    std::atomic<bool> ran{false};
    EXPECT_TRUE(loop->InvokeSync(new FunctionCommand([&] { ran = true; }), true));
    EXPECT_TRUE(ran.load());
    first.reset(); // the last user stops and deletes the thread
}
