#include "Common/Pellit/GUI/Win32ThreadInvoker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "GUIFixture.h"
#include "Platform/Kernel/Threads.h"
#include "Platform/User/UserTesting.h"

namespace {

using namespace Pellit;
using Pellit::GUI::CWin32ThreadInvoker;
using Pellit::GUI::CWin32ThreadInvokerBase;
using Pellit::GUI::CWin32WindowThreadInvoker;

constexpr UINT WorkerDone = WM_APP + 77;

// Counts its runs and its deletion; runs an optional action and notes the thread it ran on.
class CProbe : public Core::ICommand
{
public:
    CProbe(std::atomic<int>& runs, std::atomic<int>& deletions, std::function<void()> action = nullptr)
        : runs(runs),
          deletions(deletions),
          action(std::move(action))
    {}
    ~CProbe() override { ++deletions; }
    void Execute() override
    {
        thread = GetCurrentThreadId();
        ++runs;
        if (action)
            action();
    }

    std::atomic<DWORD> thread{0};

private:
    std::atomic<int>& runs;
    std::atomic<int>& deletions;
    std::function<void()> action;
};

class Win32ThreadInvokerTest : public GUITest::GUIFixture
{
protected:
    // A window whose procedure takes the invoker's message as a framework window does.
    HWND FrameworkWindow(CWin32ThreadInvokerBase& invoker)
    {
        HWND window = Top();
        invoker.SetWindow(window);
        SetHook([&invoker](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            if (message != CWin32ThreadInvokerBase::InvokeMessage || !invoker.RunPending(wParam, lParam))
                return false;
            result = 0;
            return true;
        });
        return window;
    }

    // Serves the calling thread's messages until a worker says it is done.
    static void PumpUntilWorkerDone()
    {
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0 && message.message != WorkerDone)
            DispatchMessageA(&message);
    }

    static void TellDone(DWORD thread) { PostThreadMessageA(thread, WorkerDone, 0, 0); }

    std::atomic<int> runs{0};
    std::atomic<int> deletions{0};
};

TEST_F(Win32ThreadInvokerTest, SyncOnTheTargetThreadRunsBeforeItReturns)
{
    CWin32WindowThreadInvoker invoker;
    FrameworkWindow(invoker);
    auto* probe = new CProbe(runs, deletions);
    EXPECT_TRUE(invoker.InvokeSync(probe, true));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deletions, 1);

    CProbe kept(runs, deletions);
    EXPECT_TRUE(invoker.InvokeSync(&kept, false));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(invoker.IsInvokerThread());
}

TEST_F(Win32ThreadInvokerTest, WithoutALiveTargetNothingRunsAndOwnedCommandsGoAtOnce)
{
    CWin32WindowThreadInvoker invoker;
    EXPECT_FALSE(invoker.IsInvokerThread());
    EXPECT_FALSE(invoker.InvokeSync(new CProbe(runs, deletions), true));
    EXPECT_FALSE(invoker.InvokeAsync(new CProbe(runs, deletions), true));
    EXPECT_EQ(deletions, 2);
    EXPECT_FALSE(invoker.InvokeSync(nullptr, true));

    HWND window = FrameworkWindow(invoker);
    DestroyWindow(window);
    EXPECT_FALSE(invoker.InvokeAsync(new CProbe(runs, deletions), true));
    EXPECT_EQ(deletions, 3);
    CProbe kept(runs, deletions);
    EXPECT_FALSE(invoker.InvokeSync(&kept, false));
    EXPECT_EQ(deletions, 3);
    EXPECT_FALSE(invoker.IsInvokerThread());
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(runs, 0);
}

TEST_F(Win32ThreadInvokerTest, AsyncCommandsRunInPostOrderWhenTheQueueIsServed)
{
    CWin32WindowThreadInvoker invoker;
    FrameworkWindow(invoker);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(invoker.InvokeAsync(new CProbe(runs, deletions, [&order, i] { order.push_back(i); }), true));
    EXPECT_EQ(runs, 0);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(deletions, 3);
}

