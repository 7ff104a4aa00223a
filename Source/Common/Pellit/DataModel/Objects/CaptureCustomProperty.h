#pragma once

#include "Common/Pellit/DataModel/Objects/ClonedCaptureObject.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"

namespace Pellit::DataModel::Objects {

// A new empty property value, owned by the caller.
IDynamicPropertyValue* NewEmptyPropertyValue();

// A live custom property whose value only its creator (or a derived class) changes.
class CConstCaptureCustomProperty : public TConstClonedCaptureObject<IConstCaptureCustomProperty, IDynamicPropertyValue,
                                                                     CCustomPropertyInfo, &NewEmptyPropertyValue>
{
public:
    // Keeps the value (destroyed at the end only when owned); null gives an owned empty value.
    CConstCaptureCustomProperty(const IDynamicPropertyValue* initial, bool owned)
        : TConstClonedCaptureObject(initial, owned)
    {}

    // The description, for its creator to fill.
    CCustomPropertyInfo& GetCustomPropertyInfo() noexcept { return description; }
};

// A live custom property that anyone holding the object face may set and capture. SetValue keeps a
// clone of the value and notifies without comparing (IsEqual is not used).
class CCaptureCustomProperty : public TClonedCaptureObject<CConstCaptureCustomProperty, ICaptureCustomProperty>
{};

} // namespace Pellit::DataModel::Objects
