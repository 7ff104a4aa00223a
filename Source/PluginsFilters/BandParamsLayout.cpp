/*
 * Computes the size, defaults and texts of a multiband parameter list and fills it in.
 * BuildBandParams sizes the list once with BandParamsCount and then writes entries by a running
 * index, so the formula and the loop must change together. Crossover entries take their defaults
 * from DefaultCrossoverFrequency and their slope names from SlopeTexts.
 */
#include "PluginsFilters/BandParamsLayout.h"

#include <cmath>

#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/DataModel/Objects/ParamValueConversions.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "Common/Pellit/DataModel/Objects/PositionMapper.h"

namespace Pellit::Audio::DSP {

using DataModel::Objects::CEnumToText;
using DataModel::Objects::CLogPositionMapper;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;

int32_t BandParamsCount(const CMultibandParamsPolicy& policy, int32_t channelParams, int32_t bands) noexcept
{
    const int32_t switches = (policy.withBypass ? 1 : 0) + (policy.withMute ? 1 : 0) + (policy.withSolo ? 1 : 0);
    // The 2 stands for a crossover's frequency and slope. The last band has no crossover, which
    // takes 2 away, and "Bands" adds 1, hence the -1. With 3 channel parameters, all switches and
    // 4 bands: (3 + 3 + 2) * 4 - 1 = 31.
    return (channelParams + switches + 2) * bands - 1;
}

double DefaultCrossoverFrequency(const CMultibandParamsPolicy& policy, int32_t c, int32_t bands) noexcept
{
    const int32_t h = bands / 2;
    const double top = policy.MaxFrequency;
    double f;
    if (c < h) {
        // With 4 bands, crossover 0 has t = 0 and lands on 80 Hz; crossover 1 has t = 0.5 and
        // lands on about 1327 Hz, or 1300 after rounding to two digits.
        const double t = 2.0 * c / bands;
        f = std::pow(80.0, 1.0 - t) * std::pow(22000.0, t);
    } else {
        // With a MaxFrequency of 22000, fh is the unrounded frequency of crossover h - 1, from
        // which the upper half goes on. For 4 bands, crossover 2 then lies halfway on a log scale
        // between 1327 and 22000, about 5400 Hz.
        const double th = 2.0 * (h - 1) / bands;
        const double fh = std::pow(80.0, 1.0 - th) * std::pow(top, th);
        const double t = 2.0 * (c - h + 1) / bands;
        f = std::pow(fh, 1.0 - t) * std::pow(top, t);
    }
    if (policy.frequencyDigits > 0)
        f = DataModel::Objects::RoundToSignificantDigits(f, policy.frequencyDigits);
    return f;
}

Core::CCharString SlopeTexts(int32_t maxSlope)
{
    Core::CCharString texts;
    char item[32];
    for (int32_t i = 1; i <= maxSlope; ++i) {
        // The separator comes before each item but the first, so the list has no empty last entry.
        std::snprintf(item, sizeof item, i > 1 ? ";%d dB/oct" : "%d dB/oct", static_cast<int>(6 * i));
        texts.Append(item);
    }
    return texts;
}

void BuildBandParams(const CMultibandParamsPolicy& policy, CBaseCoreDSPFilter::CParamInfos& params,
                     const IConstParamInfos& channelParams, int32_t bands)
{
    using namespace DataModel::Objects;
    const int32_t n = channelParams.GetCount();
    int32_t at = params.GetCount();
    // Entries already in the list stay in front; the new ones start at the old count.
    params.SetCount(at + BandParamsCount(policy, n, bands));
    // The default is half the bands, rounded up: 3 of 5.
    params[at++] = CParamInfo(ParamTypeInteger, 1.0, bands, (bands + 1) / 2, "Bands", "", "",
                              new CParamValueToText("%.0f", false, "{value}"));
    const Core::CCharString slopes = SlopeTexts(policy.MaxSlope);
    char text[64];
    for (int32_t b = 0; b < bands; ++b) {
        std::snprintf(text, sizeof text, "B%d ", static_cast<int>(b + 1));
        const Core::CCharString prefix(text);
        auto named = [&](const char* name) {
            Core::CCharString full(prefix);
            full.Append(name);
            return full;
        };
        const struct
        {
            bool enabled;
            const char* name;
        } switches[3] = {{policy.withBypass, "Bypass"}, {policy.withMute, "Mute"}, {policy.withSolo, "Solo"}};
        // A switch that is off takes no slot, so everything after it moves down. The indices of
        // CMultibandIndices hold only with all three on.
        for (const auto& s : switches) {
            if (!s.enabled)
                continue;
            params[at++] = CParamInfo(ParamTypeBoolean, 0.0, 1.0, 0.0, named(s.name).GetBuffer(), "", "",
                                      new CEnumToText("Off;On", 0));
        }
        for (int32_t i = 0; i < n; ++i) {
            const IConstParamInfo& source = *channelParams.GetItem(i);
            // The whole entry is copied first, because the assignment would overwrite a name set
            // before it.
            params[at] = source;
            params[at].SetName(named(source.GetName()).GetBuffer());
            ++at;
        }
        // Names count from 1, so b = 0 gives "Freq 1-2" and "Slope 1-2".
        if (b < bands - 1) {
            std::snprintf(text, sizeof text, "%d-%d", static_cast<int>(b + 1), static_cast<int>(b + 2));
            Core::CCharString freq("Freq ");
            freq.Append(text);
            Core::CCharString slope("Slope ");
            slope.Append(text);
            params[at++] = CParamInfo(ParamTypeReal, policy.MinFrequency, policy.MaxFrequency,
                                      DefaultCrossoverFrequency(policy, b, bands), freq.GetBuffer(), "Hz", "",
                                      new CParamValueToText("%.0f", false, "{value}"),
                                      new CLogPositionMapper(ParamTypeReal, policy.MinFrequency, policy.MaxFrequency));
            // Slope values start at 1, as the texts do, so a default of 4 reads "24 dB/oct".
            params[at++] = CParamInfo(ParamTypeInteger, 1.0, policy.MaxSlope, policy.DefaultSlope, slope.GetBuffer(),
                                      "", "", new CEnumToText(slopes.GetBuffer(), 1));
        }
    }
}

} // namespace Pellit::Audio::DSP
