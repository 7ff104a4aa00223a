/*
 * Holds one value of a changeable type, either as raw bytes with a size or as a nested memory data
 * object, and moves it in and out of data streams. A type tag says how the stored value is to be
 * read, and a getter or comparison succeeds only when the tag matches the type asked for, with no
 * conversion between types. Setters build the new value first, then drop the old one through
 * ReleaseValue, then store value, size and tag together. Serialize and DeSerialize carry the tag
 * beside the value, while WriteTo writes the bare value under a caller's key with the stream
 * method for its type.
 */
#include "Common/Pellit/Serialization/DataBuffer.h"

#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/MemDataObject.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Pellit::Serialization {

namespace {

// Writes a nested memory data object in direct form: each entry under its own key.
class CEntriesWriter final : public ISerialize
{
public:
    explicit CEntriesWriter(const CMemDataObject& source) : source(source) {}
    bool Serialize(IWriteDataStream& stream) const override { return source.WriteEntriesTo(stream); }

private:
    // A reference, not a copy: the writer is valid only while the source object lives, which
    // WriteTo ensures by using it within a single WriteObject call.
    const CMemDataObject& source;
};

// Equality in which NaN matches NaN. NaN against 1.0 passes both order tests, since each
// comparison is false, and only the isnan check tells them apart. 0.0 and -0.0 count as equal.
template <class T>
bool FloatingEqual(T a, T b)
{
    return !(a < b) && !(b < a) && std::isnan(a) == std::isnan(b);
}

// A range test, so it relies on the enumerators running without gaps from kEmpty to kInt64.
bool IsValidType(int32_t type) { return type >= CDataBuffer::kEmpty && type <= CDataBuffer::kInt64; }

// The byte count a scalar type must have, 0 for the others.
size_t ScalarSize(int32_t type)
{
    switch (type) {
    case CDataBuffer::kBool:
        return 1;
    case CDataBuffer::kInt32:
    case CDataBuffer::kFloat:
        return 4;
    case CDataBuffer::kDouble:
    case CDataBuffer::kInt64:
        return 8;
    default:
        return 0;
    }
}

} // namespace

// The context is passed on to each CMemDataObject this buffer creates.
CDataBuffer::CDataBuffer(const Containers::IConstNamedAttributes* context) noexcept : context(context) {}

CDataBuffer::~CDataBuffer() = default;

// Leaves the type tag as it was, so the caller must set it or accept the old one. Clearing both
// holders keeps bytes and nested from being filled at once.
void CDataBuffer::ReleaseValue() noexcept
{
    bytes.reset();
    nested.reset();
    size = 0;
}

template <class T>
bool CDataBuffer::SetScalar(EType newType, const T& value)
{
    // Allocated and filled before the old value goes, so a throwing allocation leaves the buffer
    // unchanged.
    std::unique_ptr<char[]> fresh(new char[sizeof(T)]);
    std::memcpy(fresh.get(), &value, sizeof(T));
    ReleaseValue();
    bytes = std::move(fresh);
    size = sizeof(T);
    type = newType;
    return true;
}

template <class T>
bool CDataBuffer::GetScalar(EType wanted, T* value) const
{
    // The tag alone is not enough: after a failed DeSerialize a scalar tag can stand with no bytes
    // behind it.
    if (value == nullptr || type != wanted || size != sizeof(T) || !bytes)
        return false;
    std::memcpy(value, bytes.get(), sizeof(T));
    return true;
}

bool CDataBuffer::GetNestedObject(IDeSerialize* object) const
{
    if (object == nullptr || type != kNestedObject || !nested)
        return false;
    // Reading never changes a memory data object; the stream interface is simply not const.
    return object->DeSerialize(*nested);
}

// Hands out a new[] copy that the caller must release with delete[]. Empty data succeeds with a
// null pointer and size 0.
bool CDataBuffer::GetData(void** data, size_t* outSize) const
{
    if (data == nullptr || outSize == nullptr || type != kData)
        return false;
    if (size == 0 || !bytes) {
        *data = nullptr;
        *outSize = 0;
        return true;
    }
    char* copy = new char[size];
    std::memcpy(copy, bytes.get(), size);
    *data = copy;
    *outSize = size;
    return true;
}

bool CDataBuffer::GetData(void** data, uint32_t* outSize) const
{
    // The size is checked before the copy is made, so the narrowing cast below cannot truncate and
    // no copy is left without an owner.
    if (outSize == nullptr || size > std::numeric_limits<uint32_t>::max())
        return false;
    size_t wide = 0;
    if (!GetData(data, &wide))
        return false;
    *outSize = static_cast<uint32_t>(wide);
    return true;
}

