#pragma once

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Ownership.h"

namespace Pellit::System {

// A thread object that runs a plain function on a new thread. It does not notice when its thread ends;
// destroying it neither stops nor waits for the thread (owners stop their thread first).
class CThread
{
public:
    using ThreadFunction = bool (*)(void* argument);

    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;
    static constexpr uint32_t kWaitObject0 = 0x00000000u;
    static constexpr uint32_t kWaitTimeout = 0x00000102u;
    static constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;

    CThread(ThreadFunction function, void* argument, bool start);
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    virtual ~CThread();

    // Starts a new thread; a previous thread keeps running, only its handle is closed.
    virtual void Start();
    // Threads cannot be killed safely here: always false.
    virtual bool Terminate();
    // WAIT_OBJECT_0 when the thread has ended, WAIT_TIMEOUT, or WAIT_FAILED when no thread was started.
    virtual uint32_t Wait(uint32_t milliseconds);
    virtual uint32_t GetId() const { return id; }
    virtual bool IsCurrent() const;

    static uint32_t GetCurrentId();
    static bool IsSameId(uint32_t a, uint32_t b) { return a == b; }

private:
    static uint32_t Procedure(void* parameter);

    void* handle = nullptr;
    void* argument;
    ThreadFunction function;
    uint32_t id = 0;
};

// A thread that runs one command.
class CCommandThread : public CThread
{
public:
    CCommandThread(Core::ICommand* command, uint32_t owned, bool start);
    ~CCommandThread() override;

private:
    static bool RunCommand(void* self);

    Core::TOwnership<Core::ICommand> command;
};

// Waits without limit until the thread with that id has ended (at once when no such thread runs).
void WaitForThreadEnd(uint32_t threadId);

// Level 0..1 onto the seven thread priorities (idle .. time critical; only 1.0 reaches time critical).
// False when no thread has that id. A priority the system refuses to grant is not a failure.
bool SetThreadPriorityFromLevel(uint32_t threadId, float level);
// The priority that a level maps to (THREAD_PRIORITY_IDLE .. THREAD_PRIORITY_TIME_CRITICAL).
int ThreadPriorityForLevel(float level);

} // namespace Pellit::System
