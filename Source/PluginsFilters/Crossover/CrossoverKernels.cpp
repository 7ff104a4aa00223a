#include "PluginsFilters/Crossover/CrossoverKernels.h"
#include "PluginsFilters/Crossover/CrossoverPassSelection.h"
#include "PluginsFilters/Crossover/CrossoverPasses.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace Pellit::Audio::DSP::Crossover {

namespace {

int32_t VectorsFor(int32_t lanes) noexcept { return (lanes + 3) / 4; }

// Section i of chain c: its vector and lane.
inline void Place(const CPipeline& p, int32_t c, int32_t i, int32_t& v, int32_t& j) noexcept
{
    // A chain has one to four vectors: constant divisors spare Pack a division per section, as it runs
    // with every coefficient set of a ramp.
    const int32_t count = p.chainVectors[c];
    switch (count) {
    case 1:
        j = i;
        break;
    case 2:
        j = i / 2;
        break;
    case 3:
        j = i / 3;
        break;
    case 4:
        j = i / 4;
        break;
    default:
        j = i / count;
        break;
    }
    v = p.chainFirst[c] + (i - j * count);
}

// Every section of the three chains: f(vector, lane, cascade copy (0, 1: low-pass passes, 2: allpass,
// 3: compensation), stage, position in the chain).
template <typename F>
void ForEachLane(const CPipeline& p, F&& f) noexcept
{
    const int32_t l = p.stages;
    int32_t v, j;
    for (int32_t i = 0; i < 2 * l; ++i) {
        Place(p, 0, i, v, j);
        f(v, j, i / l, i % l, i);
    }
    for (int32_t c = 1; c < 3; ++c) {
        for (int32_t i = 0; i < l; ++i) {
            Place(p, c, i, v, j);
            f(v, j, c + 1, i, i);
        }
    }
}

void SetCoefficients(CPipeline& p, int32_t v, int32_t j, const BiquadFiltersCascadeProc<double>& cascade,
                     int32_t stage) noexcept
{
    if (stage < cascade.sectionsCount) {
        const CBiquadCoefficients& c = cascade.sections[stage];
        p.k[0][v][j] = c.b0;
        p.k[1][v][j] = c.b1;
        p.k[2][v][j] = c.b2;
        p.k[3][v][j] = c.a1;
        p.k[4][v][j] = c.a2;
    } else {
        // The first-order stage: its missing terms multiply zero states and add nothing.
        p.k[0][v][j] = cascade.oddB0;
        p.k[1][v][j] = cascade.oddB1;
        p.k[2][v][j] = 0.0;
        p.k[3][v][j] = cascade.oddA1;
        p.k[4][v][j] = 0.0;
    }
}

// The states of the cascades in copies (by a lane's cascade copy; null: left out) into the lanes of
// p.lanes[begin, end), and back.
void LoadLaneRange(const CPipeline& p, const CCascadeState* const (&copies)[4], CLaneStates& lanes, int32_t begin,
                   int32_t end) noexcept
{
    for (int32_t i = begin; i < end; ++i) {
        const int32_t v = p.lanes[i].v, j = p.lanes[i].j, stage = p.lanes[i].stage;
        const CCascadeState* s = copies[p.lanes[i].copy];
        if (s == nullptr)
            continue;
        if (stage < s->order / 2) {
            lanes.s[X1][v][j] = s->sections[stage].x1;
            lanes.s[X2][v][j] = s->sections[stage].x2;
            lanes.s[Y1][v][j] = s->sections[stage].y1;
            lanes.s[Y2][v][j] = s->sections[stage].y2;
        } else {
            lanes.s[X1][v][j] = s->x1;
            lanes.s[Y1][v][j] = s->y1;
        }
    }
}

void StoreLaneRange(const CPipeline& p, const CLaneStates& lanes, CCascadeState* const (&copies)[4], int32_t begin,
                    int32_t end) noexcept
{
    for (int32_t i = begin; i < end; ++i) {
        const int32_t v = p.lanes[i].v, j = p.lanes[i].j, stage = p.lanes[i].stage;
        CCascadeState* s = copies[p.lanes[i].copy];
        if (s == nullptr)
            continue;
        if (stage < s->order / 2) {
            s->sections[stage].x1 = lanes.s[X1][v][j];
            s->sections[stage].x2 = lanes.s[X2][v][j];
            s->sections[stage].y1 = lanes.s[Y1][v][j];
            s->sections[stage].y2 = lanes.s[Y2][v][j];
        } else {
            s->x1 = lanes.s[X1][v][j];
            s->y1 = lanes.s[Y1][v][j];
        }
    }
}

bool KeepsIdentities(const CPipeline& p) noexcept
{
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    constexpr uint64_t sign = uint64_t{1} << 63;
    for (int32_t i = 0; i < p.laneCount; ++i) {
        const int32_t v = p.lanes[i].v, j = p.lanes[i].j;
        const double b0 = p.k[0][v][j];
        const bool same = p.lanes[i].copy < 2 ? bits(p.k[2][v][j]) == bits(b0) && bits(p.k[1][v][j]) == bits(b0 + b0) &&
                                                    (b0 == 0.0 || std::fabs(b0) >= 0x1p-200)
                                              : bits(p.k[3][v][j]) == (bits(p.k[1][v][j]) ^ sign) &&
                                                    bits(p.k[4][v][j]) == (bits(b0) ^ sign);
        if (!same)
            return false;
    }
    return true;
}

// With the identities 2 b0 x is b1 x bit for bit while b0 x is not subnormal: |x| at least 2^-1022 over
// the smallest nonzero |b0|, rounded up to a power of two.
double SpeculationBound(const CPipeline& p) noexcept
{
    if (!p.identities)
        return FlushBound;
    // Ramps repack every block: one exponent, of the least |b0| (none found, or only infinities and NaNs,
    // leave the largest double, whose bound is below the flush bound).
    double least = std::numeric_limits<double>::max();
    for (int32_t i = 0; i < p.laneCount; ++i) {
        const double b0 = std::fabs(p.k[0][p.lanes[i].v][p.lanes[i].j]);
        if (p.lanes[i].copy < 2 && b0 > 0.0 && b0 < least)
            least = b0;
    }
    return std::max(FlushBound, std::ldexp(1.0, -1022 - std::ilogb(least)));
}

// speculationBound over 2^((u + 1) (e - 54)), u the unwatched steps of a group and e the exponent of the
// smallest nonzero coefficient of a lane in use (CPipeline::sparseWatchBound); 0 past SparseWatchLimit
// or for a coefficient not finite.
__attribute__((target("avx2"))) double SparseWatchBound(const CPipeline& p) noexcept
{
    if (!p.identities)
        return 0.0;
    // Ramps repack every block: one exponent, of the least magnitude, taken over every lane of the
    // vectors in use (lanes that hold no section only make it smaller).
    const __m256d largest = _mm256_set1_pd(std::numeric_limits<double>::max());
    __m256d least = largest, finite = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    for (int32_t c = 0; c < 5; ++c)
        for (int32_t v = 0; v < p.vectors; ++v) {
            const __m256d k = _mm256_and_pd(_mm256_load_pd(p.k[c][v]), MagnitudeBits());
            finite = _mm256_and_pd(finite, _mm256_cmp_pd(k, largest, _CMP_LE_OQ));
            // Zeros read as the largest magnitude.
            least =
                _mm256_min_pd(_mm256_blendv_pd(k, largest, _mm256_cmp_pd(k, _mm256_setzero_pd(), _CMP_EQ_OQ)), least);
        }
    if (_mm256_movemask_pd(finite) != AllLanes)
        return 0.0;
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, least);
    const int32_t smallest = std::ilogb(std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3])));
    const int32_t exponent = std::ilogb(p.speculationBound) + (SparseGroup - SparseWatched + 1) * (54 - smallest);
    return exponent <= SparseWatchLimit ? std::ldexp(1.0, exponent) : 0.0;
}

