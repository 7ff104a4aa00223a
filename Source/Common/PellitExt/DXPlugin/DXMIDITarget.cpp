/*
 * Turns framework MIDI events into the host's records and puts them on the host's output port.
 * ToMfxEvent decodes the raw bytes and keeps the event's own time; ReceiveEvent then adds the base
 * tick and sends, and ReceiveEvents repeats that for a list. Set has to supply the port and source
 * first, or events are refused.
 */
#include "Common/PellitExt/DXPlugin/DXMIDITarget.h"

#include <cstring>

namespace PellitExt::DXPlugin {

using namespace Pellit::Audio::MIDI;

bool ToMfxEvent(const IConstMIDIEvent& event, MfxEvent& record) noexcept
{
    const int32_t size = GetMIDIEventSize(event);
    const uint8_t* data = event.GetData();
    // The size is tested first, so that an empty event's data is not read. Missing data bytes
    // count as 0 below.
    if (size < 1 || data[0] < 0x80)
        return false;
    const BYTE d1 = size > 1 ? data[1] : 0;
    const BYTE d2 = size > 2 ? data[2] : 0;
    std::memset(&record, 0, sizeof record);
    record.m_lTime = static_cast<LONG>(event.GetTime());
    record.m_byChan = data[0] & 0x0F;
    switch (data[0] & 0xF0) {
    case 0x80:
        record.m_eType = MfxEvent::Note;
        record.m_byKey = d1;
        // A note-off is a Note record with velocity 0; its release velocity travels separately.
        record.m_byVel = 0;
        record.m_byVelOff = d2;
        break;
    case 0x90:
        record.m_eType = MfxEvent::Note;
        record.m_byKey = d1;
        record.m_byVel = d2;
        break;
    case 0xA0:
        record.m_eType = MfxEvent::KeyAft;
        record.m_byKey = d1;
        record.m_byVel = d2;
        break;
    case 0xB0:
        record.m_eType = MfxEvent::Control;
        record.m_byCtrl = d1;
        record.m_byVal = d2;
        break;
    case 0xC0:
        record.m_eType = MfxEvent::Patch;
        record.m_byPatch = d1;
        break;
    case 0xD0:
        record.m_eType = MfxEvent::ChanAft;
        record.m_byChanAft = d1;
        break;
    case 0xE0:
        record.m_eType = MfxEvent::Wheel;
        // Two 7-bit halves, low one first, centred on 0: d1 = 0 and d2 = 64 give 8192 - 8192 = 0,
        // and 127 with 127 gives 8191.
        record.m_nWheel = static_cast<SHORT>(((d2 << 7) | d1) - 8192);
        break;
    default:
        record.m_eType = MfxEvent::ShortMsg;
        record.m_dwShortMsg = data[0] | (DWORD(d1) << 8) | (DWORD(d2) << 16);
        break;
    }
    return true;
}

bool CDXMIDITarget::ReceiveEvent(const IConstMIDIEvent& event)
{
    MfxEvent record;
    if (!port || !source || !ToMfxEvent(event, record))
        return false;
    // Added as unsigned, so a tick sum past the range wraps instead of being a signed overflow.
    record.m_lTime = static_cast<LONG>(static_cast<uint32_t>(record.m_lTime) + baseTime);
    return SUCCEEDED(port->PutEvent(source, record));
}

bool CDXMIDITarget::ReceiveEvents(const Pellit::Containers::IConstVector<IConstMIDIEvent>& events)
{
    // Stops at the first refused event; those before it have already been sent.
    for (int32_t i = 0; i < events.GetCount(); ++i) {
        const IConstMIDIEvent* event = events.GetItem(i);
        if (!event || !ReceiveEvent(*event))
            return false;
    }
    return true;
}

} // namespace PellitExt::DXPlugin
