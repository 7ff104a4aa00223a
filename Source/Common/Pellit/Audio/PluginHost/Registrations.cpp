#include "Common/Pellit/Audio/PluginHost/MIDIRoutingTable.h"
#include "Common/Pellit/Audio/PluginHost/ParamsMappingTable.h"
#include "Common/Pellit/Runtime/StaticFactory.h"

// Start-up registrations of the hosting layer's custom property values. The linker keeps this file
// through the anchor named in CMakeLists.txt.

template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<
    Pellit::Audio::PluginHost::CParamsMappingTable, Pellit::DataModel::Objects::IDynamicPropertyValue>;
template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<
    Pellit::Audio::PluginHost::CMIDIRoutingTable, Pellit::DataModel::Objects::IDynamicPropertyValue>;

PELLIT_REGISTRATIONS_ANCHOR(ZMPluginHost)
