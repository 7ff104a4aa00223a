#pragma once

#include <immintrin.h>

#include <cstdint>

#include "PluginsFilters/Crossover/CrossoverFillDrain.h"
#include "PluginsFilters/Crossover/CrossoverKernels.h"
#include "PluginsFilters/Crossover/CrossoverPassShape.h"
#include "PluginsFilters/Crossover/CrossoverRingSchedule.h"
#include "PluginsFilters/Crossover/CrossoverSteadySteps.h"

// The passes of the vector kernels, a template per shape of pass instantiated for each cascade length
// (TStagePasses) in units of their own, which this folder's CMakeLists.txt generates: the cascades of one
// to four stages share a unit, and each longer length has one per kind of pass, as the unrolled passes of
// one length take minutes to compile with the sanitizers. The kernels and the pass selection include it
// too: the extern declarations below keep them from instantiating the passes.
namespace Pellit::Audio::DSP::Crossover {

// A pass of L stages and shape Shape: its steps in registers (TSteadySteps), in the ring (TRingSchedule) or
// with an unrolled fill and drain (TFillDrain), as its shape and length choose. Audio thread.
template <int32_t L, CPassShape Shape>
struct TFixedPass : TSteadySteps<L, Shape>, TRingSchedule<L, Shape>, TFillDrain<L, Shape>
{
    // The groups' names the pass uses, and those that TRampPassPair calls on it (a function of the shape
    // found through three groups is otherwise ambiguous).
    using Layout = TPassShape<L, Shape>;
    using Steps = TSteadySteps<L, Shape>;
    using Ring = TRingSchedule<L, Shape>;
    using Edges = TFillDrain<L, Shape>;
    using Edges::Fill, Edges::Drain;
    using Layout::WithLowPass, Layout::WithAllPass, Layout::WithCompensation, Layout::Ramp, Layout::TablesInput,
        Layout::WithSplit, Layout::VBegin, Layout::VEnd, Layout::Skew, Layout::Last, Layout::SharesCoefficients,
        Layout::ChainOf, Layout::WatchHeld, Layout::LoadRegs;
    using Ring::FillSteps;
    using typename Layout::CRegs, typename Layout::CWork;
    using typename Steps::CRun;

    // A pass whose steady steps skip the flush: the pass is bound by the latency of a step, and the flush
    // lies on it. Should any magnitude fall below the flush bound (zeros included, as a -0 would become
    // +0), the pass runs again with every flush from the same states, so the results are always those of
    // the flushed form.
    __attribute__((target("avx2"))) static void Run(const CPipeline& p, CLaneStates& lanes, const CStreams& io,
                                                    int32_t n, const CRampTables* tables) noexcept
    {
        // Digital silence into resting filters makes zeros, which the speculation cannot tell from flushed
        // values: such passes run flushed at once rather than twice.
        const bool silent = ((WithSplit && (TablesInput ? tables->input[0] == 0.0 : io.remainder[0] == 0.0f)) ||
                             (WithCompensation && io.accumulator[0] == 0.0f)) &&
                            Resting(lanes);
        if (Ramp && p.odd) {
            if (silent || !RunPass<true, true>(p, lanes, io, n, tables))
                RunPass<false, true>(p, lanes, io, n, tables);
            return;
        }
        if (silent || !RunPass<true, false>(p, lanes, io, n, tables))
            RunPass<false, false>(p, lanes, io, n, tables);
    }

    // Whether the pass's filters rest: every section's last output is zero.
    static bool Resting(const CLaneStates& lanes) noexcept
    {
        for (int32_t i = VBegin; i < VEnd; ++i)
            for (int32_t j = 0; j < 4; ++j)
                if (lanes.s[Y1][i][j] != 0.0)
                    return false;
        return true;
    }

