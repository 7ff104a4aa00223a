#include "PluginsFilters/ChannelParts.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>

#include "PluginsFilters/CrossoverKernels.h"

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

// FollowerStep on four lanes: the same operations, masks in place of the selections.
struct CFollowerLanes
{
    __m256d level, attack, release, clip;
    __m256i counter, hold;
};

__attribute__((target("avx2"), always_inline)) inline void StepLanes(CFollowerLanes& f, __m256d input) noexcept
{
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d ones = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    const __m256d a = _mm256_andnot_pd(sign, input);
    const __m256d rising = _mm256_cmp_pd(a, f.level, _CMP_GT_OQ);
    const __m256d holding = _mm256_castsi256_pd(_mm256_cmpgt_epi64(f.hold, f.counter));
    const __m256d releasing = _mm256_andnot_pd(rising, _mm256_xor_pd(holding, ones));
    const __m256d c = _mm256_blendv_pd(f.release, f.attack, rising);
    const __m256d moved = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(f.level, a), c), a);
    const __m256d chosen = _mm256_blendv_pd(f.level, moved, _mm256_or_pd(rising, releasing));
    const __m256d tiny = _mm256_cmp_pd(_mm256_andnot_pd(sign, chosen), _mm256_set1_pd(0x1p-1021), _CMP_LT_OQ);
    f.level = _mm256_andnot_pd(tiny, chosen);
    const __m256i next =
        _mm256_and_si256(_mm256_add_epi64(f.counter, _mm256_set1_epi64x(1)), _mm256_set1_epi64x(0xFFFFFFFFll));
    const __m256i kept =
        _mm256_castpd_si256(_mm256_blendv_pd(_mm256_castsi256_pd(next), _mm256_castsi256_pd(f.counter), releasing));
    f.counter = _mm256_andnot_si256(_mm256_castpd_si256(rising), kept);
    f.clip = _mm256_or_pd(f.clip, _mm256_cmp_pd(a, _mm256_set1_pd(1.0), _CMP_GT_OQ));
}

struct CMeterVector
{
    CFollowerLanes peak, hold;
    __m256d maximum;
};

__attribute__((target("avx2"))) void LoadFollower(CFollowerLanes& f, CMeterLane* const* lanes,
                                                  bool holdFollower) noexcept
{
    alignas(32) double level[4], attack[4], release[4], clip[4];
    alignas(32) int64_t counter[4], hold[4];
    for (int32_t j = 0; j < 4; ++j) {
        const Filters::CPeakFollower& c = holdFollower ? lanes[j]->hold : lanes[j]->peak;
        const Filters::CPeakFollowerState& st = holdFollower ? lanes[j]->holdState : lanes[j]->peakState;
        level[j] = st.level;
        attack[j] = c.attackCoefficient;
        release[j] = c.releaseCoefficient;
        clip[j] = st.clip ? std::bit_cast<double>(~0ull) : 0.0;
        counter[j] = st.holdCounter;
        hold[j] = c.hold;
    }
    f.level = _mm256_load_pd(level);
    f.attack = _mm256_load_pd(attack);
    f.release = _mm256_load_pd(release);
    f.clip = _mm256_load_pd(clip);
    f.counter = _mm256_load_si256(reinterpret_cast<const __m256i*>(counter));
    f.hold = _mm256_load_si256(reinterpret_cast<const __m256i*>(hold));
}

__attribute__((target("avx2"))) void StoreFollower(const CFollowerLanes& f, CMeterLane* const* lanes,
                                                   bool holdFollower) noexcept
{
    alignas(32) double level[4], clip[4];
    alignas(32) int64_t counter[4];
    _mm256_store_pd(level, f.level);
    _mm256_store_pd(clip, f.clip);
    _mm256_store_si256(reinterpret_cast<__m256i*>(counter), f.counter);
    for (int32_t j = 0; j < 4; ++j) {
        Filters::CPeakFollowerState& st = holdFollower ? lanes[j]->holdState : lanes[j]->peakState;
        st.level = level[j];
        st.clip = std::bit_cast<uint64_t>(clip[j]) != 0;
        st.holdCounter = static_cast<uint32_t>(counter[j]);
    }
}

