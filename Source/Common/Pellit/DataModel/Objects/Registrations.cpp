#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"
#include "Common/Pellit/Runtime/StaticFactory.h"

// Start-up registrations of the creatable classes of the data model. The linker keeps this file
// through the anchor named in CMakeLists.txt. (The plain constant is registered by the math library.)

template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<
    Pellit::DataModel::Objects::CEmptyDynamicPropertyValue, Pellit::DataModel::Objects::IDynamicPropertyValue>;

PELLIT_REGISTRATIONS_ANCHOR(ZMDataModelObjects)
