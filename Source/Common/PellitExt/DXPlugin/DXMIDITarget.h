#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/Pellit/Audio/MIDI/MIDITarget.h"
#include "Platform/DirectShow/Mfx.h"

namespace PellitExt::DXPlugin {

// The host's record of a framework MIDI event; false for events without a status byte.
bool ToMfxEvent(const Pellit::Audio::MIDI::IConstMIDIEvent& event, MfxEvent& record) noexcept;

// Sends the frame's MIDI output to the host's MIDI port, event times offset by a base time in ticks.
// Port and source are borrowed from the filter that fills the target before each block.
class CDXMIDITarget final : public Pellit::Audio::MIDI::IMIDITarget
{
public:
    void Set(IMfxOutputPort* newPort, IMfxInputPort* newSource, uint32_t newBaseTime) noexcept
    {
        port = newPort;
        source = newSource;
        baseTime = newBaseTime;
    }

    bool ReceiveEvent(const Pellit::Audio::MIDI::IConstMIDIEvent& event) override;
    bool ReceiveEvents(const Pellit::Containers::IConstVector<Pellit::Audio::MIDI::IConstMIDIEvent>& events) override;

private:
    IMfxOutputPort* port = nullptr;
    IMfxInputPort* source = nullptr;
    uint32_t baseTime = 0;
};

} // namespace PellitExt::DXPlugin
