// The mono COM server: the DirectX filter over the plug-in frame and the multiband mixer.
#include <memory>
#include <string>

#include "Common/Pellit/Audio/Plugin/AudioPluginInternals.h"
#include "Common/PellitExt/DXPlugin/ComServer.h"
#include "Common/PellitExt/DXPlugin/DXFrame.h"
#include "Common/PellitExt/DXPlugin/DXPlug.h"
#include "Common/PellitExt/DXPlugin/DXPlugPropPage.h"
#include "Platform/COM/CodePage.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/ZeltoMixer.h"

namespace {

CLSID FilterClassId() noexcept
{
    CLSID id{};
    PluginsFilters::GetFilterClassId(id);
    return id;
}

CLSID PageClassId() noexcept
{
    CLSID id{};
    PluginsFilters::GetPropertyPageClassId(id);
    return id;
}

// The product name in UTF-16, built once for the life of the module.
const WCHAR* PluginName()
{
    // Passing -1 makes the converted length count the terminator, so a three-letter name gives 4
    // and the resize below trims it to 3. A failed conversion gives 0; the single unit reserved
    // instead is trimmed away, leaving an empty name.
    static const std::u16string name = [] {
        const char* ansi = PluginsFilters::GetProductInfo().GetName();
        const int length = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
        std::u16string wide(length > 0 ? static_cast<size_t>(length) : 1u, u'\0');
        if (length > 0)
            MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), length);
        wide.resize(wide.size() - 1);
        return wide;
    }();
    // The pointer stays valid because the static string is never changed after its first use;
    // kSetup and g_Templates both keep it.
    return name.c_str();
}

const CLSID kFilterClass = FilterClassId();
const CLSID kPageClass = PageClassId();
// Holds the address of kFilterClass, not a copy, so both need static storage. The merit keeps the
// filter graph manager from choosing this filter by itself when it connects pins.
const AMOVIESETUP_FILTER kSetup = {&kFilterClass, PluginName(), MERIT_DO_NOT_USE, 2,
                                   PellitExt::DXPlugin::kAudioTransformPins};

// Returns null without writing to result when the mixer cannot be created or memory runs out; past
// that point the outcome is that of CDXPlug::Create.
CUnknown* CreateFilterInstance(LPUNKNOWN outer, HRESULT* result)
{
    Pellit::Audio::Plugin::CAudioPluginDescription description;
    description.filter = PluginsFilters::CZeltoMixer::CreateInstance();
    if (!description.filter)
        return nullptr;
    // Null until a skinned editor is installed: the plug-in then runs without one.
    description.editor = PluginsFilters::CreatePluginGUI();
    description.productInfo = &PluginsFilters::GetProductInfo();
    description.packageInfo = const_cast<Pellit::Audio::Plugin::IPackageInfo*>(&PluginsFilters::GetPackageInfo());
    description.outputRefreshRate = PluginsFilters::GetDefaultOutputRefreshRate();
    PluginsFilters::GetPluginSettings(description.frameSettings);
    std::unique_ptr<PellitExt::DXPlugin::CDXFrame> frame;
    try {
        // The internals are built first and then moved into the frame. Only std::bad_alloc becomes
        // a null return; another exception would leave this function.
        frame = std::make_unique<PellitExt::DXPlugin::CDXFrame>(
            std::make_unique<Pellit::Audio::Plugin::CAudioPluginInternals>(description));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return PellitExt::DXPlugin::CDXPlug::Create(outer, result, &kSetup, kPageClass, std::move(frame));
}

} // namespace

// The DirectShow class factory code finds its classes through this array and g_cTemplates, so both
// names must stay. The property page has no filter setup, hence its null last field.
CFactoryTemplate g_Templates[] = {
    {PluginName(), &kFilterClass, CreateFilterInstance, nullptr, &kSetup},
    {PluginName(), &kPageClass, PellitExt::DXPlugin::CDXPlugPropPage::CreateInstance, nullptr, nullptr}};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

STDAPI DECLSPEC_EXPORT DllRegisterServer() { return PellitExt::DXPlugin::RegisterDXServer(g_Templates, g_cTemplates); }
STDAPI DECLSPEC_EXPORT DllUnregisterServer() { return PellitExt::DXPlugin::UnregisterDXServer(g_Templates, g_cTemplates); }
