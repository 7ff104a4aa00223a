#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::Serialization {

class CIncrementalMemDataObject;

// One typed value of an incremental data object. Reads and comparisons check the type (and for numbers
// the size) and fail or answer false on a mismatch.
class CIncrementalDataBuffer
{
public:
    enum Type : int32_t
    {
        Empty = -1,
        Object = 0,
        Bool = 1,
        Integer = 2,
        Float = 3,
        Double = 4,
        String = 5,
        Bytes = 6
    };

    CIncrementalDataBuffer(uint64_t size, const Containers::IConstNamedAttributes* context);
    CIncrementalDataBuffer(const CIncrementalDataBuffer&) = delete;
    CIncrementalDataBuffer& operator=(const CIncrementalDataBuffer&) = delete;
    virtual ~CIncrementalDataBuffer();

    virtual bool ReadObject(IDeSerialize* object);
    virtual bool ReadData(void** data, size_t* size);
    virtual bool ReadData(void** data, uint32_t* size);
    virtual bool ReadString(char** text);
    virtual bool ReadDouble(double* value);
    virtual bool ReadFloat(float* value);
    virtual bool ReadInt64(int64_t* value);
    virtual bool ReadInt32(int32_t* value);
    virtual bool ReadBool(bool* value);
    virtual bool ReadDataInto(void* buffer, size_t* size);
    // Lets the object write itself into a new nested object chained to the previous value's nested
    // object; unchanged tells whether every value equalled the previous one. The result is Serialize's.
    virtual bool WriteObject(const ISerialize* object, CIncrementalDataBuffer* previous, bool* unchanged);
    virtual bool WriteData(const void* data, size_t size);
    virtual bool WriteString(const char* text);
    virtual bool WriteDouble(double value);
    virtual bool WriteFloat(float value);
    virtual bool WriteInt64(int64_t value);
    virtual bool WriteInt32(int32_t value);
    virtual bool WriteBool(bool value);
    virtual bool Equals(const CIncrementalDataBuffer& other) const;
    virtual bool EqualsData(const void* data, size_t size) const;
    virtual bool EqualsString(const char* text) const;
    // Bit for bit, so that a change to or from NaN (or between +0 and -0) counts as a change.
    virtual bool EqualsDouble(double value) const;
    virtual bool EqualsFloat(float value) const;
    virtual bool EqualsInt64(int64_t value) const;
    virtual bool EqualsInt32(int32_t value) const;
    virtual bool EqualsBool(bool value) const;

    int32_t GetType() const { return type; }
    uint64_t GetSize() const { return size; }
    const void* GetData() const { return type == Object ? nullptr : content; }
    CIncrementalMemDataObject* GetObject() const;
    // Adopts a content (bytes from new[], or a nested object for type 0).
    void SetContent(void* content, uint64_t size, int32_t type);
    void ReleaseContent();

private:
    bool Store(const void* bytes, size_t n, int32_t newType);
    bool EqualsBytes(const void* bytes, size_t n, int32_t wantedType) const;
    template <class T>
    bool ReadNumber(T* value, int32_t wantedType) const;

    uint64_t size = 0;
    int32_t type = Empty;
    void* content = nullptr;
    const Containers::IConstNamedAttributes* context;
};

// A value that several snapshots share; it lives while any of them holds it.
class CSharedEntry
{
public:
    explicit CSharedEntry(CIncrementalDataBuffer* value) : value(value) {}
    CSharedEntry(const CSharedEntry&) = delete;
    CSharedEntry& operator=(const CSharedEntry&) = delete;

    void AddHolder();
    // Deletes the entry with its value when the last holder leaves.
    void Release();

    CIncrementalDataBuffer* GetValue() const { return value; }
    uint32_t GetShareCount() const { return shareCount; }
    Core::IEventProvider& GetEvents() { return events; }

private:
    ~CSharedEntry();

    Core::CEventProvider events;
    CIncrementalDataBuffer* value;
    uint32_t shareCount = 1;
};

