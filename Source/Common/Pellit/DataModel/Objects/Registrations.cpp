#include "Common/Pellit/Runtime/StaticFactory.h"

// Start-up registrations of the creatable classes of the data model. The linker keeps this file
// through the anchor named in CMakeLists.txt.

PELLIT_REGISTRATIONS_ANCHOR(ZMDataModelObjects)
