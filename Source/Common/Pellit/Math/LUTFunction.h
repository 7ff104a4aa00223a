/*
 * Evaluates functions from tables of float or double samples, with the interpolation fixed by the
 * table type. TLUTFunction looks x up directly. TCircularLUTFunction holds a TLUTFunction and
 * turns x into a sample position, which it shifts, wraps and tests against a window of valid
 * samples. TDeprecatedCircularLUTFunction shifts x itself and then uses the plain lookup. In the
 * ring, count sets the wrap length and is kept apart from the table's own sample count, so code
 * that resizes one must resize the other.
 */
#pragma once

#include "Common/Pellit/Containers/Count.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Math/LookupTable.h"
#include "Common/Pellit/Math/LookupTableSerializer.h"
#include "Common/Pellit/Serialization/DataStream.h"

#include <cstddef>
#include <cstdint>

namespace Pellit::Math {

// The six table types behind the registered lookup-table functions.
using CFloatSplineTable = Core::TLookupTable<float, Core::TConstrainedSplineInterpolator<float, float>>;
using CFloatLinearTable = Core::TLookupTable<float, Core::TLinearInterpolator<float, float>>;
using CFloatNearestTable = Core::TLookupTable<float, Core::TNearestInterpolator<float, float>>;
using CDoubleSplineTable = Core::TLookupTable<double, Core::TConstrainedSplineInterpolator<double, double>>;
using CDoubleLinearTable = Core::TLookupTable<double, Core::TLinearInterpolator<double, double>>;
using CDoubleNearestTable = Core::TLookupTable<double, Core::TNearestInterpolator<double, double>>;

// Maps a table type to the id its function returns from GetClassID. A table type without a
// specialisation fails to compile where ClassId is initialised; the two traits further down work
// the same way.
template <class Table>
struct TLUTFunctionClassId; // only the specialisations below exist
template <>
struct TLUTFunctionClassId<CFloatSplineTable>
{
    static constexpr const char* Value = Runtime::ClassIds::LUTFunction_Float_ConstrainedSpline;
};
template <>
struct TLUTFunctionClassId<CFloatLinearTable>
{
    static constexpr const char* Value = Runtime::ClassIds::LUTFunction_Float_Linear;
};
template <>
struct TLUTFunctionClassId<CFloatNearestTable>
{
    static constexpr const char* Value = Runtime::ClassIds::LUTFunction_Float_Nearest;
};
template <>
struct TLUTFunctionClassId<CDoubleSplineTable>
{
    static constexpr const char* Value = Runtime::ClassIds::LUTFunction_Double_ConstrainedSpline;
};
template <>
struct TLUTFunctionClassId<CDoubleLinearTable>
{
    static constexpr const char* Value = Runtime::ClassIds::LUTFunction_Double_Linear;
};
template <>
struct TLUTFunctionClassId<CDoubleNearestTable>
{
    static constexpr const char* Value = Runtime::ClassIds::LUTFunction_Double_Nearest;
};

// The double linear and double nearest tables have no entry here, so a ring over either does not
// compile.
template <class Table>
struct TCircularLUTFunctionClassId; // only the specialisations below exist
template <>
struct TCircularLUTFunctionClassId<CFloatSplineTable>
{
    static constexpr const char* Value = Runtime::ClassIds::CircularLUTFunction_Float_ConstrainedSpline;
};
template <>
struct TCircularLUTFunctionClassId<CFloatLinearTable>
{
    static constexpr const char* Value = Runtime::ClassIds::CircularLUTFunction_Float_Linear;
};
template <>
struct TCircularLUTFunctionClassId<CFloatNearestTable>
{
    static constexpr const char* Value = Runtime::ClassIds::CircularLUTFunction_Float_Nearest;
};
template <>
struct TCircularLUTFunctionClassId<CDoubleSplineTable>
{
    static constexpr const char* Value = Runtime::ClassIds::CircularLUTFunction_Double_ConstrainedSpline;
};

template <class Table>
struct TDeprecatedCircularLUTFunctionClassId; // only the specialisation below exists
template <>
struct TDeprecatedCircularLUTFunctionClassId<CFloatSplineTable>
{
    static constexpr const char* Value = Runtime::ClassIds::DeprecatedCircularLUTFunction_Float_ConstrainedSpline;
};

// f (x) is the table's value at x (a float table reads x rounded to the nearest float). Evaluate
// allocates nothing and runs in constant time; a table without samples gives 0.
template <class Table>
class TLUTFunction : public virtual IFunction
{
public:
    using T = typename Table::ValueType;
    static constexpr const char* ClassId = TLUTFunctionClassId<Table>::Value;

