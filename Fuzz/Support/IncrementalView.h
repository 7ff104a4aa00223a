/*
 * Passes reads on to another stream while answering that the data is incremental, so a reader
 * keeps its present value where a key is missing. Nested objects are handed to the wrapped stream
 * inside an adapter, which puts the same view around the stream the object is then read from, so
 * the answer holds at every depth. The view keeps a plain reference, so the wrapped stream must
 * outlive it.
 */
#pragma once
// Any stored data read as the undo history reads its differences: a missing key is an unchanged value,
// in nested objects too.

#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/Serializable.h"

namespace ZMFuzz {

class CIncrementalView : public virtual Pellit::Serialization::IReadDataStream
{
public:
    explicit CIncrementalView(Pellit::Serialization::IReadDataStream& data) : data(data) {}

    bool IsIncremental() const override { return true; }
    bool ReadObject(const char* key, Pellit::Serialization::IDeSerialize* object) override
    {
        // The adapter lives on the stack, so the wrapped stream must be done with it when
        // ReadObject returns.
        CNested nested(object);
        return data.ReadObject(key, &nested);
    }
    bool ReadData(const char* key, void** d, size_t* size) override { return data.ReadData(key, d, size); }
    bool ReadData(const char* key, void** d, uint32_t* size) override { return data.ReadData(key, d, size); }
    bool ReadString(const char* key, char** text) override { return data.ReadString(key, text); }
    bool ReadDouble(const char* key, double* value) override { return data.ReadDouble(key, value); }
    bool ReadFloat(const char* key, float* value) override { return data.ReadFloat(key, value); }
    bool ReadInt64(const char* key, int64_t* value) override { return data.ReadInt64(key, value); }
    bool ReadInt32(const char* key, int32_t* value) override { return data.ReadInt32(key, value); }
    bool ReadBool(const char* key, bool* value) override { return data.ReadBool(key, value); }
    bool ReadDataInto(const char* key, void* buffer, size_t* size) override
    {
        return data.ReadDataInto(key, buffer, size);
    }
    // Readers get no context here, even if the wrapped stream has one.
    const Pellit::Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }
    int64_t GetEntriesCount() const override { return data.GetEntriesCount(); }

private:
    class CNested : public virtual Pellit::Serialization::IDeSerialize
    {
    public:
        explicit CNested(Pellit::Serialization::IDeSerialize* object) : object(object) {}
        bool DeSerialize(Pellit::Serialization::IReadDataStream& stream) override
        {
            CIncrementalView view(stream);
            // A null object reaches the wrapped stream as a valid adapter, so it is caught here
            // and the read fails.
            return object != nullptr && object->DeSerialize(view);
        }

    private:
        Pellit::Serialization::IDeSerialize* object;
    };

    Pellit::Serialization::IReadDataStream& data;
};

} // namespace ZMFuzz
