#pragma once

#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/Serialization/Serializable.h"

#include <string>

namespace SerializationTest {

using namespace Pellit::Serialization;

// A polymorphic value created through the registry, as the math functions and property values are.
class IShape : public virtual ITypeSerializable
{
public:
    static constexpr const char* InterfaceName = "IShape";
    static constexpr const char* InterfaceId = "{5E000000-0000-4000-8000-00000000000a}";
};

// Counts creations so tests can tell a reused object from a new one.
class CCircle : public IShape
{
public:
    static constexpr const char* ClassId = "{5E000000-0000-4000-8000-0000000000c1}";
    CCircle() { ++created; }
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteDouble("radius", radius); }
    bool DeSerialize(IReadDataStream& stream) override
    {
        return stream.ReadDouble("radius", &radius) || stream.IsIncremental();
    }

    double radius = 0.0;
    static inline int created = 0;
};

class CSquare : public IShape
{
public:
    static constexpr const char* ClassId = "{5E000000-0000-4000-8000-0000000000c2}";
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt32("side", side); }
    bool DeSerialize(IReadDataStream& stream) override { return stream.ReadInt32("side", &side); }

    int32_t side = 0;
};

// Registered nowhere.
class CUnknownShape : public CSquare
{
public:
    const char* GetClassID() const override { return "{5E000000-0000-4000-8000-0000000000ff}"; }
};

// A memory data object that reports itself incremental: a missing key means an unchanged value.
class CIncrementalMem : public CMemDataObject
{
public:
    bool IsIncremental() const override { return true; }
};

// An object whose write fails after storing one value.
class CFailingWriter : public ISerialize
{
public:
    bool Serialize(IWriteDataStream& stream) const override
    {
        stream.WriteInt32("partial", 1);
        return false;
    }
};

} // namespace SerializationTest
