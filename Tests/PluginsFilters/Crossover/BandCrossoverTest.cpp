#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "PluginsFilters/Crossover/BandCrossover.h"
#include "PluginsFilters/Crossover/CrossoverBank.h"
#include "PluginsFilters/Crossover/CrossoverKernels.h"

using namespace Pellit::Audio::DSP::Crossover;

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

std::complex<double> CascadeResponse(const BiquadFiltersCascadeProc<double>& c, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (int32_t i = 0; i < c.sectionsCount; ++i) {
        const CBiquadCoefficients& k = c.sections[i];
        h *= (k.b0 + k.b1 * z1 + k.b2 * z2) / (1.0 - k.a1 * z1 - k.a2 * z2);
    }
    if (c.odd)
        h *= (c.oddB0 + c.oddB1 * z1) / (1.0 - c.oddA1 * z1);
    return h;
}

// A bank with one crossover of the given order at f Hz, 44.1 kHz.
CCrossoverBank MakeBank(int32_t order, double f, int32_t channels = 1, int32_t bands = 2)
{
    CCrossoverBank bank(channels, 16, bands);
    bank.SetCrossoverCount(bands);
    for (int32_t c = 0; c < bands - 1; ++c) {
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
    std::vector<float> in(64, 1e-39f);
    std::vector<float> band(64, 1.0f), rem(64, 1.0f);
    bank.Split(0, 0, in.data(), 1, band.data(), 1, rem.data(), 1, 64, nullptr, 0, nullptr);
    for (int32_t s = 0; s < 64; ++s) {
        EXPECT_EQ(std::bit_cast<uint32_t>(band[s]), 0u);
        EXPECT_EQ(std::bit_cast<uint32_t>(rem[s]), 0u);
    }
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
    const float* a = c > 0 ? acc.data() : nullptr;
    fast.Split(c, 0, in.data(), 1, bandF.data(), 1, remF.data(), 1, n, a, 1, compF.data());
    slow.Split(c, 0, in.data(), 1, bandS.data(), 1, remS.data(), 1, n, a, 1, compensated.data());
    fast.Sum(c, 0, acc.data(), 1, bandF.data(), 1, sumF.data(), 1, n);
    slow.Sum(c, 0, acc.data(), 1, bandS.data(), 1, sumS.data(), 1, n);
    for (int32_t s = 0; s < n; ++s) {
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
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    // Besides awkward lengths, each remainder of the steady steps' groups of four after the longest fill.
    const std::vector<int32_t> lengths = {1, 3, 31, 512, 1023, 4097, 0, 17, 21, 22, 23, 24, 4096};
    std::vector<double> compensated;
    for (int32_t order = 1; order <= 16; ++order) {
        CCrossoverBank fast = MakeBank(order, 300.0, 1, 3);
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

// The steady steps leave out loads where the coefficients keep the identities ComputeCoefficients gives
// them; coefficients set otherwise, or a first-order stage, take the general form, still bit for bit.
TEST(BandCrossover, VectorKernelsEqualThePerSampleFormWhetherOrNotTheCoefficientsKeepTheirIdentities)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    for (int32_t order = 1; order <= 16; ++order) {
        CCrossover x(8);
        x.lowPass.SetOrder(order);
        x.allPass.SetOrder(order);
        ComputeCoefficients(x, 2.0 * M_PI * 300.0 / 44100.0);
        CPipeline p;
        Pack(x, p);
        EXPECT_EQ(p.identities, order % 2 == 0) << "order " << order;
    }
    const auto up = [](double& v) { v = std::nextafter(v, 2.0 * v + 1.0); };
    struct Case
    {
        const char* what;
        std::function<void(CCrossover&)> change;
        bool identities;
    };
    const Case cases[] = {
        {"as computed", [](CCrossover&) {}, true},
        {"a low-pass b2 an ulp off its b0", [&](CCrossover& x) { up(x.lowPass.sections[5].b2); }, false},
        {"a low-pass b1 an ulp off twice its b0", [&](CCrossover& x) { up(x.lowPass.sections[3].b1); }, false},
        {"an allpass a1 an ulp off -b1", [&](CCrossover& x) { up(x.allPass.sections[2].a1); }, false},
        {"an allpass a2 an ulp off -b0", [&](CCrossover& x) { up(x.allPass.sections[7].a2); }, false},
    };
    std::vector<double> compensated;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCrossoverBank fast = MakeBank(16, 300.0, 1, 3);
        for (int32_t k = 0; k < 2; ++k) {
            c.change(fast.GetCrossover(k));
            fast.CoefficientsChanged(k);
            CPipeline p;
            Pack(fast.GetCrossover(k), p);
            EXPECT_EQ(p.identities, c.identities);
        }
        CCrossoverBank slow(fast);
        slow.SetUseFastKernels(false);
        uint32_t seed = 900;
        for (int32_t n : {512, 4097}) {
            const std::vector<float> in = Noise(n, seed++);
            const std::vector<float> acc = Noise(n, seed++);
            for (int32_t k = 0; k < 2; ++k)
                ASSERT_NO_FATAL_FAILURE(ExpectSameSplitAndSum(fast, slow, k, in, acc, compensated));
        }
    }
}

// The steady steps watch their outputs on three steps in twelve where the coefficients allow it: the
// sparse watch's bound is a power of two at least the speculation's, far below any signal, and there is
// none for coefficients as small as an allpass b1 at a quarter of the sample rate, nor without the
// identities.
TEST(BandCrossover, SparseWatchBoundFollowsTheSmallestCoefficient)
{
    struct Case
    {
        int32_t order;
        double f, rate;
        bool sparse;
    };
    const Case cases[] = {
        {16, 300.0, 44100.0, true},   {16, 20.0, 44100.0, true},   {16, 20.0, 192000.0, true},
        {2, 15600.0, 44100.0, true},  {8, 22000.0, 48000.0, true}, {16, 11025.0, 44100.0, false},
        {4, 12000.0, 48000.0, false}, {15, 300.0, 44100.0, false}, {1, 300.0, 44100.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " at " << c.f << " Hz, " << c.rate << " Hz");
        CCrossover x(8);
        x.lowPass.SetOrder(c.order);
        x.allPass.SetOrder(c.order);
        ComputeCoefficients(x, 2.0 * M_PI * c.f / c.rate);
        CPipeline p;
        Pack(x, p);
        if (!c.sparse) {
            EXPECT_EQ(p.sparseWatchBound, 0.0);
            continue;
        }
        int exponent = 0;
        EXPECT_EQ(std::frexp(p.sparseWatchBound, &exponent), 0.5);
        EXPECT_GT(p.sparseWatchBound, p.speculationBound);
        EXPECT_LE(p.sparseWatchBound, std::ldexp(1.0, SparseWatchLimit));
    }
}

namespace {

// Every state of channel 0's crossovers 0 and 1 and of compensation 1 set at random: ordinary values,
// values whose products fall below the flush bound, zeros of both signs; tiny: all just above the bound,
// so that the first outputs already flush.
void ScrambleStates(CCrossoverBank& bank, uint32_t seed, bool tiny)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::uniform_int_distribution<int32_t> kind(0, 5);
    const auto value = [&] {
        if (tiny)
            return d(rng) * 0x1p-1019;
        switch (kind(rng)) {
        case 0:
            return 0.0;
        case 1:
            return -0.0;
        case 2:
            return d(rng) * 0x1p-1018;
        default:
            return d(rng);
        }
    };
    const auto scramble = [&](CCascadeState& s) {
        for (int32_t i = 0; i < s.order / 2; ++i)
            s.sections[i] = {value(), value(), value(), value()};
        if (s.order % 2 != 0) {
            s.x1 = value();
            s.y1 = value();
        }
    };
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t which = 0; which < 3; ++which)
            scramble(bank.SplitState(0, c, which));
    scramble(bank.CompensationState(0, 1));
}

void ExpectSameState(const CCascadeState& a, const CCascadeState& b)
{
    ASSERT_EQ(a.order, b.order);
    for (int32_t i = 0; i < a.order / 2; ++i) {
        SCOPED_TRACE(testing::Message() << "section " << i);
        EXPECT_EQ(std::bit_cast<uint64_t>(a.sections[i].x1), std::bit_cast<uint64_t>(b.sections[i].x1));
        EXPECT_EQ(std::bit_cast<uint64_t>(a.sections[i].x2), std::bit_cast<uint64_t>(b.sections[i].x2));
        EXPECT_EQ(std::bit_cast<uint64_t>(a.sections[i].y1), std::bit_cast<uint64_t>(b.sections[i].y1));
        EXPECT_EQ(std::bit_cast<uint64_t>(a.sections[i].y2), std::bit_cast<uint64_t>(b.sections[i].y2));
    }
    EXPECT_EQ(std::bit_cast<uint64_t>(a.x1), std::bit_cast<uint64_t>(b.x1));
    EXPECT_EQ(std::bit_cast<uint64_t>(a.y1), std::bit_cast<uint64_t>(b.y1));
}

// Channel 0 through both crossovers of both banks, then every state the block leaves, bit for bit.
void ExpectSameBlockAndStates(CCrossoverBank& fast, CCrossoverBank& slow, const std::vector<float>& in,
                              const std::vector<float>& acc, std::vector<double>& compensated)
{
    for (int32_t c = 0; c < 2; ++c)
        ASSERT_NO_FATAL_FAILURE(ExpectSameSplitAndSum(fast, slow, c, in, acc, compensated));
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t which = 0; which < 3; ++which)
            ASSERT_NO_FATAL_FAILURE(ExpectSameState(fast.SplitState(0, c, which), slow.SplitState(0, c, which)))
                << "crossover " << c << " cascade " << which;
    ASSERT_NO_FATAL_FAILURE(ExpectSameState(fast.CompensationState(0, 1), slow.CompensationState(0, 1)));
}

} // namespace