// What the coefficients just set allow the passes: the identities and the speculation's bounds.
void SetSpeculation(CPipeline& p) noexcept
{
    p.identities = KeepsIdentities(p);
    p.speculationBound = SpeculationBound(p);
    p.sparseWatchBound = VectorKernelsAvailable() ? SparseWatchBound(p) : 0.0;
}

// Every lane: those of copies left out stay zero.
void LoadCopies(const CPipeline& p, const CCascadeState* const (&copies)[4], CLaneStates& lanes) noexcept
{
    lanes = CLaneStates{};
    LoadLaneRange(p, copies, lanes, 0, p.laneCount);
}

void StoreCopies(const CPipeline& p, const CLaneStates& lanes, CCascadeState* const (&copies)[4]) noexcept
{
    StoreLaneRange(p, lanes, copies, 0, p.laneCount);
}

} // namespace

bool VectorKernelsAvailable() noexcept
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

void Pack(const CCrossover& crossover, CPipeline& p) noexcept
{
    const BiquadFiltersCascadeProc<double>& lp = crossover.lowPass;
    const BiquadFiltersCascadeProc<double>& ap = crossover.allPass;
    // In place: an assignment would build the cleared value apart and copy it.
    static_assert(std::is_trivially_copyable_v<CPipeline>);
    std::memset(static_cast<void*>(&p), 0, sizeof(p));
    p.stages = lp.sectionsCount + (lp.odd ? 1 : 0);
    const int32_t a = VectorsFor(2 * p.stages);
    const int32_t b = VectorsFor(p.stages);
    p.firstAllPass = a;
    p.firstCompensation = a + b;
    p.vectors = a + 2 * b;
    p.usable = p.stages > 0 && p.vectors <= MaxVectors;
    if (!p.usable)
        return;
    const int32_t first[3] = {0, a, a + b};
    const int32_t count[3] = {a, b, b};
    const int32_t length[3] = {2 * p.stages, p.stages, p.stages};
    for (int32_t c = 0; c < 3; ++c) {
        p.chainFirst[c] = first[c];
        p.chainVectors[c] = count[c];
        Place(p, c, length[c] - 1, p.outVector[c], p.outLane[c]);
        for (int32_t i = 0; i < 4 * count[c]; ++i) {
            int32_t v, j;
            Place(p, c, i, v, j);
            // Sections past a chain's end keep zero coefficients and feed nothing.
            p.position[v][j] = i;
        }
        for (int32_t v = first[c]; v < first[c] + count[c]; ++v) {
            p.source[v] = v > first[c] ? 0 : (c == 2 ? 2 : 1);
            p.last[v] = static_cast<int8_t>(first[c] + count[c] - 1);
        }
    }
    const double allBits = std::bit_cast<double>(~uint64_t{0});
    p.odd = lp.odd;
    ForEachLane(p, [&](int32_t v, int32_t j, int32_t copy, int32_t stage, int32_t) {
        p.lanes[p.laneCount++] = {static_cast<int8_t>(v), static_cast<int8_t>(j), static_cast<int8_t>(copy),
                                  static_cast<int8_t>(stage)};
        SetCoefficients(p, v, j, copy < 2 ? lp : ap, stage);
        p.live[v][j] = allBits;
        if (stage < lp.sectionsCount)
            p.poleSine[v][j] = lp.poleSines[stage];
        else
            p.firstOrder[v][j] = allBits;
    });
    SetSpeculation(p);
}

