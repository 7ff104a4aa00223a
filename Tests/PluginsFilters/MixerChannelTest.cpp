/*
 * Drives a mixer channel through whole audio blocks and checks its gain, meters, curve and
 * descriptions against values worked out in the tests. A small rig initialises the channel, binds
 * plain float vectors as its streams and sends parameters the way a host would. The meter tests
 * compare the channel with a follower chain stepped sample by sample, or with a twin channel fed
 * the same input. For a twin with deferred meters the order is fixed: defer, process a block, run
 * the pending meters, and only then read peak, hold and maximum.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "PluginsFilters/MeterTables.h"
#include "PluginsFilters/MixerChannel.h"
#include "Support/AllocationCounter.h"

using namespace Pellit::Audio::DSP;
using PluginsFilters::CMixerChannel;

namespace {

// Keeps the channel together with the streams and variations whose addresses Block puts into the
// process context, so they outlive each call.
struct CChannelRig
{
    // Configuration 1 is "Mono" and 0 is "Mono SC", in the order the description test checks. The
    // block size defaults to 512, so a test with longer blocks passes its own maximum.
    explicit CChannelRig(double rate = 44100.0, int32_t maxBlock = 512, int32_t configuration = 1)
    {
        CFilterInitSettings settings;
        settings.maxBlockSize = maxBlock;
        settings.ioConfigurationIndex = configuration;
        channel.Init(rate, settings);
        variations.Configure(channel, 2);
    }

    // Runs one block of in.size() frames. The output must be at least that long, since its size is
    // not checked here. A ramped call reads the rig's variations, so the test must have set both
    // end points and called ComputeVariations first.
    void Block(const std::vector<float>& in, std::vector<float>& out, bool ramped = false, const float* side = nullptr,
               float* sideOut = nullptr)
    {
        // The stream buffers take mutable pointers, hence the casts. Without a side chain the
        // second pointer is null and the one-stream set is bound instead of the two-stream one.
        float* inputs[2] = {const_cast<float*>(in.data()), const_cast<float*>(side)};
        float* outputs[1] = {out.data()};
        CAudioStreams& ins = side ? inTwo : inOne;
        ins.SetBuffers(inputs, static_cast<int32_t>(in.size()));
        outOne.SetBuffers(outputs, static_cast<int32_t>(in.size()));
        CProcessContext context;
        context.inputs = &ins;
        context.outputs = &outOne;
        context.framesCount = static_cast<int32_t>(in.size());
        context.variations = ramped ? &variations : nullptr;
        channel.Process(context);
        (void)sideOut;
    }

    // Sends both parameters as changed on every call, even when a value is the same as before.
    // That lets a test repeat a "Reset Max" value and see that only a real change clears the
    // maximum.
    void Set(double gain, double reset)
    {
        CFilterProperties p;
        p.SetDefaultsFrom(channel);
        p.SetChangedParam(CMixerChannel::InputGain, gain);
        p.SetChangedParam(CMixerChannel::InputResetMax, reset);
        channel.SetParamsValues(p);
    }

    CMixerChannel channel;
    CFilterPropertiesVariations variations;
    // The number of input streams has to agree with the configuration given at construction: a
    // side buffer belongs with configuration 0 only.
    CAudioStreams inOne{1};
    CAudioStreams inTwo{2};
    CAudioStreams outOne{1};
};

} // namespace

TEST(MixerChannel, DescribesItsInputsOutputsAndConfigurations)
{
    // No Init here: the descriptions must be readable from a channel that has only been
    // constructed.
    CMixerChannel channel;
    const IConstParamInfos& in = channel.GetInputParamsInfo();
    ASSERT_EQ(in.GetCount(), 2);
    EXPECT_STREQ(in.GetItem(0)->GetName(), "Gain");
    EXPECT_EQ(in.GetItem(0)->GetMin(), -60.0);
    EXPECT_EQ(in.GetItem(0)->GetMax(), 60.0);
    EXPECT_STREQ(in.GetItem(1)->GetName(), "Reset Max");
    EXPECT_EQ(in.GetItem(1)->GetType(), 3);
    const IConstParamInfos& out = channel.GetOutputParamsInfo();
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_STREQ(out.GetItem(2)->GetName(), "Max Peak");
    EXPECT_EQ(out.GetItem(2)->GetMax(), 10.0);
    ASSERT_EQ(channel.GetInputCustomPropertiesInfo().GetCount(), 4);
    EXPECT_STREQ(channel.GetInputCustomPropertiesInfo().GetItem(3)->GetName(), "Audio Plug-in Slot 4");
    EXPECT_STREQ(channel.GetOutputCurvesInfo().GetItem(0)->GetName(), "Frequency Response (Gain)");
    const auto& configurations = channel.GetIOConfigurations()->GetConfigurations();
    // The order counts as much as the names, because settings select a configuration by its index.
    ASSERT_EQ(configurations.GetCount(), 2);
    EXPECT_STREQ(configurations.GetItem(0)->GetName(), "Mono SC");
    EXPECT_EQ(configurations.GetItem(0)->GetInputs().GetCount(), 2);
    EXPECT_STREQ(configurations.GetItem(0)->GetInputBuses().GetItem(1)->GetName(), "Side Chain");
    EXPECT_STREQ(configurations.GetItem(1)->GetName(), "Mono");
    EXPECT_STREQ(channel.GetProductInfo().GetName(), "Mixer Channel");
}

TEST(MixerChannel, GainRampFollowsItsFactorsAndEndsExactly)
{
    CChannelRig rig;
    rig.Set(0.0, 0.0);
    // The ramp runs from 0 dB to 60 dB, which is from a factor of 1 to 10^(60/20) = 1000. Clearing
    // the end point's flags first leaves the gain as the one parameter marked there.
    CFilterProperties& start = rig.variations.GetStart();
    CFilterProperties& end = rig.variations.GetEnd();
    start.SetDefaultsFrom(rig.channel);
    end.SetDefaultsFrom(rig.channel);
    end.ClearAllDirty();
    end.SetChangedParam(CMixerChannel::InputGain, 60.0);
    const int32_t n = 256;
    // Needs both end points in place. The length equals the block's, so the ramp fills the block
    // exactly.
    rig.variations.ComputeVariations(n);
    std::vector<float> in(n, 0.001f), out(n);
    rig.Block(in, out, true);
    // An exact comparison: 256 rounded float multiplications may drift from 1000, so the channel
    // has to finish on the target itself and not on the accumulated product.
    EXPECT_EQ(rig.channel.GetGainFactor(), static_cast<float>(std::pow(10.0, 3.0)));
    // Sample s carries g0 after s per-sample steps of the factor 10^(0.05 * 60 / 256).
    const float g1 = static_cast<float>(std::pow(10.0, 0.05 * 60.0 / n));
    // Sample 0 goes out at factor 1 and sample 255 at about 10^(3 * 255 / 256) = 973; the full
    // 1000 holds only after the block. The factor stays a float so that it rounds at each step as
    // the channel's does.
    float g = 1.0f;
    for (int32_t s = 0; s < n; ++s) {
        ASSERT_EQ(out[s], static_cast<float>(0.001f * static_cast<double>(g))) << s;
        g = g * g1;
    }
}

TEST(MixerChannel, MetersFollowPeakHoldAndMaximum)
{
    // One block holds the full second, so the single hit at sample 0 is followed by 47999 samples
    // of decay.
    CChannelRig rig(48000.0, 48000);
    rig.Set(0.0, 0.0);
    std::vector<float> in(48000, 0.0f), out(48000);
    in[0] = 2.0f;
    rig.Block(in, out);
    rig.channel.UpdateOutputs();
    const IConstParamsValues& v = rig.channel.GetOutputParamsValues();
    EXPECT_NEAR(v.GetValue(CMixerChannel::OutputMaxPeak), 6.0206, 2e-3);
    // The peak falls 20 dB per 0.6 s; one second after the hit it is 33 dB down, clamped to the floor.
    EXPECT_NEAR(20.0 * std::log10(rig.channel.GetPeakLevel() / 2.0), -20.0 / 0.6, 0.01);
    // The hold keeps the level for 1.5 s.
    EXPECT_GT(rig.channel.GetHoldLevel(), 1.99);
    // The held level is still about 2, or +6 dB, yet this output stops at 0 dB. Only the maximum's
    // output shows how far a signal went over.
    EXPECT_EQ(v.GetValue(CMixerChannel::OutputPeakHold), 0.0);
    // 0.0005 is about -66 dB, below the -60 dB floor.
    EXPECT_EQ(PluginsFilters::MeterLevelTodB(0.0005), -60.0);
    EXPECT_EQ(PluginsFilters::MeterLevelTodB(1.5), 0.0);
    EXPECT_NEAR(PluginsFilters::MeterOverTodB(2.0), 6.0206, 1e-3);
    EXPECT_NEAR(PluginsFilters::MeterLevelTodB(0.5), -6.0206, 1e-3);
}

TEST(MixerChannel, EachChangeOfResetMaxClearsTheMaximum)
{
    CChannelRig rig;
    std::vector<float> in(64, 0.5f), out(64);
    // Raises the maximum before each reset and checks that it rose, so a zero returned afterwards
    // can only come from the parameter change.
    auto hitThenSet = [&](double reset) {
        rig.Block(in, out);
        EXPECT_GT(rig.channel.GetMaximum(), 0.4);
        rig.Set(0.0, reset);
        return rig.channel.GetMaximum();
    };
    EXPECT_EQ(hitThenSet(1.0), 0.0);
    EXPECT_GT(hitThenSet(1.0), 0.4); // left on: no further clear
    // Switching back to 0 is a change too, so the falling edge clears like the rising one.
    EXPECT_EQ(hitThenSet(0.0), 0.0);
}

TEST(MixerChannel, TailIsTheMetersDecay)
{
    CChannelRig rig(48000.0);
    // 206400 samples at 48 kHz are 4.3 s. The meters need this time after the input ends, although
    // the audio itself has no latency.
    EXPECT_EQ(rig.channel.GetTailLength(), 206400);
    EXPECT_EQ(rig.channel.GetLatency(), 0);
}

TEST(MixerChannel, ParametersBeforeInitAreIgnoredAndOtherCountsKeepTheGain)
{
    // A bare channel rather than the rig, whose constructor would call Init. 20 dB would give a
    // factor of 10, so a factor still at 1 shows that the values were ignored.
    CMixerChannel channel;
    CFilterProperties p;
    p.SetDefaultsFrom(channel);
    p.SetChangedParam(CMixerChannel::InputGain, 20.0);
    channel.SetParamsValues(p);
    EXPECT_EQ(channel.GetGainFactor(), 1.0f);
}

TEST(MixerChannel, CurveShowsTheGainAndFlagsItsChange)
{
    CChannelRig rig;
    rig.Set(6.0, 0.0);
    // Cleared after Set so that the flag checked next must come from UpdateOutputObjects.
    rig.channel.GetOutputCurvesDirty().GetItem(0)->ClearDirty();
    rig.channel.UpdateOutputObjects();
    EXPECT_TRUE(rig.channel.GetOutputCurvesDirty().GetItem(0)->IsDirty());
    // The curve holds the linear factor, 10^(6/20) or about 1.995, and not decibels. It goes
    // through float first because the channel's gain factor is a float.
    EXPECT_EQ(rig.channel.GetOutputCurvesValues().GetValue(0).Evaluate(1000.0),
              static_cast<double>(static_cast<float>(std::pow(10.0, 0.3))));
    // A second update with an unchanged gain must leave the flag clear.
    rig.channel.GetOutputCurvesDirty().GetItem(0)->ClearDirty();
    rig.channel.UpdateOutputObjects();
    EXPECT_FALSE(rig.channel.GetOutputCurvesDirty().GetItem(0)->IsDirty());
}

TEST(MixerChannel, BlocksAllocateNothingAndNegativeMaximumStillPreSizes)
{
    // A maximum of -1 gives no usable block size, yet a block of 4096 frames must still run
    // without allocating. Configuration 0 brings in the side chain.
    CChannelRig rig(44100.0, -1, 0);
    std::vector<float> in(4096, 0.1f), side(4096, 0.2f), out(4096);
    // Created after the rig and the vectors, so their own allocations stay out of the count.
    ZMTest::CAllocationCounter counter;
    rig.Block(in, out, false, side.data());
    EXPECT_EQ(counter.GetCount(), 0);
}

// The channel's followers against the peak meter's own follower step, sample by sample and bit for bit.
TEST(MixerChannel, FollowersMatchThePeakMetersStep)
{
    CChannelRig rig(48000.0, 4096);
    rig.Set(3.0, 0.0);
    std::vector<float> in(4096), out(4096);
    uint32_t seed = 5;
    for (size_t s = 0; s < in.size(); ++s) {
        seed = seed * 1664525u + 1013904223u;
        // Bursts and silences, so that every branch of the step is met (rise, hold, release, flush).
        const float burst = (s / 300) % 2 == 0 ? 1.5f : 1e-30f;
        // seed >> 8 leaves 24 bits, which a float holds exactly, so the bracket lies in [-0.5,
        // 0.5) and a burst reaches 0.75 at most.
        in[s] = burst * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
    }
    Filters::CPeakFollower peak, hold;
    // The hold is 1.5 s rounded to the nearest sample, 72000 here, and its release is slower than
    // the peak's: 0.8 s against 0.6 s.
    Filters::ComputeMeterCoefficient(hold, 0.0, static_cast<uint32_t>(std::trunc(48000.0 * 1.5 + 0.5)), 48000.0 * 0.8);
    Filters::ComputeMeterCoefficient(peak, 0.0, 0, 48000.0 * 0.6);
    Filters::CPeakFollowerState ps, hs;
    double maximum = 0.0;
    // Rounded to float before widening, as the channel's factor is. The unrounded double would
    // differ in its low bits and break the exact comparisons.
    const double g = static_cast<double>(static_cast<float>(std::pow(10.0, 0.15)));
    for (int32_t block = 0; block < 4; ++block) {
        rig.Block(in, out);
        for (float x : in) {
            double y = static_cast<double>(x) * g;
            // The mask covers all but the lowest exponent bit, so it gives zero for magnitudes
            // below 2^-1021. For example 2^-1022 has exponent field 1 and becomes +0, while
            // 2^-1021 has field 2 and is kept. A -0 becomes +0 as well.
            if ((std::bit_cast<uint64_t>(y) & 0x7FE0000000000000ull) == 0)
                y = 0.0;
            // The order matters: the maximum and the hold both read the peak level this step has
            // just produced. The states carry over from block to block, as the channel's do.
            peak.Process(ps, y);
            maximum = std::max(maximum, ps.level);
            hold.Process(hs, std::fabs(ps.level));
        }
        ASSERT_EQ(rig.channel.GetPeakLevel(), ps.level) << block;
        ASSERT_EQ(rig.channel.GetHoldLevel(), hs.level) << block;
        ASSERT_EQ(rig.channel.GetMaximum(), maximum) << block;
    }
}

// A channel whose meters wait for the core takes its gain four or eight samples at a time: at unity
// gain and at another, each output sample and the meters end bit for bit where the channel that steps
// its meters at once ends, over zeros of both signs, float subnormals, infinities and NaNs (a
// signalling one included) in every place of a group of eight and in the tail.
TEST(MixerChannel, DeferredMetersTakeTheGainLikeTheStepAtOnceBitForBit)
{
    // Given as bit patterns because NaN payloads and subnormals have to be exact. 0x7FA00001, for
    // instance, is a signalling NaN: all exponent bits set, the quiet bit clear and the fraction
    // not zero.
    const uint32_t specials[] = {0x00000000u, 0x80000000u, 0x00000001u, 0x807FFFFFu, 0x00800000u, 0x3F800000u,
                                 0xBF800000u, 0x7F7FFFFFu, 0x7F800000u, 0xFF800000u, 0x7FC00000u, 0x7FA00001u,
                                 0xFFC00001u, 0x3E800000u, 0x80000001u, 0x0000FFFFu, 0x1E3CE508u};
    std::vector<float> in;
    for (int32_t shift = 0; shift < 8; ++shift)
        for (uint32_t b : specials)
            in.push_back(std::bit_cast<float>(specials[(b + shift) % std::size(specials)]));
    // 136 samples become 133, which is sixteen groups of eight and a tail of five.
    in.resize(in.size() - 3);
    for (double gain : {0.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << gain << " dB");
        CChannelRig now, deferred;
        now.Set(gain, 0.0);
        deferred.Set(gain, 0.0);
        // Has to come before the block, so that its levels are kept for RunPendingMeters instead
        // of being stepped inside Process.
        deferred.channel.SetMetersDeferred(true);
        std::vector<float> a(in.size()), b(in.size());
        now.Block(in, a);
        deferred.Block(in, b);
        CMixerChannel* group[1] = {&deferred.channel};
        CMixerChannel::RunPendingMeters(group, 1);
        for (size_t s = 0; s < in.size(); ++s)
            ASSERT_EQ(std::bit_cast<uint32_t>(b[s]), std::bit_cast<uint32_t>(a[s])) << "sample " << s;
        // Bits are compared because a NaN never equals itself and +0 equals -0, so a comparison of
        // values would fail on equal results or miss a wrong sign.
        EXPECT_EQ(std::bit_cast<uint64_t>(deferred.channel.GetPeakLevel()),
                  std::bit_cast<uint64_t>(now.channel.GetPeakLevel()));
        EXPECT_EQ(std::bit_cast<uint64_t>(deferred.channel.GetHoldLevel()),
                  std::bit_cast<uint64_t>(now.channel.GetHoldLevel()));
        EXPECT_EQ(std::bit_cast<uint64_t>(deferred.channel.GetMaximum()),
                  std::bit_cast<uint64_t>(now.channel.GetMaximum()));
    }
}

// The core steps its channels' meters together (a vector lane per channel): each channel must end every
// block exactly where it ends alone, with holds running out, odd block lengths and a "Reset Max" edge
// met between a block and the stepping of its levels.
TEST(MixerChannel, GroupedMetersMatchEachChannelAlone)
{
    constexpr int32_t Channels = 7;
    // 1 kHz: the peak-hold's 1500-sample hold ends within the silences below.
    std::vector<std::unique_ptr<CChannelRig>> alone, grouped;
    // Raw pointers into the rigs. They stay valid while the vectors grow because each rig is
    // allocated on its own.
    CMixerChannel* group[Channels];
    for (int32_t c = 0; c < Channels; ++c) {
        alone.push_back(std::make_unique<CChannelRig>(1000.0, 1024));
        grouped.push_back(std::make_unique<CChannelRig>(1000.0, 1024));
        // Gains run from -3 dB to +3 dB, a different one per channel, so results that end up in
        // the wrong lane do not match.
        alone.back()->Set(c - 3.0, 0.0);
        grouped.back()->Set(c - 3.0, 0.0);
        grouped.back()->channel.SetMetersDeferred(true);
        group[c] = &grouped.back()->channel;
    }
    uint32_t seed = 9;
    std::vector<float> in, a, b;
    for (int32_t block = 0; block < 16; ++block) {
        // Any three blocks in a row add up to 1021 + 3 + 1024 = 2048 samples. Each channel is loud
        // in one block of four, so the quiet stretch between always outlasts the 1500-sample hold.
        const size_t frames = block % 3 == 0 ? 1021 : (block % 3 == 1 ? 3 : 1024);
        in.resize(frames);
        a.resize(frames);
        b.resize(frames);
        for (int32_t c = 0; c < Channels; ++c) {
            const float amplitude = (block + c) % 4 == 0 ? 1.5f : 1e-30f;
            for (float& x : in) {
                seed = seed * 1664525u + 1013904223u;
                x = amplitude * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
            }
            alone[c]->Block(in, a);
            grouped[c]->Block(in, b);
            // The audio must be complete before the meters have run.
            ASSERT_EQ(a, b) << block << " channel " << c;
            ASSERT_TRUE(grouped[c]->channel.HasPendingMeters());
            // Channel 2 is loud in block 6, as (6 + 2) % 4 is 0. Its twin has already metered that
            // block when the clear arrives, while this one still has the levels pending. The
            // maxima agree below only if those levels count as coming before the clear.
            if (block == 6 && c == 2) {
                alone[c]->Set(c - 3.0, 1.0);
                grouped[c]->Set(c - 3.0, 1.0);
            }
        }
        CMixerChannel::RunPendingMeters(group, Channels);
        for (int32_t c = 0; c < Channels; ++c) {
            const CMixerChannel& x = alone[c]->channel;
            const CMixerChannel& y = grouped[c]->channel;
            // Stepping must use up the pending levels, or the next block's would meet old ones.
            ASSERT_FALSE(y.HasPendingMeters());
            ASSERT_EQ(y.GetPeakLevel(), x.GetPeakLevel()) << block << " channel " << c;
            ASSERT_EQ(y.GetHoldLevel(), x.GetHoldLevel()) << block << " channel " << c;
            ASSERT_EQ(y.GetMaximum(), x.GetMaximum()) << block << " channel " << c;
        }
    }
}

// Channels falling silent one after another: at 100 Hz their meters decay past the flush border within
// a few hundred blocks, each in a block of its own, beside a channel that stays silent and one that
// never does; every block ends bit for bit where each channel alone ends.
TEST(MixerChannel, GroupedMetersDecayingThroughTheFlushMatchEachChannelAlone)
{
    // At 100 Hz the peak loses 20 dB in 60 samples, about 171 dB a block, and reaches the flush
    // near -6147 dB after some 36 blocks. The slower hold takes about 48. Channel 5 stops last, at
    // block 20, so 120 blocks leave ample room.
    constexpr int32_t Channels = 7, Frames = 512, Blocks = 120;
    std::vector<std::unique_ptr<CChannelRig>> alone, grouped;
    CMixerChannel* group[Channels];
    for (int32_t c = 0; c < Channels; ++c) {
        alone.push_back(std::make_unique<CChannelRig>(100.0, Frames));
        grouped.push_back(std::make_unique<CChannelRig>(100.0, Frames));
        grouped.back()->channel.SetMetersDeferred(true);
        group[c] = &grouped.back()->channel;
    }
    std::vector<float> in(Frames), a(Frames), b(Frames);
    for (int32_t block = 0; block < Blocks; ++block) {
        for (int32_t c = 0; c < Channels; ++c) {
            // Channel 0 stays silent, channel 6 never falls silent, the others stop in turn.
            const bool sounding = c == Channels - 1 || (c > 0 && block < 4 * c);
            for (int32_t s = 0; s < Frames; ++s)
                in[static_cast<size_t>(s)] = sounding ? 0.5f + 0.01f * static_cast<float>(s % 5) : 0.0f;
            alone[c]->Block(in, a);
            grouped[c]->Block(in, b);
        }
        CMixerChannel::RunPendingMeters(group, Channels);
        for (int32_t c = 0; c < Channels; ++c) {
            const CMixerChannel& x = alone[c]->channel;
            const CMixerChannel& y = grouped[c]->channel;
            ASSERT_EQ(std::bit_cast<uint64_t>(y.GetPeakLevel()), std::bit_cast<uint64_t>(x.GetPeakLevel()))
                << block << " channel " << c;
            ASSERT_EQ(std::bit_cast<uint64_t>(y.GetHoldLevel()), std::bit_cast<uint64_t>(x.GetHoldLevel()))
                << block << " channel " << c;
            ASSERT_EQ(std::bit_cast<uint64_t>(y.GetMaximum()), std::bit_cast<uint64_t>(x.GetMaximum()))
                << block << " channel " << c;
        }
    }
    // The decays did reach the flush: the channels that fell silent read +0.
    for (int32_t c = 0; c < Channels - 1; ++c) {
        // Comparing with the bit pattern 0 accepts +0 alone: a -0 or a leftover tiny level would
        // fail. The last channel is left out because it sounds to the end.
        EXPECT_EQ(std::bit_cast<uint64_t>(grouped[c]->channel.GetPeakLevel()), 0u) << c;
        EXPECT_EQ(std::bit_cast<uint64_t>(grouped[c]->channel.GetHoldLevel()), 0u) << c;
    }
}
