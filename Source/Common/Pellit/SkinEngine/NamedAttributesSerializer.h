#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/Serializable.h"

#include <cstdint>
#include <string>

// The stored form of an attribute set: "namedValues" with "itemCount" and "item<i>" = {"name", "value"},
// pairs in ascending strcmp order of the names. Called on the thread that owns the set.
namespace Pellit::Serialization {

class CNamedAttributesSerializer : public virtual ISerialize
{
public:
    explicit CNamedAttributesSerializer(const Containers::IConstNamedAttributes& attributes) : attributes(attributes) {}
    bool Serialize(IWriteDataStream& stream) const override;

private:
    const Containers::IConstNamedAttributes& attributes;
};

class CNamedAttributesDeSerializer : public virtual IDeSerialize
{
public:
    explicit CNamedAttributesDeSerializer(Containers::INamedAttributes& attributes) : attributes(attributes) {}
    // Replaces the set's pairs with those read. A missing "namedValues" leaves the set empty and fails,
    // except on an incremental stream, where the previous pairs stay and the result is true.
    bool DeSerialize(IReadDataStream& stream) override;

private:
    Containers::INamedAttributes& attributes;
};

// Both directions over one set.
class CSerializableNamedAttributes : public virtual ISerializable
{
public:
    explicit CSerializableNamedAttributes(Containers::INamedAttributes& attributes)
        : serializer(attributes),
          deSerializer(attributes)
    {}
    bool Serialize(IWriteDataStream& stream) const override { return serializer.Serialize(stream); }
    bool DeSerialize(IReadDataStream& stream) override { return deSerializer.DeSerialize(stream); }

private:
    CNamedAttributesSerializer serializer;
    CNamedAttributesDeSerializer deSerializer;
};

// A map of named entries as "itemsCount" and "item<i>": each entry is written through the serializable
// object makeItem(name, value) returns; the first failed write ends it. The defines and the templates of
// the parser state are stored this way.
template <class Map, class MakeItem>
bool WriteItemsList(IWriteDataStream& stream, const Map& map, MakeItem makeItem)
{
    if (!stream.WriteInt32("itemsCount", static_cast<int32_t>(map.size())))
        return false;
    int32_t i = 0;
    for (const auto& [name, value] : map) {
        const auto item = makeItem(name, *value);
        if (!stream.WriteObject(("item" + std::to_string(i++)).c_str(), &item))
            return false;
    }
    return true;
}

// Reads what WriteItemsList wrote: each entry into a fresh Item handed to take. A count below 0 or above
// maxCount, or the first failed read, ends it with false.
template <class Item, class Take>
bool ReadItemsList(IReadDataStream& stream, int32_t maxCount, Take take)
{
    int32_t count = 0;
    if (!stream.ReadInt32("itemsCount", &count) || count < 0 || count > maxCount)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        Item item;
        if (!stream.ReadObject(("item" + std::to_string(i)).c_str(), &item))
            return false;
        take(item);
    }
    return true;
}

} // namespace Pellit::Serialization
