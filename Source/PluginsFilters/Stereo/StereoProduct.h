#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"
#include "Common/Pellit/Audio/Plugin/PackageInfo.h"
#include "Platform/Win32/WinTypes.h"

// How the stereo build describes itself to the host adapter where it differs from the mono build
// (PluginsFilters/Product.h holds the functions both builds share): the product and package
// descriptions and the identifiers. The descriptions are process-wide, built once on first use and
// never changed. Any thread.
namespace PluginsFilters::Stereo {

const Pellit::Audio::DSP::IConstFilterProductInfo& GetProductInfo();
const Pellit::Audio::Plugin::IPackageInfo& GetPackageInfo();
void GetFilterClassId(GUID& id) noexcept;
void GetPropertyPageClassId(GUID& id) noexcept;
// The same 16 bytes as the filter class id.
void GetPluginUniqueId(uint8_t id[16]) noexcept;

} // namespace PluginsFilters::Stereo
