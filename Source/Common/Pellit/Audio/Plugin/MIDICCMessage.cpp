#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"

namespace Pellit::Audio::Plugin {

void CMIDICCMessage::Set(int32_t& field, int32_t newValue)
{
    if (field != newValue) {
        field = newValue;
        changedEvents.Notify();
    }
    messageEvents.Notify();
}

void CMIDICCMessage::CopyFrom(const IConstMIDICCMessage& other, bool force)
{
    const bool differs = channel != other.GetChannel() || number != other.GetNumber() || value != other.GetValue();
    channel = other.GetChannel();
    number = other.GetNumber();
    value = other.GetValue();
    if (force || differs)
        changedEvents.Notify();
    messageEvents.Notify();
}

} // namespace Pellit::Audio::Plugin
