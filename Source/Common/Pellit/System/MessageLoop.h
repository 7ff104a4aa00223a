#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/System/Event.h"
#include "Common/Pellit/System/PreciseCPUWatch.h"
#include "Common/Pellit/System/Thread.h"
#include "Common/Pellit/System/ThreadInvoker.h"
#include "Common/Pellit/System/TimerProvider.h"
#include "Common/Pellit/System/TimerSerializer.h"

namespace Pellit::System {

// A thread of its own (the message-loop thread, a threaded timer's timer thread) that sleeps on a wake event, runs
// commands handed to it by other threads and fires timers. A timer's period counts from the start of its command;
// periods missed while a command ran fire once. Lock order: the timer lock before a record's run lock.
class CMessageLoop : public virtual IThreadInvoker, public virtual ITimerProvider
{
public:
    CMessageLoop();
    CMessageLoop(const CMessageLoop&) = delete;
    CMessageLoop& operator=(const CMessageLoop&) = delete;
    ~CMessageLoop() override;

    bool Start();
    // Ends the loop; waits for its thread unless called on it. Synchronous callers still waiting are told
    // that their command did not run.
    void Stop();
    bool IsInLoop() const { return inLoop.load(); }

    // The loop's timer serializer: timers taken from it are rounded and multiplexed onto this loop.
    CTimerSerializer& GetTimerProvider() { return timerSerializer; }

    // On the loop's own thread the command runs at once. False when the loop is not running or stops before
    // the command ran.
    bool InvokeSync(Core::ICommand* command, bool owned) override;
    bool InvokeAsync(Core::ICommand* command, bool owned) override;
    bool IsInvokerThread() override { return loopThread.IsCurrent(); }

    void AddTimer(int32_t periodMs, Core::ICommand* command) override;
    // Waits while the timer's command runs on the loop's own thread (unless called from that command).
    void RemoveTimer(Core::ICommand* command, bool destroy) override;

    uint32_t GetLoopThreadId() const { return loopThreadId.load(); }
    // Requests waiting in the queue.
    size_t CountQueued();

private:
    struct Completion
    {
        CEvent done;
        bool ran = false;
    };

    struct Request
    {
        Core::ICommand* command;
        bool owned;
        std::shared_ptr<Completion> completion; // null for asynchronous requests
    };

    // Shared between the table, the due list and the loop while it runs the command, so that removing a
    // timer never frees a record still in use.
    struct TimerRecord
    {
        std::mutex stateLock; // guards watch and period
        CPreciseCPUWatch watch;
        int64_t period = 0;
        Core::ICommand* command = nullptr;
        std::recursive_mutex runLock; // held while the command runs
        bool removed = false;         // under runLock
        bool due = false;             // under the timer lock: waiting in the due list
    };

    void LoopProcedure();
    bool RunOneRequest();
    bool RunOneDueTimer();
    int32_t ScanTimers();
    void FailWaitingRequests();
    static void Discard(Request& request);

    std::mutex queueLock;
    std::deque<Request> requests;
    bool accepting = false; // under queueLock: the loop takes requests

    std::mutex timerLock;
    std::unordered_map<Core::ICommand*, std::shared_ptr<TimerRecord>> timers;
    std::deque<std::shared_ptr<TimerRecord>> dueList;

    std::atomic<bool> running{false};
    std::atomic<bool> inLoop{false};
    CWaitableEvent wakeEvent;
    CEvent startedEvent;
    CCommandThread loopThread;
    int32_t waitTimeout = -1;
    CTimerSerializer timerSerializer;
    std::atomic<uint32_t> loopThreadId{0};
};

} // namespace Pellit::System
