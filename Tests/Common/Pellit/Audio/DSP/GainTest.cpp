/*
 * Exercises a gain filter through its public interface: a fixed level, ramps given as variation
 * rows, published response curves, cloning, and bit equality between one and two channels. The
 * tests share a fixture whose gain pointer is null until Make runs, so Make comes before SetGain
 * and Run. The level reaches the filter as a parameter value, while a ramp travels with the block
 * through the process context.
 */
#include "Common/Pellit/Audio/DSP/Gain.h"

#include "TestStreams.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>

using namespace Pellit::Audio::DSP;
using DSPTest::CTestStreams;
using Pellit::Audio::DSP::Filters::CGain;

namespace {

struct GainFixture : ::testing::Test
{
    CGain::CSettings settings;
    std::unique_ptr<CGain> gain;
    CFilterPropertiesVariations variations;

    // Replaces any earlier filter, so a level set before this call is lost. The variations are
    // reset last because they take their defaults from the new filter.
    void Make(uint32_t channels, int32_t inputs = -1, int32_t outputs = -1)
    {
        settings.channels = channels;
        gain = std::make_unique<CGain>(settings);
        CFilterInitSettings init;
        init.inputsCount = inputs;
        init.outputsCount = outputs;
        gain->Init(44100.0, init);
        variations.ResetToDefaults(*gain, 2);
    }

    // Starts from the filter's defaults and changes parameter 0 alone, so levels replace one
    // another and do not add up.
    void SetGain(double dB)
    {
        CFilterProperties properties;
        properties.SetDefaultsFrom(*gain);
        properties.SetChangedParam(0, dB);
        gain->SetParamsValues(properties);
    }

    void Run(CTestStreams& in, CTestStreams& out, int32_t frames, const IConstFilterPropertiesVariations* v = nullptr)
    {
        CProcessContext context;
        context.inputs = &in.Streams();
        context.outputs = &out.Streams();
        context.framesCount = frames;
        context.variations = v;
        gain->Process(context);
    }
};

} // namespace

TEST_F(GainFixture, SixDecibelsDoublesNearly)
{
    Make(1);
    SetGain(6.0);
    // 10^(6/20) is 1.99526, which takes the 0.5 input to 0.99763.
    EXPECT_NEAR(gain->GetCurrentGain(), 1.9953f, 1e-4f);
    CTestStreams in(1, 4, 0.5f), out(1, 4);
    // Created after the streams and the filter, whose own allocations would otherwise be counted;
    // processing itself must allocate nothing.
    ZMTest::CAllocationCounter counter;
    Run(in, out, 4);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_NEAR(out[0][3], 0.99763f, 1e-5f);
}

TEST_F(GainFixture, DefaultPassesSamplesAndPublishesAFlatResponse)
{
    Make(2);
    CTestStreams in(2, 16), out(2, 16);
    in.FillRamp();
    Run(in, out, 16);
    EXPECT_EQ(out[1][15], in[1][15]);
    gain->UpdateOutputObjects();
    EXPECT_EQ(gain->GetOutputCurvesValues().GetValue(0).Evaluate(1000.0), 1.0);
    EXPECT_FALSE(gain->GetOutputCurvesDirty().GetItem(0)->IsDirty());

    SetGain(-6.0);
    gain->UpdateOutputObjects();
    EXPECT_TRUE(gain->GetOutputCurvesDirty().GetItem(0)->IsDirty());
    // 10^(-6/20) is 0.50119, and a pure gain has the same response at 50 Hz as at any other
    // frequency.
    EXPECT_NEAR(gain->GetOutputCurvesValues().GetValue(0).Evaluate(50.0), 0.50119, 1e-5);
    EXPECT_FALSE(gain->GetOutputCurvesDirty().GetItem(1)->IsDirty());
    EXPECT_EQ(gain->GetOutputCurvesValues().GetValue(1).Evaluate(50.0), 0.0);
}

TEST_F(GainFixture, ExtraOutputsReceiveSilenceAndSubnormalsFlush)
{
    Make(2, 1, 2);
    // The outputs start at 9 so that a zero found later proves the filter wrote it.
    CTestStreams in(1, 4, 1e-39f), out(2, 4, 9.0f);
    Run(in, out, 4);
    EXPECT_EQ(out[1][0], 0.0f);
    EXPECT_EQ(out[0][0], 0.0f); // 1e-39 * 1.0 is subnormal
    // The equality above also accepts -0.0, so the sign bit is checked separately.
    EXPECT_FALSE(std::signbit(out[0][0]));
}

TEST_F(GainFixture, TooFewStreamsSkipTheBlock)
{
    Make(2);
    // One input stream for a filter made with two channels: the block is dropped whole, and even
    // output 0, which has an input, keeps its 9.
    CTestStreams in(1, 4, 1.0f), out(2, 4, 9.0f);
    Run(in, out, 4);
    EXPECT_EQ(out[0][0], 9.0f);
}

