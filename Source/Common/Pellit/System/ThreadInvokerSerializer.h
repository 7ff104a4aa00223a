#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/ThreadInvoker.h"
#include "Common/Pellit/System/TimerProvider.h"

namespace Pellit::System {

// Synchronous invocations go straight to a target invoker; asynchronous ones are collected and run in one
// batch on each tick of a timer, in the order they were queued.
class CThreadInvokerSerializer : public virtual IThreadInvoker,
                                 public virtual Core::ICommand,
                                 public virtual Core::IRefreshTime
{
public:
    CThreadInvokerSerializer(IThreadInvoker* target, ITimerProvider* timerProvider, uint32_t refreshTimeMs);
    CThreadInvokerSerializer(const CThreadInvokerSerializer&) = delete;
    CThreadInvokerSerializer& operator=(const CThreadInvokerSerializer&) = delete;
    ~CThreadInvokerSerializer() override;

    bool InvokeSync(Core::ICommand* command, bool owned) override;
    bool InvokeAsync(Core::ICommand* command, bool owned) override;
    bool IsInvokerThread() override;

    // The timer tick: runs the queued commands.
    void Execute() override;

    void SetRefreshTime(unsigned int ms) override;
    unsigned int GetRefreshTime() const override { return refreshTime; }

    void Register();
    // Queued commands stay queued; a batch in progress stops after its current command.
    void Unregister();
    // The names some callers use for Register and Unregister.
    void Start() { Register(); }
    void Stop() { Unregister(); }
    // Deletes the owned commands still queued, without running them.
    void DiscardQueued();

private:
    struct Queued
    {
        Core::ICommand* command;
        bool owned;
    };

    std::deque<Queued> queue;
    ITimerProvider* timerProvider;
    IThreadInvoker* target;
    CCriticalSection queueLock;
    CCriticalSection runLock;
    uint32_t refreshTime;
    std::atomic<bool> registered{false};
};

} // namespace Pellit::System
