#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "CoreRig.h"

using namespace ZMTest;
using namespace Pellit::Audio::DSP;

namespace {

constexpr double Rate = 44100.0;

std::vector<float> SplitNoise(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> x(n);
    for (float& v : x)
        v = d(random);
    return x;
}

// Blocks of one ramp of the given Freq parameters, from their values in force to to[] (Hz).
struct CRamp
{
    explicit CRamp(CCoreRig& rig) : rig(rig)
    {
        variations.Configure(*rig.core, 2);
        variations.GetStart().CopyFrom(rig.values);
        variations.GetEnd().CopyFrom(rig.values);
    }

    const CFilterPropertiesVariations* To(int32_t crossover, double hz, int32_t frames)
    {
        variations.CommitChanges();
        variations.GetEnd().SetChangedParam(CMultibandIndices::Frequency(rig.N(), crossover), hz);
        variations.ComputeVariations(frames);
        return &variations;
    }

    CCoreRig& rig;
    CFilterPropertiesVariations variations;
};

// The input through the allpass chain of crossovers 0 .. count - 1 at the given orders and cut-offs
// (Hz), from cleared states: what the bands add up to while no crossover moves.
std::vector<double> AllPassChain(const std::vector<double>& x, int32_t count, int32_t order, const double* hz)
{
    std::vector<double> y = x;
    for (int32_t c = 0; c < count; ++c) {
        Crossover::CCrossover crossover(order);
        crossover.lowPass.SetOrder(order);
        crossover.allPass.SetOrder(order);
        Crossover::ComputeCoefficients(crossover, hz[c] * 2.0 * M_PI / Rate);
        std::vector<Crossover::CSectionState> sections(static_cast<size_t>(order));
        Crossover::CCascadeState state{sections.data(), 0.0, 0.0, order};
        for (double& v : y)
            Crossover::ButterworthFilterProc<double>::Process(crossover.allPass, state, v);
    }
    return y;
}

// A jump of a crossover while audio streams is handed over within the fade: the crossover is moving for
// those 10 ms, then holds the coefficients of its new cut-off, and the bands add up again to the input
// through the new allpass chain: two cores streamed alike, one given an impulse more, differ by exactly
// that chain's impulse response (to the bands' float rounding).
TEST(CrossoverMoves, AJumpIsHandedOverWithinTheFadeAfterWhichTheBandsAddUpToTheNewAllPassChain)
{
    const double cutOffs[3] = {80.0, 6000.0, 2000.0};
    for (int32_t slope : {3, 16}) {
        SCOPED_TRACE(testing::Message() << "slope " << slope);
        CCoreRig a(512), b(512);
        for (CCoreRig* rig : {&a, &b})
            rig->SetBands(4, slope);
        const std::vector<float> noise = SplitNoise(4096, 5);
        std::vector<float> outA(512), outB(512);
        for (int32_t i = 0; i < 4; ++i) {
            a.Block(noise.data() + 512 * i, outA.data(), 512);
            b.Block(noise.data() + 512 * i, outB.data(), 512);
        }
        const int32_t fi = CMultibandIndices::Frequency(a.N(), 1);
        for (CCoreRig* rig : {&a, &b}) {
            rig->Set(fi, cutOffs[1]);
            rig->Apply();
        }
        EXPECT_TRUE(a.core->IsCrossoverMoving(1));
        EXPECT_FALSE(a.core->IsCrossoverMoving(0));
        // 256 frames: still fading; 512 more: the fade's 441 frames are over.
        a.Block(noise.data() + 2048, outA.data(), 256);
        b.Block(noise.data() + 2048, outB.data(), 256);
        EXPECT_TRUE(a.core->IsCrossoverMoving(1));
        a.Block(noise.data() + 2304, outA.data(), 512);
        b.Block(noise.data() + 2304, outB.data(), 512);
        EXPECT_FALSE(a.core->IsCrossoverMoving(1));
        Crossover::CCrossover expected(8);
        expected.lowPass.SetOrder(slope);
        expected.allPass.SetOrder(slope);
        Crossover::ComputeCoefficients(expected, cutOffs[1] * 2.0 * M_PI / Rate);
        const Crossover::CCrossover& moved = a.core->GetCrossovers().GetCrossover(1);
        for (int32_t s = 0; s < slope / 2; ++s) {
            EXPECT_EQ(moved.allPass.sections[s].a1, expected.allPass.sections[s].a1);
            EXPECT_EQ(moved.allPass.sections[s].b0, expected.allPass.sections[s].b0);
        }

        std::vector<float> inB(noise.begin() + 2816, noise.begin() + 3328);
        inB[0] += 0.25f;
        a.Block(noise.data() + 2816, outA.data(), 512);
        b.Block(inB.data(), outB.data(), 512);
        std::vector<double> impulse(512, 0.0);
        impulse[0] = 0.25;
        const std::vector<double> response = AllPassChain(impulse, 3, slope, cutOffs);
        for (size_t s = 0; s < 512; ++s)
            ASSERT_NEAR(outB[s] - outA[s], response[s], 2e-6) << "frame " << s;
    }
}

// Jumps (by SetParamsValues between blocks) and ramps too fast to follow, over every crossover, awkward
// block lengths and moves that start while others run: the vector kernels give the per-sample form's
// output bit for bit.
TEST(CrossoverMoves, MovesGiveThePerSampleFormsOutput)
{
    const std::vector<float> in = SplitNoise(12000, 9);
    for (int32_t slope : {1, 5, 16}) {
        CCoreRig fast(4096), slow(4096);
        fast.SetBands(7, slope);
        slow.SetBands(7, slope);
        slow.core->GetCrossovers().SetUseFastKernels(false);
        CRamp rampF(fast), rampS(slow);
        std::vector<float> outF(in.size()), outS(in.size());
        size_t at = 0;
        int32_t step = 0;
        for (int32_t n : {512, 300, 1, 2, 3, 517, 256, 4096, 258, 767, 2000, 64, 512, 99, 700, 300, 900, 13, 480}) {
            const int32_t c = step % 6;
            const double hz = (step % 2 == 0 ? 15000.0 : 30.0) * (1.0 + 0.1 * c);
            const CFilterPropertiesVariations* variations[2] = {nullptr, nullptr};
            if (step % 3 == 0) {
                for (CCoreRig* rig : {&fast, &slow}) {
                    rig->Set(CMultibandIndices::Frequency(rig->N(), c), hz);
                    // Slopes and band counts that change on the way.
                    if (step % 4 == 0)
                        rig->Set(CMultibandIndices::Slope(rig->N(), (c + 1) % 6), 1 + (step * 5) % 16);
                    if (step % 9 == 0)
                        rig->Set(CMultibandIndices::Bands, step % 2 == 0 ? 3 : 7);
                    rig->Apply();
                }
                rampF.variations.GetStart().CopyFrom(fast.values);
                rampF.variations.GetEnd().CopyFrom(fast.values);
                rampS.variations.GetStart().CopyFrom(slow.values);
                rampS.variations.GetEnd().CopyFrom(slow.values);
            } else {
                variations[0] = rampF.To(c, hz, n);
                variations[1] = rampS.To(c, hz, n);
            }
            fast.Block(in.data() + at, outF.data() + at, n, nullptr, variations[0]);
            slow.Block(in.data() + at, outS.data() + at, n, nullptr, variations[1]);
            at += static_cast<size_t>(n);
            ++step;
        }
        for (size_t s = 0; s < at; ++s)
            ASSERT_EQ(std::bit_cast<uint32_t>(outF[s]), std::bit_cast<uint32_t>(outS[s]))
                << "slope " << slope << " s " << s;
    }
}

// A sweep of a decade per second, as a host's automation gives it (a linear ramp per block), moves the
// crossover by its ramp without any hand-over, in short and long blocks and in every decade: slow
// automation keeps the sound it always had.
TEST(CrossoverMoves, ASweepOfADecadePerSecondRampsWithoutHandOvers)
{
    for (int32_t block : {512, 4096}) {
        for (double from : {20.0, 200.0, 2000.0}) {
            SCOPED_TRACE(testing::Message() << "block " << block << " from " << from << " Hz");
            CCoreRig rig(block);
            rig.SetBands(3, 16);
            rig.Set(CMultibandIndices::Frequency(rig.N(), 0), from);
            rig.Apply();
            const std::vector<float> in = SplitNoise(static_cast<size_t>(block), 3);
            std::vector<float> out(static_cast<size_t>(block));
            rig.Block(in.data(), out.data(), block);
            CRamp ramp(rig);
            for (int32_t at = 0; at < static_cast<int32_t>(Rate); at += block) {
                const double hz = from * std::pow(10.0, (at + block) / Rate);
                rig.Block(in.data(), out.data(), block, nullptr, ramp.To(0, hz, block));
                ASSERT_FALSE(rig.core->IsCrossoverMoving(0)) << "at frame " << at;
            }
        }
    }
}

// A slope change while audio streams is handed over like a jump of the cut-off: the crossover moves for
// the fade, keeping the order in force, and then holds the new order's coefficients; the output stays
// within twice the input's peak for a tone between two crossovers, where the old states under the new
// order's sections rang far above it.
TEST(CrossoverMoves, ASlopeChangeIsHandedOverWithinTheFade)
{
    CCoreRig rig(512);
    rig.SetBands(3, 16);
    rig.Set(CMultibandIndices::Frequency(rig.N(), 0), 100.0);
    rig.Set(CMultibandIndices::Frequency(rig.N(), 1), 400.0);
    rig.Apply();
    std::vector<float> tone(44100);
    for (size_t s = 0; s < tone.size(); ++s)
        tone[s] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 200.0 * static_cast<double>(s) / Rate));
    std::vector<float> out(tone.size());
    for (int32_t at = 0; at < 8192; at += 512)
        rig.Block(tone.data() + at, out.data() + at, 512);
    rig.Set(CMultibandIndices::Slope(rig.N(), 0), 1);
    rig.Set(CMultibandIndices::Slope(rig.N(), 1), 3);
    rig.Apply();
    EXPECT_TRUE(rig.core->IsCrossoverMoving(0));
    EXPECT_TRUE(rig.core->IsCrossoverMoving(1));
    EXPECT_EQ(rig.core->GetCrossovers().GetOrder(0), 16);
    rig.Block(tone.data() + 8192, out.data() + 8192, 256);
    EXPECT_TRUE(rig.core->IsCrossoverMoving(0));
    for (int32_t at = 8448; at + 512 <= 44100; at += 512) {
        rig.Block(tone.data() + at, out.data() + at, 512);
        if (at == 8448) {
            EXPECT_FALSE(rig.core->IsCrossoverMoving(0));
            EXPECT_EQ(rig.core->GetCrossovers().GetOrder(0), 1);
            EXPECT_EQ(rig.core->GetCrossovers().GetOrder(1), 3);
        }
    }
    double peak = 0.0;
    for (float v : out)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    EXPECT_LE(peak, 1.0);
}

