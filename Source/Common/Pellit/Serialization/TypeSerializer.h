#pragma once

#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/Serializable.h"

#include <string>

namespace Pellit::Serialization {

// Key under which a typed record stores its object's content: Base64 of "content" followed by the
// class id (for a braced GUID, 60 letters and digits, a valid XML name).
std::string MakeTypedContentKey(const char* classId);

// Reads an object's content under its Base64 key, or, failing that, under the plain "content" key of
// older data.
bool ReadTypedContent(IReadDataStream& stream, IDeSerialize* object, const char* classId);

// Writes the typed record of one object (null allowed): "isNull", then "type" (the class id) and the
// content under the content key. The object is borrowed.
class CTypeSerializer : public virtual ISerialize
{
public:
    CTypeSerializer() = default;
    explicit CTypeSerializer(const ITypeSerializable* object) : object(object) {}
    CTypeSerializer(const CTypeSerializer&) = default;
    CTypeSerializer& operator=(const CTypeSerializer&) = default;

    bool Serialize(IWriteDataStream& stream) const override;

    void SetObject(const ITypeSerializable* newObject) noexcept { object = newObject; }
    const ITypeSerializable* GetObject() const noexcept { return object; }

private:
    const ITypeSerializable* object = nullptr;
};

// Probes a typed record without creating anything: whether it holds an object, and of which class.
class CTypeDeSerializerTester : public virtual IDeSerialize
{
public:
    bool DeSerialize(IReadDataStream& stream) override;

    bool IsNull() const noexcept { return isNull; }
    const std::string& GetType() const noexcept { return type; }

private:
    bool isNull = true;
    std::string type;
};

} // namespace Pellit::Serialization
