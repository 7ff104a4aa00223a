#pragma once

#include <cstdint>

#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/System/MTEventProvider.h"
#include "Common/Pellit/System/MessageLoop.h"
#include "Common/Pellit/System/TimerWithThreadSynchronization.h"

namespace Pellit::System {

// Timers ticked by a private loop, the timer thread, whose commands fire on the chosen thread. The loop runs
// exactly while the timer is enabled.
class CThreadedTimer : public virtual ITimerProvider, public virtual Core::IEnable
{
public:
    CThreadedTimer(IThreadInvoker* target, bool start);
    // Stops the timer thread before the adapters go, so that nothing ticks a deleted adapter.
    ~CThreadedTimer() override;

    void AddTimer(int32_t periodMs, Core::ICommand* command) override { synchroniser.AddTimer(periodMs, command); }
    void RemoveTimer(Core::ICommand* command, bool destroy) override { synchroniser.RemoveTimer(command, destroy); }

    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEventProvider() override { return enabledEvents; }
    void SetEnabled(bool enable) override;

private:
    CMessageLoop loop;
    CTimerWithThreadSynchronization synchroniser;
    bool enabled;
    CMTEventProvider enabledEvents;
};

} // namespace Pellit::System
