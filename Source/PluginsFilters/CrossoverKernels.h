#pragma once

#include <immintrin.h>

#include <cstdint>

#include "PluginsFilters/BandCrossover.h"

// The vector form of a crossover pass. The sections of the low-pass cascade (run twice), of the
// allpass and of the compensation allpass become the lanes of a few 4-wide vectors, skewed in time:
// section s works on sample t - s while section s - 1 works on sample t - s + 1, so that every section
// of a step is independent. A chain of S vectors holds section j S + v in lane j of its vector v, so
// that a section's input is the same lane of the vector before (one lane shift per chain and step).
// Each sample still meets the same operations in the same order as in the per-sample form; only the
// order in which independent sections run changes.
namespace Pellit::Audio::DSP::Algorithm::Kernels {

constexpr int32_t MaxVectors = 8;

struct alignas(32) CPipeline
{
    // Coefficients b0, b1, b2, a1, a2 per vector and lane.
    double k[5][MaxVectors][4] = {};
    // Lane position within its chain.
    double position[MaxVectors][4] = {};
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
};

struct alignas(32) CLaneStates
{
    // x1, x2, y1, y2 per vector and lane.
    double s[4][MaxVectors][4];
};

bool Available() noexcept;

// |y| < 2^-1021 becomes +0, four at a time (FlushDenormal).
__attribute__((target("avx2"), always_inline)) inline __m256d Flush(__m256d y) noexcept
{
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    return _mm256_andnot_pd(_mm256_cmp_pd(_mm256_and_pd(y, absMask), _mm256_set1_pd(0x1p-1021), _CMP_LT_OQ), y);
}

// Narrowed as static_cast does (round to nearest); zero exponent fields become +0 (StoreFloat).
__attribute__((target("avx2"), always_inline)) inline __m128 Narrow(__m256d y) noexcept
{
    const __m128 f = _mm256_cvtpd_ps(y);
    const __m128 exponent = _mm_and_ps(f, _mm_castsi128_ps(_mm_set1_epi32(0x7F800000)));
    return _mm_andnot_ps(_mm_cmpeq_ps(exponent, _mm_setzero_ps()), f);
}
void Pack(const CCrossover& crossover, CPipeline& pipeline) noexcept;
// compensation may be null; its lanes then stay zero.
void LoadLanes(const CPipeline& p, const CCascadeState& lp1, const CCascadeState& lp2, const CCascadeState& ap,
               const CCascadeState* compensation, CLaneStates& lanes) noexcept;
void StoreLanes(const CPipeline& p, const CLaneStates& lanes, CCascadeState& lp1, CCascadeState& lp2,
                CCascadeState& ap, CCascadeState* compensation) noexcept;
// remainder null: compensation only. accumulator null: split only. Outputs are doubles, n <= chunk.
void Run(const CPipeline& p, CLaneStates& lanes, const float* remainder, int32_t remStride, const float* accumulator,
         int32_t accStride, double* lowPassOut, double* allPassOut, double* compensationOut, int32_t n) noexcept;
// band = LP, remainder = flush(AP - LP), both stored as floats.
void FinishSplit(const double* lowPass, const double* allPass, float* band, int32_t bandStride, float* remainder,
                 int32_t remStride, int32_t n) noexcept;

// destination = flush(band + compensated) as floats, contiguous streams; returns the frames done
// (a multiple of 4), leaving the rest to the caller.
int32_t AddCompensated(const double* compensated, const float* band, float* destination, int32_t n) noexcept;
// The same without an allpass: destination = flush(band + accumulator).
int32_t AddBand(const float* accumulator, const float* band, float* destination, int32_t n) noexcept;

} // namespace Pellit::Audio::DSP::Algorithm::Kernels
