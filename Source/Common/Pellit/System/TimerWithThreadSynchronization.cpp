/*
 * Moves timer ticks from the provider's thread to the target's. The provider ticks one adapter per
 * command; the adapter posts a CDelivery, which looks the command up again when the target invoker
 * runs it, and only then executes it. The timer and its queued deliveries hold the same shared
 * block, so a delivery can tell that its timer or the whole object has gone. A separate lock in
 * each adapter guards its ready flag and skip count.
 */
#include "Common/Pellit/System/TimerWithThreadSynchronization.h"

#include <vector>

namespace Pellit::System {

// Holds the shared block by shared_ptr and no pointer to the timer object, which may be destroyed
// while this waits in the target's queue.
class CTimerWithThreadSynchronization::CDelivery : public virtual Core::ICommand
{
public:
    CDelivery(std::shared_ptr<Shared> shared, Core::ICommand* command) : shared(std::move(shared)), command(command) {}

    void Execute() override { DeliverThrough(*shared, command); }

private:
    std::shared_ptr<Shared> shared;
    Core::ICommand* command;
};

CTimerWithThreadSynchronization::CTimerWithThreadSynchronization(ITimerProvider* provider, IThreadInvoker* target)
    : provider(provider),
      target(target),
      shared(std::make_shared<Shared>())
{}

CTimerWithThreadSynchronization::~CTimerWithThreadSynchronization()
{
    // Adapters are taken out of the map under the lock and removed after it is released, so the
    // provider is not called with the lock held.
    std::vector<CThreadSyncCommandAdapter*> doomed;
    {
        std::lock_guard<std::mutex> lock(shared->lock);
        shared->alive = false;
        for (auto& entry : shared->adapters)
            doomed.push_back(entry.second);
        shared->adapters.clear();
    }
    // The provider must not tick an adapter after it is gone: it deletes them itself.
    for (CThreadSyncCommandAdapter* adapter : doomed) {
        if (provider != nullptr)
            provider->RemoveTimer(adapter, true);
        else
            delete adapter;
    }
}

void CTimerWithThreadSynchronization::AddTimer(int32_t periodMs, Core::ICommand* command)
{
    if (command == nullptr)
        return;
    CThreadSyncCommandAdapter* adapter;
    {
        std::lock_guard<std::mutex> lock(shared->lock);
        auto it = shared->adapters.find(command);
        if (it != shared->adapters.end()) {
            adapter = it->second;
        } else {
            adapter = new CThreadSyncCommandAdapter(command, this);
            shared->adapters.emplace(command, adapter);
        }
    }
    if (provider != nullptr)
        provider->AddTimer(periodMs, adapter);
}

void CTimerWithThreadSynchronization::RemoveTimer(Core::ICommand* command, bool destroy)
{
    CThreadSyncCommandAdapter* adapter = nullptr;
    {
        std::lock_guard<std::mutex> lock(shared->lock);
        auto it = shared->adapters.find(command);
        if (it != shared->adapters.end()) {
            adapter = it->second;
            shared->adapters.erase(it);
        }
    }
    if (adapter != nullptr) {
        if (provider != nullptr)
            provider->RemoveTimer(adapter, true);
        else
            delete adapter;
    }
    if (destroy)
        delete command;
}

void CTimerWithThreadSynchronization::Deliver(Core::ICommand* command) { DeliverThrough(*shared, command); }

void CTimerWithThreadSynchronization::DeliverThrough(Shared& shared, Core::ICommand* command)
{
    if (command == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(shared.lock);
        if (!shared.alive)
            return;
        auto it = shared.adapters.find(command);
        if (it == shared.adapters.end())
            return;
        // Set before the command runs, so a tick that arrives during a long run posts the next
        // delivery instead of being skipped.
        it->second->SetReady();
    }
    // Run outside the lock: the command may call AddTimer or RemoveTimer, which take this same
    // non-recursive mutex.
    command->Execute();
}

void CTimerWithThreadSynchronization::Post(Core::ICommand* command)
{
    if (target != nullptr)
        target->InvokeAsync(new CDelivery(shared, command), true);
}

CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::CThreadSyncCommandAdapter(
    Core::ICommand* command, CTimerWithThreadSynchronization* owner)
    : command(command),
      owner(owner)
{}

void CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::Execute()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // After a post at tick 1 with no delivery, ticks 2 to 17 raise the count to 16 and tick 18
        // posts again, so one lost delivery cannot silence the timer for good.
        if (!ready && skippedTicks < kMaxSkippedTicks) {
            ++skippedTicks;
            return;
        }
        ready = false;
        skippedTicks = 0;
    }
    owner->Post(command);
}

void CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::SetReady()
{
    std::lock_guard<std::mutex> guard(lock);
    ready = true;
}

uint32_t CTimerWithThreadSynchronization::CThreadSyncCommandAdapter::GetSkippedTicks()
{
    std::lock_guard<std::mutex> guard(lock);
    return skippedTicks;
}

} // namespace Pellit::System
