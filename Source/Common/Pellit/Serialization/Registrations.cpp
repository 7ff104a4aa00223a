/*
 * Instantiates the static factory for CDataBuffer and places the registration anchor for
 * ZMSerialization.
 */
#include "Common/Pellit/Runtime/StaticFactory.h"
#include "Common/Pellit/Serialization/DataBuffer.h"

template struct PELLIT_FACTORY_EXPORT
    Pellit::Runtime::TStaticFactory<Pellit::Serialization::CDataBuffer, Pellit::Serialization::CDataBuffer>;

PELLIT_REGISTRATIONS_ANCHOR(ZMSerialization)
