/*
 * Runs the thread wrappers, the priority helpers and both kinds of event on real threads. Events
 * act as gates: a body blocks on release until the test has looked at the running thread, then the
 * test sets the event and waits for the end before the captured locals go away. Waits that must
 * time out on a blocked thread last 10 ms, whereas waits for a thread's end have no limit.
 */
#include "Common/Pellit/System/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "Common/Pellit/System/Event.h"
#include "Platform/Kernel/Threads.h"
#include "TestCommands.h"

using namespace Pellit::System;
using ZMTest::FunctionCommand;

namespace {

// The cast is unchecked: argument has to be the address of a std::atomic<bool> that outlives the
// thread.
bool SetFlag(void* argument)
{
    static_cast<std::atomic<bool>*>(argument)->store(true);
    return true;
}

} // namespace

TEST(ThreadTest, RunsFunctionAndReportsItsEnd)
{
    std::atomic<bool> ran{false};
    // The last argument, false, leaves the thread unstarted, so its id is 0 and waiting on it
    // fails until Start is called.
    CThread thread(&SetFlag, &ran, false);
    EXPECT_EQ(thread.GetId(), 0u);
    EXPECT_FALSE(thread.IsCurrent());
    EXPECT_EQ(thread.Wait(0), CThread::kWaitFailed);
    thread.Start();
    EXPECT_NE(thread.GetId(), 0u);
    EXPECT_EQ(thread.Wait(CThread::kInfinite), CThread::kWaitObject0);
    EXPECT_TRUE(ran.load());
    EXPECT_FALSE(thread.IsCurrent());
    EXPECT_FALSE(thread.Terminate());
}

TEST(ThreadTest, IsCurrentOnlyOnItsOwnThreadAndWaitTimesOut)
{
    CEvent release;
    std::atomic<bool> currentInside{false};
    // The body is written before the thread object exists, so it reaches the thread through this
    // pointer, captured by reference. It has to be set before Start, or the body would call
    // through null.
    CThread* self = nullptr;
    FunctionCommand* body = new FunctionCommand([&] {
        currentInside = self->IsCurrent();
        release.WaitSignalled(-1);
    });
    CCommandThread thread(body, 1, false);
    self = &thread;
    thread.Start();
    // The body is still held by release, so this wait has to run out.
    EXPECT_EQ(thread.Wait(10), CThread::kWaitTimeout);
    release.Set();
    EXPECT_EQ(thread.Wait(CThread::kInfinite), CThread::kWaitObject0);
    EXPECT_TRUE(currentInside.load());
    EXPECT_TRUE(CThread::IsSameId(CThread::GetCurrentId(), CThread::GetCurrentId()));
}

TEST(ThreadTest, CommandThreadDeletesOnlyOwnedCommand)
{
    std::atomic<int> destroyed{0};
    auto* owned = new FunctionCommand([] {}, &destroyed);
    auto* borrowed = new FunctionCommand([] {}, &destroyed);
    {
        // The middle argument decides ownership: 1 makes the thread object delete its command, 0
        // leaves that to the caller. The inner block destroys both thread objects before the
        // counter is read.
        CCommandThread a(owned, 1, true);
        CCommandThread b(borrowed, 0, true);
        a.Wait(CThread::kInfinite);
        b.Wait(CThread::kInfinite);
    }
    EXPECT_EQ(destroyed.load(), 1);
    delete borrowed;
    EXPECT_EQ(destroyed.load(), 2);
}

TEST(ThreadTest, WaitForThreadEndWaitsByIdAndReturnsForUnknownIds)
{
    CEvent release;
    std::atomic<bool> finished{false};
    CCommandThread thread(new FunctionCommand([&] {
                              release.WaitSignalled(-1);
                              finished = true;
                          }),
                          1, true);
    // The id is read inside the waiter's body, so the first thread must have been started by then;
    // its constructor does that.
    CCommandThread waiter(new FunctionCommand([&] { WaitForThreadEnd(thread.GetId()); }), 1, true);
    EXPECT_EQ(waiter.Wait(10), CThread::kWaitTimeout);
    release.Set();
    EXPECT_EQ(waiter.Wait(CThread::kInfinite), CThread::kWaitObject0);
    // finished is set as the last step of the first body, so seeing it here shows that the waiter
    // did not return early.
    EXPECT_TRUE(finished.load());
    thread.Wait(CThread::kInfinite);
    // Id 0 belongs to no thread, and the call must return instead of blocking.
    WaitForThreadEnd(0);
}

