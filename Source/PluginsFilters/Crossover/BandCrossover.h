#pragma once

#include <immintrin.h>

#include <bit>
#include <cstdint>
#include <memory>

// Complementary band splitting: a Butterworth low-pass cascade run twice gives the band, the allpass
// with the same poles gives band + remainder. Everything runs per sample in double precision and is
// flushed near the denormal range after every section.
namespace Pellit::Audio::DSP::Crossover {

// The flush bound: |x| below it (biased exponent 0 or 1, subnormals included) becomes +0.
inline constexpr double FlushBound = 0x1p-1021;

inline double FlushDenormal(double x) noexcept { return (x < 0.0 ? -x : x) < FlushBound ? 0.0 : x; }

// The exponent field of a float.
inline constexpr uint32_t FloatExponentBits = 0x7F800000u;

// Narrowed to float; a float with a zero exponent field (zero or subnormal) is stored as +0.
inline float StoreFloat(double x) noexcept
{
    const float f = static_cast<float>(x);
    return (std::bit_cast<uint32_t>(f) & FloatExponentBits) == 0 ? 0.0f : f;
}

struct CBiquadCoefficients
{
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// One second-order section's step, y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2, its products summed from
// the left. The vector kernels repeat it lane by lane (SectionSteps): their equality with this per-sample
// form rests on both taking the same products in the same order.
inline double SectionStep(const CBiquadCoefficients& k, double x, double x1, double x2, double y1, double y2) noexcept
{
    return k.b0 * x + k.b1 * x1 + k.b2 * x2 + k.a1 * y1 + k.a2 * y2;
}

// Which coefficients of a section the vector step reads. The identity forms hold for the coefficients
// ComputeCoefficients gives (CPipeline::identities) and spare loads: a low-pass section's b2 is its b0;
// an allpass section's a1 and a2 are its b1 and b0 negated, so that adding a1 y1 and a2 y2 is subtracting
// b1 y1 and b0 y2, which rounds the same. lowPassProducts: the low-pass form from the products b0 x,
// b0 x1 and b0 x2 in place of x, x1 and x2 (b1 x1 is twice b0 x1 bit for bit while b0 x1 is normal).
enum class ESectionForm
{
    general,
    lowPass,
    lowPassProducts,
    allPass
};

// SectionStep for N groups of four sections (the lanes of a vector) that share their coefficients, each
// product of one group beside the same product of the others. k(i) gives coefficient i (b0, b1, b2, a1,
// a2) at the point its products are taken, once for all groups.
template <ESectionForm Form, int32_t N, class Coefficient>
__attribute__((target("avx2"), always_inline)) inline void
SectionSteps(const Coefficient& k, const __m256d (&x)[N], const __m256d (&x1)[N], const __m256d (&x2)[N],
             const __m256d (&y1)[N], const __m256d (&y2)[N], __m256d (&y)[N]) noexcept
{
    // b0 and b1 for the allpass form's last two products.
    __m256d b0, b1;
    if constexpr (Form == ESectionForm::lowPassProducts) {
#pragma GCC unroll 2
        for (int32_t g = 0; g < N; ++g)
            y[g] = _mm256_add_pd(x[g], _mm256_add_pd(x1[g], x1[g]));
#pragma GCC unroll 2
        for (int32_t g = 0; g < N; ++g)
            y[g] = _mm256_add_pd(y[g], x2[g]);
    } else {
        b0 = k(0);
#pragma GCC unroll 2
        for (int32_t g = 0; g < N; ++g)
            y[g] = _mm256_mul_pd(b0, x[g]);
        b1 = k(1);
#pragma GCC unroll 2
        for (int32_t g = 0; g < N; ++g)
            y[g] = _mm256_add_pd(y[g], _mm256_mul_pd(b1, x1[g]));
        const __m256d b2 = Form == ESectionForm::lowPass ? b0 : k(2);
#pragma GCC unroll 2
        for (int32_t g = 0; g < N; ++g)
            y[g] = _mm256_add_pd(y[g], _mm256_mul_pd(b2, x2[g]));
    }
    if constexpr (Form == ESectionForm::allPass) {
#pragma GCC unroll 2
        for (int32_t g = 0; g < N; ++g)
            y[g] = _mm256_sub_pd(y[g], _mm256_mul_pd(b1, y1[g]));
#pragma GCC unroll 2
        for (int32_t g = 0; g < N; ++g)
            y[g] = _mm256_sub_pd(y[g], _mm256_mul_pd(b0, y2[g]));
    } else {
        const __m256d a1 = k(3);
#pragma GCC unroll 2
        for (int32_t g = 0; g < N; ++g)
            y[g] = _mm256_add_pd(y[g], _mm256_mul_pd(a1, y1[g]));
        const __m256d a2 = k(4);
#pragma GCC unroll 2
        for (int32_t g = 0; g < N; ++g)
            y[g] = _mm256_add_pd(y[g], _mm256_mul_pd(a2, y2[g]));
    }
}

// SectionSteps for one group of four sections.
template <ESectionForm Form = ESectionForm::general, class Coefficient>
__attribute__((target("avx2"), always_inline)) inline __m256d SectionStep4(const Coefficient& k, __m256d x, __m256d x1,
                                                                           __m256d x2, __m256d y1, __m256d y2) noexcept
{
    __m256d y[1];
    SectionSteps<Form, 1>(k, {x}, {x1}, {x2}, {y1}, {y2}, y);
    return y[0];
}

struct CSectionState
{
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
};

// State of one use of a cascade: its sections, the first-order stage and the order it was sized for.
// The section array has room for the bank's largest order; only the first order/2 entries are used.
struct CCascadeState
{
    CSectionState* sections = nullptr;
    double x1 = 0.0;
    double y1 = 0.0;
    int32_t order = 0;

