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

// t * q for two points at a time, t holding two (cos, sin) twiddles: the products and sums of the scalar
// loop (ti's sum taken in the other order, which addition does not care about).
__attribute__((target("avx2"), always_inline)) inline __m256d Twiddled(__m256d q, __m256d t) noexcept
{
    const __m256d wr = _mm256_movedup_pd(t);
    const __m256d wi = _mm256_xor_pd(_mm256_permute_pd(t, 0xF), _mm256_set1_pd(-0.0));
    return _mm256_addsub_pd(_mm256_mul_pd(q, wr), _mm256_mul_pd(_mm256_permute_pd(q, 0x5), wi));
}

// Twiddles k and k + 1 of a pass whose table step is stride.
__attribute__((target("avx2"), always_inline)) inline __m256d Twiddles(const double* w, int32_t k,
                                                                       int32_t stride) noexcept
{
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(w + 2 * k * stride)),
                                _mm_loadu_pd(w + 2 * (k + 1) * stride), 1);
}

// The passes of length 2 and up, m >= 4, with the scalar loop's butterflies: length 2 two blocks at a
// time, then two passes at once while two remain (each point read and written once for both), two
// butterflies per vector.
__attribute__((target("avx2"))) void ButterfliesAVX2(int32_t m, double* z, const double* w) noexcept
{
    const __m256d first = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(w));
    for (int32_t start = 0; start < m; start += 4) {
        const __m256d x = _mm256_loadu_pd(z + 2 * start);
        const __m256d y = _mm256_loadu_pd(z + 2 * start + 4);
        const __m256d pv = _mm256_permute2f128_pd(x, y, 0x20);
        const __m256d tv = Twiddled(_mm256_permute2f128_pd(x, y, 0x31), first);
        const __m256d np = _mm256_add_pd(pv, tv);
        const __m256d nq = _mm256_sub_pd(pv, tv);
        _mm256_storeu_pd(z + 2 * start, _mm256_permute2f128_pd(np, nq, 0x20));
        _mm256_storeu_pd(z + 2 * start + 4, _mm256_permute2f128_pd(np, nq, 0x31));
    }
    int32_t length = 4;
    for (; 2 * length <= m; length <<= 2) {
        // Blocks of 2 length: the pass of length on both halves, then the pass of 2 length.
        const int32_t half = length >> 1;
        const int32_t stride = m / length;
        const int32_t stride2 = stride >> 1;
        for (int32_t start = 0; start < m; start += 2 * length) {
            for (int32_t k = 0; k < half; k += 2) {
                double* a = z + 2 * (start + k);
                double* b = a + 2 * half;
                double* c = a + 2 * length;
                double* d = c + 2 * half;
                const __m256d t = Twiddles(w, k, stride);
                const __m256d av = _mm256_loadu_pd(a);
                const __m256d cv = _mm256_loadu_pd(c);
                const __m256d tb = Twiddled(_mm256_loadu_pd(b), t);
                const __m256d td = Twiddled(_mm256_loadu_pd(d), t);
                const __m256d a1 = _mm256_add_pd(av, tb);
                const __m256d b1 = _mm256_sub_pd(av, tb);
                const __m256d c1 = _mm256_add_pd(cv, td);
                const __m256d d1 = _mm256_sub_pd(cv, td);
                const __m256d tc = Twiddled(c1, Twiddles(w, k, stride2));
                const __m256d tdd = Twiddled(d1, Twiddles(w, k + half, stride2));
                _mm256_storeu_pd(a, _mm256_add_pd(a1, tc));
                _mm256_storeu_pd(c, _mm256_sub_pd(a1, tc));
                _mm256_storeu_pd(b, _mm256_add_pd(b1, tdd));
                _mm256_storeu_pd(d, _mm256_sub_pd(b1, tdd));
            }
        }
    }
    for (; length <= m; length <<= 1) {
        const int32_t halfLength = length >> 1;
        const int32_t stride = m / length;
        for (int32_t start = 0; start < m; start += length) {
            for (int32_t k = 0; k < halfLength; k += 2) {
                double* p = z + 2 * (start + k);
                double* q = z + 2 * (start + k + halfLength);
                const __m256d pv = _mm256_loadu_pd(p);
                const __m256d tv = Twiddled(_mm256_loadu_pd(q), Twiddles(w, k, stride));
                _mm256_storeu_pd(q, _mm256_sub_pd(pv, tv));
                _mm256_storeu_pd(p, _mm256_add_pd(pv, tv));
            }
        }
    }
}

