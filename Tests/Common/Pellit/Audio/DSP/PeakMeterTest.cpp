/*
 * Exercises a peak follower and the meter that chains two of them per channel: the first turns
 * samples into a level, the second holds the peaks of that level, beside a running maximum and a
 * latched clip flag. Fixture tests call Make first, then Set to change a parameter, Run to meter a
 * block and Output to read a published value. The last test feeds equal blocks to a deferred and
 * an immediate meter and compares their states bit for bit.
 */
#include "Common/Pellit/Audio/DSP/PeakMeter.h"

#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "TestStreams.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>

using namespace Pellit::Audio::DSP;
using namespace Pellit::Audio::DSP::Filters;
using DSPTest::CTestStreams;

namespace {

// Formats a value through the parameter's own converter. The converter hands over an array that
// the caller must release with delete[]; a pointer left null becomes an empty string.
std::string Text(const Pellit::DataModel::Objects::IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(value, &text);
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

struct PeakMeterFixture : ::testing::Test
{
    // Null until Make runs, so each test has to call Make before the other helpers.
    std::unique_ptr<CPeakMeter> meter;
    CFilterProperties properties;

    void Make(uint32_t channels, bool privateOutputs = false)
    {
        CPeakMeter::CSettings settings;
        settings.channels = channels;
        settings.privateOutputs = privateOutputs ? 1 : 0;
        meter = std::make_unique<CPeakMeter>(settings);
        meter->Init(44100.0, CFilterInitSettings{});
        // Defaults are read from the meter, so it has to exist and be initialised first.
        properties.SetDefaultsFrom(*meter);
    }

    void Set(int32_t index, double value)
    {
        // Drops flags left by earlier calls, so that the meter is told of this one index only.
        properties.ClearAllDirty();
        properties.SetChangedParam(index, value);
        meter->SetParamsValues(properties);
    }

    void Run(CTestStreams& in, int32_t frames)
    {
        // Metering produces no audio, so the block gets an output set without channels. The
        // context holds plain pointers to locals, which is enough because Process finishes before
        // they go away.
        CEmptyStreams none(0, frames);
        CProcessContext context;
        context.inputs = &in.Streams();
        context.outputs = &none;
        context.framesCount = frames;
        meter->Process(context);
    }

    double Output(int32_t index)
    {
        // Output values are refreshed on request, so this has to come before the read.
        meter->UpdateOutputs();
        return meter->GetOutputParamsValues().GetValue(index);
    }
};

} // namespace

TEST(PeakFollowerTest, BallisticsOfTheDefaults)
{
    CPeakFollower peak;
    // A release of 400 ms at 44.1 samples per ms is 17640 samples. That is the time for a fall of
    // 20 dB, which is why the coefficient raised to 17640 gives 0.1.
    ComputeMeterCoefficient(peak, 0.0, 0, 400.0 * 44.1);
    EXPECT_EQ(peak.attackCoefficient, 0.0);
    EXPECT_EQ(peak.releaseSamples, 17640);
    EXPECT_NEAR(std::pow(peak.releaseCoefficient, 17640.0), 0.1, 1e-9);

    CPeakFollower hold;
    // The second argument is the decay per sample in units of 20 dB: 15 dB per second is 0.75 such
    // units per second, divided by 44100.
    hold.SetHoldAndDecay(66150, 15.0 / (44100.0 * 20.0));
    EXPECT_EQ(hold.hold, 66150u);
    EXPECT_DOUBLE_EQ(hold.releaseCoefficient, std::exp(-2.302585092994046 * 15.0 / (44100.0 * 20.0)));
    // No decay gives a coefficient of exactly 1, so the held level never falls, and the release
    // length is stored as 0 rather than infinity.
    hold.SetHoldAndDecay(0, 0.0);
    EXPECT_EQ(hold.releaseCoefficient, 1.0);
    EXPECT_EQ(hold.releaseSamples, 0);
}

TEST(PeakFollowerTest, ClipsOnlyAboveOneAndFlushesTinyLevels)
{
    CPeakFollower f;
    ComputeMeterCoefficient(f, 0.0, 2, 0.0);
    CPeakFollowerState s;
    // The sample is rectified, so -1.0 gives level 1.0, and full scale itself does not count as a
    // clip.
    EXPECT_FALSE(f.Process(s, -1.0));
    EXPECT_FALSE(s.clip);
    EXPECT_EQ(s.level, 1.0);
    // The literal rounds to the next float above 1, which is the 1.0000001192092896 expected as
    // the held level below.
    EXPECT_TRUE(f.Process(s, 1.0000001f));
    EXPECT_TRUE(s.clip);
    // Hold two samples, then release 0 drops to the input at once.
    f.Process(s, 0.25);
    f.Process(s, 0.25);
    EXPECT_DOUBLE_EQ(s.level, 1.0000001192092896);
    f.Process(s, 0.25);
    EXPECT_EQ(s.level, 0.25);
    EXPECT_TRUE(s.clip); // latched
    // The fall to 0.25 did not start a new hold, or the level would still be 0.25 here. The tiny
    // input ends as an exact zero.
    f.Process(s, 1e-308);
    EXPECT_EQ(s.level, 0.0);
}

TEST(PeakFollowerTest, FastFloor)
{
    // The conversion is a fast approximation: the exact value for -60 dB is 0.001, about 3.5
    // percent higher. Code that compares against the floor must expect that error.
    EXPECT_NEAR(FastFromdB(-60.0), 0.000965, 0.000001);
    EXPECT_NEAR(FastFromdB(0.0), 1.0, 0.05);
    // Extremely low input has to end at zero instead of wrapping round to some large value.
    EXPECT_EQ(FastFromdB(-1e6), 0.0);
}

TEST_F(PeakMeterFixture, DefaultsAndFirstOutputs)
{
    Make(1);
    EXPECT_EQ(meter->GetPeakFollower().releaseSamples, 17640);
    EXPECT_EQ(meter->GetHoldFollower().hold, 66150u);
    // Before any block, the three level outputs rest at the bottom of the range, not at minus
    // infinity.
    EXPECT_EQ(Output(0), -60.0);
    EXPECT_EQ(Output(1), -60.0);
    EXPECT_EQ(Output(2), -60.0);
    EXPECT_EQ(Output(3), 0.0);
    const auto* clipped = meter->GetOutputParamsInfo().GetItem(3);
    EXPECT_STREQ(clipped->GetName(), "Clipped");
    EXPECT_EQ(Text(*clipped, 0.0), "No Clip");
    EXPECT_EQ(Text(*clipped, 1.0), "Clip");
    // Levels are shown with one decimal, and positive ones carry a plus sign.
    EXPECT_EQ(Text(*meter->GetOutputParamsInfo().GetItem(0), -3.04), "-3.0");
    EXPECT_EQ(Text(*meter->GetOutputParamsInfo().GetItem(2), 4.0), "+4.0");
}

TEST_F(PeakMeterFixture, LevelsClipAndMaximaWithTheirResets)
{
    Make(1);
    CTestStreams in(1, 64, 0.0f);
    in[0][10] = 2.0f; // +6 dB: clips, Peak stops at 0 dB, Peak Max reads +6
    // Created after the setup, so it counts only what Run does; metering a block must not
    // allocate.
    ZMTest::CAllocationCounter counter;
    Run(in, 64);
    EXPECT_EQ(counter.GetCount(), 0);
    // The release has hardly moved in the 53 samples after the spike, so the level is still close
    // to 2. The 0 dB is therefore the output's upper limit, not the level itself.
    EXPECT_EQ(Output(0), 0.0);
    // 20 * log10(2) = 6.0206; the maximum is not limited to 0 dB as Peak is.
    EXPECT_NEAR(Output(2), 6.0206, 1e-3);
    EXPECT_EQ(Output(3), 1.0);

    Set(5, 1.0); // Clip Reset rises: clears
    EXPECT_EQ(Output(3), 0.0);
    // Sets the flag again, so that the following unchanged value has something it could wrongly
    // clear.
    Run(in, 64);
    Set(5, 1.0); // unchanged: nothing cleared
    EXPECT_EQ(Output(3), 1.0);
    Set(5, 0.0); // falls: clears again
    EXPECT_EQ(Output(3), 0.0);

    // The maximum returns to the floor at once, without waiting for another block.
    Set(6, 1.0);
    EXPECT_EQ(Output(2), -60.0);
    meter->Reset(); // levels only; the clip flag and maxima are latched
    EXPECT_EQ(Output(0), -60.0);
}

TEST_F(PeakMeterFixture, SilentChannelsBelowTheFloorAreSkipped)
{
    Make(1);
    CTestStreams in(1, 64, 0.5f);
    Run(in, 64);
    const double level = meter->GetChannelState(0).level;
    // The level can only fall below 0.5 if a flagged channel is metered as zeros.
    in.Streams()[0].SetSilent(true);
    Run(in, 64); // above the floor: still metered, the level falls
    EXPECT_LT(meter->GetChannelState(0).level, level);
    EXPECT_GT(meter->GetChannelState(0).level, 0.0);
    // Puts the level at 0, which is below the floor, so the next silent block can be skipped and
    // must leave it exactly 0.
    meter->Reset();
    Run(in, 64);
    EXPECT_EQ(meter->GetChannelState(0).level, 0.0);
}

TEST_F(PeakMeterFixture, ChannelSuffixesAndPrivateOutputs)
{
    // With private outputs, all values move to the private list and the public one is empty. Each
    // channel takes four consecutive entries, so Peak Max of the second channel is at 1 * 4 + 2 =
    // 6. The one-based suffix is absent on a mono meter.
    Make(2, true);
    EXPECT_EQ(meter->GetOutputParamsInfo().GetCount(), 0);
    const auto& infos = meter->GetPrivateOutputParamsInfo();
    ASSERT_EQ(infos.GetCount(), 8);
    const char* names[] = {"Peak(1)", "Peak Hold(1)", "Peak Max(1)", "Clipped(1)",
                           "Peak(2)", "Peak Hold(2)", "Peak Max(2)", "Clipped(2)"};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_STREQ(infos.GetItem(i)->GetName(), names[i]);
    EXPECT_EQ(meter->GetPrivateOutputParamsValues().GetCount(), 8);
    EXPECT_EQ(meter->GetOutputParamsValues().GetCount(), 0);

    // The block is ignored as a whole: even channel 0, which does have full-scale input, stays at
    // 0.
    CTestStreams one(1, 16, 1.0f);
    Run(one, 16); // fewer inputs than channels: nothing moves
    EXPECT_EQ(meter->GetChannelState(0).level, 0.0);
}

TEST_F(PeakMeterFixture, PeakTailCoversTenDecibelsMoreThanTheRange)
{
    Make(1);
    Set(3, 0.0);  // no meter hold
    // The held level needs 60 dB / 60 dB per second = 44100 samples, less than the 3.5 * 17640 =
    // 61740 of the peak release, so the longer one decides the tail.
    Set(4, 60.0); // the held level resets in a second: 44100 samples
    // Release 17640 samples per 20 dB over 60 + 10 dB.
    EXPECT_EQ(meter->GetTailLength(), static_cast<int32_t>(std::trunc(70.0 * 0.05 * 17640.0)));
}

TEST_F(PeakMeterFixture, HoldRoundsToTheNearestSampleAndMeterHoldTruncates)
{
    Make(1);
    Set(1, 0.7); // 30.87 samples
    // Both holds get the same time, so 31 against 30 comes from rounding alone; sharing one
    // conversion would shift one of them by a sample.
    Set(3, 0.7);
    EXPECT_EQ(meter->GetPeakFollower().hold, 31u);
    EXPECT_EQ(meter->GetHoldFollower().hold, 30u);
}

TEST_F(PeakMeterFixture, TailIsAtMostTenSeconds)
{
    // The peak side needs 61740 samples and the hold side 66150 + 3 * 58800 = 242550, so the hold
    // side wins and stays below the limit of 441000.
    Make(1);
    // Peak: release 17640 samples over 70 dB at 20 dB each; hold: 66150 + 60 dB at 15 dB/s.
    EXPECT_EQ(
        meter->GetTailLength(),
        std::min(66150 + static_cast<int32_t>(std::trunc(60.0 * 0.05 * std::trunc(44100.0 * 20.0 / 15.0))), 441000));
    Set(3, 3000.0);
    // Falling 60 dB at 0.01 dB per second would take 6000 seconds, so the limit has to apply.
    Set(4, 0.01);
    EXPECT_EQ(meter->GetTailLength(), 441000);
}

namespace {

// Levels are compared as bit patterns, so a rounding difference or a zero of the other sign fails.
// Deferred stepping must do the same arithmetic in the same order.
void ExpectSameMeter(const CPeakMeter& want, const CPeakMeter& got, int32_t channels, int32_t block)
{
    for (int32_t c = 0; c < channels; ++c) {
        const CPeakMeter::CChannelState& x = want.GetChannelState(c);
        const CPeakMeter::CChannelState& y = got.GetChannelState(c);
        EXPECT_EQ(std::bit_cast<uint64_t>(y.level), std::bit_cast<uint64_t>(x.level)) << block << " channel " << c;
        EXPECT_EQ(y.holdCounter, x.holdCounter) << block << " channel " << c;
        EXPECT_EQ(y.clip, x.clip) << block << " channel " << c;
        EXPECT_EQ(std::bit_cast<uint64_t>(y.maximum), std::bit_cast<uint64_t>(x.maximum)) << block << " channel " << c;
        const CPeakFollowerState& h = want.GetHoldState(c);
        const CPeakFollowerState& k = got.GetHoldState(c);
        EXPECT_EQ(std::bit_cast<uint64_t>(k.level), std::bit_cast<uint64_t>(h.level)) << block << " channel " << c;
        EXPECT_EQ(k.holdCounter, h.holdCounter) << block << " channel " << c;
        EXPECT_EQ(k.clip, h.clip) << block << " channel " << c;
    }
}

} // namespace

// A deferred meter against one that steps at once: recorded blocks stepped by an owner (as the
// follower's own step does), or left pending until the next block, a parameter change, a reset or an
// output read forces them, end in the same states; silent channels below the floor stay skipped and
// blocks longer than the record step at once.
TEST(PeakMeterDeferred, RecordedBlocksEndWhereSteppedBlocksEnd)
{
    constexpr int32_t Channels = 2;
    CPeakMeter::CSettings settings;
    settings.channels = Channels;
    CFilterInitSettings init;
    // Sets how many frames a record can hold; the 300-frame blocks below exceed it on purpose.
    init.maxBlockSize = 256;
    CPeakMeter now(settings), later(settings);
    // At 1000 Hz one millisecond is one sample, so holds and releases run out within these short
    // blocks.
    now.Init(1000.0, init);
    later.Init(1000.0, init);
    later.SetDeferred(true);
    CFilterProperties properties;
    properties.SetDefaultsFrom(now);
    // Hands both meters the same values and the same changed flag, so any difference comes from
    // deferral.
    const auto set = [&](int32_t index, double value) {
        properties.ClearAllDirty();
        properties.SetChangedParam(index, value);
        now.SetParamsValues(properties);
        later.SetParamsValues(properties);
    };
    set(1, 5.0); // a hold of five samples
    uint32_t seed = 3;
    for (int32_t block = 0; block < 40; ++block) {
        // Mixes blocks of 1 frame, of 98 to 135 frames and of 300, which is too long to record.
        const int32_t frames = block % 5 == 4 ? 300 : (block % 3 == 0 ? 1 : 97 + block);
        CTestStreams in(Channels, frames);
        for (int32_t c = 0; c < Channels; ++c) {
            // Channels alternate between loud, denormal and moderate input, which takes levels to
            // both sides of the floor.
            const float amplitude = (block + c) % 4 == 0 ? 2.0f : ((block + c) % 4 == 1 ? 1e-39f : 0.3f);
            for (float& x : in[c]) {
                // A fixed seed and wrapping unsigned arithmetic make the noise repeatable. The
                // upper 24 bits give a value from 0 to below 1, centred by subtracting 0.5.
                seed = seed * 1664525u + 1013904223u;
                x = amplitude * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
            }
        }
        if (block % 7 == 6)
            in.Streams()[1].SetSilent(true);
        CEmptyStreams none(0, frames);
        const CProcessContext context = DSPTest::Context(&in, nullptr, frames);
        CProcessContext run = context;
        run.outputs = &none;
        now.Process(run);
        later.Process(run);
        // The count is that of the newest block, not a sum: an earlier pending block is run before
        // the new one is recorded.
        EXPECT_EQ(later.GetPendingFrames(), frames <= 256 ? frames : 0) << block;
        switch (block % 6) {
        case 0: { // the owner steps the record
            for (int32_t c = 0; c < Channels; ++c) {
                // Null means that this channel has nothing to step, and its state stays as it is.
                const double* levels = later.GetPendingLevels(c);
                if (!levels)
                    continue;
                CPeakMeter::CChannelState s = later.GetChannelState(c);
                CPeakFollowerState h = later.GetHoldState(c);
                for (int32_t t = 0; t < later.GetPendingFrames(); ++t) {
                    // The order matters: the level is updated first, then feeds both the maximum
                    // and the hold follower in the same frame.
                    later.GetPeakFollower().Process(s, levels[t]);
                    s.maximum = std::max(s.maximum, s.level);
                    later.GetHoldFollower().Process(h, s.level);
                }
                later.SetSteppedState(c, s, h, s.maximum);
            }
            // Comes after all channels are written back; frames left pending would be stepped a
            // second time.
            later.ClearPending();
            break;
        }
        // The pending frames must still run with the old release before the new one takes effect.
        case 1:
            set(2, 100.0 + block); // a new release
            break;
        // Blocks 2, 8, 14 and so on give 1, 0, 1 in turn, so successive visits change the value.
        case 2:
            set(6, block % 4 == 2 ? 1.0 : 0.0); // "Max Peak Reset" edges
            break;
        case 3:
            now.Reset();
            later.Reset();
            break;
        case 4:
            now.UpdateOutputs();
            later.UpdateOutputs();
            break;
        // Remainder 5 leaves the record pending, so the states differ for now and the comparison
        // is skipped until the next block.
        default: // the next block runs it
            continue;
        }
        EXPECT_EQ(later.GetPendingFrames(), 0) << block;
        ExpectSameMeter(now, later, Channels, block);
    }
    // Returning to immediate stepping must not disturb the state. The block number -1 marks this
    // last check in failure output.
    later.SetDeferred(false);
    ExpectSameMeter(now, later, Channels, -1);
}
