/*
 * Windows samples and smooths spectrum bins four at a time with AVX2 for TFFTAnalyzer, which
 * checks UsesAVX2 first because these instructions fault on other processors, and continues from
 * the returned index with narrower loops.
 */
#include "Common/Pellit/Audio/DSP/FFTAnalyzer.h"

#include <immintrin.h>

namespace Pellit::Audio::DSP::Algorithm::FFTAnalyzerVectors {

bool UsesAVX2() noexcept
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

__attribute__((target("avx2"))) int32_t Window(const float* x, const double* w, double* samples, int32_t count) noexcept
{
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm256_storeu_pd(samples + i, _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(x + i)), _mm256_loadu_pd(w + i)));
    // A count of 10 gives 8 here, leaving samples 8 and 9 to the caller.
    return i;
}

__attribute__((target("avx2"))) int32_t SmoothBins(const double* a, float* spectrum, int32_t from, int32_t to,
                                                   double scale, double attack, double release) noexcept
{
    const __m256d scales = _mm256_set1_pd(scale);
    const __m256d attacks = _mm256_set1_pd(attack);
    const __m256d releases = _mm256_set1_pd(release);
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    int32_t j = from;
    // from must be at least 1: a[0] and a[1] hold two separate real bins, not a complex pair.
    for (; j + 4 <= to; j += 4) {
        const __m256d v0 = _mm256_loadu_pd(a + 2 * j);
        const __m256d v1 = _mm256_loadu_pd(a + 2 * j + 4);
        // re * re + im * im per bin, in bin order (the pairwise sums come as j, j + 2, j + 1, j + 3).
        const __m256d power = _mm256_permute4x64_pd(_mm256_hadd_pd(_mm256_mul_pd(v0, v0), _mm256_mul_pd(v1, v1)), 0xD8);
        // Rounding through float before scaling matches the scalar loop; without it results could
        // differ between processors.
        const __m256d p = _mm256_mul_pd(_mm256_cvtps_pd(_mm256_cvtpd_ps(power)), scales);
        const __m256d sv = _mm256_cvtps_pd(_mm_loadu_ps(spectrum + j));
        const __m256d c = _mm256_blendv_pd(releases, attacks, _mm256_cmp_pd(p, sv, _CMP_GE_OQ));
        // With p 1, sv 0 and attack 0.25 the bin becomes 0.75; a coefficient of 0 gives p at once.
        const __m128 r = _mm256_cvtpd_ps(_mm256_add_pd(p, _mm256_mul_pd(c, _mm256_sub_pd(sv, p))));
        // Zero and subnormal results are stored as 0.
        const __m128i tiny = _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(r), exponent), _mm_setzero_si128());
        _mm_storeu_ps(spectrum + j, _mm_andnot_ps(_mm_castsi128_ps(tiny), r));
    }
    return j;
}

} // namespace Pellit::Audio::DSP::Algorithm::FFTAnalyzerVectors
