/*
 * Saves, restores and compares the source and model values of a sub-skin as one property value.
 * Writing and reading use the keys "srcType", "src" and "state", and a key that is absent on
 * reading leaves its field as it was. Comparison starts in IsEqual with the cheap fields, then
 * EqualStates walks the entries of both states by key while EqualBuffers compares one pair of
 * values, calling EqualStates again for nested objects.
 */
#include "Common/Pellit/AppEngine/UI/SubSkinPersistentData.h"

#include "Common/Pellit/Runtime/StaticFactory.h"
#include "Common/Pellit/Serialization/DataBuffer.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Pellit::AppEngine {

namespace {

using Serialization::CDataBuffer;
using Serialization::CMemDataObject;

// Records the keys a data object writes.
class CKeyCollector : public virtual Serialization::IWriteDataStream
{
public:
    // Only the key counts: a nested object is recorded under its own key and not entered, since
    // EqualBuffers descends into it later.
    bool WriteObject(const char* key, const Serialization::ISerialize*) override { return Add(key); }
    bool WriteData(const char* key, const void*, size_t) override { return Add(key); }
    bool WriteString(const char* key, const char*) override { return Add(key); }
    bool WriteDouble(const char* key, const double&) override { return Add(key); }
    bool WriteFloat(const char* key, const float&) override { return Add(key); }
    bool WriteInt64(const char* key, const int64_t&) override { return Add(key); }
    bool WriteInt32(const char* key, const int32_t&) override { return Add(key); }
    bool WriteBool(const char* key, const bool&) override { return Add(key); }
    const Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }

    std::vector<std::string> keys;

private:
    bool Add(const char* key)
    {
        // A null key is kept as an empty string, because std::string cannot be built from null.
        keys.emplace_back(key != nullptr ? key : "");
        return true;
    }
};

// Nested states deeper than this compare as different rather than recursing without bound.
constexpr int MaxDepth = 32;

bool EqualStates(const CMemDataObject& a, const CMemDataObject& b, int depth);

// Reads both values through the same getter. A getter that fails on either side makes the values
// unequal, so the defaults of x and y are never compared as if they were stored data.
template <class T>
bool EqualValues(const CDataBuffer& a, const CDataBuffer& b, bool (CDataBuffer::*get)(T*) const)
{
    T x{};
    T y{};
    return (a.*get)(&x) && (b.*get)(&y) && x == y;
}

bool EqualBuffers(const CDataBuffer& a, const CDataBuffer& b, int depth)
{
    // The type is part of the value: an int32 5 and an int64 5 differ. Past this check both
    // buffers have one type, so the switch on a also holds for b.
    if (a.GetType() != b.GetType() || a.GetSize() != b.GetSize())
        return false;
    switch (a.GetType()) {
    case CDataBuffer::kEmpty:
        return true;
    case CDataBuffer::kNestedObject:
        // A missing nested object on either side counts as different, even when both are missing.
        // The depth grows only here, one step for each level of nesting.
        return a.GetNestedDataObject() != nullptr && b.GetNestedDataObject() != nullptr &&
               EqualStates(*a.GetNestedDataObject(), *b.GetNestedDataObject(), depth + 1);
    case CDataBuffer::kBool:
        return EqualValues<bool>(a, b, &CDataBuffer::GetBool);
    case CDataBuffer::kInt32:
        return EqualValues<int32_t>(a, b, &CDataBuffer::GetInt32);
    case CDataBuffer::kInt64:
        return EqualValues<int64_t>(a, b, &CDataBuffer::GetInt64);
    // Bitwise, so that a stored NaN equals itself.
    case CDataBuffer::kFloat: {
        float x = 0.0f;
        float y = 0.0f;
        // Comparing bits also means that 0.0 and -0.0 count as different, unlike with ==.
        return a.GetFloat(&x) && b.GetFloat(&y) && std::memcmp(&x, &y, sizeof x) == 0;
    }
    case CDataBuffer::kDouble: {
        double x = 0.0;
        double y = 0.0;
        return a.GetDouble(&x) && b.GetDouble(&y) && std::memcmp(&x, &y, sizeof x) == 0;
    }
    case CDataBuffer::kString: {
        char* text = nullptr;
        // The text read from b is released whether or not the comparison succeeded, so it starts
        // as null for the case where GetString gives nothing.
        const bool equal = b.GetString(&text) && a.IsEqual(text);
        Serialization::ReleaseString(text);
        return equal;
    }
    case CDataBuffer::kData: {
        void* data = nullptr;
        size_t size = 0;
        // Same pattern as for strings, with the length passed along because the bytes may contain
        // zeros.
        const bool equal = b.GetData(&data, &size) && a.IsEqual(data, size);
        Serialization::ReleaseData(data);
        return equal;
    }
    // A type without a case here compares as different, even between a value and its own copy. A
    // new buffer type needs its own case, or states that hold it never compare as equal.
    default:
        return false;
    }
}

