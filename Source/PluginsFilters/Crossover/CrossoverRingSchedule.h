#pragma once

#include <immintrin.h>

#include <cstdint>
#include <utility>

#include "PluginsFilters/Crossover/CrossoverPassShape.h"

// The ring schedule: a pass with fixed coefficients and one step between sections keeps only each
// vector's latest output in a register and the older ones in a ring of four steps in memory (CRing). Its
// fill, steady and drain steps are all ring steps (RingStep); the steady ones run four at a time (Steady).
namespace Pellit::Audio::DSP::Crossover {

template <int32_t L, CPassShape Shape>
struct TRingSchedule : TPassShape<L, Shape>
{
    // The shape's names the group uses: those of a base that depends on the template arguments are
    // otherwise not found.
    using Base = TPassShape<L, Shape>;
    using Base::WithLowPass, Base::WithAllPass, Base::WithCompensation, Base::Ramp, Base::WithSplit, Base::A, Base::B,
        Base::First, Base::Count, Base::VBegin, Base::VEnd, Base::V, Base::Skew, Base::Last, Base::ChainOf,
        Base::IsStart, Base::LastOf, Base::PaddingAsOne, Base::WatchWords, Base::WatchHeld, Base::Shifted,
        Base::OutVector, Base::OutLane, Base::Pos, Base::StartLanes, Base::EndLanes, Base::InFill, Base::InDrain;

    // An input sample as Shifted takes it: in lane 0 only, which spares the broadcast.
    __attribute__((target("avx2"), always_inline)) static inline __m256d InputLane(const float* from) noexcept
    {
        return _mm256_castpd128_pd256(_mm_cvtss_sd(_mm_setzero_pd(), _mm_load_ss(from)));
    }

    // Keeps a loaded value in its register: the compiler would otherwise load it again for each use.
    __attribute__((target("avx2"), always_inline)) static inline void Pin(__m256d& value) noexcept
    {
        asm("" : "+x"(value));
    }

    // The ring's slots: one per step of the last four (CRing).
    static constexpr int32_t Slots = 4;

    // The steady steps with only each vector's latest output in a register. Older outputs go through a
    // ring of the last four steps in memory, written a step or more before they are read, so that the
    // loads stay off the chains that carry a step to the next and every chain of the pass fits the
    // registers at once. In steady steps a vector's inputs are the outputs of the vector before one step
    // late (x1, x2 of vector v are y2, y3 of vector v - 1), so only a chain's first vector keeps its own
    // inputs. The steps run four at a time, each with its own ring slots known at compile time, so that a
    // value loaded for one vector serves the next one too; the compensation runs beside the allpass and
    // shares its coefficient loads (Pack gives both the same lanes). The operations of a section and
    // their order are those of SectionStep.
    struct alignas(32) CRing
    {
        // y[slot][vector]: outputs; x[slot][chain]: inputs of the chains' first vectors.
        double y[Slots][V][4];
        double x[Slots][3][4];
        // p[slot][vector]: b0 x of the low-pass vectors (Products).
        double p[Slots][A][4];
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

    // The parts of one ring step (RingStep), in the order it runs them, over what the step holds: the ring,
    // each vector's latest output (y1) and, within the step, the chains' shifted inputs and the outputs
    // carried from one vector to the next.
    template <bool Speculative, int32_t Phase, int32_t D, int32_t M, bool Identities, bool Products>
    struct TRingStep
    {
        static constexpr int32_t Now = M % Slots, Back1 = (M + Slots - 1) % Slots, Back2 = (M + Slots - 2) % Slots,
                                 Back3 = (M + Slots - 3) % Slots;
        static constexpr bool Fill = Phase == FillPhase, Drain = Phase == DrainPhase;

        const CPipeline& p;
        CLaneStates* lanes;
        CRing& ring;
        __m256d (&y1)[V];
        // wrap[c]: the input of chain c's first vector (Shifted).
        __m256d wrap[3];
        // carried[i]: y2 of vector i, loaded as x1 of vector i + 1 (the stores between would make the
        // compiler load it again).
        __m256d carried[V];

        __attribute__((always_inline))
        TRingStep(const CPipeline& p, CLaneStates* lanes, CRing& ring, __m256d (&y1)[V]) noexcept
            : p(p),
              lanes(lanes),
              ring(ring),
              y1(y1)
        {}

        // Vector v's coefficients, loaded where SectionSteps takes their products; those in the mask Pinned
        // (bit i: coefficient i) stay in their registers (Pin) for every use.
        template <int32_t Pinned>
        struct TPinned
        {
            const CPipeline& p;
            int32_t v;