    // False (lanes untouched) when a speculative pass met a magnitude below the flush bound.
    template <bool Speculative, bool Odd>
    __attribute__((target("avx2"))) static bool RunPass(const CPipeline& p, CLaneStates& lanes, const CStreams& io,
                                                        int32_t n, const CRampTables* tables) noexcept
    {
        if constexpr (!Ramp && Skew == 1)
            if (n >= FillSteps)
                return Ring::template RingPass<Speculative>(p, lanes, io.remainder, io.remStride, io.accumulator,
                                                            io.accStride, io.lowPassOut, io.allPassOut,
                                                            io.compensationOut, n);
        __m256d low = _mm256_set1_pd(1.0);
        CRegs r;
        CWork work;
        LoadRegs(lanes, r);
        const CRun run{p, r, io, n, tables, work, low};
        // Passes with one step between sections and Last + 1 samples take the masked steps below.
        if constexpr (!Ramp && Skew == 2) {
            if (n > Last) {
                Fill(p, lanes, r, io);
                // Step Last + 1 alone, the rest in pairs.
                int32_t t = Last + 1;
                if (t < n) {
                    run.template Step<false, Speculative, -1, Odd>(t);
                    t = Steps::template StepPairs<Speculative, Odd, false>(p, r, io, n, tables, low, t + 1);
                }
                for (; t < n; ++t)
                    run.template Step<false, Speculative, -1, Odd>(t);
                if constexpr (Speculative)
                    if (_mm256_movemask_pd(_mm256_cmp_pd(low, _mm256_set1_pd(FlushBound), _CMP_LT_OQ)) != 0)
                        return false;
                const ptrdiff_t at = n;
                Drain(p, lanes, r,
                      {nullptr, 0, nullptr, 0, WithLowPass ? io.lowPassOut + at : nullptr,
                       WithAllPass ? io.allPassOut + at : nullptr,
                       WithCompensation ? io.compensationOut + at : nullptr});
                return true;
            }
        }
        // Ramps and passes of at most Last samples. Filling: masked; steady steps (every lane on a sample of
        // the pass), in pairs for a ramp so that each step knows its parity; draining: masked.
        int32_t t = HeadSteps<Speculative, Odd, Ramp>(Last, n, run);
        if constexpr (Ramp) {
            if (SharesCoefficients && tables->coefficients[0] != nullptr)
                t = Steps::template StepPairs<Speculative, Odd, SharesCoefficients>(p, r, io, n, tables, low, t);
            else
                t = Steps::template StepPairs<Speculative, Odd, false>(p, r, io, n, tables, low, t);
        }
        TailSteps<Speculative, Odd>(Last, n, t, run);
        return Layout::template Settle<Speculative>(lanes, r, low);
    }
};

// The second pass of a low-pass cascade run apart and the allpass of a ramp (SplitRamp): once the first
// pass has left its outputs and every coefficient set, the two are independent and run their steady
// pairs in one loop. Each pass alone is bound by the latency of its sections' chains; the loop gives the
// processor the chains of both to overlap. Each pass keeps its own watch: one that meets a magnitude below
// the flush bound runs again flushed on its own, from its states as they were. Audio thread.
template <int32_t L>
struct TRampPassPair
{
    using LowPass = TFixedPass<L, CPassShape{.allPass = true, .ramp = ERampPass::lowPassOfTables}>;
    using AllPass = TFixedPass<L, CPassShape{.allPass = true, .ramp = ERampPass::ramp}>;
    static constexpr int32_t V = AllPass::V, VBegin = AllPass::VBegin, Skew = AllPass::Skew;
    static_assert(LowPass::SharesCoefficients && AllPass::SharesCoefficients && LowPass::V == V &&
                  LowPass::Last == AllPass::Last && LowPass::VBegin == VBegin && AllPass::ChainOf(VBegin) == 1 &&
                  AllPass::ChainOf(VBegin + V - 1) == 1);

    // tables: with the first pass's outputs as input and the coefficient sets that pass left.
    __attribute__((target("avx2"))) static void Run(const CPipeline& p, CLaneStates& lowPassLanes,
                                                    CLaneStates& allPassLanes, const float* remainder,
                                                    const CRampTables* tables, double* lowPassOut, double* allPassOut,
                                                    int32_t n) noexcept
    {
        // Silence into resting filters runs flushed at once (TFixedPass::Run), each pass on its own.
        if ((tables->input[0] == 0.0 && LowPass::Resting(lowPassLanes)) ||
            (remainder[0] == 0.0f && AllPass::Resting(allPassLanes)) || tables->coefficients[0] == nullptr) {
            LowPass::Run(p, lowPassLanes, {remainder, 1, nullptr, 0, nullptr, lowPassOut, nullptr}, n, tables);
            AllPass::Run(p, allPassLanes, {remainder, 1, nullptr, 0, nullptr, allPassOut, nullptr}, n, tables);
            return;
        }
        if (p.odd)
            RunBoth<true>(p, lowPassLanes, allPassLanes, remainder, tables, lowPassOut, allPassOut, n);
        else
            RunBoth<false>(p, lowPassLanes, allPassLanes, remainder, tables, lowPassOut, allPassOut, n);
    }

    template <bool Odd>
    __attribute__((target("avx2"))) static void
    RunBoth(const CPipeline& p, CLaneStates& lowPassLanes, CLaneStates& allPassLanes, const float* remainder,
            const CRampTables* tables, double* lowPassOut, double* allPassOut, int32_t n) noexcept
    {
        const CStreams lowIo{remainder, 1, nullptr, 0, nullptr, lowPassOut, nullptr};
        const CStreams allIo{remainder, 1, nullptr, 0, nullptr, allPassOut, nullptr};
        typename LowPass::CRegs lowRegs;
        typename AllPass::CRegs allRegs;
        typename LowPass::CWork lowWork;
        typename AllPass::CWork allWork;
        __m256d lowLow = _mm256_set1_pd(1.0), allLow = lowLow;
        LowPass::LoadRegs(lowPassLanes, lowRegs);
        AllPass::LoadRegs(allPassLanes, allRegs);
        const typename LowPass::CRun lowRun{p, lowRegs, lowIo, n, tables, lowWork, lowLow};
        const typename AllPass::CRun allRun{p, allRegs, allIo, n, tables, allWork, allLow};
        int32_t t = HeadSteps<true, Odd, true>(LowPass::Last, n, lowRun, allRun);
        t = Pairs<Odd>(p, lowRegs, allRegs, lowIo, allIo, tables, n, lowLow, allLow, t);
        TailSteps<true, Odd>(LowPass::Last, n, t, lowRun, allRun);
        if (!LowPass::template Settle<true>(lowPassLanes, lowRegs, lowLow))
            LowPass::template RunPass<false, Odd>(p, lowPassLanes, lowIo, n, tables);
        if (!AllPass::template Settle<true>(allPassLanes, allRegs, allLow))
            AllPass::template RunPass<false, Odd>(p, allPassLanes, allIo, n, tables);
    }