    // With no samples and no function to sample, Evaluate gives 0 until the table is filled or
    // read.
    TLUTFunction() : table(0, nullptr, T(0), T(0)) {}
    TLUTFunction(int32_t count, T (*function)(T), T min, T max) : table(count, function, min, max) {}
    TLUTFunction(const TLUTFunction&) = default;
    TLUTFunction& operator=(const TLUTFunction&) = default;

    // Nothing derived from the table is cached here, so changes made through this reference show
    // in the next Evaluate.
    Table& GetTable() noexcept { return table; }
    const Table& GetTable() const noexcept { return table; }

    double Evaluate(double x) const override { return static_cast<double>(table.GetValue(static_cast<T>(x))); }
    // One virtual call covers n points. The table receives the double arrays as they are, so x is
    // not converted to T here; both arrays must hold n values.
    void EvaluateSweep(const double* x, double* y, size_t n) const override { table.GetValues(x, y, n); }
    IFunction* Clone() const override { return new TLUTFunction(*this); }
    const char* GetClassID() const override { return ClassId; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        // The table is written through an adapter, whereas the ring below can pass its function
        // member to the stream directly.
        const Serialization::TLookupTableSerializer<Table> writer(table);
        return stream.WriteObject("table", &writer);
    }

    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        Serialization::TLookupTableDeSerializer<Table> reader(table);
        return stream.ReadObject("table", &reader);
    }

protected:
    // Protected because the deprecated ring evaluates on the table itself, after shifting x.
    Table table;
};

// A lookup-table function read as a ring: the position is shifted by offset samples and wraps once;
// the window from currentIndex up to limit (exclusive, wrapping) holds the valid samples, and outside
// it the sample at currentIndex is returned.
template <class Table>
class TCircularLUTFunction : public virtual IFunction, public virtual Containers::ICount
{
public:
    using T = typename Table::ValueType;
    static constexpr const char* ClassId = TCircularLUTFunctionClassId<Table>::Value;

    // The window fields all start at 0, so limit equals currentIndex and the whole ring counts as
    // valid.
    TCircularLUTFunction() : TCircularLUTFunction(0, nullptr, T(0), T(0)) {}
    TCircularLUTFunction(int32_t count, T (*function)(T), T min, T max)
        : function(count, function, min, max),
          count(count)
    {}
    TCircularLUTFunction(const TCircularLUTFunction&) = default;
    TCircularLUTFunction& operator=(const TCircularLUTFunction&) = default;

    // Resizing the table through this reference leaves count unchanged; SetCount changes both.
    Table& GetTable() noexcept { return function.GetTable(); }
    const Table& GetTable() const noexcept { return function.GetTable(); }
    // Takes sample positions, not x values, and stores them unchecked. Evaluate depends on all
    // three together.
    void SetWindow(int32_t newOffset, int32_t newCurrentIndex, int32_t newLimit) noexcept
    {
        offset = newOffset;
        currentIndex = newCurrentIndex;
        limit = newLimit;
    }
    int32_t GetOffset() const noexcept { return offset; }
    int32_t GetCurrentIndex() const noexcept { return currentIndex; }
    int32_t GetLimit() const noexcept { return limit; }

    int32_t GetCount() const override { return count; }
    // Keeps the wrap length and the table size equal. The window is not adjusted, so after
    // shrinking it may point past the last sample.
    void SetCount(int32_t n) override
    {
        count = n;
        function.GetTable().SetCount(n);
    }

    // Goes from x to a clamped value, to a sample position, to a wrapped position, and then either
    // interpolates or holds one sample. With min 0, scale 4, count 5 and offset 3, x = 0.5 gives p
    // = 2 + 3 = 5; wrap is 4, so p becomes 1.
    double Evaluate(double x) const override
    {
        const Table& table = function.GetTable();
        const int32_t samples = table.GetCount();
        // Without samples the hold branch would compute samples - 1 = -1 as its index.
        if (samples <= 0)
            return 0.0;
        T v = static_cast<T>(x);
        // NaN is not above the maximum, but it fails v >= min as well, so the negated test sends
        // it to the minimum. Written as v < min, the test would let NaN through into p.
        if (v > table.GetMax())
            v = table.GetMax();
        else if (!(v >= table.GetMin()))
            v = table.GetMin();
        T p = (v - table.GetMin()) * table.GetScale() + static_cast<T>(offset);
        // In T, so that a stored count at the int32 limits cannot overflow.
        const T wrap = static_cast<T>(count) - T(1);
        // The ring is count - 1 positions long, so its last sample shares a place with its first:
        // with count 5, p = 4 becomes 0. The subtraction happens once, so an offset beyond one
        // turn is not fully wrapped.
        if (p >= wrap)
            p = p - wrap;

        const T start = static_cast<T>(currentIndex);
        const T end = static_cast<T>(limit);
        // Equal bounds mean a full window, not an empty one. With currentIndex 1 and limit 3, p =
        // 2.5 is interpolated and p = 3 is held. With currentIndex 3 and limit 1 the window runs
        // over the seam: 3.5 and 0.5 are interpolated, and 1 up to but excluding 3 is held.
        bool interpolate;
        if (limit == currentIndex)
            interpolate = true;
        else if (limit > currentIndex)
            interpolate = start <= p && p < end;
        else
            interpolate = !(end <= p && p < start);
        if (!interpolate) {
            // Stored windows are not trusted to lie inside the table.
            int32_t hold = currentIndex;
            // Clamps against the table's own sample count, because the count field is read
            // separately and may differ. With 5 samples, a currentIndex of 7 holds sample 4.
            if (hold < 0)
                hold = 0;
            else if (hold >= samples)
                hold = samples - 1;
            return static_cast<double>(table.GetSample(hold));
        }
        // p is already in samples, so it goes to the positional lookup; GetValue would take it for
        // an x value.
        return static_cast<double>(table.GetValueAtPosition(p));
    }

