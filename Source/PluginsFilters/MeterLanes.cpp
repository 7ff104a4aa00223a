#include "PluginsFilters/ChannelParts.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "PluginsFilters/Crossover/CrossoverKernels.h"

namespace PluginsFilters::ChannelParts {

using namespace Pellit::Audio::DSP;

namespace {

void StepMeters(CMeterLane& lane, int32_t frames) noexcept
{
    // Locals: the levels could alias the lane as far as the compiler knows.
    const Filters::CPeakFollower peak = lane.peak;
    const Filters::CPeakFollower hold = lane.hold;
    Filters::CPeakFollowerState ps = lane.peakState;
    Filters::CPeakFollowerState hs = lane.holdState;
    double maxLevel = lane.maximum;
    const double* levels = lane.levels;
    for (int32_t s = 0; s < frames; ++s) {
        FollowerStep(peak, ps, levels[s]);
        maxLevel = std::max(maxLevel, ps.level);
        FollowerStep(hold, hs, ps.level);
    }
    lane.peakState = ps;
    lane.holdState = hs;
    lane.maximum = maxLevel;
}

// FollowerStep on four lanes: the same operations on the level, masks in place of the selections. The
// hold counter is kept as counter - hold, whose sign bit is "still holding", and the clip flag as the
// largest |input| met (a NaN never wins a max), so that the loop keeps few vectors and compares.
struct CFollowerLanes
{
    __m256d level;
    __m256i countdown;
    __m256d inputMax;
};

// A follower's ballistics on four lanes; restart is minus the hold, the countdown right after a rise.
struct CBallisticLanes
{
    __m256d attack, release;
    __m256i restart;
};

// b where mask's sign bit is set, else a: vblendvpd written out, since on integer lanes the compiler
// turns the blend into a compare against zero and a blend on its result.
__attribute__((target("avx2"), always_inline)) inline __m256d BlendBySign(__m256d a, __m256d b, __m256d mask) noexcept
{
    __m256d r;
    asm("vblendvpd %3, %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b), "x"(mask));
    return r;
}

// Holds false: every lane's hold and counter are 0, so no lane ever holds; the level always moves and
// the counter stays 0 (the same results as the general step, with fewer operations). Levels are
// never negative nor -0 (|input| >= +0 and the coefficients lie in [0, 1]): the flush compares the level
// itself. A NaN level can carry a sign, so a level as input still takes its fabs.
template <bool Holds>
__attribute__((target("avx2"), always_inline)) inline void StepLanes(CFollowerLanes& f, const CBallisticLanes& b,
                                                                     __m256d input) noexcept
{
    const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), input);
    const __m256d rising = _mm256_cmp_pd(a, f.level, _CMP_GT_OQ);
    const __m256d c = _mm256_blendv_pd(b.release, b.attack, rising);
    const __m256d moved = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(f.level, a), c), a);
    __m256d chosen = moved;
    if constexpr (Holds) {
        // Sign bit: holding and not rising, the one case that keeps the level.
        const __m256d keep = _mm256_andnot_pd(rising, _mm256_castsi256_pd(f.countdown));
        chosen = _mm256_blendv_pd(moved, f.level, keep);
    }
    f.level = _mm256_andnot_pd(_mm256_cmp_pd(chosen, _mm256_set1_pd(0x1p-1021), _CMP_LT_OQ), chosen);
    if constexpr (Holds) {
        // A holding counter is below the hold, so its step never wraps.
        const __m256i counted = _mm256_add_epi64(f.countdown, _mm256_srli_epi64(f.countdown, 63));
        f.countdown =
            _mm256_castpd_si256(BlendBySign(_mm256_castsi256_pd(counted), _mm256_castsi256_pd(b.restart), rising));
    }
    f.inputMax = _mm256_max_pd(a, f.inputMax);
}

// The maximum is not stepped: the hold's inputs are |peak level|, so the hold's largest input,
// started at min(maximum, 1) (which cannot set its clip flag), gives it at the end as max(that, maximum).
struct CMeterVector
{
    CFollowerLanes peak, hold;
};

__attribute__((target("avx2"))) void LoadFollower(CFollowerLanes& f, CBallisticLanes& b, CMeterLane* const* lanes,
                                                  bool holdFollower) noexcept
{
    alignas(32) double level[4], attack[4], release[4];
    alignas(32) int64_t countdown[4], restart[4];
    for (int32_t j = 0; j < 4; ++j) {
        const Filters::CPeakFollower& c = holdFollower ? lanes[j]->hold : lanes[j]->peak;
        const Filters::CPeakFollowerState& st = holdFollower ? lanes[j]->holdState : lanes[j]->peakState;
        level[j] = st.level;
        attack[j] = c.attackCoefficient;
        release[j] = c.releaseCoefficient;
        countdown[j] = static_cast<int64_t>(st.holdCounter) - static_cast<int64_t>(c.hold);
        restart[j] = -static_cast<int64_t>(c.hold);
    }
    f.level = _mm256_load_pd(level);
    f.countdown = _mm256_load_si256(reinterpret_cast<const __m256i*>(countdown));
    f.inputMax = _mm256_setzero_pd();
    b.attack = _mm256_load_pd(attack);
    b.release = _mm256_load_pd(release);
    b.restart = _mm256_load_si256(reinterpret_cast<const __m256i*>(restart));
}

