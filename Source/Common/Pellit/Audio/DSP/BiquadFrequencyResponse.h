#pragma once

#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"

// Frequency responses of one filter section, as functions of a frequency in Hz. Sections add their
// feedback terms: y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + a1 y[n-1] + a2 y[n-2]. Gains are linear,
// phase shifts are lags in turns. Owners write the coefficient fields directly.
namespace Pellit::Audio::DSP::Functions {

// The angle of (p, q) as a fraction of a turn, in [0, 1); 0 for the origin.
double PhaseInTurns(double p, double q) noexcept;

// Second-order section.
class CBiquadFrequencyResponse : public virtual Math::IFunction
{
public:
    double inputCoeff0 = 1.0;
    double inputCoeff1 = 0.0;
    double inputCoeff2 = 0.0;
    double outputCoeff1 = 0.0;
    double outputCoeff2 = 0.0;
    double invSampleRate = 0.0;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    // Numerator and denominator of H at the normalised frequency f (cycles per sample).
    void ComputeTerms(double f, double& nr, double& ni, double& dr, double& di) const noexcept;
};

class CBiquadGain : public CBiquadFrequencyResponse
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CBiquadGain;

    CBiquadGain() = default;
    CBiquadGain(const CBiquadGain&) = default;
    CBiquadGain& operator=(const CBiquadGain&) = default;

    // Frequencies above Nyquist give the gain at Nyquist.
    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override { return new CBiquadGain(*this); }
    const char* GetClassID() const override { return ClassId; }
};

class CBiquadPhaseShift : public CBiquadFrequencyResponse
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CBiquadPhaseShift;

    CBiquadPhaseShift() = default;
    CBiquadPhaseShift(const CBiquadPhaseShift&) = default;

    // 0 above Nyquist; otherwise unwrapped, in (-1, 1).
    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override { return new CBiquadPhaseShift(*this); }
    const char* GetClassID() const override { return ClassId; }
};

// First-order section (b2 = a2 = 0). Every field defaults to 0, b0 too.
class CMonoQuadFrequencyResponse : public virtual Math::IFunction
{
public:
    double inputCoeff0 = 0.0;
    double inputCoeff1 = 0.0;
    double outputCoeff1 = 0.0;
    double invSampleRate = 0.0;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    // Numerator and denominator of the response at f, in cycles per sample.
    void ComputeTerms(double f, double& nr, double& ni, double& dr, double& di) const noexcept;
};

class CMonoQuadGain : public CMonoQuadFrequencyResponse
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CMonoQuadGain;

    CMonoQuadGain() = default;
    CMonoQuadGain(const CMonoQuadGain&) = default;
    CMonoQuadGain& operator=(const CMonoQuadGain&) = default;

    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override { return new CMonoQuadGain(*this); }
    const char* GetClassID() const override { return ClassId; }
};

class CMonoQuadPhaseShift : public CMonoQuadFrequencyResponse
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CMonoQuadPhaseShift;

    CMonoQuadPhaseShift() = default;
    CMonoQuadPhaseShift(const CMonoQuadPhaseShift&) = default;

    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override { return new CMonoQuadPhaseShift(*this); }
    const char* GetClassID() const override { return ClassId; }
};

} // namespace Pellit::Audio::DSP::Functions
