#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/RuntimeDeSerializer.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"

#include <cstdint>
#include <type_traits>
#include <utility>

// Named entries of keyed lists: a name under "name" and a value under "value". Plain values, no lock;
// used by one thread at a time.

namespace Pellit::Serialization {

namespace NamedValueDetail {

template <class V>
bool WriteValue(IWriteDataStream& stream, const char* key, const V& value)
{
    if constexpr (std::is_same_v<V, double>)
        return stream.WriteDouble(key, value);
    else if constexpr (std::is_same_v<V, int32_t>)
        return stream.WriteInt32(key, value);
    else if constexpr (std::is_same_v<V, Core::CCharString>)
        return stream.WriteString(key, value.c_str());
    else
        return stream.WriteObject(key, &value);
}

// A failed read leaves the value as it was.
template <class V>
bool ReadValue(IReadDataStream& stream, const char* key, V& value)
{
    if constexpr (std::is_same_v<V, double>) {
        return stream.ReadDouble(key, &value);
    } else if constexpr (std::is_same_v<V, int32_t>) {
        return stream.ReadInt32(key, &value);
    } else if constexpr (std::is_same_v<V, Core::CCharString>) {
        char* text = nullptr;
        if (!stream.ReadString(key, &text))
            return false;
        value = text != nullptr ? text : "";
        ReleaseString(text);
        return true;
    } else {
        return stream.ReadObject(key, &value);
    }
}

inline bool ReadName(IReadDataStream& stream, Core::CCharString& name) { return ReadValue(stream, "name", name); }

} // namespace NamedValueDetail

// A name and a value: a double, an int32_t, a text (Core::CCharString) or a class that serializes itself
// into a nested object.
template <class V>
class TSerializableNamedValue : public virtual ISerializable
{
public:
    TSerializableNamedValue() = default;
    TSerializableNamedValue(const char* name, V value) : name(name), value(std::move(value)) {}

    // "name", then "value"; true when both were written.
    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool named = NamedValueDetail::WriteValue(stream, "name", name);
        return NamedValueDetail::WriteValue(stream, "value", value) && named;
    }
    // What is present replaces the current name and value; true when both were read, else whether the
    // stream is incremental.
    bool DeSerialize(IReadDataStream& stream) override
    {
        const bool named = NamedValueDetail::ReadName(stream, name);
        const bool valued = NamedValueDetail::ReadValue(stream, "value", value);
        return (named && valued) || stream.IsIncremental();
    }

    Core::CCharString name;
    V value{};
};

// A name and an owned run-time typed object of interface I (an ITypeSerializable with Clone), null
// allowed. The value is stored as a typed record; copies clone the object.
template <class I>
class TSerializableNamedTypedPointer : public virtual ISerializable
{
public:
    TSerializableNamedTypedPointer() = default;
    // Takes the object.
    TSerializableNamedTypedPointer(const char* name, I* value) noexcept : name(name), value(value) {}
    TSerializableNamedTypedPointer(const TSerializableNamedTypedPointer& other)
        : name(other.name),
          value(other.value != nullptr ? other.value->Clone() : nullptr)
    {}
    TSerializableNamedTypedPointer(TSerializableNamedTypedPointer&& other) noexcept
        : name(std::move(other.name)),
          value(std::exchange(other.value, nullptr))
    {}
    TSerializableNamedTypedPointer& operator=(const TSerializableNamedTypedPointer& other)
    {
        if (this != &other) {
            I* copy = other.value != nullptr ? other.value->Clone() : nullptr;
            name = other.name;
            Reset(copy);
        }
        return *this;
    }
    TSerializableNamedTypedPointer& operator=(TSerializableNamedTypedPointer&& other) noexcept
    {
        if (this != &other) {
            name = std::move(other.name);
            Reset(std::exchange(other.value, nullptr));
        }
        return *this;
    }
    ~TSerializableNamedTypedPointer() override { delete value; }

    // "name", then "value" as a typed record (a null object gives a null record).
    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool named = NamedValueDetail::WriteValue(stream, "name", name);
        const CTypeSerializer record(value);
        return stream.WriteObject("value", &record) && named;
    }
    // A same-class object reads its content in place, another class replaces it. A value that cannot be
    // read from a full stream (missing, damaged, of a class this build does not know) leaves null.
    bool DeSerialize(IReadDataStream& stream) override
    {
        const bool incremental = stream.IsIncremental();
        const bool named = NamedValueDetail::ReadName(stream, name);
        I* read = value;
        TRuntimeDeSerializer<I> record(&read);
        const bool valued = stream.ReadObject("value", &record);
        if (!valued && !incremental && read == value)
            read = nullptr;
        if (read != value) {
            delete value;
            value = read;
        }
        return (named && valued) || incremental;
    }

    I* Get() const noexcept { return value; }
    // Takes the object and destroys the one held before.
    void Reset(I* object) noexcept
    {
        if (object != value) {
            delete value;
            value = object;
        }
    }

    Core::CCharString name;

private:
    I* value = nullptr;
};

} // namespace Pellit::Serialization
