#pragma once

#include "Common/Pellit/System/MessageLoop.h"

namespace Pellit::System {

// The shared worker thread of the plug-in (held through a TSingletonInstance): a message loop that runs
// from construction to destruction and serves as thread invoker and timer provider.
class CMessageLoopThread : public CMessageLoop
{
public:
    CMessageLoopThread();
    ~CMessageLoopThread() override;
};

} // namespace Pellit::System
