#pragma once
// A timer provider driven by hand: tests call Tick to run every registered command once, and can read
// what was registered.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Common/Pellit/System/TimerProvider.h"

namespace ZMTest {

class ManualTimerProvider : public Pellit::System::ITimerProvider
{
public:
    struct Timer
    {
        Pellit::Core::ICommand* command;
        int32_t period;
    };

    void AddTimer(int32_t periodMs, Pellit::Core::ICommand* command) override
    {
        ++adds;
        for (Timer& t : timers)
            if (t.command == command) {
                t.period = periodMs;
                return;
            }
        timers.push_back(Timer{command, periodMs});
    }

    void RemoveTimer(Pellit::Core::ICommand* command, bool destroy) override
    {
        ++removes;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.command == command; }),
                     timers.end());
        if (destroy)
            delete command;
    }

    // Runs every registered command once (a snapshot: commands may add or remove timers meanwhile).
    void Tick()
    {
        std::vector<Timer> now = timers;
        for (const Timer& t : now)
            if (Has(t.command))
                t.command->Execute();
    }

    bool Has(Pellit::Core::ICommand* command) const
    {
        return std::any_of(timers.begin(), timers.end(), [&](const Timer& t) { return t.command == command; });
    }

    int32_t PeriodOf(Pellit::Core::ICommand* command) const
    {
        for (const Timer& t : timers)
            if (t.command == command)
                return t.period;
        return -1;
    }

    std::vector<Timer> timers;
    int adds = 0;
    int removes = 0;
};

} // namespace ZMTest