    IFunction* Clone() const override { return new TCircularLUTFunction(*this); }
    const char* GetClassID() const override { return ClassId; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        // Every write is attempted even after one fails, and the result is true when all five
        // succeed.
        bool ok = stream.WriteObject("function", &function);
        ok = stream.WriteInt32("offset", offset) && ok;
        ok = stream.WriteInt32("currentIndex", currentIndex) && ok;
        ok = stream.WriteInt32("count", count) && ok;
        ok = stream.WriteInt32("limit", limit) && ok;
        return ok;
    }

    // A key that cannot be read leaves its field unchanged.
    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        bool ok = stream.ReadObject("function", &function);
        ok = stream.ReadInt32("offset", &offset) && ok;
        ok = stream.ReadInt32("currentIndex", &currentIndex) && ok;
        // Sets the wrap length alone; the table keeps the size that the function record gave it.
        ok = stream.ReadInt32("count", &count) && ok;
        ok = stream.ReadInt32("limit", &limit) && ok;
        // An incremental read succeeds even with keys missing; a full read needs all five.
        return ok || stream.IsIncremental();
    }

private:
    // Held by value, so the defaulted copy, and with it Clone, copies the table along with the
    // window.
    TLUTFunction<Table> function;
    // Counted in samples, unlike offsetValue in the deprecated ring, which is a distance in x.
    int32_t offset = 0;
    int32_t currentIndex = 0;
    int32_t count = 0;
    // The first position past the window; equal to currentIndex it opens the whole ring.
    int32_t limit = 0;
};

// The older ring, shifted by a distance in x; kept so that stored objects of its class still load.
template <class Table>
class TDeprecatedCircularLUTFunction : public TLUTFunction<Table>
{
public:
    using T = typename Table::ValueType;
    static constexpr const char* ClassId = TDeprecatedCircularLUTFunctionClassId<Table>::Value;

    TDeprecatedCircularLUTFunction() = default;
    TDeprecatedCircularLUTFunction(int32_t count, T (*function)(T), T min, T max)
        : TLUTFunction<Table>(count, function, min, max)
    {}
    TDeprecatedCircularLUTFunction(const TDeprecatedCircularLUTFunction&) = default;

    void SetOffsetValue(float value) noexcept { offsetValue = value; }
    float GetOffsetValue() const noexcept { return offsetValue; }

    double Evaluate(double x) const override
    {
        const Table& table = this->table;
        // The shift is added in float, before the conversion to T.
        T v = static_cast<T>(static_cast<float>(x) + offsetValue);
        // Wraps once, by the width of the range: with min 0, max 1 and an offset of 0.25, x = 0.9
        // becomes 1.15 and then 0.15. A value below the minimum is not wrapped and goes to the
        // table as it is.
        if (v > table.GetMax())
            v = v - (table.GetMax() - table.GetMin());
        return static_cast<double>(table.GetValue(v));
    }

    IFunction* Clone() const override { return new TDeprecatedCircularLUTFunction(*this); }
    const char* GetClassID() const override { return ClassId; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        // The base writes its table key into this same record, not into a nested function object
        // as the ring does. Stored objects depend on that layout.
        bool ok = TLUTFunction<Table>::Serialize(stream);
        ok = stream.WriteFloat("offsetValue", offsetValue) && ok;
        return ok;
    }

    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        // The float is read even if the table failed. Incremental streams get no exception here,
        // so a missing offsetValue makes the result false.
        bool ok = TLUTFunction<Table>::DeSerialize(stream);
        ok = stream.ReadFloat("offsetValue", &offsetValue) && ok;
        return ok;
    }

private:
    float offsetValue = 0.0f;
};

} // namespace Pellit::Math
