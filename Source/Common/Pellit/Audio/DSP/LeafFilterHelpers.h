#pragma once

#include "Common/Pellit/Core/CharString.h"

#include <bit>
#include <cstdint>

// Small helpers shared by the leaf filters (analyser, meter, gain).
namespace Pellit::Audio::DSP::Filters {

// The legal notice of the leaf filters' product descriptions.
inline constexpr const char* LeafFilterLegalNotice = "Copyright Quillfen Audio. All rights reserved.";

// A per-channel output name: the single-channel name followed by "(" channel + 1 ")".
Core::CCharString ChannelName(const char* name, int32_t channel);

// Zero and subnormal values (all exponent bits clear) become +0.0.
inline float FlushSubnormal(float value) noexcept
{
    return (std::bit_cast<uint32_t>(value) & 0x7F800000u) == 0 ? 0.0f : value;
}

} // namespace Pellit::Audio::DSP::Filters
