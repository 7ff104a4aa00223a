/*
 * Checks a MIDI event buffer of fixed capacity: events arrive in any order, are sorted on request
 * or by Advance, can be read up to a time limit, and are moved on to the next block by Advance. At
 * builds an event and Times lists what GetEvents shows, so most checks compare plain lists of
 * times. The last test covers a target that just accepts.
 */
#include "Common/Pellit/Audio/MIDI/BufferMIDITarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Common/Pellit/Containers/VectorAdapter.h"
#include "Support/AllocationCounter.h"

using namespace Pellit::Audio::MIDI;

namespace {

CMIDIEvent At(double time, uint8_t tag = 0)
{
    CMIDIEvent e;
    e.time = time;
    e.data[1] = tag;
    return e;
}

// Reads through GetEvents, so a read limit set on the target shortens this list too.
std::vector<double> Times(const CBufferMIDITarget& target)
{
    std::vector<double> times;
    const auto& events = target.GetEvents();
    for (int32_t i = 0; i < events.GetCount(); ++i)
        times.push_back(events.GetItem(i)->GetTime());
    return times;
}

struct Vec : std::vector<CMIDIEvent>
{
    using std::vector<CMIDIEvent>::vector;
    int32_t GetCount() const { return static_cast<int32_t>(size()); }
};

} // namespace

TEST(BufferMIDITarget, RefusesEventsPastItsCapacity)
{
    CBufferMIDITarget target(2);
    EXPECT_TRUE(target.ReceiveEvent(At(1)));
    EXPECT_TRUE(target.ReceiveEvent(At(2)));
    EXPECT_FALSE(target.ReceiveEvent(At(3)));
    EXPECT_EQ(Times(target), (std::vector<double>{1, 2}));

    CBufferMIDITarget other(2);
    Vec list{At(1), At(2), At(3)};
    Pellit::Containers::TConstVectorAdapter<CMIDIEvent, IConstMIDIEvent, Vec> view(&list);
    // False does not mean that nothing was stored: the two events that fit are kept and the third
    // is refused.
    EXPECT_FALSE(other.ReceiveEvents(view));
    EXPECT_EQ(Times(other), (std::vector<double>{1, 2}));

    Vec empty;
    Pellit::Containers::TConstVectorAdapter<CMIDIEvent, IConstMIDIEvent, Vec> emptyView(&empty);
    // The buffer is full here, yet an empty list succeeds because it holds nothing to refuse.
    EXPECT_TRUE(other.ReceiveEvents(emptyView));

    other.Clear();
    EXPECT_TRUE(other.ReceiveEvents(view) == false);
    EXPECT_EQ(other.GetStoredCount(), 2);
}

struct ReadLimitCase
{
    double time;
    int32_t readable;
};

TEST(BufferMIDITarget, SortsOnDemandAndLimitsReading)
{
    CBufferMIDITarget target(8);
    target.ReceiveEvent(At(10));
    target.ReceiveEvent(At(3));
    target.ReceiveEvent(At(7));
    EXPECT_EQ(Times(target), (std::vector<double>{10, 3, 7}));
    target.SortEvents();
    EXPECT_EQ(Times(target), (std::vector<double>{3, 7, 10}));

    // The limit is exclusive: with events at 3, 7 and 10, a limit of 8 shows two and a limit of 3
    // shows none. A negative or NaN limit shows all three.
    for (ReadLimitCase c : {ReadLimitCase{8, 2}, {11, 3}, {-1, 3}, {3, 0}, {std::nan(""), 3}}) {
        target.SetReadLimit(c.time);
        EXPECT_EQ(target.GetEvents().GetCount(), c.readable) << c.time;
    }
}

TEST(BufferMIDITarget, AdvanceDropsEarlierEventsAndShiftsTheRest)
{
    CBufferMIDITarget target(8);
    for (double t : {10.0, 3.0, 7.0})
        target.ReceiveEvent(At(t));
    // Advancing by 0 drops and shifts nothing but still leaves the events sorted.
    target.Advance(0);
    EXPECT_EQ(Times(target), (std::vector<double>{3, 7, 10}));
    // 3 and 7 lie before 8 and go; 10 becomes 10 - 8 = 2.
    target.Advance(8);
    EXPECT_EQ(Times(target), (std::vector<double>{2}));
}

TEST(BufferMIDITarget, ReadLimitNeverReachesPastStoredEvents)
{
    CBufferMIDITarget target(8);
    for (double t : {1.0, 2.0, 9.0})
        target.ReceiveEvent(At(t));
    target.SetReadLimit(5); // two readable
    target.Advance(5);      // one left, at 4
    // The earlier count of two must shrink with the contents, or a reader would go past the single
    // event left.
    EXPECT_EQ(target.GetEvents().GetCount(), 1);
    target.Clear();
    EXPECT_EQ(target.GetEvents().GetCount(), 0);
}

TEST(BufferMIDITarget, BlockCycleAllocatesNothing)
{
    CBufferMIDITarget target(64);
    ZMTest::CAllocationCounter allocations;
    for (int block = 0; block < 4; ++block) {
        // Times run from 0 to 96 and 7 of the 20 are 64 or later. Those move into the next block
        // at 32 or earlier and leave with its Advance, so at most 27 of the 64 places are used.
        for (int i = 0; i < 20; ++i)
            target.ReceiveEvent(At((i * 37) % 100, static_cast<uint8_t>(i)));
        target.SetReadLimit(64);
        (void)target.GetEvents().GetCount();
        target.Advance(64);
    }
    EXPECT_EQ(allocations.GetCount(), 0);
}

TEST(NullMIDITarget, AcceptsAndDropsEverything)
{
    CNullMIDITarget target;
    EXPECT_TRUE(target.ReceiveEvent(At(1)));
}
