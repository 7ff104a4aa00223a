#pragma once

#include <cstdint>

namespace Pellit::Audio::MIDI {

// One short MIDI message with a time stamp (a sample position relative to the block start).
class IConstMIDIEvent
{
public:
    // How many of the 4 data bytes the message uses, as the producer set it: consumers that read that
    // many bytes go through GetMIDIEventSize, which keeps the count within the 4 stored bytes.
    virtual int32_t GetSize() const = 0;
    // The 4 data bytes, status byte first.
    virtual const uint8_t* GetData() const = 0;
    virtual double GetTime() const = 0;
    virtual ~IConstMIDIEvent() = default;
};

class IMIDIEvent : public virtual IConstMIDIEvent
{
public:
    using IConstMIDIEvent::GetData;
    virtual void SetSize(int32_t size) = 0;
    virtual uint8_t* GetData() = 0;
    virtual void SetTime(double time) = 0;
};

// The event record; events travel by value, copied field by field.
class CMIDIEvent : public virtual IMIDIEvent
{
public:
    static constexpr int32_t DataCapacity = 4;

    CMIDIEvent() noexcept = default;
    // Copies the size and time and exactly 4 data bytes, whatever the source's size says.
    explicit CMIDIEvent(const IConstMIDIEvent& source) noexcept;
    CMIDIEvent(const CMIDIEvent& other) noexcept;
    CMIDIEvent& operator=(const CMIDIEvent& other) noexcept;
    ~CMIDIEvent() override = default;

    int32_t GetSize() const override { return size; }
    const uint8_t* GetData() const override { return data; }
    double GetTime() const override { return time; }
    void SetSize(int32_t newSize) override { size = newSize; }
    uint8_t* GetData() override { return data; }
    void SetTime(double newTime) override { time = newTime; }

    uint8_t data[DataCapacity] = {0, 0, 0, 0};
    int32_t size = 3;
    double time = 0.0;
};

// The number of data bytes a consumer may read: the event's size kept within 0..4, since nothing
// compares a producer's size with the storage.
int32_t GetMIDIEventSize(const IConstMIDIEvent& event) noexcept;

// Sorts the events in place by time stamp, stably (equal times keep their order). Allocates nothing:
// the merge cache lives on the stack, sized by the count (64, 256 or 512 events). Null or a count
// below 1 does nothing. Called on the audio thread.
void SortMIDIEventsByTime(CMIDIEvent* events, int32_t count) noexcept;

// The process's processor-clock reading in seconds.
double Seconds() noexcept;

} // namespace Pellit::Audio::MIDI
