/*
 * Checks MIDI events at byte level: their defaults, the gap between the size a producer claims and
 * the bytes stored, the message accessors, and the stable sort by time. MakeEvent puts a tag in
 * data[1] so that events of equal time can be told apart after sorting. OversizedEvent claims more
 * than its four bytes, to check that readers stop at what is stored.
 */
#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Support/AllocationCounter.h"

using namespace Pellit::Audio::MIDI;

namespace {

CMIDIEvent MakeEvent(double time, uint8_t tag)
{
    CMIDIEvent e;
    e.time = time;
    e.data[0] = 0x90;
    e.data[1] = tag;
    return e;
}

// An event whose producer claims more bytes than are stored.
class OversizedEvent : public virtual IConstMIDIEvent
{
public:
    int32_t GetSize() const override { return size; }
    const uint8_t* GetData() const override { return bytes; }
    double GetTime() const override { return 7.5; }
    // Not const, so a test can claim other sizes while bytes stays at four.
    int32_t size = 200;
    uint8_t bytes[4] = {1, 2, 3, 4};
};

} // namespace

TEST(MIDIEvent, DefaultsAndCopies)
{
    CMIDIEvent e;
    EXPECT_EQ(e.GetSize(), 3);
    EXPECT_EQ(e.GetTime(), 0.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(e.GetData()[i], 0);

    OversizedEvent big;
    CMIDIEvent copy(big);
    // The copy keeps the claimed 200 although it stores four bytes, so code that reads data must
    // take its bound from GetMIDIEventSize, not GetSize.
    EXPECT_EQ(copy.GetSize(), 200);
    EXPECT_EQ(copy.GetTime(), 7.5);
    EXPECT_EQ(copy.data[3], 4);
}

TEST(MIDIEvent, ConsumerSizeStaysWithinStorage)
{
    OversizedEvent e;
    // The usable size is the claim limited to 0..4, so 200 becomes 4 and -5 becomes 0.
    for (auto [claimed, usable] : {std::pair{200, 4}, {4, 4}, {3, 3}, {0, 0}, {-5, 0}}) {
        e.size = claimed;
        EXPECT_EQ(GetMIDIEventSize(e), usable) << claimed;
    }
}

TEST(MIDIEventSort, KeepsEqualTimesInInputOrder)
{
    CMIDIEvent events[] = {MakeEvent(5, 1), MakeEvent(2, 2), MakeEvent(5, 3), MakeEvent(1, 4)};
    SortMIDIEventsByTime(events, 4);
    const double times[] = {1, 2, 5, 5};
    // The two events at time 5 carry tags 1 and 3 and must stay in that order.
    const int tags[] = {4, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].time, times[i]);
        EXPECT_EQ(events[i].data[1], tags[i]);
    }
}

TEST(MIDIEventSort, SmallCountsAndNull)
{
    // A null array is ignored even when the count says 10.
    SortMIDIEventsByTime(nullptr, 10);
    CMIDIEvent one[] = {MakeEvent(3, 1)};
    SortMIDIEventsByTime(one, 1);
    EXPECT_EQ(one[0].time, 3);
    CMIDIEvent two[] = {MakeEvent(3, 1), MakeEvent(1, 2)};
    // The count decides, not the array: with 0 the unsorted pair stays as it is.
    SortMIDIEventsByTime(two, 0);
    EXPECT_EQ(two[0].time, 3);
    SortMIDIEventsByTime(two, 2);
    EXPECT_EQ(two[0].data[1], 2);
    EXPECT_EQ(two[1].data[1], 1);
}

// Sizes around the cache boundaries and well past the largest cache, with many equal time stamps, against
// std::stable_sort as reference; no heap allocation is made by the sort.
class MIDIEventSortSizes : public ::testing::TestWithParam<int>
{};

