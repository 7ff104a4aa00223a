/*
 * Gives the window tests a recording window class and a fixture that sets up and clears the window
 * system around each test. Messages to a recorder window go through one static procedure, which
 * logs them, offers them to an optional hook and otherwise passes them to DefWindowProcA. Log and
 * hook live in a single shared object guarded by a mutex, because windows of several threads may
 * write to it at once.
 */
#pragma once

#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace UserTest {

struct Logged
{
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Every window of the "Recorder" class logs its messages here and may have a per-message override.
class Recorder
{
public:
    // A single shared instance, as a window procedure is a plain function and has no object of its
    // own to log to.
    static Recorder& Get()
    {
        static Recorder r;
        return r;
    }
    static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        Recorder& r = Get();
        std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> hook;
        {
            std::lock_guard lock(r.mutex);
            r.log.push_back(Logged{h, m, w, l});
            // The hook is copied under the lock and called after it is released. Hooks may send
            // messages, which enters Proc again on this or another thread, and the mutex isn't
            // recursive.
            hook = r.hook;
        }
        LRESULT result = 0;
        // A hook that returns true decides the result; on false whatever it wrote to result is
        // dropped and the default procedure answers.
        if (hook && hook(h, m, w, l, result))
            return result;
        return DefWindowProcA(h, m, w, l);
    }
    void Clear()
    {
        std::lock_guard lock(mutex);
        log.clear();
    }
    // Messages of the window (any window for null), keeping only those in the list when one is given.
    std::vector<UINT> Messages(HWND h = nullptr, const std::vector<UINT>& only = {})
    {
        std::lock_guard lock(mutex);
        std::vector<UINT> out;
        for (const Logged& e : log)
            if ((!h || e.hwnd == h) && (only.empty() || std::find(only.begin(), only.end(), e.msg) != only.end()))
                out.push_back(e.msg);
        return out;
    }
    std::vector<Logged> Entries(UINT msg)
    {
        std::lock_guard lock(mutex);
        std::vector<Logged> out;
        for (const Logged& e : log)
            if (e.msg == msg)
                out.push_back(e);
        return out;
    }
    void SetHook(std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> h)
    {
        std::lock_guard lock(mutex);
        hook = std::move(h);
    }

private:
    std::mutex mutex;
    std::vector<Logged> log;
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> hook;
};

inline constexpr const char* kRecorderClass = "Recorder";

class UserFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        User::Testing::Reset();
        // With the manual clock, timers fall due when a test advances the time, not while it
        // happens to run slowly.
        User::Testing::UseManualClock(true);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &Recorder::Proc;
        wc.cbWndExtra = 16;
        wc.lpszClassName = kRecorderClass;
        ASSERT_NE(RegisterClassExA(&wc), 0);
        Recorder::Get().Clear();
        Recorder::Get().SetHook(nullptr);
    }
    void TearDown() override
    {
        // The hook goes first, because it may refer to locals of the finished test. The log is
        // cleared last, after anything Reset may still add to it.
        Recorder::Get().SetHook(nullptr);
        User::Testing::Reset();
        Recorder::Get().Clear();
    }

    static HWND Top(int x = 100, int y = 100, int cx = 400, int cy = 300, DWORD style = WS_POPUP | WS_VISIBLE,
                    const char* title = "top")
    {
        return CreateWindowExA(0, kRecorderClass, title, style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
    }
    static HWND Child(HWND parent, int x, int y, int cx, int cy, int id = 0, DWORD style = WS_CHILD | WS_VISIBLE)
    {
        // For a child window the menu argument carries the control id.
        return CreateWindowExA(0, kRecorderClass, "child", style, x, y, cx, cy, parent,
                               reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
    }
    static Recorder& Log() { return Recorder::Get(); }
};

} // namespace UserTest
