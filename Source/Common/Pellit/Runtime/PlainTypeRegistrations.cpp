#include "Common/Pellit/Runtime/StaticFactory.h"

// The plain value types, whose class id is also their interface id.
template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<char, char>;
template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<float, float>;
template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<double, double>;

PELLIT_REGISTRATIONS_ANCHOR(ZMRuntime)