TEST_P(MIDIEventSortSizes, MatchesStableReference)
{
    const int n = GetParam();
    // Seeding with the size makes each case repeat exactly, so a failure can be reproduced.
    std::mt19937 random(static_cast<uint32_t>(n));
    std::vector<CMIDIEvent> events(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // At most 17 different times: with 5000 events about 294 share each one, which puts
        // stability to the test.
        events[static_cast<size_t>(i)].time = static_cast<double>(random() % 17);
        // The input position is split over two bytes so that it survives sorting: 300 is stored as
        // 44 and 1.
        events[static_cast<size_t>(i)].data[1] = static_cast<uint8_t>(i & 0xFF);
        events[static_cast<size_t>(i)].data[2] = static_cast<uint8_t>(i >> 8);
    }
    std::vector<CMIDIEvent> expected = events;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const CMIDIEvent& a, const CMIDIEvent& b) { return a.time < b.time; });

    // Starts after std::stable_sort, which may allocate a buffer of its own.
    ZMTest::CAllocationCounter allocations;
    SortMIDIEventsByTime(events.data(), n);
    EXPECT_EQ(allocations.GetCount(), 0);

    for (int i = 0; i < n; ++i) {
        const CMIDIEvent& a = events[static_cast<size_t>(i)];
        const CMIDIEvent& b = expected[static_cast<size_t>(i)];
        ASSERT_EQ(a.time, b.time) << i;
        ASSERT_EQ(a.data[1], b.data[1]) << i;
        ASSERT_EQ(a.data[2], b.data[2]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(CacheBoundaries, MIDIEventSortSizes,
                         ::testing::Values(2, 3, 5, 8, 9, 63, 64, 255, 256, 511, 1000, 5000));

TEST(MIDIEventSort, ReversedInputLongerThanTheCache)
{
    std::vector<CMIDIEvent> events(3000);
    // Times fall from 3000 to 1, so after sorting position i must hold i + 1.
    for (size_t i = 0; i < events.size(); ++i)
        events[i].time = static_cast<double>(events.size() - i);
    SortMIDIEventsByTime(events.data(), static_cast<int32_t>(events.size()));
    for (size_t i = 0; i < events.size(); ++i)
        ASSERT_EQ(events[i].time, static_cast<double>(i + 1));
}

TEST(MIDIEvent, MessageFieldsAndShortEvents)
{
    CMIDIEvent e;
    // The high half of the status byte is the kind and the low half the channel, reported from 1:
    // 0xB5 is a control change on channel 6.
    e.data[0] = 0xB5;
    e.data[1] = 7;
    e.data[2] = 127;
    EXPECT_EQ(GetMIDIEventKind(e), MIDIEventKindControlChange);
    EXPECT_EQ(GetMIDIEventChannel(e), 6);
    EXPECT_EQ(GetMIDIEventData1(e), 7);
    EXPECT_EQ(GetMIDIEventData2(e), 127);
    e.data[0] = 0xE0;
    e.data[1] = 0;
    // Pitch bend joins two 7-bit values, low part first, and subtracts the centre: 64 * 128 + 0 -
    // 8192 = 0, and 127 * 128 + 127 - 8192 = 8191.
    e.data[2] = 64;
    EXPECT_EQ(GetMIDIEventPitchBend(e), 0);
    e.data[1] = 127;
    e.data[2] = 127;
    EXPECT_EQ(GetMIDIEventPitchBend(e), 8191);
    e.data[0] = 0xF8;
    EXPECT_EQ(GetMIDIEventKind(e), MIDIEventKindOther);

    // The third byte is still stored but no longer belongs to the event. A missing field reads as
    // -1, whereas pitch bend falls back to 0, the same as a centred wheel.
    e.size = 2;
    EXPECT_EQ(GetMIDIEventData2(e), -1);
    EXPECT_EQ(GetMIDIEventPitchBend(e), 0);
    EXPECT_EQ(GetMIDIEventData1(e), 127);
    e.size = 0;
    EXPECT_EQ(GetMIDIEventKind(e), -1);
    EXPECT_EQ(GetMIDIEventChannel(e), -1);

    // A producer's oversized count reads the 4 stored bytes and nothing past them.
    OversizedEvent big;
    EXPECT_EQ(GetMIDIEventData2(big), 3);

    CMIDIEvent written;
    SetMIDIEventKind(written, MIDIEventKindNoteOn);
    // Channel 16 is stored as 15 in the low half, giving 0x9F.
    SetMIDIEventChannel(written, 16);
    SetMIDIEventData1(written, 60);
    SetMIDIEventData2(written, 100);
    EXPECT_EQ(written.data[0], 0x9F);
    // Changing the kind replaces the high half alone, so the channel and the data bytes stay.
    SetMIDIEventKind(written, MIDIEventKindNoteOff);
    EXPECT_EQ(written.data[0], 0x8F);
    EXPECT_EQ(GetMIDIEventData1(written), 60);
    EXPECT_EQ(GetMIDIEventSize(written), 3);
}
