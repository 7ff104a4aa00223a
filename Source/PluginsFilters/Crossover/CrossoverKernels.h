#pragma once

#include <immintrin.h>

#include <cstdint>

#include "PluginsFilters/Crossover/BandCrossover.h"

// The vector form of a crossover pass: the sections of its cascades as the lanes of a few 4-wide vectors,
// skewed in time so that every section of a step is independent, each sample meeting the same operations in
// the same order as in the per-sample form. docs/ARCHITECTURE.md "Vector kernels" gives the layout and why
// the passes equal the per-sample form bit for bit.
namespace Pellit::Audio::DSP::Crossover {

constexpr int32_t MaxVectors = 8;
// A sparse watch: steps per group, of which the first SparseWatched are watched (CPipeline::
// sparseWatchBound).
constexpr int32_t SparseGroup = 12;
constexpr int32_t SparseWatched = 3;
// The largest exponent of a sparse watch's bound: signals never come near it but dying away.
constexpr int32_t SparseWatchLimit = -200;
// A sparse watch starts from states no nearer its bound than this factor.
constexpr double SparseWatchMargin = 0x1p100;

// Ramp lane tables start this many rows early: a vector at offset r in its chain reads row t / 2 - r at
// step t.
constexpr int32_t RampLead = 8;

struct alignas(32) CPipeline
{
    // Coefficients b0, b1, b2, a1, a2 per vector and lane.
    double k[5][MaxVectors][4] = {};
    // Lane position within its chain.
    double position[MaxVectors][4] = {};
    // For ramps: sine of the section's pole angle, and lane masks (all bits set or clear) of the
    // first-order stages and of the lanes that hold a stage at all.
    double poleSine[MaxVectors][4] = {};
    double firstOrder[MaxVectors][4] = {};
    double live[MaxVectors][4] = {};
    bool odd = false;
    // Every section's coefficients keep the identities ComputeCoefficients gives them, bit for bit
    // (ESectionForm; first-order stages do not). Lanes past a chain's end, which only ever output zeros,
    // are left out.
    bool identities = false;
    // The ring passes run speculatively while no output's magnitude falls below this power of two: the
    // flush bound, with the identities raised to the least input whose low-pass products b0 x stay normal.
    double speculationBound = FlushBound;
    // The bound of a sparse watch (0: none), where the ring passes' steady steps watch SparseWatched
    // steps of each SparseGroup: three steps in a row at least this bound keep the unwatched steps after
    // them above speculationBound.
    double sparseWatchBound = 0.0;
    // 0: the vector before feeds this one; 1: the remainder feeds the chain; 2: the accumulator does.
    int8_t source[MaxVectors] = {};
    // For a chain's first vector: the chain's last vector, whose lanes shifted by one feed it.
    int8_t last[MaxVectors] = {};
    // Per chain (low-pass twice, allpass, compensation): first vector, vectors, output vector and lane.
    int32_t chainFirst[3] = {};
    int32_t chainVectors[3] = {};
    int32_t outVector[3] = {};
    int32_t outLane[3] = {};
    // Stages per cascade: sections + the first-order stage.
    int32_t stages = 0;
    int32_t firstAllPass = 0;
    int32_t firstCompensation = 0;
    int32_t vectors = 0;
    bool usable = false;
    // Every section's place, for loading and storing the lane states: vector, lane, cascade copy (0, 1:
    // low-pass passes, 2: allpass, 3: compensation) and stage.
    struct CLane
    {
        int8_t v, j, copy, stage;
    };
    CLane lanes[4 * MaxVectors] = {};
    int32_t laneCount = 0;
};

struct alignas(32) CLaneStates
{
    // x1, x2, y1, y2 per vector and lane.
    double s[4][MaxVectors][4];
};

// Whether this machine runs the vector kernels (AVX2). Any thread.
bool VectorKernelsAvailable() noexcept;

// Masks of lanes, one bit per lane as blends and movemask take them: every lane of a vector.
inline constexpr int32_t AllLanes = 0xF;

// Every bit of a double but its sign: ANDed, a magnitude.
__attribute__((target("avx2"), always_inline)) inline __m256d MagnitudeBits() noexcept
{
    return _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
}

// |y| < FlushBound becomes +0, four at a time (FlushDenormal).
__attribute__((target("avx2"), always_inline)) inline __m256d Flush(__m256d y) noexcept
{
    return _mm256_andnot_pd(_mm256_cmp_pd(_mm256_and_pd(y, MagnitudeBits()), _mm256_set1_pd(FlushBound), _CMP_LT_OQ),
                            y);
}

// Narrowed as static_cast does (round to nearest); zero exponent fields become +0 (StoreFloat).
__attribute__((target("avx2"), always_inline)) inline __m128 Narrow(__m256d y) noexcept
{
    const __m128 f = _mm256_cvtpd_ps(y);
    const __m128 exponent = _mm_and_ps(f, _mm_castsi128_ps(_mm_set1_epi32(static_cast<int32_t>(FloatExponentBits))));
    return _mm_andnot_ps(_mm_cmpeq_ps(exponent, _mm_setzero_ps()), f);
}
void Pack(const CCrossover& crossover, CPipeline& pipeline) noexcept;
// Only the coefficients of a pipeline packed for the crossover's present orders (else a full Pack):
// what a new cut-off changes.
void PackCoefficients(const CCrossover& crossover, CPipeline& pipeline) noexcept;
// compensation may be null; its lanes then stay zero.
void LoadLanes(const CPipeline& p, const CCascadeState& lp1, const CCascadeState& lp2, const CCascadeState& ap,
               const CCascadeState* compensation, CLaneStates& lanes) noexcept;
void StoreLanes(const CPipeline& p, const CLaneStates& lanes, CCascadeState& lp1, CCascadeState& lp2, CCascadeState& ap,
                CCascadeState* compensation) noexcept;
// remainder null: compensation only. accumulator null: split only. Outputs are doubles, n <= chunk.
void RunPipeline(const CPipeline& p, CLaneStates& lanes, const float* remainder, int32_t remStride,
                 const float* accumulator, int32_t accStride, double* lowPassOut, double* allPassOut,
                 double* compensationOut, int32_t n) noexcept;
// band = LP, remainder = flush(AP - LP), both stored as floats.
void FinishSplit(const double* lowPass, const double* allPass, float* band, int32_t bandStride, float* remainder,
                 int32_t remStride, int32_t n) noexcept;

// The sine and cosine (CutoffSinCos) of count cut-offs, count a multiple of 4. Audio thread, like
// the other passes here.
void CutoffSinCos4(const double* w, double* s, double* c, int32_t count) noexcept;

// A row of a ramp's lane tables: a value per lane.
struct alignas(32) CLaneRow
{
    double lane[4];
};

// Per chain of a split pass (low-pass, allpass): lane j of row u holds the sine or cosine of the set that
// lane j of the chain's first vector uses at steps 2 (u - RampLead) and one after.
struct CRampTables
{
    const CLaneRow* sine[2];
    const CLaneRow* cosine[2];
    // Set by RunRamp for the second pass of a low-pass cascade run apart: the first pass's outputs.
    const double* input = nullptr;
    // Scratch of RampTableRows rows of RampRowSets sets each, for the passes of a low-pass cascade run
    // apart: its first pass leaves there, per row u and vector r of the allpass chain, the set that vector
    // uses at steps 2 (u - RampLead + r) and one after, in the low-pass (0) and the allpass (1) form, and
    // the other two passes load them. Addressed in doubles: as arrays of records of a set, the passes that
    // share them compile to a schedule 2 % slower.
    double* coefficients[2] = {nullptr, nullptr};
};
// A vector's coefficient set: b0, b1, b2, a1, a2, 4 lanes each.
constexpr int32_t SetDoubles = 5 * 4;
// Sets per row of each coefficient table: the allpass chain has at most 2 vectors (its cascade's chains
// hold 4 of them at least and share MaxVectors).
constexpr int32_t RampRowSets = 2;
// Sets a pass's sines and cosines must also hold before the first and after the last one it uses
// (copies of those): the lead and three lanes of the longest chain, with room.
constexpr int32_t RampSetPad = RampLead + 3 * MaxVectors;
// Rows of each table for a pass of n samples through cascades of stages stages (the sections and the
// first-order stage), rounded up to 4: the pass's last step, 2 (2 stages - 1) steps after its last
// sample, plus the lead.
constexpr int32_t RampTableRows(int32_t n, int32_t stages) { return ((n + 4 * stages - 3) / 2 + RampLead + 4) & ~3; }
// Tables for a pass of n samples whose sample m uses set m / 2 of sines and cosines; both hold
// RampSetPad valid values before set 0 and after set (n - 1) / 2.
void BuildRampTables(const CPipeline& p, const double* sines, const double* cosines, int32_t n, CLaneRow* const sine[2],
                     CLaneRow* const cosine[2]) noexcept;
// The states of a ramp's passes: the split's lanes, and with long cascades each pass of the low-pass
// cascade in lanes of its own.
struct CRampLanes
{
    CLaneStates split;
    CLaneStates lowPass[2];
};
void LoadRampLanes(const CPipeline& p, const CCascadeState& lp1, const CCascadeState& lp2, const CCascadeState& ap,
                   CRampLanes& lanes) noexcept;
void StoreRampLanes(const CPipeline& p, const CRampLanes& lanes, CCascadeState& lp1, CCascadeState& lp2,
                    CCascadeState& ap) noexcept;
// A split pass (no compensation) whose coefficients follow the tables, computed lane by lane as
// ComputeCoefficients computes them. middle: scratch of n doubles.
void RunRamp(const CPipeline& p, CRampLanes& lanes, const float* remainder, const CRampTables& tables,
             double* lowPassOut, double* allPassOut, double* middle, int32_t n) noexcept;

// destination = flush(band + compensated) as floats, contiguous streams; returns the frames done
// (a multiple of 4), leaving the rest to the caller.
int32_t AddCompensated(const double* compensated, const float* band, float* destination, int32_t n) noexcept;
// The same without an allpass: destination = flush(band + accumulator).
int32_t AddBand(const float* accumulator, const float* band, float* destination, int32_t n) noexcept;

} // namespace Pellit::Audio::DSP::Crossover
