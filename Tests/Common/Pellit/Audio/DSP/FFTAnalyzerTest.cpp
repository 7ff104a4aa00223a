/*
 * Checks a real Fourier transform against a directly summed reference, then an analyser whose
 * spectrum is compared with that transform. RealDFT works in place on the data and leaves its
 * tables in two arrays the caller owns, so a later call of the same size can use them again. The
 * analyser tests follow one cycle: Configure, samples in through Feed, ProcessSample or
 * ProcessSamples, then UpdateOutputs, then reads of the instant and maximum tables. UpdateOutputs
 * answers true once per arrival of new data, and a change of size raises it too, so tests that
 * time a frame must first use up that answer.
 */
#include "Common/Pellit/Audio/DSP/FFTAnalyzer.h"
#include "Common/Pellit/Audio/DSP/RealDFT.h"

#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

using namespace Pellit::Audio::DSP::Algorithm;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The transform's layout computed by the definition.
std::vector<double> NaiveRealDFT(const std::vector<double>& x)
{
    const size_t n = x.size();
    std::vector<double> a(n, 0.0);
    for (size_t k = 0; k <= n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (size_t j = 0; j < n; ++j) {
            // The product j * k is reduced modulo n in integers, which keeps the angle below one
            // turn and the cosine and sine precise at high indices. With n = 8, j = 5 and k = 3,
            // the product 15 becomes 7, the same angle less one turn.
            re += x[j] * std::cos(kTwoPi * double(j * k % n) / double(n));
            im -= x[j] * std::sin(kTwoPi * double(j * k % n) / double(n));
        }
        // For real input the imaginary parts of bins 0 and n / 2 are zero, so their real parts
        // share a[0] and a[1] and the whole result fits in n values. With n = 2 only these two
        // branches run.
        if (k == 0)
            a[0] = re;
        else if (k == n / 2)
            a[1] = re;
        else {
            a[2 * k] = re;
            a[2 * k + 1] = im;
        }
    }
    return a;
}

} // namespace

TEST(RealDFTTest, MatchesTheDefinitionForEverySize)
{
    // A fixed seed gives the same input on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (int32_t n : {2, 4, 8, 16, 64, 512, 2048}) {
        std::vector<double> x(n);
        for (double& v : x)
            v = d(random);
        std::vector<double> a = x;
        std::vector<double> w(n);
        // The index array is sized from the square root of n, 47 entries for n = 2048, and starts
        // zeroed so that the first call finds no tables in it.
        std::vector<int32_t> ip(static_cast<size_t>(std::sqrt(float(n))) + 2, 0);
        RealDFT(n, 1, a.data(), ip.data(), w.data());
        const std::vector<double> expected = NaiveRealDFT(x);
        // The allowed error grows with n because rounding builds up over more additions: 8e-9 for
        // n = 8, about 2e-6 for n = 2048.
        for (int32_t i = 0; i < n; ++i)
            ASSERT_NEAR(a[i], expected[i], 1e-9 * n) << "n " << n << " index " << i;
        // The first two entries record the table sizes, 512 and 512 for n = 2048. At n = 2 both
        // stay 0.
        EXPECT_EQ(ip[0], n / 4);
        EXPECT_EQ(ip[1], n >= 4 ? n / 4 : 0);

        // The tables are reused by the next call.
        a = x;
        RealDFT(n, 1, a.data(), ip.data(), w.data());
        EXPECT_NEAR(a[0], expected[0], 1e-9 * n);
    }
}

