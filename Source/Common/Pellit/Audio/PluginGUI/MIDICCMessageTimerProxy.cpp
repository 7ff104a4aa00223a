/*
 * Turns events raised on the source's threads into events on the timer's thread through two atomic
 * flags. A listener sets its flag, and a tick swaps it back to false and notifies if it was set,
 * so five messages within one 50 ms period give one notification.
 */
#include "Common/Pellit/Audio/PluginGUI/MIDICCMessageTimerProxy.h"

#include "Common/Pellit/DataModel/Objects/TimerPeriod.h"
#include "Common/Pellit/System/TimerProvider.h"

namespace Pellit::Audio::Plugin {

CConstMIDICCMessageTimerProxy::CConstMIDICCMessageTimerProxy(IConstMIDICCMessage& source,
                                                             System::ITimerProvider& timers)
    : source(source),
      timers(timers)
{
    source.GetMessageEvents().AddNotify(&receivedListener);
    source.GetChangedEvents().AddNotify(&changedListener);
    timers.AddTimer(DataModel::Objects::ToTimerPeriod(refreshTime.load()), &timerCommand);
}

CConstMIDICCMessageTimerProxy::~CConstMIDICCMessageTimerProxy()
{
    source.GetMessageEvents().RemoveNotify(&receivedListener);
    source.GetChangedEvents().RemoveNotify(&changedListener);
    timers.RemoveTimer(&timerCommand, false);
}

void CConstMIDICCMessageTimerProxy::SetRefreshTime(unsigned int milliseconds)
{
    // Stored before the tick is registered again, so GetRefreshTime already gives the new period
    // when the next tick comes.
    refreshTime.store(milliseconds);
    timers.RemoveTimer(&timerCommand, false);
    timers.AddTimer(DataModel::Objects::ToTimerPeriod(milliseconds), &timerCommand);
}

void CConstMIDICCMessageTimerProxy::OnTimer()
{
    // Cleared before notifying: a message that arrives meanwhile is reported at the next tick.
    if (receivedPending.exchange(false))
        receivedEvents.Notify();
    // Independent of the received flag: a tick may fire one event, both or neither.
    if (changedPending.exchange(false))
        changedEvents.Notify();
}

} // namespace Pellit::Audio::Plugin
