#pragma once

#include "Common/Pellit/Math/Function.h"

namespace Pellit::Math {

// The plain constant: one stored number. SetValue is a plain store without notification.
class CConstant : public virtual IConstant
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CConstant;

    explicit CConstant(double value = 0.0) noexcept : value(value) {}
    CConstant(const CConstant& other) noexcept : value(other.value) {}
    CConstant& operator=(const CConstant& other) noexcept
    {
        value = other.value;
        return *this;
    }

    void SetValue(double newValue) noexcept { value = newValue; }

    double GetValue() const override { return value; }
    IConstant* Clone() const override { return new CConstant(*this); }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A missing "value" gives 0.0 and failure on plain data; an incremental stream keeps the value.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    double value;
};

} // namespace Pellit::Math
