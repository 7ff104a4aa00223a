#include "Common/Pellit/Audio/DSP/RealDFT.h"

#include <immintrin.h>

#include <cmath>

namespace Pellit::Audio::DSP::Algorithm {

namespace {

constexpr double TwoPi = 6.283185307179586;

bool IsPowerOfTwo(int32_t n) noexcept { return n >= 2 && (n & (n - 1)) == 0; }

// w[0 .. n/2): cos and sin of 2 pi j / (n / 2) for j < n / 4, the twiddles of the half-size complex
// transform. w[n/2 .. n): cos and sin of 2 pi k / n for k < n /4, the split into the real spectrum.
void MakeTwiddles(int32_t n, double* w) noexcept
{
    const int32_t quarter = n / 4;
    const double half = static_cast<double>(n / 2);
    for (int32_t j = 0; j < quarter; ++j) {
        const double angle = TwoPi * j / half;
        w[2 * j] = std::cos(angle);
        w[2 * j + 1] = std::sin(angle);
    }
}

void MakeSplit(int32_t n, double* w) noexcept
{
    const int32_t quarter = n / 4;
    double* c = w + n / 2;
    for (int32_t k = 0; k < quarter; ++k) {
        const double angle = TwoPi * k / n;
        c[2 * k] = std::cos(angle);
        c[2 * k + 1] = std::sin(angle);
    }
}

// Butterflies of the passes from length `from` on, two at a time in vectors: the same products and
// sums as the scalar loop (ti's sum taken in the other order, which addition does not care about).
__attribute__((target("avx2"))) void ButterfliesAVX2(int32_t m, int32_t from, double* z, const double* w) noexcept
{
    const __m256d sign = _mm256_set1_pd(-0.0);
    for (int32_t length = from; length <= m; length <<= 1) {
        const int32_t halfLength = length >> 1;
        const int32_t stride = m / length;
        for (int32_t start = 0; start < m; start += length) {
            for (int32_t k = 0; k < halfLength; k += 2) {
                const __m256d t = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(w + 2 * k * stride)),
                                                       _mm_loadu_pd(w + 2 * (k + 1) * stride), 1);
                const __m256d wr = _mm256_movedup_pd(t);
                const __m256d wi = _mm256_xor_pd(_mm256_permute_pd(t, 0xF), sign);
                double* p = z + 2 * (start + k);
                double* q = z + 2 * (start + k + halfLength);
                const __m256d pv = _mm256_loadu_pd(p);
                const __m256d qv = _mm256_loadu_pd(q);
                // (q0 wr - q1 wi, q1 wr + q0 wi) for both butterflies.
                const __m256d tv =
                    _mm256_addsub_pd(_mm256_mul_pd(qv, wr), _mm256_mul_pd(_mm256_permute_pd(qv, 0x5), wi));
                _mm256_storeu_pd(q, _mm256_sub_pd(pv, tv));
                _mm256_storeu_pd(p, _mm256_add_pd(pv, tv));
            }
        }
    }
}

bool HasAVX2() noexcept
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// In-place radix-2 complex transform (exp (-i ...)) of m points stored as (re, im) pairs.
void ComplexForward(int32_t m, double* z, const double* w, bool vectorised) noexcept
{
    // Bit-reversed order without branches, which the pattern of i < j would mispredict: going from
    // i - 1 to i flips the trailing ones and the zero above them, so j flips as many leading bits, and
    // every point swaps with its partner or (when that comes first) with itself.
    for (int32_t i = 1, j = 0; i < m; ++i) {
        j ^= m - (m >> (__builtin_ctz(static_cast<uint32_t>(i)) + 1));
        const int32_t k = i < j ? j : i;
        const __m128d zi = _mm_loadu_pd(z + 2 * i);
        const __m128d zk = _mm_loadu_pd(z + 2 * k);
        _mm_storeu_pd(z + 2 * i, zk);
        _mm_storeu_pd(z + 2 * k, zi);
    }
    for (int32_t length = 2; length <= m; length <<= 1) {
        if (length >= 4 && vectorised && HasAVX2()) {
            ButterfliesAVX2(m, length, z, w);
            return;
        }
        const int32_t halfLength = length >> 1;
        const int32_t stride = m / length; // twiddle index step within the table of m / 2 entries
        for (int32_t start = 0; start < m; start += length) {
            for (int32_t k = 0; k < halfLength; ++k) {
                const double wr = w[2 * k * stride];
                const double wi = -w[2 * k * stride + 1];
                double* p = z + 2 * (start + k);
                double* q = z + 2 * (start + k + halfLength);
                const double tr = q[0] * wr - q[1] * wi;
                const double ti = q[0] * wi + q[1] * wr;
                q[0] = p[0] - tr;
                q[1] = p[1] - ti;
                p[0] += tr;
                p[1] += ti;
            }
        }
    }
}

} // namespace

void RealDFT(int32_t n, int32_t direction, double* a, int32_t* ip, double* w, bool vectorised) noexcept
{
    if (direction < 0 || !IsPowerOfTwo(n) || a == nullptr || ip == nullptr || w == nullptr)
        return;
    const int32_t quarter = n / 4;
    if (ip[0] != quarter) {
        MakeTwiddles(n, w);
        ip[0] = quarter;
        ip[1] = 1;
    }
    if (ip[1] != quarter) {
        MakeSplit(n, w);
        ip[1] = quarter;
    }

    const int32_t m = n / 2;
    ComplexForward(m, a, w, vectorised);

    // Z = FFT of the pairs (x[2j], x[2j + 1]); the real spectrum is
    // X[k] = (Z[k] + conj Z[m - k]) / 2 - i e^(-2 pi i k / n) (Z[k] - conj Z[m - k]) / 2.
    const double z0r = a[0], z0i = a[1];
    a[0] = z0r + z0i;
    a[1] = z0r - z0i;
    const double* c = w + n / 2;
    for (int32_t k = 1; k <= m / 2; ++k) {
        const int32_t l = m - k;
        const double zkr = a[2 * k], zki = a[2 * k + 1];
        const double zlr = a[2 * l], zli = a[2 * l + 1];
        const double er = 0.5 * (zkr + zlr), ei = 0.5 * (zki - zli);
        const double orr = 0.5 * (zki + zli), oi = -0.5 * (zkr - zlr);
        double cr, ci;
        if (k < quarter || quarter == 0) {
            cr = c[2 * k];
            ci = c[2 * k + 1];
        } else {
            cr = 0.0; // k = n / 4
            ci = 1.0;
        }
        // t = e^(-i theta) * (orr + i oi)
        const double tr = cr * orr + ci * oi;
        const double ti = cr * oi - ci * orr;
        a[2 * k] = er + tr;
        a[2 * k + 1] = ei + ti;
        if (l != k) {
            // X[m - k] = conj (E[k] - t).
            a[2 * l] = er - tr;
            a[2 * l + 1] = ti - ei;
        }
    }
}

} // namespace Pellit::Audio::DSP::Algorithm
