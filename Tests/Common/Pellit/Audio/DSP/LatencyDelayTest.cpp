#include "Common/Pellit/Audio/DSP/LatencyDelay.h"

#include "TestStreams.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>

using DSPTest::Context;
using DSPTest::CTestStreams;
using Pellit::Audio::DSP::CLatencyDelay;
using Pellit::Audio::DSP::CProcessContext;

namespace {

// Output frame t of channel c after delay d, for one ramp input block.
float Expected(int32_t c, int32_t t, int32_t d)
{
    return t < d ? 0.0f : 1.0f + static_cast<float>(t - d) + 1000.0f * static_cast<float>(c);
}

} // namespace

TEST(LatencyDelayTest, LengthLaw)
{
    const struct
    {
        int32_t n, length;
    } cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 4}, {512, 512}, {600, 1024}};
    for (const auto& c : cases)
        EXPECT_EQ(CLatencyDelay::LengthFor(c.n), c.length) << c.n;
}

TEST(LatencyDelayTest, DelaysByWholeSamplesUpToTheBufferLength)
{
    for (int32_t d : {1, 37, 512}) {
        CLatencyDelay delay(1);
        delay.Init(512, 2);
        delay.SetDelay(d);
        CTestStreams in(2, 1024), out(2, 1024);
        in.FillRamp();
        delay.Process(Context(&in, &out, 1024));
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t t = 0; t < 1024; ++t)
                ASSERT_EQ(out[c][t], Expected(c, t, d)) << "d " << d << " c " << c << " t " << t;
    }
}

TEST(LatencyDelayTest, ShorterAndLongerDelaysWithinTheMaximumKeepTheHistory)
{
    CLatencyDelay delay(1);
    delay.Init(512, 2);
    delay.SetDelay(100);
    CTestStreams in(2, 400), out(2, 400);
    in.FillRamp();
    delay.Process(Context(&in, &out, 400));

    CTestStreams next(2, 10, 0.0f);
    ZMTest::CAllocationCounter counter;
    delay.SetDelay(300);
    delay.Process(Context(&next, &out, 10));
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_EQ(delay.GetBufferLength(0), 512);
    // Frame 400 with delay 300 reads input frame 100 of the first block.
    EXPECT_EQ(out[0][0], 101.0f);
    EXPECT_EQ(out[1][9], 1110.0f);
}

TEST(LatencyDelayTest, DelayAboveTheMaximumRefitsWithinTheReserveAndStartsSilent)
{
    CLatencyDelay delay(1);
    delay.Init(512, 1);
    delay.Reserve(1024);
    CTestStreams in(1, 700), out(1, 700);
    in.FillRamp();
    delay.Process(Context(&in, &out, 700));

    ZMTest::CAllocationCounter counter;
    delay.SetDelay(600);
    EXPECT_EQ(delay.GetBufferLength(0), 1024);
    delay.Process(Context(&in, &out, 700));
    EXPECT_EQ(counter.GetCount(), 0);
    for (int32_t t = 0; t < 600; ++t)
        ASSERT_EQ(out[0][t], 0.0f) << t;
    EXPECT_EQ(out[0][600], 1.0f);
}

// A delay longer than the reserve is never shortened silently: the audio thread, which cannot allocate,
// is told and the line reports the delay it wants; Grow, outside the audio thread, makes room without
// losing the history, so the delay in use carries on and the wanted one is then served exactly.
TEST(LatencyDelayTest, DelayBeyondTheReserveIsReportedAndGrowsKeepingTheHistory)
{
    CLatencyDelay delay(1);
    delay.Init(512, 1);
    CTestStreams in(1, 1024), out(1, 1024);
    in.FillRamp();
    EXPECT_TRUE(delay.SetDelay(300));
    delay.Process(Context(&in, &out, 400));
    {
        ZMTest::CAllocationCounter counter;
        EXPECT_FALSE(delay.SetDelay(600));
        EXPECT_EQ(counter.GetCount(), 0);
    }
    EXPECT_EQ(delay.GetWantedDelay(), 600);
    EXPECT_TRUE(delay.SetDelay(300));
    EXPECT_EQ(delay.GetWantedDelay(), 600) << "kept until a grow serves it";

    delay.Grow(delay.GetWantedDelay());
    EXPECT_EQ(delay.GetWantedDelay(), 0);
    EXPECT_EQ(delay.GetBufferLength(0), 1024);
    EXPECT_GE(delay.GetMaxDelay(), 600);
    // Still at 300: frame 400 of the stream reads input frame 100 (ramp value 101), as before the grow.
    CTestStreams silence(1, 10, 0.0f);
    delay.Process(Context(&silence, &out, 10));
    EXPECT_EQ(out[0][0], 101.0f);
    EXPECT_EQ(out[0][9], 110.0f);

    // Now 600 is served exactly, without a refit that would clear the ring.
    {
        ZMTest::CAllocationCounter counter;
        EXPECT_TRUE(delay.SetDelay(600));
        EXPECT_EQ(counter.GetCount(), 0);
    }
    delay.Process(Context(&silence, &out, 10));
    EXPECT_EQ(delay.GetBufferLength(0), 1024);
    CTestStreams more(1, 400, 0.0f);
    delay.Process(Context(&more, &out, 400));
    // Stream frames 420..819 read inputs -180..219: zero up to frame 599, then ramp values 1.. from 600.
    EXPECT_EQ(out[0][179], 0.0f);
    EXPECT_EQ(out[0][180], 1.0f);
    EXPECT_EQ(out[0][399], 220.0f);
}

