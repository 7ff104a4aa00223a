#pragma once

#include "Common/Pellit/Runtime/RuntimeIds.h"
#include "Common/Pellit/Serialization/DataHolder.h"
#include "Common/Pellit/Serialization/Serializable.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Pellit::Containers {
class IConstNamedAttributes;
}

namespace Pellit::Serialization {

class CMemDataObject;
class IWriteDataStream;

// One typed value of a memory data object. The type tags are stored in serialized data.
class CDataBuffer : public virtual IDataHolder, public virtual ITypeSerializable
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CDataBuffer;
    static constexpr const char* InterfaceName = "CDataBuffer";
    static constexpr const char* InterfaceId = Runtime::ClassIds::CDataBuffer;

    enum EType : int32_t
    {
        kEmpty = -1,
        kNestedObject = 0,
        kBool = 1,
        kInt32 = 2,
        kFloat = 3,
        kDouble = 4,
        kString = 5,
        kData = 6,
        kInt64 = 7,
    };

    explicit CDataBuffer(const Containers::IConstNamedAttributes* context = nullptr) noexcept;
    ~CDataBuffer() override;
    CDataBuffer(const CDataBuffer&) = delete;
    CDataBuffer& operator=(const CDataBuffer&) = delete;

    int32_t GetType() const noexcept { return type; }
    // Byte count of the value; strings include their NUL (0 for a null string).
    size_t GetSize() const noexcept { return size; }
    const CMemDataObject* GetNestedDataObject() const noexcept { return nested.get(); }

    // IConstDataHolder
    bool GetNestedObject(IDeSerialize* object) const override;
    bool GetData(void** data, size_t* size) const override;
    bool GetData(void** data, uint32_t* size) const override;
    bool GetString(char** text) const override;
    bool GetDouble(double* value) const override;
    bool GetFloat(float* value) const override;
    bool GetInt64(int64_t* value) const override;
    bool GetInt32(int32_t* value) const override;
    bool GetBool(bool* value) const override;

    // IDataHolder
    bool SetNestedObject(const ISerialize* object) override;
    bool SetData(const void* data, size_t size) override;
    // Null stores a null string (type string, size 0), kept as null through copies.
    bool SetString(const char* text) override;
    bool SetDouble(const double& value) override;
    bool SetFloat(const float& value) override;
    bool SetInt64(const int64_t& value) override;
    bool SetInt32(const int32_t& value) override;
    bool SetBool(const bool& value) override;

    // The byte-block read of ReadDataInto (byte blocks only).
    virtual bool CopyDataInto(void* buffer, size_t* size) const;
    virtual bool IsEqual(const void* data, size_t size) const;
    virtual bool IsEqual(const char* text) const;
    // Floating values are equal when neither is less than the other and both or neither are NaN.
    virtual bool IsEqual(const double& value) const;
    virtual bool IsEqual(const float& value) const;
    virtual bool IsEqual(const int64_t& value) const;
    virtual bool IsEqual(const int32_t& value) const;
    virtual bool IsEqual(const bool& value) const;

    const char* GetClassID() const override { return ClassId; }

    // Writes the value under the key with the stream operation of its type (direct form).
    virtual bool WriteTo(IWriteDataStream& stream, const char* key) const;

    // ISerializable: "type" and "value".
    bool Serialize(IWriteDataStream& stream) const override;
    bool DeSerialize(IReadDataStream& stream) override;

private:
    void ReleaseValue() noexcept;
    template <class T>
    bool SetScalar(EType newType, const T& value);
    template <class T>
    bool GetScalar(EType wanted, T* value) const;

    size_t size = 0;
    int32_t type = kEmpty;
    std::unique_ptr<char[]> bytes;
    std::unique_ptr<CMemDataObject> nested;
    const Containers::IConstNamedAttributes* context;
};

} // namespace Pellit::Serialization
