#pragma once

namespace Pellit::Serialization {

class IReadDataStream;
class IWriteDataStream;

// An object that writes its values under its own keys into a keyed stream.
// Called on the thread that saves, which holds whatever lock the object's owner asks for.
class ISerialize
{
public:
    virtual bool Serialize(IWriteDataStream& stream) const = 0;
    virtual ~ISerialize() = default;
};

// An object that reads its values back by the same keys. On an incremental stream a missing key means
// the value is unchanged.
// Called on the thread that loads, which holds whatever lock the object's owner asks for.
class IDeSerialize
{
public:
    virtual bool DeSerialize(IReadDataStream& stream) = 0;
    virtual ~IDeSerialize() = default;
};

class ISerializable : public virtual ISerialize, public virtual IDeSerialize
{};

// A serializable object whose class is registered in the object factory, so that a typed record can
// recreate it from its class id.
// Called on the thread that saves or loads, which holds whatever lock the object's owner asks for.
class ITypeSerializable : public virtual ISerializable
{
public:
    // The class id under which the object's class is registered; null when it has none.
    virtual const char* GetClassID() const = 0;
};

} // namespace Pellit::Serialization
