/*
 * Stores keyed, typed values so that a snapshot shares what did not change with the one before it.
 * A write looks up its key in the previous object: an equal value is shared by adding a holder to
 * its entry, a different one gets a new buffer and entry. Nested objects are linked to their
 * earlier counterpart in the same way, so sharing reaches down the tree. BuildDifference can then
 * find changes between neighbours by comparing entry pointers. The previous object is not owned
 * and must stay alive while writes consult it.
 */
#include "Common/Pellit/Serialization/IncrementalMemDataObject.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace Pellit::Serialization {

// ---- CIncrementalDataBuffer ----

CIncrementalDataBuffer::CIncrementalDataBuffer(uint64_t size, const Containers::IConstNamedAttributes* context)
    : context(context)
{
    if (size != 0) {
        content = new unsigned char[size];
        this->size = size;
    }
}

CIncrementalDataBuffer::~CIncrementalDataBuffer() { ReleaseContent(); }

// Object content is stored with size 1, a marker rather than a byte count; a buffer of another
// type or with size 0 gives null.
CIncrementalMemDataObject* CIncrementalDataBuffer::GetObject() const
{
    return type == Object && size != 0 ? static_cast<CIncrementalMemDataObject*>(content) : nullptr;
}

// The type tag decides how the untyped pointer is freed, so type and content must change together.
// Afterwards the buffer is Empty with a null pointer, so a second call does nothing.
void CIncrementalDataBuffer::ReleaseContent()
{
    if (type == Object)
        delete static_cast<CIncrementalMemDataObject*>(content);
    else
        delete[] static_cast<unsigned char*>(content);
    content = nullptr;
    size = 0;
    type = Empty;
}

// Takes ownership of newContent, which must be a CIncrementalMemDataObject for Object and an
// unsigned char array otherwise. The old content is released first because that step still needs
// the old type tag.
void CIncrementalDataBuffer::SetContent(void* newContent, uint64_t newSize, int32_t newType)
{
    ReleaseContent();
    content = newContent;
    size = newSize;
    type = newType;
}

// Copies the bytes before the old content is released, so the source may lie inside it and a
// failed allocation keeps the old value. Null or zero-length input keeps the type tag with size 0.
bool CIncrementalDataBuffer::Store(const void* bytes, size_t n, int32_t newType)
{
    unsigned char* copy = nullptr;
    if (bytes != nullptr && n != 0) {
        copy = new unsigned char[n];
        std::memcpy(copy, bytes, n);
    } else {
        n = 0;
    }
    SetContent(copy, n, newType);
    return true;
}

// Both integer widths carry the tag Integer, so the size tells them apart: reading an int32_t from
// a value stored by WriteInt64 finds 8 bytes instead of 4 and fails, with no narrowing.
template <class T>
bool CIncrementalDataBuffer::ReadNumber(T* value, int32_t wantedType) const
{
    if (value == nullptr || type != wantedType || size != sizeof(T) || content == nullptr)
        return false;
    std::memcpy(value, content, sizeof(T));
    return true;
}

bool CIncrementalDataBuffer::ReadObject(IDeSerialize* object)
{
    CIncrementalMemDataObject* nested = GetObject();
    if (object == nullptr || nested == nullptr)
        return false;
    return object->DeSerialize(*nested);
}

bool CIncrementalDataBuffer::ReadData(void** data, size_t* outSize)
{
    if (data == nullptr || outSize == nullptr || type != Bytes)
        return false;
    if (content == nullptr || size == 0) {
        *data = nullptr;
        *outSize = 0;
        return true;
    }
    auto* copy = new unsigned char[size];
    std::memcpy(copy, content, size);
    *data = copy;
    *outSize = static_cast<size_t>(size);
    return true;
}

bool CIncrementalDataBuffer::ReadData(void** data, uint32_t* outSize)
{
    if (outSize == nullptr || size > std::numeric_limits<uint32_t>::max())
        return false;
    size_t wide = 0;
    if (!ReadData(data, &wide))
        return false;
    *outSize = static_cast<uint32_t>(wide);
    return true;
}

bool CIncrementalDataBuffer::ReadString(char** text)
{
    if (text == nullptr || type != String)
        return false;
    // A null text was stored with size 0 and reads back as null; a text of no characters has size
    // 1 and gives an allocated string.
    if (content == nullptr || size == 0) {
        *text = nullptr;
        return true;
    }
    char* copy = new char[size];
    std::memcpy(copy, content, size);
    // The size counts the terminator: "ab" is stored as 3 bytes, so index 2 is written.
    copy[size - 1] = '\0';
    *text = copy;
    return true;
}

