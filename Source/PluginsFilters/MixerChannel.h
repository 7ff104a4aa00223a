#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "Common/Pellit/Containers/PointersValueVector.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "PluginsFilters/ChannelMeters.h"
#include "PluginsFilters/ChannelParts.h"

namespace PluginsFilters {

// The band channel of the mono build: four plug-in slots (two before the gain, two after), a gain with
// a per-sample ramp, peak and peak-hold followers and a maximum, and an optional side chain carried
// on a second stream. Empty slots (their normal state until a plug-in is loaded) are skipped
// everywhere.
class CMixerChannel : public Pellit::Audio::DSP::CBaseCoreDSPFilter
{
public:
    using IFilter = Pellit::Audio::DSP::IFilter;
    using CProcessContext = Pellit::Audio::DSP::CProcessContext;

    enum EInput : int32_t
    {
        InputGain = 0,
        InputResetMax = 1,
        InputsCount = 2
    };
    enum EOutput : int32_t
    {
        OutputPeak = 0,
        OutputPeakHold = 1,
        OutputMaxPeak = 2,
        OutputsCount = 3
    };
    static constexpr int32_t SlotsCount = 4;
    // Stream length when the owner gives no maximum block size.
    static constexpr int32_t DefaultBlockCapacity = 4096;

    CMixerChannel();
    // The configuration, the "Reset Max" state, the buffers and the output values; slots start empty,
    // followers and maximum at 0, the curve at 0.0.
    CMixerChannel(const CMixerChannel& other);
    ~CMixerChannel() override = default;

    IFilter* Clone() const override { return new CMixerChannel(*this); }
    const Pellit::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;
    const Pellit::Audio::DSP::IProcessInfo* GetIOConfigurations() const override;
    // Suspends the slots and empties the buffers.
    void Uninit() override;
    // Gain and "Reset Max" when there are exactly two values (audio thread too); slot properties when
    // flagged, which a block takes once all its slots have run. Ignored before Init.
    void SetParamsValues(const Pellit::Audio::DSP::IConstFilterProperties& properties) override;
    int32_t GetTailLength() const noexcept override;
    int32_t GetLatency() const noexcept override;
    void UpdateOutputObjects() override;

    const Pellit::Audio::DSP::IConstParamsValues& GetOutputParamsValues() const override { return outputValues; }
    const Pellit::Audio::DSP::IConstFunctionValues& GetOutputCurvesValues() const override { return curveValues; }
    Pellit::Audio::DSP::IDirtyFlags& GetOutputCurvesDirty() override { return curveDirty; }

    // Deferred meters: the gain loop only records the levels, and the owner steps the meters of all its
    // channels together with RunPendingMeters once every channel has run its block (before anything reads
    // them). Blocks longer than the announced maximum still meter at once.
    using CMeterGroupMember = CMixerChannel;
    void SetMetersDeferred(bool deferred) noexcept { meters.SetDeferred(deferred); }
    // Steps the pending meters of the given channels, several at once (one vector lane each, the same
    // arithmetic as one channel alone) where the machine allows; channels with nothing pending are skipped.
    // The owner's own lanes of extraFrames levels ride in the first group of that length when it has
    // room, else they step on their own. Audio thread.
    static void RunPendingMeters(CMixerChannel* const* channels, int32_t count,
                                 ChannelParts::CMeterLane* const* extra = nullptr, int32_t extraCount = 0,
                                 int32_t extraFrames = 0) noexcept;
    bool HasPendingMeters() const noexcept { return meters.HasPending(); }

    float GetGainFactor() const noexcept { return g0; }
    double GetPeakLevel() const noexcept { return meters.PeakLevel(0); }
    double GetHoldLevel() const noexcept { return meters.HoldLevel(0); }
    double GetMaximum() const noexcept { return meters.Maximum(0); }

protected:
    void OnInit(const Pellit::Audio::DSP::CFilterInitSettings& settings) override;
    void OnReset() override;
    void ProcessContext(const CProcessContext& context) noexcept override;
    bool MustProcessSilence() const noexcept override;
    void UpdateOutputParams() override;

private:
    // Entry 0 is the block's main output (for one block), entry 1 the side-chain buffer.
    using CChannelStreams = ChannelParts::TChannelStreams<2>;
    using CStreamCollection =
        Pellit::CoreUtilities::TDynamicCollection<Pellit::Audio::DSP::CDynamicAudioStream,
                                                  Pellit::Audio::DSP::IAudioStream, Pellit::Audio::DSP::IAudioStreams>;

    void BuildDescriptions();
    void ApplyGainAndMeters(const CProcessContext& local) noexcept;
    void ApplyValues(const Pellit::Audio::DSP::IConstParamsValues& values) noexcept;
    void SizeBuffers(int32_t frames) noexcept;

    float g0 = 1.0f;
    float ramp[2] = {1.0f, 1.0f};
    // ApplyValues' last gain value (its bits) and the factor it gave.
    uint64_t gainBits = 0;
    float gainFactor = 1.0f;
    bool gainFactorKnown = false;
    ChannelParts::TChannelMeters<1> meters;
    // Within ProcessContext: slot changes wait for the block's end.
    bool inBlock = false;
    int32_t bufferCapacity = 0;
    ChannelParts::CChannelSlots slots;
    CStreamCollection workBuffers;
    CStreamCollection sideChainBuffers;
    CChannelStreams channelStreams{1};
    Pellit::Math::CConstantFunction curve{0.0};
    Pellit::Containers::TPointersValueVector<const Pellit::Math::IFunction> curveValues{1};
    Pellit::Audio::DSP::CDirtyFlags curveDirty;
    Pellit::Audio::DSP::CParamsValues outputValues{OutputsCount};
};

} // namespace PluginsFilters