// From states that no signal left (each section's inputs unrelated to the outputs of the one before,
// values that flush), every block length from 1 to past twice the longest fill and a few long ones: the
// outputs and every state the block leaves, bit for bit. Sections start and end within these blocks at
// every offset, with the compensation fused in, alone and left out. Tiny states with silence in make
// values below the flush bound from the first step to the last.
TEST(BandCrossover, VectorKernelsEqualThePerSampleFormFromArbitraryStates)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    std::vector<int32_t> lengths;
    for (int32_t n = 1; n <= 36; ++n)
        lengths.push_back(n);
    for (int32_t n : {63, 512, 515})
        lengths.push_back(n);
    std::vector<double> compensated;
    for (int32_t order = 1; order <= 16; ++order) {
        for (int32_t n : lengths) {
            for (bool tiny : {false, true}) {
                SCOPED_TRACE(testing::Message() << "order " << order << " n " << n << " tiny " << tiny);
                CCrossoverBank fast = MakeBank(order, 300.0, 1, 3);
                const uint32_t seed = static_cast<uint32_t>(1000 * order + n);
                ScrambleStates(fast, seed, tiny);
                CCrossoverBank slow(fast);
                slow.SetUseFastKernels(false);
                const std::vector<float> in = tiny ? std::vector<float>(n, 0.0f) : Noise(n, seed);
                const std::vector<float> acc = tiny ? std::vector<float>(n, 0.0f) : Noise(n, seed + 1);
                ASSERT_NO_FATAL_FAILURE(ExpectSameBlockAndStates(fast, slow, in, acc, compensated));
            }
        }
    }
}