bool CIncrementalDataBuffer::ReadDouble(double* value) { return ReadNumber(value, Double); }
bool CIncrementalDataBuffer::ReadFloat(float* value) { return ReadNumber(value, Float); }
bool CIncrementalDataBuffer::ReadInt64(int64_t* value) { return ReadNumber(value, Integer); }
bool CIncrementalDataBuffer::ReadInt32(int32_t* value) { return ReadNumber(value, Integer); }

bool CIncrementalDataBuffer::ReadBool(bool* value)
{
    if (value == nullptr || type != Bool || size != 1 || content == nullptr)
        return false;
    *value = *static_cast<const unsigned char*>(content) != 0;
    return true;
}

bool CIncrementalDataBuffer::ReadDataInto(void* buffer, size_t* inOutSize)
{
    if (inOutSize == nullptr || type != Bytes)
        return false;
    const size_t needed = static_cast<size_t>(size);
    if (buffer == nullptr) {
        *inOutSize = needed;
        return true;
    }
    if (*inOutSize < needed) {
        *inOutSize = needed;
        return false;
    }
    if (needed != 0)
        std::memcpy(buffer, content, needed);
    *inOutSize = needed;
    return true;
}

// Serializes the object into a new nested object linked to the previous value's nested object, if
// there is one, so its writes can share entries. The new content is stored even when serialization
// fails; the result tells the caller to discard it. The unchanged output is true only if a
// previous nested object existed and no write differed from it.
bool CIncrementalDataBuffer::WriteObject(const ISerialize* object, CIncrementalDataBuffer* previousValue,
                                         bool* unchanged)
{
    CIncrementalMemDataObject* previousNested = previousValue != nullptr ? previousValue->GetObject() : nullptr;
    auto nested = std::make_unique<CIncrementalMemDataObject>(previousNested, false, context);
    const bool written = object != nullptr && object->Serialize(*nested);
    if (unchanged != nullptr)
        *unchanged = nested->IsUnchanged();
    SetContent(nested.release(), 1, Object);
    return written;
}

bool CIncrementalDataBuffer::WriteData(const void* data, size_t n) { return Store(data, n, Bytes); }

bool CIncrementalDataBuffer::WriteString(const char* text)
{
    return Store(text, text != nullptr ? std::strlen(text) + 1 : 0, String);
}

bool CIncrementalDataBuffer::WriteDouble(double value) { return Store(&value, sizeof(value), Double); }
bool CIncrementalDataBuffer::WriteFloat(float value) { return Store(&value, sizeof(value), Float); }
bool CIncrementalDataBuffer::WriteInt64(int64_t value) { return Store(&value, sizeof(value), Integer); }
bool CIncrementalDataBuffer::WriteInt32(int32_t value) { return Store(&value, sizeof(value), Integer); }

bool CIncrementalDataBuffer::WriteBool(bool value)
{
    const unsigned char byte = value ? 1 : 0;
    return Store(&byte, 1, Bool);
}

// Null and zero length both count as empty, and two empty values of the same type are equal.
// Otherwise the comparison is bitwise: for floating values 0.0 and -0.0 differ, while a NaN equals
// one with the same bits.
bool CIncrementalDataBuffer::EqualsBytes(const void* bytes, size_t n, int32_t wantedType) const
{
    if (type != wantedType)
        return false;
    const bool mineEmpty = content == nullptr || size == 0;
    const bool theirsEmpty = bytes == nullptr || n == 0;
    if (mineEmpty || theirsEmpty)
        return mineEmpty && theirsEmpty;
    return size == n && std::memcmp(content, bytes, n) == 0;
}

bool CIncrementalDataBuffer::Equals(const CIncrementalDataBuffer& other) const
{
    if (type != other.type)
        return false;
    if (type == Object)
        return false; // nested objects are compared value by value when written
    return EqualsBytes(other.content, static_cast<size_t>(other.size), other.type);
}

bool CIncrementalDataBuffer::EqualsData(const void* data, size_t n) const { return EqualsBytes(data, n, Bytes); }

bool CIncrementalDataBuffer::EqualsString(const char* text) const
{
    return EqualsBytes(text, text != nullptr ? std::strlen(text) + 1 : 0, String);
}

