/*
 * Runs threads behind handles and lets handles wait on them, read their exit code and set their
 * priority. CreateThread and the new thread share a ThreadRecord and pass through a handshake: the
 * thread registers and publishes its id, the creator stores the id and gives the go, and the start
 * routine runs. At the end the thread leaves the registry and then marks the record finished,
 * which wakes the waiters. A thread started elsewhere has no record and is watched through the
 * process's task list. One registry mutex guards the two maps, and each record has its own.
 */
#include "Platform/Kernel/Threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Shared by the running thread and the handles to it, and freed with the last of them, so a handle
// can still read the exit code after the thread has ended. The one condition variable announces
// idKnown, go and finished, so waiters test their own flag and notifications go to all.
struct ThreadRecord
{
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool idKnown = false;
    bool go = false; // the creator has stored the id: the start routine may run
    DWORD exitCode = STILL_ACTIVE;
    DWORD id = 0;
};

std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}
// Threads started by CreateThread that have not ended yet, by id.
std::map<DWORD, std::shared_ptr<ThreadRecord>>& Running()
{
    // Never destroyed, so a detached thread that ends while the process is exiting can still
    // remove its entry.
    static auto* m = new std::map<DWORD, std::shared_ptr<ThreadRecord>>;
    return *m;
}
// Priorities set through SetThreadPriority, by thread id, so that a refused change still reads back.
std::map<DWORD, int>& Priorities()
{
    static auto* m = new std::map<DWORD, int>;
    return *m;
}

// The kernel lists this process's threads there, so an id from another process does not count as
// existing.
bool TaskExists(DWORD id)
{
    std::string path = "/proc/self/task/" + std::to_string(id);
    return ::access(path.c_str(), F_OK) == 0;
}

// Has two forms: with a record for a thread made by CreateThread, or with just an id for a foreign
// one. A null m_record tells them apart, and the methods branch on it. Destroying the handle does
// not stop the thread.
class ThreadHandle final : public ZMKernelObject
{
public:
    ThreadHandle(std::shared_ptr<ThreadRecord> record, DWORD access) : m_record(std::move(record)), m_access(access) {}
    ThreadHandle(DWORD foreignId, DWORD access) : m_foreignId(foreignId), m_access(access) {}

    DWORD Wait(DWORD milliseconds) override
    {
        if (!m_record)
            return WaitForeign(milliseconds);
        std::unique_lock<std::mutex> lock(m_record->mutex);
        if (milliseconds == INFINITE) {
            m_record->ended.wait(lock, [&] { return m_record->finished; });
            return WAIT_OBJECT_0;
        }
        // The flag is tested before any waiting, so a timeout of 0 is a plain poll, and a thread
        // that ended earlier is reported at once.
        bool done =
            m_record->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return m_record->finished; });
        return done ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }

    DWORD Id() const { return m_record ? m_record->id : m_foreignId; }
    DWORD Access() const { return m_access; }
    bool Finished()
    {
        if (!m_record)
            return !TaskExists(m_foreignId);
        std::lock_guard<std::mutex> lock(m_record->mutex);
        return m_record->finished;
    }
    DWORD ExitCode()
    {
        // The exit code of a foreign thread is not known, so 0 stands for one that has ended.
        if (!m_record)
            return TaskExists(m_foreignId) ? STILL_ACTIVE : 0;
        std::lock_guard<std::mutex> lock(m_record->mutex);
        return m_record->exitCode;
    }

private:
    // A thread we did not start gives no end notice: look at the process's task list.
    DWORD WaitForeign(DWORD milliseconds)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // Existence is checked before the deadline, so a thread that is gone gives WAIT_OBJECT_0
        // even with a timeout of 0. For INFINITE the deadline is computed but not looked at.
        while (TaskExists(m_foreignId)) {
            if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline)
                return WAIT_TIMEOUT;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return WAIT_OBJECT_0;
    }

    std::shared_ptr<ThreadRecord> m_record;
    DWORD m_foreignId = 0;
    DWORD m_access;
};

int NiceForPriority(int priority)
{
    switch (priority) {
    case THREAD_PRIORITY_IDLE:
        return 19;
    case THREAD_PRIORITY_LOWEST:
        return 10;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return 5;
    case THREAD_PRIORITY_NORMAL:
        return 0;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return -5;
    case THREAD_PRIORITY_HIGHEST:
        return -10;
    case THREAD_PRIORITY_TIME_CRITICAL:
        return -20;
    default:
        // Lies outside the nice range of -20 to 19, so the caller can take it as the mark of an
        // unknown priority.
        return 100;
    }
}

} // namespace

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

