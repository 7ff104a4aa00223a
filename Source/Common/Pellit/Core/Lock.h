#pragma once

namespace Pellit::Core {

// Any thread: Lock waits while another thread holds the lock.
class ILock
{
public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual ~ILock() = default;
};

// Holds a lock for its own lifetime, also when an exception passes.
class CAutoLock
{
public:
    explicit CAutoLock(ILock* lock) : lock(lock) { lock->Lock(); }
    explicit CAutoLock(ILock& lock) : CAutoLock(&lock) {}
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;
    virtual ~CAutoLock() { lock->Unlock(); }

private:
    ILock* lock;
};

} // namespace Pellit::Core
