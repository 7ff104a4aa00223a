#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/Pellit/Runtime/StaticFactory.h"

// Start-up registrations of the VST 2 slot value, under both interfaces it is read back as. The
// linker keeps this file through the anchor named in CMakeLists.txt.

template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<
    Pellit::Audio::VSTHost::CVSTPluginPropertyValue, Pellit::Audio::PluginHost::IAudioPluginPropertyValue>;
template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<
    Pellit::Audio::VSTHost::CVSTPluginPropertyValue, Pellit::DataModel::Objects::IDynamicPropertyValue>;

PELLIT_REGISTRATIONS_ANCHOR(ZMVSTHost)