// The caller owns the copy and frees it with delete[]. A stored null string gives a null pointer
// and still returns true, whereas an empty string gives a one-byte copy holding the terminator.
bool CDataBuffer::GetString(char** text) const
{
    if (text == nullptr || type != kString)
        return false;
    if (size == 0 || !bytes) {
        *text = nullptr;
        return true;
    }
    char* copy = new char[size];
    std::memcpy(copy, bytes.get(), size);
    copy[size - 1] = '\0';
    *text = copy;
    return true;
}

bool CDataBuffer::GetDouble(double* value) const { return GetScalar(kDouble, value); }

bool CDataBuffer::GetFloat(float* value) const { return GetScalar(kFloat, value); }

bool CDataBuffer::GetInt64(int64_t* value) const { return GetScalar(kInt64, value); }

bool CDataBuffer::GetInt32(int32_t* value) const { return GetScalar(kInt32, value); }

bool CDataBuffer::GetBool(bool* value) const
{
    // Read as a byte: stored data may hold any value there, and only 0 is false.
    uint8_t byte = 0;
    if (value == nullptr || !GetScalar(kBool, &byte))
        return false;
    *value = byte != 0;
    return true;
}

// A null object stores an empty nested object and returns true. If Serialize reports failure, the
// old value is still replaced by whatever was written, and the result is false.
bool CDataBuffer::SetNestedObject(const ISerialize* object)
{
    auto fresh = std::make_unique<CMemDataObject>(context);
    const bool result = object != nullptr ? object->Serialize(*fresh) : true;
    ReleaseValue();
    nested = std::move(fresh);
    type = kNestedObject;
    return result;
}

bool CDataBuffer::SetData(const void* data, size_t newSize)
{
    if (data == nullptr && newSize > 0)
        return false;
    std::unique_ptr<char[]> fresh;
    if (newSize > 0) {
        fresh.reset(new char[newSize]);
        // Copying before ReleaseValue also allows data to point into this buffer's own bytes.
        std::memcpy(fresh.get(), data, newSize);
    }
    ReleaseValue();
    bytes = std::move(fresh);
    size = newSize;
    type = kData;
    return true;
}

bool CDataBuffer::SetString(const char* text)
{
    std::unique_ptr<char[]> fresh;
    size_t newSize = 0;
    if (text != nullptr) {
        // The terminator is counted, so "abc" is stored with size 4 and "" with size 1; size 0 is
        // left to mean a null string.
        newSize = std::strlen(text) + 1;
        fresh.reset(new char[newSize]);
        std::memcpy(fresh.get(), text, newSize);
    }
    ReleaseValue();
    bytes = std::move(fresh);
    size = newSize;
    type = kString;
    return true;
}

bool CDataBuffer::SetDouble(const double& value) { return SetScalar(kDouble, value); }

bool CDataBuffer::SetFloat(const float& value) { return SetScalar(kFloat, value); }

bool CDataBuffer::SetInt64(const int64_t& value) { return SetScalar(kInt64, value); }

bool CDataBuffer::SetInt32(const int32_t& value) { return SetScalar(kInt32, value); }

bool CDataBuffer::SetBool(const bool& value)
{
    const uint8_t byte = value ? 1 : 0;
    return SetScalar(kBool, byte);
}

// On entry outSize is the capacity of the buffer, on return the stored size. A null buffer just
// asks for the size. With 10 bytes stored and a capacity of 4, nothing is copied, outSize becomes
// 10 and the result is false.
bool CDataBuffer::CopyDataInto(void* buffer, size_t* outSize) const
{
    if (outSize == nullptr || type != kData)
        return false;
    if (buffer == nullptr) {
        *outSize = size;
        return true;
    }
    if (size > *outSize) {
        *outSize = size;
        return false;
    }
    if (size > 0)
        std::memcpy(buffer, bytes.get(), size);
    *outSize = size;
    return true;
}

bool CDataBuffer::IsEqual(const void* data, size_t otherSize) const
{
    if (type != kData)
        return false;
    if (data == nullptr && !bytes)
        return true;
    if (data == nullptr || !bytes || otherSize != size)
        return false;
    return std::memcmp(data, bytes.get(), size) == 0;
}

bool CDataBuffer::IsEqual(const char* text) const
{
    if (type != kString)
        return false;
    if (text == nullptr && !bytes)
        return true;
    if (size == 0 || text == nullptr || !bytes)
        return false;
    // strcmp needs a terminated string, which SetString stores and DeSerialize insists on.
    return std::strcmp(text, bytes.get()) == 0;
}