// The vector butterflies give the scalar ones' bits, signed zeros and subnormal products included.
TEST(RealDFTTest, VectorButterfliesGiveTheScalarBits)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (int32_t n = 2; n <= 8192; n *= 2) {
        std::vector<double> x(n);
        for (int32_t i = 0; i < n; ++i) {
            // The kinds repeat every 7 samples while the transform works in powers of two, so the
            // special values land on changing positions within the butterflies.
            const int32_t kind = i % 7;
            // A factor of 1e-310 lies below the smallest normal double, about 2.2e-308, and so
            // gives subnormals. A factor of 1e300 leaves room for sums: 8192 such values stay
            // below 1e304, short of overflow.
            x[i] = kind == 0 ? -0.0 : (kind == 1 ? d(random) * 1e-310 : (kind == 2 ? d(random) * 1e300 : d(random)));
        }
        std::vector<double> a = x, b = x;
        // Each run has its own tables, so the second cannot borrow what the first one built.
        std::vector<double> wa(n), wb(n);
        std::vector<int32_t> ipa(static_cast<size_t>(std::sqrt(float(n))) + 2, 0), ipb = ipa;
        RealDFT(n, 1, a.data(), ipa.data(), wa.data(), true);
        RealDFT(n, 1, b.data(), ipb.data(), wb.data(), false);
        // Bits are compared because == holds 0.0 and -0.0 equal and would miss a lost sign.
        for (int32_t i = 0; i < n; ++i)
            ASSERT_EQ(std::bit_cast<uint64_t>(a[i]), std::bit_cast<uint64_t>(b[i])) << "n " << n << " index " << i;
    }
}

// A refused size must leave the data as it was: 3 is no power of two, and 0 and 1 are too short to
// transform.
TEST(RealDFTTest, RejectsSizesThatAreNotPowersOfTwo)
{
    std::vector<double> a = {1.0, 2.0, 3.0};
    std::vector<double> w(3);
    int32_t ip[3] = {0, 0, 0};
    RealDFT(3, 1, a.data(), ip, w.data());
    EXPECT_EQ(a, (std::vector<double>{1.0, 2.0, 3.0}));
    RealDFT(0, 1, a.data(), ip, w.data());
    RealDFT(1, 1, a.data(), ip, w.data());
    EXPECT_EQ(a[0], 1.0);
}

class FFTAnalyzerTest : public ::testing::Test
{
protected:
    static constexpr double kRate = 44100.0;

    // A sine centred on bin k of an n-point frame.
    static void Feed(CFFTAnalyzer& engine, int32_t k, int32_t n, int32_t samples, double amplitude = 1.0)
    {
        // The index starts at 0 in each call, so the sine's phase restarts there. An amplitude of
        // 0 feeds silence, which still advances the analyser by the given number of samples.
        for (int32_t i = 0; i < samples; ++i)
            engine.ProcessSample(static_cast<float>(amplitude * std::sin(kTwoPi * k * i / n)));
    }
};

TEST_F(FFTAnalyzerTest, TableSizeAndRange)
{
    CFFTAnalyzer engine;
    // The two zeros are the attack and release times in samples and the 1 is the number of slots.
    // The table ends at 44100 * 1023 / 2047, about 22039 Hz, just past the 22000 Hz asked for.
    engine.Configure(kRate, 2048, 0.0, 0.0, 1, 22000.0);
    EXPECT_EQ(engine.GetSize(), 2048);
    EXPECT_EQ(engine.GetInstantTable().GetCount(), 1023);
    EXPECT_NEAR(engine.GetInstantTable().GetMax(), 44100.0 * 1023.0 / 2047.0, 1e-9);
    EXPECT_EQ(engine.GetMaxTable().GetCount(), 1023);
    // A fresh table reads the floor everywhere.
    EXPECT_EQ(engine.GetInstantTable().Evaluate(1000.0), -120.0);
}

TEST_F(FFTAnalyzerTest, FullScaleSineSettlesNearMinusSixDecibels)
{
    CFFTAnalyzer engine;
    const int32_t n = 2048;
    engine.Configure(kRate, n, 0.0, 0.0, 1, 22000.0);
    // Times of zero give coefficients of zero, so the smoothed power equals that of the latest
    // frame and one frame is enough to settle.
    EXPECT_EQ(engine.GetAttackCoefficient(), 0.0f);
    EXPECT_EQ(engine.GetReleaseCoefficient(), 0.0f);
    Feed(engine, 100, n, n);
    ASSERT_TRUE(engine.UpdateOutputs());
    // The first call used up the new data, and no frame has been completed since.
    EXPECT_FALSE(engine.UpdateOutputs());
    // (N - 1)^2 / (4 N^2) in dB.
    const double expected = 10.0 * std::log10((n - 1.0) * (n - 1.0) / (4.0 * n * n));
    EXPECT_NEAR(engine.GetInstantTable().GetSample(100), expected, 0.01);
    EXPECT_NEAR(engine.GetMaxTable().GetSample(100), expected, 0.01);
    EXPECT_LT(engine.GetInstantTable().GetSample(300), -100.0);
}

