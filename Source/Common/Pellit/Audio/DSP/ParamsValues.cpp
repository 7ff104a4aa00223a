/*
 * Holds parameter values in two forms: a range-checked array whose count changes only by copy
 * assignment, and an unchecked growable vector suited to per-block use. Either can be filled value
 * by value from any IConstParamsValues, while copies within one kind read the other's storage
 * directly.
 */
#include "Common/Pellit/Audio/DSP/ParamsValues.h"

#include <cstring>

namespace Pellit::Audio::DSP {

// CParamsValues

CParamsValues::CParamsValues(int32_t count, const double* source)
{
    if (count < 1)
        return;
    values = new double[static_cast<size_t>(count)];
    capacity = this->count = count;
    for (int32_t i = 0; i < count; ++i)
        values[i] = source ? source[i] : 0.0;
}

CParamsValues::CParamsValues(const CParamsValues& other) : CParamsValues(other.count, other.values) {}

// Starts as zeros of the source's count; a count below 1 leaves an empty object, and the loop does
// nothing.
CParamsValues::CParamsValues(const IConstParamsValues& source) : CParamsValues(source.GetCount(), nullptr)
{
    for (int32_t i = 0; i < count; ++i)
        values[i] = source.GetValue(i);
}

CParamsValues& CParamsValues::operator=(const CParamsValues& other)
{
    if (this == &other)
        return *this;
    // The new array is filled before the old one is freed, so a failed allocation leaves this
    // object unchanged. Unlike Assign, this takes over the other's count.
    double* fresh = other.count > 0 ? new double[static_cast<size_t>(other.count)] : nullptr;
    for (int32_t i = 0; i < other.count; ++i)
        fresh[i] = other.values[i];
    delete[] values;
    values = fresh;
    capacity = count = other.count > 0 ? other.count : 0;
    return *this;
}

CParamsValues::~CParamsValues()
{
    if (owned)
        delete[] values;
}

bool CParamsValues::Equals(const IConstParamsValues& other) const
{
    if (other.GetCount() != count)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!(values[i] == other.GetValue(i)))
            return false;
    return true;
}

void CParamsValues::SetIncrementsFrom(const IConstParamsValues& other, int32_t frames)
{
    if (other.GetCount() != count)
        return;
    // The result is a step per frame: a value of 6 against 2 over 4 frames becomes (6 - 2) * 0.25
    // = 1, so adding it 4 times to 2 reaches 6.
    const double f = frames != 0 ? 1.0 / frames : 0.0;
    for (int32_t i = 0; i < count; ++i)
        values[i] = frames != 0 ? (values[i] - other.GetValue(i)) * f : 0.0;
}

void CParamsValues::Assign(const IConstParamsValues& other)
{
    if (other.GetCount() != count)
        return;
    for (int32_t i = 0; i < count; ++i)
        values[i] = other.GetValue(i);
}

// CDynamicParamsValues

CDynamicParamsValues::CDynamicParamsValues(int32_t count, const double* source) : values(count > 0 ? count : 0)
{
    if (source && count > 0)
        std::memcpy(values.data, source, static_cast<size_t>(count) * sizeof(double));
}

CDynamicParamsValues::CDynamicParamsValues(const CDynamicParamsValues& other)
    : Containers::IConstCount(),
      Containers::IConstValueVector<double>(),
      Containers::IValueVector<double>(),
      values(other.values.count)
{
    if (other.values.count > 0)
        std::memcpy(values.data, other.values.data, static_cast<size_t>(other.values.count) * sizeof(double));
}

CDynamicParamsValues::CDynamicParamsValues(const IConstParamsValues& source) : values(source.GetCount())
{
    for (int32_t i = 0; i < values.count; ++i)
        values.data[i] = source.GetValue(i);
}

CDynamicParamsValues& CDynamicParamsValues::operator=(const CDynamicParamsValues& other)
{
    Assign(other);
    return *this;
}

void CDynamicParamsValues::Assign(const CDynamicParamsValues& other)
{
    if (this == &other)
        return;
    // Storage is kept when the count shrinks, so that per-block assignments never reallocate.
    values.SetCount(other.values.count, false);
    // The data pointer is read only after SetCount, since growing can move the storage.
    if (other.values.count > 0)
        std::memcpy(values.data, other.values.data, static_cast<size_t>(other.values.count) * sizeof(double));
}

void CDynamicParamsValues::Assign(const IConstParamsValues& other)
{
    if (this == &other)
        return;
    const int32_t n = other.GetCount();
    values.SetCount(n < 0 ? 0 : n, false);
    for (int32_t i = 0; i < values.count; ++i)
        values.data[i] = other.GetValue(i);
}

} // namespace Pellit::Audio::DSP