bool CIncrementalDataBuffer::EqualsDouble(double value) const
{
    return size == sizeof(value) && EqualsBytes(&value, sizeof(value), Double);
}
bool CIncrementalDataBuffer::EqualsFloat(float value) const
{
    return size == sizeof(value) && EqualsBytes(&value, sizeof(value), Float);
}
// The stored width counts too: 5 stored as int32_t (4 bytes) is not equal to the int64_t 5 (8
// bytes), so it is stored anew.
bool CIncrementalDataBuffer::EqualsInt64(int64_t value) const
{
    return size == sizeof(value) && EqualsBytes(&value, sizeof(value), Integer);
}
bool CIncrementalDataBuffer::EqualsInt32(int32_t value) const
{
    return size == sizeof(value) && EqualsBytes(&value, sizeof(value), Integer);
}
bool CIncrementalDataBuffer::EqualsBool(bool value) const
{
    const unsigned char byte = value ? 1 : 0;
    return size == 1 && type == Bool && content != nullptr &&
           ((*static_cast<const unsigned char*>(content) != 0) == (byte != 0));
}

// ---- CSharedEntry ----

CSharedEntry::~CSharedEntry() { delete value; }

void CSharedEntry::AddHolder()
{
    ++shareCount;
    events.Notify();
}

// Listeners are notified while the entry still exists; the last Release then deletes it together
// with its value. Callers must not touch the entry after this call unless they hold another share.
void CSharedEntry::Release()
{
    --shareCount;
    events.Notify();
    if (shareCount == 0)
        delete this;
}

// ---- CIncrementalMemDataObject ----

CIncrementalMemDataObject::CIncrementalMemDataObject(CIncrementalMemDataObject* previous, bool incremental,
                                                     const Containers::IConstNamedAttributes* context)
    : previous(previous),
      unchanged(previous != nullptr),
      incremental(incremental),
      context(context)
{
    entries.reserve(16);
}

CIncrementalMemDataObject::CIncrementalMemDataObject(const Containers::IConstNamedAttributes* context)
    : CIncrementalMemDataObject(nullptr, false, context)
{}

CIncrementalMemDataObject::~CIncrementalMemDataObject()
{
    for (auto& entry : entries)
        entry.second->Release();
}

bool CIncrementalMemDataObject::HasItem(const char* name) const { return FindEntry(name) != nullptr; }

void CIncrementalMemDataObject::Clear()
{
    for (auto& entry : entries)
        entry.second->Release();
    entries.clear();
    unchanged = false;
}

// A null or missing name counts as success. The entry leaves the map before Release, which
// notifies listeners and may delete it.
bool CIncrementalMemDataObject::RemoveItem(const char* name)
{
    if (name == nullptr)
        return true;
    auto it = entries.find(name);
    if (it != entries.end()) {
        CSharedEntry* entry = it->second;
        entries.erase(it);
        entry->Release();
    }
    return true;
}

// Only overwrites the links and never follows them, so it may run after the previous object was
// deleted. The unchanged flag was a statement about that object, so it is dropped too.
void CIncrementalMemDataObject::ClearPrevious()
{
    previous = nullptr;
    unchanged = false;
    // Nested objects point into the same previous snapshot: leave no link to it behind.
    for (auto& entry : entries)
        if (CIncrementalMemDataObject* nested = entry.second->GetValue()->GetObject())
            nested->ClearPrevious();
}

// Moves the shares of other, which must be a different object, without changing their counts;
// previous stays as it is. The map is emptied before the swap, or the destructor of other would
// release the old entries a second time.
void CIncrementalMemDataObject::TakeEntriesOf(CIncrementalMemDataObject& other)
{
    for (auto& entry : entries)
        entry.second->Release();
    entries.clear();
    entries.swap(other.entries);
    unchanged = other.unchanged;
    other.unchanged = false;
}

CSharedEntry* CIncrementalMemDataObject::FindEntry(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto it = entries.find(name);
    return it != entries.end() ? it->second : nullptr;
}

CIncrementalDataBuffer* CIncrementalMemDataObject::ValueOf(const char* key) const
{
    CSharedEntry* entry = FindEntry(key);
    return entry != nullptr ? entry->GetValue() : nullptr;
}

// Adds no share itself: a caller reusing an entry calls AddHolder first, a caller with a new entry
// passes it on directly. The name must be absent, because emplace leaves an existing element in
// place and the share would be lost.
void CIncrementalMemDataObject::Hold(const std::string& name, CSharedEntry* entry) { entries.emplace(name, entry); }

