/*
 * Writes and probes typed records: a null flag, then the class id, then the content under a key
 * derived from that id. Writer and readers build this key with the same function, so changing it
 * orphans stored content.
 */
#include "Common/Pellit/Serialization/TypeSerializer.h"

#include "Common/Pellit/CoreUtilities/BinaryTextCodecs.h"

#include <memory>

namespace Pellit::Serialization {

std::string MakeTypedContentKey(const char* classId)
{
    std::string source("content");
    if (classId != nullptr)
        source += classId;
    // A braced GUID has 38 characters; with the 7 of "content" that makes 45 bytes, a multiple of
    // 3, so the key carries no '=' padding.
    std::unique_ptr<char[]> encoded(CoreUtilities::Base64Encode(source.data(), source.size()));
    return std::string(encoded ? encoded.get() : "");
}

bool ReadTypedContent(IReadDataStream& stream, IDeSerialize* object, const char* classId)
{
    if (object == nullptr)
        return false;
    return stream.ReadObject(MakeTypedContentKey(classId).c_str(), object) || stream.ReadObject("content", object);
}

bool CTypeSerializer::Serialize(IWriteDataStream& stream) const
{
    const bool isNull = object == nullptr;
    const bool nullWritten = stream.WriteBool("isNull", isNull);
    if (!nullWritten || isNull)
        return nullWritten;
    const char* classId = object->GetClassID();
    if (classId == nullptr)
        return true;
    if (!stream.WriteString("type", classId))
        return false;
    return stream.WriteObject(MakeTypedContentKey(classId).c_str(), object);
}

bool CTypeDeSerializerTester::DeSerialize(IReadDataStream& stream)
{
    // Reset first, so a reused tester never reports the previous record when this read fails.
    isNull = true;
    type.clear();
    bool storedNull = false;
    if (!stream.ReadBool("isNull", &storedNull))
        return false;
    if (storedNull)
        return true;
    char* text = nullptr;
    const bool typeRead = stream.ReadString("type", &text) && text != nullptr;
    if (typeRead) {
        isNull = false;
        type = text;
    }
    ReleaseString(text);
    return typeRead;
}

} // namespace Pellit::Serialization
