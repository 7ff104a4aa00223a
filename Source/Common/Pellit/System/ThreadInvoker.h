#pragma once

#include "Common/Pellit/Core/Command.h"

namespace Pellit::System {

// Runs commands on the invoker's thread. With owned set the invoker deletes the command after running it
// (or when it gives up on it).
class IThreadInvoker
{
public:
    // Returns when the command has run; false when it could not run (the invoker stopped).
    virtual bool InvokeSync(Core::ICommand* command, bool owned) = 0;
    // Queues the command and returns at once.
    virtual bool InvokeAsync(Core::ICommand* command, bool owned) = 0;
    virtual bool IsInvokerThread() = 0;
    virtual ~IThreadInvoker() = default;
};

} // namespace Pellit::System
