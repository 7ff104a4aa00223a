#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "CoreRig.h"
#include "Support/AllocationCounter.h"

using namespace ZMTest;
using namespace Pellit::Audio::DSP;

namespace {

std::vector<float> Impulse(size_t n)
{
    std::vector<float> x(n, 0.0f);
    x[0] = 1.0f;
    return x;
}

std::vector<float> Noise(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(n);
    for (float& x : v)
        x = d(rng);
    return v;
}

// A channel that delays its output by a set number of samples and reports it as its latency.
class CDelayChannel : public PluginsFilters::CMixerChannel
{
public:
    IFilter* Clone() const override { return new CDelayChannel(*this); }
    int32_t GetLatency() const noexcept override { return latencySamples; }
    void SetLatencySamples(int32_t n)
    {
        latencySamples = n;
        line.assign(static_cast<size_t>(n) + 1, 0.0f);
    }

protected:
    void ProcessContext(const CProcessContext& context) noexcept override
    {
        CMixerChannel::ProcessContext(context);
        if (latencySamples == 0 || !context.outputs)
            return;
        float* y = context.outputs->GetItem(0)->GetBuffer();
        for (int32_t s = 0; s < context.framesCount; ++s) {
            line[at] = y[s];
            at = (at + 1) % line.size();
            y[s] = line[at];
        }
    }

private:
    int32_t latencySamples = 0;
    std::vector<float> line{0.0f};
    size_t at = 0;
};

} // namespace

TEST(MultibandCore, NeutralChannelsGiveAFlatMagnitudeForEveryBandCountAndSlope)
{
    const size_t length = 16384;
    const std::vector<float> impulse = Impulse(length);
    const double frequencies[] = {25.0,   60.0,   80.0,   150.0,  400.0,   900.0,   2000.0,
                                  3000.0, 3900.0, 6000.0, 7800.0, 11000.0, 16000.0, 20000.0};
    for (int32_t bands = 1; bands <= 7; ++bands) {
        for (int32_t slope = 1; slope <= 16; ++slope) {
            CCoreRig rig;
            rig.SetBands(bands, slope);
            const std::vector<float> out = rig.Run(impulse, 512);
            for (double f : frequencies)
                ASSERT_NEAR(std::abs(Dft(out, f, 44100.0)), 1.0, 2e-4)
                    << "bands " << bands << " slope " << slope << " at " << f << " Hz";
        }
    }
}

TEST(MultibandCore, TwoBandsGiveTheFirstCrossoversAllPass)
{
    CCoreRig rig;
    rig.SetBands(2, 5);
    const std::vector<float> in = Noise(3000, 1);
    const std::vector<float> out = rig.Run(in, 512);
    Crossover::CCrossover ap(8);
    ap.allPass.SetOrder(5);
    ap.lowPass.SetOrder(5);
    Crossover::ComputeCoefficients(ap, 80.0 * 2.0 * M_PI / 44100.0);
    std::vector<Crossover::CSectionState> sections(8);
    Crossover::CCascadeState state{sections.data(), 0.0, 0.0, 5};
    for (size_t s = 0; s < in.size(); ++s) {
        double y = in[s];
        Crossover::ButterworthFilterProc<double>::Process(ap.allPass, state, y);
        ASSERT_NEAR(out[s], y, 1e-6) << s;
    }
}

TEST(MultibandCore, OneBandPassesTheInputUnchanged)
{
    CCoreRig rig;
    rig.SetBands(1, 4);
    const std::vector<float> in = Noise(1000, 2);
    EXPECT_EQ(rig.Run(in, 256), in);
    EXPECT_EQ(rig.core->GetCrossovers().GetCrossoverCount(), 0);
}

TEST(MultibandCore, OutputIsTheSameWhateverTheBlockSizes)
{
    const std::vector<float> in = Noise(5000, 3);
    CCoreRig a(4096), b(4096), c(512);
    a.SetBands(7, 16);
    b.SetBands(7, 16);
    c.SetBands(7, 16);
    const std::vector<float> reference = a.Run(in, 4096);
    EXPECT_EQ(reference, b.Run(in, 1));
    // Longer than the maximum block size given to Init: served whole, not cut short.
    EXPECT_EQ(reference, c.Run(in, 5000));
}