void PackCoefficients(const CCrossover& crossover, CPipeline& p) noexcept
{
    const BiquadFiltersCascadeProc<double>& lp = crossover.lowPass;
    const BiquadFiltersCascadeProc<double>& ap = crossover.allPass;
    if (!p.usable || p.stages != lp.sectionsCount + (lp.odd ? 1 : 0) || p.odd != lp.odd) {
        Pack(crossover, p);
        return;
    }
    for (int32_t i = 0; i < p.laneCount; ++i) {
        const CPipeline::CLane& lane = p.lanes[i];
        SetCoefficients(p, lane.v, lane.j, lane.copy < 2 ? lp : ap, lane.stage);
    }
    SetSpeculation(p);
}

void LoadLanes(const CPipeline& p, const CCascadeState& lp1, const CCascadeState& lp2, const CCascadeState& ap,
               const CCascadeState* compensation, CLaneStates& lanes) noexcept
{
    LoadCopies(p, {&lp1, &lp2, &ap, compensation}, lanes);
}

void StoreLanes(const CPipeline& p, const CLaneStates& lanes, CCascadeState& lp1, CCascadeState& lp2, CCascadeState& ap,
                CCascadeState* compensation) noexcept
{
    StoreCopies(p, lanes, {&lp1, &lp2, &ap, compensation});
}

