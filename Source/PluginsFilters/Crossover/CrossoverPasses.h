#pragma once

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "PluginsFilters/Crossover/CrossoverKernels.h"

// The passes of the vector kernels, one instance per cascade length. Each length compiles in a
// translation unit of its own (CrossoverPasses*.cpp): the unrolled passes of one length take minutes
// to compile with the sanitizers.
namespace Pellit::Audio::DSP::Algorithm::Kernels::Passes {

enum EState
{
    X1 = 0,
    X2 = 1,
    Y1 = 2,
    Y2 = 3
};

// The steps of a pass (TFixedPass::CRun) up to a ramp's pairs, or of several passes of the same length
// side by side, each step of every pass in turn, whose chains the processor then overlaps: masked to last,
// then for a ramp the odd step after them. Returns the step after them.
template <bool Speculative, bool Odd, bool Ramp, class... Runs>
__attribute__((target("avx2"), always_inline)) inline int32_t HeadSteps(int32_t last, int32_t n,
                                                                        const Runs&... runs) noexcept
{
    int32_t t = 0;
    for (; t < std::min(last, n + last); ++t)
        (runs.template Step<true, false, -1, Odd>(t), ...);
    if (Ramp && t < n && (t & 1) != 0) {
        (runs.template Step<false, Speculative, 1, Odd>(t), ...);
        ++t;
    }
    return t;
}

// The steps from t on: the rest of the steady ones, then the masked drain.
template <bool Speculative, bool Odd, class... Runs>
__attribute__((target("avx2"), always_inline)) inline void TailSteps(int32_t last, int32_t n, int32_t t,
                                                                     const Runs&... runs) noexcept
{
    for (; t < n; ++t)
        (runs.template Step<false, Speculative, -1, Odd>(t), ...);
    for (; t < n + last; ++t)
        (runs.template Step<true, false, -1, Odd>(t), ...);
}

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

// The same pass with the layout known at compile time: the vector loop unrolls and the states stay in
// registers (or the compiler's spill slots) for the whole pass.
template <int32_t L, CPassShape Shape>
struct TFixedPass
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
        const __m256i words = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(a), _mm256_castpd_ps(b), 0xDD));
        return _mm256_min_epu32(watch, _mm256_add_epi32(words, words));
    }
    // Whether no word of watch lies below that of bound, a power of two: no output met below the bound.
    __attribute__((target("avx2"), always_inline)) static inline bool WatchHeld(__m256i watch, double bound) noexcept
    {
        const uint32_t doubled = static_cast<uint32_t>(std::bit_cast<uint64_t>(bound) >> 31);
        const __m256i b = _mm256_set1_epi32(static_cast<int32_t>(doubled));
        const __m256i reached = _mm256_cmpeq_epi32(_mm256_min_epu32(watch, b), b);
        return _mm256_movemask_ps(_mm256_castsi256_ps(reached)) == 0xFF;
    }

    // Output y of vector v: a speculative step only folds its smallest magnitude into stepLow (padding
    // lanes' zeros say nothing about the flush: they read as 1; a NaN keeps the minimum as it was, as
    // flushing leaves a NaN as it is); any other step flushes it.
    template <bool Speculative>
    __attribute__((target("avx2"), always_inline)) static inline __m256d Finish(int32_t v, __m256d y,
                                                                                __m256d& stepLow) noexcept
    {
        if constexpr (Speculative) {
            const __m256d magnitude =
                _mm256_and_pd(PaddingAsOne(v, y), _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll)));
            stepLow = _mm256_min_pd(magnitude, stepLow);
            return y;
        } else {
            return Flush(y);
        }
    }

    struct CRegs
    {
        __m256d x1[V], x2[V], y1[V], y2[V];
    };

    // A ramp's coefficients in force, per vector.
    struct alignas(32) CWork
    {
        double k[5][VEnd][4] = {};
    };

    // Speculative: no flush; the smallest magnitude met goes to low instead (flushing changes nothing as
    // long as no magnitude is below the flush bound).
    // Coefficients of vector v at step t of a ramp, lane by lane in the operations of ComputeCoefficients.
    template <bool Odd>
    __attribute__((target("avx2"), always_inline)) static inline void
    RampCoefficients(const CPipeline& p, const CRampTables& tables, int32_t v, int32_t t, __m256d k[5]) noexcept
    {
        const int32_t c = ChainOf(v);
        const ptrdiff_t at = 4 * static_cast<ptrdiff_t>((t >> 1) - (v - First[c]) + RampLead);
        const __m256d s = _mm256_load_pd(tables.sine[c] + at);
        const __m256d co = _mm256_load_pd(tables.cosine[c] + at);
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d sign = _mm256_set1_pd(-0.0);
        const __m256d alpha = _mm256_mul_pd(_mm256_load_pd(p.poleSine[v]), s);
        const __m256d den = _mm256_add_pd(alpha, one);
        const __m256d g = _mm256_div_pd(one, den);
        const __m256d twoC = _mm256_mul_pd(_mm256_set1_pd(2.0), co);
        k[3] = _mm256_mul_pd(g, twoC);
        k[4] = _mm256_mul_pd(_mm256_sub_pd(alpha, one), g);
        if (c == 0 || LowPassChain) {
            k[1] = _mm256_mul_pd(g, _mm256_sub_pd(one, co));
            k[0] = _mm256_mul_pd(k[1], _mm256_set1_pd(0.5));
            k[2] = k[0];
        } else {
            k[0] = _mm256_mul_pd(_mm256_sub_pd(one, alpha), g);
            k[1] = _mm256_mul_pd(_mm256_xor_pd(twoC, sign), g);
            k[2] = _mm256_mul_pd(g, den);
        }
        if constexpr (Odd) {
            const __m256d d = _mm256_div_pd(one, _mm256_add_pd(_mm256_add_pd(co, s), one));
            __m256d f0, f1, f3;
            if (c == 0 || LowPassChain) {
                f0 = _mm256_mul_pd(s, d);
                f1 = f0;
                f3 = _mm256_mul_pd(_mm256_add_pd(_mm256_sub_pd(co, s), one), d);
            } else {
                f0 = _mm256_mul_pd(_mm256_sub_pd(s, _mm256_add_pd(co, one)), d);
                f1 = one;
                f3 = _mm256_xor_pd(f0, sign);
            }
            const __m256d first = _mm256_load_pd(p.firstOrder[v]);
            k[0] = _mm256_blendv_pd(k[0], f0, first);
            k[1] = _mm256_blendv_pd(k[1], f1, first);
            k[2] = _mm256_andnot_pd(first, k[2]);
            k[3] = _mm256_blendv_pd(k[3], f3, first);
            k[4] = _mm256_andnot_pd(first, k[4]);
        }
        if (HasPadding(v)) {
            const __m256d live = _mm256_load_pd(p.live[v]);
            k[0] = _mm256_and_pd(k[0], live);
            k[1] = _mm256_and_pd(k[1], live);
            k[2] = _mm256_and_pd(k[2], live);
            k[3] = _mm256_and_pd(k[3], live);
            k[4] = _mm256_and_pd(k[4], live);
        }
    }

    // (in, y0, y1, y2) of y, as a chain's first vector takes it: a lane crossing of 3 cycles and an
    // in-lane shuffle of 1, where vpermpd takes 6 and a blend 1 more (the wrap lies on the chain's loop).
    __attribute__((target("avx2"), always_inline)) static inline __m256d Shifted(__m256d y, __m256d in) noexcept
    {
        return _mm256_shuffle_pd(_mm256_permute2f128_pd(y, in, 0x02), y, 0x4);
    }

    // An input sample as Shifted takes it: in lane 0 only, which spares the broadcast.
    __attribute__((target("avx2"), always_inline)) static inline __m256d InputLane(const float* from) noexcept
    {
        return _mm256_castpd128_pd256(_mm_cvtss_sd(_mm_setzero_pd(), _mm_load_ss(from)));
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

    // Parity: that of step, when known at compile time (else -1). Odd: the cascades have a first-order
    // stage (ramps only).
    template <bool Masked, bool Speculative, int32_t Parity, bool Odd>
    __attribute__((target("avx2"), always_inline)) static inline void
    Step(const CPipeline& p, CRegs& r, __m256d xin, __m256d ain, __m256d t, __m256d n, __m256d& low,
         const CRampTables* tables, CWork* work, int32_t step) noexcept
    {
        // The step's smallest magnitude, folded into low once: low then carries one operation from step
        // to step rather than one per vector.
        __m256d stepLow = _mm256_set1_pd(1.0);
        __m256d wrap[3], wrapEarly[3];
        Wraps(r, xin, ain, wrap, wrapEarly);
#pragma GCC unroll 8
        for (int32_t i = V - 1; i >= 0; --i) {
            const int32_t v = VBegin + i;
            const __m256d late = IsStart(v) ? wrap[ChainOf(v)] : r.y1[i > 0 ? i - 1 : 0];
            __m256d x = late;
            if constexpr (Skew == 2) {
                x = IsStart(v) ? wrapEarly[ChainOf(v)] : r.y2[i > 0 ? i - 1 : 0];
                // Draining, a section's last sample was made by the section before on its last step,
                // the step before this one: that output is still its y1.
                if constexpr (Masked) {
                    const __m256d pos = _mm256_load_pd(p.position[v]);
                    const __m256d lastStep =
                        _mm256_add_pd(_mm256_add_pd(pos, pos), _mm256_sub_pd(n, _mm256_set1_pd(1.0)));
                    x = _mm256_blendv_pd(x, late, _mm256_cmp_pd(t, lastStep, _CMP_GE_OQ));
                }
            }
            __m256d y;
            if constexpr (Ramp) {
                // Section s works on sample t - 2 s and so takes the set of step t / 2 - s: every lane
                // changes set on even steps, and the coefficients wait in the work table in between.
                const int32_t parity = Parity < 0 ? step : Parity;
                if ((parity & 1) == 0) {
                    __m256d k[5];
                    RampCoefficients<Odd>(p, *tables, v, step, k);
                    _mm256_store_pd(work->k[0][v], k[0]);
                    _mm256_store_pd(work->k[1][v], k[1]);
                    _mm256_store_pd(work->k[2][v], k[2]);
                    _mm256_store_pd(work->k[3][v], k[3]);
                    _mm256_store_pd(work->k[4][v], k[4]);
                }
                y = _mm256_mul_pd(_mm256_load_pd(work->k[0][v]), x);
                y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(work->k[1][v]), r.x1[i]));
                y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(work->k[2][v]), r.x2[i]));
                y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(work->k[3][v]), r.y1[i]));
                y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(work->k[4][v]), r.y2[i]));
            } else {
                y = _mm256_mul_pd(_mm256_load_pd(p.k[0][v]), x);
                y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[1][v]), r.x1[i]));
                y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[2][v]), r.x2[i]));
                y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[3][v]), r.y1[i]));
                y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[4][v]), r.y2[i]));
            }
            y = Finish<Speculative>(v, y, stepLow);
            if constexpr (Masked) {
                __m256d pos = _mm256_load_pd(p.position[v]);
                if constexpr (Skew == 2)
                    pos = _mm256_add_pd(pos, pos);
                const __m256d valid = _mm256_and_pd(_mm256_cmp_pd(pos, t, _CMP_LE_OQ),
                                                    _mm256_cmp_pd(t, _mm256_add_pd(pos, n), _CMP_LT_OQ));
                r.x2[i] = _mm256_blendv_pd(r.x2[i], r.x1[i], valid);
                r.x1[i] = _mm256_blendv_pd(r.x1[i], x, valid);
                r.y2[i] = _mm256_blendv_pd(r.y2[i], r.y1[i], valid);
                r.y1[i] = _mm256_blendv_pd(r.y1[i], y, valid);
            } else {
                r.x2[i] = r.x1[i];
                r.x1[i] = x;
                r.y2[i] = r.y1[i];
                r.y1[i] = y;
            }
        }
        if constexpr (Speculative)
            low = _mm256_min_pd(stepLow, low);
    }

    // Vector v's steps t and t + 1 of a pair from the set k in force on both: xa and xb its inputs there,
    // the states those of the vector after step t - 1. A speculative pair leaves its outputs unflushed and
    // folds them into watch (WatchWords); any other flushes them.
    template <bool Speculative>
    __attribute__((target("avx2"), always_inline)) static inline void
    PairSteps(int32_t v, const __m256d (&k)[5], __m256d xa, __m256d xb, __m256d& x1, __m256d& x2, __m256d& y1,
              __m256d& y2, __m256i& watch) noexcept
    {
        __m256d ya = _mm256_mul_pd(k[0], xa);
        ya = _mm256_add_pd(ya, _mm256_mul_pd(k[1], x1));
        ya = _mm256_add_pd(ya, _mm256_mul_pd(k[2], x2));
        ya = _mm256_add_pd(ya, _mm256_mul_pd(k[3], y1));
        ya = _mm256_add_pd(ya, _mm256_mul_pd(k[4], y2));
        if constexpr (!Speculative)
            ya = Flush(ya);
        __m256d yb = _mm256_mul_pd(k[0], xb);
        yb = _mm256_add_pd(yb, _mm256_mul_pd(k[1], xa));
        yb = _mm256_add_pd(yb, _mm256_mul_pd(k[2], x1));
        yb = _mm256_add_pd(yb, _mm256_mul_pd(k[3], ya));
        yb = _mm256_add_pd(yb, _mm256_mul_pd(k[4], y1));
        if constexpr (Speculative)
            watch = WatchWords(watch, PaddingAsOne(v, ya), PaddingAsOne(v, yb));
        else
            yb = Flush(yb);
        x2 = xa;
        x1 = xb;
        y2 = ya;
        y1 = yb;
    }

    // Where row (t >> 1) - i + RampLead of the shared tables holds vector i's set at step t.
    static constexpr ptrdiff_t SharedAt(int32_t t, int32_t i)
    {
        return (static_cast<ptrdiff_t>((t >> 1) - i + RampLead) * V + i) * 20;
    }
    // Pairs between the first pass's computation of a set and its use. Sets past the pass's last pair
    // stay within the tables' rows (RampTableRows leaves 2 (2 stages - 1) steps after the last sample).
    static constexpr int32_t SharedAhead = 2;
    static_assert(!SharesCoefficients || SharedAhead < 2 * L - 3);

    // The first pass of a low-pass cascade run apart: every vector's set at step t in both forms, for its
    // own steady steps and those of the other two passes (the same steps, the same rows). The allpass
    // form shares the division.
    template <bool Odd>
    __attribute__((target("avx2"), always_inline)) static inline void
    ShareSets(const CPipeline& p, const CRampTables& own, int32_t t) noexcept
    {
#pragma GCC unroll 8
        for (int32_t i = 0; i < V; ++i) {
            const int32_t v = VBegin + i;
            __m256d k[5], ka[5];
            RampCoefficients<Odd>(p, own, v, t, k);
            TFixedPass<L, CPassShape{.allPass = true, .ramp = ERampPass::ramp}>::template RampCoefficients<Odd>(
                p, own, v, t, ka);
            double* const l = own.coefficients[0] + SharedAt(t, i);
            double* const a = own.coefficients[1] + SharedAt(t, i);
            _mm256_store_pd(l, k[0]);
            _mm256_store_pd(l + 4, k[1]);
            _mm256_store_pd(l + 8, k[2]);
            _mm256_store_pd(l + 12, k[3]);
            _mm256_store_pd(l + 16, k[4]);
            _mm256_store_pd(a, ka[0]);
            _mm256_store_pd(a + 4, ka[1]);
            _mm256_store_pd(a + 8, ka[2]);
            _mm256_store_pd(a + 12, ka[3]);
            _mm256_store_pd(a + 16, ka[4]);
        }
    }

    // The steady pair (t, t + 1) of a pass with two steps between sections (t even for a ramp), from the
    // states r after step t - 1. With a skew of two every input of a pair's two steps was made in the pair
    // before, so the pair runs vector by vector (each vector's two steps, from the last vector down), and a
    // vector's coefficients (a ramp's change on even steps only) serve both steps from registers. Shared:
    // the passes share each set (SharesCoefficients), computed by the first SharedAhead pairs ahead and
    // loaded by all. The operations of a section and their order are those of Step. own: the ramp's
    // tables.
    template <bool Speculative, bool Odd, bool Shared>
    __attribute__((target("avx2"), always_inline)) static inline void
    Pair(const CPipeline& p, CRegs& r, const CStreams& io, const CRampTables& own, __m256i& watch, int32_t t) noexcept
    {
        static_assert(Skew == 2 && !(Ramp && WithCompensation));
        static_assert(!Shared || (SharesCoefficients && V * 20 <= RampCoefficientRowDoubles));
        if constexpr (Shared && FirstLowPass)
            ShareSets<Odd>(p, own, t + 2 * SharedAhead);
        __m256d xin0 = _mm256_setzero_pd(), xin1 = xin0, ain0 = xin0, ain1 = xin0;
        if constexpr (TablesInput) {
            xin0 = _mm256_broadcast_sd(own.input + t);
            xin1 = _mm256_broadcast_sd(own.input + t + 1);
        } else if constexpr (WithSplit) {
            xin0 = _mm256_set1_pd(io.remainder[static_cast<ptrdiff_t>(t) * io.remStride]);
            xin1 = _mm256_set1_pd(io.remainder[static_cast<ptrdiff_t>(t + 1) * io.remStride]);
        }
        if constexpr (WithCompensation) {
            ain0 = _mm256_set1_pd(io.accumulator[static_cast<ptrdiff_t>(t) * io.accStride]);
            ain1 = _mm256_set1_pd(io.accumulator[static_cast<ptrdiff_t>(t + 1) * io.accStride]);
        }
        // A chain's first vector at step t takes its last vector's outputs of step t - 2, at t + 1 those
        // of t - 1, both shifted by a lane.
        __m256d early[3], late[3];
#pragma GCC unroll 3
        for (int32_t c = 0; c < 3; ++c) {
            if (First[c] < VBegin || First[c] >= VEnd)
                continue;
            const int32_t lastV = LastOf(First[c]) - VBegin;
            early[c] = Shifted(r.y2[lastV], c == 2 ? ain0 : xin0);
            late[c] = Shifted(r.y1[lastV], c == 2 ? ain1 : xin1);
        }
#pragma GCC unroll 8
        for (int32_t i = V - 1; i >= 0; --i) {
            const int32_t v = VBegin + i;
            // The vector before still holds its outputs of steps t - 2 (y2) and t - 1 (y1).
            const __m256d xa = IsStart(v) ? early[ChainOf(v)] : r.y2[i > 0 ? i - 1 : 0];
            const __m256d xb = IsStart(v) ? late[ChainOf(v)] : r.y1[i > 0 ? i - 1 : 0];
            __m256d k[5];
            if constexpr (Shared) {
                const double* from = own.coefficients[LowPassChain ? 0 : 1] + SharedAt(t, i);
                k[0] = _mm256_load_pd(from);
                k[1] = _mm256_load_pd(from + 4);
                k[2] = _mm256_load_pd(from + 8);
                k[3] = _mm256_load_pd(from + 12);
                k[4] = _mm256_load_pd(from + 16);
            } else if constexpr (Ramp) {
                RampCoefficients<Odd>(p, own, v, t, k);
            } else {
                k[0] = _mm256_load_pd(p.k[0][v]);
                k[1] = _mm256_load_pd(p.k[1][v]);
                k[2] = _mm256_load_pd(p.k[2][v]);
                k[3] = _mm256_load_pd(p.k[3][v]);
                k[4] = _mm256_load_pd(p.k[4][v]);
            }
            PairSteps<Speculative>(v, k, xa, xb, r.x1[i], r.x2[i], r.y1[i], r.y2[i], watch);
        }
        if constexpr (WithLowPass) {
            double* to = io.lowPassOut + (t - Skew * (2 * L - 1));
            StoreLane<0>(r.y2[OutVector(0) - VBegin], to);
            StoreLane<0>(r.y1[OutVector(0) - VBegin], to + 1);
        }
        if constexpr (WithAllPass) {
            double* to = io.allPassOut + (t - Skew * (L - 1));
            StoreLane<1>(r.y2[OutVector(1) - VBegin], to);
            StoreLane<1>(r.y1[OutVector(1) - VBegin], to + 1);
        }
        if constexpr (WithCompensation) {
            double* to = io.compensationOut + (t - Skew * (L - 1));
            StoreLane<2>(r.y2[OutVector(2) - VBegin], to);
            StoreLane<2>(r.y1[OutVector(2) - VBegin], to + 1);
        }
    }

    // The first pass of a low-pass cascade run apart: the sets of the first SharedAhead pairs from t, which
    // the pairs before them would have computed.
    template <bool Odd>
    __attribute__((target("avx2"), always_inline)) static inline void
    ShareFirstSets(const CPipeline& p, const CRampTables& own, int32_t t) noexcept
    {
        for (int32_t a = 0; a < SharedAhead; ++a)
            ShareSets<Odd>(p, own, t + 2 * a);
    }

    // The steady pairs (Pair) from t while t + 1 < n; returns the step after the last pair. Kept apart from
    // the pass: inlined, its loop shares the registers with the masked steps' states and spills.
    template <bool Speculative, bool Odd, bool Shared>
    __attribute__((target("avx2"), noinline)) static int32_t
    StepPairs(const CPipeline& p, CRegs& regs, const CStreams& io, int32_t n, const CRampTables* tables, __m256d& low,
              int32_t t) noexcept
    {
        // A copy: the stores to the coefficient tables would otherwise reload the tables' pointers.
        const CRampTables own = Ramp ? *tables : CRampTables{};
        CRegs r = regs;
        __m256i watch = _mm256_set1_epi32(-1);
        if constexpr (Shared && FirstLowPass)
            if (t + 1 < n)
                ShareFirstSets<Odd>(p, own, t);
        for (; t + 1 < n; t += 2)
            Pair<Speculative, Odd, Shared>(p, r, io, own, watch, t);
        regs = r;
        if (Speculative && !WatchHeld(watch, FlushBound))
            low = _mm256_setzero_pd();
        return t;
    }

    // Chain c's last real section: its vector and lane, known here at compile time.
    static constexpr int32_t OutIndex(int32_t c) { return (c == 0 ? 2 * L : L) - 1; }
    static constexpr int32_t OutVector(int32_t c) { return First[c] + OutIndex(c) % Count[c]; }
    static constexpr int32_t OutLane(int32_t c) { return OutIndex(c) / Count[c]; }

    // Stores one lane straight from the register, without a round trip through memory.
    template <int32_t C>
    __attribute__((target("avx2"), always_inline)) static inline void StoreLane(const CRegs& r, double* to) noexcept
    {
        StoreLane<C>(r.y1[OutVector(C) - VBegin], to);
    }
    // y: the outputs of the vector holding chain C's last section.
    template <int32_t C>
    __attribute__((target("avx2"), always_inline)) static inline void StoreLane(__m256d y, double* to) noexcept
    {
        constexpr int32_t j = OutLane(C);
        const __m128d half = j < 2 ? _mm256_castpd256_pd128(y) : _mm256_extractf128_pd(y, 1);
        if constexpr (j % 2 == 0)
            _mm_store_sd(to, half);
        else
            _mm_storeh_pd(to, half);
    }

    // A pass whose steady steps skip the flush: the pass is bound by the latency of a step, and the flush
    // lies on it. Should any magnitude fall below the flush bound (zeros included, as a -0 would become
    // +0), the pass runs again with every flush from the same states, so the results are always those of
    // the flushed form.
    __attribute__((target("avx2"))) static void Run(const CPipeline& p, CLaneStates& lanes, const CStreams& io,
                                                    int32_t n, const CRampTables* tables) noexcept
    {
        // Digital silence into resting filters makes zeros, which the speculation cannot tell from flushed
        // values: such passes run flushed at once rather than twice.
        const bool silent =
            ((WithSplit && (TablesInput ? tables->input[0] == 0.0 : io.remainder[0] == 0.0f)) ||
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

    static bool Resting(const CLaneStates& lanes) noexcept
    {
        for (int32_t i = VBegin; i < VEnd; ++i)
            for (int32_t j = 0; j < 4; ++j)
                if (lanes.s[Y1][i][j] != 0.0)
                    return false;
        return true;
    }

    // One step with its input and outputs.
    template <bool Masked, bool Speculative, int32_t Parity, bool Odd>
    __attribute__((target("avx2"), always_inline)) static inline void
    StepAt(const CPipeline& p, CRegs& r, const float* remainder, int32_t remStride, const float* accumulator,
           int32_t accStride, double* lowPassOut, double* allPassOut, double* compensationOut, int32_t n,
           const CRampTables* tables, CWork* work, __m256d& low, int32_t t) noexcept
    {
        const bool inside = t < n;
        double x = 0.0;
        if (WithSplit && inside) {
            if constexpr (TablesInput)
                x = tables->input[t];
            else
                x = remainder[static_cast<ptrdiff_t>(t) * remStride];
        }
        const __m256d xin = _mm256_set1_pd(x);
        const __m256d ain =
            _mm256_set1_pd(WithCompensation && inside ? accumulator[static_cast<ptrdiff_t>(t) * accStride] : 0.0f);
        Step<Masked, Speculative, Parity, Odd>(p, r, xin, ain, _mm256_set1_pd(t), _mm256_set1_pd(n), low, tables, work,
                                               t);
        if constexpr (WithLowPass) {
            const int32_t s = t - Skew * (2 * L - 1);
            if (s >= 0)
                StoreLane<0>(r, lowPassOut + s);
        }
        if constexpr (WithAllPass) {
            const int32_t sa = t - Skew * (L - 1);
            if (sa >= 0 && sa < n)
                StoreLane<1>(r, allPassOut + sa);
        }
        if constexpr (WithCompensation) {
            const int32_t sc = t - Skew * (L - 1);
            if (sc >= 0 && sc < n)
                StoreLane<2>(r, compensationOut + sc);
        }
    }

    // Keeps a loaded value in its register: the compiler would otherwise load it again for each use.
    __attribute__((target("avx2"), always_inline)) static inline void Pin(__m256d& value) noexcept
    {
        asm("" : "+x"(value));
    }

    // The steady steps with only each vector's latest output in a register. Older outputs go through a
    // ring of the last four steps in memory, written a step or more before they are read, so that the
    // loads stay off the chains that carry a step to the next and every chain of the pass fits the
    // registers at once. In steady steps a vector's inputs are the outputs of the vector before one step
    // late (x1, x2 of vector v are y2, y3 of vector v - 1), so only a chain's first vector keeps its own
    // inputs. The steps run four at a time, each with its own ring slots known at compile time, so that a
    // value loaded for one vector serves the next one too; the compensation runs beside the allpass and
    // shares its coefficient loads (Pack gives both the same lanes). The operations of a section and
    // their order are those of Step.
    struct alignas(32) CRing
    {
        // y[slot][vector]: outputs; x[slot][chain]: inputs of the chains' first vectors.
        double y[4][V][4];
        double x[4][3][4];
        // p[slot][vector]: b0 x of the low-pass vectors (Products).
        double p[4][A][4];
    };

    // The order of the vectors within a steady step: each chain from its last vector down (a vector reads
    // the outputs of the one before from the step before), the compensation's vectors each beside the
    // allpass's.
    static constexpr int32_t SteadyOrder(int32_t m)
    {
        const int32_t lowPass = WithLowPass ? A : 0;
        if (m < lowPass)
            return A - 1 - m - VBegin;
        m -= lowPass;
        if (WithAllPass && WithCompensation)
            return (m % 2 == 0 ? A : A + B) + B - 1 - m / 2 - VBegin;
        return VEnd - 1 - m - VBegin;
    }

    // What a ring step is: a steady step, fill step D (at t = D) or drain step D (at t = n + D, input
    // zero). Fill and drain steps flush every output and leave out the vectors that hold no live section;
    // a lane at its section's first fill step takes its stored states by a blend, and one at its
    // section's last drain step stores them from the registers of that step.
    enum EPhase
    {
        SteadyPhase,
        FillPhase,
        DrainPhase
    };

    template <int32_t Phase, int32_t D>
    static constexpr bool Runs(int32_t i)
    {
        return Phase == SteadyPhase || (Phase == FillPhase ? InFill(VBegin + i, D) : InDrain(VBegin + i, D));
    }

    // Lanes of vector v whose section works on sample 0 at fill step d.
    static constexpr int32_t StartingAt(int32_t v, int32_t d) { return d < 0 ? 0 : StartLanes(v, d); }

    // Identities: the coefficients hold what ComputeCoefficients gives every section (CPipeline::
    // identities), and the loads they make redundant are left out: a low-pass section's b2 is its b0; an
    // allpass section's a1 and a2 are its b1 and b0 negated, so that adding a1 y1 and a2 y2 is subtracting
    // b1 y1 and b0 y2, which rounds the same.
    // Products (steady steps with the identities): a low-pass section's b0 x goes to the ring, where b0 x2 is
    // that of two steps before and b1 x1 twice that of the step before (EnterProducts says when exactly).
    // Outputs false: the step leaves its outputs in the ring for GatherOutputs. watched false (steady steps
    // of a sparse watch, Steady): the step's outputs are not watched.
    template <bool Speculative, int32_t Phase, int32_t D, int32_t M, bool Identities = false, bool Products = false,
              bool Outputs = true>
    __attribute__((target("avx2"), always_inline)) static inline void
    RingStep(const CPipeline& p, CLaneStates* lanes, CRing& ring, __m256d (&y1)[V], const float* remainder,
             int32_t remStride, const float* accumulator, int32_t accStride, double* lowPassOut, double* allPassOut,
             double* compensationOut, __m256d& stepsLow, int32_t t, bool watched = true) noexcept
    {
        constexpr int32_t Now = M & 3, Back1 = (M + 3) & 3, Back2 = (M + 2) & 3, Back3 = (M + 1) & 3;
        constexpr bool Fill = Phase == FillPhase, Drain = Phase == DrainPhase;
        __m256d xin = _mm256_setzero_pd(), ain = _mm256_setzero_pd();
        if constexpr (!Drain) {
            if constexpr (WithSplit)
                xin = InputLane(remainder + static_cast<ptrdiff_t>(t) * remStride);
            if constexpr (WithCompensation)
                ain = InputLane(accumulator + static_cast<ptrdiff_t>(t) * accStride);
        }
        static_assert(!Products || (Identities && WithLowPass && Phase == SteadyPhase));
        __m256d wrap[3];
        const auto wrapChain = [&]<int32_t C>(std::integral_constant<int32_t, C>)
            __attribute__((target("avx2"), always_inline))
        {
            constexpr int32_t v0 = First[C];
            if constexpr (v0 >= VBegin && v0 < VEnd && Runs<Phase, D>(v0 - VBegin)) {
                constexpr int32_t lastV = First[C] + Count[C] - 1 - VBegin;
                wrap[C] = Shifted(y1[lastV], C == 2 ? ain : xin);
                _mm256_store_pd(ring.x[Now][C], wrap[C]);
            }
        };
        wrapChain(std::integral_constant<int32_t, 0>{});
        wrapChain(std::integral_constant<int32_t, 1>{});
        wrapChain(std::integral_constant<int32_t, 2>{});
        // carried[i]: y2 of vector i, loaded as x1 of vector i + 1 (the stores between would make the
        // compiler load it again).
        __m256d carried[V];
        // Fill: the lanes starting now, and those that started on the step before (whose x2 and y2 are
        // then their stored x1 and y1). RingPass sets up the ring and y1 with the stored states of every
        // vector's lane 0 and the inputs of a chain's first vector.
        const auto inputs = [&]<int32_t I>(std::integral_constant<int32_t, I>, __m256d & x, __m256d & x1,
                                           __m256d & x2) __attribute__((target("avx2"), always_inline))
        {
            constexpr int32_t v = VBegin + I;
            if constexpr (IsStart(v)) {
                x = wrap[ChainOf(v)];
                x1 = _mm256_load_pd(ring.x[Back1][ChainOf(v)]);
                x2 = _mm256_load_pd(ring.x[Back2][ChainOf(v)]);
            } else {
                x = y1[I - 1];
                x1 = _mm256_load_pd(ring.y[Back2][I - 1]);
                x2 = _mm256_load_pd(ring.y[Back3][I - 1]);
                carried[I - 1] = x1;
            }
            if constexpr (Fill) {
                constexpr int32_t now = StartingAt(v, D), before = StartingAt(v, D - 1);
                constexpr int32_t m = IsStart(v) ? 14 : 15;
                x1 = Take<now & m>(x1, lanes->s[X1][v]);
                x2 = Take<now & m>(x2, lanes->s[X2][v]);
                x2 = Take<before & m>(x2, lanes->s[X1][v]);
            }
        };
        const auto y1Of = [&]<int32_t I>(std::integral_constant<int32_t, I>) __attribute__((target("avx2"),
                                                                                            always_inline))
        {
            if constexpr (Fill)
                return Take<StartingAt(VBegin + I, D) & 14>(y1[I], lanes->s[Y1][VBegin + I]);
            else
                return y1[I];
        };
        const auto y2Of = [&]<int32_t I>(std::integral_constant<int32_t, I>) __attribute__((target("avx2"),
                                                                                            always_inline))
        {
            constexpr int32_t v = VBegin + I;
            __m256d y2;
            if constexpr (LastOf(v) != v && Runs<Phase, D>(I + 1))
                y2 = carried[I];
            else
                y2 = _mm256_load_pd(ring.y[Back2][I]);
            if constexpr (Fill) {
                y2 = Take<StartingAt(v, D) & 14>(y2, lanes->s[Y2][v]);
                y2 = Take<StartingAt(v, D - 1) & 14>(y2, lanes->s[Y1][v]);
            }
            return y2;
        };
        // x and x1: the inputs of the step, which a drain keeps with y and y1 for the lanes that end.
        const auto finish = [&]<int32_t I>(std::integral_constant<int32_t, I>, __m256d y, __m256d x, __m256d x1)
            __attribute__((target("avx2"), always_inline))
        {
            constexpr int32_t v = VBegin + I;
            if constexpr (!(Speculative && Phase == SteadyPhase))
                y = Flush(y);
            _mm256_store_pd(ring.y[Now][I], y);
            if constexpr (Drain) {
                constexpr int32_t m = EndLanes(v, D);
                Keep<m>(x, lanes->s[X1][v]);
                Keep<m>(x1, lanes->s[X2][v]);
                Keep<m>(y, lanes->s[Y1][v]);
                Keep<m>(y1[I], lanes->s[Y2][v]);
            }
            y1[I] = y;
        };
        const auto single = [&]<int32_t I>(std::integral_constant<int32_t, I> i) __attribute__((target("avx2"),
                                                                                                 always_inline))
        {
            if constexpr (Runs<Phase, D>(I)) {
                constexpr int32_t v = VBegin + I;
                __m256d x, x1, x2;
                inputs(i, x, x1, x2);
                __m256d y;
                if constexpr (Products && ChainOf(v) == 0) {
                    const __m256d now = _mm256_mul_pd(_mm256_load_pd(p.k[0][v]), x);
                    _mm256_store_pd(ring.p[Now][I], now);
                    const __m256d back1 = _mm256_load_pd(ring.p[Back1][I]);
                    y = _mm256_add_pd(now, _mm256_add_pd(back1, back1));
                    y = _mm256_add_pd(y, _mm256_load_pd(ring.p[Back2][I]));
                    y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[3][v]), y1Of(i)));
                    y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[4][v]), y2Of(i)));
                } else if constexpr (Identities && ChainOf(v) == 0) {
                    __m256d k0 = _mm256_load_pd(p.k[0][v]);
                    Pin(k0);
                    y = _mm256_mul_pd(k0, x);
                    y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[1][v]), x1));
                    y = _mm256_add_pd(y, _mm256_mul_pd(k0, x2));
                    y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[3][v]), y1Of(i)));
                    y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[4][v]), y2Of(i)));
                } else if constexpr (Identities) {
                    __m256d k0 = _mm256_load_pd(p.k[0][v]);
                    Pin(k0);
                    __m256d k1 = _mm256_load_pd(p.k[1][v]);
                    Pin(k1);
                    y = _mm256_mul_pd(k0, x);
                    y = _mm256_add_pd(y, _mm256_mul_pd(k1, x1));
                    y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[2][v]), x2));
                    y = _mm256_sub_pd(y, _mm256_mul_pd(k1, y1Of(i)));
                    y = _mm256_sub_pd(y, _mm256_mul_pd(k0, y2Of(i)));
                } else {
                    y = _mm256_mul_pd(_mm256_load_pd(p.k[0][v]), x);
                    y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[1][v]), x1));
                    y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[2][v]), x2));
                    y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[3][v]), y1Of(i)));
                    y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[4][v]), y2Of(i)));
                }
                finish(i, y, x, x1);
            }
        };
        // An allpass vector and the compensation's vector beside it: one load of each coefficient. Both
        // chains have the same sections in the same lanes, so they run on the same steps.
        const auto paired = [&]<int32_t I, int32_t J>(std::integral_constant<int32_t, I> i,
                                                      std::integral_constant<int32_t, J> j)
            __attribute__((target("avx2"), always_inline))
        {
            static_assert(Runs<Phase, D>(I) == Runs<Phase, D>(J));
            if constexpr (Runs<Phase, D>(I)) {
                constexpr int32_t v = VBegin + I;
                __m256d xa, x1a, x2a, xc, x1c, x2c;
                inputs(i, xa, x1a, x2a);
                inputs(j, xc, x1c, x2c);
                __m256d k0 = _mm256_load_pd(p.k[0][v]);
                Pin(k0);
                __m256d ya = _mm256_mul_pd(k0, xa);
                __m256d yc = _mm256_mul_pd(k0, xc);
                __m256d k1 = _mm256_load_pd(p.k[1][v]);
                Pin(k1);
                ya = _mm256_add_pd(ya, _mm256_mul_pd(k1, x1a));
                yc = _mm256_add_pd(yc, _mm256_mul_pd(k1, x1c));
                __m256d k = _mm256_load_pd(p.k[2][v]);
                Pin(k);
                ya = _mm256_add_pd(ya, _mm256_mul_pd(k, x2a));
                yc = _mm256_add_pd(yc, _mm256_mul_pd(k, x2c));
                if constexpr (Identities) {
                    ya = _mm256_sub_pd(ya, _mm256_mul_pd(k1, y1Of(i)));
                    yc = _mm256_sub_pd(yc, _mm256_mul_pd(k1, y1Of(j)));
                    ya = _mm256_sub_pd(ya, _mm256_mul_pd(k0, y2Of(i)));
                    yc = _mm256_sub_pd(yc, _mm256_mul_pd(k0, y2Of(j)));
                } else {
                    k = _mm256_load_pd(p.k[3][v]);
                    Pin(k);
                    ya = _mm256_add_pd(ya, _mm256_mul_pd(k, y1Of(i)));
                    yc = _mm256_add_pd(yc, _mm256_mul_pd(k, y1Of(j)));
                    k = _mm256_load_pd(p.k[4][v]);
                    Pin(k);
                    ya = _mm256_add_pd(ya, _mm256_mul_pd(k, y2Of(i)));
                    yc = _mm256_add_pd(yc, _mm256_mul_pd(k, y2Of(j)));
                }
                finish(i, ya, xa, x1a);
                finish(j, yc, xc, x1c);
            }
        };
        constexpr bool Paired = WithAllPass && WithCompensation;
        constexpr int32_t Single = V - (Paired ? 2 * B : 0);
        [&]<int32_t... Ms>(std::integer_sequence<int32_t, Ms...>) __attribute__((target("avx2"), always_inline))
        {
            (single(std::integral_constant<int32_t, SteadyOrder(Ms)>{}), ...);
        }(std::make_integer_sequence<int32_t, Single>{});
        if constexpr (Paired) {
            [&]<int32_t... Ps>(std::integer_sequence<int32_t, Ps...>) __attribute__((target("avx2"), always_inline))
            {
                (paired(std::integral_constant<int32_t, SteadyOrder(Single + 2 * Ps)>{},
                        std::integral_constant<int32_t, SteadyOrder(Single + 2 * Ps + 1)>{}),
                 ...);
            }(std::make_integer_sequence<int32_t, B>{});
        }
        if (Speculative && Phase == SteadyPhase && watched) {
            // The watch on the step's outputs, once they are all made (the states' registers hold them, and
            // nothing is carried through the step for it): WatchWords of two vectors at a time into stepsLow
            // (in integers). No mask takes a register from the step.
            __m256i watch = _mm256_castpd_si256(stepsLow);
#pragma GCC unroll 8
            for (int32_t i = 0; i < V; i += 2) {
                const __m256d a = PaddingAsOne(VBegin + i, y1[i]);
                watch = WatchWords(watch, a, i + 1 < V ? PaddingAsOne(VBegin + i + 1, y1[i + 1]) : a);
            }
            stepsLow = _mm256_castsi256_pd(watch);
        }
        // Outputs of samples t - (length - 1): a fill has them from step length - 1 on, a drain until the
        // chain's last sample n - 1.
        constexpr int32_t AllPassReady = L - 1;
        constexpr bool LowPassOut = Outputs && (!Fill || D >= 2 * L - 1);
        constexpr bool AllPassOut = Outputs && (Fill ? D >= AllPassReady : (!Drain || D < AllPassReady));
        if constexpr (WithLowPass && LowPassOut)
            StoreLane<0>(y1[OutVector(0) - VBegin], lowPassOut + (t - (2 * L - 1)));
        if constexpr (WithAllPass && AllPassOut)
            StoreLane<1>(y1[OutVector(1) - VBegin], allPassOut + (t - (L - 1)));
        if constexpr (WithCompensation && AllPassOut)
            StoreLane<2>(y1[OutVector(2) - VBegin], compensationOut + (t - (L - 1)));
    }

    // Fill steps 0 to Last + 1: the lanes that start at Last take their stored x1 and y1 as x2 and y2 one
    // step later. The first steady step after them takes slot 0.
    static constexpr int32_t FillSteps = Last + 2;
    static constexpr int32_t FillSlot(int32_t d) { return ((d - FillSteps) % 4 + 4) % 4; }

    // Products: b0 x of the low-pass vectors at the two steps before the first steady one (slots 2 and 3).
    // Twice b0 x is b1 x bit for bit unless b0 x is subnormal, which no input of magnitude at least
    // CPipeline::speculationBound makes (nor a zero): the steady steps watch their outputs against that
    // bound, and the fill's outputs that these products and the first steady step's take are watched here.
    // A chain's input (lane 0 of its first vector) is a float, whose products are never subnormal.
    __attribute__((target("avx2"), always_inline)) static inline void EnterProducts(const CPipeline& p, CRing& ring,
                                                                                    __m256d& low) noexcept
    {
#pragma GCC unroll 4
        for (int32_t v = 0; v < A; ++v)
#pragma GCC unroll 2
            for (int32_t slot = 2; slot < 4; ++slot) {
                const __m256d x = _mm256_load_pd(v == 0 ? ring.x[slot][0] : ring.y[slot - 1][v - 1]);
                _mm256_store_pd(ring.p[slot][v], _mm256_mul_pd(_mm256_load_pd(p.k[0][v]), x));
                Finish<true>(v, _mm256_load_pd(ring.y[slot][v]), low);
            }
    }

    // Chain C's outputs of the four steps from t, which took slots 0 to 3 of the ring: two lanes a shuffle,
    // where each step's own store takes its lane out of the register with a shuffle of its own.
    template <int32_t C>
    __attribute__((target("avx2"), always_inline)) static inline void GatherOutputs(const CRing& ring,
                                                                                    double* to) noexcept
    {
        constexpr int32_t i = OutVector(C) - VBegin, j = OutLane(C), h = j & 2;
        // Loads the compiler cannot see through: it would keep the four steps' vectors in registers for them.
        const CRing* r = &ring;
        asm("" : "+r"(r));
        const auto pair = [&](int32_t slot) __attribute__((target("avx2"), always_inline))
        {
            const __m128d a = _mm_load_pd(&r->y[slot][i][h]), b = _mm_load_pd(&r->y[slot + 1][i][h]);
            return j % 2 == 0 ? _mm_unpacklo_pd(a, b) : _mm_unpackhi_pd(a, b);
        };
        _mm_storeu_pd(to, pair(0));
        _mm_storeu_pd(to + 2, pair(2));
    }

    // The steady steps from FillSteps to n - 1: in groups of four, then the rest (returned) in slots 0 up.
    // Kept apart from the fill and the drain: inlined among them, its loop spills more. sparse: the steps
    // are watched against CPipeline::sparseWatchBound, the first SparseWatched of every SparseGroup and
    // every step from the last group of those on (a few groups of four and the rest).
    template <bool Speculative, bool Identities>
    __attribute__((target("avx2"), noinline)) static int32_t
    Steady(const CPipeline& p, CRing& ring, __m256d (&y1)[V], const float* remainder, int32_t remStride,
           const float* accumulator, int32_t accStride, double* lowPassOut, double* allPassOut,
           double* compensationOut, __m256d& low, int32_t n, bool sparse) noexcept
    {
        static_assert(SparseGroup % 4 == 0 && SparseWatched < 4);
        constexpr bool Products = WithLowPass && Identities;
        __m256d y[V];
#pragma GCC unroll 8
        for (int32_t i = 0; i < V; ++i)
            y[i] = y1[i];
        if constexpr (Products)
            EnterProducts(p, ring, low);
        // The steps' watch: the smallest doubled high word of an output's bits met (RingStep); a trip leaves low 0.
        __m256d stepsLow = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
#define ZM_STEADY(M, T)                                                                                                \
    RingStep<Speculative, SteadyPhase, 0, M, Identities, Products>(p, nullptr, ring, y, remainder, remStride,          \
                                                                   accumulator, accStride, lowPassOut, allPassOut,     \
                                                                   compensationOut, stepsLow, T)
        int32_t t = FillSteps;
        // A sparse watch's groups of four since the last watched one.
        int32_t unwatched = 0;
        for (; t + 4 <= n; t += 4) {
#define ZM_GROUPED(M, T, WATCHED)                                                                                      \
    RingStep<Speculative, SteadyPhase, 0, M, Identities, Products, false>(                                             \
        p, nullptr, ring, y, remainder, remStride, accumulator, accStride, lowPassOut, allPassOut, compensationOut,    \
        stepsLow, T, WATCHED)
            const bool all = !sparse || t + SparseGroup + SparseWatched > n;
            const bool first = all || unwatched == 0;
            unwatched = unwatched + 1 == SparseGroup / 4 ? 0 : unwatched + 1;
            // Barriers between the steps: with no output stored between them, the compiler would load the
            // coefficients once for all four steps and spill them.
            ZM_GROUPED(0, t, first);
            asm("" ::: "memory");
            ZM_GROUPED(1, t + 1, first && 1 < SparseWatched);
            asm("" ::: "memory");
            ZM_GROUPED(2, t + 2, first && 2 < SparseWatched);
            asm("" ::: "memory");
            ZM_GROUPED(3, t + 3, all);
#undef ZM_GROUPED
            if constexpr (WithLowPass)
                GatherOutputs<0>(ring, lowPassOut + (t - (2 * L - 1)));
            if constexpr (WithAllPass)
                GatherOutputs<1>(ring, allPassOut + (t - (L - 1)));
            if constexpr (WithCompensation)
                GatherOutputs<2>(ring, compensationOut + (t - (L - 1)));
        }
        const int32_t rest = n - t;
        if (rest > 0)
            ZM_STEADY(0, t);
        if (rest > 1)
            ZM_STEADY(1, t + 1);
        if (rest > 2)
            ZM_STEADY(2, t + 2);
#undef ZM_STEADY
#pragma GCC unroll 8
        for (int32_t i = 0; i < V; ++i)
            y1[i] = y[i];
        if (!WatchHeld(_mm256_castpd_si256(stepsLow), sparse ? p.sparseWatchBound : p.speculationBound))
            low = _mm256_setzero_pd();
        return rest;
    }

    // No state of the pass's lanes is nonzero and below bound: the lanes a sparse watch starts from.
    __attribute__((target("avx2"))) static bool StatesClearOf(const CLaneStates& lanes, double bound) noexcept
    {
        const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
        const __m256d b = _mm256_set1_pd(bound), zero = _mm256_setzero_pd();
        __m256d below = zero;
        for (int32_t k = 0; k < 4; ++k)
            for (int32_t v = VBegin; v < VEnd; ++v) {
                const __m256d magnitude = _mm256_and_pd(_mm256_load_pd(lanes.s[k][v]), absMask);
                below = _mm256_or_pd(below, _mm256_and_pd(_mm256_cmp_pd(magnitude, b, _CMP_LT_OQ),
                                                          _mm256_cmp_pd(magnitude, zero, _CMP_NEQ_OQ)));
            }
        return _mm256_movemask_pd(below) == 0;
    }

    // A pass of at least FillSteps samples with fixed coefficients and one step between sections, every
    // step in the ring form. False (lanes untouched) when a speculative pass met a magnitude below the
    // flush bound.
    template <bool Speculative>
    __attribute__((target("avx2"), noinline)) static bool
    RingPass(const CPipeline& p, CLaneStates& lanes, const float* remainder, int32_t remStride,
             const float* accumulator, int32_t accStride, double* lowPassOut, double* allPassOut,
             double* compensationOut, int32_t n) noexcept
    {
        static_assert(Skew == 1 && !Ramp);
        CRing ring;
        __m256d y1[V];
        // Each vector's lane 0 starts on the vector's first step: its y1 and y2 there, its y2 one step later
        // and the inputs of a chain's first vector come from y1 and the ring as set here. No slot is read
        // before it is set here or written by a step.
#pragma GCC unroll 8
        for (int32_t i = 0; i < V; ++i) {
            const int32_t v = VBegin + i, first = Pos(v, 0);
            y1[i] = _mm256_load_pd(lanes.s[Y1][v]);
            _mm256_store_pd(ring.y[FillSlot(first - 1)][i], y1[i]);
            _mm256_store_pd(ring.y[FillSlot(first - 2)][i], _mm256_load_pd(lanes.s[Y2][v]));
            if (IsStart(v)) {
                _mm256_store_pd(ring.x[FillSlot(-1)][ChainOf(v)], _mm256_load_pd(lanes.s[X1][v]));
                _mm256_store_pd(ring.x[FillSlot(-2)][ChainOf(v)], _mm256_load_pd(lanes.s[X2][v]));
            }
        }
        __m256d low = _mm256_set1_pd(1.0);
#define ZM_RING(PHASE, D, M, T)                                                                                        \
    RingStep<Speculative, PHASE, D, M>(p, &lanes, ring, y1, remainder, remStride, accumulator, accStride, lowPassOut,   \
                                       allPassOut, compensationOut, low, T)
        [&]<int32_t... Ds>(std::integer_sequence<int32_t, Ds...>) __attribute__((target("avx2"), always_inline))
        {
            (ZM_RING(FillPhase, Ds, FillSlot(Ds), Ds), ...);
        }(std::make_integer_sequence<int32_t, FillSteps>{});
        // The flushed rerun after a trip is rare: it keeps to the general form. States within a wide margin
        // of the sparse watch's bound (a signal dying away) keep to the full watch, which trips later.
        const bool sparse = Speculative && p.identities && p.sparseWatchBound != 0.0 &&
                            StatesClearOf(lanes, p.sparseWatchBound * SparseWatchMargin);
        const int32_t rest =
            Speculative && p.identities
                ? Steady<Speculative, true>(p, ring, y1, remainder, remStride, accumulator, accStride, lowPassOut,
                                            allPassOut, compensationOut, low, n, sparse)
                : Steady<Speculative, false>(p, ring, y1, remainder, remStride, accumulator, accStride, lowPassOut,
                                             allPassOut, compensationOut, low, n, false);
        if constexpr (Speculative)
            if (_mm256_movemask_pd(_mm256_cmp_pd(low, _mm256_set1_pd(p.speculationBound), _CMP_LT_OQ)) != 0)
                return false;
        // The drain runs step n in slot 0: the three steps before move to slots 1 to 3.
        if (rest != 0) {
            const auto rotate = [rest](double (*column)[4], ptrdiff_t stride) __attribute__((target("avx2"),
                                                                                            always_inline))
            {
                const __m256d s1 = _mm256_load_pd(column[((1 + rest) & 3) * stride]);
                const __m256d s2 = _mm256_load_pd(column[((2 + rest) & 3) * stride]);
                const __m256d s3 = _mm256_load_pd(column[((3 + rest) & 3) * stride]);
                _mm256_store_pd(column[stride], s1);
                _mm256_store_pd(column[2 * stride], s2);
                _mm256_store_pd(column[3 * stride], s3);
            };
#pragma GCC unroll 8
            for (int32_t i = 0; i < V; ++i)
                rotate(&ring.y[0][i], V);
#pragma GCC unroll 3
            for (int32_t c = 0; c < 3; ++c)
                if (First[c] >= VBegin && First[c] < VEnd)
                    rotate(&ring.x[0][c], 3);
        }
        // The lanes whose section ended at step n - 1: with one step between sections, only lane 0 of a
        // chain's first vector.
#pragma GCC unroll 8
        for (int32_t i = 0; i < V; ++i) {
            const int32_t v = VBegin + i;
            if (IsStart(v)) {
                lanes.s[X1][v][0] = ring.x[3][ChainOf(v)][0];
                lanes.s[X2][v][0] = ring.x[2][ChainOf(v)][0];
                lanes.s[Y1][v][0] = ring.y[3][i][0];
                lanes.s[Y2][v][0] = ring.y[2][i][0];
            }
        }
        [&]<int32_t... Ds>(std::integer_sequence<int32_t, Ds...>) __attribute__((target("avx2"), always_inline))
        {
            (ZM_RING(DrainPhase, Ds, Ds & 3, n + Ds), ...);
        }(std::make_integer_sequence<int32_t, Last>{});
#undef ZM_RING
        return true;
    }

    // The fill and the drain of a pass longer than Last with two steps between sections, every step known
    // at compile time. A lane stays in the step's operations before its section starts and after it ends:
    // the values it makes then feed only lanes in the same case. The fill gives a lane its stored states
    // at the step its section starts and leaves out vectors with no section started; the drain stores a
    // lane's states after the step its section ends and leaves out vectors with every section ended. No
    // step-by-step mask, and the states of the lanes left over stay values the compiler places, not
    // stores and loads of every state.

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

    template <int32_t M>
    __attribute__((target("avx2"), always_inline)) static inline __m256d Take(__m256d value,
                                                                              const double* stored) noexcept
    {
        if constexpr (M == 0)
            return value;
        else
            return _mm256_blend_pd(value, _mm256_load_pd(stored), M);
    }

    template <int32_t J>
    __attribute__((target("avx2"), always_inline)) static inline void StoreOneLane(__m256d y, double* to) noexcept
    {
        const __m128d half = J < 2 ? _mm256_castpd256_pd128(y) : _mm256_extractf128_pd(y, 1);
        if constexpr (J % 2 == 0)
            _mm_store_sd(to, half);
        else
            _mm_storeh_pd(to, half);
    }

    template <int32_t M>
    __attribute__((target("avx2"), always_inline)) static inline void Keep(__m256d value, double* to) noexcept
    {
        if constexpr ((M & 1) != 0)
            StoreOneLane<0>(value, to);
        if constexpr ((M & 2) != 0)
            StoreOneLane<1>(value, to + 1);
        if constexpr ((M & 4) != 0)
            StoreOneLane<2>(value, to + 2);
        if constexpr ((M & 8) != 0)
            StoreOneLane<3>(value, to + 3);
    }

    // Vector VBegin + I at fill step T or drain step T; wrap, wrapEarly as in Step.
    template <bool Draining, int32_t T, int32_t I>
    __attribute__((target("avx2"), always_inline)) static inline void EdgeVector(const CPipeline& p, CLaneStates& lanes,
                                                                                 CRegs& r, const __m256d (&wrap)[3],
                                                                                 const __m256d (&wrapEarly)[3]) noexcept
    {
        constexpr int32_t v = VBegin + I;
        if constexpr (Draining ? InDrain(v, T) : InFill(v, T)) {
            if constexpr (!Draining) {
                constexpr int32_t m = StartLanes(v, T);
                r.x1[I] = Take<m>(r.x1[I], lanes.s[X1][v]);
                r.x2[I] = Take<m>(r.x2[I], lanes.s[X2][v]);
                r.y1[I] = Take<m>(r.y1[I], lanes.s[Y1][v]);
                r.y2[I] = Take<m>(r.y2[I], lanes.s[Y2][v]);
            }
            __m256d x;
            if constexpr (IsStart(v))
                x = Skew == 2 ? wrapEarly[ChainOf(v)] : wrap[ChainOf(v)];
            else
                x = Skew == 2 ? r.y2[I - 1] : r.y1[I - 1];
            __m256d y = _mm256_mul_pd(_mm256_load_pd(p.k[0][v]), x);
            y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[1][v]), r.x1[I]));
            y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[2][v]), r.x2[I]));
            y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[3][v]), r.y1[I]));
            y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_load_pd(p.k[4][v]), r.y2[I]));
            y = Flush(y);
            r.x2[I] = r.x1[I];
            r.x1[I] = x;
            r.y2[I] = r.y1[I];
            r.y1[I] = y;
        }
    }

    // The states of the lanes whose section ended at drain step D (-1: at the block's last step).
    template <int32_t D, int32_t... I>
    __attribute__((target("avx2"), always_inline)) static inline void
    KeepEnded(CLaneStates& lanes, const CRegs& r, std::integer_sequence<int32_t, I...>) noexcept
    {
        const auto keep = [&]<int32_t K>(std::integral_constant<int32_t, K>)
            __attribute__((target("avx2"), always_inline))
        {
            constexpr int32_t v = VBegin + K;
            constexpr int32_t m = EndLanes(v, D);
            Keep<m>(r.x1[K], lanes.s[X1][v]);
            Keep<m>(r.x2[K], lanes.s[X2][v]);
            Keep<m>(r.y1[K], lanes.s[Y1][v]);
            Keep<m>(r.y2[K], lanes.s[Y2][v]);
        };
        (keep(std::integral_constant<int32_t, I>{}), ...);
    }

    // Fill step T, or drain step T (at t = n + T, where the input is zero).
    template <bool Draining, int32_t T, int32_t... I>
    __attribute__((target("avx2"), always_inline)) static inline void
    EdgeStep(const CPipeline& p, CLaneStates& lanes, CRegs& r, const CStreams& io,
             std::integer_sequence<int32_t, I...> vectors) noexcept
    {
        double x = 0.0, a = 0.0;
        if constexpr (!Draining) {
            if constexpr (WithSplit)
                x = io.remainder[static_cast<ptrdiff_t>(T) * io.remStride];
            if constexpr (WithCompensation)
                a = io.accumulator[static_cast<ptrdiff_t>(T) * io.accStride];
        }
        __m256d wrap[3], wrapEarly[3];
        Wraps(r, _mm256_set1_pd(x), _mm256_set1_pd(a), wrap, wrapEarly);
        // From the last vector down: each reads the outputs its neighbour made on the steps before.
        (EdgeVector<Draining, T, V - 1 - I>(p, lanes, r, wrap, wrapEarly), ...);
        // Outputs at sample T - Skew (length - 1) of a fill step, n + that of a drain step (the streams'
        // pointers then start at sample n).
        constexpr int32_t LowPassAt = T - Skew * (2 * L - 1), AllPassAt = T - Skew * (L - 1);
        if constexpr (WithLowPass && (Draining || LowPassAt >= 0))
            StoreLane<0>(r, io.lowPassOut + LowPassAt);
        if constexpr (WithAllPass && (Draining ? AllPassAt < 0 : AllPassAt >= 0))
            StoreLane<1>(r, io.allPassOut + AllPassAt);
        if constexpr (WithCompensation && (Draining ? AllPassAt < 0 : AllPassAt >= 0))
            StoreLane<2>(r, io.compensationOut + AllPassAt);
        if constexpr (Draining)
            KeepEnded<T>(lanes, r, vectors);
    }

    template <bool Draining, int32_t... T>
    __attribute__((target("avx2"), always_inline)) static inline void
    EdgeSteps(const CPipeline& p, CLaneStates& lanes, CRegs& r, const CStreams& io,
              std::integer_sequence<int32_t, T...>) noexcept
    {
        (EdgeStep<Draining, T>(p, lanes, r, io, std::make_integer_sequence<int32_t, V>{}), ...);
    }

    // Steps 0 to Last of a pass of more than Last samples. lanes: the pass's states, read only.
    __attribute__((target("avx2"), noinline)) static void Fill(const CPipeline& p, CLaneStates& lanes, CRegs& regs,
                                                               const CStreams& io) noexcept
    {
        CRegs r = regs;
        EdgeSteps<false>(p, lanes, r, io, std::make_integer_sequence<int32_t, Last + 1>{});
        regs = r;
    }

    // Steps n to n + Last - 1 of a pass of more than Last samples, from the states after step n - 1; each
    // lane's states go to lanes after its section's last step. io: the streams from sample n on.
    __attribute__((target("avx2"), noinline)) static void Drain(const CPipeline& p, CLaneStates& lanes,
                                                                const CRegs& regs, const CStreams& io) noexcept
    {
        CRegs r = regs;
        KeepEnded<-1>(lanes, r, std::make_integer_sequence<int32_t, V>{});
        EdgeSteps<true>(p, lanes, r, io, std::make_integer_sequence<int32_t, Last>{});
    }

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

    // A pass while it runs step by step (StepAt): what every step takes.
    struct CRun
    {
        const CPipeline& p;
        CRegs& r;
        const CStreams& io;
        int32_t n;
        const CRampTables* tables;
        CWork& work;
        __m256d& low;

        template <bool Masked, bool Speculative, int32_t Parity, bool Odd>
        __attribute__((target("avx2"), always_inline)) inline void Step(int32_t t) const noexcept
        {
            StepAt<Masked, Speculative, Parity, Odd>(p, r, io.remainder, io.remStride, io.accumulator, io.accStride,
                                                     io.lowPassOut, io.allPassOut, io.compensationOut, n, tables, &work,
                                                     low, t);
        }
    };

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

    // False (lanes untouched) when a speculative pass met a magnitude below the flush bound.
    template <bool Speculative, bool Odd>
    __attribute__((target("avx2"))) static bool RunPass(const CPipeline& p, CLaneStates& lanes, const CStreams& io,
                                                        int32_t n, const CRampTables* tables) noexcept
    {
        if constexpr (!Ramp && Skew == 1)
            if (n >= FillSteps)
                return RingPass<Speculative>(p, lanes, io.remainder, io.remStride, io.accumulator, io.accStride,
                                             io.lowPassOut, io.allPassOut, io.compensationOut, n);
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
                    t = StepPairs<Speculative, Odd, false>(p, r, io, n, tables, low, t + 1);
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
                t = StepPairs<Speculative, Odd, SharesCoefficients>(p, r, io, n, tables, low, t);
            else
                t = StepPairs<Speculative, Odd, false>(p, r, io, n, tables, low, t);
        }
        TailSteps<Speculative, Odd>(Last, n, t, run);
        return Settle<Speculative>(lanes, r, low);
    }
};

// The second pass of a low-pass cascade run apart and the allpass of a ramp (SplitRamp): once the first
// pass has left its outputs and every coefficient set, the two are independent and run their steady
// pairs in one loop. Each pass alone is bound by the latency of its sections' chains; the loop gives the
// processor the chains of both to overlap. Each pass keeps its own watch: one that meets a magnitude below
// the flush bound runs again flushed on its own, from its states as they were. Streaming thread.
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
    Pairs(const CPipeline& p, typename LowPass::CRegs& lowRegs, typename AllPass::CRegs& allRegs,
          const CStreams& lowIo, const CStreams& allIo, const CRampTables* tables,
          int32_t n, __m256d& lowLow, __m256d& allLow, int32_t t) noexcept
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

} // namespace Pellit::Audio::DSP::Algorithm::Kernels::Passes