// Speculative passes take a low-pass section's b1 x1 as twice its b0 x1, which rounds differently where
// b0 x1 is subnormal. A low cut-off (small b0) and states just above the flush bound make such products
// and outputs small enough to show the difference, for a whole block of zeros or for the first steps of
// one that then turns to noise: every block must still equal the per-sample form, states included.
TEST(BandCrossover, VectorKernelsEqualThePerSampleFormWhereLowPassProductsLeaveTheNormalRange)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    std::vector<double> compensated;
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> mantissa(0.5, 1.0);
    std::uniform_int_distribution<int32_t> exponent(-1020, -1012), sign(0, 1), zeros(0, 3);
    for (int32_t order : {6, 8, 12, 16}) {
        for (int32_t n : {17, 18, 19, 20, 21, 25, 40, 512}) {
            for (int32_t round = 0; round < 4; ++round) {
                SCOPED_TRACE(testing::Message() << "order " << order << " n " << n << " round " << round);
                CCrossoverBank fast = MakeBank(order, 20.0, 1, 3);
                const auto value = [&] {
                    const double v = std::ldexp(mantissa(rng), exponent(rng));
                    return sign(rng) != 0 ? -v : v;
                };
                for (int32_t c = 0; c < 2; ++c)
                    for (int32_t which = 0; which < 3; ++which) {
                        CCascadeState& st = fast.SplitState(0, c, which);
                        for (int32_t i = 0; i < st.order / 2; ++i)
                            st.sections[i] = {value(), value(), value(), value()};
                    }
                CCrossoverBank slow(fast);
                slow.SetUseFastKernels(false);
                std::vector<float> in = Noise(n, static_cast<uint32_t>(order * 100 + n + round));
                const int32_t leading = zeros(rng);
                std::fill(in.begin(), leading == 3 ? in.end() : in.begin() + 2 * leading, 0.0f);
                const std::vector<float> acc = Noise(n, static_cast<uint32_t>(order + n + round));
                ASSERT_NO_FATAL_FAILURE(ExpectSameBlockAndStates(fast, slow, in, acc, compensated));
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
            flushedToZero = ringing && compensated[Block - 1] == 0.0;
            std::fill(in.begin(), in.end(), 0.0f);
            std::fill(acc.begin(), acc.end(), 0.0f);
        }
        EXPECT_TRUE(flushedToZero) << "order " << order << ": the ring never reached the flush bound";
    }
}

// Sections whose poles lie near the origin (set by hand, keeping the identities), from states far above
// the sparse watch's bound with silence in: they die away to the flush bound within the block, the watch
// trips on one of its steps and the block runs again flushed, bit for bit as the per-sample form, states
// included.
TEST(BandCrossover, VectorKernelsEqualThePerSampleFormWhereSectionsDieWithinABlock)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    CCrossoverBank fast = MakeBank(16, 1000.0, 1, 3);
    for (int32_t c = 0; c < 2; ++c) {
        CCrossover& x = fast.GetCrossover(c);
        // Poles of radius about 0.22: z^2 - 0.1 z + 0.05.
        for (int32_t i = 0; i < x.lowPass.sectionsCount; ++i)
            x.lowPass.sections[i] = {0.25, 0.5, 0.25, 0.1, -0.05};
        for (int32_t i = 0; i < x.allPass.sectionsCount; ++i)
            x.allPass.sections[i] = {0.05, -0.1, 1.0, 0.1, -0.05};
        fast.CoefficientsChanged(c);
        CPipeline p;
        Pack(x, p);
        ASSERT_TRUE(p.identities);
        ASSERT_NE(p.sparseWatchBound, 0.0);
        ASSERT_LE(p.sparseWatchBound * SparseWatchMargin, 0x1p-300);
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int32_t> sign(0, 1);
    const auto value = [&] { return (sign(rng) != 0 ? -0x1p-300 : 0x1p-300) * mantissa(rng); };
    const auto fill = [&](CCascadeState& st) {
        for (int32_t i = 0; i < st.order / 2; ++i)
            st.sections[i] = {value(), value(), value(), value()};
    };
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t which = 0; which < 3; ++which)
            fill(fast.SplitState(0, c, which));
    fill(fast.CompensationState(0, 1));
    CCrossoverBank slow(fast);
    slow.SetUseFastKernels(false);
    const std::vector<float> silence(512, 0.0f);
    std::vector<double> compensated;
    ASSERT_NO_FATAL_FAILURE(ExpectSameBlockAndStates(fast, slow, silence, silence, compensated));
    EXPECT_EQ(slow.SplitState(0, 0, 0).sections[7].y1, 0.0) << "the sections never reached the flush bound";
}

