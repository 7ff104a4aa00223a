/*
 * Supplies, on the heap, the fallback value that CConstCaptureCustomProperty names as its template
 * argument.
 */
#include "Common/Pellit/DataModel/Objects/CaptureCustomProperty.h"

#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"

namespace Pellit::DataModel::Objects {

IDynamicPropertyValue* NewEmptyPropertyValue() { return new CEmptyDynamicPropertyValue(); }

} // namespace Pellit::DataModel::Objects