HANDLE CreateThread(SECURITY_ATTRIBUTES*, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD,
                    LPDWORD threadId)
{
    if (start == nullptr)
        return nullptr;
    auto record = std::make_shared<ThreadRecord>();
    try {
        // The lambda holds its own reference to the record, which keeps it alive if every handle
        // is closed while the thread runs.
        std::thread thread([record, start, parameter] {
            DWORD id = GetCurrentThreadId();
            {
                // Registration comes before the id is announced, so once the creator has the id,
                // OpenThread finds this record and does not take the thread for a foreign one.
                std::lock_guard<std::mutex> registry(RegistryMutex());
                Running()[id] = record;
            }
            {
                std::lock_guard<std::mutex> lock(record->mutex);
                record->id = id;
                record->idKnown = true;
            }
            record->ended.notify_all();
            {
                std::unique_lock<std::mutex> lock(record->mutex);
                record->ended.wait(lock, [&] { return record->go; });
            }
            DWORD code = start(parameter);
            {
                // The entries go while the thread still exists: the kernel may reuse an id after
                // the thread is gone, and a late erase could hit its successor. It also means that
                // whoever sees finished no longer finds the id registered.
                std::lock_guard<std::mutex> registry(RegistryMutex());
                Running().erase(id);
                Priorities().erase(id);
            }
            {
                std::lock_guard<std::mutex> lock(record->mutex);
                // Code and flag change under one lock, so a waiter that wakes on finished reads
                // the final exit code.
                record->exitCode = code;
                record->finished = true;
            }
            record->ended.notify_all();
        });
        // A std::thread destroyed while joinable would terminate the process; waiting is done
        // through the record instead.
        thread.detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(record->mutex);
    record->ended.wait(lock, [&] { return record->idKnown; });
    // The id is stored before the start routine runs, so that the new thread can see it.
    if (threadId != nullptr)
        *threadId = record->id;
    record->go = true;
    lock.unlock();
    record->ended.notify_all();
    return new ThreadHandle(record, 0xFFFFFFFFu);
}

HANDLE OpenThread(DWORD desiredAccess, BOOL, DWORD threadId)
{
    if (threadId == 0)
        return nullptr;
    {
        std::lock_guard<std::mutex> registry(RegistryMutex());
        auto it = Running().find(threadId);
        // The new handle shares the record, so its waits get the end notice and the real exit
        // code. It carries the access asked for, whereas a handle from CreateThread has all access
        // bits set.
        if (it != Running().end())
            return new ThreadHandle(it->second, desiredAccess);
    }
    if (!TaskExists(threadId))
        return nullptr;
    return new ThreadHandle(threadId, desiredAccess);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    if (thread == nullptr || exitCode == nullptr)
        return FALSE;
    // The cast through the common base lets dynamic_cast turn away handles to other kinds of
    // kernel object.
    auto* handle = dynamic_cast<ThreadHandle*>(static_cast<ZMKernelObject*>(thread));
    if (handle == nullptr)
        return FALSE;
    *exitCode = handle->ExitCode();
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    if (thread == nullptr)
        return FALSE;
    auto* handle = dynamic_cast<ThreadHandle*>(static_cast<ZMKernelObject*>(thread));
    if (handle == nullptr || (handle->Access() & THREAD_SET_INFORMATION) == 0)
        return FALSE;
    int nice = NiceForPriority(priority);
    // A finished thread is refused before setpriority, as its id may by then belong to another
    // thread. On Linux that call changes the nice value of the one thread with this id.
    if (nice == 100 || handle->Finished())
        return FALSE;
    // Raising a priority needs privileges that a plug-in host rarely has: keep the request, ignore the refusal.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(handle->Id()), nice);
    std::lock_guard<std::mutex> registry(RegistryMutex());
    Priorities()[handle->Id()] = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    if (thread == nullptr)
        return THREAD_PRIORITY_ERROR_RETURN;
    auto* handle = dynamic_cast<ThreadHandle*>(static_cast<ZMKernelObject*>(thread));
    if (handle == nullptr || handle->Finished())
        return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard<std::mutex> registry(RegistryMutex());
    auto it = Priorities().find(handle->Id());
    // A thread whose priority was not set through SetThreadPriority reads as normal, whatever its
    // nice value is.
    return it == Priorities().end() ? THREAD_PRIORITY_NORMAL : it->second;
}

BOOL TerminateThread(HANDLE, DWORD) { return FALSE; }
