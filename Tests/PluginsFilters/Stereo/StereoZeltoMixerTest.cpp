/*
 * Checks the stereo mixer chain, a multiband core followed by a master channel, mainly by playing
 * the same noise through two arrangements that must agree and comparing the samples for exact
 * equality. The reference is the mono build run once per side, a core and master run separately, a
 * clone, or a core with its fast crossover kernels switched off. A small harness initialises a
 * filter, pushes its parameters and streams the noise in blocks of a chosen length, so block-size
 * dependence shows up as a mismatch. Other tests pin the published parameter, meter and curve
 * layout, the identifiers, the absence of allocations while processing, and the meter floors
 * before the first block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "PluginsFilters/MixerChannel.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "PluginsFilters/Stereo/StereoZeltoMixer.h"
#include "PluginsFilters/ZeltoMixer.h"
#include "PluginsFilters/ZeltoMixerCore.h"
#include "Support/AllocationCounter.h"

using namespace Pellit::Audio::DSP;
using PluginsFilters::CStereoMixerChannel;
using PluginsFilters::CStereoZeltoMixer;

namespace {

using CMonoCore = PluginsFilters::TZeltoMixerCore<PluginsFilters::CMixerChannel>;
using CStereoCore = PluginsFilters::TZeltoMixerCore<CStereoMixerChannel>;

// Repeatable noise from a linear congruential generator whose uint32_t arithmetic wraps by design.
// The same seed gives the same samples, so separate filters can be fed identical input without
// sharing a buffer.
std::vector<float> MixerNoise(size_t n, uint32_t seed)
{
    std::vector<float> x(n);
    for (float& v : x) {
        // The seed is advanced before its first use, so the seed passed in does not itself become
        // a sample.
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. The range is -0.5 up to
        // but not including 0.5: a shifted value of 0 gives -0.5, 8388608 gives 0 and 16777215
        // gives just under 0.5.
        v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    return x;
}

// A filter initialised with its "plain" configuration (index 1) and its defaults, then fed block by
// block; the first parameter values go through a setter before the stream.
struct CFilterRun
{
    // With outputs left at -1 there are as many outputs as inputs; the side-chain test passes 4
    // inputs and 2 outputs. The blocks streamed later must not be longer than maxBlock, which is
    // what the filter is initialised for.
    CFilterRun(IFilter& filter, int32_t channels, int32_t maxBlock, double rate = 44100.0, int32_t configuration = 1,
               int32_t outputs = -1)
        : filter(filter),
          ins(channels),
          outs(outputs < 0 ? channels : outputs)
    {
        CFilterInitSettings settings;
        settings.maxBlockSize = maxBlock;
        settings.ioConfigurationIndex = configuration;
        filter.Init(rate, settings);
        // The values take their layout and defaults from this particular filter, so indices passed
        // to Set are positions in its own published parameter list.
        values.SetDefaultsFrom(filter);
        filter.SetParamsValues(values);
        // Dirty marks are cleared once the filter has been handed the values, so that a later Set
        // marks just the parameter it changes.
        values.ClearAllDirty();
    }

    // Changes a parameter between blocks, without a ramp. The value stays in values, which the
    // ramp tests copy as the starting point for both ends of their variations.
    void Set(int32_t index, double v)
    {
        values.SetChangedParam(index, v);
        filter.SetParamsValues(values);
        values.ClearAllDirty();
    }

    // Every channel of in streamed through the filter in blocks; the output per channel.
    std::vector<std::vector<float>> Run(const std::vector<std::vector<float>>& in, int32_t block)
    {
        // The output length comes from in[0], so there must be at least one input channel and the
        // others must be at least as long.
        std::vector<std::vector<float>> out(static_cast<size_t>(outs.GetCount()), std::vector<float>(in[0].size()));
        // block must be positive, or the loop would not advance. The last block is cut to what
        // remains: 9000 frames in blocks of 517 make 17 full blocks and one of 211.
        for (size_t s = 0; s < in[0].size(); s += static_cast<size_t>(block)) {
            const int32_t n = static_cast<int32_t>(std::min(in[0].size() - s, static_cast<size_t>(block)));
            Block(in, out, s, n, nullptr);
        }
        return out;
    }

    // Frames at .. at + n of every channel, with the parameter ramps given.
    void Block(const std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out, size_t at, int32_t n,
               const IConstFilterPropertiesVariations* variations)
    {
        // These pointer lists last until Process has returned, which is as long as the streams
        // need them here. The inputs lose their const just to fit SetBuffers, which takes the same
        // pointer type for both directions.
        std::vector<float*> i, o;
        for (size_t c = 0; c < in.size(); ++c)
            i.push_back(const_cast<float*>(in[c].data()) + at);
        for (size_t c = 0; c < out.size(); ++c)
            o.push_back(out[c].data() + at);
        ins.SetBuffers(i.data(), n);
        outs.SetBuffers(o.data(), n);
        CProcessContext context;
        context.inputs = &ins;
        context.outputs = &outs;
        context.framesCount = n;
        context.variations = variations;
        filter.Process(context);
    }

    // Not owned: the filter must outlive the run, so the tests declare it first. Two runs on one
    // filter would also share its state.
    IFilter& filter;
    CFilterProperties values;
    CAudioStreams ins;
    CAudioStreams outs;
};

// Finds a parameter by its whole name, case included, and returns the first match or -1. Matching
// the whole name is what lets "Gain" find the master's gain although "B1 Gain" comes earlier in
// the list.
int32_t FindParam(const IFilter& filter, const char* name)
{
    const IConstParamInfos& in = filter.GetInputParamsInfo();
    for (int32_t i = 0; i < in.GetCount(); ++i)
        if (std::strcmp(in.GetItem(i)->GetName(), name) == 0)
            return i;
    return -1;
}

} // namespace

// Pins the order of everything the chain publishes. Other tests rely on it when they address the
// master as coreParams for its gain and coreParams + 1 for its spread.
TEST(StereoZeltoMixer, PublishesTheCoreThenTheMasterWithoutPanThenAnalysis)
{
    CStereoZeltoMixer mixer;
    CStereoCore& core = mixer.GetCore();
    const int32_t coreParams = core.GetInputParamsInfo().GetCount();
    const IConstParamInfos& in = mixer.GetInputParamsInfo();
    // An assertion that stops the test, because the checks below index up to coreParams + 3.
    ASSERT_EQ(in.GetCount(), coreParams + 4);
    EXPECT_STREQ(in.GetItem(0)->GetName(), "Bands");
    for (const char* name : {"B1 Gain", "B1 Spread", "B1 Pan", "B1 Reset Max", "B7 Pan"})
        EXPECT_GE(FindParam(mixer, name), 0) << name;
    EXPECT_EQ(in.GetItem(FindParam(mixer, "B3 Spread"))->GetMin(), -100.0);
    EXPECT_EQ(in.GetItem(FindParam(mixer, "B3 Spread"))->GetMax(), 100.0);
    EXPECT_STREQ(in.GetItem(coreParams)->GetName(), "Gain");
    EXPECT_EQ(in.GetItem(coreParams)->GetMax(), 60.0);
    const Pellit::DataModel::Objects::IConstParamInfo& spread = *in.GetItem(coreParams + 1);
    EXPECT_STREQ(spread.GetName(), "Spread");
    EXPECT_EQ(spread.GetType(), 2);
    EXPECT_EQ(spread.GetMin(), -100.0);
    // The master's spread can narrow but not widen, unlike a band's, which runs from -100 to 100.
    EXPECT_EQ(spread.GetMax(), 0.0);
    EXPECT_EQ(spread.GetDefault(), 0.0);
    EXPECT_STREQ(spread.GetUnit(), "%");
    EXPECT_STREQ(in.GetItem(coreParams + 2)->GetName(), "Reset Max");
    EXPECT_STREQ(in.GetItem(coreParams + 3)->GetName(), "Analysis");
    EXPECT_EQ(in.GetItem(coreParams + 3)->GetDefault(), 1.0);
    // The search is by whole name, so the bands' own "B1 Pan" and the like do not count; this
    // shows that the master's pan is left out.
    EXPECT_EQ(FindParam(mixer, "Pan"), -1);
    EXPECT_EQ(FindParam(mixer, "Max Peak Reset"), -1);

    const IConstParamInfos& out = mixer.GetOutputParamsInfo();
    // Six meters for each of seven bands and six for the master make 48. Band meters fill 0 to 41,
    // with band b (from 0) starting at 6 * b, and the master's start at 42.
    ASSERT_EQ(out.GetCount(), 7 * 6 + 6);
    EXPECT_STREQ(out.GetItem(0)->GetName(), "B1 Peak(L)");
    EXPECT_STREQ(out.GetItem(5)->GetName(), "B1 Max Peak(R)");
    EXPECT_STREQ(out.GetItem(42)->GetName(), "Peak(L)");
    EXPECT_STREQ(out.GetItem(47)->GetName(), "Max Peak(R)");
    // Four slots for each of seven bands, so index 4 is the first slot of band 2.
    EXPECT_EQ(mixer.GetInputCustomPropertiesInfo().GetCount(), 28);
    EXPECT_STREQ(mixer.GetInputCustomPropertiesInfo().GetItem(4)->GetName(), "B2 Audio Plug-in Slot 1");

    // The core's nine response curves (left total, right total, bands 1 to 7), then both spectra.
    EXPECT_EQ(core.GetOutputCurvesInfo().GetCount(), 9);
    const IConstCurveInfos& curves = mixer.GetOutputCurvesInfo();
    ASSERT_EQ(curves.GetCount(), 11);
    EXPECT_STREQ(curves.GetItem(9)->GetName(), "Instant Spectrum(1)");
    EXPECT_STREQ(curves.GetItem(10)->GetName(), "Instant Spectrum(2)");

    EXPECT_STREQ(mixer.GetProductInfo().GetName(), "Zelto Mixer");
    EXPECT_STREQ(mixer.GetProductInfo().GetVersion(), "2.0");
    const auto& configurations = mixer.GetIOConfigurations()->GetConfigurations();
    // The order matters to the harness: its default configuration index 1 has to be the plain
    // stereo one, and the side-chain test asks for index 0.
    ASSERT_EQ(configurations.GetCount(), 2);
    EXPECT_STREQ(configurations.GetItem(0)->GetName(), "Stereo SC");
    EXPECT_STREQ(configurations.GetItem(1)->GetName(), "Stereo");
}

TEST(StereoZeltoMixer, BuildDescriptionsAndIdentifiersDifferFromTheMonoBuild)
{
    const auto& product = PluginsFilters::Stereo::GetProductInfo();
    EXPECT_STREQ(product.GetName(), "Quillfen's Zelto Mixer 2 (Stereo)");
    EXPECT_STREQ(product.GetVersion(), "2.54");
    EXPECT_EQ(product.GetCategory(), 14);
    EXPECT_STREQ(product.GetShortName(), "QF Zelto Mixer 2 (Stereo)");
    const auto& package = PluginsFilters::Stereo::GetPackageInfo();
    EXPECT_STREQ(package.GetVendor(), "Quillfen Audio");
    EXPECT_STREQ(package.GetPackageName(), "Quillfen's Zelto Mixer 2");
    EXPECT_STREQ(package.GetEdition(), "Stereo");
    GUID filter{}, page{}, monoFilter{}, monoPage{};
    PluginsFilters::Stereo::GetFilterClassId(filter);
    PluginsFilters::Stereo::GetPropertyPageClassId(page);
    PluginsFilters::GetFilterClassId(monoFilter);
    PluginsFilters::GetPropertyPageClassId(monoPage);
    for (const GUID& other : {page, monoFilter, monoPage})
        EXPECT_FALSE(filter == other);
    EXPECT_FALSE(page == monoPage);
    uint8_t id[16];
    PluginsFilters::Stereo::GetPluginUniqueId(id);
    // The plug-in's unique id is the filter's class id byte for byte, so changing one means
    // changing the other.
    EXPECT_EQ(std::memcmp(id, &filter, 16), 0);
}

// Neutral settings: each side through the allpass cascade exactly as the mono core gives it, for the
// core and for the whole chain, at the block lengths a host may use.
TEST(StereoZeltoMixer, NeutralSettingsGiveEachSideWhatTheMonoBuildGives)
{
    // The sides get different noise, so swapped sides or leakage from one into the other would
    // break the comparison.
    const std::vector<std::vector<float>> stereo = {MixerNoise(9000, 1), MixerNoise(9000, 2)};
    for (int32_t slope : {4, 16}) {
        // One frame at a time, a length that does not divide 9000, and the full maxBlock, whose
        // second and last block is 808 frames longer than the first's 4096 frames leave at 4904
        // minus 4096.
        for (int32_t block : {1, 517, 4096}) {
            SCOPED_TRACE(testing::Message() << "slope " << slope << " block " << block);
            CStereoCore stereoCore(PluginsFilters::StereoCoreConfig());
            CMonoCore monoCore(PluginsFilters::ProductCoreConfig());
            CFilterRun s(stereoCore, 2, 4096), m(monoCore, 1, 4096);
            for (CFilterRun* run : {&s, &m}) {
                // The position of a crossover's slope depends on how many parameters a channel
                // has, so the count is asked of the core being set rather than shared between
                // stereo and mono.
                const int32_t n = run == &s ? stereoCore.GetChannelParamsCount() : monoCore.GetChannelParamsCount();
                run->Set(CMultibandIndices::Bands, 7);
                // Seven bands are separated by six crossovers, numbered 0 to 5.
                for (int32_t c = 0; c < 6; ++c)
                    run->Set(CMultibandIndices::Slope(n, c), slope);
            }
            const auto out = s.Run(stereo, block);
            for (int32_t side = 0; side < 2; ++side) {
                // A new mono core for each side: filter memory and meters left over from the left
                // side would otherwise colour the start of the right one.
                CMonoCore mono(PluginsFilters::ProductCoreConfig());
                CFilterRun one(mono, 1, 4096);
                one.Set(CMultibandIndices::Bands, 7);
                for (int32_t c = 0; c < 6; ++c)
                    one.Set(CMultibandIndices::Slope(mono.GetChannelParamsCount(), c), slope);
                EXPECT_EQ(out[side], one.Run({stereo[side]}, block)[0]) << "side " << side;
            }
        }
    }
    // The whole chain is compared at its default settings, with no band count or slope set on
    // either build.
    CStereoZeltoMixer stereoChain;
    CFilterRun s(stereoChain, 2, 512);
    const auto out = s.Run(stereo, 512);
    for (int32_t side = 0; side < 2; ++side) {
        PluginsFilters::CZeltoMixer monoChain;
        CFilterRun m(monoChain, 1, 512);
        EXPECT_EQ(out[side], m.Run({stereo[side]}, 512)[0]) << "side " << side;
    }
}

TEST(StereoZeltoMixer, MasterSpreadNarrowsDownToMonoAndGainScales)
{
    const std::vector<std::vector<float>> stereo = {MixerNoise(2048, 3), MixerNoise(2048, 4)};
    CStereoZeltoMixer mixer;
    CFilterRun run(mixer, 2, 512);
    const int32_t coreParams = mixer.GetCore().GetInputParamsInfo().GetCount();
    // With the master at its defaults, this output stands for the signal that reaches the master
    // stage, and the expected narrowed samples are computed from it.
    const auto plain = run.Run(stereo, 512);
    CStereoZeltoMixer narrowed;
    CFilterRun n(narrowed, 2, 512);
    // The master's parameters follow the core's: coreParams + 1 is its spread and coreParams its
    // gain.
    n.Set(coreParams + 1, -100.0);
    n.Set(coreParams, 6.0);
    const auto mono = n.Run(stereo, 512);
    const float k = CStereoMixerChannel::CombinedFactor(CStereoMixerChannel::ToFactors(6.0, -100.0, 0.0));
    // Full narrowing makes the two sides the same sum. They differ by k * (1 + s) * (l - r), which
    // vanishes at s = -1: l = 0.3 and r = 0.1 then give 0.4 * k on both sides.
    const double s = -100.0 * CStereoMixerChannel::PercentFactor;
    for (size_t t = 0; t < plain[0].size(); ++t) {
        const double l = plain[0][t], r = plain[1][t];
        // The equality is exact, so the formula has to keep this shape: worked out in double and
        // rounded to float once at the end. Regrouping it could change the last bit.
        ASSERT_EQ(mono[0][t], static_cast<float>(static_cast<double>(k) * (l - s * r))) << t;
        ASSERT_EQ(mono[1][t], static_cast<float>(static_cast<double>(k) * (r - s * l))) << t;
        ASSERT_NEAR(mono[0][t], mono[1][t], 1e-6) << t;
    }
    EXPECT_EQ(narrowed.GetMaster().GetFactors().p, 0.0);
}

// The left and right totals differ only where a band is panned.
TEST(StereoZeltoMixer, LeftAndRightTotalsFollowTheBandsPan)
{
    CStereoZeltoMixer mixer;
    CFilterRun run(mixer, 2, 512);
    // The curves are refreshed before they are read, so that they reflect parameters set since the
    // previous call. The results are returned by value and stay valid after the next refresh.
    auto totals = [&](double f) {
        mixer.UpdateOutputObjects();
        const auto& curves = mixer.GetOutputCurvesValues();
        return std::pair(curves.GetValue(0).Evaluate(f), curves.GetValue(1).Evaluate(f));
    };
    for (double f : {50.0, 1000.0, 10000.0}) {
        const auto [l, r] = totals(f);
        EXPECT_EQ(l, r) << f;
        EXPECT_NEAR(l, 0.0, 1e-4) << f;
    }
    // The pan makes the sides differ, while the gain on the neighbouring band, which is not
    // panned, applies to both.
    run.Set(FindParam(mixer, "B2 Pan"), 100.0);
    run.Set(FindParam(mixer, "B3 Gain"), 12.0);
    const auto [l, r] = totals(1000.0);
    EXPECT_NE(l, r);
    // Low down, band 1 dominates and it is not panned, so the totals nearly meet again. The
    // tolerance leaves room for the little that band 2 still adds there.
    const auto [l20, r20] = totals(20.0);
    EXPECT_NEAR(l20, r20, 1e-3);
}

TEST(StereoZeltoMixer, AClonePlaysTheSameWithAFreshMaster)
{
    CStereoZeltoMixer mixer;
    const std::vector<std::vector<float>> stereo = {MixerNoise(4096, 5), MixerNoise(4096, 6)};
    // The clone is taken before either filter is initialised, and the caller owns it. Both then go
    // through the same Init and defaults in their own run.
    std::unique_ptr<IFilter> clone(mixer.Clone());
    ASSERT_NE(clone, nullptr);
    CFilterRun a(mixer, 2, 512), b(*clone, 2, 512);
    EXPECT_EQ(a.Run(stereo, 512), b.Run(stereo, 512));
    std::unique_ptr<IFilter> x(CStereoZeltoMixer::CreateInstance()), y(CStereoZeltoMixer::CreateInstance());
    ASSERT_NE(x, nullptr);
    EXPECT_NE(x.get(), y.get());
    // The chain's tail must also cover the core in front of the master, so it has to exceed the
    // master's alone.
    EXPECT_GT(mixer.GetTailLength(), mixer.GetMaster().GetTailLength());
}

TEST(StereoZeltoMixer, BlocksAllocateNothingUnderAutomation)
{
    CStereoZeltoMixer mixer;
    CFilterRun run(mixer, 2, 512);
    CFilterPropertiesVariations variations;
    variations.Configure(mixer, 2);
    // Both ends start as copies of the current values, so just the three parameters changed below
    // differ between start and end.
    variations.GetStart().CopyFrom(run.values);
    variations.GetEnd().CopyFrom(run.values);
    variations.GetEnd().SetChangedParam(FindParam(mixer, "B1 Pan"), 40.0);
    variations.GetEnd().SetChangedParam(FindParam(mixer, "B4 Spread"), -30.0);
    variations.GetEnd().SetChangedParam(FindParam(mixer, "Gain"), -3.0);
    // The ramps are computed ahead of the counted section, for exactly the 512 frames of the block
    // that uses them.
    variations.ComputeVariations(512);
    std::vector<float> l = MixerNoise(512, 7), r = MixerNoise(512, 8), outL(512), outR(512);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {outL.data(), outR.data()};
    // Buffers and context are set up by hand because the harness's Block builds vectors on every
    // call, and those allocations would be counted against the mixer.
    run.ins.SetBuffers(in, 512);
    run.outs.SetBuffers(out, 512);
    CProcessContext context;
    context.inputs = &run.ins;
    context.outputs = &run.outs;
    context.framesCount = 512;
    // A first block runs before the counter exists, so one-time work on the first call is not
    // counted.
    mixer.Process(context);
    ZMTest::CAllocationCounter counter;
    context.variations = &variations;
    mixer.Process(context);
    // After the ramped block comes one without ramps, then a meter update, so leaving automation
    // is covered by the count too.
    context.variations = nullptr;
    mixer.Process(context);
    mixer.UpdateOutputs();
    EXPECT_EQ(counter.GetCount(), 0);
}

// The chain steps the bands' and the master's meters together after its block; each reads as the
// same channel metered alone (a core stepping its own meters, a master metering as it plays).
TEST(StereoZeltoMixer, BandAndMasterMetersReadAsEachChannelMeteredAlone)
{
    const std::vector<std::vector<float>> stereo = {MixerNoise(5000, 15), MixerNoise(5000, 16)};
    // With 3 bands in use the loop at the end still compares all seven channels, so the meters of
    // the idle bands must agree as well.
    for (int32_t bands : {7, 3}) {
        for (int32_t block : {1, 517, 4096}) {
            SCOPED_TRACE(testing::Message() << "bands " << bands << " block " << block);
            CStereoZeltoMixer chain;
            CStereoCore core(PluginsFilters::StereoCoreConfig());
            CStereoMixerChannel master;
            CFilterRun c(chain, 2, 4096), k(core, 2, 4096), m(master, 2, 4096);
            const int32_t coreParams = chain.GetCore().GetInputParamsInfo().GetCount();
            for (CFilterRun* run : {&c, &k}) {
                run->Set(CMultibandIndices::Bands, bands);
                // Looking names up works for both filters because the chain publishes the core's
                // parameters under the same names.
                run->Set(FindParam(run->filter, "B2 Pan"), -40.0);
                run->Set(FindParam(run->filter, "B2 Gain"), 9.0);
                run->Set(FindParam(run->filter, "B1 Spread"), 50.0);
            }
            // Loud enough that the maxima pass 0 dB.
            c.Set(coreParams, 12.0);
            // The master standing alone has its own parameter list, so the index is InputGain here
            // and coreParams in the chain.
            m.Set(CStereoMixerChannel::InputGain, 12.0);
            const auto out = c.Run(stereo, block);
            // This does more than compare samples: it plays the separate core and master, which
            // brings their meters to the same point as the chain's. The master gets the same block
            // length because metering advances block by block.
            EXPECT_EQ(out, m.Run(k.Run(stereo, block), block));
            auto expectSame = [](const CStereoMixerChannel& a, const CStereoMixerChannel& b) {
                for (int32_t side = 0; side < 2; ++side) {
                    EXPECT_EQ(a.GetPeakLevel(side), b.GetPeakLevel(side)) << "side " << side;
                    EXPECT_EQ(a.GetHoldLevel(side), b.GetHoldLevel(side)) << "side " << side;
                    EXPECT_EQ(a.GetMaximum(side), b.GetMaximum(side)) << "side " << side;
                }
            };
            // Confirms that the loud case was reached: a linear maximum above 1.0 is above 0 dB.
            EXPECT_GT(master.GetMaximum(0), 1.0);
            expectSame(chain.GetMaster(), master);
            for (int32_t b = 0; b < 7; ++b) {
                SCOPED_TRACE(testing::Message() << "band " << b);
                expectSame(chain.GetCore().GetChannel(b), core.GetChannel(b));
            }
        }
    }
}

// The vector crossovers against their straightforward per-sample form, in the stereo core.
TEST(StereoZeltoMixer, OutputEqualsThePerSampleFormOfTheCrossovers)
{
    const std::vector<std::vector<float>> stereo = {MixerNoise(3000, 9), MixerNoise(3000, 10)};
    CStereoCore fast(PluginsFilters::StereoCoreConfig()), plain(PluginsFilters::StereoCoreConfig());
    // The plain form is chosen before the harness calls Init, so that core runs without the fast
    // kernels from its first block.
    plain.GetCrossovers().SetUseFastKernels(false);
    CFilterRun a(fast, 2, 512), b(plain, 2, 512);
    for (CFilterRun* run : {&a, &b}) {
        run->Set(CMultibandIndices::Bands, 7);
        for (int32_t c = 0; c < 6; ++c)
            run->Set(CMultibandIndices::Slope(fast.GetChannelParamsCount(), c), 16);
        run->Set(FindParam(run->filter, "B3 Pan"), 60.0);
        run->Set(FindParam(run->filter, "B5 Spread"), -70.0);
    }
    EXPECT_EQ(a.Run(stereo, 512), b.Run(stereo, 512));
}

// The crossover frequencies under linear automation, up one block and down the next, over blocks of
// awkward lengths: both channels of the stereo core as the per-sample form of the crossovers gives them.
TEST(StereoZeltoMixer, AutomatedCrossoversGiveThePerSampleFormsOutput)
{
    // The lengths add up to 2828, the total below, and must be kept in step with it. None exceeds
    // the maxBlock of 1024.
    const std::vector<int32_t> lengths = {1, 2, 3, 517, 256, 1024, 258, 767};
    const size_t total = 2828;
    const std::vector<std::vector<float>> stereo = {MixerNoise(total, 21), MixerNoise(total, 22)};
    CStereoCore fast(PluginsFilters::StereoCoreConfig()), plain(PluginsFilters::StereoCoreConfig());
    plain.GetCrossovers().SetUseFastKernels(false);
    CFilterRun a(fast, 2, 1024), b(plain, 2, 1024);
    const int32_t n = fast.GetChannelParamsCount();
    for (CFilterRun* run : {&a, &b}) {
        run->Set(CMultibandIndices::Bands, 7);
        // Crossovers 0, 2 and 4 get slope 16 and the others 5, so neighbouring crossovers run with
        // different slopes.
        for (int32_t c = 0; c < 6; ++c)
            run->Set(CMultibandIndices::Slope(n, c), c % 2 == 0 ? 16 : 5);
    }
    CFilterPropertiesVariations rampA, rampB;
    rampA.Configure(fast, 2);
    rampB.Configure(plain, 2);
    for (CFilterPropertiesVariations* r : {&rampA, &rampB}) {
        // Both ramps may copy the values of a, because the two runs were given identical settings.
        r->GetStart().CopyFrom(a.values);
        r->GetEnd().CopyFrom(a.values);
    }
    std::vector<std::vector<float>> outA(2, std::vector<float>(total)), outB = outA;
    size_t at = 0;
    bool up = true;
    for (int32_t frames : lengths) {
        for (CFilterPropertiesVariations* r : {&rampA, &rampB}) {
            // Committing comes before the start value is read, as the next end is worked out from
            // that start. A crossover at 1000 heads for 1250 in an upward block, and one at 1250
            // for 1000 in a downward one.
            r->CommitChanges();
            for (int32_t c = 0; c < 6; ++c) {
                const int32_t fi = CMultibandIndices::Frequency(n, c);
                const double f0 = r->GetStart().GetParamsValues().GetValue(fi);
                r->GetEnd().SetChangedParam(fi, up ? f0 * 1.25 : f0 / 1.25);
            }
            // Computed after all six ends are set and for this block's own length, so the ramp
            // spans exactly the frames about to be played.
            r->ComputeVariations(frames);
        }
        up = !up;
        a.Block(stereo, outA, at, frames, &rampA);
        b.Block(stereo, outB, at, frames, &rampB);
        at += static_cast<size_t>(frames);
    }
    // If the lengths fell short, the unplayed end of both outputs would be zeros and compare equal
    // without testing anything.
    ASSERT_EQ(at, total);
    // Two silent outputs would pass the last comparison, but they would fail this one.
    EXPECT_NE(outA[0], outA[1]);
    EXPECT_EQ(outA, outB);
}

// "Stereo SC": the side chain rides along unsplit and, with empty slots, leaves the main output as the
// plain configuration gives it.
TEST(StereoZeltoMixer, TheSideChainConfigurationPlaysTheMainChannelsAsThePlainOne)
{
    const std::vector<std::vector<float>> plainIn = {MixerNoise(2000, 11), MixerNoise(2000, 12)};
    std::vector<std::vector<float>> scIn = plainIn;
    // The side chain follows the main pair, as input channels 2 and 3. Its noise has other seeds,
    // so any of it reaching the output would show.
    scIn.push_back(MixerNoise(2000, 13));
    scIn.push_back(MixerNoise(2000, 14));
    CStereoZeltoMixer plain, sc;
    // Four inputs, two outputs and configuration 0. Run sizes its result by the outputs, so both
    // runs return two channels that can be compared directly.
    CFilterRun a(plain, 2, 512), b(sc, 4, 512, 44100.0, 0, 2);
    EXPECT_STREQ(sc.GetCurrentIOConfiguration()->GetName(), "Stereo SC");
    EXPECT_EQ(b.Run(scIn, 512), a.Run(plainIn, 512));
}

// A host may open the editor before the first block: every meter reads its floor and the spectra
// theirs, in new filters, their clones and once initialised, in both modules.
TEST(ZeltoMixerModules, MetersAndSpectraStartAtTheirFloorBeforeAnyBlock)
{
    auto expectFloors = [](const IFilter& filter, const char* state) {
        const IConstParamInfos& infos = filter.GetOutputParamsInfo();
        const IConstParamsValues& values = filter.GetOutputParamsValues();
        // Stops before the loop if the counts differ, since infos and values are read with the
        // same index. The assertion leaves just this lambda, and the remaining states are still
        // checked.
        ASSERT_EQ(values.GetCount(), infos.GetCount());
        for (int32_t i = 0; i < infos.GetCount(); ++i) {
            EXPECT_EQ(values.GetValue(i), infos.GetItem(i)->GetMin()) << state << ' ' << infos.GetItem(i)->GetName();
            // What a host's view of the outputs starts from.
            EXPECT_EQ(infos.GetItem(i)->GetDefault(), infos.GetItem(i)->GetMin())
                << state << ' ' << infos.GetItem(i)->GetName();
        }
        const IConstCurveInfos& curves = filter.GetOutputCurvesInfo();
        // Spectra are counted so that the check cannot pass by finding none, for instance after a
        // curve is renamed.
        int32_t spectra = 0;
        for (int32_t i = 0; i < curves.GetCount(); ++i) {
            // Response curves are skipped: they describe the filter's settings rather than a
            // measured signal, so they have no such floor.
            if (!std::strstr(curves.GetItem(i)->GetName(), "Spectrum"))
                continue;
            ++spectra;
            for (double f : {20.0, 1000.0, 20000.0})
                EXPECT_LE(filter.GetOutputCurvesValues().GetValue(i).Evaluate(f), -120.0)
                    << state << ' ' << curves.GetItem(i)->GetName() << ' ' << f;
        }
        EXPECT_GT(spectra, 0) << state;
    };
    PluginsFilters::CZeltoMixer mono;
    CStereoZeltoMixer stereo;
    for (IFilter* filter : {static_cast<IFilter*>(&mono), static_cast<IFilter*>(&stereo)}) {
        const std::string module = filter == &mono ? "mono " : "stereo ";
        expectFloors(*filter, (module + "new").c_str());
        // Cloned while the filter is still uninitialised, so the clone is checked in that state as
        // well.
        const std::unique_ptr<IFilter> clone(filter->Clone());
        expectFloors(*clone, (module + "clone").c_str());
        CFilterInitSettings settings;
        settings.maxBlockSize = 512;
        settings.ioConfigurationIndex = 1;
        filter->Init(44100.0, settings);
        // Outputs are refreshed after Init with no block processed, as an editor opened early
        // would do; the refresh itself must not lift a meter or spectrum off its floor.
        filter->UpdateOutputObjects();
        expectFloors(*filter, (module + "initialised").c_str());
    }
}
