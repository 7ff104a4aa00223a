#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "PluginsFilters/MeterTables.h"
#include "PluginsFilters/Stereo/StereoMixerChannel.h"
#include "Support/AllocationCounter.h"

using namespace Pellit::Audio::DSP;
using PluginsFilters::CStereoMixerChannel;

namespace {

// The widened float nearest to 0.01, written out.
constexpr double Percent = 0.009999999776482582;

double FlushedDouble(double y) { return (std::bit_cast<uint64_t>(y) & 0x7FE0000000000000ull) == 0 ? 0.0 : y; }

float NarrowedFloat(double y)
{
    const float f = static_cast<float>(y);
    return (std::bit_cast<uint32_t>(f) & 0x7F800000u) == 0 ? 0.0f : f;
}

// The channel's stage for one frame, from the formulas: spread, pan, gain and the combined factor.
struct CFormula
{
    CFormula(double gain, double spread, double pan)
        : g(std::pow(10.0, 0.05 * gain)),
          s(spread * Percent),
          p(pan * Percent),
          k(static_cast<float>(static_cast<double>(static_cast<float>(1.0 / (1.0 + std::fabs(s)))) * g *
                               static_cast<double>(static_cast<float>(1.0 / (1.0 + std::fabs(p))))))
    {}

    double Left(double l, double r) const { return FlushedDouble((1.0 - p) * static_cast<double>(k) * (l - s * r)); }
    double Right(double l, double r) const { return FlushedDouble((1.0 + p) * static_cast<double>(k) * (r - s * l)); }

    double g, s, p;
    float k;
};

struct CStereoRig
{
    explicit CStereoRig(double rate = 44100.0, int32_t maxBlock = 512, int32_t configuration = 1)
    {
        CFilterInitSettings settings;
        settings.maxBlockSize = maxBlock;
        settings.ioConfigurationIndex = configuration;
        channel.Init(rate, settings);
        values.SetDefaultsFrom(channel);
        channel.SetParamsValues(values);
        values.ClearAllDirty();
        variations.Configure(channel, 2);
    }

    void Set(double gain, double spread, double pan, double reset = 0.0)
    {
        values.SetChangedParam(CStereoMixerChannel::InputGain, gain);
        values.SetChangedParam(CStereoMixerChannel::InputSpread, spread);
        values.SetChangedParam(CStereoMixerChannel::InputPan, pan);
        values.SetChangedParam(CStereoMixerChannel::InputResetMax, reset);
        channel.SetParamsValues(values);
        values.ClearAllDirty();
    }

    // One block of l and r (and a side chain when given) into outL and outR.
    void Block(const std::vector<float>& l, const std::vector<float>& r, std::vector<float>& outL,
               std::vector<float>& outR, const IConstFilterPropertiesVariations* ramps = nullptr,
               std::vector<float>* sideL = nullptr, std::vector<float>* sideR = nullptr)
    {
        const int32_t frames = static_cast<int32_t>(l.size());
        outL.resize(l.size());
        outR.resize(l.size());
        float* in[4] = {const_cast<float*>(l.data()), const_cast<float*>(r.data()), sideL ? sideL->data() : nullptr,
                        sideR ? sideR->data() : nullptr};
        float* out[2] = {outL.data(), outR.data()};
        CAudioStreams& ins = sideL ? inFour : inTwo;
        ins.SetBuffers(in, frames);
        outTwo.SetBuffers(out, frames);
        CProcessContext context;
        context.inputs = &ins;
        context.outputs = &outTwo;
        context.framesCount = frames;
        context.variations = ramps;
        channel.Process(context);
    }

    CStereoMixerChannel channel;
    CFilterProperties values;
    CFilterPropertiesVariations variations;
    CAudioStreams inTwo{2};
    CAudioStreams inFour{4};
    CAudioStreams outTwo{2};
};

std::vector<float> Noise(size_t n, uint32_t seed, float amplitude = 1.0f)
{
    std::vector<float> x(n);
    for (float& v : x) {
        seed = seed * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
    }
    return x;
}

} // namespace

