#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/System/ThreadInvoker.h"
#include "Common/Pellit/System/TimerProvider.h"

namespace Pellit::System {

// Fires its timers' commands on a chosen thread: every tick of the underlying provider posts the command
// to the target invoker, skipping ticks while a delivery is still pending (at most 16 in a row).
class CTimerWithThreadSynchronization : public virtual ITimerProvider
{
public:
    static constexpr uint32_t kMaxSkippedTicks = 16;

    CTimerWithThreadSynchronization(ITimerProvider* provider, IThreadInvoker* target);
    CTimerWithThreadSynchronization(const CTimerWithThreadSynchronization&) = delete;
    CTimerWithThreadSynchronization& operator=(const CTimerWithThreadSynchronization&) = delete;
    // Removes every timer from the provider; deliveries still queued on that thread then do nothing.
    ~CTimerWithThreadSynchronization() override;

    void AddTimer(int32_t periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand* command, bool destroy) override;

    // Runs on the chosen thread: nothing when the command has no timer any more.
    void Deliver(Core::ICommand* command);

    // The tick of one command on the provider's thread.
    class CThreadSyncCommandAdapter : public virtual Core::ICommand
    {
    public:
        CThreadSyncCommandAdapter(Core::ICommand* command, CTimerWithThreadSynchronization* owner);
        void Execute() override;
        void SetReady();
        uint32_t GetSkippedTicks();

    private:
        Core::ICommand* command;
        CTimerWithThreadSynchronization* owner;
        bool ready = true;
        std::mutex lock;
        uint32_t skippedTicks = 0;
    };

private:
    // What a queued delivery needs to reach this object, and to know that it is gone.
    struct Shared
    {
        std::mutex lock;
        bool alive = true;
        std::unordered_map<Core::ICommand*, CThreadSyncCommandAdapter*> adapters; // owned
    };

    class CDelivery;

    void Post(Core::ICommand* command);
    static void DeliverThrough(Shared& shared, Core::ICommand* command);

    ITimerProvider* provider;
    IThreadInvoker* target;
    std::shared_ptr<Shared> shared;
};

} // namespace Pellit::System
