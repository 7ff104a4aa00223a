/*
 * Splits a signal into a low band and a remainder, and sums bands back together. The band is the
 * input run twice through a Butterworth low pass; the remainder is the all pass of the input minus
 * that band, so the two add up to the all pass. SetOrder comes first and fixes the stages and
 * their pole sines, ComputeCoefficients then fills both cascades for a cutoff angle, and Process
 * runs them sample by sample. Filter histories live in CCascadeState, apart from the coefficients,
 * so one cascade can serve several histories.
 */
#include "PluginsFilters/Crossover/BandCrossover.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "PluginsFilters/Crossover/CrossoverHeldW.h"

namespace Pellit::Audio::DSP::Crossover {

// The caller passes a capacity no larger than its sections array. The history of the first-order
// stage is cleared as well, or an odd order would ring on from old samples.
void CCascadeState::Clear(int32_t capacity) noexcept
{
    for (int32_t i = 0; i < capacity; ++i)
        sections[i] = CSectionState();
    x1 = 0.0;
    y1 = 0.0;
}

// A capacity of 0 or less allocates nothing, yet leaves a cascade that can run order 1, because
// the first-order stage needs no array.
template <typename T>
BiquadFiltersCascadeProc<T>::BiquadFiltersCascadeProc(int32_t capacity)
    : sections(capacity > 0 ? new CBiquadCoefficients[capacity] : nullptr),
      poleSines(capacity > 0 ? new T[capacity]() : nullptr),
      capacity(std::max(capacity, 0))
{}

// Delegating first allocates other.capacity entries, so the assignment finds enough room and just
// copies.
template <typename T>
BiquadFiltersCascadeProc<T>::BiquadFiltersCascadeProc(const BiquadFiltersCascadeProc& other)
    : BiquadFiltersCascadeProc(other.capacity)
{
    *this = other;
}

template <typename T>
BiquadFiltersCascadeProc<T>& BiquadFiltersCascadeProc<T>::operator=(const BiquadFiltersCascadeProc& other)
{
    if (this == &other)
        return *this;
    // Arrays grow but never shrink, so assigning from a cascade of equal or smaller capacity does
    // not allocate.
    if (capacity < other.capacity) {
        sections.reset(new CBiquadCoefficients[other.capacity]);
        poleSines.reset(new T[other.capacity]());
        capacity = other.capacity;
    }
    for (int32_t i = 0; i < other.capacity; ++i) {
        sections[i] = other.sections[i];
        poleSines[i] = other.poleSines[i];
    }
    sectionsCount = other.sectionsCount;
    oddB0 = other.oddB0;
    oddB1 = other.oddB1;
    oddA1 = other.oddA1;
    odd = other.odd;
    piOverN = other.piOverN;
    return *this;
}

// Order 5 gives 2 sections plus the first-order stage, piOverN = 36 degrees and the sines of 18
// and 54 degrees. Sections kept from the previous order still hold its coefficients, so
// ComputeCoefficients has to follow.
template <typename T>
void BiquadFiltersCascadeProc<T>::SetOrder(int32_t order) noexcept
{
    // Two orders per section plus one for the first-order stage is the most the arrays can hold.
    order = std::clamp(order, 0, 2 * capacity + 1);
    const int32_t count = order / 2;
    for (int32_t i = sectionsCount; i < count; ++i)
        sections[i] = CBiquadCoefficients();
    sectionsCount = count;
    odd = (order % 2) != 0;
    piOverN = order > 0 ? static_cast<T>(M_PI) / static_cast<T>(order) : T(0);
    // Fixed by the order: computed here rather than with every set of coefficients of a ramp.
    for (int32_t i = 0; i < count; ++i)
        poleSines[i] = std::sin((static_cast<T>(i) + T(0.5)) * piOverN);
}

// Filters one sample in place, each stage feeding the next. The state needs at least sectionsCount
// sections and must belong to this one signal path.
template <typename T>
void BiquadFiltersCascadeProc<T>::Process(const BiquadFiltersCascadeProc& cascade, CCascadeState& state, T& x) noexcept
{
    T v = x;
    for (int32_t i = 0; i < cascade.sectionsCount; ++i) {
        const CBiquadCoefficients& k = cascade.sections[i];
        CSectionState& s = state.sections[i];
        T y = SectionStep(k, v, s.x1, s.x2, s.y1, s.y2);
        // Flushed before it enters the history, since a decaying feedback would otherwise keep
        // computing with slow denormals.
        y = FlushDenormal(y);
        s.x2 = s.x1;
        s.x1 = v;
        s.y2 = s.y1;
        s.y1 = y;
        v = y;
    }
    if (cascade.odd) {
        // Feedback is added, not subtracted, so oddA1 carries the sign of the pole itself.
        T y = cascade.oddB0 * v + cascade.oddB1 * state.x1 + cascade.oddA1 * state.y1;
        y = FlushDenormal(y);
        state.x1 = v;
        state.y1 = y;
        v = y;
    }
    x = v;
}

// The member definitions are in this source file, so another sample type needs its own
// instantiation here to link.
template class BiquadFiltersCascadeProc<double>;

void CutoffSinCos(double w, double& s, double& c) noexcept
{
    using namespace SinCosConstants;
    // Written as a negated comparison so that NaN also takes the library path.
    if (!(std::fabs(w) <= Limit)) {
        s = std::sin(w);
        c = std::cos(w);
        return;
    }
    // w = k pi/2 + r with |r| <= pi/4; the products with the first two parts of pi/2 are exact.
    const double k = std::nearbyint(w * TwoOverPi);
    // Subtracting pi/2 in three parts keeps the digits that a single rounded product would lose
    // when w is close to a multiple of pi/2.
    const double r = ((w - k * PiOver2A) - k * PiOver2B) - k * PiOver2C;
    const double z = r * r;
    double ps = S6;
    ps = S5 + z * ps;
    ps = S4 + z * ps;
    ps = S3 + z * ps;
    ps = S2 + z * ps;
    ps = S1 + z * ps;
    // The leading r is added last, so rounding in the polynomial touches just the small
    // correction.
    const double sr = r + (r * z) * ps;
    double pc = C6;
    pc = C5 + z * pc;
    pc = C4 + z * pc;
    pc = C3 + z * pc;
    pc = C2 + z * pc;
    pc = C1 + z * pc;
    const double cr = (1.0 - 0.5 * z) + (z * z) * pc;
    // The quadrant swaps and negates the pair. For w = 2, k is 1 and r about 0.4292, so s = cos r
    // = 0.9093 and c = -sin r = -0.4161. Masking with 3 also maps negative k correctly: -1 becomes
    // 3.
    switch (static_cast<int64_t>(k) & 3) {
    case 0:
        s = sr;
        c = cr;
        break;
    case 1:
        s = cr;
        c = -sr;
        break;
    case 2:
        s = -sr;
        c = -cr;
        break;
    default:
        s = -cr;
        c = sr;
        break;
    }
}

double StableCrossoverW(double w) noexcept { return HeldCrossoverW(w); }

// Both cascades must have the same order, because the section count, the pole sines and the odd
// flag are read from the low pass alone.
void ComputeCoefficients(CCrossover& crossover, double w) noexcept
{
    w = StableCrossoverW(w);
    ButterworthFilterProc<double>& lp = crossover.lowPass;
    ButterworthFilterProc<double>& ap = crossover.allPass;
    double s, c;
    CutoffSinCos(w, s, c);
    const int32_t count = lp.sectionsCount;
    for (int32_t i = 0; i < count; ++i) {
        // At w = pi/2 and order 2, alpha is 0.7071 and g 0.5858, giving b0 = b2 = 0.2929, b1 =
        // 0.5858, a1 = 0 and a2 = -0.1716. The gain at 0 Hz is then 1.1716 / 1.1716 = 1.
        const double alpha = lp.poleSines[i] * s;
        const double g = 1.0 / (alpha + 1.0);
        CBiquadCoefficients& l = lp.sections[i];
        l.b1 = g * (1.0 - c);
        l.b0 = l.b1 * 0.5;
        l.b2 = l.b0;
        l.a1 = g * (2.0 * c);
        l.a2 = (alpha - 1.0) * g;
        CBiquadCoefficients& a = ap.sections[i];
        // The all pass mirrors its own feedback: b0 = -a2, b1 = -a1 and b2 = 1 up to rounding.
        // Sharing a1 and a2 with the low pass keeps the poles equal.
        a.b0 = (1.0 - alpha) * g;
        a.b1 = -(2.0 * c) * g;
        a.b2 = g * (alpha + 1.0);
        a.a1 = l.a1;
        a.a2 = l.a2;
    }
    if (lp.odd) {
        const double d = 1.0 / (c + s + 1.0);
        lp.oddB0 = s * d;
        lp.oddB1 = s * d;
        lp.oddA1 = (c - s + 1.0) * d;
        ap.oddB0 = (s - (c + 1.0)) * d;
        ap.oddB1 = 1.0;
        ap.oddA1 = -ap.oddB0;
    }
}

// Estimates how many frames the filters need to decay to level, a fraction between 0 and 1. The
// low pass alone is examined because the all pass has the same poles. A cascade without stages has
// radius 0 and returns 0.
int32_t RingFrames(const CCrossover& crossover, double level) noexcept
{
    // Slowest pole of y = x + a1 y1 + a2 y2 (and of the first-order stage).
    const ButterworthFilterProc<double>& lp = crossover.lowPass;
    double radius = lp.odd ? std::fabs(lp.oddA1) : 0.0;
    for (int32_t i = 0; i < lp.sectionsCount; ++i) {
        const double a1 = lp.sections[i].a1;
        const double a2 = lp.sections[i].a2;
        const double d = a1 * a1 + 4.0 * a2;
        // A negative d means a complex pair, whose radius is sqrt(-a2); otherwise the larger of
        // two real poles counts.
        const double r = d < 0.0 ? std::sqrt(-a2) : 0.5 * (std::fabs(a1) + std::sqrt(d));
        radius = std::max(radius, r);
    }
    // A pole on or outside the unit circle (a frequency beyond the layout's range) never rings down:
    // there is nothing to estimate.
    if (!(radius > 0.0 && radius < 1.0) || !(level > 0.0 && level < 1.0))
        return 0;
    // Twice the pure decay time: poles met twice (LP(LP(x))) and resonant gains of the sections
    // stretch the ring; the factor covers both with room.
    const double frames = 2.0 * std::ceil(std::log(level) / std::log(radius));
    // With radius 0.99 and level 0.001 the quotient 687.3 rounds up to 688 and doubles to 1376.
    return frames < 2147483647.0 ? static_cast<int32_t>(frames) : INT32_MAX;
}

// Each frame is read before either output is written, so remainderOut may be the input buffer at
// the same stride. rampTerms is at most 3; at 1 or less the ramp pointers are not read and the
// coefficients stay fixed.
void SplitReference(CCrossover& crossover, CCascadeState& lowPass1, CCascadeState& lowPass2, CCascadeState& allPass,
                    const float* remainderIn, int32_t inStride, float* band, int32_t bandStride, float* remainderOut,
                    int32_t outStride, int32_t frames, double* rampW, double* rampD1, double* rampD2,
                    int32_t rampTerms) noexcept
{
    double* ramp[3] = {rampW, rampD1, rampD2};
    for (int32_t s = 0; s < frames; ++s) {
        const double x = remainderIn[static_cast<ptrdiff_t>(s) * inStride];
        double lp = x;
        ButterworthFilterProc<double>::Process(crossover.lowPass, lowPass1, lp);
        // The second pass shares the coefficients but needs its own history, as its input is the
        // first pass's output.
        ButterworthFilterProc<double>::Process(crossover.lowPass, lowPass2, lp);
        double ap = x;
        ButterworthFilterProc<double>::Process(crossover.allPass, allPass, ap);
        const double r = FlushDenormal(ap - lp);
        band[static_cast<ptrdiff_t>(s) * bandStride] = StoreFloat(lp);
        remainderOut[static_cast<ptrdiff_t>(s) * outStride] = StoreFloat(r);
        if (rampTerms > 1) {
            // Steps the angle by forward differences, highest first. From w = 1, D1 = 0.1 and D2 =
            // 0.01 the first frame gives D1 = 0.11 and w = 1.11, the next 0.12 and 1.23. The
            // values are written back, so a following call can continue the ramp.
            for (int32_t m = rampTerms - 2; m >= 0; --m)
                *ramp[m] += *ramp[m + 1];
            // The angle moves every frame, but the costly coefficients are renewed after every
            // second one and apply from the next frame.
            if ((s & 1) != 0)
                ComputeCoefficients(crossover, *rampW);
        }
    }
}

// A null crossover gives a plain sum; otherwise compensation must be a valid state. The parts of a
// split add up to an all pass of its input, so an accumulator that bypassed that split takes the
// same all pass here to stay in phase.
void SumReference(const CCrossover* crossover, CCascadeState* compensation, const float* accumulator, int32_t accStride,
                  const float* band, int32_t bandStride, float* destination, int32_t destStride,
                  int32_t frames) noexcept
{
    for (int32_t s = 0; s < frames; ++s) {
        double a = accumulator[static_cast<ptrdiff_t>(s) * accStride];
        if (crossover != nullptr)
            ButterworthFilterProc<double>::Process(crossover->allPass, *compensation, a);
        const double y = FlushDenormal(static_cast<double>(band[static_cast<ptrdiff_t>(s) * bandStride]) + a);
        destination[static_cast<ptrdiff_t>(s) * destStride] = StoreFloat(y);
    }
}

// ---------------------------------------------------------------------------------------------------------

} // namespace Pellit::Audio::DSP::Crossover