TEST_F(GainFixture, OneVariationRowRampsLinearlyInDecibels)
{
    Make(1);
    SetGain(0.0);
    const int32_t frames = 100;
    // The end value is 5 dB over 100 frames, so the single row holds a slope of 0.05 dB per
    // sample.
    variations.GetEnd().SetChangedParam(0, 0.05 * frames);
    variations.ComputeVariations(frames);
    ASSERT_EQ(variations.GetVariations(0).GetCount(), 1);
    CTestStreams in(1, frames, 1.0f), out(1, frames);
    ZMTest::CAllocationCounter counter;
    Run(in, out, frames, &variations);
    EXPECT_EQ(counter.GetCount(), 0);
    // Frame 0 plays at the starting level and stepping begins after it, which puts the last frame
    // at 4.95 dB and not at 5.
    EXPECT_NEAR(20.0 * std::log10(out[0][0]), 0.0, 1e-6);
    EXPECT_NEAR(20.0 * std::log10(out[0][frames - 1]), 0.05 * (frames - 1), 1e-3);
    // The end properties set the gain exactly, without the drift of the stepping.
    EXPECT_EQ(gain->GetCurrentGain(), static_cast<float>(std::pow(10.0, 0.05 * 0.05 * frames)));
}

TEST_F(GainFixture, SecondVariationRowStepsTheSlopeBeforeTheGain)
{
    Make(1);
    SetGain(0.0);
    // Slope 1 dB per sample, growing by 0.5 dB per sample: frame t is at t + 0.25 t (t + 1) dB.
    variations.SetVariationsCount(2);
    // Row 0 is the slope and row 1 its growth. With the slope stepped first, the frames are at 0,
    // 1.5, 3.5 and 6 dB; stepping the gain first would put frame 1 at 1 dB.
    for (int32_t r = 0; r < 2; ++r) {
        variations.GetVariationRows(0)[r].SetCount(1);
        variations.GetVariationRows(0)[r].SetValue(0, r == 0 ? 1.0 : 0.5);
    }
    CTestStreams in(1, 4, 1.0f), out(1, 4);
    Run(in, out, 4, &variations);
    for (int32_t t = 0; t < 4; ++t)
        EXPECT_NEAR(20.0 * std::log10(out[0][t]), t + 0.25 * t * (t + 1), 1e-4) << t;
}

TEST_F(GainFixture, CloneReportsTheSameConfigurationAndProductInfo)
{
    Make(2);
    SetGain(3.0);
    std::unique_ptr<IFilter> copy(gain->Clone());
    EXPECT_EQ(copy->GetIOConfigurations()->GetInputs().GetCount(), 2);
    EXPECT_EQ(copy->GetIOConfigurations()->GetOutputs().GetCount(), 2);
    EXPECT_STREQ(copy->GetProductInfo().GetName(), "Quillfen's Gain");
    EXPECT_EQ(copy->GetProductInfo().GetCategory(), 13);
    EXPECT_STREQ(copy->GetOutputCurvesInfo().GetItem(0)->GetName(), "Frequency Response (Gain)");
    EXPECT_EQ(dynamic_cast<CGain*>(copy.get())->GetCurrentGain(), gain->GetCurrentGain());
    EXPECT_STREQ(copy->GetInputParamsInfo().GetItem(0)->GetUnit(), "dB");
}

// A single channel takes its own path; it gives the samples of the frame path that several channels
// take, bit for bit, still and with one or two ramp rows, subnormal products flushed.
TEST_F(GainFixture, OneChannelGivesTheSamplesOfTheFramePath)
{
    const int32_t frames = 37;
    for (int32_t rows = 0; rows <= 2; ++rows) {
        std::unique_ptr<CGain> gains[2];
        CFilterPropertiesVariations v[2];
        for (int32_t k = 0; k < 2; ++k) {
            Make(static_cast<uint32_t>(k + 1));
            SetGain(3.7);
            v[k].ResetToDefaults(*gain, 2);
            v[k].SetVariationsCount(rows);
            for (int32_t r = 0; r < rows; ++r) {
                v[k].GetVariationRows(0)[r].SetCount(1);
                v[k].GetVariationRows(0)[r].SetValue(0, r == 0 ? 0.3 : -0.02);
            }
            // Make overwrites the fixture's filter, so the finished one is parked here and moved
            // back whenever Run needs it.
            gains[k] = std::move(gain);
        }
        // The second block starts from the state the first one left, so a difference in the
        // carried gain or slope would show up too.
        for (int32_t block = 0; block < 2; ++block) {
            CTestStreams in1(1, frames), in2(2, frames), out1(1, frames), out2(2, frames);
            for (int32_t t = 0; t < frames; ++t)
                in1[0][t] = in2[0][t] = in2[1][t] = (t % 5 == 0 ? 1e-38f : 0.37f) * static_cast<float>(t - 11);
            for (int32_t k = 0; k < 2; ++k) {
                gain = std::move(gains[k]);
                Run(k == 0 ? in1 : in2, k == 0 ? out1 : out2, frames, rows > 0 ? &v[k] : nullptr);
                gains[k] = std::move(gain);
            }
            // Comparing bit patterns tells -0.0 from 0.0, which a float comparison would not.
            for (int32_t t = 0; t < frames; ++t)
                ASSERT_EQ(std::bit_cast<uint32_t>(out1[0][t]), std::bit_cast<uint32_t>(out2[0][t]))
                    << "rows " << rows << " block " << block << " frame " << t;
        }
    }
}
