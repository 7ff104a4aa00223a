#pragma once

#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::Runtime {
class IDynamicObject;
}

namespace Pellit::DataModel {
class IConstObjectsGroup;
class IObjectsGroup;
} // namespace Pellit::DataModel

namespace Pellit::AppEngine {

// The value of one model object under one key: a parameter as a double, a string as text, curves,
// surfaces and custom properties as typed records, a group as a nested object of its members by
// alias. Called on the model thread (the GUI thread for object files and the clipboard).

// False, writing nothing, for an object of no known kind.
bool SerializeModelObject(Serialization::IWriteDataStream& stream, const char* key, Runtime::IDynamicObject* object);
// A missing or unreadable value resets the object to its default on a full stream and leaves it on an
// incremental one. False for an object of no writable kind, and for a group whose content could not be
// read (its members are then back at their defaults).
bool DeSerializeModelObject(Serialization::IReadDataStream& stream, const char* key, Runtime::IDynamicObject* object);
// The fixed identifier of the object's kind (stored in object files and clipboard formats), or null.
const char* GetObjectDataType(Runtime::IDynamicObject* object);

// A group's members, each under its alias. Short-lived; the group is borrowed.
class CObjectsGroupContentSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CObjectsGroupContentSerializer(DataModel::IConstObjectsGroup* group) noexcept : group(group) {}
    // False when a member failed; the others are still written.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;

private:
    DataModel::IConstObjectsGroup* group;
};

class CObjectsGroupContentDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    explicit CObjectsGroupContentDeSerializer(DataModel::IObjectsGroup* group) noexcept : group(group) {}
    // Driven by the current members: unknown keys are ignored. False when a member failed.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    DataModel::IObjectsGroup* group;
};

} // namespace Pellit::AppEngine
