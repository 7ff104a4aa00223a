#pragma once

#include <atomic>
#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/System/TimerProvider.h"

namespace Pellit::System {

// Coalesces a command onto a timer: executing the adapter only marks it pending; the next tick runs the
// wrapped command once when something is pending and the adapter is not paused.
class CTimerCommandAdapter : public virtual Core::ICommand, public virtual Core::IRefreshTime
{
public:
    static constexpr uint32_t kDefaultRefreshTime = 50;

    CTimerCommandAdapter(ITimerProvider* provider, Core::ICommand* command, uint32_t owned);
    CTimerCommandAdapter(const CTimerCommandAdapter&) = delete;
    CTimerCommandAdapter& operator=(const CTimerCommandAdapter&) = delete;
    ~CTimerCommandAdapter() override;

    void Execute() override { pending = true; }
    virtual void OnTimer();

    // Re-registers the tick, also when the period is unchanged.
    void SetRefreshTime(unsigned int ms) override;
    unsigned int GetRefreshTime() const override { return refreshTime; }

    void SetPaused(bool paused) { active = !paused; }
    bool IsPaused() const { return !active; }
    bool IsPending() const { return pending; }

private:
    std::atomic<bool> pending{false};
    ITimerProvider* provider;
    Core::TOwnership<Core::ICommand> command;
    Core::ICommand* timerCommand = nullptr;
    std::atomic<bool> active{true};
    uint32_t refreshTime = kDefaultRefreshTime;
};

} // namespace Pellit::System
