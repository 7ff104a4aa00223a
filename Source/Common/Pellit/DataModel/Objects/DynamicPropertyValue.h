#pragma once

#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::DataModel::Objects {

// The value of a custom property: stored in typed records under its class id, copied by cloning.
class IDynamicPropertyValue : public virtual Pellit::Serialization::ITypeSerializable
{
public:
    static constexpr const char* InterfaceName = "IDynamicPropertyValue";
    static constexpr const char* InterfaceId = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";

    // A new copy of the value, owned by the caller.
    virtual IDynamicPropertyValue* Clone() const = 0;
};

} // namespace Pellit::DataModel::Objects
