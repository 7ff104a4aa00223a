/*
 * Evaluates the gain and phase of second-order and first-order recursive filters from their
 * coefficients, and stores those coefficients in data streams. Evaluate scales its argument by
 * invSampleRate to cycles per sample, and GainAt or PhaseAt then asks ComputeTerms for the
 * numerator and denominator on the unit circle. The output coefficients are those added in the
 * recurrence, as in y[n] = ... + outputCoeff1 * y[n-1], hence their minus signs in the
 * denominator.
 */
#include "Common/Pellit/Audio/DSP/BiquadFrequencyResponse.h"

#include "Common/Pellit/Serialization/DataStream.h"

#include <cmath>

namespace Pellit::Audio::DSP::Functions {

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr double InvTwoPi = 0.15915494309189535;

// Squaring drops the signs of ni and di, so their differing sign conventions do not matter here. A
// zero denominator with a nonzero numerator gives infinity.
double Magnitude(double nr, double ni, double dr, double di) noexcept
{
    return std::sqrt(nr * nr + ni * ni) / std::sqrt(dr * dr + di * di);
}

// A key that cannot be read takes its default, unless the reader is incremental (unchanged value).
bool ReadField(Serialization::IReadDataStream& stream, const char* key, double& field, double fallback)
{
    // The result tells whether the key was read, so a field that took its fallback still reports
    // false.
    if (stream.ReadDouble(key, &field))
        return true;
    if (!stream.IsIncremental())
        field = fallback;
    return false;
}

} // namespace

double PhaseInTurns(double p, double q) noexcept
{
    const double r = std::sqrt(p * p + q * q);
    // A zero vector has no angle, and dividing by r would give NaN.
    if (r == 0.0)
        return 0.0;
    const double t = std::acos(p / r) * InvTwoPi;
    // acos covers just the upper half turn, so a negative q is mirrored into the lower half. For p
    // = 0 and q = -1, t is 0.25 and the result 0.75.
    return q >= 0.0 ? t : 1.0 - t;
}

void CBiquadFrequencyResponse::ComputeTerms(double f, double& nr, double& ni, double& dr, double& di) const noexcept
{
    // Here f is in cycles per sample, so 0.5 is half the sample rate. ni is the negated imaginary
    // part of the numerator, while di has the denominator's true sign; PhaseAt relies on this
    // difference.
    const double w = TwoPi * f;
    const double c1 = std::cos(w), s1 = std::sin(w);
    const double c2 = std::cos(2.0 * w), s2 = std::sin(2.0 * w);
    nr = inputCoeff0 + inputCoeff1 * c1 + inputCoeff2 * c2;
    ni = inputCoeff1 * s1 + inputCoeff2 * s2;
    dr = 1.0 - outputCoeff1 * c1 - outputCoeff2 * c2;
    di = outputCoeff1 * s1 + outputCoeff2 * s2;
}

bool CBiquadFrequencyResponse::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteDouble("inputCoeff0", inputCoeff0);
    // The call stands before "&& ok", so the remaining fields are still written after one fails.
    ok = stream.WriteDouble("inputCoeff1", inputCoeff1) && ok;
    ok = stream.WriteDouble("inputCoeff2", inputCoeff2) && ok;
    ok = stream.WriteDouble("outputCoeff1", outputCoeff1) && ok;
    ok = stream.WriteDouble("outputCoeff2", outputCoeff2) && ok;
    ok = stream.WriteDouble("invSampleRate", invSampleRate) && ok;
    return ok;
}

