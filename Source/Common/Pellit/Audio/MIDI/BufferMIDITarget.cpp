#include "Common/Pellit/Audio/MIDI/BufferMIDITarget.h"

#include <cmath>

namespace Pellit::Audio::MIDI {

namespace {
// NaN counts as before any time.
inline bool IsBefore(double eventTime, double time) noexcept { return !(eventTime >= time); }
} // namespace

CBufferMIDITarget::CBufferMIDITarget(int32_t capacity)
    : capacity(capacity < 0 ? 0 : capacity),
      readView(&events),
      editView(&events)
{
    // Every slot stays a live event from here on; the count only says how many are stored.
    events.SetCount(this->capacity);
    events.SetInitNew(false);
    SetStoredCount(0);
}

void CBufferMIDITarget::SetStoredCount(int32_t n) noexcept
{
    // With the slots all live, lowering or raising the count within the capacity moves no element.
    events.SetCount(n);
}

bool CBufferMIDITarget::ReceiveEvent(const IConstMIDIEvent& event)
{
    const int32_t n = events.GetCount();
    if (n >= capacity)
        return false;
    SetStoredCount(n + 1);
    events[n] = CMIDIEvent(event);
    sorted = false;
    return true;
}

bool CBufferMIDITarget::ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& list)
{
    const int32_t wanted = list.GetCount();
    int32_t n = events.GetCount();
    int32_t i = 0;
    for (; i < wanted && n < capacity; ++i, ++n) {
        SetStoredCount(n + 1);
        events[n] = CMIDIEvent(*list.GetItem(i));
        sorted = false;
    }
    return i >= wanted;
}

void CBufferMIDITarget::SortEvents() noexcept
{
    if (events.GetCount() > 0 && !sorted)
        SortMIDIEventsByTime(events.GetData(), events.GetCount());
    sorted = true;
}

void CBufferMIDITarget::Clear() noexcept
{
    SetStoredCount(0);
    sorted = true;
    readLimit = -1;
    readView.Set(&events);
}

void CBufferMIDITarget::SetReadLimit(double time) noexcept
{
    SortEvents();
    const int32_t n = events.GetCount();
    int32_t limit = -1;
    if (n > 0 && !std::isnan(time) && time >= 0.0) {
        int32_t before = 0;
        while (before < n && IsBefore(events[before].time, time))
            ++before;
        if (before < n)
            limit = before;
    }
    readLimit = limit;
    readView.Set(&events, 0, limit);
}

void CBufferMIDITarget::Advance(double time) noexcept
{
    SortEvents();
    const int32_t n = events.GetCount();
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (IsBefore(events[i].time, time))
            continue;
        if (kept != i)
            events[kept] = events[i];
        events[kept].time -= time;
        ++kept;
    }
    SetStoredCount(kept);
    // A limit never reaches past the stored events.
    if (readLimit > kept) {
        readLimit = kept;
        readView.Set(&events, 0, readLimit);
    }
}

} // namespace Pellit::Audio::MIDI
