#pragma once

#include <mutex>

#include "Common/Pellit/Core/Lock.h"

namespace Pellit::System {

// A lock that its owning thread may take again (each Lock needs its Unlock).
class CCriticalSection : public virtual Pellit::Core::ILock
{
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    ~CCriticalSection() override = default;

    void Lock() override { mutex.lock(); }
    void Unlock() override { mutex.unlock(); }
    // True when the lock was taken without waiting.
    virtual bool TryLock() { return mutex.try_lock(); }

private:
    std::recursive_mutex mutex;
};

// A critical section with one flag beside it; the owner reads and writes the flag directly and takes
// the lock around it where needed.
class CLockableBool : public CCriticalSection
{
public:
    explicit CLockableBool(bool initial = false) noexcept : value(initial) {}

    bool value;
};

} // namespace Pellit::System
