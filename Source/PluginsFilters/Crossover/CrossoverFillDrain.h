#pragma once

#include <immintrin.h>

#include <cstdint>
#include <utility>

#include "PluginsFilters/Crossover/CrossoverPassShape.h"

// The fill and the drain of a pass longer than Last with two steps between sections, every step known
// at compile time. A lane stays in the step's operations before its section starts and after it ends:
// the values it makes then feed only lanes in the same case. The fill gives a lane its stored states
// at the step its section starts and leaves out vectors with no section started; the drain stores a
// lane's states after the step its section ends and leaves out vectors with every section ended. No
// step-by-step mask, and the states of the lanes left over stay values the compiler places, not
// stores and loads of every state.
namespace Pellit::Audio::DSP::Crossover {

template <int32_t L, CPassShape Shape>
struct TFillDrain : TPassShape<L, Shape>
{
    // The shape's names the group uses: those of a base that depends on the template arguments are
    // otherwise not found.
    using Base = TPassShape<L, Shape>;
    using Base::WithLowPass, Base::WithAllPass, Base::WithCompensation, Base::WithSplit, Base::VBegin, Base::V,
        Base::Skew, Base::Last, Base::ChainOf, Base::IsStart, Base::OutVector, Base::OutLane, Base::Wraps,
        Base::StartLanes, Base::EndLanes, Base::InFill, Base::InDrain;
    using typename Base::CRegs;

    // Vector VBegin + I at fill step T or drain step T; wrap, wrapEarly as in TSteadySteps::Step.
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
            const __m256d y = Flush(SectionStep4(CoefficientsOf(p.k, v), x, r.x1[I], r.x2[I], r.y1[I], r.y2[I]));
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
            StoreLane<OutLane(0)>(r.y1[OutVector(0) - VBegin], io.lowPassOut + LowPassAt);
        if constexpr (WithAllPass && (Draining ? AllPassAt < 0 : AllPassAt >= 0))
            StoreLane<OutLane(1)>(r.y1[OutVector(1) - VBegin], io.allPassOut + AllPassAt);
        if constexpr (WithCompensation && (Draining ? AllPassAt < 0 : AllPassAt >= 0))
            StoreLane<OutLane(2)>(r.y1[OutVector(2) - VBegin], io.compensationOut + AllPassAt);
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
};

} // namespace Pellit::Audio::DSP::Crossover