TEST_F(Win32ThreadInvokerTest, CancelledCommandIsDeletedUnrunAndItsLateMessageRunsNothing)
{
    CWin32WindowThreadInvoker invoker;
    FrameworkWindow(invoker);
    ASSERT_TRUE(invoker.InvokeAsync(new CProbe(runs, deletions), true));
    CProbe kept(runs, deletions);
    ASSERT_TRUE(invoker.InvokeAsync(&kept, false));
    // The window unbinds before its queue is served.
    invoker.SetWindow(nullptr);
    invoker.CancelPending();
    EXPECT_EQ(deletions, 1);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(deletions, 1);
}

TEST_F(Win32ThreadInvokerTest, DestroyingTheInvokerCancelsWhatIsPending)
{
    auto invoker = std::make_unique<CWin32WindowThreadInvoker>();
    FrameworkWindow(*invoker);
    ASSERT_TRUE(invoker->InvokeAsync(new CProbe(runs, deletions), true));
    SetHook(nullptr);
    invoker.reset();
    EXPECT_EQ(deletions, 1);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(runs, 0);
}

// A window that does not pass the message to the invoker answers 0 as well: that is no success.
TEST_F(Win32ThreadInvokerTest, SyncAnswersFalseWhenTheWindowDoesNotTakeTheMessage)
{
    CWin32WindowThreadInvoker invoker;
    invoker.SetWindow(Top());
    EXPECT_FALSE(invoker.InvokeSync(new CProbe(runs, deletions), true));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(deletions, 1);
    CProbe kept(runs, deletions);
    EXPECT_FALSE(invoker.InvokeSync(&kept, false));
    // Nothing stayed pending for a later cancel to touch.
    invoker.CancelPending();
    EXPECT_EQ(deletions, 1);
}

TEST_F(Win32ThreadInvokerTest, RunPendingTakesOnlyItsOwnMessages)
{
    CWin32WindowThreadInvoker invoker;
    int stranger = 0;
    const auto address = reinterpret_cast<uint64_t>(&stranger);
    EXPECT_FALSE(invoker.RunPending(address, 7654321));
    EXPECT_FALSE(invoker.RunPending(0, CWin32ThreadInvokerBase::CheckValue));
    // The check value matches but the holder is not pending: taken, and never read.
    EXPECT_TRUE(invoker.RunPending(address, CWin32ThreadInvokerBase::CheckValue));
    EXPECT_EQ(stranger, 0);
}

// A command may cancel its own invoker (destroying the window does): the locks are re-entered.
TEST_F(Win32ThreadInvokerTest, CommandThatCancelsItsInvokerDropsTheOthers)
{
    CWin32WindowThreadInvoker invoker;
    FrameworkWindow(invoker);
    ASSERT_TRUE(invoker.InvokeAsync(new CProbe(runs, deletions, [&invoker] { invoker.CancelPending(); }), true));
    ASSERT_TRUE(invoker.InvokeAsync(new CProbe(runs, deletions), true));
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deletions, 2);
}

TEST_F(Win32ThreadInvokerTest, SyncFromAnotherThreadRunsOnTheWindowThread)
{
    CWin32WindowThreadInvoker invoker;
    FrameworkWindow(invoker);
    const DWORD guiThread = GetCurrentThreadId();
    CProbe probe(runs, deletions);
    std::atomic<bool> answered{false};
    std::atomic<bool> workerIsInvokerThread{true};
    std::thread worker([&] {
        workerIsInvokerThread = invoker.IsInvokerThread();
        answered = invoker.InvokeSync(&probe, false);
        TellDone(guiThread);
    });
    PumpUntilWorkerDone();
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(workerIsInvokerThread);
    EXPECT_EQ(probe.thread, guiThread);
}