__attribute__((target("avx2"))) void StoreFollower(const CFollowerLanes& f, CMeterLane* const* lanes,
                                                   bool holdFollower) noexcept
{
    alignas(32) double level[4], inputMax[4];
    alignas(32) int64_t countdown[4];
    _mm256_store_pd(level, f.level);
    _mm256_store_pd(inputMax, f.inputMax);
    _mm256_store_si256(reinterpret_cast<__m256i*>(countdown), f.countdown);
    for (int32_t j = 0; j < 4; ++j) {
        const Filters::CPeakFollower& c = holdFollower ? lanes[j]->hold : lanes[j]->peak;
        Filters::CPeakFollowerState& st = holdFollower ? lanes[j]->holdState : lanes[j]->peakState;
        st.level = level[j];
        st.clip = st.clip || inputMax[j] > 1.0;
        st.holdCounter = static_cast<uint32_t>(countdown[j] + static_cast<int64_t>(c.hold));
    }
}

template <bool PeakHolds>
__attribute__((target("avx2"), always_inline)) inline void StepVector(CMeterVector& m, const CBallisticLanes* b,
                                                                      __m256d input) noexcept
{
    StepLanes<PeakHolds>(m.peak, b[0], input);
    StepLanes<true>(m.hold, b[1], m.peak.level);
}

// 4 G lanes (padded by repeating a lane) stepped together; independent vectors interleave. Two samples
// of each lane are read at a time and transposed, which keeps few vectors live beside the state.
// Samples s and s + 1 of 4 G lanes, transposed: first[g] holds lanes 4 g to 4 g + 3 at s, second[g] at
// s + 1.
template <int32_t G>
__attribute__((target("avx2"), always_inline)) inline void LoadPairs(const double* const* levels, int32_t s,
                                                                     __m256d (&first)[G], __m256d (&second)[G]) noexcept
{
#pragma GCC unroll 4
    for (int32_t g = 0; g < G; ++g) {
        const double* const* l = levels + 4 * g;
        const __m256d x02 =
            _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(l[0] + s)), _mm_loadu_pd(l[2] + s), 1);
        const __m256d x13 =
            _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(l[1] + s)), _mm_loadu_pd(l[3] + s), 1);
        first[g] = _mm256_unpacklo_pd(x02, x13);
        second[g] = _mm256_unpackhi_pd(x02, x13);
    }
}

template <int32_t G, bool PeakHolds>
__attribute__((target("avx2"))) void StepMetersAVX2(CMeterLane* const* lanes, int32_t frames) noexcept
{
    CMeterVector m[G];
    CBallisticLanes b[G][2];
    __m256d maximum[G];
    const double* levels[4 * G];
    for (int32_t g = 0; g < G; ++g) {
        LoadFollower(m[g].peak, b[g][0], lanes + 4 * g, false);
        LoadFollower(m[g].hold, b[g][1], lanes + 4 * g, true);
        maximum[g] = _mm256_set_pd(lanes[4 * g + 3]->maximum, lanes[4 * g + 2]->maximum, lanes[4 * g + 1]->maximum,
                                   lanes[4 * g]->maximum);
        // min returns its second operand for a NaN maximum.
        m[g].hold.inputMax = _mm256_min_pd(maximum[g], _mm256_set1_pd(1.0));
        for (int32_t j = 0; j < 4; ++j)
            levels[4 * g + j] = lanes[4 * g + j]->levels;
    }
    int32_t s = 0;
    // Unrolled whole, so that every vector of state stays in a register across the steps.
    for (; s + 2 <= frames; s += 2) {
        __m256d first[G], second[G];
        LoadPairs<G>(levels, s, first, second);
#pragma GCC unroll 4
        for (int32_t g = 0; g < G; ++g)
            StepVector<PeakHolds>(m[g], b[g], first[g]);
#pragma GCC unroll 4
        for (int32_t g = 0; g < G; ++g)
            StepVector<PeakHolds>(m[g], b[g], second[g]);
    }
    if (s < frames) {
#pragma GCC unroll 4
        for (int32_t g = 0; g < G; ++g) {
            const double* const* l = levels + 4 * g;
            StepVector<PeakHolds>(m[g], b[g], _mm256_set_pd(l[3][s], l[2][s], l[1][s], l[0][s]));
        }
    }
    for (int32_t g = 0; g < G; ++g) {
        StoreFollower(m[g].peak, lanes + 4 * g, false);
        StoreFollower(m[g].hold, lanes + 4 * g, true);
        // max returns its second operand on ties and for a NaN: the maximum as max(maximum, level) steps it.
        alignas(32) double largest[4];
        _mm256_store_pd(largest, _mm256_max_pd(m[g].hold.inputMax, maximum[g]));
        for (int32_t j = 0; j < 4; ++j)
            lanes[4 * g + j]->maximum = largest[j];
    }
}

