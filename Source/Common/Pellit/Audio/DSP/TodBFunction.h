#pragma once

#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Runtime/ObjectFactory.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"

namespace Pellit::Audio::DSP::Functions {

// A linear gain in decibels, limited to [minimum, maximum]; gains of 0 or less (and NaN) give the
// minimum. With a minimum above the maximum every result is the maximum.
class CTodBFunction : public virtual Math::IFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CTodBFunction;

    double mindB;
    double maxdB;

    CTodBFunction(double minimum, double maximum) noexcept : mindB(minimum), maxdB(maximum) {}
    CTodBFunction(const CTodBFunction&) = default;
    CTodBFunction& operator=(const CTodBFunction&) = default;

    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override { return new CTodBFunction(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A missing key reads as 0 dB (not the factory's range) unless the reader is incremental.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;
};

} // namespace Pellit::Audio::DSP::Functions

namespace Pellit::Runtime {

// The factory makes the display range the mixer uses.
template <>
struct TObjectCreator<Audio::DSP::Functions::CTodBFunction, Math::IFunction>
{
    static Math::IFunction* Create() { return new Audio::DSP::Functions::CTodBFunction(-200.0, 200.0); }
};

} // namespace Pellit::Runtime