// A null or unknown key, or a value of another type, makes this and the reads below fail with the
// output untouched.
bool CIncrementalMemDataObject::ReadObject(const char* key, IDeSerialize* object)
{
    CIncrementalDataBuffer* v = ValueOf(key);
    return v != nullptr && v->ReadObject(object);
}
bool CIncrementalMemDataObject::ReadData(const char* key, void** data, size_t* size)
{
    CIncrementalDataBuffer* v = ValueOf(key);
    return v != nullptr && v->ReadData(data, size);
}
bool CIncrementalMemDataObject::ReadData(const char* key, void** data, uint32_t* size)
{
    CIncrementalDataBuffer* v = ValueOf(key);
    return v != nullptr && v->ReadData(data, size);
}
bool CIncrementalMemDataObject::ReadString(const char* key, char** text)
{
    CIncrementalDataBuffer* v = ValueOf(key);
    return v != nullptr && v->ReadString(text);
}
bool CIncrementalMemDataObject::ReadDouble(const char* key, double* value)
{
    CIncrementalDataBuffer* v = ValueOf(key);
    return v != nullptr && v->ReadDouble(value);
}
bool CIncrementalMemDataObject::ReadFloat(const char* key, float* value)
{
    CIncrementalDataBuffer* v = ValueOf(key);
    return v != nullptr && v->ReadFloat(value);
}
bool CIncrementalMemDataObject::ReadInt64(const char* key, int64_t* value)
{
    CIncrementalDataBuffer* v = ValueOf(key);
    return v != nullptr && v->ReadInt64(value);
}
bool CIncrementalMemDataObject::ReadInt32(const char* key, int32_t* value)
{
    CIncrementalDataBuffer* v = ValueOf(key);
    return v != nullptr && v->ReadInt32(value);
}
bool CIncrementalMemDataObject::ReadBool(const char* key, bool* value)
{
    CIncrementalDataBuffer* v = ValueOf(key);
    return v != nullptr && v->ReadBool(value);
}
bool CIncrementalMemDataObject::ReadDataInto(const char* key, void* buffer, size_t* size)
{
    CIncrementalDataBuffer* v = ValueOf(key);
    return v != nullptr && v->ReadDataInto(buffer, size);
}

// Here equal compares the new value with the one the previous object holds, and write fills a
// fresh buffer when they differ or the key is new. With "w" = 5 in the previous object,
// WriteInt32("w", 5) adds a holder to that entry, while WriteInt32("w", 6) stores a new entry and
// clears unchanged. A failed write leaves the key absent.
template <class Equal, class Write>
bool CIncrementalMemDataObject::WriteValue(const char* key, Equal equal, Write write)
{
    if (key == nullptr)
        return false;
    RemoveItem(key);
    CSharedEntry* before = previous != nullptr ? previous->FindEntry(key) : nullptr;
    if (before != nullptr && equal(*before->GetValue())) {
        before->AddHolder();
        Hold(key, before);
        return true;
    }
    // The flag starts true only when there is a previous object; one differing or new key clears
    // it, and no later write sets it again.
    unchanged = false;
    auto value = std::make_unique<CIncrementalDataBuffer>(0, context);
    if (!write(*value))
        return false;
    Hold(key, new CSharedEntry(value.release()));
    return true;
}

bool CIncrementalMemDataObject::WriteData(const char* key, const void* data, size_t size)
{
    return WriteValue(
        key, [&](const CIncrementalDataBuffer& v) { return v.EqualsData(data, size); },
        [&](CIncrementalDataBuffer& v) { return v.WriteData(data, size); });
}
bool CIncrementalMemDataObject::WriteString(const char* key, const char* text)
{
    return WriteValue(
        key, [&](const CIncrementalDataBuffer& v) { return v.EqualsString(text); },
        [&](CIncrementalDataBuffer& v) { return v.WriteString(text); });
}
bool CIncrementalMemDataObject::WriteDouble(const char* key, const double& value)
{
    return WriteValue(
        key, [&](const CIncrementalDataBuffer& v) { return v.EqualsDouble(value); },
        [&](CIncrementalDataBuffer& v) { return v.WriteDouble(value); });
}
bool CIncrementalMemDataObject::WriteFloat(const char* key, const float& value)
{
    return WriteValue(
        key, [&](const CIncrementalDataBuffer& v) { return v.EqualsFloat(value); },
        [&](CIncrementalDataBuffer& v) { return v.WriteFloat(value); });
}
bool CIncrementalMemDataObject::WriteInt64(const char* key, const int64_t& value)
{
    return WriteValue(
        key, [&](const CIncrementalDataBuffer& v) { return v.EqualsInt64(value); },
        [&](CIncrementalDataBuffer& v) { return v.WriteInt64(value); });
}
bool CIncrementalMemDataObject::WriteInt32(const char* key, const int32_t& value)
{
    return WriteValue(
        key, [&](const CIncrementalDataBuffer& v) { return v.EqualsInt32(value); },
        [&](CIncrementalDataBuffer& v) { return v.WriteInt32(value); });
}
bool CIncrementalMemDataObject::WriteBool(const char* key, const bool& value)
{
    return WriteValue(
        key, [&](const CIncrementalDataBuffer& v) { return v.EqualsBool(value); },
        [&](CIncrementalDataBuffer& v) { return v.WriteBool(value); });
}

