/*
 * Gives the stereo build its product and package texts and its class ids. Each description is a
 * function-local static, so concurrent first calls still build one object and the returned
 * references stay valid while the process runs normally.
 */
#include "PluginsFilters/Stereo/StereoProduct.h"

#include <cstring>

#include "PluginsFilters/ProductTexts.h"

namespace PluginsFilters::Stereo {

namespace {

constexpr GUID FilterClassId = {0x6D3A41D2, 0x8E57, 0x4B1F, {0x9A, 0x20, 0x51, 0x7C, 0xE3, 0x0B, 0x64, 0xD2}};
constexpr GUID PropertyPageClassId = {0x6D3A41D3, 0x8E57, 0x4B1F, {0x9A, 0x20, 0x51, 0x7C, 0xE3, 0x0B, 0x64, 0xD2}};

} // namespace

const Pellit::Audio::DSP::IConstFilterProductInfo& GetProductInfo()
{
    static const Pellit::Audio::DSP::CFilterProductInfo info(
        ProductMaker, "Quillfen's Zelto Mixer 2 (Stereo)", ProductVersion, ProductLegalNotice, "",
        Pellit::Audio::DSP::FilterCategoryOther, "QF Zelto Mixer 2 (Stereo)");
    return info;
}

const Pellit::Audio::Plugin::IPackageInfo& GetPackageInfo()
{
    static const Pellit::Audio::Plugin::CPackageInfo info(ProductMaker, "Quillfen's Zelto Mixer 2", "Stereo");
    return info;
}

void GetFilterClassId(GUID& id) noexcept { id = FilterClassId; }

void GetPropertyPageClassId(GUID& id) noexcept { id = PropertyPageClassId; }

void GetPluginUniqueId(uint8_t id[16]) noexcept
{
    static_assert(sizeof(GUID) == 16);
    // Copies the GUID as it lies in memory, so on little-endian Windows the first field 0x6D3A41D2
    // comes out as D2 41 3A 6D.
    std::memcpy(id, &FilterClassId, 16);
}

} // namespace PluginsFilters::Stereo
