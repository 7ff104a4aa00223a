/*
 * Checks the spectrum analyzer from the sizing of its transforms to the curves it publishes. Most
 * tests go through the fixture: Make builds and initialises an analyzer, Set changes one
 * parameter, Run feeds one block, and UpdateOutputs followed by UpdateOutputObjects turns the
 * analysed samples into readable curves. Make has to come first, since Set and Run dereference the
 * analyzer it creates and Set reuses the properties it filled. Test sines sit exactly on a bin, so
 * their expected levels can be given in decibels.
 */
#include "Common/Pellit/Audio/DSP/SpectrumAnalyzer.h"

#include "TestStreams.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Pellit::Audio::DSP;
using DSPTest::CTestStreams;
using Pellit::Audio::DSP::Filters::CSpectrumAnalyzer;

namespace {

// Replaces the analyzer's seed source so that the random phase can be predicted; 5489 is also the
// default seed of std::mt19937.
uint32_t FixedSeed() { return 5489u; }

struct SpectrumAnalyzerFixture : ::testing::Test
{
    std::unique_ptr<CSpectrumAnalyzer> analyzer;
    CFilterProperties properties;

    // A negative phase makes the analyzer draw a random one, so the default of 0 keeps results
    // repeatable.
    void Make(uint32_t channels, bool sum = false, double rate = 44100.0, double phase = 0.0)
    {
        CSpectrumAnalyzer::CSettings settings;
        settings.channels = channels;
        settings.sumChannels = sum ? 1 : 0;
        settings.phase = phase;
        analyzer = std::make_unique<CSpectrumAnalyzer>(settings);
        analyzer->Init(rate, CFilterInitSettings{});
        properties.SetDefaultsFrom(*analyzer);
    }

    void Set(int32_t index, double value)
    {
        // Drops the change marks left by earlier calls, so that index is the one parameter marked
        // when the set reaches the analyzer.
        properties.ClearAllDirty();
        properties.SetChangedParam(index, value);
        analyzer->SetParamsValues(properties);
    }

    void Run(CTestStreams& in, int32_t frames, const IConstFilterPropertiesVariations* variations = nullptr)
    {
        // An output vector with zero streams: the tests read the analyzer's curves, not audio.
        CEmptyStreams none(0, frames);
        CProcessContext context;
        context.inputs = &in.Streams();
        context.outputs = &none;
        context.framesCount = frames;
        context.variations = variations;
        analyzer->Process(context);
    }
};

} // namespace