// An object cannot be compared up front, so it is serialized against its earlier counterpart
// first, and the outcome tells whether a value in it differs. A null object or a failed
// serialization leaves the key absent.
bool CIncrementalMemDataObject::WriteObject(const char* key, const ISerialize* object)
{
    if (key == nullptr)
        return false;
    RemoveItem(key);
    CSharedEntry* before = previous != nullptr ? previous->FindEntry(key) : nullptr;
    auto value = std::make_unique<CIncrementalDataBuffer>(0, context);
    bool nestedUnchanged = false;
    const bool written = value->WriteObject(object, before != nullptr ? before->GetValue() : nullptr, &nestedUnchanged);
    unchanged = unchanged && nestedUnchanged;
    if (!written)
        return false;
    // The nested object just built only repeats shared entries, so it is discarded with value and
    // the earlier entry is shared, which lets Fill recognise it by pointer.
    if (nestedUnchanged && before != nullptr) {
        before->AddHolder();
        Hold(key, before);
        return true;
    }
    Hold(key, new CSharedEntry(value.release()));
    return true;
}

// Puts the entries of to that are not shared with from into difference. From {a = 1, b = 2} to {a
// = 1, b = 3} gives {b = 3} with incremental true, as a was left out; from {b = 2} to {b = 3}
// gives {b = 3} with incremental false, as no entry was skipped.
void CIncrementalMemDataObject::Fill(const CIncrementalMemDataObject* from, const CIncrementalMemDataObject* to,
                                     CIncrementalMemDataObject* difference)
{
    bool allChanged = true;
    for (const auto& [name, toEntry] : to->entries) {
        CSharedEntry* fromEntry = from != nullptr ? from->FindEntry(name.c_str()) : nullptr;
        // Pointer equality is enough between neighbours, since an equal value written against the
        // previous object reuses its entry.
        if (fromEntry == toEntry) {
            allChanged = false;
            continue;
        }
        CIncrementalMemDataObject* fromNested = fromEntry != nullptr ? fromEntry->GetValue()->GetObject() : nullptr;
        CIncrementalMemDataObject* toNested = toEntry->GetValue()->GetObject();
        if (fromNested == nullptr || toNested == nullptr) {
            difference->RemoveItem(name.c_str());
            toEntry->AddHolder();
            difference->Hold(name, toEntry);
            continue;
        }
        auto nested = std::make_unique<CIncrementalMemDataObject>(difference->GetContext());
        Fill(fromNested, toNested, nested.get());
        // A nested difference that left something out makes the outer one incremental too, even
        // when every outer key differs.
        allChanged = allChanged && !nested->IsIncremental();
        auto value = std::make_unique<CIncrementalDataBuffer>(0, difference->GetContext());
        value->SetContent(nested.release(), 1, CIncrementalDataBuffer::Object);
        difference->RemoveItem(name.c_str());
        difference->Hold(name, new CSharedEntry(value.release()));
    }
    difference->incremental = !allChanged;
}

bool CIncrementalMemDataObject::BuildDifference(const CIncrementalMemDataObject* from,
                                                const CIncrementalMemDataObject* to,
                                                CIncrementalMemDataObject* difference)
{
    if (from == nullptr || to == nullptr || difference == nullptr)
        return false;
    // One object must have been written against the other: undo passes the newer one as from, redo
    // the older. For other pairs equal values may sit in separate entries and would be taken for
    // changes, so the call fails and leaves difference untouched.
    if (from->previous != to && to->previous != from)
        return false;
    Fill(from, to, difference);
    return true;
}

} // namespace Pellit::Serialization
