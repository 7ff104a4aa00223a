#pragma once

#include "Common/Pellit/System/MessageLoop.h"

namespace Pellit::System {

// The plug-in's shared message-loop thread (held through a TSingletonInstance): a message loop that runs
// from construction to destruction and serves as thread invoker and timer provider.
class CMessageLoopThread : public CMessageLoop
{
public:
    CMessageLoopThread();
    ~CMessageLoopThread() override;
};

} // namespace Pellit::System
