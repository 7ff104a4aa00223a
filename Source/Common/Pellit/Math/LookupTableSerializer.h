/*
 * Stores a lookup table to a data stream and restores it, for any Table type that offers the
 * getters, setters and byte helpers used here. Both classes are thin adapters that keep a pointer
 * to the caller's table, so the table must outlive them. Writing sends the range through
 * WriteBound and the samples as one raw block. Reading gathers everything into locals, checks the
 * count against the block size and only then touches the table.
 */
#pragma once

#include "Common/Pellit/Math/LookupTable.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/Serializable.h"

#include <bit>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace Pellit::Serialization {

namespace LookupTableDetail {

// The stream method follows T at compile time: float uses WriteFloat, any other type goes through
// WriteDouble. ReadBound must make the same choice for the same T.
template <class T>
bool WriteBound(IWriteDataStream& stream, const char* key, const T& value)
{
    if constexpr (std::is_same_v<T, float>)
        return stream.WriteFloat(key, value);
    else
        return stream.WriteDouble(key, value);
}

template <class T>
bool ReadBound(IReadDataStream& stream, const char* key, T* value)
{
    if constexpr (std::is_same_v<T, float>)
        return stream.ReadFloat(key, value);
    else
        return stream.ReadDouble(key, value);
}

} // namespace LookupTableDetail

// Writes a table as "min", "max", "valuesCount" and "values" (the samples without guards, little-endian).
template <class Table>
class TLookupTableSerializer : public virtual ISerialize
{
public:
    explicit TLookupTableSerializer(const Table& table) noexcept : table(&table) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        using T = typename Table::ValueType;
        const int32_t n = table->GetCount();
        bool ok = LookupTableDetail::WriteBound<T>(stream, "min", table->GetMin());
        // The call stands before && ok so that it runs even after an earlier failure; the reverse
        // order would skip the remaining keys.
        ok = LookupTableDetail::WriteBound<T>(stream, "max", table->GetMax()) && ok;
        ok = stream.WriteInt32("valuesCount", n) && ok;
        const size_t bytes = static_cast<size_t>(n) * sizeof(T);
        if constexpr (std::endian::native == std::endian::little) {
            ok = stream.WriteData("values", table->GetSamples(), bytes) && ok;
        } else {
            // The table is const, so the swap works on a copy.
            std::vector<T> swapped(table->GetSamples(), table->GetSamples() + n);
            for (T& v : swapped)
                v = Table::ByteSwap(v);
            ok = stream.WriteData("values", swapped.data(), bytes) && ok;
        }
        return ok;
    }

private:
    const Table* table;
};

// Reads a table back. Stored data decides sizes, so a count that does not match the stored samples
// (wrong byte size, negative or huge count) fails the read and leaves the table as it was.
template <class Table>
class TLookupTableDeSerializer : public virtual IDeSerialize
{
public:
    explicit TLookupTableDeSerializer(Table& table) noexcept : table(&table) {}

    bool DeSerialize(IReadDataStream& stream) override
    {
        using T = typename Table::ValueType;
        const bool incremental = stream.IsIncremental();

        T min = table->GetMin();
        const bool minRead = LookupTableDetail::ReadBound<T>(stream, "min", &min);
        // On a plain stream a missing key means 0; on an incremental one the value preloaded from
        // the table stays.
        if (!minRead && !incremental)
            min = T(0);
        T max = table->GetMax();
        const bool maxRead = LookupTableDetail::ReadBound<T>(stream, "max", &max);
        if (!maxRead && !incremental)
            max = T(0);
        int32_t n = table->GetCount();
        if (!stream.ReadInt32("valuesCount", &n) && !incremental)
            n = 0;

        void* buffer = nullptr;
        uint32_t size = 0;
        const bool valuesRead = stream.ReadData("values", &buffer, &size);
        // Three floats need n = 3 and size = 12. The product is taken in 64 bits so that a huge n
        // cannot wrap onto a small size, and the last test leaves room to add the guards to n in
        // int32.
        const bool valuesMatch = valuesRead && n >= 0 &&
                                 static_cast<uint64_t>(size) == static_cast<uint64_t>(n) * sizeof(T) &&
                                 n <= INT32_MAX - Table::GuardCount;
        // Without "values" the stored samples stay, which only fits an unchanged count.
        const bool keepSamples = !valuesRead && n == table->GetCount();
        if (!valuesMatch && !keepSamples) {
            ReleaseData(buffer);
            return false;
        }
        const T oldMin = table->GetMin();
        const T oldMax = table->GetMax();
        table->SetMin(min);
        table->SetMax(max);
        if (valuesMatch) {
            try {
                table->SetValuesFromBytes(buffer, n);
            } catch (const std::bad_alloc&) {
                // The range was set before the samples, so it is put back when their allocation
                // fails.
                table->SetMin(oldMin);
                table->SetMax(oldMax);
                ReleaseData(buffer);
                return false;
            }
        }
        ReleaseData(buffer);
        // A plain read succeeds only when min, max and values were all found; an incremental one
        // may leave keys out.
        return (minRead && maxRead && valuesRead) || incremental;
    }

private:
    Table* table;
};

} // namespace Pellit::Serialization