    // Both passes' steady pairs from t, each pair of one pass beside that of the other (shared sets,
    // speculative).
    template <bool Odd>
    __attribute__((target("avx2"), noinline)) static int32_t
    Pairs(const CPipeline& p, typename LowPass::CRegs& lowRegs, typename AllPass::CRegs& allRegs, const CStreams& lowIo,
          const CStreams& allIo, const CRampTables* tables, int32_t n, __m256d& lowLow, __m256d& allLow,
          int32_t t) noexcept
    {
        const CRampTables own = *tables;
        typename LowPass::CRegs l = lowRegs;
        typename AllPass::CRegs a = allRegs;
        __m256i lowWatch = _mm256_set1_epi32(-1), allWatch = lowWatch;
        for (; t + 1 < n; t += 2) {
            LowPass::template Pair<true, Odd, true>(p, l, lowIo, own, lowWatch, t);
            AllPass::template Pair<true, Odd, true>(p, a, allIo, own, allWatch, t);
        }
        lowRegs = l;
        allRegs = a;
        if (!LowPass::WatchHeld(lowWatch, FlushBound))
            lowLow = _mm256_setzero_pd();
        if (!AllPass::WatchHeld(allWatch, FlushBound))
            allLow = _mm256_setzero_pd();
        return t;
    }
};

using RunFunction = void (*)(const CPipeline&, CLaneStates&, const CStreams&, int32_t, const CRampTables*) noexcept;

// A pass is bound by the latency of its step's chains and by its loads rather than by its width: one
// pass of all chains gives the processor independent chains to overlap, and its steady steps keep only
// each vector's latest output in a register. A ramp's passes keep their states in registers and run the
// low-pass cascade apart from the allpass.
struct CFixedPasses
{
    RunFunction lowPass;
    RunFunction allPass;
};

template <int32_t L, bool Ramp>
CFixedPasses FixedFor(bool split, bool compensation)
{
    if (!split)
        return {nullptr, &TFixedPass<L, CPassShape{.compensation = true}>::Run};
    if constexpr (!Ramp) {
        if (compensation)
            return {&TFixedPass<L, CPassShape{.lowPass = true, .allPass = true, .compensation = true}>::Run, nullptr};
        return {&TFixedPass<L, CPassShape{.lowPass = true, .allPass = true}>::Run, nullptr};
    }
    // A ramp's coefficient work fills the registers of a pass on its own: its chains run apart.
    return {&TFixedPass<L, CPassShape{.lowPass = true, .ramp = ERampPass::ramp}>::Run,
            &TFixedPass<L, CPassShape{.allPass = true, .ramp = ERampPass::ramp}>::Run};
}

using RampPairFunction = void (*)(const CPipeline&, CLaneStates&, CLaneStates&, const float*, const CRampTables*,
                                  double*, double*, int32_t) noexcept;

// The first pass of the low-pass cascade, then its second pass beside the allpass (TRampPassPair).
struct CSplitRampPasses
{
    RunFunction lowPass1;
    RampPairFunction rest;
};

template <int32_t L>
CSplitRampPasses SplitRampFor() noexcept
{
    return {&TFixedPass<L, CPassShape{.allPass = true, .ramp = ERampPass::lowPassOfRemainder}>::Run,
            &TRampPassPair<L>::Run};
}

// Every pass for cascades of L stages. Defined out of the class, so that the extern declarations below
// keep the translation units that select passes from instantiating (and inlining) them.
template <int32_t L>
struct TStagePasses
{
    static CFixedPasses Fixed(bool ramp, bool split, bool compensation) noexcept;
    // Null passes where the low-pass chain fits the registers beside the ramp's work.
    static CSplitRampPasses SplitRamp() noexcept;
};

template <int32_t L>
CFixedPasses TStagePasses<L>::Fixed(bool ramp, bool split, bool compensation) noexcept
{
    return ramp ? FixedFor<L, true>(split, compensation) : FixedFor<L, false>(split, compensation);
}

template <int32_t L>
CSplitRampPasses TStagePasses<L>::SplitRamp() noexcept
{
    if constexpr (L >= 5)
        return SplitRampFor<L>();
    else
        return {nullptr, nullptr};
}

extern template struct TStagePasses<1>;
extern template struct TStagePasses<2>;
extern template struct TStagePasses<3>;
extern template struct TStagePasses<4>;
extern template struct TStagePasses<5>;
extern template struct TStagePasses<6>;
extern template struct TStagePasses<7>;
extern template struct TStagePasses<8>;

} // namespace Pellit::Audio::DSP::Crossover