// Over one attack or release time the smoothed power moves 20 dB of the way (a factor of 100),
// whatever the number of slots.
TEST_F(FFTAnalyzerTest, SmoothingMovesTwentyDecibelsPerAttackOrReleaseTime)
{
    const struct
    {
        int32_t slots;
        double framesPerTime;
    } cases[] = {{1, 4.0}, {2, 8.0}};
    // A frame ends every 2048 / slots samples, so 8192 samples of attack span 4 frames with one
    // slot and 8 with two. The coefficient applies once per frame and must then be about 0.316 or
    // 0.562, whose 4th or 8th power is 0.01. Release lasts four times as long.
    for (const auto& c : cases) {
        CFFTAnalyzer engine;
        engine.Configure(kRate, 2048, 8192.0, 4.0 * 8192.0, c.slots, 22000.0);
        EXPECT_NEAR(std::pow(static_cast<double>(engine.GetAttackCoefficient()), c.framesPerTime), 0.01, 1e-6)
            << c.slots;
        EXPECT_NEAR(std::pow(static_cast<double>(engine.GetReleaseCoefficient()), 4.0 * c.framesPerTime), 0.01, 1e-6)
            << c.slots;
    }
}

TEST_F(FFTAnalyzerTest, RelativeThresholdOneKeepsOnlyThePeak)
{
    CFFTAnalyzer engine;
    const int32_t n = 256;
    engine.Configure(kRate, n, 0.0, 0.0, 1, 22000.0);
    engine.useRelativeThreshold = true;
    // A threshold of 1.0 keeps what reaches the highest bin itself. The Hann window spreads the
    // sine over the bins beside 20, and those must fall to the floor, hence the count of one.
    engine.relativeThreshold = 1.0;
    Feed(engine, 20, n, n);
    ASSERT_TRUE(engine.UpdateOutputs());
    int shown = 0;
    for (int32_t i = 0; i < engine.GetInstantTable().GetCount(); ++i)
        if (engine.GetInstantTable().GetSample(i) > -120.0)
            ++shown;
    EXPECT_EQ(shown, 1);
    EXPECT_GT(engine.GetInstantTable().GetSample(20), -7.0);
}

// The floor's gate follows a floor the owner changes between updates: the levels equal those of an engine
// that had the new floor from the start (a tone at about -66 dB shows above -120 and is gated at -40).
TEST_F(FFTAnalyzerTest, AFloorChangedBetweenUpdatesGatesAsFromTheStart)
{
    const int32_t n = 256;
    CFFTAnalyzer changed, fresh;
    changed.Configure(kRate, n, 0.0, 0.0, 1, 22000.0);
    fresh.Configure(kRate, n, 0.0, 0.0, 1, 22000.0);
    fresh.floorLevel = -40.0;
    auto feed = [&](CFFTAnalyzer& engine) {
        for (int32_t i = 0; i < n; ++i)
            engine.ProcessSample(
                static_cast<float>(std::sin(kTwoPi * 20 * i / n) + 0.001 * std::sin(kTwoPi * 60 * i / n)));
    };
    feed(changed);
    feed(fresh);
    ASSERT_TRUE(changed.UpdateOutputs());
    ASSERT_TRUE(fresh.UpdateOutputs());
    EXPECT_GT(changed.GetInstantTable().GetSample(60), -80.0);
    changed.floorLevel = -40.0;
    // Both engines get the same second frame. Smoothing is off, so nothing of the first frame
    // remains in the power, and a difference could come only from a gate still set for the old
    // floor.
    feed(changed);
    feed(fresh);
    ASSERT_TRUE(changed.UpdateOutputs());
    ASSERT_TRUE(fresh.UpdateOutputs());
    EXPECT_EQ(fresh.GetInstantTable().GetSample(60), -40.0);
    for (int32_t i = 0; i < fresh.GetInstantTable().GetCount(); ++i)
        EXPECT_EQ(changed.GetInstantTable().GetSample(i), fresh.GetInstantTable().GetSample(i)) << i;
}

