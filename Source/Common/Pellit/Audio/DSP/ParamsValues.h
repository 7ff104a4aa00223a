#pragma once

#include <cstdint>

#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/Core/DynamicVector.h"

namespace Pellit::Audio::DSP {

using IConstParamsValues = Containers::IConstValueVector<double>;
using IParamsValues = Containers::IValueVector<double>;

// A fixed count of parameter values; every access is checked against the count.
class CParamsValues : public virtual IParamsValues
{
public:
    // Values copied from the array, or all 0.0 without one; a count below 1 allocates nothing.
    explicit CParamsValues(int32_t count = 0, const double* values = nullptr);
    CParamsValues(const CParamsValues& other);
    explicit CParamsValues(const IConstParamsValues& source);
    CParamsValues& operator=(const CParamsValues& other);
    ~CParamsValues() override;

    int32_t GetCount() const override { return count; }
    // 0.0 outside the count.
    double GetValue(int32_t index) const override { return index >= 0 && index < count ? values[index] : 0.0; }
    // Ignored outside the count.
    void SetValue(int32_t index, double value) override
    {
        if (index >= 0 && index < count)
            values[index] = value;
    }

    bool Equals(const IConstParamsValues& other) const;
    // value = (value - other) / frames for equal counts; 0 frames gives zeros; unequal counts change nothing.
    void SetIncrementsFrom(const IConstParamsValues& other, int32_t frames);
    // Copies the values when the counts are equal; otherwise nothing changes.
    void Assign(const IConstParamsValues& other);

private:
    int32_t capacity = 0;
    int32_t count = 0;
    bool owned = true;
    double* values = nullptr;
};

// A growable vector of parameter values without range checks: callers index within the count they set.
// Used on the audio thread; Assign keeps the storage when the count shrinks.
class CDynamicParamsValues : public virtual IParamsValues
{
public:
    using ValueStorage = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier<double>>;

    // count values from the array; without one the values are undefined until written.
    explicit CDynamicParamsValues(int32_t count = 0, const double* values = nullptr);
    CDynamicParamsValues(const CDynamicParamsValues& other);
    explicit CDynamicParamsValues(const IConstParamsValues& source);
    CDynamicParamsValues& operator=(const CDynamicParamsValues& other);
    ~CDynamicParamsValues() override = default;

    int32_t GetCount() const override { return values.count; }
    double GetValue(int32_t index) const override { return values.data[index]; }
    void SetValue(int32_t index, double value) override { values.data[index] = value; }

    // Takes the other's count (storage grows when needed, never shrinks) and copies its values as one block.
    void Assign(const CDynamicParamsValues& other);
    // Takes the other's count without giving storage back, then copies value by value.
    void Assign(const IConstParamsValues& other);
    // Sets the count without giving storage back; new values are undefined.
    void SetCount(int32_t count) { values.SetCount(count < 0 ? 0 : count, false); }

    double* GetData() noexcept { return values.data; }
    const double* GetData() const noexcept { return values.data; }
    int32_t GetCapacity() const noexcept { return values.capacity; }

private:
    ValueStorage values;
};

} // namespace Pellit::Audio::DSP
