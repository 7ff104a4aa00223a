#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "Common/Pellit/Audio/DSP/PeakMeter.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"

// What the mono and the stereo band channels share: their meter arithmetic, their descriptions and
// their four plug-in slots.
namespace PluginsFilters::ChannelParts {

// Zero, subnormal and neighbouring doubles (biased exponent 0 or 1) become +0.
inline double FlushLevel(double x) noexcept
{
    // The same test as on the exponent bits (biased exponent 0 or 1), kept in the floating-point unit.
    return std::fabs(x) < 0x1p-1021 ? 0.0 : x;
}

// The float of a sample, 0 when its exponent bits are all 0 (zeros and denormals).
inline float NarrowSample(double x) noexcept
{
    const float f = static_cast<float>(x);
    return (std::bit_cast<uint32_t>(f) & 0x7F800000u) == 0 ? 0.0f : f;
}

// The follower step of the peak meter, written without branches: the meters run for every band and
// sample, and the rise test follows the signal, which no branch predictor can.
inline void FollowerStep(const Pellit::Audio::DSP::Filters::CPeakFollower& f,
                         Pellit::Audio::DSP::Filters::CPeakFollowerState& state, double input) noexcept
{
    const double a = std::fabs(input);
    const bool rising = a > state.level;
    const bool releasing = !rising && state.holdCounter >= f.hold;
    const double c = rising ? f.attackCoefficient : f.releaseCoefficient;
    const double moved = (state.level - a) * c + a;
    state.level = FlushLevel(rising || releasing ? moved : state.level);
    state.holdCounter = rising ? 0u : (releasing ? state.holdCounter : state.holdCounter + 1u);
    state.clip = state.clip || a > 1.0;
}

// One channel side's meters as the grouped stepping sees them: its pending levels, ballistics and state.
struct CMeterLane
{
    const double* levels;
    Pellit::Audio::DSP::Filters::CPeakFollower peak;
    Pellit::Audio::DSP::Filters::CPeakFollower hold;
    Pellit::Audio::DSP::Filters::CPeakFollowerState peakState;
    Pellit::Audio::DSP::Filters::CPeakFollowerState holdState;
    double maximum;
};

// Steps n lanes of frames levels each, as FollowerStep does for each lane alone (peak, maximum, then
// peak hold on the peak level): eight at a time as vector lanes where the machine allows, so that the
// followers' dependency chains run side by side. Audio thread.
void StepMeterLanes(CMeterLane* const* lanes, int32_t n, int32_t frames) noexcept;

// The samples a follower needs to fall 70 dB: its hold plus 3.5 release lengths.
int32_t FollowerTail(const Pellit::Audio::DSP::Filters::CPeakFollower& f) noexcept;

// The channels' ballistics at a sample rate: the peak releases 20 dB in 0.6 s, the peak hold keeps
// 1.5 s and releases in 0.8 s; neither has an attack.
void SetMeterBallistics(Pellit::Audio::DSP::Filters::CPeakFollower& peak,
                        Pellit::Audio::DSP::Filters::CPeakFollower& hold, double sampleRate) noexcept;

// A real parameter in dB (or %) shown as "%+.1f".
Pellit::DataModel::Objects::CParamInfo SignedParam(const char* name, double min, double max, const char* unit);
// A meter output in dB from -60 dB up to max; its default is the floor, what it reads before anything
// was metered.
Pellit::DataModel::Objects::CParamInfo MeterParam(const char* name, double max);

// A flat gain curve over 20 Hz to 22 kHz whose y axis carries the linear factor under the unit "dB".
Pellit::DataModel::Objects::CCurveInfo GainCurveInfo(const char* name);

// The four slot descriptions, "Audio Plug-in Slot 1" to "4", whose metadata maps hosted plug-ins onto
// the channel's own channel count.
struct CSlotDescriptions
{
    explicit CSlotDescriptions(int32_t channels);
    CSlotDescriptions(const CSlotDescriptions&) = delete;
    CSlotDescriptions& operator=(const CSlotDescriptions&) = delete;

    Pellit::Audio::DSP::CBaseCoreDSPFilter::CCustomPropertyInfos infos;
    Pellit::Audio::DSP::CAutoAudioIOMapper mapper;
    Pellit::Audio::DSP::CAutoAudioIOMappingFactory factory;
};

// The four hosted plug-in slots of a band channel: two before its own stage, two after. Empty slots,
// their normal state until a plug-in is loaded, are skipped everywhere. Every call is made under the
// frame's processing lock.
class CChannelSlots
{
public:
    using IAudioStreams = Pellit::Audio::DSP::IAudioStreams;
    static constexpr int32_t Count = 4;

    // Slot i takes the holder's value (not on the audio thread: the old value may be released), fitted
    // to the channel's current channel counts; mainChannels is how many outputs a one-output plug-in
    // feeds.
    void Set(int32_t i, Pellit::Audio::DSP::ICustomPropertyItem& holder,
             const Pellit::Audio::DSP::IAudioInitConfig& mapper, int32_t inputs, int32_t outputs, int32_t mainChannels);
    // The property changes flagged in the values, in slot order.
    void SetChanged(const Pellit::Audio::DSP::IConstFilterProperties& properties,
                    const Pellit::Audio::DSP::IAudioInitConfig& mapper, int32_t inputs, int32_t outputs,
                    int32_t mainChannels);
    // The owner's Init and Uninit, on the thread that drives the frame.
    void Restart();
    void Suspend();
    // The owner's Reset, outside streaming: every loaded plug-in clears what it holds.
    void Reset();

