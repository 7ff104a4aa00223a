/*
 * Execute only sets a flag, and a separate tick command registered with the provider consumes it,
 * so many requests within one period cost one run.
 */
#include "Common/Pellit/System/TimerCommandAdapter.h"

namespace Pellit::System {

CTimerCommandAdapter::CTimerCommandAdapter(ITimerProvider* provider, Core::ICommand* command, uint32_t owned)
    : provider(provider),
      command(command, owned)
{
    timerCommand = new Core::TCommand<CTimerCommandAdapter>(this, &CTimerCommandAdapter::OnTimer);
    if (provider != nullptr)
        provider->AddTimer(static_cast<int32_t>(refreshTime), timerCommand);
}

CTimerCommandAdapter::~CTimerCommandAdapter()
{
    if (provider != nullptr)
        provider->RemoveTimer(timerCommand, true);
    else
        delete timerCommand;
}

void CTimerCommandAdapter::OnTimer()
{
    // While paused, pending stays set, so the first tick after resuming runs the command.
    if (!active || !pending)
        return;
    // Cleared before the run, so a request made while the command executes is kept for the next
    // tick.
    pending = false;
    if (command.Get() != nullptr)
        command.Get()->Execute();
}

void CTimerCommandAdapter::SetRefreshTime(unsigned int ms)
{
    // Allocated before the old tick goes, so a failed allocation leaves the running timer
    // untouched.
    Core::ICommand* fresh = new Core::TCommand<CTimerCommandAdapter>(this, &CTimerCommandAdapter::OnTimer);
    if (provider != nullptr) {
        provider->RemoveTimer(timerCommand, true);
        provider->AddTimer(static_cast<int32_t>(ms), fresh);
    } else {
        delete timerCommand;
    }
    refreshTime = ms;
    timerCommand = fresh;
}

} // namespace Pellit::System