TEST(MultibandCore, VectorKernelsAndPerSampleFormGiveTheSameOutput)
{
    const std::vector<float> in = Noise(3000, 4);
    for (int32_t slope : {3, 16}) {
        CCoreRig fast, slow;
        fast.SetBands(7, slope);
        slow.SetBands(7, slope);
        slow.core->GetCrossovers().SetUseFastKernels(false);
        // The per-sample form meters each channel on its own, inside its block.
        for (int32_t b = 0; b < 7; ++b)
            slow.core->GetChannel(b).SetMetersDeferred(false);
        EXPECT_EQ(fast.Run(in, 512), slow.Run(in, 512)) << slope;
        for (int32_t b = 0; b < 7; ++b) {
            const auto& f = fast.core->GetChannel(b);
            const auto& s = slow.core->GetChannel(b);
            EXPECT_FALSE(f.HasPendingMeters());
            EXPECT_GT(f.GetPeakLevel(), 0.0) << b;
            EXPECT_EQ(f.GetPeakLevel(), s.GetPeakLevel()) << slope << " band " << b;
            EXPECT_EQ(f.GetHoldLevel(), s.GetHoldLevel()) << slope << " band " << b;
            EXPECT_EQ(f.GetMaximum(), s.GetMaximum()) << slope << " band " << b;
        }
    }
}

TEST(MultibandCore, BandsAreDelayedToTheSlowestChannel)
{
    TCoreRig<CDelayChannel> rig;
    rig.core->GetChannel(2).SetLatencySamples(64);
    rig.SetBands(4, 4);
    EXPECT_EQ(rig.core->GetLatency(), 64);
    const std::vector<float> out = rig.Run(Impulse(16384), 512);
    // Every band arrives 64 samples late: the sum is the allpass chain, delayed.
    for (size_t s = 0; s < 64; ++s)
        ASSERT_EQ(out[s], 0.0f) << s;
    for (double f : {50.0, 300.0, 1000.0, 5000.0})
        EXPECT_NEAR(std::abs(Dft(out, f, 44100.0)), 1.0, 2e-4) << f;
    // An inactive band's latency does not count, once the band has faded out and played out its latency.
    rig.Set(CMultibandIndices::Bands, 2);
    rig.Apply();
    EXPECT_EQ(rig.core->GetLatency(), 64);
    rig.Run(std::vector<float>(1024, 0.0f), 512);
    EXPECT_EQ(rig.core->GetLatency(), 0);
}

// A latency longer than the delay lines' reserve at Init (512): the lines grow when the values are set,
// so every band is delayed in full, not cut to the ring it had.
TEST(MultibandCore, ALatencyBeyondTheInitialReserveDelaysEveryBandInFull)
{
    TCoreRig<CDelayChannel> rig;
    rig.core->GetChannel(1).SetLatencySamples(600);
    rig.SetBands(4, 4);
    EXPECT_EQ(rig.core->GetLatency(), 600);
    const std::vector<float> out = rig.Run(Impulse(16384), 512);
    for (size_t s = 0; s < 600; ++s)
        ASSERT_EQ(out[s], 0.0f) << s;
    for (double f : {50.0, 300.0, 1000.0, 5000.0})
        EXPECT_NEAR(std::abs(Dft(out, f, 44100.0)), 1.0, 2e-4) << f;
}

namespace {

// run(silentPath) gives a rig's output over its blocks; the silent path's must agree with silence run
// through the normal path.
template <class Run>
void ExpectTheSilentPathToPlayAsTheNormalOne(Run run)
{
    const std::vector<float> reference = run(false);
    const std::vector<float> silent = run(true);
    ASSERT_EQ(reference.size(), silent.size());
    for (size_t s = 0; s < reference.size(); ++s)
        ASSERT_NEAR(silent[s], reference[s], 1e-9) << s;
}

std::vector<float> LoudNoise(size_t n, uint32_t seed)
{
    std::vector<float> in = Noise(n, seed);
    for (float& x : in)
        x *= 4.0f;
    return in;
}

} // namespace

TEST(MultibandCore, SilentBlocksKeepTheBandsAligned)
{
    // Only truly silent bands take their channel's silent path, so the two agree; a band out of step (or
    // a stale sample) differs by the signal itself, a band dropped while its crossover still rings by
    // that ring.
    ExpectTheSilentPathToPlayAsTheNormalOne([](bool silentPath) {
        TCoreRig<CDelayChannel> rig;
        rig.core->GetChannel(0).SetLatencySamples(100);
        rig.core->GetChannel(3).SetLatencySamples(37);
        rig.SetBands(4, 4);
        const std::vector<float> in = LoudNoise(512, 5);
        std::vector<float> out(512 * 6);
        rig.Block(in.data(), out.data(), 512);
        const std::vector<float> zeros(512, 0.0f);
        for (int32_t b = 1; b < 6; ++b)
            rig.Block(zeros.data(), out.data() + 512 * b, 512, nullptr, nullptr, silentPath);
        // Audio resumes: no stale samples may come out of the delay lines.
        std::vector<float> next(512);
        rig.Block(in.data(), next.data(), 512);
        out.insert(out.end(), next.begin(), next.end());
        return out;
    });
}

