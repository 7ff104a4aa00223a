#pragma once
// What both COM servers share: the entries of their class factory table (the filter and its property
// page) and the create function, over the product record each module gives. A module's own source
// defines g_Templates from the two entries; DXModuleEntry.cpp, compiled into every module, registers
// it. The entries are made while the module loads; the create function runs on the host thread that
// creates the filter.

#include <string>

#include "Common/Pellit/Audio/DSP/Filter.h"
#include "Common/PellitExt/DXPlugin/ComServer.h"
#include "Common/PellitExt/DXPlugin/DXPlug.h"
#include "Common/PellitExt/DXPlugin/DXPlugPropPage.h"
#include "Common/PellitExt/DXPlugin/ModuleServer.h"
#include "PluginsFilters/Product.h"

namespace Modules {

// What tells one build's server from the other's: its identifiers, descriptions and filter.
struct CDXProduct
{
    void (*getFilterClassId)(GUID& id) noexcept;
    void (*getPageClassId)(GUID& id) noexcept;
    const Pellit::Audio::DSP::IConstFilterProductInfo& (*getProductInfo)();
    const Pellit::Audio::Plugin::IPackageInfo& (*getPackageInfo)();
    // A new multiband mixer for the host adapter, owned by the caller; null when it cannot be made.
    Pellit::Audio::DSP::IFilter* (*createFilter)() noexcept;
};

template <const CDXProduct& Product>
class TDXModule
{
public:
    static CFactoryTemplate FilterTemplate()
    {
        return {PluginName(), &FilterClass(), &CreateFilterInstance, nullptr, &Setup()};
    }
    static CFactoryTemplate PageTemplate()
    {
        return {PluginName(), &PageClass(), &PellitExt::DXPlugin::CDXPlugPropPage::CreateInstance, nullptr, nullptr};
    }

private:
    static const CLSID& FilterClass()
    {
        static const CLSID id = ClassId(Product.getFilterClassId);
        return id;
    }
    static const CLSID& PageClass()
    {
        static const CLSID id = ClassId(Product.getPageClassId);
        return id;
    }
    static CLSID ClassId(void (*get)(GUID& id) noexcept) noexcept
    {
        CLSID id{};
        get(id);
        return id;
    }
    // The product name in UTF-16, built once for the life of the module.
    static const WCHAR* PluginName()
    {
        static const std::u16string name = PellitExt::DXPlugin::WidePluginName(Product.getProductInfo().GetName());
        return name.c_str();
    }
    static const AMOVIESETUP_FILTER& Setup()
    {
        static const AMOVIESETUP_FILTER setup = {&FilterClass(), PluginName(), MERIT_DO_NOT_USE, 2,
                                                 PellitExt::DXPlugin::kAudioTransformPins};
        return setup;
    }
    static CUnknown* CreateFilterInstance(LPUNKNOWN outer, HRESULT* result)
    {
        Pellit::Audio::Plugin::CAudioPluginDescription description;
        description.filter = Product.createFilter();
        // Null until a skinned editor is installed: the plug-in then runs without one.
        description.editor = description.filter ? PluginsFilters::CreatePluginGUI() : nullptr;
        description.productInfo = &Product.getProductInfo();
        description.packageInfo = const_cast<Pellit::Audio::Plugin::IPackageInfo*>(&Product.getPackageInfo());
        description.outputRefreshRate = PluginsFilters::GetDefaultOutputRefreshRate();
        PluginsFilters::GetPluginSettings(description.frameSettings);
        return PellitExt::DXPlugin::CreatePluginFilter(outer, result, &Setup(), PageClass(), description);
    }
};

} // namespace Modules
