#include "Common/Pellit/Audio/VST3Host/VST3PluginPropertyValue.h"
#include "Common/Pellit/Runtime/StaticFactory.h"

// Start-up registrations of the VST3 slot value, under both interfaces it is read back as. The linker
// keeps this file through the anchor named in CMakeLists.txt.

template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<
    Pellit::Audio::VST3Host::CVST3PluginPropertyValue, Pellit::Audio::PluginHost::IAudioPluginPropertyValue>;
template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<
    Pellit::Audio::VST3Host::CVST3PluginPropertyValue, Pellit::DataModel::Objects::IDynamicPropertyValue>;

PELLIT_REGISTRATIONS_ANCHOR(ZMVST3Host)
