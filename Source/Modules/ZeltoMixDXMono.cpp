// The mono COM server: the DirectX filter over the plug-in frame and the multiband mixer.
#include "Modules/DXModule.h"
#include "PluginsFilters/ZeltoMixer.h"

constexpr Modules::CDXProduct kMono{&PluginsFilters::GetFilterClassId, &PluginsFilters::GetPropertyPageClassId,
                                    &PluginsFilters::GetProductInfo, &PluginsFilters::GetPackageInfo,
                                    &PluginsFilters::CZeltoMixer::CreateInstance};
using CModule = Modules::TDXModule<kMono>;

CFactoryTemplate g_Templates[] = {CModule::FilterTemplate(), CModule::PageTemplate()};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
