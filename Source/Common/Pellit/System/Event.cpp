/*
 * Builds a settable event from a mutex, a flag and a condition variable. Waiters sleep until the
 * flag is true, so a Set made before the wait is not lost.
 */
#include "Common/Pellit/System/Event.h"

#include <chrono>

namespace Pellit::System {

bool CEvent::Wait(int32_t milliseconds)
{
    WaitSignalled(milliseconds);
    return true;
}

bool CEvent::WaitSignalled(int32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (milliseconds < 0)
        changed.wait(lock, [this] { return signalled; });
    else if (!changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return signalled; }))
        return false;
    // Clearing the flag under the lock that saw it lets just one waiter consume the signal.
    if (autoReset)
        signalled = false;
    return true;
}

bool CEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        signalled = true;
    }
    if (autoReset)
        changed.notify_one();
    else
        changed.notify_all();
    return true;
}

bool CEvent::Reset()
{
    std::lock_guard<std::mutex> lock(mutex);
    signalled = false;
    return true;
}

bool CEvent::IsSignalled() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return signalled;
}

} // namespace Pellit::System
