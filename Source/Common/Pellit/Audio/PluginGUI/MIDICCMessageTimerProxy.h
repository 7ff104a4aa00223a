#pragma once

#include <atomic>

#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::System {
class ITimerProvider;
}

namespace Pellit::Audio::Plugin {

// The frame's last MIDI CC message, with its events re-issued on the GUI thread (its timer's): the
// frame signals on its own threads, where the proxy's listeners only raise flags; each tick reports what
// arrived since the last one, received before changed, at most once each. The values are the source's as
// they are when read; the proxy keeps no copy. The source and the timer provider must outlive the proxy.
class CConstMIDICCMessageTimerProxy : public virtual IConstMIDICCMessage, public virtual Core::IRefreshTime
{
public:
    // GUI thread. Listens to the source and ticks every 50 ms.
    CConstMIDICCMessageTimerProxy(IConstMIDICCMessage& source, System::ITimerProvider& timers);
    CConstMIDICCMessageTimerProxy(const CConstMIDICCMessageTimerProxy&) = delete;
    CConstMIDICCMessageTimerProxy& operator=(const CConstMIDICCMessageTimerProxy&) = delete;
    // GUI thread. Leaves the source and the timer provider.
    ~CConstMIDICCMessageTimerProxy() override;

    // Any thread: the source's values.
    int32_t GetChannel() const override { return source.GetChannel(); }
    int32_t GetNumber() const override { return source.GetNumber(); }
    int32_t GetValue() const override { return source.GetValue(); }
    // Fired on the GUI thread only.
    Core::IEventProvider& GetChangedEvents() override { return changedEvents; }
    Core::IEventProvider& GetMessageEvents() override { return receivedEvents; }

    // GUI thread. Registers the tick again with the new period.
    void SetRefreshTime(unsigned int milliseconds) override;
    // Any thread.
    unsigned int GetRefreshTime() const override { return refreshTime.load(); }

private:
    // The host, audio and message-loop threads.
    void OnSourceChanged() { changedPending.store(true); }
    void OnSourceReceived() { receivedPending.store(true); }
    // GUI thread.
    void OnTimer();

    IConstMIDICCMessage& source;
    System::ITimerProvider& timers;
    Core::CEventProvider changedEvents;
    Core::CEventProvider receivedEvents;
    std::atomic<bool> changedPending{false};
    std::atomic<bool> receivedPending{false};
    std::atomic<unsigned int> refreshTime{50};
    Core::TCommand<CConstMIDICCMessageTimerProxy> changedListener{this,
                                                                  &CConstMIDICCMessageTimerProxy::OnSourceChanged};
    Core::TCommand<CConstMIDICCMessageTimerProxy> receivedListener{this,
                                                                   &CConstMIDICCMessageTimerProxy::OnSourceReceived};
    Core::TCommand<CConstMIDICCMessageTimerProxy> timerCommand{this, &CConstMIDICCMessageTimerProxy::OnTimer};
};

} // namespace Pellit::Audio::Plugin
