/*
 * Exercises locks, event providers, the shared-instance holder, the shutdown list and the
 * asynchronous command, mostly through small listeners and commands that count or log what happens
 * to them. Single-threaded cases check exact counts and order. Threaded ones use atomic flags to
 * force one overlap, or loop many times to let overlaps occur. Objects registered by address sit
 * on the test's stack, so the order of removal, joining and destruction matters throughout.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/SingletonInstance.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/System/AsyncCommand.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/MTEventProvider.h"
#include "Common/Pellit/System/RealtimeEventProvider.h"
#include "Common/Pellit/System/ShutdownCommandList.h"
#include "Support/CountingNotify.h"

using namespace Pellit::Core;
using namespace Pellit::System;

namespace {

TEST(CriticalSectionTest, NestsOnOneThreadAndExcludesOthers)
{
    CCriticalSection section;
    {
        CAutoLock outer(section);
        CAutoLock inner(&section);
        // This third hold needs its own Unlock. Left out, the section would stay owned after both
        // auto locks end, and the final check from another thread would fail.
        EXPECT_TRUE(section.TryLock()); // re-entrant for the owner
        section.Unlock();
        // The async policy forces a second thread. A deferred call would run inside get() on the
        // owning thread, where TryLock succeeds.
        auto other = std::async(std::launch::async, [&] { return section.TryLock(); });
        EXPECT_FALSE(other.get());
    }
    auto other = std::async(std::launch::async, [&] {
        const bool taken = section.TryLock();
        // The release has to happen on the thread that took the lock, before that thread ends.
        if (taken)
            section.Unlock();
        return taken;
    });
    EXPECT_TRUE(other.get());
}

TEST(CriticalSectionTest, LockableBoolIsALockWithAFlag)
{
    CLockableBool processing(true);
    EXPECT_TRUE(processing.value);
    ILock& lock = processing;
    // The flag object serves as the lock guarding its own value, and the TryLock below nests on
    // this hold.
    CAutoLock hold(lock);
    processing.value = false;
    EXPECT_TRUE(processing.TryLock());
    processing.Unlock();
}

using Counter = ZMTest::CCountingNotify;

TEST(RealtimeEventProviderTest, CallsEachRegistrationUntilRemoved)
{
    CRealtimeEventProvider provider;
    ZMTest::CCountingNotify a, b;
    provider.AddNotify(a);
    // Registering the same listener twice is not merged: one Notify calls it twice, so Take gives
    // 2. Each Take starts the count afresh, which is why the next pass expects 1 and not 3.
    provider.AddNotify(a);
    provider.AddNotify(b);
    provider.Notify();
    EXPECT_EQ(a.Take(), 2);
    EXPECT_EQ(b.Take(), 1);
    INotify* first = &a;
    provider.RemoveNotify(first, false); // the first registration only
    provider.Notify();
    EXPECT_EQ(a.Take(), 1);
    EXPECT_EQ(b.Take(), 1);
    provider.RemoveNotify(&a);
    provider.RemoveNotify(&b);
    provider.Notify();
    EXPECT_EQ(a.Take() + b.Take(), 0);

    for (int i = 0; i < 1000; ++i)
        provider.AddNotify(a);
    provider.Notify();
    EXPECT_EQ(a.Take(), 1000);
    // With true the provider deletes the listener and clears the caller's pointer, so the argument
    // must be a variable and not a temporary.
    INotify* owned = new ZMTest::CCountingNotify;
    provider.AddNotify(owned);
    provider.RemoveNotify(owned, true);
    EXPECT_EQ(owned, nullptr);
    provider.RemoveNotify(&a);
}

TEST(RealtimeEventProviderTest, ARemovalWaitsForTheRunningNotificationToEnd)
{
    CRealtimeEventProvider provider;
    // Holds a notification open until the test is about to remove the listener, then samples
    // whether the removal has already returned. The flags are atomic because two threads share
    // them.
    struct Slow : INotify
    {
        void Notify() override
        {
            entered = true;
            while (!removing)
                std::this_thread::yield();
            // Time for a removal that did not wait to return.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            removedWhileRunning = removed.load();
        }
        std::atomic<bool> entered{false}, removing{false}, removed{false}, removedWhileRunning{false};
    } slow;
    provider.AddNotify(slow);
    std::thread audio([&] { provider.Notify(); });
    // Removing before the listener has been entered would meet no running notification, and
    // nothing would be tested.
    while (!slow.entered)
        std::this_thread::yield();
    // Must be set before RemoveNotify. The removal waits for the listener and the listener waits
    // for this flag, so the opposite order would deadlock.
    slow.removing = true;
    provider.RemoveNotify(&slow);
    slow.removed = true;
    audio.join();
    EXPECT_FALSE(slow.removedWhileRunning);
}

TEST(MTEventProviderTest, ListenerMayCallBackIntoTheProviderOnItsThread)
{
    CMTEventProvider provider;
    Counter late;
    // Registers a second listener from inside its own notification, once only, so the second pass
    // adds nothing more.
    struct Adder : INotify
    {
        void Notify() override
        {
            if (!added) {
                added = true;
                provider->AddNotify(late);
            }
        }
        CMTEventProvider* provider;
        Counter* late;
        bool added = false;
    } adder;
    adder.provider = &provider;
    adder.late = &late;
    provider.AddNotify(&adder);
    provider.Notify();               // re-entrant lock: no deadlock
    EXPECT_EQ(late.count.load(), 0); // added behind the pass's last position
    provider.Notify();
    EXPECT_EQ(late.count.load(), 1);
}

TEST(MTEventProviderTest, ListenersComeAndGoFromOtherThreadsWhileItFires)
{
    CMTEventProvider provider;
    Counter steady;
    provider.AddNotify(&steady);
    std::atomic<bool> stop{false};
    std::vector<std::thread> churn;
    for (int t = 0; t < 3; ++t)
        churn.emplace_back([&] {
            // The counter lives on this thread's stack and may vanish right after a removal, so
            // RemoveNotify must not return while a pass can still call it.
            Counter mine;
            while (!stop.load()) {
                provider.AddNotify(&mine);
                provider.RemoveNotify(&mine);
            }
        });
    for (int i = 0; i < 2000; ++i)
        provider.Notify();
    stop = true;
    for (auto& t : churn)
        t.join();
    // This listener stays registered throughout, so neighbours coming and going must not make a
    // pass skip it or call it twice: 2000 passes, 2000 calls.
    EXPECT_EQ(steady.count.load(), 2000);
}

TEST(MTEventProviderTest, ValueOverItNotifiesOnChangesOnly)
{
    TValue<int, CMTEventProvider> value(3);
    Counter counter;
    value.GetValueChangedEventProvider().AddNotify(&counter);
    // Setting 3 over 3 is no change and stays silent; only the step to 4 notifies.
    value.SetValue(3);
    value.SetValue(4);
    EXPECT_EQ(counter.count.load(), 1);
}

// Counts constructions and live objects. Plain integers are enough because the threaded test keeps
// one instance alive while its workers run, so they neither build nor destroy one.
struct Shared
{
    Shared()
    {
        ++built;
        ++alive;
    }
    ~Shared() { --alive; }
    static inline int built = 0;
    static inline int alive = 0;
};

TEST(SingletonInstanceTest, LivesFromTheFirstAcquireToTheLastAcquiredHandle)
{
    const int before = Shared::built; // counted across repeated runs
    auto* first = new TSingletonInstance<Shared, CCriticalSection>;
    auto* second = new TSingletonInstance<Shared, CCriticalSection>;
    TSingletonInstance<Shared, CCriticalSection> idle; // never acquires: changes nothing
    Shared* a = first->Acquire();
    EXPECT_EQ(Shared::built, before + 1);
    EXPECT_EQ(first->Acquire(), a); // one user however often it acquires
    EXPECT_EQ(second->Acquire(), a);
    EXPECT_EQ(Shared::built, before + 1);
    // One delete gives up the handle's whole use although it acquired twice. Were each Acquire
    // counted, the instance would survive the second delete too.
    delete first;
    EXPECT_EQ(Shared::alive, 1);
    delete second;
    EXPECT_EQ(Shared::alive, 0);

    // After the last user is gone, a new Acquire builds afresh, which makes two constructions in
    // this test.
    TSingletonInstance<Shared, CCriticalSection> third;
    EXPECT_NE(third.Acquire(), nullptr);
    EXPECT_EQ(Shared::built, before + 2);
}

TEST(SingletonInstanceTest, HandlesOnManyThreadsShareOneInstance)
{
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    // Holds a use for the whole test. Without it the instance could die between two short-lived
    // handles and be rebuilt at another address, giving false mismatches.
    TSingletonInstance<Shared, CCriticalSection> anchor;
    Shared* instance = anchor.Acquire();
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                TSingletonInstance<Shared, CCriticalSection> handle;
                if (handle.Acquire() != instance)
                    mismatches.fetch_add(1);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// Logs its lower-case name when run and the upper-case one when deleted: 'b' - 'a' + 'A' is 'B'.
// The destructor calls through list, which must therefore point to a live list at that moment.
struct Logged : ICommand
{
    Logged(std::string* log, char name, CShutdownCommandList* list) : log(log), name(name), list(list) {}
    ~Logged() override
    {
        *log += static_cast<char>(name - 'a' + 'A');
        list->RemoveCommand(this); // already off the list while it is being deleted: a no-op
    }
    void Execute() override { *log += name; }
    std::string* log;
    char name;
    CShutdownCommandList* list;
};

TEST(ShutdownCommandListTest, RunsInOrderThenDeletesAndSkipsRemovedCommands)
{
    std::string log;
    auto* list = new CShutdownCommandList;
    auto* removed = new Logged(&log, 'x', list);
    list->AddCommand(new Logged(&log, 'a', list));
    list->AddCommand(removed);
    list->AddCommand(new Logged(&log, 'b', list));
    // Removal hands the command back without running or deleting it, so the test must delete it
    // itself.
    list->RemoveCommand(removed);
    delete list; // unload
    // Each command is run and deleted before the next one starts; running all first would give
    // "abAB". No x appears, since that command had been removed.
    EXPECT_EQ(log, "aAbB");
    log.clear();
    CShutdownCommandList other;
    // The first list is gone by now, so the destructor needs another live one to call. This list
    // never held the command, and removing it there does nothing.
    removed->list = &other;
    delete removed;
    EXPECT_EQ(log, "X");
}

// An invoker that queues calls until the test runs them.
struct ManualInvoker : IThreadInvoker
{
    // Owned commands still waiting are deleted without being run; borrowed ones are left to their
    // owner.
    ~ManualInvoker() override
    {
        for (auto& [command, owned] : queue)
            if (owned)
                delete command;
    }
    bool InvokeSync(ICommand* command, bool owned) override
    {
        command->Execute();
        if (owned)
            delete command;
        return true;
    }
    bool InvokeAsync(ICommand* command, bool owned) override
    {
        queue.emplace_back(command, owned);
        return true;
    }
    bool IsInvokerThread() override { return true; }
    void RunAll()
    {
        while (!queue.empty()) {
            // The entry is copied out and popped before it runs, so a command may queue more work
            // meanwhile. The loop carries on until that work is done too.
            auto [command, owned] = queue.front();
            queue.pop_front();
            command->Execute();
            if (owned)
                delete command;
        }
    }
    std::deque<std::pair<ICommand*, bool>> queue;
};

struct Handler
{
    void OnClick() { ++clicks; }
    int clicks = 0;
};

TEST(AsyncCommandTest, QueuesTheCallAndAQueuedCallOutlivingTheCommandDoesNothing)
{
    ManualInvoker invoker;
    Handler handler;
    auto* command = new TAsyncCommand<Handler>(&handler, &Handler::OnClick, &invoker);
    command->Execute();
    EXPECT_EQ(handler.clicks, 0); // returns at once
    invoker.RunAll();
    EXPECT_EQ(handler.clicks, 1);

    command->Execute();
    // The second call is still queued here. It must notice that its command is gone and leave the
    // handler alone, so clicks stays at 1.
    delete command;
    invoker.RunAll(); // under ASan, a call through the freed command would fail here
    EXPECT_EQ(handler.clicks, 1);
}

} // namespace
