#pragma once

#include <immintrin.h>

#include <bit>
#include <cstdint>

#include "PluginsFilters/Crossover/CrossoverKernels.h"

// A pass's shape and what it fixes at compile time: the vectors and lanes of its chains, its states in
// registers, the watch of its speculative steps, and the moves of single lanes that every group of steps
// (steady steps, ring schedule, fill and drain) shares.
namespace Pellit::Audio::DSP::Crossover {

enum EState
{
    X1 = 0,
    X2 = 1,
    Y1 = 2,
    Y2 = 3
};

// How a pass's coefficients move: fixed; a ramp; a ramp whose allpass chain runs one pass of the
// low-pass cascade instead, fed by the remainder or by the tables' input.
enum class ERampPass
{
    none,
    ramp,
    lowPassOfRemainder,
    lowPassOfTables
};

// The chains a pass runs and how its coefficients move.
struct CPassShape
{
    bool lowPass = false;
    bool allPass = false;
    bool compensation = false;
    ERampPass ramp = ERampPass::none;
};

// A pass's input and output streams.
struct CStreams
{
    const float* remainder;
    int32_t remStride;
    const float* accumulator;
    int32_t accStride;
    double* lowPassOut;
    double* allPassOut;
    double* compensationOut;
};

// Lane J of y, stored straight from the register without a round trip through memory.
template <int32_t J>
__attribute__((target("avx2"), always_inline)) inline void StoreLane(__m256d y, double* to) noexcept
{
    const __m128d half = J < 2 ? _mm256_castpd256_pd128(y) : _mm256_extractf128_pd(y, 1);
    if constexpr (J % 2 == 0)
        _mm_store_sd(to, half);
    else
        _mm_storeh_pd(to, half);
}

// Every lane but lane 0, whose states (and a chain's first vector's inputs) RingPass puts in the ring
// and y1 before the fill.
inline constexpr int32_t LanesPastFirst = AllLanes & ~1;

// value with the lanes of mask M taken from stored.
template <int32_t M>
__attribute__((target("avx2"), always_inline)) inline __m256d Take(__m256d value, const double* stored) noexcept
{
    if constexpr (M == 0)
        return value;
    else
        return _mm256_blend_pd(value, _mm256_load_pd(stored), M);
}

// The lanes of mask M of value, stored to theirs at to.
template <int32_t M>
__attribute__((target("avx2"), always_inline)) inline void Keep(__m256d value, double* to) noexcept
{
    if constexpr ((M & 1) != 0)
        StoreLane<0>(value, to);
    if constexpr ((M & 2) != 0)
        StoreLane<1>(value, to + 1);
    if constexpr ((M & 4) != 0)
        StoreLane<2>(value, to + 2);
    if constexpr ((M & 8) != 0)
        StoreLane<3>(value, to + 3);
}

// Vector v's coefficients in a table of them (CPipeline::k, a ramp's work table), each loaded where
// SectionSteps takes its products.
template <class Table>
struct TTableCoefficients
{
    const Table& k;
    int32_t v;

    __attribute__((target("avx2"), always_inline)) __m256d operator()(int32_t c) const noexcept
    {
        return _mm256_load_pd(k[c][v]);
    }
};

template <class Table>
__attribute__((always_inline)) inline TTableCoefficients<Table> CoefficientsOf(const Table& k, int32_t v) noexcept
{
    return {k, v};
}

// Coefficients in registers.
struct CHeldCoefficients
{
    const __m256d (&k)[5];

    __attribute__((target("avx2"), always_inline)) __m256d operator()(int32_t c) const noexcept { return k[c]; }
};

// The layout of a pass of L stages and shape Shape, known at compile time: the vector loops unroll and
// the states stay in registers (or the compiler's spill slots) for the whole pass.
template <int32_t L, CPassShape Shape>
struct TPassShape
{
    static constexpr bool WithLowPass = Shape.lowPass;
    static constexpr bool WithAllPass = Shape.allPass;
    static constexpr bool WithCompensation = Shape.compensation;
    static constexpr bool Ramp = Shape.ramp != ERampPass::none;
    // Runs the low-pass cascade's first pass from the remainder, its second from the tables' input.
    static constexpr bool FirstLowPass = Shape.ramp == ERampPass::lowPassOfRemainder;
    static constexpr bool TablesInput = Shape.ramp == ERampPass::lowPassOfTables;
    static constexpr bool LowPassChain = FirstLowPass || TablesInput;
    static constexpr bool WithSplit = WithLowPass || WithAllPass;
    static constexpr int32_t A = (2 * L + 3) / 4;
    static constexpr int32_t B = (L + 3) / 4;
    static constexpr int32_t First[3] = {0, A, A + B};
    static constexpr int32_t Count[3] = {A, B, B};
    static constexpr int32_t VBegin = WithLowPass ? 0 : (WithAllPass ? A : A + B);
    static constexpr int32_t VEnd = WithCompensation ? A + 2 * B : (WithAllPass ? A + B : A);
    static constexpr int32_t V = VEnd - VBegin;
    // Skew: steps between a section and the next one of its chain. A pass of up to three vectors is
    // bound by the latency of its chain; with two steps a section's input is the output of the step
    // before the last, and that latency spreads over twice the steps. Longer passes are bound by their
    // operations and keep one. A ramp's passes keep two: its sections change coefficients every second
    // step, all on the same steps, and its lane tables hold one row per coefficient set.
    static constexpr int32_t Skew = Ramp || VEnd - VBegin <= 3 ? 2 : 1;
    static constexpr int32_t Last = Skew * (WithLowPass ? 2 * L - 1 : L - 1);
    // The passes of a low-pass cascade run apart (five stages and more: SplitRamp) and of its allpass:
    // their vectors are the allpass chain's, and their steady steps share one computation of each set
    // (CRampTables::coefficients), run by the first pass (FirstLowPass) before the other two.
    static constexpr bool SharesCoefficients = Ramp && !WithLowPass && L >= 5;

