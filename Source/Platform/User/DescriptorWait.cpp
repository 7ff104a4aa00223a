#include "Platform/User/DescriptorWait.h"

#include "Platform/User/UserState.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace User {

namespace {

struct Registration
{
    std::uint64_t id;
    int fd;
    DWORD thread;
    DescriptorCallback callback;
    void* context;
    bool ready = false; // seen readable, waiting for its thread; not polled meanwhile
};

// One watcher thread polls every registered descriptor that is not waiting for its thread, and wakes
// the thread whose descriptor became ready. Its lock is a leaf: the window system's lock is never taken
// while it is held.
struct Watcher
{
    std::mutex mutex;
    std::vector<Registration> registrations;
    std::uint64_t nextId = 1;
    int changed = -1; // eventfd: the set to poll changed
    bool started = false;

    void Signal() const
    {
        const std::uint64_t one = 1;
        if (changed >= 0)
            (void)!write(changed, &one, sizeof one);
    }

    [[noreturn]] void Run()
    {
        std::vector<pollfd> fds;
        std::vector<std::uint64_t> ids;
        for (;;) {
            fds.assign(1, pollfd{changed, POLLIN, 0});
            ids.assign(1, 0);
            {
                std::lock_guard lock(mutex);
                for (const Registration& r : registrations)
                    if (!r.ready) {
                        fds.push_back(pollfd{r.fd, POLLIN, 0});
                        ids.push_back(r.id);
                    }
            }
            if (poll(fds.data(), fds.size(), -1) <= 0)
                continue;
            if (fds[0].revents) {
                std::uint64_t count = 0;
                (void)!read(changed, &count, sizeof count);
            }
            std::vector<DWORD> toWake;
            {
                std::lock_guard lock(mutex);
                for (size_t i = 1; i < fds.size(); ++i) {
                    if (!fds[i].revents)
                        continue;
                    auto it = std::find_if(registrations.begin(), registrations.end(),
                                           [&](const Registration& r) { return r.id == ids[i]; });
                    if (it == registrations.end())
                        continue;
                    it->ready = true;
                    toWake.push_back(it->thread);
                }
            }
            for (DWORD thread : toWake)
                Internal::WakeThread(thread);
        }
    }
};

std::atomic<int> registered{0};

Watcher& TheWatcher()
{
    // Lives as long as the process: the watcher thread never ends.
    static Watcher* watcher = new Watcher;
    return *watcher;
}

} // namespace

std::uint64_t WatchDescriptor(int fd, DescriptorCallback callback, void* context)
{
    if (fd < 0 || !callback)
        return 0;
    Watcher& w = TheWatcher();
    const DWORD thread = Detail::CurrentThread();
    std::lock_guard lock(w.mutex);
    if (!w.started) {
        w.changed = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (w.changed < 0)
            return 0;
        std::thread([&w] { w.Run(); }).detach();
        w.started = true;
    }
    const std::uint64_t id = w.nextId++;
    w.registrations.push_back(Registration{id, fd, thread, callback, context});
    registered.fetch_add(1);
    w.Signal();
    return id;
}

void UnwatchDescriptor(std::uint64_t id)
{
    Watcher& w = TheWatcher();
    std::lock_guard lock(w.mutex);
    if (std::erase_if(w.registrations, [&](const Registration& r) { return r.id == id; })) {
        registered.fetch_sub(1);
        w.Signal();
    }
}

namespace Internal {

bool DescriptorsWatched() noexcept { return registered.load(std::memory_order_acquire) > 0; }

int ServeReadyDescriptors()
{
    Watcher& w = TheWatcher();
    const DWORD thread = Detail::CurrentThread();
    std::vector<Registration> ready;
    {
        std::lock_guard lock(w.mutex);
        for (const Registration& r : w.registrations)
            if (r.ready && r.thread == thread)
                ready.push_back(r);
    }
    int served = 0;
    for (const Registration& r : ready) {
        {
            // A callback before may have ended this registration.
            std::lock_guard lock(w.mutex);
            if (std::none_of(w.registrations.begin(), w.registrations.end(),
                             [&](const Registration& live) { return live.id == r.id; }))
                continue;
        }
        r.callback(r.context, r.fd);
        ++served;
        // Polled again only now: what the callback left unread wakes the thread once more.
        std::lock_guard lock(w.mutex);
        for (Registration& live : w.registrations)
            if (live.id == r.id) {
                live.ready = false;
                w.Signal();
            }
    }
    return served;
}

} // namespace Internal

} // namespace User
