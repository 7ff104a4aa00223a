/*
 * Copies short MIDI messages, reads and writes their fields by masking bytes, and sorts event
 * arrays by time without allocating. The readers fetch bytes through one bounds-checked helper, so
 * a short event gives a fallback value instead of stale data. The sort first orders small blocks
 * by insertion, then merges neighbouring runs of doubling length through a cache on the stack.
 * Every comparison in it is a strict "less than", and ties go to the earlier run, which is what
 * makes it stable.
 */
#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"

#include <cstring>
#include <ctime>

namespace Pellit::Audio::MIDI {

CMIDIEvent::CMIDIEvent(const IConstMIDIEvent& source) noexcept : size(source.GetSize()), time(source.GetTime())
{
    const uint8_t* bytes = source.GetData();
    // Reads the full capacity regardless of the size, so a source with a non-null pointer must
    // have 4 readable bytes. Null leaves the zeros of the member initialiser.
    if (bytes)
        std::memcpy(data, bytes, DataCapacity);
}

CMIDIEvent::CMIDIEvent(const CMIDIEvent& other) noexcept
    : IConstMIDIEvent(),
      IMIDIEvent(),
      size(other.size),
      time(other.time)
{
    std::memcpy(data, other.data, DataCapacity);
}

CMIDIEvent& CMIDIEvent::operator=(const CMIDIEvent& other) noexcept
{
    std::memcpy(data, other.data, DataCapacity);
    size = other.size;
    time = other.time;
    return *this;
}

int32_t GetMIDIEventSize(const IConstMIDIEvent& event) noexcept
{
    const int32_t size = event.GetSize();
    if (size < 0)
        return 0;
    return size > CMIDIEvent::DataCapacity ? CMIDIEvent::DataCapacity : size;
}

namespace {
// The byte at index, or -1 when the event holds fewer bytes.
inline int32_t ByteAt(const IConstMIDIEvent& event, int32_t index) noexcept
{
    const uint8_t* data = event.GetData();
    return data && index < GetMIDIEventSize(event) ? data[index] : -1;
}
} // namespace

int32_t GetMIDIEventKind(const IConstMIDIEvent& event) noexcept
{
    const int32_t status = ByteAt(event, 0);
    if (status < 0)
        return -1;
    const int32_t kind = status & 0xF0;
    // Data bytes below 0x80 and system messages from 0xF0 up both become Other; 0x93 gives 0x90, a
    // note-on.
    return kind >= MIDIEventKindNoteOff && kind <= MIDIEventKindPitchBend ? kind : MIDIEventKindOther;
}

int32_t GetMIDIEventChannel(const IConstMIDIEvent& event) noexcept
{
    const int32_t status = ByteAt(event, 0);
    // The low nibble counts from 0, so 0x93 is channel 4.
    return status < 0 ? -1 : (status & 0x0F) + 1;
}

int32_t GetMIDIEventData1(const IConstMIDIEvent& event) noexcept { return ByteAt(event, 1); }

int32_t GetMIDIEventData2(const IConstMIDIEvent& event) noexcept { return ByteAt(event, 2); }

int32_t GetMIDIEventPitchBend(const IConstMIDIEvent& event) noexcept
{
    const int32_t lsb = ByteAt(event, 1);
    const int32_t msb = ByteAt(event, 2);
    // Bytes 0 and 80 give 0 + (80 - 64) * 128 = 2048. A missing byte gives 0, which a caller
    // cannot tell from a centred wheel.
    return lsb < 0 || msb < 0 ? 0 : lsb + (msb - 64) * 128;
}

void SetMIDIEventKind(IMIDIEvent& event, int32_t kind) noexcept
{
    uint8_t* data = event.GetData();
    // The low nibble is kept, so changing the kind leaves the channel alone: 0x93 set to 0x80
    // becomes 0x83.
    data[0] = static_cast<uint8_t>((kind & 0xF0) | (data[0] & 0x0F));
}

void SetMIDIEventChannel(IMIDIEvent& event, int32_t channel) noexcept
{
    uint8_t* data = event.GetData();
    // Channel 17 wraps to 1 and channel 0 to 16, while the kind in the high nibble stays.
    data[0] = static_cast<uint8_t>((data[0] & 0xF0) | ((channel - 1) & 0x0F));
}

void SetMIDIEventData1(IMIDIEvent& event, int32_t value) noexcept { event.GetData()[1] = static_cast<uint8_t>(value); }

void SetMIDIEventData2(IMIDIEvent& event, int32_t value) noexcept { event.GetData()[2] = static_cast<uint8_t>(value); }

double Seconds() noexcept { return static_cast<double>(std::clock()) / static_cast<double>(CLOCKS_PER_SEC); }

namespace {

// The plain content of an event: what the merge cache holds and what moves between slots.
struct Record
{
    uint8_t data[CMIDIEvent::DataCapacity];
    int32_t size;
    double time;
};

inline void Load(Record& r, const CMIDIEvent& e) noexcept
{
    std::memcpy(r.data, e.data, sizeof r.data);
    r.size = e.size;
    r.time = e.time;
}

inline void Store(CMIDIEvent& e, const Record& r) noexcept
{
    std::memcpy(e.data, r.data, sizeof r.data);
    e.size = r.size;
    e.time = r.time;
}

inline void Swap(CMIDIEvent& a, CMIDIEvent& b) noexcept
{
    Record t;
    Load(t, a);
    a = b;
    Store(b, t);
}

inline bool Before(double a, double b) noexcept { return a < b; }

void Reverse(CMIDIEvent* first, CMIDIEvent* last) noexcept
{
    while (first < last) {
        --last;
        Swap(*first, *last);
        ++first;
    }
}

// [first, middle) and [middle, last) exchange places, each keeping its order.
void Rotate(CMIDIEvent* first, CMIDIEvent* middle, CMIDIEvent* last) noexcept
{
    if (first == middle || middle == last)
        return;
    // Three reversals need no extra storage: A B | C D E becomes B A | E D C, and reversing the
    // whole gives C D E A B.
    Reverse(first, middle);
    Reverse(middle, last);
    Reverse(first, last);
}

// First position in [first, last) whose time is not before t.
CMIDIEvent* LowerBound(CMIDIEvent* first, CMIDIEvent* last, double t) noexcept
{
    int32_t n = static_cast<int32_t>(last - first);
    while (n > 0) {
        const int32_t half = n / 2;
        if (Before(first[half].time, t)) {
            first += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    return first;
}

// First position in [first, last) whose time is after t.
CMIDIEvent* UpperBound(CMIDIEvent* first, CMIDIEvent* last, double t) noexcept
{
    int32_t n = static_cast<int32_t>(last - first);
    while (n > 0) {
        const int32_t half = n / 2;
        if (!Before(t, first[half].time)) {
            first += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    return first;
}

void InsertionSort(CMIDIEvent* first, int32_t n) noexcept
{
    for (int32_t i = 1; i < n; ++i) {
        // Equal times also stop here, so events that arrive in order are not moved and ties keep
        // their order.
        if (!Before(first[i].time, first[i - 1].time))
            continue;
        // The event is set aside because the shift below overwrites its slot.
        Record moving;
        Load(moving, first[i]);
        int32_t j = i;
        for (; j > 0 && Before(moving.time, first[j - 1].time); --j)
            first[j] = first[j - 1];
        Store(first[j], moving);
    }
}

// Merges two adjacent sorted runs in place. A left run that fits the cache is merged in one linear
// pass; a longer one is divided by rotation until its pieces fit.
template <int32_t CacheSize>
class TMerger
{
public:
    // Merges the sorted runs [first, middle) and [middle, last); equal times keep A before B.
    void Merge(CMIDIEvent* first, CMIDIEvent* middle, CMIDIEvent* last) noexcept
    {
        const int32_t lengthA = static_cast<int32_t>(middle - first);
        const int32_t lengthB = static_cast<int32_t>(last - middle);
        if (lengthA == 0 || lengthB == 0)
            return;
        // Already in order: the common case of a few events per block.
        if (!Before(middle->time, (middle - 1)->time))
            return;
        // The length of B does not matter here, since B is read from where it lies.
        if (lengthA <= CacheSize) {
            MergeThroughCache(first, middle, last);
            return;
        }
        if (lengthA + lengthB == 2) {
            Swap(*first, *middle);
            return;
        }
        // Split both runs so that each half pair merges on its own: bisection and one rotation,
        // recursing until the A side fits the cache.
        CMIDIEvent* cutA;
        CMIDIEvent* cutB;
        // Halving the longer run keeps the recursion shallow. The two searches differ for
        // stability: B events equal to the cut time stay in the right pair, behind the A event,
        // while A events equal to it stay in the left pair, ahead of the B event.
        if (lengthA > lengthB) {
            cutA = first + lengthA / 2;
            cutB = LowerBound(middle, last, cutA->time);
        } else {
            cutB = middle + lengthB / 2;
            cutA = UpperBound(first, middle, cutB->time);
        }
        Rotate(cutA, middle, cutB);
        // The B events before cutB now precede the tail of A. With cutA at first + 512 and 100
        // such B events, the new boundary is first + 612.
        CMIDIEvent* newMiddle = cutA + (cutB - middle);
        Merge(first, cutA, newMiddle);
        Merge(newMiddle, cutB, last);
    }

private:
    void MergeThroughCache(CMIDIEvent* first, CMIDIEvent* middle, CMIDIEvent* last) noexcept
    {
        const int32_t lengthA = static_cast<int32_t>(middle - first);
        for (int32_t i = 0; i < lengthA; ++i)
            Load(cache[i], first[i]);
        const Record* a = cache;
        const Record* aEnd = cache + lengthA;
        CMIDIEvent* b = middle;
        CMIDIEvent* out = first;
        // The output cannot overrun unread B events: it trails b by the number of cached A events
        // still to be written.
        while (a < aEnd && b < last) {
            // B wins only when strictly earlier, so a tie takes the A event first.
            if (Before(b->time, a->time))
                *out++ = *b++;
            else
                Store(*out++, *a++);
        }
        // Left-over B events are already in their final place; only the rest of A has to be
        // written back.
        while (a < aEnd)
            Store(*out++, *a++);
    }

    // Plain records rather than events, so placing up to 512 of them on the stack runs no
    // constructors.
    Record cache[CacheSize];
};

template <int32_t CacheSize>
void SortWithCache(CMIDIEvent* events, int32_t count) noexcept
{
    constexpr int32_t RunLength = 8;
    for (int32_t start = 0; start < count; start += RunLength)
        InsertionSort(events + start, count - start < RunLength ? count - start : RunLength);
    TMerger<CacheSize> merger;
    // With 20 events the blocks are 8, 8 and 4: the first pass merges the two eights and leaves
    // the four without a partner, the second merges 16 with 4. The counters are 64-bit so that
    // doubling cannot overflow for a large count.
    for (int64_t run = RunLength; run < count; run *= 2) {
        for (int64_t start = 0; start + run < count; start += 2 * run) {
            const int64_t end = start + 2 * run < count ? start + 2 * run : count;
            merger.Merge(events + start, events + start + run, events + end);
        }
    }
}

} // namespace

void SortMIDIEventsByTime(CMIDIEvent* events, int32_t count) noexcept
{
    if (!events || count < 2)
        return;
    // A left run is a power of two times 8, so up to 1024 events it fits the chosen cache and the
    // rotation path is not entered.
    if (count < 64)
        SortWithCache<64>(events, count);
    else if (count < 256)
        SortWithCache<256>(events, count);
    else
        SortWithCache<512>(events, count);
}

} // namespace Pellit::Audio::MIDI
