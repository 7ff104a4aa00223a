/*
 * Stores message fields with atomic exchanges, whose old values tell whether the changed event
 * fires before the message event.
 */
#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"

namespace Pellit::Audio::Plugin {

void CMIDICCMessage::Set(std::atomic<int32_t>& field, int32_t newValue)
{
    if (field.exchange(newValue, std::memory_order_relaxed) != newValue)
        changedEvents.Notify();
    messageEvents.Notify();
}

void CMIDICCMessage::CopyFrom(const IConstMIDICCMessage& other, bool force)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const int32_t newChannel = other.GetChannel();
    const int32_t newNumber = other.GetNumber();
    const int32_t newValue = other.GetValue();
    bool differs = channel.exchange(newChannel, relaxed) != newChannel;
    // The exchange stands left of || so that it runs even when an earlier field differed; the
    // other way round, the new number would not be stored.
    differs = number.exchange(newNumber, relaxed) != newNumber || differs;
    differs = value.exchange(newValue, relaxed) != newValue || differs;
    if (force || differs)
        changedEvents.Notify();
    messageEvents.Notify();
}

} // namespace Pellit::Audio::Plugin
