/*
 * Keeps the private loop in step with the enabled flag: on a change, the loop is started or
 * stopped before listeners are notified.
 */
#include "Common/Pellit/System/ThreadedTimer.h"

namespace Pellit::System {

CThreadedTimer::CThreadedTimer(IThreadInvoker* target, bool start) : synchroniser(&loop, target), enabled(start)
{
    if (start)
        loop.Start();
}

CThreadedTimer::~CThreadedTimer() { loop.Stop(); }

void CThreadedTimer::SetEnabled(bool enable)
{
    if (enable == enabled)
        return;
    enabled = enable;
    if (!enabled)
        loop.Stop();
    else if (!loop.IsInLoop())
        loop.Start();
    enabledEvents.Notify();
}

} // namespace Pellit::System
