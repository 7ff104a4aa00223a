#pragma once

#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/Serializable.h"

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

namespace Pellit::Serialization {

// Entries of a vector under prefix p: p + "Count" (int32) and p + i for each index i from 0.
// V is a TDynamicVector or an array type with the same `data` and `count` members (and, for the
// dynamic deserializer, SetCount (count, allowShrink)). Elements that serialize themselves are
// written and read as nested objects; int32 and double elements as numbers.

namespace VectorDetail {

inline std::string ItemKey(const char* prefix, int32_t index)
{
    std::string key(prefix != nullptr ? prefix : "");
    key += std::to_string(index);
    return key;
}

inline std::string CountKey(const char* prefix)
{
    std::string key(prefix != nullptr ? prefix : "");
    key += "Count";
    return key;
}

template <class T>
bool WriteElement(IWriteDataStream& stream, const char* key, const T& element)
{
    if constexpr (std::is_base_of_v<ISerialize, T>)
        return stream.WriteObject(key, &element);
    else if constexpr (std::is_same_v<T, int32_t>)
        return stream.WriteInt32(key, element);
    else if constexpr (std::is_same_v<T, double>)
        return stream.WriteDouble(key, element);
    else
        static_assert(std::is_base_of_v<ISerialize, T>, "no stream operation for this element type");
}

template <class T>
bool ReadElement(IReadDataStream& stream, const char* key, T& element)
{
    if constexpr (std::is_base_of_v<IDeSerialize, T>)
        return stream.ReadObject(key, &element);
    else if constexpr (std::is_same_v<T, int32_t>)
        return stream.ReadInt32(key, &element);
    else if constexpr (std::is_same_v<T, double>)
        return stream.ReadDouble(key, &element);
    else
        static_assert(std::is_base_of_v<IDeSerialize, T>, "no stream operation for this element type");
}

} // namespace VectorDetail

template <class V>
class TVectorSerializer : public virtual ISerialize
{
public:
    // Both borrowed.
    TVectorSerializer(const V* vector, const char* prefix) noexcept : vector(vector), prefix(prefix) {}

    // Every element is written even after one fails.
    bool Serialize(IWriteDataStream& stream) const override
    {
        if (vector == nullptr)
            return false;
        const int32_t count = vector->count;
        bool ok = stream.WriteInt32(VectorDetail::CountKey(prefix).c_str(), count);
        for (int32_t i = 0; i < count; ++i)
            ok = VectorDetail::WriteElement(stream, VectorDetail::ItemKey(prefix, i).c_str(), vector->data[i]) && ok;
        return ok;
    }

private:
    const V* vector;
    const char* prefix;
};

// Reads the items of a vector whose count is already right.
template <class V>
class TVectorDeSerializer : public virtual IDeSerialize
{
public:
    TVectorDeSerializer(V* vector, const char* prefix) noexcept : vector(vector), prefix(prefix) {}

    // A failed item leaves that element as the read left it; on an incremental stream missing items
    // are unchanged values and do not fail the read.
    bool DeSerialize(IReadDataStream& stream) override { return ReadItems(stream); }

protected:
    bool ReadItems(IReadDataStream& stream)
    {
        if (vector == nullptr)
            return false;
        bool ok = true;
        for (int32_t i = 0; i < vector->count; ++i)
            ok = VectorDetail::ReadElement(stream, VectorDetail::ItemKey(prefix, i).c_str(), vector->data[i]) && ok;
        return ok || stream.IsIncremental();
    }

    V* vector;
    const char* prefix;
};

// Reads the count first and resizes the vector to it. A count that the stream cannot hold (negative,
// or more items than the stream has entries) fails the read before anything is resized, and so does
// running out of memory while resizing.
template <class V>
class TDynamicVectorDeSerializer : public TVectorDeSerializer<V>
{
public:
    TDynamicVectorDeSerializer(V* vector, const char* prefix) noexcept : TVectorDeSerializer<V>(vector, prefix) {}

    bool DeSerialize(IReadDataStream& stream) override
    {
        if (this->vector == nullptr)
            return false;
        int32_t count = 0;
        const bool countRead = stream.ReadInt32(VectorDetail::CountKey(this->prefix).c_str(), &count);
        if (countRead) {
            if (count < 0)
                return false;
            const int64_t entries = stream.GetEntriesCount();
            if (!stream.IsIncremental() && entries >= 0 && count > entries)
                return false;
            try {
                this->vector->SetCount(count, true);
            } catch (const std::bad_alloc&) {
                return false;
            }
        } else if (!stream.IsIncremental()) {
            return false;
        }
        const bool items = this->ReadItems(stream);
        return countRead && items;
    }
};

} // namespace Pellit::Serialization
