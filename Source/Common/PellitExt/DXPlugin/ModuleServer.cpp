/*
 * Converts an ANSI name to UTF-16 and assembles a filter in layers: internals from the
 * description, a frame around them, then the filter, each passed on by unique_ptr.
 */
#include "Common/PellitExt/DXPlugin/ModuleServer.h"

#include <memory>
#include <new>

#include "Common/PellitExt/DXPlugin/DXFrame.h"
#include "Common/PellitExt/DXPlugin/DXPlug.h"
#include "Platform/COM/CodePage.h"

namespace PellitExt::DXPlugin {

std::u16string WidePluginName(const char* ansi)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
    std::u16string wide(length > 0 ? static_cast<size_t>(length) : 1u, u'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), length);
    // Drops the terminator counted in length; after a failed conversion it drops the one
    // placeholder unit, giving an empty string.
    wide.resize(wide.size() - 1);
    return wide;
}

CUnknown* CreatePluginFilter(LPUNKNOWN outer, HRESULT* result, const AMOVIESETUP_FILTER* setup, REFCLSID pageClass,
                             const Pellit::Audio::Plugin::CAudioPluginDescription& description)
{
    if (!description.filter)
        return nullptr;
    std::unique_ptr<CDXFrame> frame;
    try {
        frame = std::make_unique<CDXFrame>(std::make_unique<Pellit::Audio::Plugin::CAudioPluginInternals>(description));
    } catch (const std::bad_alloc&) {
        // As with a missing filter, result is left unwritten here, so the null return alone
        // reports the failure.
        return nullptr;
    }
    return CDXPlug::Create(outer, result, setup, pageClass, std::move(frame));
}

} // namespace PellitExt::DXPlugin