TEST(StereoMixerChannel, DescribesItsInputsOutputsCurvesSlotsAndConfigurations)
{
    CStereoMixerChannel channel;
    const IConstParamInfos& in = channel.GetInputParamsInfo();
    ASSERT_EQ(in.GetCount(), 4);
    const struct
    {
        const char* name;
        int32_t type;
        double min, max;
        const char* unit;
    } inputs[] = {{"Gain", 2, -60.0, 60.0, "dB"},
                  {"Spread", 2, -100.0, 100.0, "%"},
                  {"Pan", 2, -100.0, 100.0, "%"},
                  {"Reset Max", 3, 0.0, 1.0, ""}};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(in.GetItem(i)->GetName(), inputs[i].name);
        EXPECT_EQ(in.GetItem(i)->GetType(), inputs[i].type);
        EXPECT_EQ(in.GetItem(i)->GetMin(), inputs[i].min);
        EXPECT_EQ(in.GetItem(i)->GetMax(), inputs[i].max);
        EXPECT_EQ(in.GetItem(i)->GetDefault(), 0.0);
        EXPECT_STREQ(in.GetItem(i)->GetUnit(), inputs[i].unit);
    }
    const char* outputs[] = {"Peak(L)", "Peak Hold(L)", "Max Peak(L)", "Peak(R)", "Peak Hold(R)", "Max Peak(R)"};
    const IConstParamInfos& out = channel.GetOutputParamsInfo();
    ASSERT_EQ(out.GetCount(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_STREQ(out.GetItem(i)->GetName(), outputs[i]);
        EXPECT_EQ(out.GetItem(i)->GetMin(), -60.0);
        EXPECT_EQ(out.GetItem(i)->GetMax(), i % 3 == 2 ? 10.0 : 0.0);
        EXPECT_STREQ(out.GetItem(i)->GetUnit(), "dB");
    }
    const char* curves[] = {"Frequency Response (Gain)", "Frequency Response (Gain) 1", "Frequency Response (Gain) 2"};
    ASSERT_EQ(channel.GetOutputCurvesInfo().GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_STREQ(channel.GetOutputCurvesInfo().GetItem(i)->GetName(), curves[i]);
    ASSERT_EQ(channel.GetInputCustomPropertiesInfo().GetCount(), 4);
    EXPECT_STREQ(channel.GetInputCustomPropertiesInfo().GetItem(0)->GetName(), "Audio Plug-in Slot 1");
    EXPECT_STREQ(channel.GetInputCustomPropertiesInfo().GetItem(3)->GetName(), "Audio Plug-in Slot 4");
    const auto& configurations = channel.GetIOConfigurations()->GetConfigurations();
    ASSERT_EQ(configurations.GetCount(), 2);
    const IIOConfiguration& sc = *configurations.GetItem(0);
    EXPECT_STREQ(sc.GetName(), "Stereo SC");
    EXPECT_EQ(sc.GetInputs().GetCount(), 4);
    EXPECT_EQ(sc.GetOutputs().GetCount(), 2);
    ASSERT_EQ(sc.GetInputBuses().GetCount(), 2);
    EXPECT_EQ(sc.GetInputBuses().GetItem(0)->GetChannelsCount(), 2);
    EXPECT_STREQ(sc.GetInputBuses().GetItem(1)->GetName(), "Side Chain");
    EXPECT_EQ(sc.GetInputBuses().GetItem(1)->GetChannelsCount(), 2);
    EXPECT_STREQ(configurations.GetItem(1)->GetName(), "Stereo");
    EXPECT_EQ(configurations.GetItem(1)->GetInputs().GetCount(), 2);
    EXPECT_STREQ(channel.GetProductInfo().GetName(), "Mixer Channel");
    EXPECT_STREQ(channel.GetProductInfo().GetVersion(), "2");
}

// Gain, spread and pan against the formulas, bit for bit, with the factors the formulas name.
TEST(StereoMixerChannel, StageFollowsTheFormulasForATableOfSettings)
{
    const struct
    {
        double gain, spread, pan;
    } cases[] = {{0.0, 0.0, 0.0},    {6.0, 0.0, 0.0},      {-60.0, 0.0, 0.0},  {60.0, 0.0, 0.0},
                 {0.0, -100.0, 0.0}, {0.0, 100.0, 0.0},    {0.0, 0.0, 100.0},  {0.0, 0.0, -100.0},
                 {0.0, 0.0, 50.0},   {-12.5, 37.0, -20.0}, {3.0, -50.0, 75.0}, {-6.0, 100.0, -100.0}};
    const std::vector<float> l = {0.5f, -0.25f, 0.9f, 1e-30f, 0.0f, -0.7f, 1.5f, 1e-38f};
    const std::vector<float> r = {-0.25f, 0.75f, 0.9f, 1e-30f, 0.3f, 0.3f, -1.5f, 0.0f};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gain << " dB, spread " << c.spread << ", pan " << c.pan);
        CStereoRig rig;
        rig.Set(c.gain, c.spread, c.pan);
        const CFormula f(c.gain, c.spread, c.pan);
        EXPECT_EQ(rig.channel.GetFactors().g, f.g);
        EXPECT_EQ(rig.channel.GetFactors().s, f.s);
        EXPECT_EQ(rig.channel.GetFactors().p, f.p);
        EXPECT_EQ(rig.channel.GetCombinedFactor(), f.k);
        std::vector<float> outL, outR;
        rig.Block(l, r, outL, outR);
        for (size_t i = 0; i < l.size(); ++i) {
            EXPECT_EQ(outL[i], NarrowedFloat(f.Left(l[i], r[i]))) << i;
            EXPECT_EQ(outR[i], NarrowedFloat(f.Right(l[i], r[i]))) << i;
        }
    }
}

