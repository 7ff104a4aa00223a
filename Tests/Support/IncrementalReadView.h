/*
 * Forwards plain reads to one memory data object while reporting itself as incremental, so a
 * deserializer takes its incremental path on data held in memory. Nested objects are wrapped in a
 * further view, which keeps that report true at every depth.
 */
#pragma once

#include "Common/Pellit/Serialization/DataBuffer.h"
#include "Common/Pellit/Serialization/MemDataObject.h"

namespace ZMTest {

// Reads a memory data object the way the undo history reads its difference streams: a missing key
// means an unchanged value. Nested objects are read the same way.
class CIncrementalReadView : public virtual Pellit::Serialization::IReadDataStream
{
public:
    // Keeps a pointer and copies nothing, so the data object must outlive the view; a temporary
    // passed here would dangle after the full expression. The cast is there because the member
    // pointer is non-const.
    explicit CIncrementalReadView(const Pellit::Serialization::CMemDataObject& data)
        : data(const_cast<Pellit::Serialization::CMemDataObject*>(&data))
    {}

    bool IsIncremental() const override { return true; }
    // Not forwarded like the other reads, since the nested object must itself see an incremental
    // stream.
    bool ReadObject(const char* key, Pellit::Serialization::IDeSerialize* object) override
    {
        const Pellit::Serialization::CDataBuffer* buffer = data->GetBuffer(key);
        const Pellit::Serialization::CMemDataObject* nested =
            buffer != nullptr ? buffer->GetNestedDataObject() : nullptr;
        // An absent key, a value that is no nested object and a null target all end here, before
        // the target is touched.
        if (nested == nullptr || object == nullptr)
            return false;
        // This view lives on the stack, so the object may use it only during the call.
        CIncrementalReadView view(*nested);
        return object->DeSerialize(view);
    }
    bool ReadData(const char* key, void** d, size_t* size) override { return data->ReadData(key, d, size); }
    bool ReadData(const char* key, void** d, uint32_t* size) override { return data->ReadData(key, d, size); }
    bool ReadString(const char* key, char** text) override { return data->ReadString(key, text); }
    bool ReadDouble(const char* key, double* value) override { return data->ReadDouble(key, value); }
    bool ReadFloat(const char* key, float* value) override { return data->ReadFloat(key, value); }
    bool ReadInt64(const char* key, int64_t* value) override { return data->ReadInt64(key, value); }
    bool ReadInt32(const char* key, int32_t* value) override { return data->ReadInt32(key, value); }
    bool ReadBool(const char* key, bool* value) override { return data->ReadBool(key, value); }
    bool ReadDataInto(const char* key, void* buffer, size_t* size) override
    {
        return data->ReadDataInto(key, buffer, size);
    }
    const Pellit::Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }

private:
    Pellit::Serialization::CMemDataObject* data;
};

} // namespace ZMTest