bool CBiquadFrequencyResponse::DeSerialize(Serialization::IReadDataStream& stream)
{
    // These defaults describe a filter that passes its input unchanged, with a gain of 1. Each key
    // is tried even after an earlier one failed, so no field is skipped.
    bool ok = ReadField(stream, "inputCoeff0", inputCoeff0, 1.0);
    ok = ReadField(stream, "inputCoeff1", inputCoeff1, 0.0) && ok;
    ok = ReadField(stream, "inputCoeff2", inputCoeff2, 0.0) && ok;
    ok = ReadField(stream, "outputCoeff1", outputCoeff1, 0.0) && ok;
    ok = ReadField(stream, "outputCoeff2", outputCoeff2, 0.0) && ok;
    ok = ReadField(stream, "invSampleRate", invSampleRate, 0.0) && ok;
    // An incremental reader may omit keys without this counting as failure; otherwise a missing
    // key gives false although the field holds its default.
    return ok || stream.IsIncremental();
}

// The gain holds its value above half the sample rate; the phase is 0 there.
template <class Response>
double GainAt(const Response& r, double f)
{
    // With a sample rate of 48000, x = 30000 gives f = 0.625, which is evaluated as 0.5.
    if (f > 0.5)
        f = 0.5;
    double nr, ni, dr, di;
    r.ComputeTerms(f, nr, ni, dr, di);
    return Magnitude(nr, ni, dr, di);
}

template <class Response>
double PhaseAt(const Response& r, double f)
{
    if (f > 0.5)
        return 0.0;
    double nr, ni, dr, di;
    r.ComputeTerms(f, nr, ni, dr, di);
    // Both angles are taken from conjugates, so the difference is the phase lag in turns, positive
    // for a delay. A pure one-sample delay (inputCoeff1 = 1, the others 0) at f = 0.25 gives 0.25
    // - 0. The result is not wrapped and can lie between -1 and 1.
    return PhaseInTurns(nr, ni) - PhaseInTurns(dr, -di);
}

double CBiquadGain::Evaluate(double x) const { return GainAt(*this, x * invSampleRate); }

double CBiquadPhaseShift::Evaluate(double x) const { return PhaseAt(*this, x * invSampleRate); }

// Same sign conventions as the second-order version, so GainAt and PhaseAt serve both. With
// inputCoeff0 = 0.1, inputCoeff1 = 0 and outputCoeff1 = 0.9, the gain is 0.1 / 0.1 = 1 at f = 0
// and 0.1 / 1.9, about 0.053, at f = 0.5.
void CMonoQuadFrequencyResponse::ComputeTerms(double f, double& nr, double& ni, double& dr, double& di) const noexcept
{
    const double w = TwoPi * f;
    const double c1 = std::cos(w), s1 = std::sin(w);
    nr = inputCoeff0 + inputCoeff1 * c1;
    ni = inputCoeff1 * s1;
    dr = 1.0 - outputCoeff1 * c1;
    di = outputCoeff1 * s1;
}

bool CMonoQuadFrequencyResponse::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteDouble("inputCoeff0", inputCoeff0);
    ok = stream.WriteDouble("inputCoeff1", inputCoeff1) && ok;
    ok = stream.WriteDouble("outputCoeff1", outputCoeff1) && ok;
    ok = stream.WriteDouble("invSampleRate", invSampleRate) && ok;
    return ok;
}

bool CMonoQuadFrequencyResponse::DeSerialize(Serialization::IReadDataStream& stream)
{
    // Unlike the second-order case, inputCoeff0 falls back to 0, so a response read without any
    // keys has a gain of 0.
    bool ok = ReadField(stream, "inputCoeff0", inputCoeff0, 0.0);
    ok = ReadField(stream, "inputCoeff1", inputCoeff1, 0.0) && ok;
    ok = ReadField(stream, "outputCoeff1", outputCoeff1, 0.0) && ok;
    ok = ReadField(stream, "invSampleRate", invSampleRate, 0.0) && ok;
    return ok || stream.IsIncremental();
}

double CMonoQuadGain::Evaluate(double x) const { return GainAt(*this, x * invSampleRate); }

double CMonoQuadPhaseShift::Evaluate(double x) const { return PhaseAt(*this, x * invSampleRate); }

} // namespace Pellit::Audio::DSP::Functions
