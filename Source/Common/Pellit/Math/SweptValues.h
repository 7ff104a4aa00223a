#pragma once

#include "Common/Pellit/Core/DynamicVector.h"
#include "Common/Pellit/Math/Function.h"

#include <cstdint>

namespace Pellit::Math {

// A bounded history of samples of one value, as a function of time: Evaluate (t) is the value t seconds
// before the newest sample (t <= 0), interpolated linearly, and the default where no sample is held.
// Samples live in a power-of-two ring. One thread at a time: the owner adds samples from its timer
// and must not let a reader evaluate meanwhile.
class CSweptValues : public virtual IFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CSweptValues;

    CSweptValues() = default;
    CSweptValues(const CSweptValues&) = default;
    CSweptValues& operator=(const CSweptValues&) = default;

    // Starts a new, empty history of n rounded up to a power of two (0 gives 1, 100 gives 128).
    void SetCapacity(uint32_t n);
    // Refused (false, nothing changes) when the time does not follow the newest sample strictly, and
    // on a history that has no capacity yet.
    bool AddPoint(double time, double value);
    void SetDuration(double seconds) noexcept { duration = seconds; }
    void SetDefaultValue(double value) noexcept { defaultValue = value; }

    int32_t GetCapacity() const noexcept { return values.count; }
    int32_t GetPointsCount() const noexcept { return pointsCount; }
    int32_t GetCurrentIndex() const noexcept { return currentIndex; }
    double GetPointsPerSecond() const noexcept { return pointsPerSecond; }
    double GetDuration() const noexcept { return duration; }
    double GetDefaultValue() const noexcept { return defaultValue; }

    double Evaluate(double t) const override;
    IFunction* Clone() const override { return new CSweptValues(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    using Doubles = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier<double>>;

    void Drop() noexcept;

    double defaultValue = 0.0;
    Doubles values;
    Doubles times;
    int32_t currentIndex = -1;
    int32_t mask = 0;
    int32_t pointsCount = 0;
    double duration = 0.0;
    double pointsPerSecond = 0.0;
};

// The same history for whole curves: Evaluate (t, x) is the recorded curves evaluated at x, t seconds
// before the newest one. The curves and the default function are owned.
class CSweptCurvesFunction : public virtual IBinaryFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CSweptCurvesFunction;

    CSweptCurvesFunction();
    CSweptCurvesFunction(const CSweptCurvesFunction& other);
    CSweptCurvesFunction& operator=(const CSweptCurvesFunction&) = delete;
    ~CSweptCurvesFunction() override;

    void SetCapacity(uint32_t n);
    // Stores a clone of the curve.
    bool AddPoint(double time, const IFunction& curve);
    void SetDuration(double seconds) noexcept { duration = seconds; }
    // Stores a clone of the function.
    void SetDefaultFunction(const IFunction& function);

    int32_t GetCapacity() const noexcept { return curves.count; }
    int32_t GetPointsCount() const noexcept { return pointsCount; }
    const IFunction& GetDefaultFunction() const noexcept { return *defaultFunction; }

    double Evaluate(double t, double x) const override;
    IBinaryFunction* Clone() const override { return new CSweptCurvesFunction(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    using Curves = Core::TDynamicVector<IFunction*>;
    using Doubles = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier<double>>;

    void DestroyCurves() noexcept;
    void Drop();
    bool ReadCurves(Serialization::IReadDataStream& stream);
    bool ReadDefaultFunction(Serialization::IReadDataStream& stream);
    // A slot without a curve (possible in stored data) reads as the default.
    double ValueAt(int32_t slot, double x) const
    {
        const IFunction* curve = curves.data[slot];
        return curve != nullptr ? curve->Evaluate(x) : defaultFunction->Evaluate(x);
    }

    IFunction* defaultFunction;
    Curves curves;
    Doubles times;
    int32_t currentIndex = -1;
    int32_t mask = 0;
    int32_t pointsCount = 0;
    double duration = 0.0;
    double pointsPerSecond = 0.0;
};

} // namespace Pellit::Math