            __attribute__((target("avx2"), always_inline)) __m256d operator()(int32_t c) const noexcept
            {
                __m256d k = _mm256_load_pd(p.k[c][v]);
                if (((Pinned >> c) & 1) != 0)
                    Pin(k);
                return k;
            }
        };
        static constexpr int32_t PinB0 = 0x1, PinB0B1 = 0x3, PinAll = 0x1F;

        // Chain C's first vector takes the input and its last vector's outputs of the step before.
        template <int32_t C>
        __attribute__((target("avx2"), always_inline)) inline void Wrap(__m256d xin, __m256d ain) noexcept
        {
            constexpr int32_t v0 = First[C];
            if constexpr (v0 >= VBegin && v0 < VEnd && Runs<Phase, D>(v0 - VBegin)) {
                constexpr int32_t lastV = First[C] + Count[C] - 1 - VBegin;
                wrap[C] = Shifted(y1[lastV], C == 2 ? ain : xin);
                _mm256_store_pd(ring.x[Now][C], wrap[C]);
            }
        }

        // The inputs x, x1, x2 of vector VBegin + I. Fill: the lanes starting now, and those that started on
        // the step before (whose x2 and y2 are then their stored x1 and y1). RingPass sets up the ring and
        // y1 with the stored states of every vector's lane 0 and the inputs of a chain's first vector.
        template <int32_t I>
        __attribute__((target("avx2"), always_inline)) inline void Inputs(__m256d& x, __m256d& x1, __m256d& x2) noexcept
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
                constexpr int32_t m = IsStart(v) ? LanesPastFirst : AllLanes;
                x1 = Take<now & m>(x1, lanes->s[X1][v]);
                x2 = Take<now & m>(x2, lanes->s[X2][v]);
                x2 = Take<before & m>(x2, lanes->s[X1][v]);
            }
        }

        // The states y1 and y2 of vector VBegin + I.
        template <int32_t I>
        __attribute__((target("avx2"), always_inline)) inline __m256d Y1Of() const noexcept
        {
            if constexpr (Fill)
                return Take<StartingAt(VBegin + I, D) & LanesPastFirst>(y1[I], lanes->s[Y1][VBegin + I]);
            else
                return y1[I];
        }
        template <int32_t I>
        __attribute__((target("avx2"), always_inline)) inline __m256d Y2Of() const noexcept
        {
            constexpr int32_t v = VBegin + I;
            __m256d y2;
            if constexpr (LastOf(v) != v && Runs<Phase, D>(I + 1))
                y2 = carried[I];
            else
                y2 = _mm256_load_pd(ring.y[Back2][I]);
            if constexpr (Fill) {
                y2 = Take<StartingAt(v, D) & LanesPastFirst>(y2, lanes->s[Y2][v]);
                y2 = Take<StartingAt(v, D - 1) & LanesPastFirst>(y2, lanes->s[Y1][v]);
            }
            return y2;
        }

        // Output y of vector VBegin + I into the ring and y1. x and x1: the inputs of the step, which a
        // drain keeps with y and y1 for the lanes that end.
        template <int32_t I>
        __attribute__((target("avx2"), always_inline)) inline void Output(__m256d y, __m256d x, __m256d x1) noexcept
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
        }

        // Vector VBegin + I's sections.
        template <int32_t I>
        __attribute__((target("avx2"), always_inline)) inline void Vector() noexcept
        {
            if constexpr (Runs<Phase, D>(I)) {
                constexpr int32_t v = VBegin + I;
                __m256d x, x1, x2;
                Inputs<I>(x, x1, x2);
                __m256d y;
                if constexpr (Products && ChainOf(v) == 0) {
                    const __m256d now = _mm256_mul_pd(_mm256_load_pd(p.k[0][v]), x);
                    _mm256_store_pd(ring.p[Now][I], now);
                    y = SectionStep4<ESectionForm::lowPassProducts>(
                        TPinned<0>{p, v}, now, _mm256_load_pd(ring.p[Back1][I]), _mm256_load_pd(ring.p[Back2][I]),
                        Y1Of<I>(), Y2Of<I>());
                } else if constexpr (Identities && ChainOf(v) == 0) {
                    y = SectionStep4<ESectionForm::lowPass>(TPinned<PinB0>{p, v}, x, x1, x2, Y1Of<I>(), Y2Of<I>());
                } else if constexpr (Identities) {
                    y = SectionStep4<ESectionForm::allPass>(TPinned<PinB0B1>{p, v}, x, x1, x2, Y1Of<I>(), Y2Of<I>());
                } else {
                    y = SectionStep4(TPinned<0>{p, v}, x, x1, x2, Y1Of<I>(), Y2Of<I>());
                }
                Output<I>(y, x, x1);
            }
        }