// StepLanes without the flush.
template <bool Holds>
__attribute__((target("avx2"), always_inline)) inline void MoveLanes(__m256d& level, __m256i& countdown,
                                                                     const CBallisticLanes& b, __m256d a) noexcept
{
    const __m256d rising = _mm256_cmp_pd(level, a, _CMP_LT_OQ);
    const __m256d c = _mm256_blendv_pd(b.release, b.attack, rising);
    const __m256d moved = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(level, a), c), a);
    if constexpr (Holds) {
        const __m256d keep = _mm256_andnot_pd(rising, _mm256_castsi256_pd(countdown));
        level = BlendBySign(moved, level, keep);
        const __m256i counted = _mm256_add_epi64(countdown, _mm256_srli_epi64(countdown, 63));
        countdown =
            _mm256_castpd_si256(BlendBySign(_mm256_castsi256_pd(counted), _mm256_castsi256_pd(b.restart), rising));
    } else {
        level = moved;
    }
}

// One sample of the peaks and the watch on their levels; held takes the holds' inputs.
template <int32_t G, bool PeakHolds>
__attribute__((target("avx2"), always_inline)) inline void
StepPeaks(CFollowerLanes* peak, const CBallisticLanes (*b)[2], const __m256d* x, __m256d* held, __m256i* watch) noexcept
{
#pragma GCC unroll 4
    for (int32_t g = 0; g < G; ++g) {
        const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x[g]);
        peak[g].inputMax = _mm256_max_pd(a, peak[g].inputMax);
        MoveLanes<PeakHolds>(peak[g].level, peak[g].countdown, b[g][0], a);
        // The hold's input is |level|, which is the level: a level with its sign bit set (a NaN
        // can carry one) trips the watch.
        held[g] = peak[g].level;
        watch[g] = _mm256_min_epi32(watch[g], _mm256_castpd_si256(peak[g].level));
    }
}

// One sample of the holds, their largest input and the watch on both levels.
template <int32_t G>
__attribute__((target("avx2"), always_inline)) inline void
StepHolds(CFollowerLanes* hold, const CBallisticLanes (*b)[2], const __m256d* held, __m256i* watch) noexcept
{
#pragma GCC unroll 4
    for (int32_t g = 0; g < G; ++g) {
        MoveLanes<true>(hold[g].level, hold[g].countdown, b[g][1], held[g]);
        hold[g].inputMax = _mm256_max_pd(held[g], hold[g].inputMax);
        watch[g] = _mm256_min_epi32(watch[g], _mm256_castpd_si256(hold[g].level));
    }
}