// Between blocks the core's streams change length. Bypassed bands play their inputs; once these fall
// silent in a short block, a longer silent block must not bring back what an older long block left
// past the short one's end.
TEST(MultibandCore, SilentBlocksLongerThanTheOneBeforeBringBackNoOldSamples)
{
    ExpectTheSilentPathToPlayAsTheNormalOne([](bool silentPath) {
        CCoreRig rig;
        rig.SetBands(2, 4);
        rig.Set(CMultibandIndices::Bypass(rig.N(), 0), 1.0);
        rig.Set(CMultibandIndices::Bypass(rig.N(), 1), 1.0);
        rig.Apply();
        const std::vector<float> in = LoudNoise(512, 8);
        std::vector<float> out(512);
        rig.Block(in.data(), out.data(), 512);
        const std::vector<float> zeros(512, 0.0f);
        // Short blocks while the crossover rings down, then long ones.
        std::vector<int32_t> blocks(400, 32);
        blocks.insert(blocks.end(), {512, 7, 512});
        for (int32_t frames : blocks) {
            std::vector<float> block(static_cast<size_t>(frames), 1.0f);
            rig.Block(zeros.data(), block.data(), frames, nullptr, nullptr, silentPath);
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    });
}

TEST(MultibandCore, TailCoversTheCrossoversRingDownToSilence)
{
    // The slowest crossover the layout allows: the lowest frequency at the steepest slope.
    CCoreRig rig;
    rig.SetBands(3, 16);
    rig.Set(CMultibandIndices::Frequency(rig.N(), 0), 20.0);
    rig.Set(CMultibandIndices::Frequency(rig.N(), 1), 25.0);
    rig.Apply();
    const int32_t ring = rig.core->GetTailLength() - rig.core->GetChannel(0).GetTailLength();
    ASSERT_GT(ring, 0);
    const int32_t frames = ring + 4096;
    std::vector<float> in(static_cast<size_t>(frames), 0.0f);
    in[0] = 1.0f;
    const std::vector<float> out = rig.Run(in, 512);
    int32_t last = 0;
    for (int32_t s = 0; s < frames; ++s)
        if (std::fabs(out[static_cast<size_t>(s)]) > 1e-10f)
            last = s;
    EXPECT_LT(last, ring);
    // An estimate with room, not a figure made safe by being huge.
    EXPECT_GT(last, ring / 8);
}

TEST(MultibandCore, SilenceAfterTheTailsClearsTheOutputs)
{
    CCoreRig rig(512, 1, 2000.0);
    rig.SetBands(3, 2);
    const std::vector<float> in = Noise(512, 6);
    std::vector<float> out(512);
    rig.Block(in.data(), out.data(), 512);
    const std::vector<float> zeros(512, 0.0f);
    int32_t blocks = 0;
    do {
        std::fill(out.begin(), out.end(), 1.0f);
        rig.Block(zeros.data(), out.data(), 512, nullptr, nullptr, true);
        ++blocks;
    } while (rig.lastSilence && blocks < 100);
    EXPECT_FALSE(rig.lastSilence);
    EXPECT_LT(blocks, 100);
    rig.Block(zeros.data(), out.data(), 512, nullptr, nullptr, true);
    EXPECT_FALSE(rig.core->IsSounding());
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
}

TEST(MultibandCore, MuteAndSoloFadeBandsOut)
{
    struct Case
    {
        const char* what;
        int32_t bands;
        std::vector<std::pair<int32_t, int32_t>> on; // (band, 2 = mute, 3 = solo)
        std::vector<bool> silenced;
        double value = 1.0;
    };
    const Case cases[] = {
        // Switches are on strictly above 0.5.
        {"mute at 0.5", 4, {{2, 2}}, {false, false, false, false, false, false, false}, 0.5},
        {"mute just above 0.5", 4, {{2, 2}}, {false, false, true, false, false, false, false}, 0.5000001},
        {"solo band 2 of 4", 4, {{1, 3}}, {true, false, true, true, true, true, true}},
        {"mute and solo on one band", 4, {{1, 2}, {1, 3}}, {true, true, true, true, true, true, true}},
        {"solo on an inactive band", 4, {{5, 3}}, {true, true, true, true, true, false, true}},
        {"mute band 3", 4, {{2, 2}}, {false, false, true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        CCoreRig rig;
        rig.Set(CMultibandIndices::Bands, c.bands);
        for (auto [band, what] : c.on)
            rig.Set(CMultibandIndices::Block(rig.N(), band) + what, c.value);
        rig.Apply();
        for (int32_t b = 0; b < 7; ++b) {
            EXPECT_EQ(rig.core->IsBandFadedOut(b), c.silenced[static_cast<size_t>(b)]) << c.what << " band " << b;
            EXPECT_EQ(rig.core->IsBandActive(b), !c.silenced[static_cast<size_t>(b)]) << c.what << " band " << b;
        }
    }
}

TEST(MultibandCore, SoloOnAnInactiveBandSilencesTheMixWithinTenMilliseconds)
{
    CCoreRig rig;
    rig.SetBands(4, 4);
    rig.Set(CMultibandIndices::Solo(rig.N(), 5), 1.0);
    rig.Apply();
    const std::vector<float> out = rig.Run(Noise(2048, 7), 512);
    EXPECT_TRUE(rig.core->IsBandFadedOut(0) && rig.core->IsBandFadedOut(3));
    // Every fader reached silence after 441 samples; only the compensation allpasses still ring out.
    float before = 0.0f, after = 0.0f;
    for (size_t s = 0; s < 441; ++s)
        before = std::max(before, std::fabs(out[s]));
    for (size_t s = 1024; s < out.size(); ++s)
        after = std::max(after, std::fabs(out[s]));
    EXPECT_GT(before, 0.1f);
    EXPECT_LT(after, 0.01f * before);
}

TEST(MultibandCore, BypassedBandStillSoundsUnprocessed)
{
    CCoreRig rig;
    rig.SetBands(2, 4);
    const int32_t n = rig.N();
    rig.Set(CMultibandIndices::ChannelParam(n, 0, PluginsFilters::CMixerChannel::InputGain), -60.0);
    rig.Set(CMultibandIndices::Bypass(n, 0), 1.0);
    rig.Apply();
    const std::vector<float> out = rig.Run(Impulse(16384), 512);
    EXPECT_NEAR(std::abs(Dft(out, 30.0, 44100.0)), 1.0, 1e-3);
}

TEST(MultibandCore, SideChainReachesEveryChannelUnfiltered)
{
    CCoreRig rig(512, 0);
    rig.SetBands(3, 4);
    const std::vector<float> in = Noise(512, 8), side = Noise(512, 9);
    std::vector<float> out(512);
    rig.Block(in.data(), out.data(), 512, side.data());
    // The side chain is not split: every band's channel sees it whole (its second stream).
    EXPECT_EQ(rig.core->GetCrossovers().GetCrossoverCount(), 2);
    for (int32_t b = 0; b < 3; ++b)
        EXPECT_EQ(rig.core->GetChannel(b).GetCurrentIOConfiguration()->GetInputs().GetCount(), 2);
}

TEST(MultibandCore, TooFewStreamsLeaveTheOutputsUntouched)
{
    CCoreRig rig(512, 0);
    const std::vector<float> in = Noise(64, 10);
    std::vector<float> out(64, 7.0f);
    rig.Block(in.data(), out.data(), 64); // "Mono SC" needs two inputs
    for (float v : out)
        ASSERT_EQ(v, 7.0f);
}

TEST(MultibandCore, LoweringBandsLeavesTheLastBandTheRemainder)
{
    CCoreRig rig;
    rig.SetBands(4, 4);
    rig.Set(CMultibandIndices::Bands, 3);
    rig.Apply();
    EXPECT_EQ(rig.core->GetActiveBands(), 3);
    EXPECT_EQ(rig.core->GetCrossovers().GetCrossoverCount(), 2);
    // Band 4's channel still follows its parameters.
    rig.Set(CMultibandIndices::ChannelParam(rig.N(), 3, PluginsFilters::CMixerChannel::InputGain), 6.0);
    rig.Apply();
    EXPECT_FLOAT_EQ(rig.core->GetChannel(3).GetGainFactor(), static_cast<float>(std::pow(10.0, 0.3)));
    // "Bands" is truncated, slopes rounded.
    rig.Set(CMultibandIndices::Bands, 5.9);
    rig.Set(CMultibandIndices::Slope(rig.N(), 0), 6.5);
    rig.Set(CMultibandIndices::Slope(rig.N(), 1), 6.49);
    rig.Apply();
    EXPECT_EQ(rig.core->GetActiveBands(), 5);
    EXPECT_EQ(rig.core->GetCrossovers().GetOrder(0), 7);
    EXPECT_EQ(rig.core->GetCrossovers().GetOrder(1), 6);
}

TEST(MultibandCore, StreamingAllocatesNothingOnceInitialised)
{
    CCoreRig rig(512);
    rig.SetBands(1, 1);
    const std::vector<float> in = Noise(512, 11);
    std::vector<float> out(512);
    CFilterPropertiesVariations ramp;
    ramp.Configure(*rig.core, 2);
    CFilterProperties raise;
    raise.SetDefaultsFrom(*rig.core);
    raise.ClearAllDirty();
    raise.SetChangedParam(CMultibandIndices::Bands, 7);
    for (int32_t c = 0; c < 6; ++c)
        raise.SetChangedParam(CMultibandIndices::Slope(rig.N(), c), 16);
    // A block with automated frequencies and gains.
    ramp.GetStart().CopyFrom(raise);
    ramp.GetEnd().CopyFrom(raise);
    ramp.GetEnd().ClearAllDirty();
    for (int32_t c = 0; c < 6; ++c)
        ramp.GetEnd().SetChangedParam(CMultibandIndices::Frequency(rig.N(), c), 100.0 * (c + 2));
    ramp.GetEnd().SetChangedParam(CMultibandIndices::ChannelParam(rig.N(), 2, 0), 12.0);
    ramp.ComputeVariations(512);
    {
        ZMTest::CAllocationCounter counter;
        rig.core->SetParamsValues(raise);
        rig.Block(in.data(), out.data(), 512);
        rig.Block(in.data(), out.data(), 300, nullptr, nullptr, true);
        rig.Block(in.data(), out.data(), 512, nullptr, &ramp);
        rig.core->UpdateOutputs();
        EXPECT_EQ(counter.GetCount(), 0);
    }
    EXPECT_EQ(rig.core->GetActiveBands(), 7);
}

TEST(MultibandCore, FrequencyRampMovesTheCrossoverWithinTheBlock)
{
    CCoreRig rig(512);
    rig.SetBands(2, 4);
    CFilterPropertiesVariations ramp;
    ramp.Configure(*rig.core, 2);
    ramp.GetStart().CopyFrom(rig.values);
    ramp.GetEnd().CopyFrom(rig.values);
    const int32_t fi = CMultibandIndices::Frequency(rig.N(), 0);
    ramp.GetStart().SetChangedParam(fi, 80.0);
    ramp.GetEnd().SetChangedParam(fi, 80.0 + 512.0);
    ramp.ComputeVariations(512);
    const std::vector<float> in = Noise(512, 12);
    std::vector<float> out(512);
    rig.Block(in.data(), out.data(), 512, nullptr, &ramp);
    // The end value is applied after the block: the coefficients are those of 592 Hz.
    Crossover::CCrossover expected(8);
    expected.lowPass.SetOrder(4);
    expected.allPass.SetOrder(4);
    Crossover::ComputeCoefficients(expected, 592.0 * 2.0 * M_PI / 44100.0);
    EXPECT_EQ(rig.core->GetCrossovers().GetCrossover(0).lowPass.sections[0].a1, expected.lowPass.sections[0].a1);
}

// All six crossover frequencies under linear automation, up one block and down the next, with blocks
// of awkward lengths: the vector kernels give the per-sample form's output bit for bit.
TEST(MultibandCore, AutomatedCrossoversGiveThePerSampleFormsOutput)
{
    const std::vector<float> in = Noise(5900, 13);
    for (int32_t slope : {5, 16}) {
        CCoreRig fast(4096), slow(4096);
        fast.SetBands(7, slope);
        slow.SetBands(7, slope);
        slow.core->GetCrossovers().SetUseFastKernels(false);
        for (int32_t b = 0; b < 7; ++b)
            slow.core->GetChannel(b).SetMetersDeferred(false);
        CFilterPropertiesVariations rampF, rampS;
        rampF.Configure(*fast.core, 2);
        rampS.Configure(*slow.core, 2);
        for (CFilterPropertiesVariations* r : {&rampF, &rampS}) {
            r->GetStart().CopyFrom(fast.values);
            r->GetEnd().CopyFrom(fast.values);
        }
        std::vector<float> outF(in.size()), outS(in.size());
        size_t at = 0;
        bool up = true;
        for (int32_t n : {1, 2, 3, 517, 256, 4096, 258, 767}) {
            for (CFilterPropertiesVariations* r : {&rampF, &rampS}) {
                r->CommitChanges();
                for (int32_t c = 0; c < 6; ++c) {
                    const int32_t fi = CMultibandIndices::Frequency(fast.N(), c);
                    const double f0 = r->GetStart().GetParamsValues().GetValue(fi);
                    r->GetEnd().SetChangedParam(fi, up ? f0 * 1.25 : f0 / 1.25);
                }
                r->ComputeVariations(n);
            }
            up = !up;
            fast.Block(in.data() + at, outF.data() + at, n, nullptr, &rampF);
            slow.Block(in.data() + at, outS.data() + at, n, nullptr, &rampS);
            at += static_cast<size_t>(n);
        }
        ASSERT_EQ(at, in.size());
        for (size_t s = 0; s < in.size(); ++s)
            ASSERT_EQ(std::bit_cast<uint32_t>(outF[s]), std::bit_cast<uint32_t>(outS[s]))
                << "slope " << slope << " s " << s;
    }
}

// A ramp may come back to where it started (a curved one whose end values equal its start): the block
// ends on the coefficients computed for the end value, not on those the ramp's last sample left, and
// the next block's start finds them as they would be computed.
TEST(MultibandCore, ARampBackToItsStartEndsOnTheStartsCoefficients)
{
    CCoreRig rig(512);
    rig.SetBands(3, 5);
    const int32_t fi = CMultibandIndices::Frequency(rig.N(), 1);
    rig.Set(fi, 2000.0);
    rig.Apply();
    const std::vector<float> in = Noise(512, 4);
    std::vector<float> out(512);
    rig.Block(in.data(), out.data(), 512);
    const auto coefficients = [&] {
        std::vector<uint64_t> bits;
        const Crossover::CCrossover& x = rig.core->GetCrossovers().GetCrossover(1);
        for (const auto* cascade : {&x.lowPass, &x.allPass})
            for (int32_t i = 0; i < cascade->GetSectionsCount(); ++i)
                for (double v : {cascade->sections[i].b0, cascade->sections[i].b1, cascade->sections[i].b2,
                                 cascade->sections[i].a1, cascade->sections[i].a2})
                    bits.push_back(std::bit_cast<uint64_t>(v));
        bits.push_back(std::bit_cast<uint64_t>(x.lowPass.oddA1));
        return bits;
    };
    const std::vector<uint64_t> still = coefficients();
    CFilterPropertiesVariations ramp;
    ramp.Configure(*rig.core, 2);
    ramp.GetStart().CopyFrom(rig.values);
    ramp.GetEnd().CopyFrom(rig.values);
    ramp.GetStart().SetChangedParam(fi, 2000.0);
    ramp.GetEnd().SetChangedParam(fi, 2000.0);
    ramp.SetVariationsCount(2);
    // Only the parameters ramp: the other kinds' rows, left unset, would be read as they are.
    for (int32_t kind = 0; kind < InputKindsCount; ++kind)
        if (kind != InputKindParams)
            ramp.GetVariationRows(kind).SetCount(0, false);
    const int32_t params = rig.core->GetInputParamsInfo().GetCount();
    for (int32_t r = 0; r < 2; ++r) {
        CDynamicParamsValues& row = ramp.GetVariationRows(InputKindParams)[r];
        row.SetCount(params);
        for (int32_t p = 0; p < params; ++p)
            row.SetValue(p, p == fi ? (r == 0 ? 3.0 : -0.01) : 0.0);
    }
    rig.Block(in.data(), out.data(), 512, nullptr, &ramp);
    EXPECT_EQ(coefficients(), still);
    // A static block after it plays as one after a still block does.
    CCoreRig plain(512);
    plain.SetBands(3, 5);
    plain.Set(fi, 2000.0);
    plain.Apply();
    std::vector<float> a(512), b(512);
    plain.Block(in.data(), a.data(), 512);
    plain.core->Reset();
    rig.core->Reset();
    rig.Block(in.data(), a.data(), 512);
    plain.Block(in.data(), b.data(), 512);
    EXPECT_EQ(a, b);
}