bool CDataBuffer::IsEqual(const double& value) const
{
    double stored = 0.0;
    return GetScalar(kDouble, &stored) && FloatingEqual(stored, value);
}

bool CDataBuffer::IsEqual(const float& value) const
{
    float stored = 0.0f;
    return GetScalar(kFloat, &stored) && FloatingEqual(stored, value);
}

bool CDataBuffer::IsEqual(const int64_t& value) const
{
    int64_t stored = 0;
    return GetScalar(kInt64, &stored) && stored == value;
}

bool CDataBuffer::IsEqual(const int32_t& value) const
{
    int32_t stored = 0;
    return GetScalar(kInt32, &stored) && stored == value;
}

bool CDataBuffer::IsEqual(const bool& value) const
{
    bool stored = false;
    return GetBool(&stored) && stored == value;
}

bool CDataBuffer::WriteTo(IWriteDataStream& stream, const char* key) const
{
    switch (type) {
    case kNestedObject: {
        if (!nested)
            return false;
        const CEntriesWriter writer(*nested);
        return stream.WriteObject(key, &writer);
    }
    case kString:
        // A null string stays null in the copy.
        return stream.WriteString(key, size == 0 ? nullptr : bytes.get());
    case kData:
        return stream.WriteData(key, bytes.get(), size);
    case kBool: {
        bool value = false;
        return GetBool(&value) && stream.WriteBool(key, value);
    }
    case kInt32: {
        int32_t value = 0;
        return GetInt32(&value) && stream.WriteInt32(key, value);
    }
    case kFloat: {
        float value = 0.0f;
        return GetFloat(&value) && stream.WriteFloat(key, value);
    }
    case kDouble: {
        double value = 0.0;
        return GetDouble(&value) && stream.WriteDouble(key, value);
    }
    case kInt64: {
        int64_t value = 0;
        return GetInt64(&value) && stream.WriteInt64(key, value);
    }
    // An empty buffer has nothing to write and reports false.
    default:
        return false;
    }
}

bool CDataBuffer::Serialize(IWriteDataStream& stream) const
{
    const int32_t tag = type;
    const bool typeWritten = stream.WriteInt32("type", tag);
    // Written even if the tag failed. Values other than nested objects go out as their raw bytes
    // in memory, so a scalar keeps the byte order of the machine that wrote it.
    const bool valueWritten = type == kNestedObject ? stream.WriteObject("value", nested.get())
                                                    : stream.WriteData("value", bytes.get(), size);
    return typeWritten && valueWritten;
}

// The old value is dropped at once, so a failed read does not bring it back.
bool CDataBuffer::DeSerialize(IReadDataStream& stream)
{
    ReleaseValue();
    // Starts from the current type: if the stream yields no tag, the value is still read as that
    // type, but the result is false.
    int32_t tag = type;
    const bool typeRead = stream.ReadInt32("type", &tag);
    if (typeRead) {
        if (!IsValidType(tag))
            return false;
        type = tag;
    }

    if (type != kNestedObject) {
        void* data = nullptr;
        size_t dataSize = 0;
        if (!stream.ReadData("value", &data, &dataSize))
            return false;
        // Takes ownership straight away so that each return below frees the block; it is freed
        // with delete[], so the stream must allocate it with new[].
        std::unique_ptr<char[]> fresh(static_cast<char*>(data));
        if (fresh == nullptr)
            dataSize = 0;
        // Stored data decides the size: a value that does not fit its type is refused, not kept.
        const size_t scalarSize = ScalarSize(type);
        // A kInt32 tag with 8 bytes is refused because 4 are required. A string must be absent or
        // end in a terminator, and the zero-size test comes first to keep dataSize - 1 from
        // wrapping. kData accepts any size.
        const bool fits = scalarSize != 0   ? dataSize == scalarSize
                          : type == kString ? dataSize == 0 || fresh[dataSize - 1] == '\0'
                          : type == kEmpty  ? dataSize == 0
                                            : true;
        if (!fits) {
            type = kEmpty;
            return false;
        }
        bytes = std::move(fresh);
        size = dataSize;
        return typeRead;
    }

    auto fresh = std::make_unique<CMemDataObject>(context);
    const bool nestedRead = stream.ReadObject("value", fresh.get());
    // An incremental stream may fill the object only in part; what was read is then kept, though
    // the result is still false.
    if (!nestedRead && !stream.IsIncremental())
        return false;
    nested = std::move(fresh);
    return typeRead && nestedRead;
}

} // namespace Pellit::Serialization
