#pragma once

#include "Common/Pellit/Math/Function.h"

namespace Pellit::Math {

// The flat curve: the same value for every x. SetValue is a plain store (no notification), so an
// owner may change the value between evaluations on its own thread.
class CConstantFunction : public virtual IFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CConstantFunction;

    explicit CConstantFunction(double value = 0.0) noexcept : value(value) {}
    CConstantFunction(const CConstantFunction& other) noexcept : value(other.value) {}
    CConstantFunction& operator=(const CConstantFunction& other) noexcept
    {
        value = other.value;
        return *this;
    }

    void SetValue(double newValue) noexcept { value = newValue; }
    double GetValue() const noexcept { return value; }

    // Equal when neither value is below or above the other (so a NaN equals anything).
    bool operator==(const CConstantFunction& other) const noexcept
    {
        return !(value < other.value) && !(value > other.value);
    }
    bool operator!=(const CConstantFunction& other) const noexcept { return !(*this == other); }

    double Evaluate(double) const override { return value; }
    IFunction* Clone() const override { return new CConstantFunction(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    double value;
};

// The flat surface: the same value for every (x, y).
class CConstantBinaryFunction : public virtual IBinaryFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CConstantBinaryFunction;

    explicit CConstantBinaryFunction(double value = 0.0) noexcept : value(value) {}
    CConstantBinaryFunction(const CConstantBinaryFunction& other) noexcept : value(other.value) {}
    CConstantBinaryFunction& operator=(const CConstantBinaryFunction& other) noexcept
    {
        value = other.value;
        return *this;
    }

    void SetValue(double newValue) noexcept { value = newValue; }
    double GetValue() const noexcept { return value; }

    double Evaluate(double, double) const override { return value; }
    IBinaryFunction* Clone() const override { return new CConstantBinaryFunction(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    double value;
};

// Reads "value": a missing key gives 0.0 and failure on plain data, and keeps the value (success) on an
// incremental stream. Shared by the constant classes.
bool ReadConstantValue(Serialization::IReadDataStream& stream, double& value);

} // namespace Pellit::Math
