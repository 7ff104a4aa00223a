#pragma once

#include <cstdint>

namespace Pellit::Core {

// A handle to a process-wide T that exists while at least one handle has acquired it. The instance
// pointer and the user count of a template instance are shared by all its handles and changed only
// under one lock of type L, so handles may be acquired and destroyed on different threads.
template <class T, class L>
class TSingletonInstance
{
public:
    TSingletonInstance() = default;
    TSingletonInstance(const TSingletonInstance&) = delete;
    TSingletonInstance& operator=(const TSingletonInstance&) = delete;

    virtual ~TSingletonInstance()
    {
        if (!acquired)
            return;
        Shared& shared = GetShared();
        T* doomed = nullptr;
        shared.lock.Lock();
        if (shared.users == 1) {
            doomed = shared.instance;
            shared.instance = nullptr;
        }
        --shared.users;
        // Deleted under the lock, so that a concurrent first Acquire cannot build a second instance
        // while this one still runs down.
        delete doomed;
        shared.lock.Unlock();
    }

    // A handle counts as one user however often it acquires.
    T* Acquire()
    {
        Shared& shared = GetShared();
        shared.lock.Lock();
        if (!acquired) {
            try {
                if (++shared.users == 1)
                    shared.instance = CreateInstance();
            } catch (...) {
                --shared.users;
                shared.lock.Unlock();
                throw;
            }
            acquired = true;
        }
        T* instance = shared.instance;
        shared.lock.Unlock();
        return instance;
    }

    bool IsAcquired() const noexcept { return acquired; }

protected:
    virtual T* CreateInstance() { return new T(); }

private:
    struct Shared
    {
        T* instance = nullptr;
        uint32_t users = 0;
        L lock;
    };

    static Shared& GetShared()
    {
        static Shared shared;
        return shared;
    }

    bool acquired = false;
};

} // namespace Pellit::Core
