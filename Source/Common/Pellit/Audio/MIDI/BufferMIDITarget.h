#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/MIDI/MIDITarget.h"
#include "Common/Pellit/Containers/VectorAdapter.h"
#include "Common/Pellit/Core/Array.h"

namespace Pellit::Audio::MIDI {

// Stores the events it receives in a fixed number of preconstructed slots, for an owner that reads
// them later. Sorting is deferred to the first read after an append. Not locked: one thread at a time.
class CBufferMIDITarget : public virtual IMIDITarget
{
public:
    using EventArray = Core::Array<CMIDIEvent>;

    // All capacity events are built here; receiving never allocates.
    explicit CBufferMIDITarget(int32_t capacity);
    CBufferMIDITarget(const CBufferMIDITarget&) = delete;
    CBufferMIDITarget& operator=(const CBufferMIDITarget&) = delete;
    ~CBufferMIDITarget() override = default;

    bool ReceiveEvent(const IConstMIDIEvent& event) override;
    bool ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& list) override;

    // The stored events as they lie (call SortEvents or SetReadLimit first for time order), limited
    // to the read limit.
    const Containers::IConstVector<IConstMIDIEvent>& GetEvents() const noexcept { return readView; }
    Containers::IVector<IMIDIEvent>& GetEditableEvents() noexcept { return editView; }

    void SortEvents() noexcept;
    void Clear() noexcept;
    // Limits reading to the events before the time; a negative or NaN time, or one after every event,
    // lifts the limit.
    void SetReadLimit(double time) noexcept;
    // Drops the events before the time and makes the others relative to it.
    void Advance(double time) noexcept;

    int32_t GetCapacity() const noexcept { return capacity; }
    int32_t GetStoredCount() const noexcept { return events.GetCount(); }

private:
    void SetStoredCount(int32_t n) noexcept;

    int32_t capacity;
    EventArray events;
    bool sorted = true;
    int32_t readLimit = -1;
    Containers::TConstVectorAdapter<CMIDIEvent, IConstMIDIEvent, EventArray> readView;
    Containers::TVectorAdapter<CMIDIEvent, IMIDIEvent, EventArray> editView;
};

} // namespace Pellit::Audio::MIDI