// What the settings amount to, in the terms a user reads them.
TEST(StereoMixerChannel, SpreadAndPanExtremesGiveMonoSideAndBalance)
{
    EXPECT_EQ(CFormula(0.0, -100.0, 0.0).s, -0.9999999776482582);
    EXPECT_EQ(CFormula(0.0, 0.0, 50.0).p, 0.4999999888241291);
    const std::vector<float> l = {0.5f}, r = {-0.25f};
    std::vector<float> outL, outR;
    {
        // Spread -100 %: both sides carry (nearly) the mono mix at unchanged level.
        CStereoRig rig;
        rig.Set(0.0, -100.0, 0.0);
        rig.Block(l, r, outL, outR);
        EXPECT_NEAR(outL[0], 0.125f, 1e-7);
        EXPECT_NEAR(outR[0], 0.125f, 1e-7);
        EXPECT_NE(outL[0], outR[0]);
    }
    {
        // Spread +100 %: the difference, in opposite polarity.
        CStereoRig rig;
        rig.Set(0.0, 100.0, 0.0);
        rig.Block(l, r, outL, outR);
        EXPECT_NEAR(outL[0], 0.375f, 1e-7);
        EXPECT_NEAR(outR[0], -0.375f, 1e-7);
    }
    {
        // Pan +100 %: the left side near -159 dB (not silence), the right at its gain.
        CStereoRig rig;
        rig.Set(0.0, 0.0, 100.0);
        rig.Block({1.0f}, {1.0f}, outL, outR);
        EXPECT_NEAR(outL[0], 1.1175870895385742e-8, 1e-15);
        EXPECT_NEAR(outR[0], 1.0f, 1e-7);
    }
    {
        // Pan 50 %: a third on the left.
        CStereoRig rig;
        rig.Set(0.0, 0.0, 50.0);
        rig.Block({1.0f}, {1.0f}, outL, outR);
        EXPECT_NEAR(outL[0], 1.0 / 3.0, 1e-7);
        EXPECT_NEAR(outR[0], 1.0f, 1e-7);
    }
}