__attribute__((target("avx2"), always_inline)) inline void StepVector(CMeterVector& m, __m256d input) noexcept
{
    StepLanes(m.peak, input);
    m.maximum = _mm256_max_pd(m.peak.level, m.maximum);
    StepLanes(m.hold, m.peak.level);
}

// 4 G lanes (padded by repeating a lane) stepped together; independent vectors interleave. Four
// samples of each lane are read at a time and transposed.
template <int32_t G>
__attribute__((target("avx2"))) void StepMetersAVX2(CMeterLane* const* lanes, int32_t frames) noexcept
{
    CMeterVector m[G];
    for (int32_t g = 0; g < G; ++g) {
        LoadFollower(m[g].peak, lanes + 4 * g, false);
        LoadFollower(m[g].hold, lanes + 4 * g, true);
        m[g].maximum = _mm256_set_pd(lanes[4 * g + 3]->maximum, lanes[4 * g + 2]->maximum, lanes[4 * g + 1]->maximum,
                                     lanes[4 * g]->maximum);
    }
    int32_t s = 0;
    for (; s + 4 <= frames; s += 4) {
        __m256d in[G][4];
        for (int32_t g = 0; g < G; ++g) {
            const __m256d r0 = _mm256_loadu_pd(lanes[4 * g]->levels + s);
            const __m256d r1 = _mm256_loadu_pd(lanes[4 * g + 1]->levels + s);
            const __m256d r2 = _mm256_loadu_pd(lanes[4 * g + 2]->levels + s);
            const __m256d r3 = _mm256_loadu_pd(lanes[4 * g + 3]->levels + s);
            const __m256d t0 = _mm256_unpacklo_pd(r0, r1);
            const __m256d t1 = _mm256_unpackhi_pd(r0, r1);
            const __m256d t2 = _mm256_unpacklo_pd(r2, r3);
            const __m256d t3 = _mm256_unpackhi_pd(r2, r3);
            in[g][0] = _mm256_permute2f128_pd(t0, t2, 0x20);
            in[g][1] = _mm256_permute2f128_pd(t1, t3, 0x20);
            in[g][2] = _mm256_permute2f128_pd(t0, t2, 0x31);
            in[g][3] = _mm256_permute2f128_pd(t1, t3, 0x31);
        }
        for (int32_t k = 0; k < 4; ++k)
            for (int32_t g = 0; g < G; ++g)
                StepVector(m[g], in[g][k]);
    }
    for (; s < frames; ++s)
        for (int32_t g = 0; g < G; ++g)
            StepVector(m[g], _mm256_set_pd(lanes[4 * g + 3]->levels[s], lanes[4 * g + 2]->levels[s],
                                           lanes[4 * g + 1]->levels[s], lanes[4 * g]->levels[s]));
    for (int32_t g = 0; g < G; ++g) {
        StoreFollower(m[g].peak, lanes + 4 * g, false);
        StoreFollower(m[g].hold, lanes + 4 * g, true);
        alignas(32) double maximum[4];
        _mm256_store_pd(maximum, m[g].maximum);
        for (int32_t j = 0; j < 4; ++j)
            lanes[4 * g + j]->maximum = maximum[j];
    }
}

} // namespace

void StepMeterLanes(CMeterLane* const* lanes, int32_t n, int32_t frames) noexcept
{
    constexpr int32_t MaxLanes = 16;
    for (int32_t first = 0; first < n; first += MaxLanes) {
        const int32_t count = std::min(MaxLanes, n - first);
        CMeterLane* const* group = lanes + first;
        if (count > 1 && Algorithm::Kernels::Available()) {
            // Padding lanes step a copy of the last real one; their results are dropped.
            CMeterLane spare = *group[count - 1];
            CMeterLane* padded[MaxLanes];
            for (int32_t j = 0; j < MaxLanes; ++j)
                padded[j] = j < count ? group[j] : &spare;
            if (count <= 4)
                StepMetersAVX2<1>(padded, frames);
            else if (count <= 8)
                StepMetersAVX2<2>(padded, frames);
            else
                StepMetersAVX2<4>(padded, frames);
        } else {
            for (int32_t j = 0; j < count; ++j)
                StepMeters(*group[j], frames);
        }
    }
}

} // namespace PluginsFilters::ChannelParts
