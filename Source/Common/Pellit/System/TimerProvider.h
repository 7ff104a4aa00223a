#pragma once

#include <cstdint>

#include "Common/Pellit/Core/Command.h"

namespace Pellit::System {

// Runs commands periodically. A timer is identified by its command pointer; the provider does not own the
// command unless RemoveTimer is told to destroy it.
// Called on the provider's own thread (a window's for the GUI providers), where the commands run too.
class ITimerProvider
{
public:
    // Adding a command that already has a timer changes its period and restarts it.
    virtual void AddTimer(int32_t periodMs, Core::ICommand* command) = 0;
    virtual void RemoveTimer(Core::ICommand* command, bool destroy) = 0;
    virtual ~ITimerProvider() = default;
};

} // namespace Pellit::System
