#pragma once

#include <cstddef>
#include <cstdint>

namespace Pellit::Containers {
class IConstNamedAttributes;
}

namespace Pellit::Serialization {

class ISerialize;
class IDeSerialize;

// Read side of a keyed stream. Keys are NUL-terminated and compared exactly. Every read reports
// success; a failed read leaves its output unchanged. Blocks and texts handed out are allocated with
// new[] and belong to the caller (free them with ReleaseData / ReleaseString).
// Not synchronised: one thread at a time, the one that reads the stream.
class IReadDataStream
{
public:
    // True when a missing key means an unchanged value.
    virtual bool IsIncremental() const = 0;
    // The object reads itself from the nested object stored under the key.
    virtual bool ReadObject(const char* key, IDeSerialize* object) = 0;
    // A new copy of the byte block; an empty block gives null and 0.
    virtual bool ReadData(const char* key, void** data, size_t* size) = 0;
    virtual bool ReadData(const char* key, void** data, uint32_t* size) = 0;
    // A new NUL-terminated copy of the text.
    virtual bool ReadString(const char* key, char** text) = 0;
    virtual bool ReadDouble(const char* key, double* value) = 0;
    virtual bool ReadFloat(const char* key, float* value) = 0;
    virtual bool ReadInt64(const char* key, int64_t* value) = 0;
    virtual bool ReadInt32(const char* key, int32_t* value) = 0;
    virtual bool ReadBool(const char* key, bool* value) = 0;
    // Copies the block into the caller's buffer. A null buffer only reports the needed size (true);
    // a needed size above *size stores the needed size and fails; otherwise *size is the count copied.
    virtual bool ReadDataInto(const char* key, void* buffer, size_t* size) = 0;
    // Why the data is read or written; null for plain memory and XML data.
    virtual const Containers::IConstNamedAttributes* GetContext() const = 0;
    // The number of entries this object holds directly, or -1 when the stream cannot tell. Readers
    // check counts read from the stream against it before they size anything.
    virtual int64_t GetEntriesCount() const { return -1; }
    virtual ~IReadDataStream() = default;
};

// Write side of a keyed stream. Every write replaces an earlier value under its key.
// Not synchronised: one thread at a time, the one that writes the stream.
class IWriteDataStream
{
public:
    // The object writes itself into a nested object stored under the key; the result includes the
    // object's own result.
    virtual bool WriteObject(const char* key, const ISerialize* object) = 0;
    virtual bool WriteData(const char* key, const void* data, size_t size) = 0;
    virtual bool WriteString(const char* key, const char* text) = 0;
    virtual bool WriteDouble(const char* key, const double& value) = 0;
    virtual bool WriteFloat(const char* key, const float& value) = 0;
    virtual bool WriteInt64(const char* key, const int64_t& value) = 0;
    virtual bool WriteInt32(const char* key, const int32_t& value) = 0;
    virtual bool WriteBool(const char* key, const bool& value) = 0;
    virtual const Containers::IConstNamedAttributes* GetContext() const = 0;
    virtual ~IWriteDataStream() = default;
};

class IReadWriteDataStream : public virtual IReadDataStream, public virtual IWriteDataStream
{
public:
    const Containers::IConstNamedAttributes* GetContext() const override = 0;
};

// Frees what ReadData / ReadString handed out.
inline void ReleaseData(void* data) noexcept { delete[] static_cast<char*>(data); }
inline void ReleaseString(char* text) noexcept { delete[] text; }

} // namespace Pellit::Serialization
