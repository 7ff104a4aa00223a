#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Pellit::System {

// A manual-reset event: once set it stays signalled until Reset.
class CEvent
{
public:
    explicit CEvent(bool signalled = false) noexcept : signalled(signalled) {}
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
    virtual ~CEvent() = default;

    // A negative time-out waits without limit. False only when the wait failed: a time-out answers true too,
    // so callers that must know use WaitSignalled.
    bool Wait(int32_t milliseconds);
    // True when the event was signalled within the time-out.
    bool WaitSignalled(int32_t milliseconds);
    bool Set();
    bool Reset();
    bool IsSignalled() const;

protected:
    explicit CEvent(bool signalled, bool autoReset) noexcept : signalled(signalled), autoReset(autoReset) {}

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool signalled;
    bool autoReset = false;
};

// An auto-reset event: each Set releases one waiting thread and the event resets itself.
class CWaitableEvent : public CEvent
{
public:
    explicit CWaitableEvent(bool signalled = false) noexcept : CEvent(signalled, true) {}
};

} // namespace Pellit::System