        // An allpass vector (VBegin + I) and the compensation's vector beside it (VBegin + J): one load of
        // each coefficient. Both chains have the same sections in the same lanes, so they run on the same
        // steps.
        template <int32_t I, int32_t J>
        __attribute__((target("avx2"), always_inline)) inline void VectorPair() noexcept
        {
            static_assert(Runs<Phase, D>(I) == Runs<Phase, D>(J));
            if constexpr (Runs<Phase, D>(I)) {
                constexpr int32_t v = VBegin + I;
                __m256d xa, x1a, x2a, xc, x1c, x2c;
                Inputs<I>(xa, x1a, x2a);
                Inputs<J>(xc, x1c, x2c);
                constexpr ESectionForm form = Identities ? ESectionForm::allPass : ESectionForm::general;
                __m256d y[2];
                SectionSteps<form, 2>(TPinned<PinAll>{p, v}, {xa, xc}, {x1a, x1c}, {x2a, x2c}, {Y1Of<I>(), Y1Of<J>()},
                                      {Y2Of<I>(), Y2Of<J>()}, y);
                Output<I>(y[0], xa, x1a);
                Output<J>(y[1], xc, x1c);
            }
        }

        // Every vector in SteadyOrder: those on their own, then the allpass and compensation pairs.
        static constexpr bool Paired = WithAllPass && WithCompensation;
        static constexpr int32_t Single = V - (Paired ? 2 * B : 0);
        template <int32_t... Ms>
        __attribute__((target("avx2"), always_inline)) inline void
        Vectors(std::integer_sequence<int32_t, Ms...>) noexcept
        {
            (Vector<SteadyOrder(Ms)>(), ...);
        }
        template <int32_t... Ps>
        __attribute__((target("avx2"), always_inline)) inline void
        VectorPairs(std::integer_sequence<int32_t, Ps...>) noexcept
        {
            (VectorPair<SteadyOrder(Single + 2 * Ps), SteadyOrder(Single + 2 * Ps + 1)>(), ...);
        }
    };

    // Identities: the coefficients hold what ComputeCoefficients gives every section (CPipeline::
    // identities), and the sections take the identity forms of their step (ESectionForm).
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
        using CStep = TRingStep<Speculative, Phase, D, M, Identities, Products>;
        constexpr bool Fill = Phase == FillPhase, Drain = Phase == DrainPhase;
        __m256d xin = _mm256_setzero_pd(), ain = _mm256_setzero_pd();
        if constexpr (!Drain) {
            if constexpr (WithSplit)
                xin = InputLane(remainder + static_cast<ptrdiff_t>(t) * remStride);
            if constexpr (WithCompensation)
                ain = InputLane(accumulator + static_cast<ptrdiff_t>(t) * accStride);
        }
        static_assert(!Products || (Identities && WithLowPass && Phase == SteadyPhase));
        CStep step(p, lanes, ring, y1);
        step.template Wrap<0>(xin, ain);
        step.template Wrap<1>(xin, ain);
        step.template Wrap<2>(xin, ain);
        step.Vectors(std::make_integer_sequence<int32_t, CStep::Single>{});
        if constexpr (CStep::Paired)
            step.VectorPairs(std::make_integer_sequence<int32_t, B>{});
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
            StoreLane<OutLane(0)>(y1[OutVector(0) - VBegin], lowPassOut + (t - (2 * L - 1)));
        if constexpr (WithAllPass && AllPassOut)
            StoreLane<OutLane(1)>(y1[OutVector(1) - VBegin], allPassOut + (t - (L - 1)));
        if constexpr (WithCompensation && AllPassOut)
            StoreLane<OutLane(2)>(y1[OutVector(2) - VBegin], compensationOut + (t - (L - 1)));
    }

    // Fill steps 0 to Last + 1: the lanes that start at Last take their stored x1 and y1 as x2 and y2 one
    // step later. The first steady step after them takes slot 0.
    static constexpr int32_t FillSteps = Last + 2;
    static constexpr int32_t FillSlot(int32_t d) { return ((d - FillSteps) % Slots + Slots) % Slots; }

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
            for (int32_t slot = Slots - 2; slot < Slots; ++slot) {
                const __m256d x = _mm256_load_pd(v == 0 ? ring.x[slot][0] : ring.y[slot - 1][v - 1]);
                _mm256_store_pd(ring.p[slot][v], _mm256_mul_pd(_mm256_load_pd(p.k[0][v]), x));
                Base::template Finish<true>(v, _mm256_load_pd(ring.y[slot][v]), low);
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
           const float* accumulator, int32_t accStride, double* lowPassOut, double* allPassOut, double* compensationOut,
           __m256d& low, int32_t n, bool sparse) noexcept
    {
        static_assert(SparseGroup % Slots == 0 && SparseWatched < Slots);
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
        for (; t + Slots <= n; t += Slots) {
#define ZM_GROUPED(M, T, WATCHED)                                                                                      \
    RingStep<Speculative, SteadyPhase, 0, M, Identities, Products, false>(                                             \
        p, nullptr, ring, y, remainder, remStride, accumulator, accStride, lowPassOut, allPassOut, compensationOut,    \
        stepsLow, T, WATCHED)
            const bool all = !sparse || t + SparseGroup + SparseWatched > n;
            const bool first = all || unwatched == 0;
            unwatched = unwatched + 1 == SparseGroup / Slots ? 0 : unwatched + 1;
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
        const __m256d b = _mm256_set1_pd(bound), zero = _mm256_setzero_pd();
        __m256d below = zero;
        for (int32_t k = 0; k < 4; ++k)
            for (int32_t v = VBegin; v < VEnd; ++v) {
                const __m256d magnitude = _mm256_and_pd(_mm256_load_pd(lanes.s[k][v]), MagnitudeBits());
                below = _mm256_or_pd(below, _mm256_and_pd(_mm256_cmp_pd(magnitude, b, _CMP_LT_OQ),
                                                          _mm256_cmp_pd(magnitude, zero, _CMP_NEQ_OQ)));
            }
        return _mm256_movemask_pd(below) == 0;
    }

    // A pass of at least FillSteps samples with fixed coefficients and one step between sections, every
    // step in the ring form. False (lanes untouched) when a speculative pass met a magnitude below the
    // flush bound. The streams come as loose arguments down to each step: taken as a CStreams, the ring
    // passes compile to some 5% more instructions.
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
    RingStep<Speculative, PHASE, D, M>(p, &lanes, ring, y1, remainder, remStride, accumulator, accStride, lowPassOut,  \
                                       allPassOut, compensationOut, low, T)
        [&]<int32_t... Ds>(std::integer_sequence<int32_t, Ds...>) __attribute__((target("avx2"), always_inline))
        {
            (ZM_RING(FillPhase, Ds, FillSlot(Ds), Ds), ...);
        }
        (std::make_integer_sequence<int32_t, FillSteps>{});
        // The flushed rerun after a trip is rare: it keeps to the general form. States within a wide margin
        // of the sparse watch's bound (a signal dying away) keep to the full watch, which trips later.
        const bool sparse = Speculative && p.identities && p.sparseWatchBound != 0.0 &&
                            StatesClearOf(lanes, p.sparseWatchBound * SparseWatchMargin);
        const int32_t rest = Speculative && p.identities
                                 ? Steady<Speculative, true>(p, ring, y1, remainder, remStride, accumulator, accStride,
                                                             lowPassOut, allPassOut, compensationOut, low, n, sparse)
                                 : Steady<Speculative, false>(p, ring, y1, remainder, remStride, accumulator, accStride,
                                                              lowPassOut, allPassOut, compensationOut, low, n, false);
        if constexpr (Speculative)
            if (_mm256_movemask_pd(_mm256_cmp_pd(low, _mm256_set1_pd(p.speculationBound), _CMP_LT_OQ)) != 0)
                return false;
        // The drain runs step n in slot 0: the three steps before move to slots 1 to 3.
        if (rest != 0) {
            const auto rotate = [rest](double(*column)[4], ptrdiff_t stride)
                __attribute__((target("avx2"), always_inline))
            {
                const __m256d s1 = _mm256_load_pd(column[((1 + rest) & (Slots - 1)) * stride]);
                const __m256d s2 = _mm256_load_pd(column[((2 + rest) & (Slots - 1)) * stride]);
                const __m256d s3 = _mm256_load_pd(column[((3 + rest) & (Slots - 1)) * stride]);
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
                lanes.s[X1][v][0] = ring.x[Slots - 1][ChainOf(v)][0];
                lanes.s[X2][v][0] = ring.x[Slots - 2][ChainOf(v)][0];
                lanes.s[Y1][v][0] = ring.y[Slots - 1][i][0];
                lanes.s[Y2][v][0] = ring.y[Slots - 2][i][0];
            }
        }
        [&]<int32_t... Ds>(std::integer_sequence<int32_t, Ds...>) __attribute__((target("avx2"), always_inline))
        {
            (ZM_RING(DrainPhase, Ds, Ds % Slots, n + Ds), ...);
        }
        (std::make_integer_sequence<int32_t, Last>{});
#undef ZM_RING
        return true;
    }
};

} // namespace Pellit::Audio::DSP::Crossover