bool EqualStates(const CMemDataObject& a, const CMemDataObject& b, int depth)
{
    // The top level has depth 0, so levels 0 to 32 are compared and level 33 answers false. Equal
    // counts make it enough to look up the keys of a in b: {x, y} against {x, z} passes the count,
    // then fails because b has no y. The order of the entries plays no part.
    if (depth > MaxDepth || a.GetCount() != b.GetCount())
        return false;
    CKeyCollector collector;
    a.WriteEntriesTo(collector);
    for (const std::string& key : collector.keys) {
        const CDataBuffer* x = a.GetBuffer(key.c_str());
        const CDataBuffer* y = b.GetBuffer(key.c_str());
        if (x == nullptr || y == nullptr || !EqualBuffers(*x, *y, depth))
            return false;
    }
    return true;
}

} // namespace

// Clone relies on this constructor. A field added to the class must be copied here too, or clones
// lose it.
CSubSkinPersistentData::CSubSkinPersistentData(const CSubSkinPersistentData& other)
    : sourceType(other.sourceType),
      source(other.source),
      state(other.state)
{}

const void* CSubSkinPersistentData::GetObject(const char* typeId) const
{
    // The pointer leaves as void*, so callers have to cast it back to exactly
    // CSubSkinPersistentData, as IsEqual does. With virtual bases, a cast to an interface type
    // could give a wrong address.
    return typeId != nullptr && std::strcmp(typeId, ClassId) == 0 ? this : nullptr;
}

void* CSubSkinPersistentData::GetObject(const char* typeId)
{
    return typeId != nullptr && std::strcmp(typeId, ClassId) == 0 ? this : nullptr;
}

bool CSubSkinPersistentData::Serialize(Serialization::IWriteDataStream& stream) const
{
    // A type other than the two known ones writes no "srcType" and is no failure. Type 7, for
    // example, read back into a new object becomes SourceFile, the default.
    bool ok = true;
    if (sourceType == SourceFile)
        ok = stream.WriteString("srcType", "file");
    else if (sourceType == SourceString)
        ok = stream.WriteString("srcType", "string");
    // The write stands before "&& ok" so that it still runs after an earlier failure; swapped, the
    // first failure would skip the remaining keys.
    ok = stream.WriteString("src", source.c_str()) && ok;
    ok = stream.WriteObject("state", &state) && ok;
    return ok;
}

bool CSubSkinPersistentData::DeSerialize(Serialization::IReadDataStream& stream)
{
    char* type = nullptr;
    // "srcType" has no influence on the result: when it is absent, the current type stays.
    if (stream.ReadString("srcType", &type) && type != nullptr) {
        if (std::strcmp(type, "file") == 0)
            sourceType = SourceFile;
        else if (std::strcmp(type, "string") == 0)
            sourceType = SourceString;
    }
    Serialization::ReleaseString(type);

    char* text = nullptr;
    const bool sourceRead = stream.ReadString("src", &text) && text != nullptr;
    if (sourceRead)
        source = text;
    Serialization::ReleaseString(text);

    const bool stateRead = stream.ReadObject("state", &state);
    // Nothing is rolled back. If "src" was read and "state" was not, the new source stays, and the
    // answer is false for a full stream and true for an incremental one.
    return (sourceRead && stateRead) || stream.IsIncremental();
}

bool CSubSkinPersistentData::IsEqual(const IDynamicPropertyValue& other) const
{
    // GetObject answers null for a value of another class, which makes this cast valid for any
    // value passed in.
    const auto* data = static_cast<const CSubSkinPersistentData*>(other.GetObject(ClassId));
    if (data == nullptr)
        return false;
    if (data == this)
        return true;
    return sourceType == data->sourceType && std::strcmp(source.c_str(), data->source.c_str()) == 0 &&
           EqualStates(state, data->state, 0);
}

} // namespace Pellit::AppEngine

// Stored custom property values are recreated by class id when a skin state is read.
template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<
    Pellit::AppEngine::CSubSkinPersistentData, Pellit::DataModel::Objects::IDynamicPropertyValue>;

PELLIT_REGISTRATIONS_ANCHOR(ZMAppEngineUI_SubSkinPersistentData)
