/*
 * Keeps typed values under string keys in a hash table and moves them to and from other streams.
 * Writes go through Store, which puts a fresh CDataBuffer under the key, while reads go through
 * Find and then ask the buffer for the wanted type. Copying and assignment replay the entries as
 * ordinary writes through WriteEntriesTo. Serialize instead lays them out as a counted list, which
 * DeSerialize reads back by the same numbered names. The loops carry on after a failure and report
 * it at the end, so a false result can come with part of the entries done.
 */
#include "Common/Pellit/Serialization/MemDataObject.h"

#include <algorithm>

namespace Pellit::Serialization {

namespace {

std::string NumberedKey(const char* prefix, int64_t index)
{
    // Serialize and DeSerialize both build their names here so that they agree: "ItemName" with 3
    // gives "ItemName3".
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}

// Upper bound of items read from a stream that cannot tell how many entries it holds.
constexpr int64_t kMaxItemsFromUnknownStream = int64_t(1) << 24;

} // namespace

CMemDataObject::CMemDataObject(const Containers::IConstNamedAttributes* context) : entries(16), context(context)
{
    // With at least 16 buckets and one entry per bucket allowed, the table does not rehash before
    // it outgrows 16 entries.
    entries.max_load_factor(1.0f);
}

CMemDataObject::CMemDataObject(const CMemDataObject& other) : CMemDataObject(other.context)
{
    // The delegated constructor has already set the context, which Store hands to each buffer it
    // makes during this replay.
    other.WriteEntriesTo(*this);
}

CMemDataObject& CMemDataObject::operator=(const CMemDataObject& other)
{
    // Clear would destroy the source's entries too if an object were assigned to itself.
    if (this != &other) {
        Clear();
        // Must come before the replay, because the new buffers are created with this context.
        context = other.context;
        other.WriteEntriesTo(*this);
    }
    return *this;
}

CMemDataObject::~CMemDataObject() = default;

CDataBuffer* CMemDataObject::Find(const char* key) const
{
    // A null key counts as absent, so the readers answer false for it. The empty check spares
    // building a string for the lookup.
    if (key == nullptr || entries.empty())
        return nullptr;
    const auto found = entries.find(std::string(key));
    return found != entries.end() ? found->second.get() : nullptr;
}

bool CMemDataObject::HasKey(const char* key) const { return Find(key) != nullptr; }

bool CMemDataObject::RemoveKey(const char* key)
{
    if (key != nullptr && !entries.empty())
        entries.erase(std::string(key));
    return true;
}

void CMemDataObject::Clear() { entries.clear(); }

const CDataBuffer* CMemDataObject::GetBuffer(const char* key) const { return Find(key); }

bool CMemDataObject::WriteEntriesTo(IWriteDataStream& stream) const
{
    bool ok = true;
    // The write stands left of the && so that it still runs once ok is false; one failing entry
    // does not keep the later ones from being written.
    for (const auto& entry : entries)
        ok = entry.second->WriteTo(stream, entry.first.c_str()) && ok;
    return ok;
}

template <class Setter>
bool CMemDataObject::Store(const char* key, Setter&& set)
{
    if (key == nullptr)
        return false;
    // emplace does not overwrite an existing key, so the old value has to go first. It is gone
    // even if set then fails, and the new buffer is stored under the key either way.
    RemoveKey(key);
    auto buffer = std::make_unique<CDataBuffer>(context);
    const bool result = set(*buffer);
    entries.emplace(std::string(key), std::move(buffer));
    return result;
}

bool CMemDataObject::ReadObject(const char* key, IDeSerialize* object)
{
    const CDataBuffer* buffer = Find(key);
    // A missing key ends the test before the buffer is asked, so the caller's object stays
    // untouched. The readers below follow the same pattern with their out parameters.
    return buffer != nullptr && buffer->GetNestedObject(object);
}

bool CMemDataObject::ReadData(const char* key, void** data, size_t* size)
{
    const CDataBuffer* buffer = Find(key);
    return buffer != nullptr && buffer->GetData(data, size);
}

bool CMemDataObject::ReadData(const char* key, void** data, uint32_t* size)
{
    const CDataBuffer* buffer = Find(key);
    return buffer != nullptr && buffer->GetData(data, size);
}

bool CMemDataObject::ReadString(const char* key, char** text)
{
    const CDataBuffer* buffer = Find(key);
    return buffer != nullptr && buffer->GetString(text);
}

bool CMemDataObject::ReadDouble(const char* key, double* value)
{
    const CDataBuffer* buffer = Find(key);
    return buffer != nullptr && buffer->GetDouble(value);
}

bool CMemDataObject::ReadFloat(const char* key, float* value)
{
    const CDataBuffer* buffer = Find(key);
    return buffer != nullptr && buffer->GetFloat(value);
}

bool CMemDataObject::ReadInt64(const char* key, int64_t* value)
{
    const CDataBuffer* buffer = Find(key);
    return buffer != nullptr && buffer->GetInt64(value);
}

bool CMemDataObject::ReadInt32(const char* key, int32_t* value)
{
    const CDataBuffer* buffer = Find(key);
    return buffer != nullptr && buffer->GetInt32(value);
}

bool CMemDataObject::ReadBool(const char* key, bool* value)
{
    const CDataBuffer* buffer = Find(key);
    return buffer != nullptr && buffer->GetBool(value);
}

bool CMemDataObject::ReadDataInto(const char* key, void* data, size_t* size)
{
    const CDataBuffer* buffer = Find(key);
    return buffer != nullptr && buffer->CopyDataInto(data, size);
}

bool CMemDataObject::WriteObject(const char* key, const ISerialize* object)
{
    return Store(key, [object](CDataBuffer& buffer) { return buffer.SetNestedObject(object); });
}

bool CMemDataObject::WriteData(const char* key, const void* data, size_t size)
{
    // Refused before Store runs, so the value already under the key survives. Null with size 0
    // passes on to SetData.
    if (data == nullptr && size > 0)
        return false;
    return Store(key, [data, size](CDataBuffer& buffer) { return buffer.SetData(data, size); });
}

bool CMemDataObject::WriteString(const char* key, const char* text)
{
    return Store(key, [text](CDataBuffer& buffer) { return buffer.SetString(text); });
}

bool CMemDataObject::WriteDouble(const char* key, const double& value)
{
    // Capturing by reference is enough, since Store calls the lambda before it returns.
    return Store(key, [&value](CDataBuffer& buffer) { return buffer.SetDouble(value); });
}

bool CMemDataObject::WriteFloat(const char* key, const float& value)
{
    return Store(key, [&value](CDataBuffer& buffer) { return buffer.SetFloat(value); });
}

bool CMemDataObject::WriteInt64(const char* key, const int64_t& value)
{
    return Store(key, [&value](CDataBuffer& buffer) { return buffer.SetInt64(value); });
}

bool CMemDataObject::WriteInt32(const char* key, const int32_t& value)
{
    return Store(key, [&value](CDataBuffer& buffer) { return buffer.SetInt32(value); });
}

bool CMemDataObject::WriteBool(const char* key, const bool& value)
{
    return Store(key, [&value](CDataBuffer& buffer) { return buffer.SetBool(value); });
}

// The number in a name only pairs an item with its name; it follows the table's iteration order,
// which is unspecified. Two entries give a count of 2, then ItemName0, Item0, ItemName1 and Item1.
bool CMemDataObject::Serialize(IWriteDataStream& stream) const
{
    const int64_t count = static_cast<int64_t>(entries.size());
    bool ok = stream.WriteInt64("ItemsCount", count);
    int64_t index = 0;
    for (const auto& entry : entries) {
        ok = stream.WriteString(NumberedKey("ItemName", index).c_str(), entry.first.c_str()) && ok;
        ok = stream.WriteObject(NumberedKey("Item", index).c_str(), entry.second.get()) && ok;
        ++index;
    }
    return ok;
}

bool CMemDataObject::DeSerialize(IReadDataStream& stream)
{
    // The old entries go even if the stream turns out to be unreadable.
    Clear();
    int64_t count = 0;
    bool ok = stream.ReadInt64("ItemsCount", &count);
    if (!ok || count < 0) {
        ok = false;
        count = 0;
    }
    // Each item takes two entries of the stream; a count beyond what it holds is bad data. The items
    // that are there are still read.
    const int64_t available = stream.GetEntriesCount();
    // A negative entry count means the stream cannot tell, and the fixed bound of 16777216
    // applies. If the stream holds 5 entries and claims 1000 items, the loop tries 5 and the
    // result is false.
    const int64_t limit = available >= 0 ? available : kMaxItemsFromUnknownStream;
    if (count > limit) {
        ok = false;
        count = limit;
    }
    for (int64_t i = 0; i < count; ++i) {
        auto buffer = std::make_unique<CDataBuffer>(context);
        const bool itemRead = stream.ReadObject(NumberedKey("Item", i).c_str(), buffer.get());
        char* name = nullptr;
        const bool nameRead = stream.ReadString(NumberedKey("ItemName", i).c_str(), &name) && name != nullptr;
        // An item is kept only when both its halves were read. For a repeated name emplace keeps
        // the first item and drops the later one.
        if (itemRead && nameRead)
            entries.emplace(std::string(name), std::move(buffer));
        ReleaseString(name);
        ok = ok && itemRead && nameRead;
    }
    return ok;
}

} // namespace Pellit::Serialization