// A keyed data object in which every value equal to the previous snapshot's value under the same name
// shares that value instead of copying it. Also serves as the difference stream between two neighbouring
// snapshots, which holds only what differs and then answers IsIncremental.
class CIncrementalMemDataObject : public virtual IReadWriteDataStream
{
public:
    // A snapshot chained to the previous one (null for the first).
    CIncrementalMemDataObject(CIncrementalMemDataObject* previous, bool incremental,
                              const Containers::IConstNamedAttributes* context);
    // A reader (difference stream).
    explicit CIncrementalMemDataObject(const Containers::IConstNamedAttributes* context);
    CIncrementalMemDataObject(const CIncrementalMemDataObject&) = delete;
    CIncrementalMemDataObject& operator=(const CIncrementalMemDataObject&) = delete;
    ~CIncrementalMemDataObject() override;

    virtual bool HasItem(const char* name) const;
    virtual void Clear();
    virtual bool RemoveItem(const char* name);

    bool IsIncremental() const override { return incremental; }
    bool ReadObject(const char* key, IDeSerialize* object) override;
    bool ReadData(const char* key, void** data, size_t* size) override;
    bool ReadData(const char* key, void** data, uint32_t* size) override;
    bool ReadString(const char* key, char** text) override;
    bool ReadDouble(const char* key, double* value) override;
    bool ReadFloat(const char* key, float* value) override;
    bool ReadInt64(const char* key, int64_t* value) override;
    bool ReadInt32(const char* key, int32_t* value) override;
    bool ReadBool(const char* key, bool* value) override;
    bool ReadDataInto(const char* key, void* buffer, size_t* size) override;
    int64_t GetEntriesCount() const override { return static_cast<int64_t>(entries.size()); }

    bool WriteObject(const char* key, const ISerialize* object) override;
    bool WriteData(const char* key, const void* data, size_t size) override;
    bool WriteString(const char* key, const char* text) override;
    bool WriteDouble(const char* key, const double& value) override;
    bool WriteFloat(const char* key, const float& value) override;
    bool WriteInt64(const char* key, const int64_t& value) override;
    bool WriteInt32(const char* key, const int32_t& value) override;
    bool WriteBool(const char* key, const bool& value) override;

    const Containers::IConstNamedAttributes* GetContext() const override { return context; }

    // True while every value written equals the previous snapshot's and no name of it was left out: a
    // state that only lost entries is a change too.
    bool IsUnchanged() const { return unchanged && previous != nullptr && entries.size() == previous->entries.size(); }
    void ResetUnchanged() { unchanged = previous != nullptr; }
    CIncrementalMemDataObject* GetPrevious() const { return previous; }
    // Unlinks the previous snapshot (it is about to go); the snapshot then counts as changed.
    void ClearPrevious();
    CSharedEntry* FindEntry(const char* name) const;
    // Replaces this object's entries by those of the other, which is left empty.
    void TakeEntriesOf(CIncrementalMemDataObject& other);

    // Fills the difference with the entries of to that differ from from. False unless one of the two is
    // the previous snapshot of the other.
    static bool BuildDifference(const CIncrementalMemDataObject* from, const CIncrementalMemDataObject* to,
                                CIncrementalMemDataObject* difference);

private:
    template <class Equal, class Write>
    bool WriteValue(const char* key, Equal equal, Write write);
    static void Fill(const CIncrementalMemDataObject* from, const CIncrementalMemDataObject* to,
                     CIncrementalMemDataObject* difference);
    void Hold(const std::string& name, CSharedEntry* entry);
    CIncrementalDataBuffer* ValueOf(const char* key) const;

    CIncrementalMemDataObject* previous;
    std::unordered_map<std::string, CSharedEntry*> entries;
    bool unchanged;
    bool incremental;
    const Containers::IConstNamedAttributes* context;
};

} // namespace Pellit::Serialization
