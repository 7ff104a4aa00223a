#pragma once

#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::DataModel::Objects {

// The value of a custom property: stored in typed records under its class id, copied by cloning.
class IDynamicPropertyValue : public virtual Pellit::Serialization::ITypeSerializable
{
public:
    // A new copy of the value, owned by the caller.
    virtual IDynamicPropertyValue* Clone() const = 0;
};

} // namespace Pellit::DataModel::Objects
