/*
 * Sets up the level meters of a band channel, builds its parameter, curve and slot descriptions,
 * and runs its plug-in slots in series. The slots and a bit mask of the occupied ones are the
 * shared state: Set writes both together, and the mask lets Run and UpdateLatency leave early
 * without asking a slot. Channel latencies come from what the last update stored in the slots, so
 * UpdateLatency has to come before GetChannelLatency. Tails and latencies are summed in 64 bits
 * and limited where they are returned as int32.
 */
#include "PluginsFilters/ChannelParts.h"

#include <algorithm>

#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

namespace PluginsFilters::ChannelParts {

using namespace Pellit::Audio::DSP;
using Pellit::DataModel::Objects::CCurveInfo;
using Pellit::DataModel::Objects::CCustomPropertyInfo;
using Pellit::DataModel::Objects::CParamInfo;

// The sum is formed in double because the unsigned hold alone may exceed int32, and the limit
// comes before the cast. A hold of 72000 with 38400 release samples gives 72000 + 134400 = 206400.
int32_t FollowerTail(const Filters::CPeakFollower& f) noexcept
{
    const double tail = static_cast<double>(f.hold) + std::trunc(3.5 * static_cast<double>(f.releaseSamples));
    return static_cast<int32_t>(std::min(tail, 2147483647.0));
}

void SetMeterBallistics(Filters::CPeakFollower& peak, Filters::CPeakFollower& hold, double fs) noexcept
{
    // 1.5 s of hold; held inside uint32 whatever the rate (a NaN rate holds nothing).
    const double holdLength = std::trunc(fs * 1.5 + 0.5);
    // Limited before the cast, since converting an out-of-range double to uint32_t is undefined.
    // At 48000 Hz holdLength is 72000.
    const uint32_t holdSamples = holdLength > 0.0 ? static_cast<uint32_t>(std::min(holdLength, 4294967295.0)) : 0u;
    Filters::ComputeMeterCoefficient(hold, 0.0, holdSamples, fs * 0.8);
    Filters::ComputeMeterCoefficient(peak, 0.0, 0, fs * 0.6);
}

CParamInfo SignedParam(const char* name, double min, double max, const char* unit)
{
    return CParamInfo(Pellit::DataModel::Objects::ParamTypeReal, min, max, 0.0, name, unit, "",
                      new Pellit::DataModel::Objects::CParamValueToText("%+.1f", false, "{value}"));
}

CParamInfo MeterParam(const char* name, double max)
{
    CParamInfo info = SignedParam(name, -60.0, max, "dB");
    // SignedParam leaves a default of 0 dB, which would show a signal where none was metered.
    info.SetDefault(-60.0);
    return info;
}

CCurveInfo GainCurveInfo(const char* name)
{
    const CParamInfo x(Pellit::DataModel::Objects::ParamTypeReal, 20.0, 22000.0, 20.0, "Frequency", "Hz");
    // The bounds are factors, not decibels: -60, 60 and 0 dB become 0.001, 1000 and a default of
    // 1.
    const CParamInfo y(Pellit::DataModel::Objects::ParamTypeReal, std::pow(10.0, -60.0 / 20.0),
                       std::pow(10.0, 60.0 / 20.0), std::pow(10.0, 0.0 / 20.0), "Gain", "dB");
    return CCurveInfo(name, "", x, y, nullptr);
}

// The infos are given the address of factory, and factory that of mapper, so this object has to
// stay in place while they are in use. mapper is declared before factory and is therefore
// constructed first.
CSlotDescriptions::CSlotDescriptions(int32_t channels) : mapper(channels, channels), factory(&mapper)
{
    static const char* const names[CChannelSlots::Count] = {"Audio Plug-in Slot 1", "Audio Plug-in Slot 2",
                                                            "Audio Plug-in Slot 3", "Audio Plug-in Slot 4"};
    infos.SetCount(CChannelSlots::Count);
    for (int32_t i = 0; i < CChannelSlots::Count; ++i)
        infos[i] = CCustomPropertyInfo(names[i], "", &factory);
}

void CChannelSlots::Set(int32_t i, ICustomPropertyItem& holder, const IAudioInitConfig& mapper, int32_t inputs,
                        int32_t outputs, int32_t mainChannels)
{
    CHostedProcessorSlot& slot = slots[i];
    slot.SetProcessor(&holder);
    const Pellit::Audio::Plugin::IAudioProcessor* processor = slot.GetProcessor();
    // Without a processor or its configurations there is nothing to fit the request to, and the
    // fitting step is skipped.
    if (processor && processor->GetIOConfigurations()) {
        CAudioInitSettings requested;
        requested.inputsCount = inputs;
        requested.outputsCount = outputs;
        const CAudioInitSettings fitted = mapper.AdaptInitSettings(*processor->GetIOConfigurations(), requested);
        slot.SetChannelCounts(fitted.inputsCount, fitted.outputsCount);
    }
    slot.SetChannelsCount(mainChannels);
    // The bit follows the slot both ways, so emptying a slot clears it; a stale 0 would make Run
    // pass over a loaded plug-in. Loading slot index 2 into mask 0001 gives 0101.
    loaded = slot.IsSet() ? loaded | (1u << i) : loaded & ~(1u << i);
}

void CChannelSlots::SetChanged(const IConstFilterProperties& properties, const IAudioInitConfig& mapper, int32_t inputs,
                               int32_t outputs, int32_t mainChannels)
{
    const IConstDirtyFlags& changed = properties.GetDirty(InputKindCustomProperties);
    const IConstCustomPropertyItems& items = properties.GetCustomPropertiesValues();
    // The shortest of the three lists ends the loop, and a slot whose flag is not dirty keeps its
    // plug-in untouched.
    for (int32_t i = 0; i < Count && i < changed.GetCount() && i < items.GetCount(); ++i)
        if (changed.GetItem(i)->IsDirty())
            Set(i, const_cast<ICustomPropertyItem&>(items.GetValue(i)), mapper, inputs, outputs, mainChannels);
}

void CChannelSlots::Restart()
{
    for (CHostedProcessorSlot& slot : slots)
        if (Pellit::Audio::Plugin::IAudioProcessor* processor = slot.GetProcessor())
            processor->RestartProcessing();
}

void CChannelSlots::Suspend()
{
    for (CHostedProcessorSlot& slot : slots)
        if (Pellit::Audio::Plugin::IAudioProcessor* processor = slot.GetProcessor())
            processor->Suspend();
}

void CChannelSlots::Reset()
{
    for (CHostedProcessorSlot& slot : slots)
        if (Pellit::Audio::Plugin::IAudioProcessor* processor = slot.GetProcessor())
            processor->Reset();
}

// Run calls this once its mask test has passed; for indices 2 to 3 that mask is 15 & ~3 = 12. The
// mask covers the range as a whole, so each slot is still asked here.
bool CChannelSlots::RunLoaded(int32_t first, int32_t last, CProcessContext& local, IAudioStreams& work,
                              const IConstAudioStreams& streams) noexcept
{
    bool ran = false;
    for (int32_t i = first; i <= last; ++i) {
        if (!slots[i].IsSet())
            continue;
        slots[i].Process(local, work);
        // The signal now lies in the outputs; a later slot reading the original inputs would
        // discard this one's work.
        local.inputs = &streams;
        ran = true;
    }
    return ran;
}

int64_t CChannelSlots::GetTailLength() const noexcept
{
    int64_t tail = 0;
    for (const CHostedProcessorSlot& slot : slots) {
        if (const Pellit::Audio::Plugin::IAudioProcessor* processor = slot.GetProcessor()) {
            const int32_t t = processor->GetTailLength();
            if (t == -1)
                return -1;
            // In series, a later plug-in still receives the earlier one's tail, so 1000 and 500
            // samples make 1500.
            tail += t;
        }
    }
    return tail;
}

int32_t CChannelSlots::UpdateLoadedLatency() const noexcept
{
    // An empty slot's latency is never read: only loaded slots are refreshed.
    int64_t total = 0;
    for (CHostedProcessorSlot& slot : slots) {
        if (!slot.IsSet())
            continue;
        // Refreshed before the read, or the sum would carry the previous latency.
        slot.UpdateLatency();
        total += slot.GetLatency();
    }
    return static_cast<int32_t>(std::clamp<int64_t>(total, 0, INT32_MAX));
}

int32_t CChannelSlots::GetChannelLatency(int32_t channel) const noexcept
{
    int64_t total = 0;
    for (const CHostedProcessorSlot& slot : slots)
        if (slot.IsSet())
            total += slot.GetChannelLatency(channel);
    return static_cast<int32_t>(std::clamp<int64_t>(total, 0, INT32_MAX));
}

bool CChannelSlots::IsSoundSource() const noexcept
{
    for (const CHostedProcessorSlot& slot : slots)
        if (slot.IsSoundSource())
            return true;
    return false;
}

bool CChannelSlots::AnySet() const noexcept
{
    for (const CHostedProcessorSlot& slot : slots)
        if (slot.IsSet())
            return true;
    return false;
}

int32_t ChannelTailLength(const CChannelSlots& slots, const Filters::CPeakFollower& peak,
                          const Filters::CPeakFollower& hold) noexcept
{
    const int64_t tail = slots.GetTailLength();
    if (tail < 0)
        return -1;
    // The two followers decay side by side, so the longer one counts: with a plug-in tail of 1000
    // and followers of 100800 and 206400 the result is 207400.
    const int64_t total = tail + std::max(FollowerTail(peak), FollowerTail(hold));
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

} // namespace PluginsFilters::ChannelParts
