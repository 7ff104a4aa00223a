/*
 * Puts serializable objects on the clipboard as XML text and brings them back. Both copy calls end
 * in CopyObject, which builds the document and names its format with MakeFormatName. The queries
 * and pastes walk the clipboard through ForEachPrivateFormat, which splits such names back into id
 * and data type and lets a visitor pick one by returning true. Where the content matters,
 * ParsePayload turns the block into a document first. To recreate an object, a caller gets an
 * empty one from CreatePastedObject and fills it with Paste.
 */
#include "Common/Pellit/Serialization/ObjectClipboard.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/System/Clipboard.h"

namespace Pellit::Serialization {

namespace {

// Copying and pasting must agree on these three names; ParsePayload refuses a document whose root
// is named differently.
constexpr const char* kRoot = "ClipboardData";
constexpr const char* kDataType = "DataType";
constexpr const char* kData = "Data";

struct FormatParts
{
    std::string id;
    std::string dataType;
};

bool SplitFormatName(const char* name, FormatParts& parts)
{
    const size_t prefix = std::strlen(CObjectClipboard::kFormatPrefix);
    if (name == nullptr || std::strncmp(name, CObjectClipboard::kFormatPrefix, prefix) != 0)
        return false;
    const char* rest = name + prefix;
    // The first "]-" after the prefix ends the id, so a data type may contain that sequence but an
    // id may not. A rest of "a]-b" gives id "a" and data type "b"; "a]-b]-c" gives "a" and "b]-c".
    const char* sep = std::strstr(rest, "]-");
    if (sep == nullptr)
        return false;
    parts.id.assign(rest, static_cast<size_t>(sep - rest));
    parts.dataType.assign(sep + 2);
    return true;
}

bool TypeMatches(const std::string& formatType, const char* wanted)
{
    // Equality is tried first, then whether the format's type is a class registered for the wanted
    // interface. wanted must not be null; the callers test that beforehand.
    return formatType == wanted || Runtime::IsObjectFactoryRegistered(formatType.c_str(), wanted);
}

// Parses the payload of a clipboard block, never reading past the block's size: the block comes from
// memory that any program may have written.
bool ParsePayload(Core::IConstBuffer* buffer, CXmlDataObject& xml)
{
    if (buffer == nullptr)
        return false;
    const char* text = static_cast<const char*>(buffer->GetData());
    const size_t size = buffer->GetSize();
    if (text == nullptr || size == 0)
        return false;
    const void* nul = std::memchr(text, '\0', size);
    // The text ends at the first NUL, or at the block's end if there is none: a 16-byte block with
    // a NUL at index 10 gives length 10.
    const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
    return xml.Parse(text, length) && xml.GetRootName() != nullptr && std::strcmp(xml.GetRootName(), kRoot) == 0;
}

// Visits the private formats of the clipboard, in order, while it stays open; stops when the visitor
// returns true. Returns whether a visitor stopped it.
bool ForEachPrivateFormat(System::IClipboard* clipboard, const char* id,
                          const std::function<bool(const char* name, const FormatParts&)>& visit)
{
    if (clipboard == nullptr)
        return false;
    // The iterator is owned here and freed on every return path. Having none gives the same answer
    // as finding no match.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(clipboard->GetFormats());
    if (!formats)
        return false;
    for (formats->First(); !formats->IsDone(); formats->Next()) {
        FormatParts parts;
        if (!SplitFormatName(formats->GetValue(), parts))
            continue;
        // A null id accepts any id, while an empty one accepts only formats written without an id.
        if (id != nullptr && parts.id != id)
            continue;
        if (visit(formats->GetValue(), parts))
            return true;
    }
    return false;
}

} // namespace

char* CObjectClipboard::MakeFormatName(const char* id, const char* dataType)
{
    // The inverse of SplitFormatName. A null id or data type is left empty, but the brackets and
    // the dash stay so that the name can still be split.
    std::string name = kFormatPrefix;
    if (id != nullptr)
        name += id;
    name += "]-";
    if (dataType != nullptr)
        name += dataType;
    char* out = new char[name.size() + 1];
    std::memcpy(out, name.c_str(), name.size() + 1);
    return out;
}

bool CObjectClipboard::Clear() { return clipboard != nullptr && clipboard->Clear(); }

bool CObjectClipboard::CopyObject(const ISerialize* object, const char* classId, const char* dataType, const char* id)
{
    if (clipboard == nullptr || object == nullptr)
        return false;
    std::unique_ptr<char[]> format(MakeFormatName(id, dataType));
    CXmlDataObject xml(kRoot);
    // The class id is optional. Without it Paste still works, but CreatePastedObject has no class
    // to create and returns null.
    if (classId != nullptr && !xml.WriteString(kDataType, classId))
        return false;
    if (!xml.WriteObject(kData, object))
        return false;
    char* printed = nullptr;
    if (!xml.PrintToString(&printed) || printed == nullptr)
        return false;
    std::unique_ptr<char[]> text(printed);
    const size_t length = std::strlen(text.get());
    // SetData takes a 32-bit length, and the terminating NUL is stored too: 10 characters go out
    // as 11 bytes.
    if (length + 1 > static_cast<size_t>(INT32_MAX))
        return false;
    return clipboard->SetData(text.get(), static_cast<int32_t>(length + 1), format.get());
}

bool CObjectClipboard::Copy(const ISerialize* object, const char* dataType, const char* id)
{
    return CopyObject(object, nullptr, dataType, id);
}

bool CObjectClipboard::CopyTyped(const ITypeSerializable* object, const char* dataType, const char* id)
{
    if (object == nullptr)
        return false;
    const char* classId = object->GetClassID();
    // With the class id as data type, readers can match the format by its name alone, either
    // directly or through an interface the class is registered for.
    return CopyObject(object, classId, dataType != nullptr ? dataType : classId, id);
}

bool CObjectClipboard::IsDataAvailable(const char* dataType, const char* id)
{
    return ForEachPrivateFormat(clipboard, id, [&](const char*, const FormatParts& parts) {
        return dataType == nullptr || TypeMatches(parts.dataType, dataType);
    });
}

bool CObjectClipboard::IsObjectAvailable(const char* interfaceId, const char* id)
{
    if (interfaceId == nullptr)
        return false;
    bool result = false;
    ForEachPrivateFormat(clipboard, id, [&](const char* name, const FormatParts& parts) {
        // The data type is itself a class registered for the interface, so the payload need not be
        // fetched or parsed.
        if (Runtime::IsObjectFactoryRegistered(parts.dataType.c_str(), interfaceId)) {
            result = true;
            return true;
        }
        if (parts.dataType != interfaceId)
            return false;
        // The format names only the interface: the payload's class id decides.
        std::unique_ptr<Core::IConstBuffer> data(clipboard->GetData(name));
        CXmlDataObject xml(kRoot);
        char* classId = nullptr;
        if (ParsePayload(data.get(), xml) && xml.ReadString(kDataType, &classId) && classId != nullptr)
            result = Runtime::IsObjectFactoryRegistered(classId, interfaceId);
        ReleaseString(classId);
        // Ends the walk even when the payload did not qualify, so the first format naming the
        // interface decides and later ones are not tried.
        return true;
    });
    return result;
}

bool CObjectClipboard::Paste(IDeSerialize* object, const char* dataType, const char* id)
{
    if (object == nullptr)
        return false;
    bool result = false;
    ForEachPrivateFormat(clipboard, id, [&](const char* name, const FormatParts& parts) {
        // A null data type takes the first private format with a matching id.
        if (dataType != nullptr && !TypeMatches(parts.dataType, dataType))
            return false;
        std::unique_ptr<Core::IConstBuffer> data(clipboard->GetData(name));
        CXmlDataObject xml(kRoot);
        // The object is touched only after the payload has parsed under the expected root. The
        // first matching format settles the result, even if reading it fails.
        result = ParsePayload(data.get(), xml) && xml.ReadObject(kData, object);
        return true;
    });
    return result;
}

void* CObjectClipboard::CreatePastedObject(const char* interfaceId, const char* id)
{
    if (interfaceId == nullptr)
        return nullptr;
    void* created = nullptr;
    ForEachPrivateFormat(clipboard, id, [&](const char* name, const FormatParts& parts) {
        if (!TypeMatches(parts.dataType, interfaceId))
            return false;
        std::unique_ptr<Core::IConstBuffer> data(clipboard->GetData(name));
        CXmlDataObject xml(kRoot);
        char* classId = nullptr;
        // The class comes from the payload, not from the format name, which may hold just the
        // interface id. The object's own data is not read here; that is left to Paste.
        if (ParsePayload(data.get(), xml) && xml.ReadString(kDataType, &classId) && classId != nullptr)
            created = Runtime::CreateRuntimeObject(classId, interfaceId);
        ReleaseString(classId);
        return true;
    });
    return created;
}

} // namespace Pellit::Serialization
