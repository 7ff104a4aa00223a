#pragma once
// A time limit for a test that can open modal UI (a popup menu, a message box, a dialog) or wait on
// another process, so that a click that misses fails the test instead of hanging CI. When the limit runs
// out, the test fails with a message naming what it waited for, the guarded thread's owned windows (the
// modal ones) are asked to close and the thread is sent a WM_QUIT, which ends the layer's modal loops;
// should the thread still not come back within a grace period, the run ends with the message.

#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace ZMTest {

// Sanitizers slow a run down several times; the limits grow with them.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZM_MODAL_LIMIT_SLOWDOWN 10
#elif __has_feature(address_sanitizer)
#define ZM_MODAL_LIMIT_SLOWDOWN 3
#endif
#endif
#ifndef ZM_MODAL_LIMIT_SLOWDOWN
#if defined(__SANITIZE_THREAD__)
#define ZM_MODAL_LIMIT_SLOWDOWN 10
#elif defined(__SANITIZE_ADDRESS__)
#define ZM_MODAL_LIMIT_SLOWDOWN 3
#else
#define ZM_MODAL_LIMIT_SLOWDOWN 1
#endif
#endif
inline constexpr int kModalLimitSlowdown = ZM_MODAL_LIMIT_SLOWDOWN;
#undef ZM_MODAL_LIMIT_SLOWDOWN

class CModalTimeLimit
{
public:
    // Guards the calling thread from now until the guard goes; the limits are those of a build without
    // sanitizers.
    explicit CModalTimeLimit(std::string what = "modal UI", std::chrono::seconds limit = std::chrono::seconds(120),
                             std::chrono::seconds grace = std::chrono::seconds(10))
        : m_what(std::move(what)),
          m_guarded(static_cast<DWORD>(::syscall(SYS_gettid)))
    {
        m_watch =
            std::thread([this, limit, grace] { Watch(limit * kModalLimitSlowdown, grace * kModalLimitSlowdown); });
    }
    ~CModalTimeLimit()
    {
        {
            std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_wake.notify_all();
        m_watch.join();
    }
    CModalTimeLimit(const CModalTimeLimit&) = delete;
    CModalTimeLimit& operator=(const CModalTimeLimit&) = delete;

    // True once the limit ran out.
    bool Expired() const
    {
        std::lock_guard lock(m_mutex);
        return m_expired;
    }

private:
    void Watch(std::chrono::seconds limit, std::chrono::seconds grace)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_over; }))
            return;
        m_expired = true;
        const std::string message = "still waiting on " + m_what + " after " + std::to_string(limit.count()) +
                                    " s (did an input miss its target?)";
        ADD_FAILURE() << message;
        for (HWND h : User::Testing::ThreadWindows(m_guarded))
            if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD) && GetWindow(h, GW_OWNER) && IsWindowVisible(h))
                PostMessageA(h, WM_CLOSE, 0, 0);
        PostThreadMessageA(m_guarded, WM_QUIT, 1, 0);
        if (m_wake.wait_for(lock, grace, [this] { return m_over; }))
            return;
        std::fprintf(stderr, "%s; the thread did not come back, ending the run\n", message.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }

    std::string m_what;
    DWORD m_guarded;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_over = false;
    bool m_expired = false;
    std::thread m_watch;
};

} // namespace ZMTest
