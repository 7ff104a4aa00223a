/*
 * Wraps system threads: Start creates one that enters Procedure, which calls the stored function
 * with its argument. CCommandThread plugs in by passing its own RunCommand and itself as that
 * pair. The new thread reads the object through a raw pointer, so the object must outlive the run.
 * The free functions below work from a thread id and open a handle just for the call.
 */
#include "Common/Pellit/System/Thread.h"

#include <cmath>

#include "Platform/Kernel/Threads.h"

namespace Pellit::System {

CThread::CThread(ThreadFunction function, void* argument, bool start) : argument(argument), function(function)
{
    if (start)
        CThread::Start();
}

CThread::~CThread()
{
    if (handle != nullptr)
        CloseHandle(handle);
}

uint32_t CThread::Procedure(void* parameter)
{
    auto* self = static_cast<CThread*>(parameter);
    if (self == nullptr || self->function == nullptr)
        return 0;
    // The function's result becomes the thread's exit code, 1 for true and 0 for false.
    return self->function(self->argument) ? 1 : 0;
}

void CThread::Start()
{
    if (handle != nullptr) {
        CloseHandle(handle);
        handle = nullptr;
    }
    // The id is written before the new thread runs, so IsCurrent holds from its first instruction.
    handle = CreateThread(nullptr, 0, &CThread::Procedure, this, 0, &id);
}

bool CThread::Terminate() { return handle != nullptr && TerminateThread(handle, 0) != FALSE; }

uint32_t CThread::Wait(uint32_t milliseconds)
{
    if (handle == nullptr)
        return kWaitFailed;
    return WaitForSingleObject(handle, milliseconds);
}

// An id of 0 means that no thread was started yet.
bool CThread::IsCurrent() const { return id != 0 && id == GetCurrentId(); }

uint32_t CThread::GetCurrentId() { return GetCurrentThreadId(); }

// The base is told not to start the thread, because the command member is constructed only after
// the base; a thread started there could read it too early. The start follows in the body, once
// the member exists.
CCommandThread::CCommandThread(Core::ICommand* command, uint32_t owned, bool start)
    : CThread(&CCommandThread::RunCommand, this, false),
      command(command, owned)
{
    if (start)
        Start();
}

CCommandThread::~CCommandThread() = default;

bool CCommandThread::RunCommand(void* self)
{
    Core::ICommand* command = static_cast<CCommandThread*>(self)->command.Get();
    if (command != nullptr)
        command->Execute();
    return false;
}

void WaitForThreadEnd(uint32_t threadId)
{
    // Waiting needs no more than the SYNCHRONIZE right. A null handle means there is nothing to
    // wait on.
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, threadId);
    if (thread == nullptr)
        return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

int ThreadPriorityForLevel(float level)
{
    static const int priorities[7] = {
        THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
        THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL};
    // The negated comparison in the second branch also catches NaN, which fails every comparison
    // and would otherwise reach the integer conversion.
    if (level > 1.0f)
        level = 1.0f;
    else if (!(level >= 0.0f))
        level = 0.0f;
    // Truncates, so 0.5 gives 3 (normal) and 0.99 gives 5.94 and thus 5 (highest).
    const int index = static_cast<int>(static_cast<double>(level) * 6.0);
    return priorities[index < 0 ? 0 : (index > 6 ? 6 : index)];
}

bool SetThreadPriorityFromLevel(uint32_t threadId, float level)
{
    const int priority = ThreadPriorityForLevel(level);
    HANDLE thread = OpenThread(THREAD_SET_INFORMATION, FALSE, threadId);
    if (thread == nullptr)
        return false;
    const bool done = SetThreadPriority(thread, priority) != FALSE;
    CloseHandle(thread);
    return done;
}

} // namespace Pellit::System