TEST(ThreadTest, PriorityLevelsMapOntoTheSevenPriorities)
{
    // Levels outside 0 to 1 clamp to the ends: -3 gives idle, 7 gives time critical. NaN, which
    // fails every ordered comparison, is expected to land on idle.
    struct Case
    {
        float level;
        int priority;
    } cases[] = {{-3.0f, THREAD_PRIORITY_IDLE},         {0.0f, THREAD_PRIORITY_IDLE},
                 {0.2f, THREAD_PRIORITY_LOWEST},        {0.49f, THREAD_PRIORITY_BELOW_NORMAL},
                 {0.5f, THREAD_PRIORITY_NORMAL},        {0.7f, THREAD_PRIORITY_ABOVE_NORMAL},
                 {0.999f, THREAD_PRIORITY_HIGHEST},     {1.0f, THREAD_PRIORITY_TIME_CRITICAL},
                 {7.0f, THREAD_PRIORITY_TIME_CRITICAL}, {__builtin_nanf(""), THREAD_PRIORITY_IDLE}};
    for (const Case& c : cases)
        EXPECT_EQ(ThreadPriorityForLevel(c.level), c.priority) << c.level;
}

TEST(ThreadTest, PriorityChangeSucceedsSoftlyAndFailsForUnknownThreads)
{
    CEvent release, ready;
    std::atomic<uint32_t> id{0};
    CCommandThread thread(new FunctionCommand([&] {
                              id = CThread::GetCurrentId();
                              ready.Set();
                              release.WaitSignalled(-1);
                          }),
                          1, true);
    // The body stores its id before it sets ready, so id is valid once this wait returns.
    ready.WaitSignalled(-1);
    // Raising a priority is usually refused by the system: still no failure, and it reads back.
    EXPECT_TRUE(SetThreadPriorityFromLevel(id, 1.0f));
    HANDLE handle = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetThreadPriority(handle), THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_FALSE(SetThreadPriority(handle, THREAD_PRIORITY_NORMAL)); // no set-information right
    CloseHandle(handle);
    release.Set();
    thread.Wait(CThread::kInfinite);
    // Unlike a refused priority change, an id without a thread counts as a failure.
    EXPECT_FALSE(SetThreadPriorityFromLevel(0x7FFFFFF0u, 0.5f));
}

TEST(EventTest, ManualResetStaysSignalledAutoResetResetsOnWait)
{
    CEvent manual(true);
    // Wait tells whether the wait itself worked, WaitSignalled whether the event was signalled.
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.WaitSignalled(0));
    EXPECT_TRUE(manual.IsSignalled());
    EXPECT_TRUE(manual.Reset());
    EXPECT_FALSE(manual.WaitSignalled(0));
    EXPECT_TRUE(manual.Wait(0)); // a time-out is not a failure

    CWaitableEvent automatic(true);
    EXPECT_TRUE(automatic.WaitSignalled(0));
    // The wait before this one used up the signal.
    EXPECT_FALSE(automatic.WaitSignalled(0));
    automatic.Set();
    // Asking for the state does not consume the signal, so the wait that follows still succeeds.
    EXPECT_TRUE(automatic.IsSignalled());
    EXPECT_TRUE(automatic.WaitSignalled(-1));
}

TEST(EventTest, AutoResetReleasesOneWaiterPerSet)
{
    CWaitableEvent event;
    std::atomic<int> released{0};
    CWaitableEvent one;
    auto waiter = [&] {
        event.WaitSignalled(-1);
        ++released;
        // The count is raised before this report, so the test reads an up-to-date value after
        // waiting on it.
        one.Set();
    };
    CCommandThread a(new FunctionCommand(waiter), 1, true);
    CCommandThread b(new FunctionCommand(waiter), 1, true);
    event.Set();
    one.WaitSignalled(-1);
    EXPECT_EQ(released.load(), 1);
    // The second Set must come after the first was consumed: setting an auto-reset event that is
    // still signalled changes nothing, and one waiter would stay blocked.
    event.Set();
    one.WaitSignalled(-1);
    a.Wait(CThread::kInfinite);
    b.Wait(CThread::kInfinite);
    EXPECT_EQ(released.load(), 2);
    EXPECT_FALSE(event.IsSignalled());
}
