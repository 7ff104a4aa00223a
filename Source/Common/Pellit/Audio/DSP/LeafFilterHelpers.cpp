/*
 * Builds per-channel output names by appending a one-based channel number, so channel 0 of "Peak"
 * becomes "Peak(1)".
 */
#include "Common/Pellit/Audio/DSP/LeafFilterHelpers.h"

#include <cstdio>

namespace Pellit::Audio::DSP::Filters {

Core::CCharString ChannelName(const char* name, int32_t channel)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "(%d)", static_cast<int>(channel) + 1);
    Core::CCharString text(name);
    text.Append(suffix);
    return text;
}

} // namespace Pellit::Audio::DSP::Filters