// The split below for k = 1 .. end - 1 (end <= n / 4), two k at a time with their l = m - k: the scalar
// loop's products and sums lane by lane. Returns the first k left to the scalar loop.
__attribute__((target("avx2"))) int32_t SplitAVX2(int32_t m, int32_t end, double* a, const double* c) noexcept
{
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d halves = _mm256_setr_pd(0.5, -0.5, 0.5, -0.5);
    int32_t k = 1;
    for (; k + 1 < end; k += 2) {
        const int32_t l = m - k;
        const __m256d zk = _mm256_loadu_pd(a + 2 * k);
        // (Z[l], Z[l - 1]), matching (Z[k], Z[k + 1]).
        const __m256d zl = _mm256_permute2f128_pd(_mm256_loadu_pd(a + 2 * (l - 1)), zk, 0x01);
        const __m256d sum = _mm256_add_pd(zk, zl);
        const __m256d diff = _mm256_sub_pd(zk, zl);
        // (er, ei) = 0.5 (zkr + zlr, zki - zli); (orr, oi) = (0.5 (zki + zli), -0.5 (zkr - zlr)).
        const __m256d e = _mm256_mul_pd(half, _mm256_blend_pd(sum, diff, 0xA));
        const __m256d o =
            _mm256_mul_pd(halves, _mm256_blend_pd(_mm256_permute_pd(sum, 0x5), _mm256_permute_pd(diff, 0x5), 0xA));
        const __m256d cv = _mm256_loadu_pd(c + 2 * k);
        // (cr orr, cr oi) and (ci oi, ci orr): tr is their first sum, ti their second difference.
        const __m256d p1 = _mm256_mul_pd(_mm256_movedup_pd(cv), o);
        const __m256d p2 = _mm256_mul_pd(_mm256_permute_pd(cv, 0xF), _mm256_permute_pd(o, 0x5));
        const __m256d t = _mm256_blend_pd(_mm256_add_pd(p1, p2), _mm256_sub_pd(p1, p2), 0xA);
        _mm256_storeu_pd(a + 2 * k, _mm256_add_pd(e, t));
        // (er - tr, ti - ei) for l and l - 1, stored in the order of the array.
        const __m256d y = _mm256_blend_pd(_mm256_sub_pd(e, t), _mm256_sub_pd(t, e), 0xA);
        _mm256_storeu_pd(a + 2 * (l - 1), _mm256_permute2f128_pd(y, y, 0x01));
    }
    return k;
}

bool HasAVX2() noexcept
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// In-place radix-2 complex transform (exp (-i ...)) of m points stored as (re, im) pairs.
void ComplexForward(int32_t m, double* z, const double* w, bool vectorised) noexcept
{
    // Bit-reversed order without branches, which the pattern of i < j would mispredict: every point
    // swaps with its partner or (when that comes first) with itself. Going from i - 1 to i flips the
    // trailing ones and the zero above them, so j flips as many leading bits; i + q m / 4 reverses to
    // j + 2, 1, 3 for q = 1, 2, 3, so one step of j serves four points.
    const auto swap = [z](int32_t i, int32_t j) noexcept {
        const int32_t k = i < j ? j : i;
        const __m128d zi = _mm_loadu_pd(z + 2 * i);
        const __m128d zk = _mm_loadu_pd(z + 2 * k);
        _mm_storeu_pd(z + 2 * i, zk);
        _mm_storeu_pd(z + 2 * k, zi);
    };
    if (m >= 4) {
        const int32_t q = m / 4;
        for (int32_t i = 0, j = 0; i < q; ++i) {
            if (i > 0)
                j ^= q - (q >> (__builtin_ctz(static_cast<uint32_t>(i)) + 1));
            // j is the reversal of i over the top bits of m: four times its reversal within q.
            const int32_t r = 4 * j;
            swap(i, r);
            swap(i + q, r + 2);
            swap(i + 2 * q, r + 1);
            swap(i + 3 * q, r + 3);
        }
    } else {
        for (int32_t i = 1, j = 0; i < m; ++i) {
            j ^= m - (m >> (__builtin_ctz(static_cast<uint32_t>(i)) + 1));
            swap(i, j);
        }
    }
    if (m >= 4 && vectorised && HasAVX2()) {
        ButterfliesAVX2(m, z, w);
        return;
    }
    for (int32_t length = 2; length <= m; length <<= 1) {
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
    const int32_t first = vectorised && HasAVX2() ? SplitAVX2(m, quarter, a, c) : 1;
    for (int32_t k = first; k <= m / 2; ++k) {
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