namespace {

// One cascade's states in the lanes of the allpass chain, and back. Only that chain's vectors are set,
// as its passes read no others: its sections (p.lanes from 2 stages on, ForEachLane's order) and its
// padding, zero.
void LoadCascadeLanes(const CPipeline& p, const CCascadeState& s, CLaneStates& lanes) noexcept
{
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t v = p.chainFirst[1]; v < p.chainFirst[1] + p.chainVectors[1]; ++v)
            std::fill_n(lanes.s[k][v], 4, 0.0);
    LoadLaneRange(p, {nullptr, nullptr, &s, nullptr}, lanes, 2 * p.stages, 3 * p.stages);
}

void StoreCascadeLanes(const CPipeline& p, const CLaneStates& lanes, CCascadeState& s) noexcept
{
    StoreLaneRange(p, lanes, {nullptr, nullptr, &s, nullptr}, 2 * p.stages, 3 * p.stages);
}

} // namespace

void LoadRampLanes(const CPipeline& p, const CCascadeState& lp1, const CCascadeState& lp2, const CCascadeState& ap,
                   CRampLanes& lanes) noexcept
{
    if (!SplitsLowPass(p)) {
        LoadLanes(p, lp1, lp2, ap, nullptr, lanes.split);
        return;
    }
    LoadCascadeLanes(p, lp1, lanes.lowPass[0]);
    LoadCascadeLanes(p, lp2, lanes.lowPass[1]);
    LoadCascadeLanes(p, ap, lanes.split);
}

void StoreRampLanes(const CPipeline& p, const CRampLanes& lanes, CCascadeState& lp1, CCascadeState& lp2,
                    CCascadeState& ap) noexcept
{
    if (!SplitsLowPass(p)) {
        StoreLanes(p, lanes.split, lp1, lp2, ap, nullptr);
        return;
    }
    StoreCascadeLanes(p, lanes.lowPass[0], lp1);
    StoreCascadeLanes(p, lanes.lowPass[1], lp2);
    StoreCascadeLanes(p, lanes.split, ap);
}

__attribute__((target("avx2"))) void BuildRampTables(const CPipeline& p, const double* sines, const double* cosines,
                                                     int32_t n, CLaneRow* const sine[2],
                                                     CLaneRow* const cosine[2]) noexcept
{
    // Row u, lane j of a chain of count vectors holds set u - RampLead - j count: four rows of the
    // sets, each shifted by count, transposed four at a time. The pads stand for the sets before the
    // first and after the last.
    const int32_t rows = RampTableRows(n, p.stages);
    // The low halves of two vectors, and their high halves.
    constexpr int32_t lowHalves = 0x20, highHalves = 0x31;
    for (int32_t c = SplitsLowPass(p) ? 1 : 0; c < 2; ++c) {
        const int32_t count = p.chainVectors[c];
        for (int32_t table = 0; table < 2; ++table) {
            const double* from = table == 0 ? sines : cosines;
            CLaneRow* to = table == 0 ? sine[c] : cosine[c];
            const double* row[4];
            for (int32_t j = 0; j < 4; ++j)
                row[j] = from - RampLead - j * count;
            for (int32_t u = 0; u < rows; u += 4) {
                const __m256d r0 = _mm256_loadu_pd(row[0] + u);
                const __m256d r1 = _mm256_loadu_pd(row[1] + u);
                const __m256d r2 = _mm256_loadu_pd(row[2] + u);
                const __m256d r3 = _mm256_loadu_pd(row[3] + u);
                const __m256d t0 = _mm256_unpacklo_pd(r0, r1);
                const __m256d t1 = _mm256_unpackhi_pd(r0, r1);
                const __m256d t2 = _mm256_unpacklo_pd(r2, r3);
                const __m256d t3 = _mm256_unpackhi_pd(r2, r3);
                _mm256_store_pd(to[u].lane, _mm256_permute2f128_pd(t0, t2, lowHalves));
                _mm256_store_pd(to[u + 1].lane, _mm256_permute2f128_pd(t1, t3, lowHalves));
                _mm256_store_pd(to[u + 2].lane, _mm256_permute2f128_pd(t0, t2, highHalves));
                _mm256_store_pd(to[u + 3].lane, _mm256_permute2f128_pd(t1, t3, highHalves));
            }
        }
    }
}