// A ramp of all three values: every frame from the increments the formulas step, the last values exact.
TEST(StereoMixerChannel, RampsStepTheFactorsEveryFrameAndEndOnTheEndValues)
{
    CStereoRig rig;
    rig.Set(-6.0, -40.0, 30.0);
    CFilterProperties& start = rig.variations.GetStart();
    CFilterProperties& end = rig.variations.GetEnd();
    start.CopyFrom(rig.values);
    end.CopyFrom(rig.values);
    end.ClearAllDirty();
    end.SetChangedParam(CStereoMixerChannel::InputGain, 6.0);
    end.SetChangedParam(CStereoMixerChannel::InputSpread, 80.0);
    end.SetChangedParam(CStereoMixerChannel::InputPan, -70.0);
    const int32_t n = 300;
    rig.variations.ComputeVariations(n);
    const std::vector<float> l = Noise(n, 3), r = Noise(n, 4);
    std::vector<float> outL, outR;
    rig.Block(l, r, outL, outR, &rig.variations);

    const IConstVariationRows& rows = rig.variations.GetVariations(InputKindParams);
    ASSERT_GE(rows.GetCount(), 1);
    struct CRecord
    {
        double g, s, p;
    };
    auto load = [](const IConstParamsValues& v) {
        return CRecord{std::pow(10.0, 0.05 * v.GetValue(0)), v.GetValue(1) * Percent, v.GetValue(2) * Percent};
    };
    CRecord rec[3] = {{std::pow(10.0, 0.05 * -6.0), -40.0 * Percent, 30.0 * Percent}, {1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}};
    const int32_t orders = std::min(rows.GetCount(), 2);
    for (int32_t i = 0; i < orders; ++i)
        rec[i + 1] = load(*rows.GetItem(i));
    auto k = [](const CRecord& x) {
        return static_cast<float>(static_cast<double>(static_cast<float>(1.0 / (1.0 + std::fabs(x.s)))) * x.g *
                                  static_cast<double>(static_cast<float>(1.0 / (1.0 + std::fabs(x.p)))));
    };
    float kk = k(rec[0]);
    for (int32_t t = 0; t < n; ++t) {
        const double a = l[t], b = r[t];
        ASSERT_EQ(outL[t], NarrowedFloat(FlushedDouble((1.0 - rec[0].p) * kk * (a - rec[0].s * b)))) << t;
        ASSERT_EQ(outR[t], NarrowedFloat(FlushedDouble((1.0 + rec[0].p) * kk * (b - rec[0].s * a)))) << t;
        for (int32_t i = orders - 1; i >= 0; --i)
            rec[i] = {rec[i].g * rec[i + 1].g, rec[i].s + rec[i + 1].s, rec[i].p + rec[i + 1].p};
        kk = k(rec[0]);
    }
    const CFormula last(6.0, 80.0, -70.0);
    EXPECT_EQ(rig.channel.GetFactors().g, last.g);
    EXPECT_EQ(rig.channel.GetFactors().s, last.s);
    EXPECT_EQ(rig.channel.GetFactors().p, last.p);
    EXPECT_EQ(rig.channel.GetCombinedFactor(), last.k);
}

// Each side's followers against the peak meter's own follower step, bit for bit, with bursts and
// silences so that rise, hold, release and flush are all met; the dB outputs read the levels.
TEST(StereoMixerChannel, EachSideMetersItsOwnOutput)
{
    CStereoRig rig(48000.0, 4096);
    rig.Set(3.0, 25.0, -40.0);
    std::vector<float> l(4096), r(4096);
    const std::vector<float> nl = Noise(4096, 5, 3.0f), nr = Noise(4096, 6, 0.4f);
    for (size_t s = 0; s < l.size(); ++s) {
        const float burst = (s / 300) % 2 == 0 ? 1.0f : 1e-30f;
        l[s] = burst * nl[s];
        r[s] = (s / 500) % 2 == 0 ? nr[s] : 1e-32f;
    }
    Filters::CPeakFollower peak, hold;
    Filters::ComputeMeterCoefficient(hold, 0.0, static_cast<uint32_t>(std::trunc(48000.0 * 1.5 + 0.5)), 48000.0 * 0.8);
    Filters::ComputeMeterCoefficient(peak, 0.0, 0, 48000.0 * 0.6);
    Filters::CPeakFollowerState ps[2], hs[2];
    double maximum[2] = {0.0, 0.0};
    const CFormula f(3.0, 25.0, -40.0);
    std::vector<float> outL, outR;
    for (int32_t block = 0; block < 3; ++block) {
        rig.Block(l, r, outL, outR);
        for (size_t s = 0; s < l.size(); ++s) {
            const double y[2] = {f.Left(l[s], r[s]), f.Right(l[s], r[s])};
            for (int32_t side = 0; side < 2; ++side) {
                peak.Process(ps[side], y[side]);
                maximum[side] = std::max(maximum[side], ps[side].level);
                hold.Process(hs[side], std::fabs(ps[side].level));
            }
        }
        for (int32_t side = 0; side < 2; ++side) {
            ASSERT_EQ(rig.channel.GetPeakLevel(side), ps[side].level) << block << " side " << side;
            ASSERT_EQ(rig.channel.GetHoldLevel(side), hs[side].level) << block << " side " << side;
            ASSERT_EQ(rig.channel.GetMaximum(side), maximum[side]) << block << " side " << side;
        }
    }
    ASSERT_GT(maximum[0], 1.0);
    ASSERT_LT(maximum[1], 1.0);
    rig.channel.UpdateOutputs();
    const IConstParamsValues& v = rig.channel.GetOutputParamsValues();
    EXPECT_EQ(v.GetValue(CStereoMixerChannel::OutputPeakL), PluginsFilters::MeterLevelTodB(ps[0].level));
    EXPECT_EQ(v.GetValue(CStereoMixerChannel::OutputPeakHoldR), PluginsFilters::MeterLevelTodB(hs[1].level));
    EXPECT_EQ(v.GetValue(CStereoMixerChannel::OutputMaxPeakL), PluginsFilters::MeterOverTodB(maximum[0]));
    EXPECT_GT(v.GetValue(CStereoMixerChannel::OutputMaxPeakL), 0.0);
    EXPECT_EQ(v.GetValue(CStereoMixerChannel::OutputMaxPeakR), PluginsFilters::MeterLevelTodB(maximum[1]));
    EXPECT_LE(v.GetValue(CStereoMixerChannel::OutputPeakHoldL), 0.0);
}