TEST_F(FFTAnalyzerTest, AdvanceNeverRaisesNewDataButCountsForTheDecay)
{
    CFFTAnalyzer engine;
    const int32_t n = 256;
    engine.Configure(kRate, n, 0.0, 0.0, 1, 22000.0);
    Feed(engine, 20, n, n);
    ASSERT_TRUE(engine.UpdateOutputs());
    const double peak = engine.GetMaxTable().GetSample(20);

    engine.peakDecay = 0.01; // dB per sample
    // Advance lets time pass without samples: no frame is completed, so UpdateOutputs stays false,
    // yet the 1000 samples are kept for the decay of the maximum.
    engine.Advance(1000);
    EXPECT_FALSE(engine.UpdateOutputs());
    Feed(engine, 20, n, n, 0.0); // silence: one more transform
    ASSERT_TRUE(engine.UpdateOutputs());
    // The next update takes off the skipped and the fed samples together: 0.01 * (1000 + 256) =
    // 12.56 dB. The instant table has no decay and drops straight to the floor.
    EXPECT_NEAR(engine.GetMaxTable().GetSample(20), peak - 0.01 * (1000 + n), 1e-9);
    EXPECT_EQ(engine.GetInstantTable().GetSample(20), -120.0);
}

TEST_F(FFTAnalyzerTest, SlotsAreStaggeredAndPhaseDelaysTheFirstFrame)
{
    CFFTAnalyzer engine;
    engine.Configure(kRate, 64, 0.0, 0.0, 4, 22000.0);
    EXPECT_EQ(engine.GetSlotsCount(), 4);
    // With 4 slots over 64 samples, frames start 16 samples apart, so after the first full frame
    // at sample 64 the next ends at sample 80.
    Feed(engine, 4, 64, 63);
    EXPECT_TRUE(engine.UpdateOutputs()); // a size change raises new data
    Feed(engine, 4, 64, 1);
    EXPECT_TRUE(engine.UpdateOutputs()); // slot 0 is full after 64 samples
    Feed(engine, 4, 64, 15);
    EXPECT_FALSE(engine.UpdateOutputs());
    Feed(engine, 4, 64, 1);
    EXPECT_TRUE(engine.UpdateOutputs()); // slot 1 started 16 samples late

    CFFTAnalyzer delayed;
    delayed.phase = 0.5;
    delayed.Configure(kRate, 64, 0.0, 0.0, 1, 22000.0);
    // Uses up the new data that the change of size raised, so the checks below answer for frames
    // alone.
    delayed.UpdateOutputs();
    // A phase of 0.5 holds the first frame back by half a size, 32 samples, so it ends at sample
    // 96 and not at 95.
    Feed(delayed, 4, 64, 64 + 31);
    EXPECT_FALSE(delayed.UpdateOutputs());
    Feed(delayed, 4, 64, 1);
    EXPECT_TRUE(delayed.UpdateOutputs());
}

TEST_F(FFTAnalyzerTest, TinySizesAreRaisedToFour)
{
    CFFTAnalyzer engine;
    // A window step that divides by size - 1, as in the formula test below, has no value at size
    // 1. The raised size keeps the results numbers, which the NaN check confirms over 16 samples.
    engine.Configure(1000.0, 1, 0.0, 0.0, 1, 22000.0);
    EXPECT_EQ(engine.GetSize(), 4);
    Feed(engine, 1, 4, 16);
    EXPECT_TRUE(engine.UpdateOutputs());
    for (int32_t i = 0; i < engine.GetInstantTable().GetCount(); ++i)
        EXPECT_FALSE(std::isnan(engine.GetInstantTable().GetSample(i)));
}