TEST(SpectrumAnalyzerSizeTest, FFTSizeAndSlots)
{
    // The sizes at 44100 Hz fit 2^(precision + 4): 32 for 1, 2048 for 7, 16384 for 10. A higher
    // rate can raise the power of two: 96000 gives 4096, while 48000 stays at 2048.
    const struct
    {
        int32_t precision;
        double rate;
        int32_t size;
    } cases[] = {{1, 44100.0, 32},
                 {7, 44100.0, 2048},
                 {10, 44100.0, 16384},
                 {7, 48000.0, 2048},
                 {7, 96000.0, 4096},
                 // Low rates would give 1 or 0: the window and the table range divide by N - 1.
                 {1, 2000.0, 4},
                 {1, 500.0, 4},
                 {1, 0.0, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(CSpectrumAnalyzer::ComputeFFTSize(c.precision, c.rate), c.size) << c.precision << " " << c.rate;
    // At the same speed a longer transform gets more slots, 4 for 16384 samples against 1 for
    // 2048. There is at least one slot, even at speed 0.
    EXPECT_EQ(CSpectrumAnalyzer::ComputeSlotsCount(2048, 100.0, 44100.0), 1);
    EXPECT_EQ(CSpectrumAnalyzer::ComputeSlotsCount(16384, 100.0, 44100.0), 4);
    EXPECT_EQ(CSpectrumAnalyzer::ComputeSlotsCount(32, 0.0, 44100.0), 1);
}

TEST_F(SpectrumAnalyzerFixture, DefaultsConfigureTheEngines)
{
    Make(1);
    const auto& engine = analyzer->GetEngine(0);
    EXPECT_EQ(engine.GetSize(), 2048);
    EXPECT_EQ(engine.GetSlotsCount(), 1);
    // 1023 is 2048 / 2 - 1.
    EXPECT_EQ(engine.GetInstantTable().GetCount(), 1023);
    EXPECT_EQ(engine.floorLevel, -200.0);
    EXPECT_TRUE(engine.useAbsoluteThreshold);
    // As a power ratio 1e-12 is -120 dB, which is also the lower end of the instant curve's Y
    // range.
    EXPECT_DOUBLE_EQ(engine.absoluteThreshold, 1e-12);
    // Parameter 0 is the precision. The new size and slot count are in place as soon as the values
    // are set, with no block processed.
    Set(0, 10.0);
    EXPECT_EQ(analyzer->GetEngine(0).GetSize(), 16384);
    EXPECT_EQ(analyzer->GetEngine(0).GetSlotsCount(), 4);
}

TEST(SpectrumAnalyzerTest, ParameterUpdateWithoutSampleRateChangesNothing)
{
    CSpectrumAnalyzer::CSettings settings;
    settings.phase = 0.0;
    CSpectrumAnalyzer fresh(settings);
    CFilterProperties p;
    p.SetDefaultsFrom(fresh);
    // Init was not called, so there is no rate to size from. ComputeFFTSize gives 4 even for a
    // rate of 0, so a size of 0 shows that the update was skipped.
    fresh.SetParamsValues(p);
    EXPECT_EQ(fresh.GetEngine(0).GetSize(), 0);
}

TEST_F(SpectrumAnalyzerFixture, PrecisionAndSpeedChangesInsideABlockAllocateNothing)
{
    Make(1);
    CFilterPropertiesVariations variations;
    variations.ResetToDefaults(*analyzer, 2);
    // Only the end of the block carries the new values, so the engine has to grow from 2048 to
    // 16384 samples while Process runs.
    variations.GetEnd().SetChangedParam(0, 10.0);
    variations.GetEnd().SetChangedParam(1, 200.0);
    CTestStreams in(1, 512, 0.25f);
    // Created after the streams and variations, whose own allocations must not count. What the
    // larger transform needs must already be reserved by then.
    ZMTest::CAllocationCounter counter;
    Run(in, 512, &variations);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_EQ(analyzer->GetEngine(0).GetSize(), 16384);
    EXPECT_EQ(analyzer->GetEngine(0).GetSlotsCount(), 7);
}

TEST_F(SpectrumAnalyzerFixture, SineShowsInTheInstantCurve)
{
    Make(1);
    Set(3, 0.0); // no release smoothing
    const int32_t n = 2048;
    CTestStreams in(1, n);
    // Bin 64 lies at 64 * 44100 / 2048 = 1378.125 Hz. A whole number of periods fits the
    // transform, which keeps the energy around that bin.
    const double bin = 64.0, frequency = bin * 44100.0 / n;
    for (int32_t t = 0; t < n; ++t)
        in[0][t] = static_cast<float>(std::sin(6.283185307179586 * bin * t / n));
    // One block of 2048 frames fills exactly one transform of the default size.
    Run(in, n);
    analyzer->UpdateOutputs();
    analyzer->UpdateOutputObjects();
    EXPECT_TRUE(analyzer->GetOutputCurvesDirty().GetItem(0)->IsDirty());
    EXPECT_TRUE(analyzer->GetOutputCurvesDirty().GetItem(1)->IsDirty());
    const auto& instant = analyzer->GetOutputCurvesValues().GetValue(0);
    // A real sine splits evenly between its positive and negative frequency, so full scale reads
    // 20 log10(0.5) = -6.02 dB.
    EXPECT_NEAR(instant.Evaluate(frequency), -6.0, 0.2);
    EXPECT_LT(instant.Evaluate(frequency * 4.0), -100.0);
    // The max curve must not lie below the instant one; 1e-9 leaves room for rounding.
    EXPECT_GE(analyzer->GetOutputCurvesValues().GetValue(1).Evaluate(frequency), instant.Evaluate(frequency) - 1e-9);
}

TEST_F(SpectrumAnalyzerFixture, TwoChannelsPublishFourNamedCurves)
{
    Make(2);
    const auto& infos = analyzer->GetOutputCurvesInfo();
    ASSERT_EQ(infos.GetCount(), 4);
    // Curves come in pairs, so channel c, counted from 0, has its instant curve at 2c and its max
    // curve at 2c + 1. The names count channels from 1.
    const char* names[] = {"Instant Spectrum(1)", "Max Spectrum(1)", "Instant Spectrum(2)", "Max Spectrum(2)"};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_STREQ(infos.GetItem(i)->GetName(), names[i]);
    EXPECT_EQ(infos.GetItem(0)->GetXInfo().GetMin(), 20.0);
    EXPECT_EQ(infos.GetItem(1)->GetXInfo().GetMin(), 10.0);
    EXPECT_EQ(infos.GetItem(1)->GetXInfo().GetMax(), 22000.0);
    EXPECT_EQ(infos.GetItem(0)->GetYInfo().GetMin(), -120.0);
    EXPECT_EQ(analyzer->GetEnginesCount(), 2);
}

TEST_F(SpectrumAnalyzerFixture, TooFewStreamsLeaveEverythingAsItWas)
{
    Make(2);
    CFilterPropertiesVariations variations;
    variations.ResetToDefaults(*analyzer, 2);
    // Had the block been accepted, this end value would have taken the size to 16384.
    variations.GetEnd().SetChangedParam(0, 10.0);
    CTestStreams one(1, 256, 0.5f);
    Run(one, 256, &variations);
    EXPECT_EQ(analyzer->GetEngine(0).GetSize(), 2048) << "the variations were not applied";
}

TEST_F(SpectrumAnalyzerFixture, SumModeAnalysesTheAverageAndRaisesEveryChannel)
{
    Make(2, true);
    ASSERT_TRUE(analyzer->IsSumMode());
    EXPECT_EQ(analyzer->GetEnginesCount(), 1);
    Set(3, 0.0);
    const int32_t n = 2048;
    CTestStreams in(2, n);
    for (int32_t t = 0; t < n; ++t) {
        const float s = static_cast<float>(std::sin(6.283185307179586 * 64.0 * t / n));
        in[0][t] = s;
        in[1][t] = -s; // cancels in the average
    }
    Run(in, n);
    analyzer->UpdateOutputs();
    analyzer->UpdateOutputObjects();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(analyzer->GetOutputCurvesDirty().GetItem(i)->IsDirty()) << i;
    // Both channels refer to the same curve object: the single engine's result is held once,
    // although all four entries are marked dirty.
    EXPECT_EQ(&analyzer->GetOutputCurvesValues().GetValue(2), &analyzer->GetOutputCurvesValues().GetValue(0));
    EXPECT_LT(analyzer->GetOutputCurvesValues().GetValue(0).Evaluate(64.0 * 44100.0 / n), -100.0);

    // Fewer streams than summed channels: the block is skipped, nothing is read past the vector.
    CTestStreams one(1, n, 1.0f);
    Run(one, n);
    // A block of 2048 frames would complete a transform, so newData staying false shows that none
    // was run.
    EXPECT_FALSE(analyzer->GetEngine(0).newData);
}

// A plain sum would read -6 dB here, like the sine alone, so this is the test that tells an
// average from a sum; the cancelling pair above cannot.
TEST_F(SpectrumAnalyzerFixture, SumModeAveragesTheChannels)
{
    Make(2, true);
    Set(3, 0.0);
    const int32_t n = 2048;
    CTestStreams in(2, n);
    for (int32_t t = 0; t < n; ++t)
        in[0][t] = static_cast<float>(std::sin(6.283185307179586 * 64.0 * t / n)); // the other stays silent
    Run(in, n);
    analyzer->UpdateOutputs();
    analyzer->UpdateOutputObjects();
    // Half the full-scale sine: 6 dB below its -6 dB.
    EXPECT_NEAR(analyzer->GetOutputCurvesValues().GetValue(0).Evaluate(64.0 * 44100.0 / n), -12.0, 0.25);
}

TEST_F(SpectrumAnalyzerFixture, RandomPhaseIsDrawnForEveryCopy)
{
    // seedSource is static and shared by all analyzers, so the old value is kept and put back
    // before other tests can see the fixed one.
    const auto previous = CSpectrumAnalyzer::seedSource;
    CSpectrumAnalyzer::seedSource = &FixedSeed;
    CSpectrumAnalyzer::CSettings settings;
    // A negative phase asks for a random one. The draw is scaled by 2^-32 to about 0.8147 and
    // rounded to float, and the expected value goes through the same rounding.
    settings.phase = -1.0;
    CSpectrumAnalyzer a(settings);
    // The first output of MT19937 seeded with 5489 is 3499211612.
    EXPECT_EQ(a.GetEngine(0).phase, static_cast<double>(static_cast<float>(3499211612.0 * 0x1p-32)));
    std::unique_ptr<IFilter> copy(a.Clone());
    EXPECT_EQ(dynamic_cast<CSpectrumAnalyzer*>(copy.get())->GetEngine(0).phase, a.GetEngine(0).phase);
    // Restored only after the clone exists, since a clone that draws its own phase needs the fixed
    // source too.
    CSpectrumAnalyzer::seedSource = previous;
    // A phase within range is kept as it is, while 3.0 is limited to 1.0.
    settings.phase = 0.25;
    EXPECT_EQ(CSpectrumAnalyzer(settings).GetEngine(0).phase, 0.25);
    settings.phase = 3.0;
    EXPECT_EQ(CSpectrumAnalyzer(settings).GetEngine(0).phase, 1.0);
}

TEST_F(SpectrumAnalyzerFixture, TailFollowsEngineZero)
{
    Make(1);
    EXPECT_EQ(analyzer->GetTailLength(), analyzer->GetEngine(0).GetTailLength());
    EXPECT_STREQ(analyzer->GetProductInfo().GetName(), "Spectrum Analyzer");
}