TEST(StereoMixerChannel, EachChangeOfResetMaxClearsBothMaxima)
{
    CStereoRig rig;
    const std::vector<float> l(64, 0.5f), r(64, -0.25f);
    std::vector<float> outL, outR;
    auto hitThenSet = [&](double reset) {
        rig.Block(l, r, outL, outR);
        EXPECT_GT(rig.channel.GetMaximum(0), 0.4);
        EXPECT_GT(rig.channel.GetMaximum(1), 0.2);
        rig.Set(0.0, 0.0, 0.0, reset);
        return rig.channel.GetMaximum(0) + rig.channel.GetMaximum(1);
    };
    EXPECT_EQ(hitThenSet(1.0), 0.0);
    EXPECT_GT(hitThenSet(1.0), 0.6); // left on: no further clear
    EXPECT_EQ(hitThenSet(0.0), 0.0);
}

TEST(StereoMixerChannel, TailIsThePeakHoldsDecayAtEveryRate)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        CStereoRig rig(rate);
        const double hold = std::trunc(1.5 * rate + 0.5);
        const double release = std::trunc(0.8 * rate);
        EXPECT_EQ(rig.channel.GetTailLength(), static_cast<int32_t>(hold + std::trunc(3.5 * release))) << rate;
        EXPECT_EQ(rig.channel.GetLatency(), 0);
    }
}

TEST(StereoMixerChannel, ValuesBeforeInitOrOfAnotherCountLeaveTheFactors)
{
    CStereoMixerChannel channel;
    CFilterProperties p;
    p.SetDefaultsFrom(channel);
    p.SetChangedParam(CStereoMixerChannel::InputGain, 20.0);
    channel.SetParamsValues(p);
    EXPECT_EQ(channel.GetCombinedFactor(), 1.0f);

    CStereoRig rig;
    rig.Set(6.0, 10.0, 10.0);
    const float k = rig.channel.GetCombinedFactor();
    CFilterProperties three;
    three.paramsValues.SetCount(3);
    for (int32_t i = 0; i < 3; ++i)
        three.paramsValues.SetValue(i, 40.0);
    three.dirtyFlags[InputKindParams].SetCount(3);
    rig.channel.SetParamsValues(three);
    EXPECT_EQ(rig.channel.GetCombinedFactor(), k);
}

