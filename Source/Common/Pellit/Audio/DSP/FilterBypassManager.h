#pragma once

#include "Common/Pellit/Audio/DSP/Filter.h"
#include "Common/Pellit/Core/Holder.h"
#include "Common/Pellit/CoreUtilities/DynamicCollection.h"

#include <cstdint>

namespace Pellit::Audio::DSP {

using CDynamicAudioStreams = CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream, IAudioStreams>;

// Switches a filter in and out of the signal path without clicks, in two phases of one fade each
// (off: output to dry, then the filter's input to silence; on: the reverse), and keeps the dry signal
// delayed by the filter's latency. While bypassed the filter keeps running on silence and MIDI input
// passes straight to the MIDI output. Never owns the filter.
//
// Init reserves the work streams and delay lines for the largest block (maxBlockSize, or a default
// reserve when the owner gives none), so that blocks up to that size allocate nothing.
class CFilterBypassManagerBase
{
public:
    enum EFadeState : int32_t
    {
        InputRamp = 0,
        OutputCrossFade = 1,
        Settled = 2,
    };

    // Frames reserved when Init gets no block size.
    static constexpr int32_t DefaultReserveFrames = 4096;
    // Latency the dry delay lines take on beyond the filter's at Init without allocating: a plug-in loaded
    // into a slot while the stream runs raises the latency on the audio thread.
    static constexpr int32_t LatencyGrowthFrames = 16384;

    explicit CFilterBypassManagerBase(CDynamicAudioStreams* workStreams) noexcept : workStreams(workStreams) {}
    // Every field of the source, the delay lines copied; the work streams are the caller's own.
    CFilterBypassManagerBase(const CFilterBypassManagerBase& other, CDynamicAudioStreams* workStreams);
    CFilterBypassManagerBase(const CFilterBypassManagerBase&) = delete;
    CFilterBypassManagerBase& operator=(const CFilterBypassManagerBase& other);
    virtual ~CFilterBypassManagerBase() = default;

    // Not on the audio thread: binds the filter (passing it the current bypass state), reads its
    // latency and sizes the streams. Call SetFadeTime after it.
    void Init(IFilter* filter, double sampleRate, int32_t blockSize);
    // Not on the audio thread. With fixed, the filter's bypass handling and channel counts are read at
    // Init only, not again every block: for owners that Init this manager whenever they Init the filter,
    // whose configuration then holds until its next Init. Takes effect at the next Init.
    void SetConfigurationFixed(bool fixed) noexcept { configurationFixed = fixed; }
    // Each phase lasts about max(rate * ms / 1000, latency) samples; without latency, rate or time the
    // switch is immediate.
    void SetFadeTime(double ms) noexcept;
    // Audio thread, every block: forwarded to the filter, changed or not.
    void SetBypass(bool bypass) noexcept;
    void ResetFade() noexcept;
    int32_t GetLatency() const noexcept { return latency; }
    void UpdateLatency() noexcept;

    // Audio thread: one block with input.
    void Process(const CProcessContext& context) noexcept;
    // Audio thread: one block without input; what the filter's ProcessSilence returned.
    bool ProcessSilent(const CProcessContext& context) noexcept;

    EFadeState GetFadeState() const noexcept { return static_cast<EFadeState>(fadeState); }
    float GetGain() const noexcept { return gain; }
    float GetStep() const noexcept { return step; }
    bool IsActive() const noexcept { return active; }
    IFilter* GetFilter() const noexcept { return filter; }

protected:
    // The input delayed by the latency (the inputs themselves without latency).
    const IConstAudioStreams& DrySignal(const IConstAudioStreams& inputs, int32_t frames) noexcept;
    IAudioStreams& Work(int32_t count, int32_t frames) noexcept;
    void ChannelCounts(int32_t& nIn, int32_t& nOut) const noexcept;
    void EndOutputFade() noexcept;
    void EndInputRamp() noexcept;
    // The filter's view of the block: no MIDI while bypassed, its input passed on at once.
    CProcessContext LocalContext(const CProcessContext& context) noexcept;

    CDynamicAudioStreams* workStreams;
    double sampleRate = 0.0;
    int32_t fadeState = Settled;
    float gain = 0.0f;
    float step = 0.0f;
    bool active = true;
    IFilter* filter = nullptr;
    CDynamicAudioStreams delayLines;
    int32_t latency = 0;
    // What Init read of the filter when its configuration is fixed (known is false otherwise).
    bool configurationFixed = false;
    bool configurationKnown = false;
    bool handlesBypass = false;
    int32_t fixedInputs = 0;
    int32_t fixedOutputs = 0;
};

// The form owners keep: it holds its own work streams.
class CFilterBypassManager : private Core::THolder<CDynamicAudioStreams>, public CFilterBypassManagerBase
{
public:
    CFilterBypassManager() noexcept : CFilterBypassManagerBase(&held) {}
    CFilterBypassManager(const CFilterBypassManager& other) : THolder(), CFilterBypassManagerBase(other, &held) {}
    CFilterBypassManager& operator=(const CFilterBypassManager& other)
    {
        CFilterBypassManagerBase::operator=(other);
        return *this;
    }
    ~CFilterBypassManager() override = default;
};

} // namespace Pellit::Audio::DSP
