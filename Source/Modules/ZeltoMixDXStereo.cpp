// The stereo COM server: the DirectX filter over the plug-in frame and the stereo multiband mixer,
// with class ids and texts of its own, so that it registers and loads beside the mono server.
#include "Modules/DXModule.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "PluginsFilters/Stereo/StereoZeltoMixer.h"

constexpr Modules::CDXProduct kStereo{&PluginsFilters::Stereo::GetFilterClassId,
                                      &PluginsFilters::Stereo::GetPropertyPageClassId,
                                      &PluginsFilters::Stereo::GetProductInfo, &PluginsFilters::Stereo::GetPackageInfo,
                                      &PluginsFilters::CStereoZeltoMixer::CreateInstance};
using CModule = Modules::TDXModule<kStereo>;

CFactoryTemplate g_Templates[] = {CModule::FilterTemplate(), CModule::PageTemplate()};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