// "Stereo SC" carries the side chain on streams 2 and 3 of its own buffers; "Stereo" has none. A block
// of 0 frames leaves the outputs as they were.
TEST(StereoMixerChannel, SideChainAndEmptyBlocks)
{
    CStereoRig sc(44100.0, 512, 0);
    std::vector<float> l(128, 0.25f), r(128, -0.5f), sideL(128, 0.125f), sideR(128, 0.0625f), outL, outR;
    sc.Block(l, r, outL, outR, nullptr, &sideL, &sideR);
    EXPECT_EQ(outL[5], 0.25f);
    EXPECT_EQ(outR[5], -0.5f);
    CStereoRig plain;
    std::vector<float> none, keepL = {7.0f}, keepR = {8.0f};
    float* in[2] = {nullptr, nullptr};
    float* out[2] = {keepL.data(), keepR.data()};
    plain.inTwo.SetBuffers(in, 0);
    plain.outTwo.SetBuffers(out, 0);
    CProcessContext context;
    context.inputs = &plain.inTwo;
    context.outputs = &plain.outTwo;
    plain.channel.Process(context);
    EXPECT_EQ(keepL[0], 7.0f);
    EXPECT_EQ(keepR[0], 8.0f);
}

TEST(StereoMixerChannel, CurvesShowGainAndEachSidesGainWithPan)
{
    CStereoRig rig;
    rig.Set(6.0, 50.0, 40.0);
    auto& dirty = rig.channel.GetOutputCurvesDirty();
    for (int32_t i = 0; i < 3; ++i)
        dirty.GetItem(i)->ClearDirty();
    rig.channel.UpdateOutputObjects();
    const double g = std::pow(10.0, 0.05 * 6.0), p = 40.0 * Percent;
    const double expected[3] = {g, (1.0 - p) * g * (1.0 / (1.0 + p)), (1.0 + p) * g * (1.0 / (1.0 + p))};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(dirty.GetItem(i)->IsDirty()) << i;
        EXPECT_EQ(rig.channel.GetOutputCurvesValues().GetValue(i).Evaluate(1000.0), expected[i]) << i;
        dirty.GetItem(i)->ClearDirty();
    }
    // A change of spread alone moves no curve.
    rig.Set(6.0, -20.0, 40.0);
    rig.channel.UpdateOutputObjects();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(dirty.GetItem(i)->IsDirty()) << i;
}

TEST(StereoMixerChannel, BlocksAllocateNothingWithRampsSideChainOrAnUnannouncedBlockSize)
{
    CStereoRig rig(44100.0, -1, 0);
    rig.Set(0.0, 20.0, -30.0);
    CFilterProperties& start = rig.variations.GetStart();
    CFilterProperties& end = rig.variations.GetEnd();
    start.CopyFrom(rig.values);
    end.CopyFrom(rig.values);
    end.SetChangedParam(CStereoMixerChannel::InputPan, 30.0);
    rig.variations.ComputeVariations(4096);
    std::vector<float> l(4096, 0.1f), r(4096, 0.2f), sideL(4096, 0.3f), sideR(4096, 0.4f), outL(4096), outR(4096);
    ZMTest::CAllocationCounter counter;
    rig.Block(l, r, outL, outR, nullptr, &sideL, &sideR);
    rig.Block(l, r, outL, outR, &rig.variations, &sideL, &sideR);
    rig.channel.UpdateOutputs();
    rig.channel.UpdateOutputObjects();
    EXPECT_EQ(counter.GetCount(), 0);
}

namespace {

// A hosted plug-in of one channel that delays it by a set number of samples.
class CDelayProcessor : public Pellit::Audio::Plugin::IAudioProcessor
{
public:
    explicit CDelayProcessor(int32_t delay) : info(1, 1, nullptr, nullptr), delay(delay), history(4096, 0.0f) {}

