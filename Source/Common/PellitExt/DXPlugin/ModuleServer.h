#pragma once

#include <string>

#include "Common/Pellit/Audio/Plugin/AudioPluginInternals.h"
#include "Platform/DirectShow/ClassFactory.h"

// What every build's COM server shares: the plug-in name in UTF-16 and the create function's body.
namespace PellitExt::DXPlugin {

// The product name as the class factory and the registration show it.
std::u16string WidePluginName(const char* ansi);

// The frame over the description (which it takes over) and the DirectX filter over the frame; null
// when the description has no filter or memory runs out. The host thread that creates the filter.
CUnknown* CreatePluginFilter(LPUNKNOWN outer, HRESULT* result, const AMOVIESETUP_FILTER* setup, REFCLSID pageClass,
                             const Pellit::Audio::Plugin::CAudioPluginDescription& description);

} // namespace PellitExt::DXPlugin