// A band count that falls while audio streams keeps the bands after the new last one running until the
// crossovers before them have faded out and their latency has played out; one that rises fades the new
// crossovers in. Each ends with the bands adding up to the new allpass chain.
TEST(CrossoverMoves, ABandCountChangeFadesCrossoversInAndOut)
{
    const double cutOffs[3] = {300.0, 3000.0, 8000.0};
    CCoreRig a(512), b(512);
    for (CCoreRig* rig : {&a, &b}) {
        rig->SetBands(4, 6);
        for (int32_t c = 0; c < 3; ++c)
            rig->Set(CMultibandIndices::Frequency(rig->N(), c), cutOffs[c]);
        rig->Apply();
    }
    const std::vector<float> noise = SplitNoise(16384, 7);
    std::vector<float> outA(512), outB(512);
    size_t at = 0;
    const auto both = [&](int32_t n) {
        a.Block(noise.data() + at, outA.data(), n);
        b.Block(noise.data() + at, outB.data(), n);
        at += static_cast<size_t>(n);
    };
    both(512);
    both(512);
    for (CCoreRig* rig : {&a, &b}) {
        rig->Set(CMultibandIndices::Bands, 2);
        rig->Apply();
    }
    EXPECT_EQ(a.core->GetActiveBands(), 4);
    EXPECT_TRUE(a.core->IsCrossoverMoving(1));
    EXPECT_FALSE(a.core->IsCrossoverMoving(0));
    both(256);
    EXPECT_EQ(a.core->GetActiveBands(), 4);
    both(256);
    EXPECT_EQ(a.core->GetActiveBands(), 2);
    EXPECT_EQ(a.core->GetCrossovers().GetCrossoverCount(), 1);
    for (CCoreRig* rig : {&a, &b}) {
        rig->Set(CMultibandIndices::Bands, 3);
        rig->Apply();
    }
    EXPECT_EQ(a.core->GetActiveBands(), 3);
    EXPECT_TRUE(a.core->IsCrossoverMoving(1));
    both(512);
    EXPECT_FALSE(a.core->IsCrossoverMoving(1));
    // An impulse more in one core: the difference is the impulse through the two crossovers' allpasses.
    std::vector<float> inB(noise.begin() + static_cast<ptrdiff_t>(at),
                           noise.begin() + static_cast<ptrdiff_t>(at) + 512);
    inB[0] += 0.25f;
    a.Block(noise.data() + at, outA.data(), 512);
    b.Block(inB.data(), outB.data(), 512);
    std::vector<double> impulse(512, 0.0);
    impulse[0] = 0.25;
    const std::vector<double> response = AllPassChain(impulse, 2, 6, cutOffs);
    for (size_t s = 0; s < 512; ++s)
        ASSERT_NEAR(outB[s] - outA[s], response[s], 2e-6) << "frame " << s;
}

} // namespace
