#pragma once

#include <cstdint>
#include <ctime>

#include "Common/Pellit/Audio/Plugin/Preset.h"
#include "Common/Pellit/CoreUtilities/DynamicCollection.h"

namespace Pellit::Audio::Plugin {

// A preset that the filter describes itself. Kind 0 sets every filter parameter, kind 1 randomises the
// flagged ones within their range; other kinds only switch bypass off.
class CAudioPluginLegacyPreset : public virtual IPreset
{
public:
    CAudioPluginLegacyPreset() = default;
    CAudioPluginLegacyPreset(IPresetOwner* owner, int32_t presetIndex) : frame(owner), index(presetIndex) {}

    // "" when the index is not one of the filter's presets.
    const char* GetName() const override;
    void Load() override { LoadAt(std::time(nullptr)); }

    // The seed of the random kind is the calendar time in seconds, as given.
    void LoadAt(std::time_t now);

private:
    const DSP::ILegacyPresets* GetPresets() const;

    IPresetOwner* frame = nullptr;
    int32_t index = 0;
};

// The filter's legacy presets as the frame's factory presets.
class CAudioPluginLegacyPresets : public CoreUtilities::TDynamicCollection<CAudioPluginLegacyPreset, IPreset, IPresets>
{
public:
    // Borrowed; must outlive the list.
    explicit CAudioPluginLegacyPresets(IPresetOwner& owner);
};

} // namespace Pellit::Audio::Plugin
