/*
 * These tests exercise the internal interface that painting and the emulated controls build on:
 * paint hooks, window queries, per-window paint slots and replaceable class procedures. The hooks
 * are plain functions, so they reach the state of the running test through globals. The fixture
 * installs them after the base setup and removes them before the base teardown. Two tests at the
 * end do without the fixture and reset the window system themselves.
 */
#include "Platform/User/WindowInternal.h"

#include "UserFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace UserTest;
namespace Internal = User::Internal;

namespace {

// What the hooks report and act on. The field dirty names the one window that needs painting, or
// null for none.
struct HookState
{
    std::atomic<HWND> dirty{nullptr};
    std::vector<std::pair<HWND, Internal::WindowChange>> changes;
    int paintsHandled = 0;
};
HookState* g_hooks = nullptr;

// Answers which window needs painting. A null filter accepts any window; otherwise the dirty one
// is returned just when it is the window asked for.
HWND FindDirty(DWORD, HWND filter)
{
    HWND h = g_hooks->dirty.load();
    return (!filter || filter == h) ? h : nullptr;
}

bool PaintDefault(HWND h, UINT msg, WPARAM, LPARAM, LRESULT& result)
{
    if (msg != WM_PAINT)
        return false;
    ++g_hooks->paintsHandled;
    // Clears dirty only if it still names this window. Without this, FindDirty would go on
    // reporting the window and the pump would never become idle.
    g_hooks->dirty.compare_exchange_strong(h, nullptr); // validates
    result = 0;
    return true;
}

void Changed(HWND h, Internal::WindowChange c) { g_hooks->changes.emplace_back(h, c); }

// Stands in for paint data attached to a window; its destructor sets the caller's flag, so a test
// can see when the slot is freed. The flag must outlive the slot.
struct Slot : Internal::PaintSlot
{
    explicit Slot(bool* released) : released(released) {}
    ~Slot() override { *released = true; }
    bool* released;
};

class UserPaintHooks : public UserFixture
{
protected:
    void SetUp() override
    {
        UserFixture::SetUp();
        g_hooks = &state;
        Internal::SetPaintHooks(Internal::PaintHooks{&FindDirty, &PaintDefault, &Changed});
    }
    // The hooks use g_hooks without a null check, so they are removed first and the pointer is
    // cleared last.
    void TearDown() override
    {
        Internal::SetPaintHooks(Internal::PaintHooks{});
        UserFixture::TearDown();
        g_hooks = nullptr;
    }
    HookState state;
};

TEST_F(UserPaintHooks, PaintMessagesComeFromTheHookUntilValidated)
{
    HWND h = Top(0, 0, 100, 100);
    // Drains what creating the window left behind, before the three kinds of message are set up
    // together.
    User::Testing::PumpUntilIdle();
    SetTimer(h, 1, 10, nullptr);
    User::Testing::AdvanceClock(10);
    PostMessageA(h, WM_APP, 0, 0);
    state.dirty = h;
    Log().Clear();
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(Log().Messages(h, {WM_APP, WM_PAINT, WM_TIMER}), (std::vector<UINT>{WM_APP, WM_PAINT, WM_TIMER}))
        << "posted, then paint, then timers";
    EXPECT_EQ(state.paintsHandled, 1);
    EXPECT_EQ(state.dirty.load(), nullptr);
}

TEST_F(UserPaintHooks, GeometryChangesAndSlotLifetimeAreReported)
{
    HWND top = Top(10, 20, 100, 100);
    HWND child = Child(top, 5, 5, 20, 20);
    Internal::WindowGeometry g;
    ASSERT_TRUE(Internal::QueryWindow(child, g));
    EXPECT_EQ(g.parent, top);
    // Child positions are given relative to the parent but reported in screen coordinates: 10 + 5
    // = 15 across and 20 + 5 = 25 down.
    EXPECT_EQ(g.window.left, 15);
    EXPECT_EQ(g.client.top, 25);
    EXPECT_TRUE(g.visible);
    EXPECT_EQ(g.classStyle, CS_DBLCLKS);
    EXPECT_EQ(Internal::ChildrenTopFirst(top), (std::vector<HWND>{child}));

    bool released = false;
    ASSERT_TRUE(Internal::SetPaintSlot(child, std::make_unique<Slot>(&released)));
    EXPECT_NE(Internal::GetPaintSlot(child), nullptr);
    state.changes.clear();
    // Position and size both change, so this one call must report Moved and then Resized.
    MoveWindow(child, 6, 6, 30, 30, TRUE);
    ShowWindow(child, SW_HIDE);
    DestroyWindow(child);
    EXPECT_TRUE(released);
    EXPECT_FALSE(Internal::QueryWindow(child, g));
    using C = Internal::WindowChange;
    std::vector<C> kinds;
    // The parent may report changes of its own, so the list is narrowed to the child.
    for (auto& [h, c] : state.changes)
        if (h == child)
            kinds.push_back(c);
    EXPECT_EQ(kinds, (std::vector<C>{C::Moved, C::Resized, C::Hidden, C::Destroyed}));
    bool late = false;
    EXPECT_FALSE(Internal::SetPaintSlot(child, std::make_unique<Slot>(&late)));
    EXPECT_TRUE(late) << "a slot for a dead window is released at once";
}

// The hook runs with the window system unlocked: a post made meanwhile by another thread wakes nobody,
// so GetMessage must look again before it sleeps.
DWORD g_postTo = 0;
std::atomic<bool> g_postedDuringHook{false};

// Acts as the paint query and finds nothing to paint, but on its first run it has another thread
// post a message. The join makes sure the post is complete before the hook returns, and the flag
// stops later runs from posting again.
HWND PostFromAnotherThread(DWORD, HWND)
{
    if (!g_postedDuringHook.exchange(true)) {
        std::thread poster([] { PostThreadMessageA(g_postTo, WM_APP, 7, 0); });
        poster.join();
    }
    return nullptr;
}

TEST_F(UserPaintHooks, APostMadeWhileTheHookRunsIsNotMissed)
{
    // Both globals are set before the hook is installed, since it may run as soon as the queue is
    // looked at.
    g_postTo = User::Testing::CurrentThreadId();
    g_postedDuringHook = false;
    Internal::SetPaintHooks(Internal::PaintHooks{&PostFromAnotherThread, nullptr, nullptr});
    // Only a guard against hanging on a lost wake: it wakes the loop if nothing came back in time.
    std::mutex m;
    std::condition_variable cv;
    bool returned = false;
    bool rescued = false;
    std::thread guard([&] {
        std::unique_lock lock(m);
        // Waits on the condition returned, so a notification sent before this thread gets here
        // isn't lost. If ten seconds pass, it wakes the loop and records that help was needed.
        if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return returned; })) {
            rescued = true;
            Internal::WakeThread(g_postTo);
        }
    });
    MSG msg;
    // The queue starts without the message: the hook posts it during this very call, which must
    // look again and return it.
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    {
        std::lock_guard lock(m);
        returned = true;
    }
    cv.notify_all();
    guard.join();
    EXPECT_TRUE(g_postedDuringHook.load());
    EXPECT_FALSE(rescued) << "the post was missed until something else woke the thread";
    ASSERT_EQ(got, TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
    EXPECT_EQ(msg.wParam, 7u);
}

