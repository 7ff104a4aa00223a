#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/DSP/LatencyDelay.h"
#include "Common/Pellit/Containers/PointersValueVector.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "PluginsFilters/ChannelMeters.h"
#include "PluginsFilters/ChannelParts.h"

namespace PluginsFilters {

// The band (and master) channel of the stereo build: four plug-in slots (two before its own stage, two
// after), a stereo width ("Spread"), a balance ("Pan") and a gain over left and right, peak and
// peak-hold followers and a maximum per side, per-side latency alignment, and three flat response
// curves (the gain, and the left and right gains with pan). An optional side chain of two channels
// is carried on streams 2 and 3. Every call is made under the frame's processing lock: blocks and
// ramped parameter updates on the host's audio thread, set-up, slot changes and output refreshes
// on the thread that drives the frame.
class CStereoMixerChannel : public Pellit::Audio::DSP::CBaseCoreDSPFilter
{
public:
    using IFilter = Pellit::Audio::DSP::IFilter;
    using CProcessContext = Pellit::Audio::DSP::CProcessContext;

    enum EInput : int32_t
    {
        InputGain = 0,
        InputSpread = 1,
        InputPan = 2,
        InputResetMax = 3,
        InputsCount = 4
    };
    enum EOutput : int32_t
    {
        OutputPeakL = 0,
        OutputPeakHoldL = 1,
        OutputMaxPeakL = 2,
        OutputPeakR = 3,
        OutputPeakHoldR = 4,
        OutputMaxPeakR = 5,
        OutputsCount = 6
    };
    enum ECurve : int32_t
    {
        CurveGain = 0,
        CurveLeft = 1,
        CurveRight = 2,
        CurvesCount = 3
    };
    static constexpr int32_t SlotsCount = ChannelParts::CChannelSlots::Count;
    // Percent to factor: the float nearest to 0.01, widened.
    static constexpr double PercentFactor = static_cast<double>(0.01f);
    // Stream length when the owner gives no maximum block size.
    static constexpr int32_t DefaultBlockCapacity = 4096;

    // Gain factor g, spread factor s and pan factor p (or, for a ramp, their per-frame increments).
    struct CFactors
    {
        double g = 1.0;
        double s = 0.0;
        double p = 0.0;
    };

    CStereoMixerChannel();
    // Ballistics, meters, latch, k, buffers, delay, curves and outputs; slots start empty and the
    // factors wait for the clone's first parameter update.
    CStereoMixerChannel(const CStereoMixerChannel& other);
    ~CStereoMixerChannel() override = default;

    // The factors of the values "Gain" (dB), "Spread" and "Pan" (%).
    static CFactors ToFactors(double gaindB, double spread, double pan) noexcept;
    // k = f32(f32(1 / (1 + |s|)) g f32(1 / (1 + |p|))).
    static float CombinedFactor(const CFactors& f) noexcept;

    IFilter* Clone() const override { return new CStereoMixerChannel(*this); }
    const Pellit::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;
    const Pellit::Audio::DSP::IProcessInfo* GetIOConfigurations() const override;
    // Suspends the slots and empties the buffers.
    void Uninit() override;
    // Audio thread too: the factors when there are exactly four values, "Reset Max", and the slot
    // properties flagged as changed, which a block takes once all its slots have run. Ignored before Init.
    void SetParamsValues(const Pellit::Audio::DSP::IConstFilterProperties& properties) override;
    int32_t GetTailLength() const noexcept override;
    // Refreshes the slots' latencies.
    int32_t GetLatency() const noexcept override;
    // GUI refresh, under the processing lock.
    void UpdateOutputObjects() override;

    const Pellit::Audio::DSP::IConstParamsValues& GetOutputParamsValues() const override { return outputValues; }
    const Pellit::Audio::DSP::IConstFunctionValues& GetOutputCurvesValues() const override { return curveValues; }
    Pellit::Audio::DSP::IDirtyFlags& GetOutputCurvesDirty() override { return curveDirty; }

    // Deferred meters: the stage only records each side's levels, and the owner steps the meters of all
    // its channels together with RunPendingMeters once every channel has run its block (before anything
    // reads them). Blocks longer than the announced maximum still meter at once. Audio thread.
    using CMeterGroupMember = CStereoMixerChannel;
    void SetMetersDeferred(bool deferred) noexcept { meters.SetDeferred(deferred); }
    // Steps the pending meters of the given channels together (two lanes each, the same arithmetic as
    // one channel alone); channels with nothing pending are skipped. Audio thread.
    static void RunPendingMeters(CStereoMixerChannel* const* channels, int32_t count) noexcept;
    bool HasPendingMeters() const noexcept { return meters.HasPending(); }

    const CFactors& GetFactors() const noexcept { return factors[0]; }
    float GetCombinedFactor() const noexcept { return k; }
    // Side 0 is left, 1 right.
    double GetPeakLevel(int32_t side) const noexcept { return meters.PeakLevel(side); }
    double GetHoldLevel(int32_t side) const noexcept { return meters.HoldLevel(side); }
    double GetMaximum(int32_t side) const noexcept { return meters.Maximum(side); }
    const Pellit::Audio::DSP::CLatencyDelay& GetAligner() const noexcept { return aligner; }

protected:
    void OnInit(const Pellit::Audio::DSP::CFilterInitSettings& settings) override;
    void OnReset() override;
    // Audio thread.
    void ProcessContext(const CProcessContext& context) noexcept override;
    bool MustProcessSilence() const noexcept override;
    void UpdateOutputParams() override;

private:
    // Entries 0 and 1 are the block's main outputs (for one block), entries 2 and 3 the side-chain
    // buffers.
    using CChannelStreams = ChannelParts::TChannelStreams<4>;
    using CStreamCollection =
        Pellit::CoreUtilities::TDynamicCollection<Pellit::Audio::DSP::CDynamicAudioStream,
                                                  Pellit::Audio::DSP::IAudioStream, Pellit::Audio::DSP::IAudioStreams>;

    void BuildDescriptions();
    void ApplyValues(const Pellit::Audio::DSP::IConstParamsValues& values) noexcept;
    void RunFrames(const CProcessContext& local) noexcept;
    void Align(const CProcessContext& local, int32_t latency) noexcept;
    void SetSlots(const Pellit::Audio::DSP::IConstFilterProperties& properties);
    void SizeBuffers(int32_t frames) noexcept;
    void PointStreams() noexcept;

    // Record 0 holds the factors in force, records 1 and 2 a ramp's increments.
    CFactors factors[3];
    float k = 1.0f;
    ChannelParts::TChannelMeters<2> meters;
    // Within ProcessContext: slot changes wait for the block's end.
    bool inBlock = false;
    int32_t bufferCapacity = 0;
    ChannelParts::CChannelSlots slots;
    CStreamCollection workBuffers;
    CStreamCollection sideChainBuffers;
    CChannelStreams channelStreams{2};
    Pellit::Audio::DSP::CLatencyDelay aligner{2};
    // The aligner ran with a delay on the last block; a fresh delay starts from a clean history.
    bool aligning = false;
    Pellit::Math::CConstantFunction curves[CurvesCount] = {Pellit::Math::CConstantFunction{0.0},
                                                           Pellit::Math::CConstantFunction{0.0},
                                                           Pellit::Math::CConstantFunction{0.0}};
    Pellit::Containers::TPointersValueVector<const Pellit::Math::IFunction> curveValues{CurvesCount};
    Pellit::Audio::DSP::CDirtyFlags curveDirty;
    Pellit::Audio::DSP::CParamsValues outputValues{OutputsCount};
};

} // namespace PluginsFilters
