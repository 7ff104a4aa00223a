/*
 * Turns the value of a model object into an "Export" document or a clipboard entry, and back.
 * Files and clipboard share one layout, with the value under a single content key, and both ways
 * of reading end in ReadContent, which tests the value before the object is changed. Files carry
 * their type names as strings inside the document, whereas the clipboard functions pass them along
 * as the entry's type. Failures are reported only through the bool results; showing them is left
 * to the caller.
 */
#include "Common/Pellit/AppEngine/UI/ObjectData.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Common/Pellit/AppEngine/Model/ModelObjectSerialization.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/ObjectClipboard.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/System/Files.h"

namespace Pellit::AppEngine {

namespace {

using DataModel::Objects::ICaptureParam;
using DataModel::Objects::ICaptureString;

// Takes over a buffer made with new[] and frees it after copying; null gives an empty string.
std::string Take(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

// Used for writing, for reading and in CContentView's comparison, so all of them must keep to this
// one name. Another name would make existing files unreadable.
constexpr const char* ContentKey = "content";

// Accepts any object: tells only that the key holds one.
class CPresenceProbe : public virtual Serialization::IDeSerialize
{
public:
    // Reads nothing from the stream, so the result of ReadObject depends on the key and not on
    // what the object holds.
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }
};

// Reads through to the document as an incremental stream would, so that a value that cannot be read
// leaves the object as it was, and records whether the content itself could be read.
class CContentView : public virtual Serialization::IReadDataStream
{
public:
    // Keeps a reference only: the inner stream must outlive the view.
    explicit CContentView(Serialization::IReadDataStream& inner) : inner(inner) {}

    bool IsIncremental() const override { return true; }
    bool ReadObject(const char* key, Serialization::IDeSerialize* object) override
    {
        // The inner stream does the reading and knows nothing of this view, so only the key asked
        // for here is recorded, not the keys read inside the nested object.
        return Record(key, inner.ReadObject(key, object));
    }
    bool ReadData(const char* key, void** data, size_t* size) override
    {
        return Record(key, inner.ReadData(key, data, size));
    }
    bool ReadData(const char* key, void** data, uint32_t* size) override
    {
        return Record(key, inner.ReadData(key, data, size));
    }
    bool ReadString(const char* key, char** text) override { return Record(key, inner.ReadString(key, text)); }
    bool ReadDouble(const char* key, double* value) override { return Record(key, inner.ReadDouble(key, value)); }
    bool ReadFloat(const char* key, float* value) override { return Record(key, inner.ReadFloat(key, value)); }
    bool ReadInt64(const char* key, int64_t* value) override { return Record(key, inner.ReadInt64(key, value)); }
    bool ReadInt32(const char* key, int32_t* value) override { return Record(key, inner.ReadInt32(key, value)); }
    bool ReadBool(const char* key, bool* value) override { return Record(key, inner.ReadBool(key, value)); }
    bool ReadDataInto(const char* key, void* buffer, size_t* size) override
    {
        return Record(key, inner.ReadDataInto(key, buffer, size));
    }
    const Containers::IConstNamedAttributes* GetContext() const override { return inner.GetContext(); }

    bool ContentRead() const noexcept { return contentRead; }

private:
    // Passes the result through unchanged and notes it when the key is the content key. If that
    // key is read more than once, the last result counts.
    bool Record(const char* key, bool result)
    {
        if (key != nullptr && std::strcmp(key, ContentKey) == 0)
            contentRead = result;
        return result;
    }

    Serialization::IReadDataStream& inner;
    // Starts as false, so a read that never asks for the content counts as failed.
    bool contentRead = false;
};

// The object's value under "content", checked before anything is set.
bool ReadContent(Serialization::IReadDataStream& stream, Runtime::IDynamicObject* object)
{
    if (object == nullptr)
        return false;
    // The kind of object decides the test: a parameter needs a finite number, a string needs
    // readable text, and anything else needs only the key to be there. An infinity under the key
    // returns false here, with the parameter still at its old value.
    if (Runtime::GetDynamicInterface<ICaptureParam>(object) != nullptr) {
        double value = 0.0;
        if (!stream.ReadDouble(ContentKey, &value) || !std::isfinite(value))
            return false;
    } else if (Runtime::GetDynamicInterface<ICaptureString>(object) != nullptr) {
        char* text = nullptr;
        const bool read = stream.ReadString(ContentKey, &text);
        // The text is read only to learn whether it can be read, then released. The real read
        // below fetches it again.
        Serialization::ReleaseString(text);
        if (!read)
            return false;
    } else {
        CPresenceProbe probe;
        if (!stream.ReadObject(ContentKey, &probe))
            return false;
    }
    CContentView view(stream);
    // Both results are needed: the view calls itself incremental, so success of the call alone is
    // not taken as proof that the content was read.
    return DeSerializeModelObject(view, ContentKey, object) && view.ContentRead();
}

// Lets the clipboard write a model object through the same call that SaveObjectFile uses. The
// object is borrowed and must outlive the serializer.
class CModelObjectSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CModelObjectSerializer(Runtime::IDynamicObject* object) : object(object) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return SerializeModelObject(stream, ContentKey, object);
    }

private:
    Runtime::IDynamicObject* object;
};