namespace {

constexpr double Hz = 2.0 * M_PI / 44100.0;

// Three bands of orders 5 and 16 for two channels, in the vector kernels and in the per-sample form.
std::unique_ptr<CCrossoverBank> MakeThreeBands(bool fast)
{
    auto bank = std::make_unique<CCrossoverBank>(2, 16, 3);
    bank->SetCrossoverCount(3);
    bank->SetCrossoverOrder(0, 5);
    bank->ComputeCoefficients(0, 400.0 * Hz);
    bank->SetCrossoverOrder(1, 16);
    bank->ComputeCoefficients(1, 2500.0 * Hz);
    bank->SetUseFastKernels(fast);
    return bank;
}

// One block through both crossovers of each channel: channel 0 with the compensation fused into the
// second split, channel 1 with it run in the sum. Every output's bits go to out.
void RunThreeBands(CCrossoverBank& bank, int32_t n, uint32_t seed, std::vector<uint32_t>& out)
{
    out.clear();
    for (int32_t ch = 0; ch < 2; ++ch) {
        const std::vector<float> in = Noise(n, seed + ch), acc = Noise(n, seed + 10 + ch);
        std::vector<float> band0(n), rem0(n), band1(n), rem1(n), sum(n);
        std::vector<double> compensated(n);
        bank.Split(0, ch, in.data(), 1, band0.data(), 1, rem0.data(), 1, n, nullptr, 0, nullptr);
        bank.Split(1, ch, rem0.data(), 1, band1.data(), 1, rem1.data(), 1, n, ch == 0 ? acc.data() : nullptr, 1,
                   compensated.data());
        if (ch == 0)
            CCrossoverBank::AddCompensated(compensated.data(), band1.data(), 1, sum.data(), 1, n);
        else
            bank.Sum(1, ch, acc.data(), 1, band1.data(), 1, sum.data(), 1, n);
        for (const std::vector<float>* v : {&band0, &rem0, &band1, &rem1, &sum})
            for (float x : *v)
                out.push_back(std::bit_cast<uint32_t>(x));
    }
}

void ExpectSameCascadeState(const CCascadeState& a, const CCascadeState& b)
{
    ASSERT_EQ(a.order, b.order);
    for (int32_t i = 0; i < a.order / 2; ++i) {
        const CSectionState& x = a.sections[i];
        const CSectionState& y = b.sections[i];
        for (auto [u, v] : {std::pair{x.x1, y.x1}, {x.x2, y.x2}, {x.y1, y.y1}, {x.y2, y.y2}})
            ASSERT_EQ(std::bit_cast<uint64_t>(u), std::bit_cast<uint64_t>(v)) << "section " << i;
    }
    ASSERT_EQ(std::bit_cast<uint64_t>(a.x1), std::bit_cast<uint64_t>(b.x1));
    ASSERT_EQ(std::bit_cast<uint64_t>(a.y1), std::bit_cast<uint64_t>(b.y1));
}

// Something done to a bank between blocks; fast says which of the two banks it is.
struct CBetweenBlocks
{
    const char* name;
    void (*apply)(std::unique_ptr<CCrossoverBank>& bank, bool fast);
};

} // namespace

// The vector kernels keep a crossover's states in their lanes from block to block. Whatever reads or
// writes the cascade states between blocks (the state accessors, order, count and cut-off changes, a
// reset, a ramp, a copy, the per-sample form) must meet the states the per-sample form has, and the
// blocks after it must go on bit for bit as in the per-sample form, states included.
TEST(BandCrossover, StatesKeptInTheLanesAcrossBlocksReachEveryReaderAndWriter)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    const CBetweenBlocks cases[] = {
        {"nothing", [](std::unique_ptr<CCrossoverBank>&, bool) {}},
        {"states written through the accessors",
         [](std::unique_ptr<CCrossoverBank>& b, bool) {
             b->SplitState(0, 0, 0).x1 += 0.25;
             b->SplitState(1, 0, 2).sections[1].y2 *= -0.5;
             b->SplitState(1, 1, 1).sections[7].x1 = 0.125;
             b->CompensationState(0, 1).sections[0].y1 += 0.5;
             b->CompensationState(1, 1).sections[3].x2 = -0.25;
         }},
        {"reset", [](std::unique_ptr<CCrossoverBank>& b, bool) { b->ResetFilterStates(); }},
        {"order changes",
         [](std::unique_ptr<CCrossoverBank>& b, bool) {
             b->SetCrossoverOrder(0, 9);
             b->ComputeCoefficients(0, 400.0 * Hz);
             b->SetCrossoverOrder(1, 6);
             b->ComputeCoefficients(1, 2500.0 * Hz);
         }},
        {"new cut-off", [](std::unique_ptr<CCrossoverBank>& b, bool) { b->ComputeCoefficients(1, 3100.0 * Hz); }},
        {"count down and up again",
         [](std::unique_ptr<CCrossoverBank>& b, bool) {
             b->SetCrossoverCount(2);
             b->SetCrossoverCount(3);
             b->SetCrossoverOrder(1, 16);
             b->ComputeCoefficients(1, 2500.0 * Hz);
         }},
        {"ramp",
         [](std::unique_ptr<CCrossoverBank>& b, bool) {
             for (int32_t ch = 0; ch < 2; ++ch) {
                 std::vector<float> rem = Noise(301, 77 + ch), band(301);
                 double w = 2500.0 * Hz, d1 = 0.5 * Hz, d2 = 0.0;
                 b->SplitRamp(1, ch, rem.data(), band.data(), 301, &w, &d1, &d2, 2);
             }
             b->ComputeCoefficients(1, 2600.0 * Hz);
         }},
        {"copy", [](std::unique_ptr<CCrossoverBank>& b, bool) { b = std::make_unique<CCrossoverBank>(*b); }},
        {"a block in the per-sample form",
         [](std::unique_ptr<CCrossoverBank>& b, bool fast) {
             std::vector<uint32_t> ignored;
             b->SetUseFastKernels(false);
             RunThreeBands(*b, 130, 55, ignored);
             b->SetUseFastKernels(fast);
         }},
    };
    std::vector<uint32_t> outF, outS;
    for (const CBetweenBlocks& between : cases) {
        SCOPED_TRACE(between.name);
        std::unique_ptr<CCrossoverBank> fast = MakeThreeBands(true), slow = MakeThreeBands(false);
        uint32_t seed = 1;
        // Blocks longer than a pass and shorter; the states are read only at the end.
        for (int32_t n : {700, 37, -1, 1100, 513}) {
            if (n < 0) {
                between.apply(fast, true);
                between.apply(slow, false);
                continue;
            }
            RunThreeBands(*fast, n, seed, outF);
            RunThreeBands(*slow, n, seed, outS);
            seed += 20;
            ASSERT_EQ(outF, outS) << n << " frames";
        }
        for (int32_t ch = 0; ch < 2; ++ch) {
            for (int32_t c = 0; c < 2; ++c) {
                SCOPED_TRACE(testing::Message() << "channel " << ch << " crossover " << c);
                for (int32_t which = 0; which < 3; ++which)
                    ASSERT_NO_FATAL_FAILURE(
                        ExpectSameCascadeState(fast->SplitState(ch, c, which), slow->SplitState(ch, c, which)));
            }
            ASSERT_NO_FATAL_FAILURE(
                ExpectSameCascadeState(fast->CompensationState(ch, 1), slow->CompensationState(ch, 1)));
        }
    }
}

