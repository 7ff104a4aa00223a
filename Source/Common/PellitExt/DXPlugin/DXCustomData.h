#pragma once

#include "Common/Pellit/Audio/Plugin/PluginGUI.h"
#include "Platform/COM/Unknown.h"

// The filter's own interface for its property page: the page reaches the frame's editor through it.
DEFINE_GUID(IID_IDXCustomData, 0x211042CE, 0x9592, 0x4B18, 0xA3, 0xCA, 0x1D, 0x7E, 0x1C, 0x72, 0x36, 0x20);

namespace PellitExt::DXPlugin {

// Both answers are borrowed from the frame (no reference added) and live as long as the filter.
struct IDXCustomData : public IUnknown
{
    // The connections the frame publishes to its editor.
    STDMETHOD_(const Pellit::Audio::Plugin::CGUIConnections*, GetGUIConnections)() PURE;
    // The frame's editor; null when the plug-in has none.
    STDMETHOD_(Pellit::Audio::Plugin::IPluginGUI*, GetEditor)() PURE;
};

} // namespace PellitExt::DXPlugin