    const IProcessInfo* GetIOConfigurations() const override { return &info; }
    const IIOConfiguration* GetCurrentIOConfiguration() const override { return &info; }
    int32_t GetTailLength() const override { return delay; }
    int32_t GetLatency() const override { return delay; }
    void SetProcessingConfig(double, const CFilterInitSettings&) override {}
    void RestartProcessing() override {}
    void Process(const CProcessContext& context) noexcept override
    {
        const IAudioStream& in = *context.inputs->GetItem(0);
        IAudioStream& out = *context.outputs->GetItem(0);
        for (int32_t t = 0; t < context.framesCount; ++t) {
            history[static_cast<size_t>(written % 4096)] = in.GetConstBuffer()[t * in.GetStride()];
            out.GetBuffer()[t * out.GetStride()] = history[static_cast<size_t>((written - delay + 4096) % 4096)];
            ++written;
        }
    }
    void Reset() override {}
    void Suspend() override {}
    void SetBypass(bool) override {}
    bool IsBypassed() const override { return false; }

private:
    CProcessInfo info;
    int32_t delay;
    std::vector<float> history;
    int64_t written = 0;
};

// A slot value holding the delaying plug-in, routed to the left channel only.
class CLeftDelayValue : public Pellit::DataModel::Objects::IDynamicPropertyValue,
                        public Pellit::Audio::Plugin::IAudioPlugin
{
public:
    explicit CLeftDelayValue(int32_t delay)
        : processor(delay),
          info("Maker", "Delay", "1.0", nullptr, nullptr, FilterCategoryEffect)
    {
        map.SetInputsCount(1);
        map.SetInputMap(0, 0);
        map.SetOutputsCount(1);
        map.SetOutputMap(0, 0);
    }

    const void* GetObject(const char* id) const override { return const_cast<CLeftDelayValue*>(this)->GetObject(id); }
    void* GetObject(const char* id) override
    {
        if (std::string(id) == HostedPluginObjectId)
            return static_cast<Pellit::Audio::Plugin::IAudioPlugin*>(this);
        if (std::string(id) == ProcessorIOMapObjectId)
            return &map;
        return nullptr;
    }
    const char* GetClassID() const override { return "{left-delay}"; }
    bool Serialize(Pellit::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Pellit::Serialization::IReadDataStream&) override { return true; }
    IDynamicPropertyValue* Clone() const override { return nullptr; }
    bool IsEqual(const IDynamicPropertyValue&) const override { return false; }
    const IConstFilterProductInfo& GetProductInfo() const override { return info; }
    Pellit::Audio::Plugin::IAudioProcessor* GetProcessor() override { return &processor; }

private:
    CDelayProcessor processor;
    CFilterProductInfo info;
    CProcessorIOMap map;
};

} // namespace

// A plug-in that delays only the left side: the right is delayed as much, so both leave aligned, and
// the plug-in's latency is the channel's.
TEST(StereoMixerChannel, ASideDelayedByAPlugInIsMatchedOnTheOtherSide)
{
    for (int32_t slot : {0, 2}) {
        SCOPED_TRACE(slot);
        CStereoRig rig(44100.0, 256);
        auto* holder = new CCustomPropertyItem(new CLeftDelayValue(37));
        rig.values.customPropertiesValues.SetValue(slot, *holder);
        holder->Release();
        rig.values.dirtyFlags[InputKindCustomProperties][slot].SetDirty();
        rig.channel.SetParamsValues(rig.values);
        rig.values.ClearAllDirty();
        EXPECT_EQ(rig.channel.GetLatency(), 37);
        EXPECT_EQ(rig.channel.GetTailLength(), 37 + static_cast<int32_t>(std::trunc(1.5 * 44100.0 + 0.5) +
                                                                         std::trunc(3.5 * std::trunc(0.8 * 44100.0))));
        const std::vector<float> l = Noise(1024, 11), r = Noise(1024, 12);
        std::vector<std::vector<float>> a, b, outA(4, std::vector<float>(256)), outB(4, std::vector<float>(256));
        for (size_t s = 0; s < l.size(); s += 256) {
            a.emplace_back(l.begin() + s, l.begin() + s + 256);
            b.emplace_back(r.begin() + s, r.begin() + s + 256);
        }
        ZMTest::CAllocationCounter counter;
        for (size_t i = 0; i < a.size(); ++i)
            rig.Block(a[i], b[i], outA[i], outB[i]);
        EXPECT_EQ(counter.GetCount(), 0);
        std::vector<float> outL, outR;
        for (size_t i = 0; i < a.size(); ++i) {
            outL.insert(outL.end(), outA[i].begin(), outA[i].end());
            outR.insert(outR.end(), outB[i].begin(), outB[i].end());
        }
        EXPECT_EQ(rig.channel.GetAligner().GetChannelDelay(0), 0);
        EXPECT_EQ(rig.channel.GetAligner().GetChannelDelay(1), 37);
        for (size_t t = 0; t < l.size(); ++t) {
            ASSERT_EQ(outL[t], t < 37 ? 0.0f : l[t - 37]) << t;
            ASSERT_EQ(outR[t], t < 37 ? 0.0f : r[t - 37]) << t;
        }
    }
}