// The float stores of the vector kernels at the borders of the flush and of the float range: each
// equals StoreFloat(FlushDenormal(...)) of the per-sample form, the sign of zero included.
TEST(BandCrossover, NarrowingKernelsStoreBordersLikeThePerSampleForm)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    // Around the smallest normal float and the rounding tie below it, the double flush bound, float
    // subnormals and their ties, zeros, the top of the float range, infinities and NaNs.
    const double tie = 0x1p-126 - 0x1p-150;
    std::vector<double> values = {tie,
                                  std::nextafter(tie, 0.0),
                                  std::nextafter(tie, 1.0),
                                  0x1p-126,
                                  0x1p-1021,
                                  0x1p-1022,
                                  0x1p-149,
                                  0x1p-150,
                                  0x1.8p-150,
                                  0x1.8p-149,
                                  0.0,
                                  1.0,
                                  0x1.fffffefffffffp127,
                                  0x1.ffffffp127,
                                  1e300,
                                  INFINITY,
                                  NAN};
    for (size_t i = 0, n = values.size(); i < n; ++i)
        values.push_back(-values[i]);
    const int32_t n = static_cast<int32_t>(values.size());
    // The kernels take four at a time and leave the rest to the per-sample form: every value once in
    // each place of a group of four.
    std::vector<double> a, b;
    for (int32_t shift = 0; shift < 4; ++shift)
        for (int32_t i = 0; i < n; ++i) {
            a.push_back(values[static_cast<size_t>((i + shift) % n)]);
            b.push_back(values[static_cast<size_t>((i * 7 + shift) % n)]);
        }
    const int32_t frames = static_cast<int32_t>(a.size()) / 4 * 4;
    std::vector<float> band(frames), rem(frames), sum(frames), added(frames), bandF(frames);
    for (int32_t s = 0; s < frames; ++s)
        bandF[s] = static_cast<float>(b[s]);
    FinishSplit(a.data(), b.data(), band.data(), 1, rem.data(), 1, frames);
    CCrossoverBank::AddCompensated(a.data(), bandF.data(), 1, sum.data(), 1, frames);
    std::vector<float> accF(frames);
    for (int32_t s = 0; s < frames; ++s)
        accF[s] = static_cast<float>(a[s]);
    CCrossoverBank bank = MakeBank(4, 1000.0);
    bank.Sum(-1, 0, accF.data(), 1, bandF.data(), 1, added.data(), 1, frames);
    for (int32_t s = 0; s < frames; ++s) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << a[s] << " and " << b[s]);
        EXPECT_EQ(std::bit_cast<uint32_t>(band[s]), std::bit_cast<uint32_t>(StoreFloat(a[s])));
        EXPECT_EQ(std::bit_cast<uint32_t>(rem[s]), std::bit_cast<uint32_t>(StoreFloat(FlushDenormal(b[s] - a[s]))));
        const double y = FlushDenormal(static_cast<double>(bandF[s]) + a[s]);
        EXPECT_EQ(std::bit_cast<uint32_t>(sum[s]), std::bit_cast<uint32_t>(StoreFloat(y)));
        const double z = FlushDenormal(static_cast<double>(bandF[s]) + static_cast<double>(accF[s]));
        EXPECT_EQ(std::bit_cast<uint32_t>(added[s]), std::bit_cast<uint32_t>(StoreFloat(z)));
    }
}

