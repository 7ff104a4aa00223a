#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "PluginsFilters/Crossover/CrossoverPassShape.h"

// The steps of a pass whose states stay in registers: one at a time (Step, StepAt; masked where sections
// start or end), or steady pairs where two steps lie between sections (Pair, StepPairs), with a ramp's
// coefficients computed on the way or shared between the passes of a split ramp. HeadSteps and TailSteps
// run the single steps of one pass or of several side by side.
namespace Pellit::Audio::DSP::Crossover {

template <int32_t L, CPassShape Shape>
struct TSteadySteps : TPassShape<L, Shape>
{
    // The shape's names the group uses: those of a base that depends on the template arguments are
    // otherwise not found.
    using Base = TPassShape<L, Shape>;
    using Base::WithLowPass, Base::WithAllPass, Base::WithCompensation, Base::Ramp, Base::FirstLowPass,
        Base::TablesInput, Base::LowPassChain, Base::WithSplit, Base::First, Base::VBegin, Base::VEnd, Base::V,
        Base::Skew, Base::SharesCoefficients, Base::ChainOf, Base::IsStart, Base::LastOf, Base::HasPadding,
        Base::PaddingAsOne, Base::WatchWords, Base::WatchHeld, Base::Shifted, Base::Wraps, Base::OutVector,
        Base::OutLane;
    using typename Base::CRegs, typename Base::CWork;

    // Coefficients of vector v at step t of a ramp, lane by lane in the operations of ComputeCoefficients.
    template <bool Odd>
    __attribute__((target("avx2"), always_inline)) static inline void
    RampCoefficients(const CPipeline& p, const CRampTables& tables, int32_t v, int32_t t, __m256d k[5]) noexcept
    {
        const int32_t c = ChainOf(v);
        const ptrdiff_t row = (t >> 1) - (v - First[c]) + RampLead;
        const __m256d s = _mm256_load_pd(tables.sine[c][row].lane);
        const __m256d co = _mm256_load_pd(tables.cosine[c][row].lane);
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

    // Parity: that of step, when known at compile time (else -1). Odd: the cascades have a first-order
    // stage (ramps only). Speculative: no flush; the smallest magnitude met goes to low instead (flushing
    // changes nothing as long as no magnitude is below the flush bound).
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
                y = SectionStep4(CoefficientsOf(work->k, v), x, r.x1[i], r.x2[i], r.y1[i], r.y2[i]);
            } else {
                y = SectionStep4(CoefficientsOf(p.k, v), x, r.x1[i], r.x2[i], r.y1[i], r.y2[i]);
            }
            y = Base::template Finish<Speculative>(v, y, stepLow);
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
        __m256d ya = SectionStep4(CHeldCoefficients{k}, xa, x1, x2, y1, y2);
        if constexpr (!Speculative)
            ya = Flush(ya);
        __m256d yb = SectionStep4(CHeldCoefficients{k}, xb, xa, x1, ya, y1);
        if constexpr (Speculative)
            watch = WatchWords(watch, PaddingAsOne(v, ya), PaddingAsOne(v, yb));
        else
            yb = Flush(yb);
        x2 = xa;
        x1 = xb;
        y2 = ya;
        y1 = yb;
    }

    // Where the shared tables hold the set vector i uses at step t: row (t >> 1) - i + RampLead, V sets a row.
    static constexpr ptrdiff_t SharedAt(int32_t t, int32_t i)
    {
        return (static_cast<ptrdiff_t>((t >> 1) - i + RampLead) * V + i) * SetDoubles;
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
            TSteadySteps<L, CPassShape{.allPass = true, .ramp = ERampPass::ramp}>::template RampCoefficients<Odd>(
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
    // loaded by all. The operations of a section and their order are those of SectionStep. own: the ramp's
    // tables.
    template <bool Speculative, bool Odd, bool Shared>
    __attribute__((target("avx2"), always_inline)) static inline void
    Pair(const CPipeline& p, CRegs& r, const CStreams& io, const CRampTables& own, __m256i& watch, int32_t t) noexcept
    {
        static_assert(Skew == 2 && !(Ramp && WithCompensation));
        static_assert(!Shared || (SharesCoefficients && V <= RampRowSets));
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
            StoreLane<OutLane(0)>(r.y2[OutVector(0) - VBegin], to);
            StoreLane<OutLane(0)>(r.y1[OutVector(0) - VBegin], to + 1);
        }
        if constexpr (WithAllPass) {
            double* to = io.allPassOut + (t - Skew * (L - 1));
            StoreLane<OutLane(1)>(r.y2[OutVector(1) - VBegin], to);
            StoreLane<OutLane(1)>(r.y1[OutVector(1) - VBegin], to + 1);
        }
        if constexpr (WithCompensation) {
            double* to = io.compensationOut + (t - Skew * (L - 1));
            StoreLane<OutLane(2)>(r.y2[OutVector(2) - VBegin], to);
            StoreLane<OutLane(2)>(r.y1[OutVector(2) - VBegin], to + 1);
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
                StoreLane<OutLane(0)>(r.y1[OutVector(0) - VBegin], lowPassOut + s);
        }
        if constexpr (WithAllPass) {
            const int32_t sa = t - Skew * (L - 1);
            if (sa >= 0 && sa < n)
                StoreLane<OutLane(1)>(r.y1[OutVector(1) - VBegin], allPassOut + sa);
        }
        if constexpr (WithCompensation) {
            const int32_t sc = t - Skew * (L - 1);
            if (sc >= 0 && sc < n)
                StoreLane<OutLane(2)>(r.y1[OutVector(2) - VBegin], compensationOut + sc);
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
};

// The steps of a pass (TSteadySteps::CRun) up to a ramp's pairs, or of several passes of the same length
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

} // namespace Pellit::Audio::DSP::Crossover
