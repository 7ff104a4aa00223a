#pragma once

#include <atomic>

#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::Audio::Plugin {

// MIDI learn for one setting: while enabled, every changed message of the source gives the setting the
// message's controller number, then its channel (each setter notifies only on a change). Type, range,
// curve and flags stay as they are, and the learner goes on until it is disabled or destroyed. The source
// (normally the GUI's timer proxy of the last message) and the setting must outlive the learner.
class CMIDILearner : public virtual Core::IEnable
{
public:
    // GUI thread. Listens to the source's changed events.
    CMIDILearner(IConstMIDICCMessage& source, IMIDICCSetting& target, bool enabled);
    CMIDILearner(const CMIDILearner&) = delete;
    CMIDILearner& operator=(const CMIDILearner&) = delete;
    // GUI thread. Leaves the source.
    ~CMIDILearner() override;

    // Any thread.
    bool IsEnabled() const override { return enabled.load(); }
    // Fired on the thread that changes the state.
    Core::IEventProvider& GetEventProvider() override { return enabledEvents; }
    // GUI thread. Notifies only on a change; the message already received is not learnt.
    void SetEnabled(bool enable) override;

private:
    // The source's thread.
    void OnMessageChanged();

    IConstMIDICCMessage& source;
    IMIDICCSetting& target;
    std::atomic<bool> enabled;
    Core::CEventProvider enabledEvents;
    Core::TCommand<CMIDILearner> listener{this, &CMIDILearner::OnMessageChanged};
};

} // namespace Pellit::Audio::Plugin