// Repacking only the coefficients after a new cut-off gives the pipeline a full pack gives, byte for
// byte; after an order change it packs in full.
TEST(BandCrossover, CoefficientRepackEqualsAFullPack)
{
    const double k = 2.0 * M_PI / 44100.0;
    for (int32_t order = 1; order <= 18; ++order) {
        SCOPED_TRACE(testing::Message() << "order " << order);
        CCrossover x(9);
        x.lowPass.SetOrder(order);
        x.allPass.SetOrder(order);
        ComputeCoefficients(x, 700.0 * k);
        CPipeline repacked, full;
        Pack(x, repacked);
        ComputeCoefficients(x, 9000.0 * k);
        PackCoefficients(x, repacked);
        Pack(x, full);
        EXPECT_EQ(std::memcmp(&repacked, &full, sizeof(full)), 0);
        const int32_t other = order % 2 != 0 ? order + 1 : order - 1;
        x.lowPass.SetOrder(other);
        x.allPass.SetOrder(other);
        ComputeCoefficients(x, 3000.0 * k);
        PackCoefficients(x, repacked);
        Pack(x, full);
        EXPECT_EQ(std::memcmp(&repacked, &full, sizeof(full)), 0) << "after order " << other;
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
    bank.SetCrossoverOrder(0, 6);
    EXPECT_EQ(s.sections[2].y1, 0.0);
    EXPECT_EQ(s.sections[0].y1, kept0.y1);
}

TEST(BandCrossover, RampRecomputesCoefficientsAfterOddSamplesOnly)
{
    const double w0 = 2.0 * M_PI * 1000.0 / 44100.0;
    const double d1 = 1e-4;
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
        EXPECT_DOUBLE_EQ(w, w0 + frames * d1);
        CCrossover expected(8);
        expected.lowPass.SetOrder(4);
        expected.allPass.SetOrder(4);
        // The last odd sample is frames - 1 for 4 frames, frames - 2 for 3.
        double wLast = w0;
        for (int32_t s = 0; s < frames; ++s) {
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
    bank.SetCrossoverCount(3);
    EXPECT_EQ(bank.GetCrossoverCount(), 2);
    bank.SetCrossoverCount(4);
    EXPECT_EQ(bank.GetCrossoverCount(), 3);
    EXPECT_EQ(bank.SplitState(0, 0, 0).sections[0].y1, 1.0);
    EXPECT_EQ(bank.SplitState(0, 2, 0).sections[0].y1, 0.0);
    EXPECT_EQ(bank.GetCrossover(2).lowPass.GetSectionsCount(), 0);
    bank.SetCrossoverCount(0);
    EXPECT_EQ(bank.GetCrossoverCount(), 0);
}

namespace {

// Bit-for-bit ulp distance of two finite doubles of the same sign.
int64_t UlpDistance(double a, double b) { return std::llabs(std::bit_cast<int64_t>(a) - std::bit_cast<int64_t>(b)); }

} // namespace

TEST(BandCrossover, CutoffSineAndCosineAreWithinAnUlpOrTwoOfTheLibrary)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> d(0.0, 4.0);
    for (int32_t i = 0; i < 20000; ++i) {
        const double w = i < 10000 ? d(rng) : -d(rng) * 100.0;
        double s, c;
        CutoffSinCos(w, s, c);
        // Near a zero of the function the absolute error is what counts.
        if (std::fabs(std::sin(w)) > 1e-3)
            ASSERT_LE(UlpDistance(s, std::sin(w)), 2) << w;
        else
            ASSERT_NEAR(s, std::sin(w), 1e-18) << w;
        if (std::fabs(std::cos(w)) > 1e-3)
            ASSERT_LE(UlpDistance(c, std::cos(w)), 2) << w;
        else
            ASSERT_NEAR(c, std::cos(w), 1e-18) << w;
    }
    // Outside the polynomial's range, and for non-finite values, the library's own.
    for (double w : {1e7, -3e9, 1e300}) {
        double s, c;
        CutoffSinCos(w, s, c);
        EXPECT_EQ(s, std::sin(w));
        EXPECT_EQ(c, std::cos(w));
    }
    double s, c;
    CutoffSinCos(NAN, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
    CutoffSinCos(0.0, s, c);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(c, 1.0);
}

TEST(BandCrossover, FourLaneSineAndCosineEqualTheScalarFormBitForBit)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> d(-7.0, 7.0);
    std::vector<double> w(4096);
    for (double& x : w)
        x = d(rng);
    // Quadrant edges, the guard of the polynomial's range, and values it leaves to the library, mixed
    // into vectors of ordinary values.
    const double special[] = {0.0,        -0.0,     M_PI_4, M_PI_2, M_PI,
                              3 * M_PI_2, 2 * M_PI, -M_PI,  1e6,    1e6 + 1.0,
                              -2e6,       INFINITY, NAN,    1e-300, 22000.0 * 2.0 * M_PI / 44100.0};
    for (size_t i = 0; i < std::size(special); ++i)
        w[i * 3] = special[i];
    std::vector<double> s(w.size()), c(w.size());
    CutoffSinCos4(w.data(), s.data(), c.data(), static_cast<int32_t>(w.size()));
    for (size_t i = 0; i < w.size(); ++i) {
        double es, ec;
        CutoffSinCos(w[i], es, ec);
        ASSERT_EQ(std::bit_cast<uint64_t>(s[i]), std::bit_cast<uint64_t>(es)) << w[i];
        ASSERT_EQ(std::bit_cast<uint64_t>(c[i]), std::bit_cast<uint64_t>(ec)) << w[i];
    }
}

namespace {

struct CRampCase
{
    int32_t order;
    double w0;
    double d1;
    double d2;
};

// Every coefficient both ramps left, bit for bit.
void AssertSameCoefficients(const CCrossover& xf, const CCrossover& xs)
{
    for (const auto& [f, s] : {std::pair{&xf.lowPass, &xs.lowPass}, std::pair{&xf.allPass, &xs.allPass}}) {
        for (int32_t i = 0; i < f->sectionsCount; ++i) {
            const CBiquadCoefficients& a = f->sections[i];
            const CBiquadCoefficients& b = s->sections[i];
            for (auto [x, y] : {std::pair{a.b0, b.b0}, std::pair{a.b1, b.b1}, std::pair{a.b2, b.b2},
                                std::pair{a.a1, b.a1}, std::pair{a.a2, b.a2}})
                ASSERT_EQ(std::bit_cast<uint64_t>(x), std::bit_cast<uint64_t>(y)) << "section " << i;
        }
        ASSERT_EQ(std::bit_cast<uint64_t>(f->oddB0), std::bit_cast<uint64_t>(s->oddB0));
        ASSERT_EQ(std::bit_cast<uint64_t>(f->oddB1), std::bit_cast<uint64_t>(s->oddB1));
        ASSERT_EQ(std::bit_cast<uint64_t>(f->oddA1), std::bit_cast<uint64_t>(s->oddA1));
    }
}

// The band and remainder of a ramped split, and every state the two banks' splits left, bit for bit.
void AssertSameRampedSplit(CCrossoverBank& fast, CCrossoverBank& slow, const std::vector<float>& bandF,
                           const std::vector<float>& bandS, const std::vector<float>& remF,
                           const std::vector<float>& remS)
{
    for (size_t s = 0; s < bandF.size(); ++s) {
        ASSERT_EQ(std::bit_cast<uint32_t>(bandF[s]), std::bit_cast<uint32_t>(bandS[s])) << "s " << s;
        ASSERT_EQ(std::bit_cast<uint32_t>(remF[s]), std::bit_cast<uint32_t>(remS[s])) << "s " << s;
    }
    for (int32_t which = 0; which < 3; ++which) {
        SCOPED_TRACE(testing::Message() << "cascade " << which);
        ExpectSameState(fast.SplitState(0, 0, which), slow.SplitState(0, 0, which));
    }
}

} // namespace

// The ramped split against the per-sample form: band, remainder, states, the coefficients left behind and
// the ramp values, bit for bit, over every order, awkward lengths and blocks in a row. Each block starts
// from coefficients that no ramp value gives (those of the block's end values), as in the core.
TEST(BandCrossover, RampedSplitEqualsThePerSampleFormBitForBit)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    const double k = 2.0 * M_PI / 44100.0;
    std::vector<CRampCase> cases;
    for (int32_t order = 1; order <= 16; ++order)
        cases.push_back({order, 700.0 * k, 0.3 * k, 0.0});
    // Second differences; ramps down towards the lowest frequencies and up to just below Nyquist; one
    // from the highest frequency, turning. (The blocks add up to about 13000 samples.)
    cases.push_back({16, 50.0 * k, 0.001 * k, 1e-6 * k});
    cases.push_back({7, 300.0 * k, -0.025 * k, 0.0});
    cases.push_back({12, 21000.0 * k, 0.09 * k, 0.0});
    cases.push_back({3, 22000.0 * k, -0.01 * k, 2e-6 * k});
    // Short passes, odd and even ones, and blocks that end just before, on and just after the end of the
    // first full pass (the first two samples run apart).
    const std::vector<int32_t> lengths = {1, 2, 3, 4, 5, 255, 256, 257, 258, 259, 513, 514, 515, 516, 1000, 4097};
    for (const CRampCase& rc : cases) {
        CCrossoverBank fast = MakeBank(rc.order, 1000.0, 1, 2);
        CCrossoverBank slow(fast);
        slow.SetUseFastKernels(false);
        uint32_t seed = 500 + rc.order;
        double start = rc.w0;
        for (int32_t n : lengths) {
            SCOPED_TRACE(testing::Message() << "order " << rc.order << " w0 " << rc.w0 << " n " << n);
            const std::vector<float> in = Noise(n, seed++);
            std::vector<float> remF = in, remS = in, bandF(n), bandS(n);
            const int32_t terms = rc.d2 != 0.0 ? 3 : 2;
            double wF = start, d1F = rc.d1, d2F = rc.d2;
            double wS = start, d1S = rc.d1, d2S = rc.d2;
            fast.SplitRamp(0, 0, remF.data(), bandF.data(), n, &wF, &d1F, &d2F, terms);
            slow.SplitRamp(0, 0, remS.data(), bandS.data(), n, &wS, &d1S, &d2S, terms);
            ASSERT_NO_FATAL_FAILURE(AssertSameRampedSplit(fast, slow, bandF, bandS, remF, remS));
            EXPECT_EQ(wF, wS);
            EXPECT_EQ(d1F, d1S);
            ASSERT_NO_FATAL_FAILURE(AssertSameCoefficients(fast.GetCrossover(0), slow.GetCrossover(0)));
            // The next block starts from its own coefficients, as after the core's end-of-block update.
            fast.ComputeCoefficients(0, wF * 0.999);
            slow.ComputeCoefficients(0, wS * 0.999);
            start = wF;
        }
    }
}

