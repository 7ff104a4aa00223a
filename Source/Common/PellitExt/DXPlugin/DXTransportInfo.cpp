/*
 * Answers transport questions by reading the source's counters and whichever host interfaces it
 * holds. GetSamplePosition is the base of every time-dependent answer: the position goes to the
 * host's converter as samples, or becomes ticks for the tempo and meter maps. Nothing is kept
 * between calls, so each answer follows the counters of that moment. When an interface is null or
 * a host call fails, the answer is a fallback or 0.
 */
#include "Common/PellitExt/DXPlugin/DXTransportInfo.h"

namespace PellitExt::DXPlugin {

// The loop offset is taken off and the start added: 10000 samples run, a loop offset of 4000 and a
// start of 500 give 6500.
int64_t CDXTransportInfo::GetSamplePosition() const
{
    return source.GetRunningPosition() - source.GetLoopOffset() + source.GetStartPosition();
}

bool CDXTransportInfo::Convert(MFX_TIME& time, LONG format) const
{
    IMfxTimeConverter* converter = source.GetTimeConverter();
    if (!converter)
        return false;
    time = MFX_TIME{};
    time.timeFormat = TF_SAMPLES;
    time.llSamples = GetSamplePosition();
    // A conversion the host refuses counts as no converter.
    return SUCCEEDED(converter->ConvertMfxTime(&time, format));
}

double CDXTransportInfo::GetTempo() const
{
    IMfxTempoMap* map = source.GetTempoMap();
    if (!map)
        return 0.0;
    const int count = map->GetTempoCount();
    if (count <= 0)
        return 0.0;
    const int index = map->GetTempoIndexForTime(source.SamplesToTicks(GetSamplePosition()));
    if (index < 0 || index >= count)
        return 0.0;
    LONG ticks = 0;
    int bpm100 = 0;
    if (FAILED(map->GetTempoAt(index, &ticks, &bpm100)))
        return 0.0;
    // The host counts in hundredths of a beat per minute: 12050 gives 120.5.
    return bpm100 * 0.01;
}

bool CDXTransportInfo::GetMeter(int& numerator, int& denominatorExponent) const
{
    IMfxMeterMap* map = source.GetMeterMap();
    if (!map)
        return false;
    const int count = map->GetMeterCount();
    if (count <= 0)
        return false;
    const int index = map->GetMeterIndexForTime(source.SamplesToTicks(GetSamplePosition()));
    if (index < 0 || index >= count)
        return false;
    int measure = 0;
    numerator = 0;
    denominatorExponent = 0;
    return SUCCEEDED(map->GetMeterAt(index, &measure, &numerator, &denominatorExponent));
}

int CDXTransportInfo::GetTimeSigNumerator() const
{
    int numerator = 0, exponent = 0;
    return GetMeter(numerator, exponent) ? numerator : 0;
}

int CDXTransportInfo::GetTimeSigDenominator() const
{
    int numerator = 0, exponent = 0;
    if (!GetMeter(numerator, exponent))
        return 0;
    // The meter carries the denominator as a power of two: 3 gives 8. The mask keeps the shift
    // below 32, where it would become undefined.
    return static_cast<int>(1u << (static_cast<unsigned>(exponent) & 31u));
}

double CDXTransportInfo::GetTimeInSeconds() const
{
    if (MFX_TIME time; Convert(time, TF_SECONDS))
        return time.dSeconds;
    // Without a conversion the tempo map turns ticks into milliseconds; without a map the sample
    // rate has to do, and that is 0 before a format is set.
    const int64_t position = GetSamplePosition();
    if (IMfxTempoMap* map = source.GetTempoMap())
        return map->TicksToMsecs(source.SamplesToTicks(position)) * 0.001;
    if (const uint32_t rate = source.GetInputSampleRate())
        return static_cast<double>(position) / rate;
    return 0.0;
}

double CDXTransportInfo::GetQuarterNotePosition() const
{
    return static_cast<double>(source.SamplesToTicks(GetSamplePosition())) / kTicksPerQuarterNote;
}

double CDXTransportInfo::GetBarStartPosition() const
{
    // At quarter note 9.5 with beat 2 and tick 480, the bar began at 9.5 - 1 - 0.5 = 8.
    const double q = GetQuarterNotePosition();
    int beat = 0;
    int tick = 0;
    if (MFX_TIME time; Convert(time, TF_MBT)) {
        beat = time.mbt.nBeat;
        tick = time.mbt.nTick;
    } else if (IMfxMeterMap* map = source.GetMeterMap()) {
        int measure = 0;
        if (FAILED(map->TicksToMBT(source.SamplesToTicks(GetSamplePosition()), &measure, &beat, &tick)))
            return 0.0;
    } else {
        return 0.0;
    }
    // Beats count from 1; each beat is one quarter note of 960 ticks.
    return q - (beat - 1) - static_cast<double>(tick) / kTicksPerQuarterNote;
}

int CDXTransportInfo::GetSMPTEFrameRate() const
{
    MFX_TIME time;
    if (!Convert(time, TF_SMPTE))
        return 0;
    const int code = time.smpte.fps;
    // Codes 0 to 5 become 1 to 6, which leaves 0 free for an unknown rate.
    return code >= 0 && code <= 5 ? code + 1 : 0;
}

double CDXTransportInfo::GetSMPTEOffset() const
{
    MFX_TIME time;
    return Convert(time, TF_SMPTE) ? static_cast<double>(time.smpte.lFrames) : 0.0;
}

} // namespace PellitExt::DXPlugin
