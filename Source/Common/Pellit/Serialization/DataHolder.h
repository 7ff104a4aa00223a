#pragma once

#include <cstddef>
#include <cstdint>

namespace Pellit::Serialization {

class ISerialize;
class IDeSerialize;

// Typed read access to one stored value. Getters never convert: the stored type must match exactly.
// Not synchronised: the thread that reads or writes the stream that holds it.
class IConstDataHolder
{
public:
    // The object reads itself from the nested data object.
    virtual bool GetNestedObject(IDeSerialize* object) const = 0;
    // New copies (new[], owned by the caller); an empty block or a null string gives null.
    virtual bool GetData(void** data, size_t* size) const = 0;
    virtual bool GetData(void** data, uint32_t* size) const = 0;
    virtual bool GetString(char** text) const = 0;
    virtual bool GetDouble(double* value) const = 0;
    virtual bool GetFloat(float* value) const = 0;
    virtual bool GetInt64(int64_t* value) const = 0;
    virtual bool GetInt32(int32_t* value) const = 0;
    virtual bool GetBool(bool* value) const = 0;
    virtual ~IConstDataHolder() = default;
};

// Typed write access: each setter replaces the value and its type.
// Not synchronised: the thread that reads or writes the stream that holds it.
class IDataHolder : public virtual IConstDataHolder
{
public:
    // The object writes itself into a new nested data object; the result is the object's own.
    virtual bool SetNestedObject(const ISerialize* object) = 0;
    virtual bool SetData(const void* data, size_t size) = 0;
    virtual bool SetString(const char* text) = 0;
    virtual bool SetDouble(const double& value) = 0;
    virtual bool SetFloat(const float& value) = 0;
    virtual bool SetInt64(const int64_t& value) = 0;
    virtual bool SetInt32(const int32_t& value) = 0;
    virtual bool SetBool(const bool& value) = 0;
};

} // namespace Pellit::Serialization