    static constexpr int32_t ChainOf(int32_t v) { return v < A ? 0 : (v < A + B ? 1 : 2); }
    static constexpr bool IsStart(int32_t v) { return v == First[ChainOf(v)]; }
    static constexpr int32_t LastOf(int32_t v) { return First[ChainOf(v)] + Count[ChainOf(v)] - 1; }
    // Lane j of vector v lies past its chain's end: it holds no section and only ever outputs 0.
    static constexpr bool IsPadding(int32_t v, int32_t j)
    {
        const int32_t c = ChainOf(v);
        return j * Count[c] + (v - First[c]) >= (c == 0 ? 2 * L : L);
    }
    static constexpr bool HasPadding(int32_t v) { return IsPadding(v, 3); }

    // Chain c's last real section: its vector and lane, known here at compile time.
    static constexpr int32_t OutIndex(int32_t c) { return (c == 0 ? 2 * L : L) - 1; }
    static constexpr int32_t OutVector(int32_t c) { return First[c] + OutIndex(c) % Count[c]; }
    static constexpr int32_t OutLane(int32_t c) { return OutIndex(c) / Count[c]; }

    // Lane j of vector v: its section's place in its chain (past the chain's end for padding).
    static constexpr int32_t Pos(int32_t v, int32_t j) { return j * Count[ChainOf(v)] + v - First[ChainOf(v)]; }
    static constexpr int32_t TopLane(int32_t v)
    {
        int32_t j = 3;
        while (j > 0 && IsPadding(v, j))
            --j;
        return j;
    }
    // Lanes whose section works on sample 0 at step t, or on sample n - 1 at step n + d.
    static constexpr int32_t StartLanes(int32_t v, int32_t t)
    {
        int32_t m = 0;
        for (int32_t j = 0; j < 4; ++j)
            if (!IsPadding(v, j) && Skew * Pos(v, j) == t)
                m |= 1 << j;
        return m;
    }
    static constexpr int32_t EndLanes(int32_t v, int32_t d)
    {
        int32_t m = 0;
        for (int32_t j = 0; j < 4; ++j)
            if (!IsPadding(v, j) && Skew * Pos(v, j) - 1 == d)
                m |= 1 << j;
        return m;
    }
    // Whether vector v takes part in fill step t or drain step d. With a skew of two a section reads the
    // output of the step before the last, which its neighbour's vector has moved to y2 only if it ran on
    // that last step as well.
    static constexpr bool InFill(int32_t v, int32_t t) { return Skew * Pos(v, 0) <= t; }
    static constexpr bool InDrain(int32_t v, int32_t d) { return d < Skew * Pos(v, TopLane(v)) + Skew - 1; }

    // The states of the pass's vectors while it runs.
    struct CRegs
    {
        __m256d x1[V], x2[V], y1[V], y2[V];
    };

    // A ramp's coefficients in force, per vector.
    struct alignas(32) CWork
    {
        double k[5][VEnd][4] = {};
    };

    // The start of a pass: its states from lanes.
    __attribute__((target("avx2"), always_inline)) static inline void LoadRegs(const CLaneStates& lanes,
                                                                               CRegs& r) noexcept
    {
        for (int32_t i = 0; i < V; ++i) {
            r.x1[i] = _mm256_load_pd(lanes.s[X1][VBegin + i]);
            r.x2[i] = _mm256_load_pd(lanes.s[X2][VBegin + i]);
            r.y1[i] = _mm256_load_pd(lanes.s[Y1][VBegin + i]);
            r.y2[i] = _mm256_load_pd(lanes.s[Y2][VBegin + i]);
        }
    }

