#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/System/TimerProvider.h"

namespace Pellit::System {

// Multiplexes any number of timers onto one timer of an underlying provider. Periods are rounded up to
// multiples of 10 ms (at least 10); the underlying timer runs at the greatest common divisor of them.
// Not locked: used from the provider's thread, or its users serialise access.
class CTimerSerializer : public virtual Core::ICommand, public virtual ITimerProvider, public virtual Core::IEnable
{
public:
    static constexpr uint32_t kNoTimers = 0xFFFFFFFFu;

    explicit CTimerSerializer(ITimerProvider* provider);
    CTimerSerializer(const CTimerSerializer&) = delete;
    CTimerSerializer& operator=(const CTimerSerializer&) = delete;
    ~CTimerSerializer() override;

    // Appends an entry; adding a command twice gives two entries.
    void AddTimer(int32_t periodMs, Core::ICommand* command) override;
    // Removes the first entry of the command.
    void RemoveTimer(Core::ICommand* command, bool destroy) override;

    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEventProvider() override { return enabledEvents; }
    void SetEnabled(bool enable) override;

    // Every timer restarts its period from the next tick.
    void ResetCounters();
    void SetProvider(ITimerProvider* provider);
    void SetTimerProvider(ITimerProvider* newProvider) { SetProvider(newProvider); }
    ITimerProvider* GetProvider() const { return provider; }
    uint32_t GetBasePeriod() const { return basePeriod; }

    // The tick of the underlying timer.
    void Execute() override;

    static uint32_t RoundPeriod(int32_t periodMs);

private:
    struct Entry
    {
        Core::ICommand* command;
        uint32_t counter;
        uint32_t period;
    };

    void Register();

    // Walked at every tick: contiguous, and the tick's place is an index that removals adjust.
    std::vector<Entry> timers;
    size_t next = 0;
    uint32_t basePeriod = kNoTimers;
    ITimerProvider* provider;
    bool enabled = true;
    Core::CEventProvider enabledEvents;
};

} // namespace Pellit::System