// The stepping without the flush on the levels' chains of dependencies: flush(x) is x for every level
// of +0, of a NaN or from 2^-1021 up, and the step on unflushed levels is the same as on flushed ones
// until a level falls below that. Every level stepped is watched off the chains (the high words of
// their bits, as signed integers: negatives, -0 and NaNs with a sign count as low too); a lane whose
// levels all stayed +0 (both start at 0 and no input but 0 or a NaN) is the one low watch that needs
// no flush. False, with the lanes untouched, when any lane needs it.
template <int32_t G, bool PeakHolds>
__attribute__((target("avx2"))) bool StepMetersUnflushedAVX2(CMeterLane* const* lanes, int32_t frames) noexcept
{
    CFollowerLanes peak[G], hold[G];
    CBallisticLanes b[G][2];
    __m256d maximum[G], start[G];
    __m256i watch[G];
    const double* levels[4 * G];
    for (int32_t g = 0; g < G; ++g) {
        LoadFollower(peak[g], b[g][0], lanes + 4 * g, false);
        LoadFollower(hold[g], b[g][1], lanes + 4 * g, true);
        maximum[g] = _mm256_set_pd(lanes[4 * g + 3]->maximum, lanes[4 * g + 2]->maximum, lanes[4 * g + 1]->maximum,
                                   lanes[4 * g]->maximum);
        hold[g].inputMax = _mm256_min_pd(maximum[g], _mm256_set1_pd(1.0));
        // Both levels +0: no bit set in either.
        start[g] = _mm256_or_pd(peak[g].level, hold[g].level);
        watch[g] = _mm256_set1_epi32(0x7FFFFFFF);
        for (int32_t j = 0; j < 4; ++j)
            levels[4 * g + j] = lanes[4 * g + j]->levels;
    }
    // The holds step one sample behind the peaks: a sample's two steps then lie in different
    // iterations, and each iteration's chains are independent of one another.
    __m256d held[G];
    if (frames > 0) {
        __m256d x[G];
        for (int32_t g = 0; g < G; ++g) {
            const double* const* l = levels + 4 * g;
            x[g] = _mm256_set_pd(l[3][0], l[2][0], l[1][0], l[0][0]);
        }
        StepPeaks<G, PeakHolds>(peak, b, x, held, watch);
    }
    int32_t s = 1;
    for (; s + 2 <= frames; s += 2) {
        __m256d first[G], second[G];
        LoadPairs<G>(levels, s, first, second);
        StepHolds<G>(hold, b, held, watch);
        StepPeaks<G, PeakHolds>(peak, b, first, held, watch);
        StepHolds<G>(hold, b, held, watch);
        StepPeaks<G, PeakHolds>(peak, b, second, held, watch);
    }
    if (s < frames) {
        __m256d x[G];
        for (int32_t g = 0; g < G; ++g) {
            const double* const* l = levels + 4 * g;
            x[g] = _mm256_set_pd(l[3][s], l[2][s], l[1][s], l[0][s]);
        }
        StepHolds<G>(hold, b, held, watch);
        StepPeaks<G, PeakHolds>(peak, b, x, held, watch);
    }
    if (frames > 0)
        StepHolds<G>(hold, b, held, watch);
    for (int32_t g = 0; g < G; ++g) {
        const __m256d zero = _mm256_setzero_pd();
        const __m256d silent = _mm256_and_pd(
            _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_castpd_si256(start[g]), _mm256_setzero_si256())),
            _mm256_cmp_pd(peak[g].inputMax, zero, _CMP_EQ_OQ));
        // The high word of each level's bits below that of 2^-1021.
        const __m256i low = _mm256_cmpgt_epi32(_mm256_set1_epi32(0x00200000), watch[g]);
        if (_mm256_movemask_pd(_mm256_andnot_pd(silent, _mm256_castsi256_pd(low))) != 0)
            return false;
    }
    for (int32_t g = 0; g < G; ++g) {
        StoreFollower(peak[g], lanes + 4 * g, false);
        StoreFollower(hold[g], lanes + 4 * g, true);
        alignas(32) double largest[4];
        _mm256_store_pd(largest, _mm256_max_pd(hold[g].inputMax, maximum[g]));
        for (int32_t j = 0; j < 4; ++j)
            lanes[4 * g + j]->maximum = largest[j];
    }
    return true;
}

// Levels rarely come near the flush (a long silence after a signal, or inputs that small): the
// flushed stepping reruns the block from the lanes' saved states then.
template <int32_t G, bool PeakHolds>
void StepGroup(CMeterLane* const* lanes, int32_t frames) noexcept
{
    if (!StepMetersUnflushedAVX2<G, PeakHolds>(lanes, frames))
        StepMetersAVX2<G, PeakHolds>(lanes, frames);
}

} // namespace

void StepMeterLanes(CMeterLane* const* lanes, int32_t n, int32_t frames) noexcept
{
    // Groups of at most eight, as even as they come: two vectors of followers keep their state in
    // registers, where more spill it.
    constexpr int32_t MaxLanes = 8;
    const int32_t groups = (n + MaxLanes - 1) / MaxLanes;
    for (int32_t first = 0, left = groups; first < n; --left) {
        const int32_t count = (n - first + left - 1) / left;
        CMeterLane* const* group = lanes + first;
        first += count;
        if (count > 1 && Crossover::VectorKernelsAvailable()) {
            // Padding lanes step a copy of the last real one; their results are dropped.
            CMeterLane spare = *group[count - 1];
            CMeterLane* padded[MaxLanes];
            for (int32_t j = 0; j < MaxLanes; ++j)
                padded[j] = j < count ? group[j] : &spare;
            // The peak followers of the band channels and the meters hold nothing, and their counters,
            // which only a rise changes then, start and stay 0: the common case.
            bool holds = false;
            for (int32_t j = 0; j < count; ++j)
                holds = holds || group[j]->peak.hold != 0 || group[j]->peakState.holdCounter != 0;
            if (count <= 4)
                holds ? StepGroup<1, true>(padded, frames) : StepGroup<1, false>(padded, frames);
            else
                holds ? StepGroup<2, true>(padded, frames) : StepGroup<2, false>(padded, frames);
        } else {
            for (int32_t j = 0; j < count; ++j)
                StepMeters(*group[j], frames);
        }
    }
}

} // namespace PluginsFilters::ChannelParts
