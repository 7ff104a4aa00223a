/*
 * Answers the host adapter's identity and set-up questions from values fixed at compile time. The
 * product and package descriptions are function-local statics handed out by reference, while the
 * ids and codes are copied or returned by value. Nothing here can be changed after it is built, so
 * the functions need no particular call order.
 */
#include "PluginsFilters/Product.h"

#include <cstring>
#include <new>

#include "Common/Pellit/Audio/DSP/PluginCreationInfo.h"
#include "PluginsFilters/ProductTexts.h"

namespace PluginsFilters {

namespace {

// The first character lands in the top byte, so "Qlfa" gives 0x516C6661. The array reference of
// five accepts four characters plus the terminator and rejects other literal lengths at compile
// time.
constexpr uint32_t FourCC(const char (&code)[5]) noexcept
{
    // Going through uint8_t keeps a negative char from sign-extending over the bytes above it.
    return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

// Also handed out as the plug-in's unique id, so a change here changes both identities.
constexpr GUID FilterClassId = {0x6D3A41C2, 0x8E57, 0x4B1F, {0x9A, 0x20, 0x51, 0x7C, 0xE3, 0x0B, 0x64, 0xD1}};
constexpr GUID PropertyPageClassId = {0x6D3A41C3, 0x8E57, 0x4B1F, {0x9A, 0x20, 0x51, 0x7C, 0xE3, 0x0B, 0x64, 0xD1}};

} // namespace

const Pellit::Audio::DSP::IConstFilterProductInfo& GetProductInfo()
{
    static const Pellit::Audio::DSP::CFilterProductInfo info(
        ProductMaker, "Quillfen's Zelto Mixer 2 (Mono)", ProductVersion, ProductLegalNotice, "",
        Pellit::Audio::DSP::FilterCategoryOther, "QF Zelto Mixer 2 (Mono)");
    return info;
}

const Pellit::Audio::Plugin::IPackageInfo& GetPackageInfo()
{
    static const Pellit::Audio::Plugin::CPackageInfo info(ProductMaker, "Quillfen's Zelto Mixer 2", "Mono");
    return info;
}

double GetDefaultOutputRefreshRate() noexcept { return 50.0; }

void GetPluginSettings(Pellit::Audio::DSP::CAudioPluginFrameSettings& settings) noexcept
{
    settings.saveState = true;
    settings.undoHistoryDepth = 128;
    // A smaller OptionsCount would fail to compile here; a larger one would leave the added
    // options false.
    const bool options[Pellit::Audio::DSP::CAudioPluginFrameSettings::OptionsCount] = {true, true, false,
                                                                                       true, true, false};
    for (int32_t i = 0; i < Pellit::Audio::DSP::CAudioPluginFrameSettings::OptionsCount; ++i)
        settings.options[i] = options[i];
}

Pellit::Audio::Plugin::IPluginGUI* CreatePluginGUI() noexcept
{
    // The function is noexcept, so an exception other than bad_alloc would end the process.
    try {
        return Pellit::Audio::Plugin::CreatePluginSkinGUI();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void GetFilterClassId(GUID& id) noexcept { id = FilterClassId; }

void GetPropertyPageClassId(GUID& id) noexcept { id = PropertyPageClassId; }

void GetPluginUniqueId(uint8_t id[16]) noexcept
{
    static_assert(sizeof(GUID) == 16);
    // Copies the memory layout, not the printed order: on little-endian Windows the bytes begin C2
    // 41 3A 6D.
    std::memcpy(id, &FilterClassId, 16);
}

void CopyPluginId(const uint8_t source[16], uint8_t destination[16]) noexcept { std::memcpy(destination, source, 16); }

uint32_t GetPluginCode() noexcept { return 0x74703434; }

uint32_t GetManufacturerCode() noexcept { return FourCC("Qlfa"); }

uint32_t GetManufacturerCodeLower() noexcept { return FourCC("qlfn"); }

const char* GetVendorDomainId() noexcept { return "com.quillfenaudio"; }

bool IsPackageFlagSet(int32_t) noexcept { return false; }

} // namespace PluginsFilters