// Asking again for the delay in use changes nothing, but whatever changed the line in between is
// followed: the same delay asked after it is applied anew.
TEST(LatencyDelayTest, TheSameDelayAgainFollowsEveryChangeMadeInBetween)
{
    struct Case
    {
        const char* what;
        int32_t initFrames;
        std::function<void(CLatencyDelay&)> steps;
    };
    const Case cases[] = {
        {"a channel's own delay", 512,
         [](CLatencyDelay& delay) {
             delay.SetDelay(5);
             delay.SetChannelDelay(0, 2);
             delay.SetDelay(5);
             EXPECT_EQ(delay.GetChannelDelay(0), 5);
         }},
        {"a channel added by Init", 512,
         [](CLatencyDelay& delay) {
             delay.SetDelay(300);
             delay.Init(512, 2);
             delay.SetDelay(300);
             EXPECT_EQ(delay.GetChannelDelay(1), 300);
         }},
        {"room made by Reserve", 512,
         [](CLatencyDelay& delay) {
             EXPECT_FALSE(delay.SetDelay(600));
             delay.Reserve(1024);
             EXPECT_TRUE(delay.SetDelay(600));
             EXPECT_EQ(delay.GetBufferLength(0), 1024);
         }},
        {"room made by Grow", 512,
         [](CLatencyDelay& delay) {
             EXPECT_FALSE(delay.SetDelay(600));
             delay.Grow(600);
             EXPECT_TRUE(delay.SetDelay(600));
         }},
        {"a ring lengthened by ResizeBuffers", 0,
         [](CLatencyDelay& delay) {
             delay.Reserve(1024);
             delay.SetDelay(3);
             EXPECT_EQ(delay.GetBufferLength(0), 4);
             delay.ResizeBuffers(1000);
             EXPECT_EQ(delay.GetBufferLength(0), 1024);
             delay.SetDelay(3);
             EXPECT_EQ(delay.GetBufferLength(0), 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLatencyDelay delay(1);
        delay.Init(c.initFrames, 1);
        c.steps(delay);
    }
}

TEST(LatencyDelayTest, FreshLineRefitsToTwoForDelayOne)
{
    CLatencyDelay delay(1);
    EXPECT_EQ(delay.GetBufferLength(0), 1);
    ZMTest::CAllocationCounter counter;
    delay.SetDelay(1);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_EQ(delay.GetBufferLength(0), 2);
}

TEST(LatencyDelayTest, SilentBlocksPlayTheTailOutAndCountWhileItSounds)
{
    CLatencyDelay delay(1);
    delay.Init(512, 1);
    delay.SetDelay(100);
    CTestStreams in(1, 64), out(1, 64);
    in.FillRamp();
    delay.Process(Context(&in, &out, 64));
    delay.Process(Context(&in, &out, 64)); // history: two ramps of 64

    // First silent block: output frames 128..191 read inputs 28..91 (ramp values 29..64, then 1..28).
    EXPECT_TRUE(delay.ProcessSilence(Context(nullptr, &out, 64)));
    EXPECT_EQ(out[0][0], 29.0f);
    EXPECT_EQ(out[0][36], 1.0f);
    EXPECT_FALSE(out.Streams()[0].IsSilent());
    EXPECT_EQ(delay.GetSilentCount(), 64);
    EXPECT_TRUE(delay.ProcessSilence(Context(nullptr, &out, 64)));
    EXPECT_EQ(out[0][36], 0.0f); // the input is played out, zeros follow
    EXPECT_EQ(delay.GetSilentCount(), 128);
    EXPECT_FALSE(delay.ProcessSilence(Context(nullptr, &out, 64)));
    EXPECT_EQ(delay.GetSilentCount(), 128);
    // Process without input vector takes the silent path.
    delay.Process(Context(nullptr, &out, 64));
    EXPECT_EQ(delay.GetSilentCount(), 128);
    delay.Process(Context(&in, &out, 64));
    EXPECT_EQ(delay.GetSilentCount(), 0);
}

TEST(LatencyDelayTest, TailEndsAfterExactlyTheDelay)
{
    CLatencyDelay delay(1);
    delay.Init(512, 1);
    delay.SetDelay(64);
    CTestStreams in(1, 64, 1.0f), out(1, 64);
    delay.Process(Context(&in, &out, 64));
    EXPECT_TRUE(delay.ProcessSilence(Context(nullptr, &out, 64)));
    EXPECT_EQ(out[0][63], 1.0f);
    EXPECT_FALSE(delay.ProcessSilence(Context(nullptr, &out, 64)));
    EXPECT_EQ(delay.GetSilentCount(), 64);
}

TEST(LatencyDelayTest, ZeroDelayInPlaceKeepsSamplesAndRecordsThem)
{
    CLatencyDelay delay(1);
    delay.Init(512, 1);
    CTestStreams io(1, 64);
    io.FillRamp();
    delay.Process(Context(&io, &io, 64));
    EXPECT_EQ(io[0][10], 11.0f);
    delay.SetDelay(16);
    CTestStreams out(1, 64);
    delay.ProcessSilence(Context(nullptr, &out, 64));
    EXPECT_EQ(out[0][0], 49.0f); // the last 16 recorded samples come out first
    EXPECT_EQ(out[0][15], 64.0f);
    EXPECT_EQ(out[0][16], 0.0f);
}

TEST(LatencyDelayTest, InPlaceWithDelay)
{
    CLatencyDelay delay(1);
    delay.Init(512, 1);
    delay.SetDelay(3);
    CTestStreams io(1, 8);
    io.FillRamp();
    delay.Process(Context(&io, &io, 8));
    const float expected[] = {0, 0, 0, 1, 2, 3, 4, 5};
    for (int32_t t = 0; t < 8; ++t)
        EXPECT_EQ(io[0][t], expected[t]);
}

TEST(LatencyDelayTest, ChannelsBeyondTheInputsAreMarkedSilent)
{
    CLatencyDelay delay(3);
    delay.Init(512, 3);
    delay.SetDelay(1);
    CTestStreams in(2, 8), out(4, 8, 5.0f);
    in.FillRamp();
    delay.Process(Context(&in, &out, 8));
    EXPECT_EQ(out[1][1], 1001.0f);
    EXPECT_TRUE(out.Streams()[2].IsSilent());
    EXPECT_FALSE(out.Streams()[3].IsSilent()); // past the channel count: untouched
    EXPECT_EQ(out[3][0], 5.0f);

    delay.Init(0, 0);
    CTestStreams out2(2, 8, 5.0f);
    delay.Process(Context(&in, &out2, 8));
    EXPECT_FALSE(out2.Streams()[0].IsSilent());
    EXPECT_EQ(out2[0][0], 5.0f);
}

TEST(LatencyDelayTest, ChannelDelayOutOfRangeIsIgnored)
{
    CLatencyDelay delay(2);
    delay.Init(64, 2);
    delay.SetChannelDelay(1, 5);
    delay.SetChannelDelay(2, 7);
    delay.SetChannelDelay(-1, 7);
    EXPECT_EQ(delay.GetChannelDelay(0), 0);
    EXPECT_EQ(delay.GetChannelDelay(1), 5);
}

TEST(LatencyDelayTest, FeedRecordsWithoutWritingOutput)
{
    CLatencyDelay delay(1);
    delay.Init(64, 1);
    delay.SetDelay(4);
    CTestStreams in(1, 8), out(1, 8, 7.0f);
    in.FillRamp();
    delay.Feed(Context(&in, &out, 8));
    EXPECT_EQ(out[0][0], 7.0f);
    CTestStreams zero(1, 4), out2(1, 4);
    delay.Process(Context(&zero, &out2, 4));
    EXPECT_EQ(out2[0][0], 5.0f);
    EXPECT_EQ(out2[0][3], 8.0f);
}

// Blocks fed shorter than, as long as and longer than the ring, from every write position: a longer
// delay then reads back exactly the samples fed last.
TEST(LatencyDelayTest, FedBlocksOfAnyLengthLeaveTheLastSamplesInTheRing)
{
    for (int32_t offset : {0, 1, 63}) {
        for (int32_t frames : {1, 5, 63, 64, 65, 200}) {
            CLatencyDelay delay(1);
            delay.Init(64, 1);
            delay.SetDelay(64);
            CTestStreams warm(1, offset, -1.0f), warmOut(1, offset);
            if (offset > 0)
                delay.Feed(Context(&warm, &warmOut, offset));
            CTestStreams in(1, frames), out(1, frames);
            in.FillRamp();
            delay.Feed(Context(&in, &out, frames));
            CTestStreams zero(1, 64), back(1, 64);
            delay.Process(Context(&zero, &back, 64));
            for (int32_t t = 0; t < 64; ++t) {
                // Frame t comes from 64 samples before it: fed sample frames - 64 + t, or older.
                const int32_t source = frames - 64 + t;
                const float expected = source >= 0 ? in[0][source] : (offset + source >= 0 ? -1.0f : 0.0f);
                ASSERT_EQ(back[0][t], expected) << "offset " << offset << " frames " << frames << " t " << t;
            }
        }
    }
}
