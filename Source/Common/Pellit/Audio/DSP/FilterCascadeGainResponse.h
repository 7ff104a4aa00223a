#pragma once

#include "Common/Pellit/Audio/DSP/BiquadFrequencyResponse.h"
#include "Common/Pellit/Core/DynamicVector.h"

namespace Pellit::Audio::DSP::Functions {

// Linear gain of a cascade of second-order sections, optionally preceded by one first-order section
// (the odd stage of an odd-order filter). Owners resize the sections and write their coefficients.
class CFilterCascadeGainResponse : public virtual Math::IFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CFilterCascadeGainResponse;

    using CSections =
        Core::TDynamicVector<CBiquadGain, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier<CBiquadGain>>;

    CSections biquads;
    bool useOddStage = false;
    CMonoQuadGain oddFilter;

    CFilterCascadeGainResponse() = default;
    CFilterCascadeGainResponse(const CFilterCascadeGainResponse&) = default;
    CFilterCascadeGainResponse& operator=(const CFilterCascadeGainResponse&) = default;

    // 1 / rate into every section and the odd stage; 0 for a rate of 0.
    void SetSampleRate(double sampleRate) noexcept;

    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override { return new CFilterCascadeGainResponse(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;
};

} // namespace Pellit::Audio::DSP::Functions
