#pragma once

#include "Common/Pellit/Serialization/DataBuffer.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/Serializable.h"

#include <boost/unordered_map.hpp>

#include <memory>
#include <string>

namespace Pellit::Serialization {

// The in-memory keyed stream: one typed value per key. Used by one thread at a time.
class CMemDataObject : public virtual IReadWriteDataStream, public virtual ISerializable
{
public:
    explicit CMemDataObject(const Containers::IConstNamedAttributes* context = nullptr);
    // Copies are deep: every entry is written into the new object, nested objects included.
    CMemDataObject(const CMemDataObject& other);
    CMemDataObject& operator=(const CMemDataObject& other);
    ~CMemDataObject() override;

    virtual bool HasKey(const char* key) const;
    // Destroys the value under the key; true also when there was none.
    virtual bool RemoveKey(const char* key);
    virtual void Clear();

    // The buffer under the key, or null; valid until the key is written, removed or cleared.
    const CDataBuffer* GetBuffer(const char* key) const;
    int32_t GetCount() const noexcept { return static_cast<int32_t>(entries.size()); }

    // Writes every entry into the stream under its own key with its own type; the AND of the results.
    bool WriteEntriesTo(IWriteDataStream& stream) const;

    // IReadDataStream
    bool IsIncremental() const override { return false; }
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

    // IWriteDataStream
    bool WriteObject(const char* key, const ISerialize* object) override;
    bool WriteData(const char* key, const void* data, size_t size) override;
    bool WriteString(const char* key, const char* text) override;
    bool WriteDouble(const char* key, const double& value) override;
    bool WriteFloat(const char* key, const float& value) override;
    bool WriteInt64(const char* key, const int64_t& value) override;
    bool WriteInt32(const char* key, const int32_t& value) override;
    bool WriteBool(const char* key, const bool& value) override;

    const Containers::IConstNamedAttributes* GetContext() const override { return context; }

    // ISerializable: "ItemsCount", then "ItemName" + i and "Item" + i for every entry.
    bool Serialize(IWriteDataStream& stream) const override;
    bool DeSerialize(IReadDataStream& stream) override;

private:
    using Entries = boost::unordered_map<std::string, std::unique_ptr<CDataBuffer>>;

    CDataBuffer* Find(const char* key) const;
    // Replaces the value under the key with a new buffer filled by set.
    template <class Setter>
    bool Store(const char* key, Setter&& set);

    Entries entries;
    const Containers::IConstNamedAttributes* context;
};

} // namespace Pellit::Serialization