TEST_F(FFTAnalyzerTest, TailLength)
{
    CFFTAnalyzer engine;
    engine.Configure(kRate, 2048, 0.0, 13230.0, 1, 22000.0);
    engine.floorLevel = -120.0;
    // 120 dB at 20 dB per release time: 6 release times.
    EXPECT_EQ(engine.GetTailLength(), 6 * 13230 + 2 * 2048);
    engine.peakDecay = 0.001;
    // The peak takes 120 / 0.001 = 120000 samples to fall to the floor, longer than the 79380 of
    // the release. The longer of the two counts, not their sum, with two frame lengths on top.
    EXPECT_EQ(engine.GetTailLength(), 120000 + 2 * 2048);
}

TEST_F(FFTAnalyzerTest, ReservedEngineReconfiguresAndProcessesWithoutAllocating)
{
    CFFTAnalyzer engine;
    engine.Reserve(16384, 8, 8200);
    // Counting starts after Reserve, which may allocate. The configurations below then grow and
    // shrink within the reserved size and number of slots.
    ZMTest::CAllocationCounter counter;
    engine.Configure(kRate, 2048, 0.0, 13230.0, 1, 22000.0);
    Feed(engine, 10, 2048, 4096);
    engine.UpdateOutputs();
    engine.Configure(kRate, 16384, 100.0, 13230.0, 4, 22000.0);
    // 20000 samples are enough to complete a frame of 16384, so the largest transform runs under
    // the counter too.
    Feed(engine, 10, 2048, 20000);
    engine.UpdateOutputs();
    engine.Configure(kRate, 512, 0.0, 0.0, 2, 22000.0);
    engine.Advance(5000);
    engine.Reset();
    EXPECT_EQ(counter.GetCount(), 0);
}

