#pragma once

#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/Pellit/Containers/Vector.h"

namespace Pellit::Audio::MIDI {

// A receiver of MIDI events. Called on the audio thread of the producer; implementations allocate nothing.
class IMIDITarget
{
public:
    // False when the target refuses the event.
    virtual bool ReceiveEvent(const IConstMIDIEvent& event) = 0;
    // False when the target refused some of the events.
    virtual bool ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& events) = 0;
    virtual ~IMIDITarget() = default;
};

// Accepts every event and keeps none: the target of a bypassed filter.
class CNullMIDITarget : public virtual IMIDITarget
{
public:
    bool ReceiveEvent(const IConstMIDIEvent&) override { return true; }
    bool ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>&) override { return true; }
};

} // namespace Pellit::Audio::MIDI
