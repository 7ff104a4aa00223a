/*
 * Checks the splitting and summing of bands on three levels: the response computed from the
 * coefficients, the samples against a separately run cascade, and the vector kernels against the
 * per-sample form. Filter states live in the bank and carry over from one Split to the next, so
 * two banks can be compared only if both get the same blocks in the same order. The remaining
 * tests pin what happens to states and coefficients when the order, the number of bands or the
 * frequency changes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "PluginsFilters/BandCrossover.h"

using namespace Pellit::Audio::DSP::Algorithm;

namespace {

std::vector<float> Noise(int32_t n, uint32_t seed, float scale = 0.5f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-scale, scale);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v)
        x = d(rng);
    return v;
}

// Evaluates the cascade's transfer function on the unit circle at w radians per sample, from the
// coefficients alone and without running samples. The feedback coefficients are stored with the
// sign that adds them in the recursion, hence the minus signs in the denominators.
std::complex<double> CascadeResponse(const BiquadFiltersCascadeProc<double>& c, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (int32_t i = 0; i < c.sectionsCount; ++i) {
        const CBiquadCoefficients& k = c.sections[i];
        h *= (k.b0 + k.b1 * z1 + k.b2 * z2) / (1.0 - k.a1 * z1 - k.a2 * z2);
    }
    // An odd order has one first-order section: order 5 is two second-order sections plus this
    // one.
    if (c.odd)
        h *= (c.oddB0 + c.oddB1 * z1) / (1.0 - c.oddA1 * z1);
    return h;
}

// A bank with one crossover of the given order at f Hz, 44.1 kHz.
CCrossoverBank MakeBank(int32_t order, double f, int32_t channels = 1, int32_t bands = 2)
{
    CCrossoverBank bank(channels, 16, bands);
    // Takes the number of bands, not of crossovers: 3 bands make crossovers 0 and 1, at f and 2 *
    // f.
    bank.SetCrossoverCount(bands);
    for (int32_t c = 0; c < bands - 1; ++c) {
        // The order comes first, since the coefficients are computed for the sections it sets up.
        bank.SetCrossoverOrder(c, order);
        bank.ComputeCoefficients(c, 2.0 * M_PI * f * (c + 1) / 44100.0);
    }
    return bank;
}

} // namespace

TEST(BandCrossover, LowPassIsButterworthAndAllPassIsFlatForEveryOrder)
{
    for (int32_t order = 1; order <= 16; ++order) {
        CCrossover x(8);
        x.lowPass.SetOrder(order);
        x.allPass.SetOrder(order);
        const double w = 2.0 * M_PI * 1000.0 / 44100.0;
        ComputeCoefficients(x, w);
        // sqrt(0.5) is the gain of a Butterworth low-pass at its cutoff, whatever the order. Run
        // twice it becomes 0.5, or -6.02 dB.
        EXPECT_NEAR(std::abs(CascadeResponse(x.lowPass, w)), std::sqrt(0.5), 1e-9) << order;
        EXPECT_NEAR(std::abs(CascadeResponse(x.lowPass, 0.0)), 1.0, 1e-9) << order;
        for (double f : {20.0, 300.0, 1000.0, 5000.0, 20000.0})
            EXPECT_NEAR(std::abs(CascadeResponse(x.allPass, 2.0 * M_PI * f / 44100.0)), 1.0, 1e-9) << order;
    }
}

// The band is the low-pass cascade run twice, through two states of its own (the squared response);
// band plus remainder is the allpass output.
TEST(BandCrossover, BandIsTheLowPassTwiceAndBandPlusRemainderTheAllPassOutput)
{
    for (int32_t order : {1, 2, 5, 16}) {
        CCrossoverBank bank = MakeBank(order, 700.0);
        bank.SetUseFastKernels(false);
        const std::vector<float> in = Noise(2000, 7);
        std::vector<float> band(in.size()), rem(in.size());
        bank.Split(0, 0, in.data(), 1, band.data(), 1, rem.data(), 1, static_cast<int32_t>(in.size()), nullptr, 0,
                   nullptr);
        // States 0 and 1 belong to the first and second low-pass run, state 2 to the all-pass.
        // Order 16 needs 16 / 2 = 8 sections, so each state gets 8 of the shared array.
        CCascadeState states[3];
        std::vector<CSectionState> sections(3 * 8);
        for (int32_t i = 0; i < 3; ++i) {
            states[i].sections = sections.data() + 8 * i;
            states[i].order = order;
        }
        const CCrossover& x = bank.GetCrossover(0);
        for (size_t s = 0; s < in.size(); ++s) {
            double lp = in[s];
            ButterworthFilterProc<double>::Process(x.lowPass, states[0], lp);
            ButterworthFilterProc<double>::Process(x.lowPass, states[1], lp);
            // Both sides do the same double arithmetic and round once to float, so equality is
            // exact. The sum below needs a tolerance because band and remainder are each rounded
            // to float on their own.
            ASSERT_EQ(band[s], StoreFloat(lp)) << order << " " << s;
            double ap = in[s];
            ButterworthFilterProc<double>::Process(x.allPass, states[2], ap);
            EXPECT_NEAR(static_cast<double>(band[s]) + rem[s], ap, 1e-6) << order << " " << s;
        }
    }
}

TEST(BandCrossover, SubnormalResultsComeOutAsExactZero)
{
    CCrossoverBank bank = MakeBank(4, 1000.0);
    // 1e-39 is already below the smallest normal float, about 1.18e-38. The outputs start at 1 so
    // that a sample left unwritten shows up.
    std::vector<float> in(64, 1e-39f);
    std::vector<float> band(64, 1.0f), rem(64, 1.0f);
    bank.Split(0, 0, in.data(), 1, band.data(), 1, rem.data(), 1, 64, nullptr, 0, nullptr);
    for (int32_t s = 0; s < 64; ++s) {
        EXPECT_EQ(std::bit_cast<uint32_t>(band[s]), 0u);
        EXPECT_EQ(std::bit_cast<uint32_t>(rem[s]), 0u);
    }
    // The bound lies above the smallest normal double: 2^-1022 and values just under twice that
    // become 0, 2^-1021 stays as it is, and NaN passes through.
    EXPECT_EQ(FlushDenormal(0x1p-1022), 0.0);
    EXPECT_EQ(FlushDenormal(-0x1.fffp-1022), 0.0);
    EXPECT_EQ(FlushDenormal(0x1p-1021), 0x1p-1021);
    EXPECT_TRUE(std::isnan(FlushDenormal(NAN)));
}

namespace {

// One block of crossover c through both banks (split, with the compensation fused in for c > 0, then the
// sum), compared bit for bit; the per-sample form's compensation output is left in compensated.
void ExpectSameSplitAndSum(CCrossoverBank& fast, CCrossoverBank& slow, int32_t c, const std::vector<float>& in,
                           const std::vector<float>& acc, std::vector<double>& compensated)
{
    const int32_t n = static_cast<int32_t>(in.size());
    std::vector<float> bandF(n), remF(n), bandS(n), remS(n), sumF(n), sumS(n);
    std::vector<double> compF(n);
    compensated.assign(static_cast<size_t>(n), 0.0);
    // The first crossover has nothing to compensate and passes null, so the comparison below
    // leaves its compensation output out.
    const float* a = c > 0 ? acc.data() : nullptr;
    fast.Split(c, 0, in.data(), 1, bandF.data(), 1, remF.data(), 1, n, a, 1, compF.data());
    slow.Split(c, 0, in.data(), 1, bandS.data(), 1, remS.data(), 1, n, a, 1, compensated.data());
    fast.Sum(c, 0, acc.data(), 1, bandF.data(), 1, sumF.data(), 1, n);
    slow.Sum(c, 0, acc.data(), 1, bandS.data(), 1, sumS.data(), 1, n);
    for (int32_t s = 0; s < n; ++s) {
        // Comparing bits tells -0 from +0, which == does not. A failed ASSERT leaves only this
        // function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(std::bit_cast<uint32_t>(bandF[s]), std::bit_cast<uint32_t>(bandS[s])) << "c " << c << " s " << s;
        ASSERT_EQ(std::bit_cast<uint32_t>(remF[s]), std::bit_cast<uint32_t>(remS[s])) << "c " << c << " s " << s;
        ASSERT_EQ(std::bit_cast<uint32_t>(sumF[s]), std::bit_cast<uint32_t>(sumS[s])) << "c " << c << " s " << s;
        if (c > 0) {
            ASSERT_EQ(std::bit_cast<uint64_t>(compF[s]), std::bit_cast<uint64_t>(compensated[s])) << "s " << s;
        }
    }
}

} // namespace

// The vector kernels against the per-sample form: bit for bit, over orders, awkward block lengths and
// several blocks in a row (states carried), with the compensation fused in and alone.
TEST(BandCrossover, VectorKernelsEqualThePerSampleFormBitForBit)
{
    // Without vector kernels both banks would run the same code and the comparison would prove
    // nothing.
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    const std::vector<int32_t> lengths = {1, 3, 31, 512, 1023, 4097, 0, 17};
    std::vector<double> compensated;
    for (int32_t order = 1; order <= 16; ++order) {
        CCrossoverBank fast = MakeBank(order, 300.0, 1, 3);
        // Copied before the first block, so both banks start from equal coefficients and states.
        CCrossoverBank slow(fast);
        slow.SetUseFastKernels(false);
        uint32_t seed = 100 + order;
        for (int32_t n : lengths) {
            const std::vector<float> in = Noise(n, seed++);
            const std::vector<float> acc = Noise(n, seed++);
            for (int32_t c = 0; c < 2; ++c) {
                SCOPED_TRACE(testing::Message() << "order " << order << " n " << n);
                ASSERT_NO_FATAL_FAILURE(ExpectSameSplitAndSum(fast, slow, c, in, acc, compensated));
            }
        }
    }
}

// An impulse ringing out through crossovers fast enough to reach the flush bound within the blocks: the
// vector kernels (which flush lazily) must flush exactly where the per-sample form does, -0 included.
TEST(BandCrossover, VectorKernelsFlushLikeThePerSampleFormWhileRingingOut)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    constexpr size_t Block = 4097;
    std::vector<double> compensated;
    for (int32_t order : {1, 2, 3, 5, 8, 16}) {
        CCrossoverBank fast = MakeBank(order, 10000.0, 1, 3);
        CCrossoverBank slow(fast);
        slow.SetUseFastKernels(false);
        std::vector<float> in(Block, 0.0f), acc(Block, 0.0f);
        in[0] = 1.0f;
        // -0 enters ahead of the -1 that sets the compensation ringing, so the sign of zero is put
        // to the test too.
        acc[1] = -0.0f;
        acc[2] = -1.0f;
        bool ringing = false, flushedToZero = false;
        for (int32_t block = 0; block < 8; ++block) {
            for (int32_t c = 0; c < 2; ++c) {
                SCOPED_TRACE(testing::Message() << "order " << order << " block " << block);
                ASSERT_NO_FATAL_FAILURE(ExpectSameSplitAndSum(fast, slow, c, in, acc, compensated));
            }
            // A decaying ring becomes exactly 0 only through the flush.
            ringing = ringing || compensated[4] != 0.0;
            // compensated holds the output of crossover 1 here, the last one run. The flag is set
            // anew for each block, so what counts is the end of the last block, after 8 * 4097 =
            // 32776 samples.
            flushedToZero = ringing && compensated[Block - 1] == 0.0;
            std::fill(in.begin(), in.end(), 0.0f);
            std::fill(acc.begin(), acc.end(), 0.0f);
        }
        EXPECT_TRUE(flushedToZero) << "order " << order << ": the ring never reached the flush bound";
    }
}

TEST(BandCrossover, OrderChangeKeepsExistingStatesAndClearsAddedOnes)
{
    CCrossoverBank bank = MakeBank(4, 500.0);
    const std::vector<float> in = Noise(100, 3);
    std::vector<float> band(100), rem(100);
    bank.Split(0, 0, in.data(), 1, band.data(), 1, rem.data(), 1, 100, nullptr, 0, nullptr);
    CCascadeState& s = bank.SplitState(0, 0, 0);
    const CSectionState kept0 = s.sections[0];
    const CSectionState kept1 = s.sections[1];
    s.x1 = 5.0;
    // Going from 4 to 5 adds the first-order section: the two second-order ones keep their
    // history, and the 5.0 standing in for an old value is cleared.
    bank.SetCrossoverOrder(0, 5);
    EXPECT_EQ(s.sections[0].y1, kept0.y1);
    EXPECT_EQ(s.sections[1].x2, kept1.x2);
    EXPECT_EQ(s.x1, 0.0);
    EXPECT_EQ(s.order, 5);
    EXPECT_EQ(bank.GetCrossover(0).lowPass.GetSectionsCount(), 2);
    EXPECT_TRUE(bank.GetCrossover(0).lowPass.odd);
    // Not larger than the recorded order: the first-order state stays.
    s.x1 = 7.0;
    bank.SetCrossoverOrder(0, 5);
    EXPECT_EQ(s.x1, 7.0);
    // A section left over from an earlier, larger order is cleared when it is added again.
    s.sections[2].y1 = 123.0;
    // 6 / 2 = 3 sections, so sections[2] is new and loses the 123.0.
    bank.SetCrossoverOrder(0, 6);
    EXPECT_EQ(s.sections[2].y1, 0.0);
    EXPECT_EQ(s.sections[0].y1, kept0.y1);
}

TEST(BandCrossover, RampRecomputesCoefficientsAfterOddSamplesOnly)
{
    const double w0 = 2.0 * M_PI * 1000.0 / 44100.0;
    const double d1 = 1e-4;
    // 3 frames end on even sample 2, so the last recomputation is at sample 1; 4 frames end on odd
    // sample 3 and recompute there.
    for (int32_t frames : {3, 4}) {
        CCrossover x(8);
        x.lowPass.SetOrder(4);
        x.allPass.SetOrder(4);
        ComputeCoefficients(x, w0);
        std::vector<CSectionState> st(24);
        CCascadeState a{st.data(), 0, 0, 4}, b{st.data() + 8, 0, 0, 4}, c{st.data() + 16, 0, 0, 4};
        std::vector<float> in(frames, 0.1f), band(frames), rem(frames);
        double w = w0, inc = d1, inc2 = 0.0;
        SplitReference(x, a, b, c, in.data(), 1, band.data(), 1, rem.data(), 1, frames, &w, &inc, &inc2, 2);
        // w moves on with each sample, also where nothing is recomputed: after 3 frames it stands
        // at w0 + 3 * d1 while the coefficients belong to w0 + 2 * d1.
        EXPECT_DOUBLE_EQ(w, w0 + frames * d1);
        CCrossover expected(8);
        expected.lowPass.SetOrder(4);
        expected.allPass.SetOrder(4);
        // The last odd sample is frames - 1 for 4 frames, frames - 2 for 3.
        double wLast = w0;
        for (int32_t s = 0; s < frames; ++s) {
            // Added up step by step, because a single product can round differently from a running
            // sum and the comparisons below are exact.
            wLast += d1;
            if (s == (frames % 2 == 0 ? frames - 1 : frames - 2))
                break;
        }
        ComputeCoefficients(expected, wLast);
        EXPECT_EQ(x.lowPass.sections[1].a1, expected.lowPass.sections[1].a1) << frames;
        EXPECT_EQ(x.allPass.sections[0].b0, expected.allPass.sections[0].b0) << frames;
    }
}

TEST(BandCrossover, CountChangeClearsOnlyEntriesThatAppear)
{
    CCrossoverBank bank = MakeBank(4, 200.0, 1, 4);
    bank.SplitState(0, 0, 0).sections[0].y1 = 1.0;
    bank.SplitState(0, 2, 0).sections[0].y1 = 2.0;
    // 3 bands leave crossovers 0 and 1, so entry 2 drops out. When it comes back it has cleared
    // states and no sections, and needs its order and coefficients set again.
    bank.SetCrossoverCount(3);
    EXPECT_EQ(bank.GetCrossoverCount(), 2);
    bank.SetCrossoverCount(4);
    EXPECT_EQ(bank.GetCrossoverCount(), 3);
    EXPECT_EQ(bank.SplitState(0, 0, 0).sections[0].y1, 1.0);
    EXPECT_EQ(bank.SplitState(0, 2, 0).sections[0].y1, 0.0);
    EXPECT_EQ(bank.GetCrossover(2).lowPass.GetSectionsCount(), 0);
    // No bands gives 0 crossovers rather than -1.
    bank.SetCrossoverCount(0);
    EXPECT_EQ(bank.GetCrossoverCount(), 0);
}