    // Audio thread: the slots first..last that hold a plug-in, in order, on local; after the first one
    // ran, local reads from streams (the owner's outputs), so later stages work in place. True when
    // any ran.
    bool Run(int32_t first, int32_t last, Pellit::Audio::DSP::CProcessContext& local, IAudioStreams& work,
             const Pellit::Audio::DSP::IConstAudioStreams& streams) noexcept
    {
        return (loaded & RangeMask(first, last)) != 0 && RunLoaded(first, last, local, work, streams);
    }
    // Audio thread too: the summed tails of the loaded plug-ins, -1 as soon as one is endless.
    int64_t GetTailLength() const noexcept;
    // Audio thread too: refreshes the latency of every slot that holds a plug-in; their sum.
    int32_t UpdateLatency() const noexcept { return loaded != 0 ? UpdateLoadedLatency() : 0; }
    // Audio thread: the latency the loaded plug-ins add to one channel (as last refreshed).
    int32_t GetChannelLatency(int32_t channel) const noexcept;
    // Audio thread too.
    bool IsSoundSource() const noexcept;
    bool AnySet() const noexcept;

private:
    static constexpr uint32_t RangeMask(int32_t first, int32_t last) noexcept
    {
        return ((2u << last) - 1u) & ~((1u << first) - 1u);
    }
    bool RunLoaded(int32_t first, int32_t last, Pellit::Audio::DSP::CProcessContext& local, IAudioStreams& work,
                   const Pellit::Audio::DSP::IConstAudioStreams& streams) noexcept;
    int32_t UpdateLoadedLatency() const noexcept;

    // Latency reads refresh the slots' cached values.
    mutable Pellit::Audio::DSP::CHostedProcessorSlot slots[Count];
    // Bit i: slot i holds a plug-in. Only Set changes a slot, so the blocks need not ask each one.
    uint32_t loaded = 0;
};

// A block's streams as the slots see them: first the main outputs (set for one block), then the
// side-chain buffers.
template <int32_t N>
class TChannelStreams : public virtual Pellit::Audio::DSP::IAudioStreams
{
public:
    explicit TChannelStreams(int32_t mainCount) : count(mainCount) {}
    int32_t GetCount() const override { return count; }
    const Pellit::Audio::DSP::IAudioStream* GetItem(int32_t i) const override { return items[i]; }
    Pellit::Audio::DSP::IAudioStream* GetItem(int32_t i) override { return items[i]; }

    Pellit::Audio::DSP::IAudioStream* items[N] = {};
    int32_t count;
};

// A block through the slots around the channel's own stage: slots 1 and 2 on the block's inputs, the
// stage (which alone sees the block's variations), the side chain (streams from sideChain on) copied
// into place when no slot before the stage ran, then slots 3 and 4 in place; after runs last, on the
// same context. The caller points the streams' main outputs and keeps slot changes for the block's end,
// so that the latency read at the block's start is that of the plug-ins that ran in it. Audio thread.
template <int32_t N, class Stage, class After>
void RunAroundSlots(CChannelSlots& slots, const Pellit::Audio::DSP::CProcessContext& context,
                    Pellit::Audio::DSP::IAudioStreams& work, TChannelStreams<N>& streams, int32_t sideChain,
                    Stage&& stage, After&& after) noexcept
{
    const int32_t frames = std::max(context.framesCount, 0);
    Pellit::Audio::DSP::CProcessContext local = context;
    local.outputs = &streams;
    local.variations = nullptr;
    local.midiOutput = nullptr;
    const bool preRan = slots.Run(0, 1, local, work, streams);
    local.variations = context.variations;
    stage(local);
    local.variations = nullptr;
    for (int32_t i = sideChain; i < streams.count && !preRan; ++i) {
        Pellit::Audio::DSP::IAudioStream* target = streams.items[i];
        if (context.inputs && context.inputs->GetCount() > i)
            Pellit::Audio::DSP::AudioStreamCopy(*context.inputs->GetItem(i), *target, frames);
        else
            Pellit::Audio::DSP::AudioStreamClear(*target);
    }
    local.inputs = &streams;
    slots.Run(2, 3, local, work, streams);
    after(local);
}

// The start and end properties of the block's variations, those there are.
template <class F>
void ForEachBlockEnd(const Pellit::Audio::DSP::CProcessContext& context, F&& apply)
{
    if (context.variations)
        for (const Pellit::Audio::DSP::IConstFilterProperties* properties :
             {context.variations->GetStartProperties(), context.variations->GetEndProperties()})
            if (properties != nullptr)
                apply(*properties);
}

// The channel's tail: the slots' summed tails (-1 when endless) plus the longer meter decay.
int32_t ChannelTailLength(const CChannelSlots& slots, const Pellit::Audio::DSP::Filters::CPeakFollower& peak,
                          const Pellit::Audio::DSP::Filters::CPeakFollower& hold) noexcept;

} // namespace PluginsFilters::ChannelParts
