// The stereo COM server: the DirectX filter over the plug-in frame and the stereo multiband mixer,
// with class ids and texts of its own, so that it registers and loads beside the mono server.
#include <string>

#include "Common/PellitExt/DXPlugin/ComServer.h"
#include "Common/PellitExt/DXPlugin/DXPlug.h"
#include "Common/PellitExt/DXPlugin/DXPlugPropPage.h"
#include "Common/PellitExt/DXPlugin/ModuleServer.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "PluginsFilters/Stereo/StereoZeltoMixer.h"

namespace {

CLSID FilterClassId() noexcept
{
    CLSID id{};
    PluginsFilters::Stereo::GetFilterClassId(id);
    return id;
}

CLSID PageClassId() noexcept
{
    CLSID id{};
    PluginsFilters::Stereo::GetPropertyPageClassId(id);
    return id;
}

// The product name in UTF-16, built once for the life of the module.
const WCHAR* PluginName()
{
    static const std::u16string name =
        PellitExt::DXPlugin::WidePluginName(PluginsFilters::Stereo::GetProductInfo().GetName());
    return name.c_str();
}

const CLSID kFilterClass = FilterClassId();
const CLSID kPageClass = PageClassId();
const AMOVIESETUP_FILTER kSetup = {&kFilterClass, PluginName(), MERIT_DO_NOT_USE, 2,
                                   PellitExt::DXPlugin::kAudioTransformPins};

CUnknown* CreateFilterInstance(LPUNKNOWN outer, HRESULT* result)
{
    Pellit::Audio::Plugin::CAudioPluginDescription description;
    description.filter = PluginsFilters::CStereoZeltoMixer::CreateInstance();
    // Null until a skinned editor is installed: the plug-in then runs without one.
    description.editor = description.filter ? PluginsFilters::CreatePluginGUI() : nullptr;
    description.productInfo = &PluginsFilters::Stereo::GetProductInfo();
    description.packageInfo =
        const_cast<Pellit::Audio::Plugin::IPackageInfo*>(&PluginsFilters::Stereo::GetPackageInfo());
    description.outputRefreshRate = PluginsFilters::GetDefaultOutputRefreshRate();
    PluginsFilters::GetPluginSettings(description.frameSettings);
    return PellitExt::DXPlugin::CreatePluginFilter(outer, result, &kSetup, kPageClass, description);
}

} // namespace

CFactoryTemplate g_Templates[] = {
    {PluginName(), &kFilterClass, CreateFilterInstance, nullptr, &kSetup},
    {PluginName(), &kPageClass, PellitExt::DXPlugin::CDXPlugPropPage::CreateInstance, nullptr, nullptr}};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

STDAPI DECLSPEC_EXPORT DllRegisterServer() { return PellitExt::DXPlugin::RegisterDXServer(g_Templates, g_cTemplates); }
STDAPI DECLSPEC_EXPORT DllUnregisterServer()
{
    return PellitExt::DXPlugin::UnregisterDXServer(g_Templates, g_cTemplates);
}