    // The end of a pass: false (lanes untouched) when a speculative pass met a magnitude below the flush
    // bound; else the states go to lanes.
    template <bool Speculative>
    __attribute__((target("avx2"), always_inline)) static inline bool Settle(CLaneStates& lanes, const CRegs& r,
                                                                             __m256d low) noexcept
    {
        if constexpr (Speculative)
            if (_mm256_movemask_pd(_mm256_cmp_pd(low, _mm256_set1_pd(FlushBound), _CMP_LT_OQ)) != 0)
                return false;
        for (int32_t i = 0; i < V; ++i) {
            _mm256_store_pd(lanes.s[X1][VBegin + i], r.x1[i]);
            _mm256_store_pd(lanes.s[X2][VBegin + i], r.x2[i]);
            _mm256_store_pd(lanes.s[Y1][VBegin + i], r.y1[i]);
            _mm256_store_pd(lanes.s[Y2][VBegin + i], r.y2[i]);
        }
        return true;
    }

    // y with 1 in vector v's padding lanes, whose zeros say nothing about the flush.
    __attribute__((target("avx2"), always_inline)) static inline __m256d PaddingAsOne(int32_t v, __m256d y) noexcept
    {
        if (!HasPadding(v))
            return y;
        return _mm256_or_pd(y, _mm256_set_pd(IsPadding(v, 3) ? 1.0 : 0.0, IsPadding(v, 2) ? 1.0 : 0.0,
                                             IsPadding(v, 1) ? 1.0 : 0.0, IsPadding(v, 0) ? 1.0 : 0.0));
    }

    // The watch of whole steps (RingStep, PairSteps): the smallest doubled high word of an output's bits
    // met, in watch. Adding a high word to itself shifts the sign out, and the unsigned minimum orders
    // magnitudes down to a power of two, NaNs above all.
    __attribute__((target("avx2"), always_inline)) static inline __m256i WatchWords(__m256i watch, __m256d a,
                                                                                    __m256d b) noexcept
    {
        constexpr int32_t highWords = _MM_SHUFFLE(3, 1, 3, 1);
        const __m256i words =
            _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(a), _mm256_castpd_ps(b), highWords));
        return _mm256_min_epu32(watch, _mm256_add_epi32(words, words));
    }
    // Whether no word of watch lies below that of bound, a power of two: no output met below the bound.
    __attribute__((target("avx2"), always_inline)) static inline bool WatchHeld(__m256i watch, double bound) noexcept
    {
        const uint32_t doubled = static_cast<uint32_t>(std::bit_cast<uint64_t>(bound) >> 31);
        const __m256i b = _mm256_set1_epi32(static_cast<int32_t>(doubled));
        const __m256i reached = _mm256_cmpeq_epi32(_mm256_min_epu32(watch, b), b);
        constexpr int32_t allWords = 0xFF;
        return _mm256_movemask_ps(_mm256_castsi256_ps(reached)) == allWords;
    }

    // Output y of vector v: a speculative step only folds its smallest magnitude into stepLow (padding
    // lanes' zeros say nothing about the flush: they read as 1; a NaN keeps the minimum as it was, as
    // flushing leaves a NaN as it is); any other step flushes it.
    template <bool Speculative>
    __attribute__((target("avx2"), always_inline)) static inline __m256d Finish(int32_t v, __m256d y,
                                                                                __m256d& stepLow) noexcept
    {
        if constexpr (Speculative) {
            const __m256d magnitude = _mm256_and_pd(PaddingAsOne(v, y), MagnitudeBits());
            stepLow = _mm256_min_pd(magnitude, stepLow);
            return y;
        } else {
            return Flush(y);
        }
    }

    // (in, y0, y1, y2) of y, as a chain's first vector takes it: a lane crossing of 3 cycles and an
    // in-lane shuffle of 1, where vpermpd takes 6 and a blend 1 more (the wrap lies on the chain's loop).
    __attribute__((target("avx2"), always_inline)) static inline __m256d Shifted(__m256d y, __m256d in) noexcept
    {
        // (in0, in1, y0, y1), whose lanes 0 and 3 the shuffle sets beside y0 and y2: (in0, y0, y1, y2).
        constexpr int32_t inLowYLow = 0x02, interleave = 0x4;
        return _mm256_shuffle_pd(_mm256_permute2f128_pd(y, in, inLowYLow), y, interleave);
    }

    // A chain's first vector takes the input and the outputs of its last one, shifted by a lane: those of
    // the step before (wrap) or, with a skew of two, of the one before that (wrapEarly).
    __attribute__((target("avx2"), always_inline)) static inline void
    Wraps(const CRegs& r, __m256d xin, __m256d ain, __m256d (&wrap)[3], __m256d (&wrapEarly)[3]) noexcept
    {
        for (int32_t c = 0; c < 3; ++c) {
            const int32_t v0 = First[c];
            if (v0 < VBegin || v0 >= VEnd)
                continue;
            const int32_t lastV = First[c] + Count[c] - 1 - VBegin;
            const __m256d in = c == 2 ? ain : xin;
            wrap[c] = Shifted(r.y1[lastV], in);
            if constexpr (Skew == 2)
                wrapEarly[c] = Shifted(r.y2[lastV], in);
        }
    }
};

} // namespace Pellit::Audio::DSP::Crossover