// Several channels' ramped splits share one set of ramp tables: each channel gets what the per-sample
// form makes of it from the block's start, and the ramp values and coefficients are left as after one
// channel, over blocks in a row. Where the vector kernels do not take the ramp, nothing is touched.
TEST(BandCrossover, RampedSplitOfSeveralChannelsEqualsEachChannelsPerSampleForm)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    constexpr int32_t Channels = 3;
    const double k = 2.0 * M_PI / 44100.0;
    for (int32_t order : {3, 8, 16}) {
        CCrossoverBank fast = MakeBank(order, 1000.0, Channels, 2);
        CCrossoverBank slow(fast);
        slow.SetUseFastKernels(false);
        uint32_t seed = 900 + order;
        double wF = 900.0 * k, d1F = 0.2 * k, d2F = 1e-5 * k;
        double wS = wF, d1S = d1F;
        for (int32_t n : {3, 258, 515, 1000}) {
            SCOPED_TRACE(testing::Message() << "order " << order << " n " << n);
            std::vector<float> remF[Channels], bandF[Channels], remS[Channels], bandS[Channels];
            float* rems[Channels];
            float* bands[Channels];
            for (int32_t ch = 0; ch < Channels; ++ch) {
                remF[ch] = remS[ch] = Noise(n, seed++);
                bandF[ch].resize(static_cast<size_t>(n));
                bandS[ch].resize(static_cast<size_t>(n));
                rems[ch] = remF[ch].data();
                bands[ch] = bandF[ch].data();
            }
            ASSERT_TRUE(fast.SplitRampChannels(0, 0, Channels, rems, bands, n, &wF, &d1F, &d2F, 3));
            const CCrossover start = slow.GetCrossover(0);
            const double w0 = wS, d10 = d1S;
            for (int32_t ch = 0; ch < Channels; ++ch) {
                slow.GetCrossover(0) = start;
                wS = w0;
                d1S = d10;
                double d2S = d2F;
                slow.SplitRamp(0, ch, remS[ch].data(), bandS[ch].data(), n, &wS, &d1S, &d2S, 3);
            }
            for (int32_t ch = 0; ch < Channels; ++ch) {
                for (int32_t s = 0; s < n; ++s) {
                    ASSERT_EQ(std::bit_cast<uint32_t>(bandF[ch][s]), std::bit_cast<uint32_t>(bandS[ch][s]))
                        << "channel " << ch << " s " << s;
                    ASSERT_EQ(std::bit_cast<uint32_t>(remF[ch][s]), std::bit_cast<uint32_t>(remS[ch][s]))
                        << "channel " << ch << " s " << s;
                }
                for (int32_t which = 0; which < 3; ++which) {
                    const CCascadeState& a = fast.SplitState(ch, 0, which);
                    const CCascadeState& b = slow.SplitState(ch, 0, which);
                    for (int32_t i = 0; i < order / 2; ++i) {
                        ASSERT_EQ(std::bit_cast<uint64_t>(a.sections[i].x1), std::bit_cast<uint64_t>(b.sections[i].x1));
                        ASSERT_EQ(std::bit_cast<uint64_t>(a.sections[i].y2), std::bit_cast<uint64_t>(b.sections[i].y2));
                    }
                    ASSERT_EQ(std::bit_cast<uint64_t>(a.y1), std::bit_cast<uint64_t>(b.y1));
                }
            }
            EXPECT_EQ(wF, wS);
            EXPECT_EQ(d1F, d1S);
            ASSERT_NO_FATAL_FAILURE(AssertSameCoefficients(fast.GetCrossover(0), slow.GetCrossover(0)));
            fast.ComputeCoefficients(0, wF * 0.999);
            slow.ComputeCoefficients(0, wS * 0.999);
        }
        // Two frames run in the per-sample form alone, and the per-sample bank takes no ramp in lanes.
        std::vector<float> rem(2, 0.25f), band(2);
        float* rems[1] = {rem.data()};
        float* bands[1] = {band.data()};
        const double w = wF, d1 = d1F;
        const double a1 = fast.GetCrossover(0).lowPass.sections[0].a1;
        EXPECT_FALSE(fast.SplitRampChannels(0, 0, 1, rems, bands, 2, &wF, &d1F, &d2F, 3));
        EXPECT_FALSE(slow.SplitRampChannels(0, 0, 1, rems, bands, 100, &wF, &d1F, &d2F, 3));
        EXPECT_EQ(rem[0], 0.25f);
        EXPECT_EQ(band[0], 0.0f);
        EXPECT_EQ(wF, w);
        EXPECT_EQ(d1F, d1);
        EXPECT_EQ(fast.GetCrossover(0).lowPass.sections[0].a1, a1);
    }
}