// The window unbinds while a synchronous call from another thread waits: the caller hears of it.
TEST_F(Win32ThreadInvokerTest, SyncCallCancelledBeforeItRunsAnswersFalse)
{
    CWin32WindowThreadInvoker invoker;
    FrameworkWindow(invoker);
    SetHook([&invoker](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message != CWin32ThreadInvokerBase::InvokeMessage)
            return false;
        invoker.CancelPending();
        invoker.RunPending(wParam, lParam);
        result = 0;
        return true;
    });
    const DWORD guiThread = GetCurrentThreadId();
    std::atomic<bool> answered{true};
    std::thread worker([&] {
        answered = invoker.InvokeSync(new CProbe(runs, deletions), true);
        TellDone(guiThread);
    });
    PumpUntilWorkerDone();
    worker.join();
    EXPECT_FALSE(answered);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(deletions, 1);
}

TEST_F(Win32ThreadInvokerTest, ConcurrentAsyncCallsAllRunOnce)
{
    CWin32WindowThreadInvoker invoker;
    FrameworkWindow(invoker);
    constexpr int Threads = 4;
    constexpr int PerThread = 200;
    std::vector<std::thread> workers;
    std::atomic<int> refused{0};
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < PerThread; ++i)
                if (!invoker.InvokeAsync(new CProbe(runs, deletions), true))
                    ++refused;
        });
    MSG message;
    while (runs + refused < Threads * PerThread && GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(runs, Threads * PerThread);
    EXPECT_EQ(deletions, Threads * PerThread);
}

TEST_F(Win32ThreadInvokerTest, HiddenWindowIsADisabledOwnedMessageWindowOfItsOwnClass)
{
    HWND owner = Top();
    auto invoker = std::make_unique<CWin32ThreadInvoker>(owner);
    HWND hidden = invoker->GetHiddenWindow();
    ASSERT_TRUE(IsWindow(hidden));
    EXPECT_EQ(invoker->GetWindow(), hidden);
    EXPECT_EQ(GetWindow(hidden, GW_OWNER), owner);
    EXPECT_FALSE(IsWindowEnabled(hidden));
    EXPECT_FALSE(IsWindowVisible(hidden));
    char name[128];
    GetClassNameA(hidden, name, sizeof name);
    EXPECT_EQ(Core::CCharString(name), GUI::Win32::MakeModuleName("::_Pellit_GUI_ThreadInvokerWindow64_"));

    // A second request keeps the window; a null parent destroys it.
    invoker->EnsureHiddenWindow(owner);
    EXPECT_EQ(invoker->GetHiddenWindow(), hidden);
    invoker->EnsureHiddenWindow(nullptr);
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_EQ(invoker->GetWindow(), nullptr);
    EXPECT_FALSE(invoker->InvokeAsync(new CProbe(runs, deletions), true));
    EXPECT_EQ(deletions, 1);

    invoker->EnsureHiddenWindow(owner);
    hidden = invoker->GetHiddenWindow();
    ASSERT_TRUE(IsWindow(hidden));
    invoker.reset();
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_TRUE(IsWindow(owner));
}

TEST_F(Win32ThreadInvokerTest, HiddenWindowRunsCommandsOnTheThreadThatMadeIt)
{
    CWin32ThreadInvoker invoker(Top());
    ASSERT_TRUE(invoker.InvokeAsync(new CProbe(runs, deletions), true));
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deletions, 1);

    const DWORD guiThread = GetCurrentThreadId();
    CProbe probe(runs, deletions);
    std::atomic<bool> answered{false};
    std::thread worker([&] {
        answered = invoker.InvokeSync(&probe, false);
        TellDone(guiThread);
    });
    PumpUntilWorkerDone();
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(probe.thread, guiThread);
}

TEST_F(Win32ThreadInvokerTest, HiddenWindowIsRemadeAfterItsOwnerTookItDown)
{
    HWND owner = Top();
    CWin32ThreadInvoker invoker(owner);
    HWND first = invoker.GetHiddenWindow();
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(invoker.InvokeSync(new CProbe(runs, deletions), true));
    EXPECT_EQ(deletions, 1);
    HWND next = Top();
    invoker.EnsureHiddenWindow(next);
    EXPECT_TRUE(IsWindow(invoker.GetHiddenWindow()));
    EXPECT_TRUE(invoker.InvokeSync(new CProbe(runs, deletions), true));
    EXPECT_EQ(runs, 1);
}

} // namespace