    void Clear(int32_t capacity) noexcept;
};

// Sections added to: y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2.
template <typename T>
class BiquadFiltersCascadeProc
{
public:
    explicit BiquadFiltersCascadeProc(int32_t capacity = 0);
    BiquadFiltersCascadeProc(const BiquadFiltersCascadeProc& other);
    BiquadFiltersCascadeProc& operator=(const BiquadFiltersCascadeProc& other);
    virtual ~BiquadFiltersCascadeProc() = default;

    // Keeps existing sections, zeroes added ones; never reallocates within the capacity.
    void SetOrder(int32_t order) noexcept;
    int32_t GetSectionsCount() const noexcept { return sectionsCount; }

    // Replaces x by the cascade's output.
    static void Process(const BiquadFiltersCascadeProc& cascade, CCascadeState& state, T& x) noexcept;

    std::unique_ptr<CBiquadCoefficients[]> sections;
    // sin((i + 0.5) pi/N) of each section's pole angle, set with the order.
    std::unique_ptr<T[]> poleSines;
    int32_t capacity = 0;
    int32_t sectionsCount = 0;
    T oddB0 = 0;
    T oddB1 = 0;
    T oddA1 = 0;
    bool odd = false;
    T piOverN = 0;
};

template <typename T>
class ButterworthFilterProc : public BiquadFiltersCascadeProc<T>
{
public:
    explicit ButterworthFilterProc(int32_t capacity = 0) : BiquadFiltersCascadeProc<T>(capacity) {}
};

struct CCrossover
{
    explicit CCrossover(int32_t capacity) : lowPass(capacity), allPass(capacity) {}

    ButterworthFilterProc<double> lowPass;
    ButterworthFilterProc<double> allPass;
};

// The polynomial sine and cosine of CutoffSinCos, shared with its four-lane form.
namespace SinCosConstants {
constexpr double Limit = 1e6;
constexpr double TwoOverPi = 6.36619772367581382433e-01;
// pi/2 in three parts, the first two of 33 bits.
constexpr double PiOver2A = 1.57079632673412561417e+00;
constexpr double PiOver2B = 6.07710050630396597660e-11;
constexpr double PiOver2C = 2.02226624879595063154e-21;
constexpr double S1 = -1.66666666666666324348e-01;
constexpr double S2 = 8.33333333332248946124e-03;
constexpr double S3 = -1.98412698298579493134e-04;
constexpr double S4 = 2.75573137070700676789e-06;
constexpr double S5 = -2.50507602534068634195e-08;
constexpr double S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02;
constexpr double C2 = -1.38888888888741095749e-03;
constexpr double C3 = 2.48015872894767294178e-05;
constexpr double C4 = -2.75573143513906633035e-07;
constexpr double C5 = 2.08757232129817482790e-09;
constexpr double C6 = -1.13596475577881948265e-11;
} // namespace SinCosConstants

// Sine and cosine of a cut-off: a polynomial form whose every operation the vector kernels repeat lane
// by lane, so that coefficients computed four at a time equal those computed one by one. Within 1e6
// radians it is accurate to about an ulp; beyond, and for non-finite w, it is the C library's. Any
// thread.
void CutoffSinCos(double w, double& s, double& c) noexcept;

// The cut-off the coefficients are computed from: w held just above 0 and at most 0.95 pi, just below
// Nyquist (a NaN gives the lowest), where every section stays stable.
double StableCrossoverW(double w) noexcept;

// Coefficients of both cascades for the normalised cut-off w (radians per sample), from StableCrossoverW(w).
void ComputeCoefficients(CCrossover& crossover, double w) noexcept;

// Frames after which a crossover's impulse response (band, remainder and compensation alike: they share
// the low-pass poles, the band through them twice) has decayed below level; 0 without sections.
int32_t RingFrames(const CCrossover& crossover, double level) noexcept;

// One block of one audio channel through a crossover, in the straightforward per-sample form. The
// ramp (w, its increment, the increment of the increment; terms used: rampTerms) advances every
// sample, and the coefficients follow after odd samples. rampW may be null when rampTerms < 2.
void SplitReference(CCrossover& crossover, CCascadeState& lowPass1, CCascadeState& lowPass2, CCascadeState& allPass,
                    const float* remainderIn, int32_t inStride, float* band, int32_t bandStride, float* remainderOut,
                    int32_t outStride, int32_t frames, double* rampW, double* rampD1, double* rampD2,
                    int32_t rampTerms) noexcept;

// acc -> AP(acc) + band, in the straightforward per-sample form; compensation may be null (last band).
void SumReference(const CCrossover* crossover, CCascadeState* compensation, const float* accumulator, int32_t accStride,
                  const float* band, int32_t bandStride, float* destination, int32_t destStride,
                  int32_t frames) noexcept;

} // namespace Pellit::Audio::DSP::Crossover
