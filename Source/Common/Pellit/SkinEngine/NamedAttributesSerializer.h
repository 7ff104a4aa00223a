#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Serialization/Serializable.h"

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

} // namespace Pellit::Serialization