// Nothing here advances a clock, so GetMessageA has to wake by itself when the 10 milliseconds
// have passed.
TEST(UserRealClock, GetMessageWakesForADueTimer)
{
    User::Testing::Reset();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "RealClockWindow";
    RegisterClassExA(&wc);
    HWND h = CreateWindowExA(0, "RealClockWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetTimer(h, 9, 10, nullptr);
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 9u);
    User::Testing::Reset();
}

TEST(UserSystemClasses, EmulatedControlsCanInstallTheirProcedure)
{
    User::Testing::Reset();
    static int calls = 0;
    // The static keeps its value when the test is repeated in one process, so it is set back here.
    // Being static also lets the lambda use it without a capture, which the conversion to WNDPROC
    // requires.
    calls = 0;
    WNDPROC proc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_APP)
            ++calls;
        return DefWindowProcA(h, m, w, l);
    };
    // The control's own procedure goes back afterwards: other tests of this process rely on it.
    WNDCLASSEXA previous{};
    previous.cbSize = sizeof previous;
    ASSERT_TRUE(GetClassInfoExA(nullptr, "Button", &previous));
    // The 8 extra bytes per window are what make index 0 valid for the pointer-sized value stored
    // below. The name is given in lower case, as class names ignore case.
    ASSERT_TRUE(Internal::SetSystemClassProc("button", proc, 8));
    EXPECT_FALSE(Internal::SetSystemClassProc("NoSuchClass", proc, 0));
    HWND b = CreateWindowExA(0, "Button", "OK", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SendMessageA(b, WM_APP, 0, 0);
    EXPECT_EQ(calls, 1);
    SetWindowLongPtrA(b, 0, 42);
    EXPECT_EQ(GetWindowLongPtrA(b, 0), 42);
    DestroyWindow(b);
    Internal::SetSystemClassProc("Button", previous.lpfnWndProc, previous.cbWndExtra);
    User::Testing::Reset();
}

} // namespace
