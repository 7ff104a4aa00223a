#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"

#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"

namespace Pellit::DataModel::Objects {

CConstCaptureCustomProperty::CConstCaptureCustomProperty(const IDynamicPropertyValue* initial, bool owned)
    : value(initial ? initial : new CEmptyDynamicPropertyValue(), initial ? (owned ? 1u : 0u) : 1u)
{
}

void CConstCaptureCustomProperty::StoreValue(const IDynamicPropertyValue& newValue)
{
    const IDynamicPropertyValue* copy = newValue.Clone();
    // A value class whose copy fails leaves the property empty rather than null.
    value.Reset(copy ? copy : new CEmptyDynamicPropertyValue(), 1);
    notifiers.valueChanged.Notify();
}

CCaptureCustomProperty::CCaptureCustomProperty() : CConstCaptureCustomProperty(nullptr, true) {}

} // namespace Pellit::DataModel::Objects