// Long cascades run the low-pass cascade's second pass and the allpass of a ramp side by side, each with
// its own watch. With silence in, one of them starts from states near the flush bound and the other from
// ringing ones: the first runs again flushed (its states end at values only the flush leaves), the other
// keeps its results, and both equal the per-sample form, states included.
TEST(BandCrossover, RampedSplitEqualsThePerSampleFormWhereOnlyOnePassMeetsTheFlushBound)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    constexpr int32_t Block = 515;
    const double k = 2.0 * M_PI / 44100.0;
    for (int32_t order : {9, 16}) {
        // which: the cascade near the flush bound (1: the low-pass cascade's second pass, 2: the allpass).
        for (int32_t which : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "order " << order << " which " << which);
            CCrossoverBank fast = MakeBank(order, 1000.0, 1, 2);
            std::mt19937 rng(static_cast<uint32_t>(40 * order + which));
            std::uniform_real_distribution<double> d(-1.0, 1.0);
            for (int32_t cascade = 0; cascade < 3; ++cascade) {
                // With the allpass near the bound, the first low-pass pass rings into the second; else it
                // rests and passes the silence on.
                const double scale = cascade == which ? 0x1p-1019 : (cascade == 0 && which == 1 ? 0.0 : 0.1);
                CCascadeState& s = fast.SplitState(0, 0, cascade);
                for (int32_t i = 0; i < order / 2; ++i)
                    s.sections[i] = {d(rng) * scale, d(rng) * scale, d(rng) * scale, d(rng) * scale};
                if (order % 2 != 0) {
                    s.x1 = d(rng) * scale;
                    s.y1 = d(rng) * scale;
                }
            }
            CCrossoverBank slow(fast);
            slow.SetUseFastKernels(false);
            std::vector<float> remF(Block, 0.0f), remS(Block, 0.0f), bandF(Block), bandS(Block);
            double wF = 1000.0 * k, wS = wF, d1F = 0.01 * k, d1S = d1F, d2F = 0.0, d2S = 0.0;
            fast.SplitRamp(0, 0, remF.data(), bandF.data(), Block, &wF, &d1F, &d2F, 2);
            slow.SplitRamp(0, 0, remS.data(), bandS.data(), Block, &wS, &d1S, &d2S, 2);
            ASSERT_NO_FATAL_FAILURE(AssertSameRampedSplit(fast, slow, bandF, bandS, remF, remS));
        }
    }
}

// An impulse ringing out while the cut-off ramps: the ramp passes' watch trips and they run again
// flushed, silent blocks take the flushed passes at once, and the states reach exactly 0 as in the
// per-sample form.
TEST(BandCrossover, RampedSplitFlushesLikeThePerSampleFormWhileRingingOut)
{
    if (!CCrossoverBank::HasFastKernels())
        GTEST_SKIP() << "no vector kernels on this machine";
    constexpr int32_t Block = 4097;
    const double k = 2.0 * M_PI / 44100.0;
    for (int32_t order : {1, 3, 5, 8, 9, 16}) {
        CCrossoverBank fast = MakeBank(order, 6000.0, 1, 2);
        CCrossoverBank slow(fast);
        slow.SetUseFastKernels(false);
        double wF = 6000.0 * k, wS = wF, d1F = 1e-4 * k, d1S = d1F, d2F = 0.0, d2S = 0.0;
        bool ringing = false, flushedToZero = false;
        for (int32_t block = 0; block < 8; ++block) {
            SCOPED_TRACE(testing::Message() << "order " << order << " block " << block);
            std::vector<float> remF(Block, 0.0f), bandF(Block), bandS(Block);
            if (block == 0)
                remF[0] = 1.0f;
            std::vector<float> remS = remF;
            fast.SplitRamp(0, 0, remF.data(), bandF.data(), Block, &wF, &d1F, &d2F, 2);
            slow.SplitRamp(0, 0, remS.data(), bandS.data(), Block, &wS, &d1S, &d2S, 2);
            ASSERT_NO_FATAL_FAILURE(AssertSameRampedSplit(fast, slow, bandF, bandS, remF, remS));
            // The last stage of the allpass decays to exactly 0 only through the flush.
            const CCascadeState& ap = fast.SplitState(0, 0, 2);
            const double last = order % 2 != 0 ? ap.y1 : ap.sections[order / 2 - 1].y1;
            ringing = ringing || bandF[4] != 0.0f;
            flushedToZero = ringing && last == 0.0;
        }
        EXPECT_TRUE(flushedToZero) << "order " << order << ": the ring never reached the flush bound";
    }
}
