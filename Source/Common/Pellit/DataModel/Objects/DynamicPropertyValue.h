#pragma once

#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"
#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::DataModel::Objects {

// The value of a custom property: any serializable class that the factory registry creates by class
// id (a hosted plug-in in a channel slot, for instance). Stored in typed records under its class id,
// copied by cloning; its faces are found through GetObject.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IDynamicPropertyValue : public virtual Runtime::IDynamicObject, public virtual Serialization::ITypeSerializable
{
public:
    static constexpr const char* InterfaceName = "IDynamicPropertyValue";
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IDynamicPropertyValue;

    // A new copy of the value, owned by the caller.
    virtual IDynamicPropertyValue* Clone() const = 0;
    virtual bool IsEqual(const IDynamicPropertyValue& other) const = 0;
};

} // namespace Pellit::DataModel::Objects