// Blocks of any length, at any stride, give what the same samples one at a time give: the smoothed
// spectrum, both tables and the moment each frame is analysed, with staggered slots and a phase.
TEST_F(FFTAnalyzerTest, BlocksGiveWhatSingleSamplesGive)
{
    struct CCase
    {
        int32_t size, slots, stride;
        double phase;
        std::vector<int32_t> blocks;
    };
    // Block lengths fall below, at and above the frame size, so frames end inside blocks as well
    // as on their borders. Sizes such as 32 with 5 slots do not divide evenly.
    const CCase cases[] = {
        {16, 1, 1, 0.0, {1, 5, 16, 17, 3, 40}},
        {64, 3, 1, 0.37, {63, 1, 64, 65, 128, 7}},
        {32, 5, 2, 0.5, {31, 33, 2, 96, 1}},
        {8, 8, 3, 0.9, {8, 1, 1, 9, 24, 5}},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (const CCase& c : cases) {
        CFFTAnalyzer single, blocked;
        for (CFFTAnalyzer* e : {&single, &blocked}) {
            e->phase = c.phase;
            e->Configure(kRate, c.size, 3.0, 40.0, c.slots, 22000.0);
            e->Reset();
        }
        for (int32_t length : c.blocks) {
            // The gaps between strided samples hold 99, far outside the range of the signal, so a
            // read at the wrong stride shows in the spectrum.
            std::vector<float> x(static_cast<size_t>(length * c.stride), 99.0f);
            for (int32_t i = 0; i < length; ++i)
                x[static_cast<size_t>(i * c.stride)] = d(random);
            for (int32_t i = 0; i < length; ++i)
                single.ProcessSample(x[static_cast<size_t>(i * c.stride)]);
            blocked.ProcessSamples(x.data(), c.stride, length);
            const bool updated = single.UpdateOutputs();
            // The flag is compared after each block, which ties each frame to the block in which
            // it ends.
            ASSERT_EQ(blocked.UpdateOutputs(), updated) << "size " << c.size << " block " << length;
            const int32_t bins = single.GetInstantTable().GetCount();
            for (int32_t i = 0; i < bins; ++i) {
                ASSERT_EQ(blocked.GetSpectrumValue(i), single.GetSpectrumValue(i)) << "size " << c.size << " bin " << i;
                ASSERT_EQ(blocked.GetInstantTable().GetSample(i), single.GetInstantTable().GetSample(i));
                ASSERT_EQ(blocked.GetMaxTable().GetSample(i), single.GetMaxTable().GetSample(i));
            }
        }
    }
}

// Each analysed frame against the per-bin formula: the Hann-windowed frame's transform, the power of
// each bin rounded to the spectrum's float, then moved by attack or release and flushed. Tables whose
// bin counts end before, at and after the Nyquist bin; loud, quiet and subnormal frames.
TEST_F(FFTAnalyzerTest, SmoothedSpectrumFollowsThePerBinFormulaBitForBit)
{
    struct CCase
    {
        int32_t size;
        double maxFrequency;
    };
    std::mt19937 random(3);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (const CCase& c : {CCase{16, 22000.0}, CCase{64, 9000.0}, CCase{64, 9500.0}, CCase{2048, 22000.0}}) {
        CFFTAnalyzer engine;
        engine.Configure(kRate, c.size, 3.0 * c.size, 7.0 * c.size, 1, c.maxFrequency);
        engine.Reset();
        const int32_t half = c.size / 2;
        const int32_t bins = std::min(half + 1, engine.GetInstantTable().GetCount());
        std::vector<float> expected(static_cast<size_t>(bins), 0.0f);
        std::vector<double> window(static_cast<size_t>(c.size));
        // Dividing by size - 1 brings the window back to zero on its last sample.
        const double step = 6.283185307179586 / static_cast<double>(c.size - 1);
        for (int32_t i = 0; i < c.size; ++i)
            window[static_cast<size_t>(i)] = 0.5 - 0.5 * std::cos(static_cast<double>(i) * step);
        const double scale = 4.0 / (static_cast<double>(c.size) * static_cast<double>(c.size));
        // The falling amplitudes exercise the release, and the last, 2.0, the attack. The expected
        // spectrum carries over from frame to frame, so the order matters.
        for (float amplitude : {1.0f, 0.5f, 1e-3f, 1e-30f, 0.0f, 2.0f}) {
            std::vector<float> x(static_cast<size_t>(c.size));
            for (float& v : x)
                v = amplitude * d(random);
            engine.ProcessSamples(x.data(), 1, c.size);
            std::vector<double> a(static_cast<size_t>(c.size));
            for (int32_t i = 0; i < c.size; ++i)
                a[static_cast<size_t>(i)] =
                    static_cast<double>(x[static_cast<size_t>(i)]) * window[static_cast<size_t>(i)];
            std::vector<double> w(static_cast<size_t>(c.size));
            std::vector<int32_t> ip(static_cast<size_t>(std::sqrt(float(c.size))) + 2, 0);
            RealDFT(c.size, 1, a.data(), ip.data(), w.data());
            for (int32_t j = 0; j < bins; ++j) {
                double p;
                // Bins 0 and half stay in double here, while the others are rounded to float
                // before scaling. Rounding all or none of them would change the last bits.
                if (j == 0)
                    p = a[0] * a[0];
                else if (j == half)
                    p = a[1] * a[1];
                else
                    p = static_cast<double>(static_cast<float>(a[2 * j] * a[2 * j] + a[2 * j + 1] * a[2 * j + 1]));
                p = p * scale;
                const double s = static_cast<double>(expected[static_cast<size_t>(j)]);
                // A tie counts as attack. The coefficient is the share of the old distance that
                // remains: with s = 1, p = 0 and k = 0.5 the result is 0.5.
                const double k = p >= s ? static_cast<double>(engine.GetAttackCoefficient())
                                        : static_cast<double>(engine.GetReleaseCoefficient());
                float r = static_cast<float>(p + k * (s - p));
                // The mask covers the exponent bits of a float. When they are all zero the value
                // is zero or subnormal, and it becomes +0, as the powers of the 1e-30 frame would.
                if ((std::bit_cast<uint32_t>(r) & 0x7F800000u) == 0)
                    r = 0.0f;
                expected[static_cast<size_t>(j)] = r;
                ASSERT_EQ(std::bit_cast<uint32_t>(engine.GetSpectrumValue(j)), std::bit_cast<uint32_t>(r))
                    << "size " << c.size << " amplitude " << amplitude << " bin " << j;
            }
        }
    }
}