namespace {

// All bits set in the lanes whose 32-bit value is 0.
__attribute__((target("avx2"), always_inline)) inline __m256d ZeroLanes(__m128i bits) noexcept
{
    return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmpeq_epi32(bits, _mm_setzero_si128())));
}

} // namespace

__attribute__((target("avx2"))) void CutoffSinCos4(const double* w, double* s, double* c, int32_t count) noexcept
{
    using namespace SinCosConstants;
    const __m256d sign = _mm256_set1_pd(-0.0);
    for (int32_t i = 0; i + 4 <= count; i += 4) {
        const __m256d x = _mm256_loadu_pd(w + i);
        if (_mm256_movemask_pd(_mm256_cmp_pd(_mm256_and_pd(x, MagnitudeBits()), _mm256_set1_pd(Limit), _CMP_LE_OQ)) !=
            AllLanes) {
            for (int32_t j = i; j < i + 4; ++j)
                CutoffSinCos(w[j], s[j], c[j]);
            continue;
        }
        const __m256d k =
            _mm256_round_pd(_mm256_mul_pd(x, _mm256_set1_pd(TwoOverPi)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m256d r = _mm256_sub_pd(_mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(k, _mm256_set1_pd(PiOver2A))),
                                                      _mm256_mul_pd(k, _mm256_set1_pd(PiOver2B))),
                                        _mm256_mul_pd(k, _mm256_set1_pd(PiOver2C)));
        const __m256d z = _mm256_mul_pd(r, r);
        __m256d ps = _mm256_set1_pd(S6);
        ps = _mm256_add_pd(_mm256_set1_pd(S5), _mm256_mul_pd(z, ps));
        ps = _mm256_add_pd(_mm256_set1_pd(S4), _mm256_mul_pd(z, ps));
        ps = _mm256_add_pd(_mm256_set1_pd(S3), _mm256_mul_pd(z, ps));
        ps = _mm256_add_pd(_mm256_set1_pd(S2), _mm256_mul_pd(z, ps));
        ps = _mm256_add_pd(_mm256_set1_pd(S1), _mm256_mul_pd(z, ps));
        const __m256d sr = _mm256_add_pd(r, _mm256_mul_pd(_mm256_mul_pd(r, z), ps));
        __m256d pc = _mm256_set1_pd(C6);
        pc = _mm256_add_pd(_mm256_set1_pd(C5), _mm256_mul_pd(z, pc));
        pc = _mm256_add_pd(_mm256_set1_pd(C4), _mm256_mul_pd(z, pc));
        pc = _mm256_add_pd(_mm256_set1_pd(C3), _mm256_mul_pd(z, pc));
        pc = _mm256_add_pd(_mm256_set1_pd(C2), _mm256_mul_pd(z, pc));
        pc = _mm256_add_pd(_mm256_set1_pd(C1), _mm256_mul_pd(z, pc));
        const __m256d cr = _mm256_add_pd(_mm256_sub_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(_mm256_set1_pd(0.5), z)),
                                         _mm256_mul_pd(_mm256_mul_pd(z, z), pc));
        // Quadrant k & 3: 1 and 3 swap sine and cosine, 2 and 3 negate the sine, 1 and 2 the cosine.
        const __m128i q = _mm256_cvtpd_epi32(k);
        const __m256d keep = ZeroLanes(_mm_and_si128(q, _mm_set1_epi32(1)));
        const __m256d sinePositive = ZeroLanes(_mm_and_si128(q, _mm_set1_epi32(2)));
        const __m256d cosinePositive = ZeroLanes(_mm_and_si128(_mm_add_epi32(q, _mm_set1_epi32(1)), _mm_set1_epi32(2)));
        const __m256d sv = _mm256_blendv_pd(cr, sr, keep);
        const __m256d cv = _mm256_blendv_pd(sr, cr, keep);
        _mm256_storeu_pd(s + i, _mm256_xor_pd(sv, _mm256_andnot_pd(sinePositive, sign)));
        _mm256_storeu_pd(c + i, _mm256_xor_pd(cv, _mm256_andnot_pd(cosinePositive, sign)));
    }
}