// The core steps its channels' meters together (a vector lane per side): each channel must end every
// block exactly where it ends alone, with odd block lengths, constant factors and ramps, and a "Reset
// Max" edge met between a block and the stepping of its levels.
TEST(StereoMixerChannel, GroupedMetersMatchEachChannelAlone)
{
    // 6 lanes, 10 (the last vector half padding) and 16 (four full vectors).
    for (const int32_t Channels : {3, 5, 8}) {
        SCOPED_TRACE(testing::Message() << Channels << " channels");
        std::vector<std::unique_ptr<CStereoRig>> alone, grouped;
        CStereoMixerChannel* group[8];
        for (int32_t c = 0; c < Channels; ++c) {
            alone.push_back(std::make_unique<CStereoRig>(1000.0, 1024));
            grouped.push_back(std::make_unique<CStereoRig>(1000.0, 1024));
            for (auto* rig : {alone.back().get(), grouped.back().get()}) {
                rig->Set(c - 2.0, 20.0 * c - 40.0, 15.0 * c - 30.0);
                rig->variations.GetStart().CopyFrom(rig->values);
                rig->variations.GetEnd().CopyFrom(rig->values);
                rig->variations.GetEnd().SetChangedParam(CStereoMixerChannel::InputPan, 50.0);
            }
            grouped.back()->channel.SetMetersDeferred(true);
            group[c] = &grouped.back()->channel;
        }
        uint32_t seed = 9;
        std::vector<float> la, ra, lb, rb;
        for (int32_t block = 0; block < 12; ++block) {
            const size_t frames = block % 3 == 0 ? 1021 : (block % 3 == 1 ? 3 : 1024);
            for (int32_t c = 0; c < Channels; ++c) {
                const float amplitude = (block + c) % 4 == 0 ? 3.0f : 1e-30f;
                std::vector<float> l = Noise(frames, seed++), r = Noise(frames, seed++);
                for (size_t t = 0; t < frames; ++t) {
                    l[t] *= amplitude;
                    r[t] *= (block + c) % 3 == 0 ? 1.0f : 1e-31f;
                }
                const bool ramp = block % 4 == 2;
                for (auto* rig : {alone[c].get(), grouped[c].get()})
                    rig->variations.ComputeVariations(static_cast<int32_t>(frames));
                alone[c]->Block(l, r, la, ra, ramp ? &alone[c]->variations : nullptr);
                grouped[c]->Block(l, r, lb, rb, ramp ? &grouped[c]->variations : nullptr);
                ASSERT_EQ(la, lb) << block << " channel " << c;
                ASSERT_EQ(ra, rb) << block << " channel " << c;
                ASSERT_TRUE(grouped[c]->channel.HasPendingMeters());
                if (block == 5 && c == 1) {
                    alone[c]->Set(c - 2.0, 20.0 * c - 40.0, 15.0 * c - 30.0, 1.0);
                    grouped[c]->Set(c - 2.0, 20.0 * c - 40.0, 15.0 * c - 30.0, 1.0);
                }
            }
            CStereoMixerChannel::RunPendingMeters(group, Channels);
            for (int32_t c = 0; c < Channels; ++c) {
                const CStereoMixerChannel& x = alone[c]->channel;
                const CStereoMixerChannel& y = grouped[c]->channel;
                ASSERT_FALSE(y.HasPendingMeters());
                for (int32_t side = 0; side < 2; ++side) {
                    ASSERT_EQ(y.GetPeakLevel(side), x.GetPeakLevel(side)) << block << " channel " << c;
                    ASSERT_EQ(y.GetHoldLevel(side), x.GetHoldLevel(side)) << block << " channel " << c;
                    ASSERT_EQ(y.GetMaximum(side), x.GetMaximum(side)) << block << " channel " << c;
                }
            }
        }
    }
}
