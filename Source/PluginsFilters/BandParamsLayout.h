#pragma once

#include <cstdint>
#include <cstdio>

#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"

// The parameter layout of a multiband filter: "Bands", then per band its switches, the channel's own
// parameters and the crossover to the next band; other kinds repeat the channel's lists per band.
namespace Pellit::Audio::DSP {

struct CMultibandParamsPolicy
{
    bool withBypass = true;
    bool withMute = true;
    bool withSolo = true;
    double MinFrequency = 20.0;
    double MaxFrequency = 22000.0;
    // Significant digits of the default crossover frequencies; 0 or less: no rounding.
    int32_t frequencyDigits = 2;
    int32_t MaxSlope = 16;
    int32_t DefaultSlope = 4;
};

// Value indices of the layout with all three switches (n = channel parameter count, b = band).
struct CMultibandIndices
{
    static constexpr int32_t Bands = 0;
    static int32_t Block(int32_t n, int32_t b) noexcept { return (n + 5) * b; }
    static int32_t Bypass(int32_t n, int32_t b) noexcept { return Block(n, b) + 1; }
    static int32_t Mute(int32_t n, int32_t b) noexcept { return Block(n, b) + 2; }
    static int32_t Solo(int32_t n, int32_t b) noexcept { return Block(n, b) + 3; }
    static int32_t ChannelParam(int32_t n, int32_t b, int32_t i) noexcept { return Block(n, b) + 4 + i; }
    static int32_t Frequency(int32_t n, int32_t c) noexcept { return Block(n, c) + n + 4; }
    static int32_t Slope(int32_t n, int32_t c) noexcept { return Block(n, c) + n + 5; }
    static int32_t Count(int32_t n, int32_t bands) noexcept { return (n + 5) * bands - 1; }
};

// Entries BuildBandParams adds: (n + enabled switches + 2) B - 1.
int32_t BandParamsCount(const CMultibandParamsPolicy& policy, int32_t channelParams, int32_t bands) noexcept;

// The default frequency of crossover c for B bands: geometric from 80 Hz, then on towards the maximum.
double DefaultCrossoverFrequency(const CMultibandParamsPolicy& policy, int32_t c, int32_t bands) noexcept;

// "6 dB/oct;12 dB/oct;..." for slopes 1 to maxSlope.
Core::CCharString SlopeTexts(int32_t maxSlope);

void BuildBandParams(const CMultibandParamsPolicy& policy, CBaseCoreDSPFilter::CParamInfos& params,
                     const IConstParamInfos& channelParams, int32_t bands);

// Appends B copies of every entry of the channel's list, band by band, each named "B%d " + its name.
template <class Collection, class Source>
void BuildBandDescriptors(Collection& list, const Source& channelList, int32_t bands)
{
    char prefix[32];
    const int32_t count = channelList.GetCount();
    int32_t at = list.GetCount();
    list.SetCount(at + count * bands);
    for (int32_t b = 1; b <= bands; ++b) {
        for (int32_t i = 0; i < count; ++i, ++at) {
            const auto& source = *channelList.GetItem(i);
            std::snprintf(prefix, sizeof prefix, "B%d ", static_cast<int>(b));
            Core::CCharString name(prefix);
            name.Append(source.GetName());
            list[at] = source;
            list[at].SetName(name.GetBuffer());
        }
    }
}

} // namespace Pellit::Audio::DSP
