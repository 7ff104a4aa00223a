/*
 * Deep-copies presets of the older format: a preset owns its two texts and its values, and a list
 * owns the presets it builds, so neither depends on its source afterwards. Both filling
 * constructors build the array first and then call CountValuePresets.
 */
#include "Common/Pellit/Audio/DSP/LegacyPresets.h"

#include <cstring>

namespace Pellit::Audio::DSP {

namespace {
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}
} // namespace

CLegacyPreset::CLegacyPreset(uint32_t type, const IConstParamsValues& values, const char* name, const char* secondText)
    : type(type),
      name(CopyText(name)),
      secondText(CopyText(secondText)),
      values(values)
{}

CLegacyPreset::CLegacyPreset(const CLegacyPreset& source)
    : CLegacyPreset(source.GetType(), source.GetValues(), source.GetName(), source.GetSecondText())
{}

CLegacyPreset::CLegacyPreset(const ILegacyPreset& source)
    : CLegacyPreset(source.GetType(), source.GetValues(), source.GetName(), source.GetSecondText())
{}

CLegacyPreset::~CLegacyPreset()
{
    delete[] name;
    delete[] secondText;
}

void CLegacyPreset::SetName(const char* text)
{
    // Copying before deleting lets text point into the current name, and a failed allocation
    // leaves the old name in place.
    char* copy = CopyText(text);
    delete[] name;
    name = copy;
}

void CLegacyPreset::SetSecondText(const char* text)
{
    char* copy = CopyText(text);
    delete[] secondText;
    secondText = copy;
}

CLegacyPresets::CLegacyPresets(int32_t n, const CLegacyPreset* records)
{
    if (n < 1 || !records)
        return;
    presets = new CLegacyPreset*[static_cast<size_t>(n)]();
    // The member count is the loop index, so it equals the number of presets built so far.
    for (; count < n; ++count)
        presets[count] = new CLegacyPreset(records[count]);
    CountValuePresets();
}

CLegacyPresets::CLegacyPresets(const ILegacyPresets& source)
{
    const int32_t n = source.GetCount();
    if (n < 1)
        return;
    presets = new CLegacyPreset*[static_cast<size_t>(n)]();
    for (; count < n; ++count)
        presets[count] = new CLegacyPreset(source.GetPreset(count));
    CountValuePresets();
}

void CLegacyPresets::CountValuePresets() noexcept
{
    // Starts from all presets and takes off those of non-zero type: types 0, 1, 0 give 3 - 1 = 2.
    valuePresetsCount = count;
    for (int32_t i = 0; i < count; ++i)
        if (presets[i]->GetType() != 0)
            --valuePresetsCount;
}

CLegacyPresets::~CLegacyPresets()
{
    for (int32_t i = 0; i < count; ++i)
        delete presets[i];
    delete[] presets;
}

} // namespace Pellit::Audio::DSP