namespace {

// Narrow(y), which equals Narrow(Flush(y)): a double below this in magnitude becomes a float with a
// zero exponent field (ties round to the even 2^-126), so one compare in the double domain takes both
// the zero-exponent test and the flush, whose 2^-1021 lies below.
constexpr double SubnormalFloatBound = 0x1p-126 - 0x1p-150;

__attribute__((target("avx2"), always_inline)) inline __m128 FlushNarrow(__m256d y) noexcept
{
    const __m256d zero =
        _mm256_cmp_pd(_mm256_and_pd(y, MagnitudeBits()), _mm256_set1_pd(SubnormalFloatBound), _CMP_LT_OQ);
    return _mm256_cvtpd_ps(_mm256_andnot_pd(zero, y));
}

__attribute__((target("avx2"))) int32_t FinishSplitAVX2(const double* lowPass, const double* allPass, float* band,
                                                        float* remainder, int32_t n) noexcept
{
    int32_t s = 0;
    for (; s + 4 <= n; s += 4) {
        const __m256d lp = _mm256_loadu_pd(lowPass + s);
        _mm_storeu_ps(band + s, FlushNarrow(lp));
        _mm_storeu_ps(remainder + s, FlushNarrow(_mm256_sub_pd(_mm256_loadu_pd(allPass + s), lp)));
    }
    return s;
}

__attribute__((target("avx2"))) int32_t AddCompensatedAVX2(const double* compensated, const float* band,
                                                           float* destination, int32_t n) noexcept
{
    int32_t s = 0;
    for (; s + 4 <= n; s += 4)
        _mm_storeu_ps(destination + s, FlushNarrow(_mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(band + s)),
                                                                 _mm256_loadu_pd(compensated + s))));
    return s;
}

__attribute__((target("avx2"))) int32_t AddBandAVX2(const float* accumulator, const float* band, float* destination,
                                                    int32_t n) noexcept
{
    int32_t s = 0;
    for (; s + 4 <= n; s += 4)
        _mm_storeu_ps(destination + s, FlushNarrow(_mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(band + s)),
                                                                 _mm256_cvtps_pd(_mm_loadu_ps(accumulator + s)))));
    return s;
}

} // namespace

int32_t AddCompensated(const double* compensated, const float* band, float* destination, int32_t n) noexcept
{
    return AddCompensatedAVX2(compensated, band, destination, n);
}

int32_t AddBand(const float* accumulator, const float* band, float* destination, int32_t n) noexcept
{
    return AddBandAVX2(accumulator, band, destination, n);
}

void FinishSplit(const double* lowPass, const double* allPass, float* band, int32_t bandStride, float* remainder,
                 int32_t remStride, int32_t n) noexcept
{
    int32_t s = 0;
    if (bandStride == 1 && remStride == 1)
        s = FinishSplitAVX2(lowPass, allPass, band, remainder, n);
    for (; s < n; ++s) {
        const double lp = lowPass[s];
        band[static_cast<ptrdiff_t>(s) * bandStride] = StoreFloat(lp);
        remainder[static_cast<ptrdiff_t>(s) * remStride] = StoreFloat(FlushDenormal(allPass[s] - lp));
    }
}

} // namespace Pellit::Audio::DSP::Crossover
