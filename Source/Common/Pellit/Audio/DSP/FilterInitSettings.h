#pragma once

#include <cstdint>

namespace Pellit::Audio::DSP {

// What IFilter::Init receives.
struct CFilterInitSettings
{
    // Init gives every input its default value and applies them.
    uint8_t setDefaultInputs = 1;
    // The largest frame count of a block; negative when the owner gives none.
    int32_t maxBlockSize = -1;
    // Variation rows per input kind the owner reserves (always 2); leaf filters do not read it.
    int32_t variationsCapacity = 2;
    // Index into the alternative I/O configurations; -1 selects the default configuration.
    int32_t ioConfigurationIndex = -1;
    // Channels to use; negative means all channels of the configuration.
    int32_t inputsCount = -1;
    int32_t outputsCount = -1;
};

} // namespace Pellit::Audio::DSP