class CModelObjectDeserializer : public virtual Serialization::IDeSerialize
{
public:
    explicit CModelObjectDeserializer(Runtime::IDynamicObject* object) : object(object) {}
    // Its result tells the clipboard whether the entry was usable. The type names are not compared
    // here, as PasteModelObject gives them to the clipboard.
    bool DeSerialize(Serialization::IReadDataStream& stream) override { return ReadContent(stream, object); }

private:
    Runtime::IDynamicObject* object;
};

} // namespace

// Copy, paste and the availability check all build the type here, so an entry copied from one kind
// of object is asked for under the same name later. Without a data type, the result is the bare
// prefix.
std::string MakeObjectClipboardType(Runtime::IDynamicObject* object)
{
    const char* dataType = GetObjectDataType(object);
    return std::string(ObjectClipboardTypePrefix) + (dataType != nullptr ? dataType : "");
}

bool SaveObjectFile(const char* path, const char* applicativeType, Runtime::IDynamicObject* object)
{
    // A null type means that the object has no form that can be saved, which is refused before a
    // document is built.
    const char* dataType = GetObjectDataType(object);
    if (path == nullptr || *path == '\0' || dataType == nullptr)
        return false;
    Serialization::CXmlDataObject document("Export");
    if (!document.WriteString("applicative_type", applicativeType != nullptr ? applicativeType : "") ||
        !document.WriteString("data_type", dataType) || !SerializeModelObject(document, ContentKey, object))
        return false;
    char* printed = nullptr;
    if (!document.PrintToString(&printed) || printed == nullptr)
        return false;
    // The whole document is in memory before the file is touched, so a failure while building it
    // leaves an existing file as it was.
    const std::string text = Take(printed);
    return System::WriteFileReplacing(path, text.data(), text.size());
}

bool ReadObjectDocument(Serialization::IReadDataStream& document, const char* applicativeType,
                        Runtime::IDynamicObject* object)
{
    char* fileApplicativeType = nullptr;
    // A missing type name is accepted; only one that is present and different refuses the file.
    // With "Bank" expected, a file marked "Preset" fails, while one without the entry goes on to
    // the next check. An empty expected type accepts any file.
    if (document.ReadString("applicative_type", &fileApplicativeType)) {
        const std::string held = Take(fileApplicativeType);
        if (applicativeType != nullptr && *applicativeType != '\0' && held != applicativeType)
            return false;
    }
    char* fileDataType = nullptr;
    if (document.ReadString("data_type", &fileDataType)) {
        const std::string held = Take(fileDataType);
        const char* own = GetObjectDataType(object);
        // Compared before ReadContent, so a file made from another kind of object is refused even
        // if its content could be read.
        if (own != nullptr && held != own)
            return false;
    }
    return ReadContent(document, object);
}

bool CopyModelObject(Serialization::IObjectClipboard& clipboard, Runtime::IDynamicObject* object,
                     const char* applicativeType)
{
    if (object == nullptr)
        return false;
    // Comes before the type check, so a copy of an object without a data type fails after the
    // clipboard was told to clear.
    clipboard.Clear();
    if (GetObjectDataType(object) == nullptr)
        return false;
    // Lives on the stack, so the clipboard must be done with it when Copy returns.
    const CModelObjectSerializer serializer(object);
    const std::string type = MakeObjectClipboardType(object);
    // An empty applicative type is passed as null, here and in the two functions below, so that
    // copying and pasting name the type in the same way.
    return clipboard.Copy(&serializer, type.c_str(),
                          applicativeType != nullptr && *applicativeType != '\0' ? applicativeType : nullptr);
}

bool PasteModelObject(Serialization::IObjectClipboard& clipboard, Runtime::IDynamicObject* object,
                      const char* applicativeType)
{
    if (object == nullptr)
        return false;
    // The object is changed only through this adapter, if the clipboard calls it, and so only
    // after the checks in ReadContent.
    CModelObjectDeserializer deserializer(object);
    const std::string type = MakeObjectClipboardType(object);
    return clipboard.Paste(&deserializer, type.c_str(),
                           applicativeType != nullptr && *applicativeType != '\0' ? applicativeType : nullptr);
}

// Asks by type only and reads no content, so a paste can still fail after this returned true, for
// example on a number that is not finite.
bool CanPasteModelObject(Serialization::IObjectClipboard& clipboard, Runtime::IDynamicObject* object,
                         const char* applicativeType)
{
    if (object == nullptr)
        return false;
    const std::string type = MakeObjectClipboardType(object);
    return clipboard.IsDataAvailable(
        type.c_str(), applicativeType != nullptr && *applicativeType != '\0' ? applicativeType : nullptr);
}

} // namespace Pellit::AppEngine
