#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"
#include "Common/Pellit/Audio/DSP/PluginCreationInfo.h"
#include "Common/Pellit/Audio/DSP/PackageInfo.h"
#include "Platform/Win32/WinTypes.h"

// How the mono build describes itself to the host adapter: the product and package descriptions,
// the output refresh rate, the frame settings and the identifiers. The descriptions are process-wide,
// built once on first use and never changed.
namespace Pellit::Audio::Plugin {
class IPluginGUI;
}

namespace PluginsFilters {

// A new skinned editor for one instance, owned by the caller; null when the GUI layer has installed no
// editor creator or the editor cannot be made.
Pellit::Audio::Plugin::IPluginGUI* CreatePluginGUI() noexcept;
const Pellit::Audio::DSP::IConstFilterProductInfo& GetProductInfo();
const Pellit::Audio::Plugin::IPackageInfo& GetPackageInfo();
// Hand-overs of output values per second.
double GetDefaultOutputRefreshRate() noexcept;
void GetPluginSettings(Pellit::Audio::DSP::CAudioPluginFrameSettings& settings) noexcept;
void GetFilterClassId(GUID& id) noexcept;
void GetPropertyPageClassId(GUID& id) noexcept;
// The same 16 bytes as the filter class id.
void GetPluginUniqueId(uint8_t id[16]) noexcept;
void CopyPluginId(const uint8_t source[16], uint8_t destination[16]) noexcept;
uint32_t GetPluginCode() noexcept;
uint32_t GetManufacturerCode() noexcept;
uint32_t GetManufacturerCodeLower() noexcept;
const char* GetVendorDomainId() noexcept;
bool IsPackageFlagSet(int32_t flag) noexcept;

} // namespace PluginsFilters
