/*
 * Applies a filter's own presets to the host parameters and lists them for the frame. The list
 * asks its owner for the number of presets once, when it is built, and gives each entry the owner
 * and an index. An entry keeps no preset data and looks it up through the owner whenever it is
 * named or loaded.
 */
#include "Common/Pellit/Audio/Plugin/AudioPluginLegacyPresets.h"

#include <cmath>
#include <random>

#include "Common/Pellit/Audio/DSP/LegacyPresets.h"

namespace Pellit::Audio::Plugin {

namespace {

void SetInGesture(IHostInputParam& param, double value)
{
    param.Capture();
    param.SetValue(value);
    param.Release();
}

} // namespace

const DSP::ILegacyPresets* CAudioPluginLegacyPreset::GetPresets() const
{
    if (frame == nullptr)
        return nullptr;
    const DSP::ILegacyPresets* presets = frame->GetLegacyPresets();
    if (presets == nullptr || index < 0 || index >= presets->GetCount())
        return nullptr;
    return presets;
}

const char* CAudioPluginLegacyPreset::GetName() const
{
    const DSP::ILegacyPresets* presets = GetPresets();
    const char* name = presets != nullptr ? presets->GetPreset(index).GetName() : nullptr;
    return name != nullptr ? name : "";
}

void CAudioPluginLegacyPreset::LoadAt(std::time_t now)
{
    const DSP::ILegacyPresets* presets = GetPresets();
    if (presets == nullptr)
        return;
    // The index is recorded even when there are no parameters to write.
    frame->SetCurrentPresetIndex(index);
    IHostInputParams* params = frame->GetHostInputParams();
    if (params == nullptr || params->GetCount() == 0)
        return;
    params->GetItem(0)->SetValue(0.0);

    const DSP::ILegacyPreset& preset = presets->GetPreset(index);
    // Value i - 1 belongs to parameter i, because parameter 0 is bypass and has no value in the
    // list.
    const DSP::IConstParamsValues& values = preset.GetValues();
    // A shorter value list leaves the parameters beyond its end as they are.
    const int32_t count = std::min(params->GetCount(), values.GetCount() + 1);
    if (preset.GetType() == 0) {
        for (int32_t i = 1; i < count; ++i)
            SetInGesture(*params->GetItem(i), values.GetValue(i - 1));
    } else if (preset.GetType() == 1) {
        std::mt19937 generator(static_cast<uint32_t>(static_cast<uint64_t>(now) % 4294967295ULL));
        for (int32_t i = 1; i < count; ++i) {
            // Skipped before drawing, so an unflagged parameter uses up no random number.
            if (values.GetValue(i - 1) == 0.0)
                continue;
            IHostInputParam& param = *params->GetItem(i);
            const double r = static_cast<double>(generator());
            const double min = param.GetInfo().GetMin();
            const double max = param.GetInfo().GetMax();
            // Scaling by 2^-32 maps the draw to 0 up to but excluding 1: with range -10 to 10, a
            // draw of 2147483648 gives 0.5 and so 0.0.
            SetInGesture(param, min + r * std::ldexp(1.0, -32) * (max - min));
        }
    }
}

CAudioPluginLegacyPresets::CAudioPluginLegacyPresets(IPresetOwner& owner)
{
    const DSP::ILegacyPresets* presets = owner.GetLegacyPresets();
    const int32_t count = presets != nullptr ? presets->GetCount() : 0;
    SetCount(count);
    for (int32_t i = 0; i < count; ++i)
        (*this)[i] = CAudioPluginLegacyPreset(&owner, i);
}

} // namespace Pellit::Audio::Plugin
