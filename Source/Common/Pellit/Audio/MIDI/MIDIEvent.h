#pragma once

#include <cstdint>

namespace Pellit::Audio::MIDI {

// One short MIDI message with a time stamp (a sample position relative to the block start).
// Not synchronised: the thread that holds the event (the audio thread within a block).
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

// Not synchronised: the thread that holds the event (the audio thread within a block).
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

// The message kinds, as the high nibble of the status byte.
enum EMIDIEventKind : int32_t
{
    MIDIEventKindOther = 0,
    MIDIEventKindNoteOff = 0x80,
    MIDIEventKindNoteOn = 0x90,
    MIDIEventKindPolyPressure = 0xA0,
    MIDIEventKindControlChange = 0xB0,
    MIDIEventKindProgramChange = 0xC0,
    MIDIEventKindChannelPressure = 0xD0,
    MIDIEventKindPitchBend = 0xE0,
};

// Readers of the message bytes; an event too short for the byte asked answers -1 (pitch bend: 0).
// Sizes are taken through GetMIDIEventSize.
int32_t GetMIDIEventKind(const IConstMIDIEvent& event) noexcept;
// 1 to 16.
int32_t GetMIDIEventChannel(const IConstMIDIEvent& event) noexcept;
int32_t GetMIDIEventData1(const IConstMIDIEvent& event) noexcept;
int32_t GetMIDIEventData2(const IConstMIDIEvent& event) noexcept;
// LSB + (MSB - 64) x 128: -8192 to 8191, 0 at the centre.
int32_t GetMIDIEventPitchBend(const IConstMIDIEvent& event) noexcept;
// Writers of the message bytes; the size stays as it is.
void SetMIDIEventKind(IMIDIEvent& event, int32_t kind) noexcept;
// 1 to 16; other values wrap into the low nibble.
void SetMIDIEventChannel(IMIDIEvent& event, int32_t channel) noexcept;
void SetMIDIEventData1(IMIDIEvent& event, int32_t value) noexcept;
void SetMIDIEventData2(IMIDIEvent& event, int32_t value) noexcept;

// Sorts the events in place by time stamp, stably (equal times keep their order). Allocates nothing:
// the merge cache lives on the stack, sized by the count (64, 256 or 512 events). Null or a count
// below 1 does nothing. Called on the audio thread.
void SortMIDIEventsByTime(CMIDIEvent* events, int32_t count) noexcept;

// The process's processor-clock reading in seconds.
double Seconds() noexcept;

} // namespace Pellit::Audio::MIDI
