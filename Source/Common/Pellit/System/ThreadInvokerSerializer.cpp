/*
 * Collects asynchronous commands in a queue and runs them in order when the timer provider
 * executes this object, while synchronous ones go straight to the target and can overtake the
 * queue. Between Register and Unregister the object is a timer's command. runLock keeps passes
 * from overlapping, and queueLock guards the queue for moments only.
 */
#include "Common/Pellit/System/ThreadInvokerSerializer.h"

#include "Common/Pellit/Core/Lock.h"

namespace Pellit::System {

CThreadInvokerSerializer::CThreadInvokerSerializer(IThreadInvoker* target, ITimerProvider* timerProvider,
                                                   uint32_t refreshTimeMs)
    : timerProvider(timerProvider),
      target(target),
      refreshTime(refreshTimeMs)
{}

CThreadInvokerSerializer::~CThreadInvokerSerializer()
{
    // The timer goes first so that no new pass begins; taking runLock then waits for one still
    // running before the queue is emptied.
    if (registered && timerProvider != nullptr)
        timerProvider->RemoveTimer(this, false);
    Core::CAutoLock run(runLock);
    DiscardQueued();
}

void CThreadInvokerSerializer::DiscardQueued()
{
    std::deque<Queued> discarded;
    {
        Core::CAutoLock lock(queueLock);
        // Moves the entries out so that the deletes happen without queueLock, as a command's
        // destructor is foreign code.
        discarded.swap(queue);
    }
    for (Queued& q : discarded)
        if (q.owned)
            delete q.command;
}

bool CThreadInvokerSerializer::InvokeSync(Core::ICommand* command, bool owned)
{
    if (target == nullptr) {
        // An owned command is consumed on failure too, so the caller must not delete it after a
        // false result.
        if (owned)
            delete command;
        return false;
    }
    return target->InvokeSync(command, owned);
}

// Accepts commands while unregistered as well; they wait until a later pass, or are discarded on
// destruction.
bool CThreadInvokerSerializer::InvokeAsync(Core::ICommand* command, bool owned)
{
    Core::CAutoLock lock(queueLock);
    queue.push_back(Queued{command, owned});
    return true;
}

bool CThreadInvokerSerializer::IsInvokerThread() { return target != nullptr && target->IsInvokerThread(); }

void CThreadInvokerSerializer::Execute()
{
    Core::CAutoLock run(runLock);
    for (;;) {
        Queued next{nullptr, false};
        {
            Core::CAutoLock lock(queueLock);
            // Tested before each command, so Unregister ends a pass after the current command and
            // leaves the rest queued.
            if (queue.empty() || !registered)
                break;
            next = queue.front();
            queue.pop_front();
        }
        // Runs outside queueLock, so other threads can queue meanwhile; what they add is still
        // picked up in this pass.
        if (next.command != nullptr)
            next.command->Execute();
        if (next.owned)
            delete next.command;
    }
}

void CThreadInvokerSerializer::SetRefreshTime(unsigned int ms)
{
    // An unchanged period leaves the running timer alone instead of restarting it.
    if (ms == refreshTime)
        return;
    refreshTime = ms;
    if (registered && timerProvider != nullptr) {
        timerProvider->RemoveTimer(this, false);
        timerProvider->AddTimer(static_cast<int32_t>(refreshTime), this);
    }
}

void CThreadInvokerSerializer::Register()
{
    // Set before the timer exists, since a first tick that found it false would leave the queue
    // untouched.
    registered = true;
    if (timerProvider != nullptr)
        timerProvider->AddTimer(static_cast<int32_t>(refreshTime), this);
}

void CThreadInvokerSerializer::Unregister()
{
    // Cleared before the timer is removed, so that a pass in progress stops early rather than
    // draining the queue.
    registered = false;
    if (timerProvider != nullptr)
        timerProvider->RemoveTimer(this, false);
}

} // namespace Pellit::System
