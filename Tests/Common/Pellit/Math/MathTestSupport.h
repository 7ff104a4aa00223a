#pragma once

#include "Common/Pellit/Serialization/DataBuffer.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/Serialization/RuntimeDeSerializer.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <memory>

#include "Support/IncrementalReadView.h"

namespace MathTest {

using Pellit::Serialization::CMemDataObject;

// Reads a memory data object as an incremental stream (a missing key means an unchanged value).
using CIncrementalView = ZMTest::CIncrementalReadView;

// Writes the typed record of an object under "f".
inline CMemDataObject WriteRecord(const Pellit::Serialization::ITypeSerializable* object)
{
    CMemDataObject data;
    const Pellit::Serialization::CTypeSerializer record(object);
    data.WriteObject("f", &record);
    return data;
}

// Reads the record under "f" into target (which may already hold an object, reused when of the same
// class). Returns the read's result; the caller owns what target holds afterwards.
template <class I>
bool ReadRecord(Pellit::Serialization::IReadDataStream& stream, I*& target)
{
    Pellit::Serialization::TRuntimeDeSerializer<I> reader(&target);
    return stream.ReadObject("f", &reader);
}

// Writes an object as a typed record and reads it back into an empty field through the registry.
template <class I>
std::unique_ptr<I> RoundTrip(const I& object)
{
    CMemDataObject data = WriteRecord(&object);
    I* read = nullptr;
    if (!ReadRecord(data, read)) {
        delete read;
        return nullptr;
    }
    return std::unique_ptr<I>(read);
}

// Stores child's entries as the nested object under key (WriteObject of a memory data object would
// store its own serialized form instead).
inline void WriteNested(CMemDataObject& parent, const char* key, const CMemDataObject& child)
{
    struct CEntries : Pellit::Serialization::ISerialize
    {
        const CMemDataObject* data;
        bool Serialize(Pellit::Serialization::IWriteDataStream& stream) const override
        {
            return data->WriteEntriesTo(stream);
        }
    } entries;
    entries.data = &child;
    parent.WriteObject(key, &entries);
}

// The same through XML text, the form of presets and host state.
template <class I>
std::unique_ptr<I> XmlRoundTrip(const I& object)
{
    Pellit::Serialization::CXmlDataObject out("Root");
    const Pellit::Serialization::CTypeSerializer record(&object);
    if (!out.WriteObject("f", &record))
        return nullptr;
    char* text = nullptr;
    if (!out.PrintToString(&text))
        return nullptr;
    const std::unique_ptr<char[]> owned(text);
    Pellit::Serialization::CXmlDataObject in("Root");
    if (!in.Parse(text, std::char_traits<char>::length(text)))
        return nullptr;
    I* read = nullptr;
    if (!ReadRecord(in, read)) {
        delete read;
        return nullptr;
    }
    return std::unique_ptr<I>(read);
}

// The keys an object writes, as a nested object of its own.
inline CMemDataObject ContentOf(const Pellit::Serialization::ISerialize& object)
{
    CMemDataObject data;
    object.Serialize(data);
    return data;
}

} // namespace MathTest

#include "Common/Pellit/Math/Function.h"

namespace MathTest {

// A constant curve that counts how many of its kind are alive, to catch leaks and double frees
// around ownership. Not registered: not for typed records.
class CTrackedFunction : public virtual Pellit::Math::IFunction
{
public:
    explicit CTrackedFunction(double value) : value(value) { ++alive; }
    CTrackedFunction(const CTrackedFunction& other) : value(other.value) { ++alive; }
    ~CTrackedFunction() override { --alive; }

    double Evaluate(double) const override { return value; }
    IFunction* Clone() const override { return new CTrackedFunction(*this); }
    const char* GetClassID() const override { return nullptr; }
    bool Serialize(Pellit::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Pellit::Serialization::IReadDataStream&) override { return true; }

    static inline int alive = 0;
    double value;
};

} // namespace MathTest
