#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/CrossFader.h"
#include "Common/Pellit/Audio/DSP/FilterBypassManager.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/DSP/LatencyDelay.h"
#include "Common/Pellit/Containers/PointersValueVector.h"
#include "Common/Pellit/Containers/ValueVector.h"
#include "PluginsFilters/Crossover/BandCrossover.h"
#include "PluginsFilters/BandParamsLayout.h"
#include "PluginsFilters/BandResponses.h"
#include "PluginsFilters/Crossover/CrossoverHandOver.h"

namespace Pellit::Audio::DSP {

struct CMultibandConfig
{
    std::vector<int32_t> BandCurveIndices;
    std::vector<int32_t> GlobalCurveIndices;
    double MinFrequency = 20.0;
    double MaxFrequency = 22000.0;
    int32_t MaxSlope = 10;
    int32_t DefaultSlope = 4;
    int32_t BandsCount = 5;
};

// Turns a single-band filter into a multiband one: complementary crossovers split the input into up to
// BandsCount bands, each runs through its own Channel (behind a bypass manager and a mute fader), is
// delayed to the slowest active band and added back with allpass compensation. With every channel
// neutral the sum is the input through the allpasses of the active crossovers.
//
// Every buffer, state and crossover section is made outside streaming (construction and Init): blocks
// up to the maximum block size given to Init never allocate.
template <class Channel>
class TMultibandFromFilterBase : public CBaseCoreDSPFilter
{
public:
    using CStreams = CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream, IAudioStreams>;
    // Stream length when the owner gives no maximum block size.
    static constexpr int32_t DefaultBlockCapacity = 4096;
    static constexpr double FadeTimeMs = 10.0;
    // A band is silent (its channel takes the silent path) only when no sample exceeds this: the host's
    // own silence level, so that dropping a silent band loses nothing audible from the crossovers' ring.
    static constexpr float SilenceLevel = 1e-10f;

    explicit TMultibandFromFilterBase(const CMultibandConfig& config);
    TMultibandFromFilterBase(const TMultibandFromFilterBase& other);
    ~TMultibandFromFilterBase() override = default;

    const IConstFilterProductInfo& GetProductInfo() const override { return channels[0].GetProductInfo(); }
    void Init(double sampleRate, const CFilterInitSettings& settings) override;
    void Uninit() override;
    void SetParamsValues(const IConstFilterProperties& values) override;
    const IProcessInfo* GetIOConfigurations() const override { return channels[0].GetIOConfigurations(); }
    const IIOConfiguration* GetCurrentIOConfiguration() const override
    {
        return channels[0].GetCurrentIOConfiguration();
    }
    int32_t GetTailLength() const noexcept override;
    int32_t GetLatency() const noexcept override;
    void Process(const CProcessContext& context) noexcept override;
    bool ProcessSilence(const CProcessContext& context) noexcept override;
    void Reset() override;
    void SetBypass(bool bypass) noexcept override;
    IOutputDataSync* GetOutputDataSync() override { return channels[0].GetOutputDataSync(); }
    void UpdateOutputs() override;
    void UpdateOutputObjects() override;
    const IConstParamsValues& GetOutputParamsValues() const override { return outputValues; }
    const IConstParamsValues& GetPrivateOutputParamsValues() const override { return privateOutputValues; }

    int32_t GetBandsCount() const noexcept { return bandsCount; }
    int32_t GetActiveBands() const noexcept { return activeBands; }
    int32_t GetChannelParamsCount() const noexcept { return channelParams; }
    Channel& GetChannel(int32_t b) noexcept { return channels[static_cast<size_t>(b)]; }
    const Channel& GetChannel(int32_t b) const noexcept { return channels[static_cast<size_t>(b)]; }
    const Algorithm::CCrossoverBank& GetCrossovers() const noexcept { return bank; }
    Algorithm::CCrossoverBank& GetCrossovers() noexcept { return bank; }
    bool IsSounding() const noexcept { return sounding; }
    // Crossover c is on its way to a new cut-off or order (a hand-over under way or waiting), or fading in
    // or out with a change of the band count. Audio thread.
    bool IsCrossoverMoving(int32_t c) const noexcept
    {
        return c >= 0 && c < bandsCount - 1 && (handOver.IsMoving(c) || handOver.IsFading(c));
    }
    bool IsBandActive(int32_t b) const noexcept { return switches[static_cast<size_t>(b)].IsActive(); }
    bool IsBandFadedOut(int32_t b) const noexcept { return faders[static_cast<size_t>(b)].IsSecondSelected(); }
    const CBandResponses& GetBandResponses() const noexcept { return responses; }
    // The base's hook for plain values stays reachable beside the overload for whole properties.
    using CBaseCoreDSPFilter::UpdateParams;
    // With byOwner, the channels' pending meters wait for the owner, which steps them together with
    // meters of its own once its whole block has run (before anything reads them); without, the core
    // steps them at the end of each block, and what is pending runs now. Audio thread.
    void SetMetersSteppedByOwner(bool byOwner) noexcept;

protected:
    void UpdateParams(const IConstFilterProperties& values) noexcept;
    bool ResponsesChanged() const noexcept { return responsesChanged; }

    int32_t bandsCount;
    std::vector<Channel> channels;
    int32_t channelParams = 0;
    int32_t filterChannels = 1;
    int32_t splitChannels = 0;
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    CMultibandParamsPolicy policy;
    CMultibandConfig config;
    double twoPiOverFs = 0.0;
    int32_t activeBands;
    bool responsesChanged = true;

private:
    void BindChannelOutputs();
    // Band b's window of every input kind.
    template <class Adapter>
    void SetBandRanges(Adapter& adapter, int32_t b) const noexcept;
    void SelectBand(CFilterPropertiesAdapter& adapter, const IConstFilterProperties& values, int32_t b) noexcept;
    void SetInactiveBandsValues(const IConstFilterProperties& values) noexcept;
    const IConstFilterPropertiesVariations* GetBandValues(int32_t k,
                                                          const IConstFilterPropertiesVariations* values) noexcept;
    void SizeStreams(int32_t frames) noexcept;
    // Band k out of the remainder; with compensate, AP_k of the outputs is made in the same pass.
    void SplitBand(int32_t k, const CProcessContext& context, bool compensate) noexcept;
    void SumBand(int32_t k, IAudioStreams& outputs, int32_t frames) noexcept;
    // The context's frame count is that of the core's own streams, as sized for the block.
    bool RunBand(int32_t k, const CProcessContext& context, int32_t latency, bool silent, bool& sounded) noexcept;
    void DeferMeters() noexcept;
    void RunPendingMeters() noexcept;

    // A ramp faster than this (its change of ln w per sample over its least w) is taken as a move: the
    // sections' states cannot follow it, the less the lower the cut-off (the longer the sections ring).
    static constexpr double FastestRamp = 0.05;
    // The compensation allpass takes a ramp's end coefficients for the whole block, and a ramp's end
    // value applies at once after it: a ramp that moves the cut-off by more than this factor within one
    // block, starts that far from the coefficients in force or ends that far from its end value is taken
    // as a move too.
    static constexpr double LargestRampStep = 1.25;
    // Whether crossover c's coefficients go to w through a hand-over rather than at once.
    bool MovesTo(int32_t c, double w) const noexcept;
    // The ramp of crossover k over frames frames: its w at the end, and whether it is too fast to follow.
    bool FastRamp(int32_t k, int32_t frames, int32_t terms, double& endW) const noexcept;
    // The bank took a hand-over's coefficients.
    void HandedOver(int32_t k) noexcept;
    // Every move ends now at its target (states silent or cleared).
    void SettleMoves() noexcept;
    // Band k while crossover k moves; false (nothing done) when the block is to split as a still one.
    bool SplitMoving(int32_t k, const CProcessContext& context, bool compensate) noexcept;
    // Band k while crossover k fades in or out with a change of the band count.
    void SplitFading(int32_t k, const CProcessContext& context, bool compensate) noexcept;
    // The streams of a moving or fading split and their compensation targets (compensatedReady set).
    void PointSplitStreams(const CProcessContext& context, bool compensate, float** rems, float** bands,
                           const float** accs, int32_t* strides, double** comps) noexcept;
    // Whether blocks of frames frames can fade or move (the scratch holds them).
    bool FitsScratch(int32_t frames) const noexcept
    {
        return frames <= streamCapacity && frames <= handOver.GetCapacity() && splitChannels <= RampChannelsMax;
    }
    // The band count goes to wantedBands: at once while nothing sounds, else by fading crossovers in or
    // out; a change asked for while one fades waits for its end.
    void ApplyBandCount() noexcept;
    // The crossovers from activeBands - 1 up to those of bands take the coefficients they are set to.
    void SetCrossoverCount(int32_t bands) noexcept;
    void SetUpCrossover(int32_t c) noexcept;
    // A fade of the band count ended (or ends now): the bands that faded out go, and a change that
    // waited starts.
    void EndCountFade() noexcept;
    void SettleCountFade() noexcept;

    // Channels whose ramped splits share one set of ramp tables, from buffer pointers on the stack.
    static constexpr int32_t RampChannelsMax = 8;
    Algorithm::CCrossoverBank bank;
    Algorithm::CCrossoverHandOver handOver;
    Algorithm::CCrossover rampScratch;
    std::vector<CFilterBypassManager> switches;
    std::vector<CCrossFader> faders;
    std::vector<CLatencyDelay> delays;
    CBandResponses responses;
    CParamsValues outputValues;
    CParamsValues privateOutputValues;
    std::vector<double> rampW;
    std::vector<double> rampD1;
    std::vector<double> rampD2;
    // Per crossover, the w its coefficients were last computed for, while nothing else changed them:
    // an automated block's start meets the values the previous block ended with.
    std::vector<double> coefficientsW;
    std::vector<uint8_t> coefficientsValid;
    // Per crossover, the w of the coefficients in force (after a ramp: its last), NaN before any.
    std::vector<double> liveW;
    // Per crossover, the cut-off and order its parameters ask for, and the band count asked for.
    std::vector<double> wantedW;
    std::vector<int32_t> wantedOrder;
    int32_t wantedBands;
    // A fade of the band count runs; the count it ends at.
    bool countFading = false;
    int32_t fadeBands = 1;
    // A block ran through the crossovers since their states were last cleared or found quiet: slope and
    // band count changes then go by hand-overs and fades.
    bool statesLive = false;
    bool sounding = false;
    // Frames the band alignment lines still play out once every band has stopped sounding.
    int64_t alignmentDrain = 0;
    // Not copied: a copy steps its own meters until its owner says otherwise.
    bool metersByOwner = false;
    CStreams remainder;
    CStreams bandStreams;
    CStreams channelOutputs;
    CFilterPropertiesVariationsAdapter bandValues;
    CFilterPropertiesAdapter bandSlice;
    // AP_k of the outputs per output channel, made during the split of band k.
    std::vector<double> compensated;
    std::vector<uint8_t> compensatedReady;
    int32_t streamCapacity = 0;
    // Frames the active crossovers ring for after the input stops, added to the channels' tails.
    int32_t crossoverRing = 0;
};

// ---------------------------------------------------------------------------------------------------------

namespace MultibandDetail {

// Channels whose meters the core steps together, once per block after every band ran.
template <class Channel>
concept GroupedMeters = requires(Channel& c, typename Channel::CMeterGroupMember* const* group)
{
    c.SetMetersDeferred(true);
    Channel::RunPendingMeters(group, 1);
};

// The largest channel count of input bus 0 over every configuration of a filter (at least 1).
inline int32_t FilterChannelsOf(const IFilter& filter)
{
    int32_t count = 1;
    const IProcessInfo* info = filter.GetIOConfigurations();
    if (!info)
        return count;
    auto bus0 = [&](const IIOConfiguration& c) {
        const auto& buses = c.GetInputBuses();
        if (buses.GetCount() > 0)
            count = std::max(count, buses.GetItem(0)->GetChannelsCount());
        else
            count = std::max(count, c.GetInputs().GetCount());
    };
    bus0(*info);
    const auto& alternatives = info->GetConfigurations();
    for (int32_t i = 0; i < alternatives.GetCount(); ++i)
        bus0(*alternatives.GetItem(i));
    return count;
}

inline bool On(const IConstParamsValues& v, int32_t index) noexcept { return v.GetValue(index) > 0.5; }

} // namespace MultibandDetail

template <class Channel>
TMultibandFromFilterBase<Channel>::TMultibandFromFilterBase(const CMultibandConfig& cfg)
    : bandsCount(std::max(cfg.BandsCount, 1)),
      channels(static_cast<size_t>(std::max(cfg.BandsCount, 1))),
      config(cfg),
      activeBands(std::max(cfg.BandsCount, 1)),
      bank(MultibandDetail::FilterChannelsOf(channels[0]), cfg.MaxSlope, std::max(cfg.BandsCount, 1)),
      handOver(MultibandDetail::FilterChannelsOf(channels[0]), cfg.MaxSlope, std::max(cfg.BandsCount, 1)),
      rampScratch(std::max(cfg.MaxSlope, 1) / 2),
      switches(static_cast<size_t>(bandsCount)),
      faders(static_cast<size_t>(bandsCount)),
      delays(static_cast<size_t>(bandsCount)),
      responses(bandsCount - 1, std::max(cfg.MaxSlope, 1) / 2),
      outputValues(channels[0].GetOutputParamsInfo().GetCount() * bandsCount),
      privateOutputValues(channels[0].GetPrivateOutputParamsInfo().GetCount() * bandsCount),
      rampW(static_cast<size_t>(bandsCount)),
      rampD1(static_cast<size_t>(bandsCount)),
      rampD2(static_cast<size_t>(bandsCount)),
      coefficientsW(static_cast<size_t>(bandsCount)),
      coefficientsValid(static_cast<size_t>(bandsCount), 0),
      liveW(static_cast<size_t>(bandsCount), std::nan("")),
      wantedW(static_cast<size_t>(bandsCount), 0.0),
      wantedOrder(static_cast<size_t>(bandsCount), 1),
      wantedBands(activeBands)
{
    filterChannels = MultibandDetail::FilterChannelsOf(channels[0]);
    policy.MinFrequency = cfg.MinFrequency;
    policy.MaxFrequency = cfg.MaxFrequency;
    policy.MaxSlope = cfg.MaxSlope;
    policy.DefaultSlope = cfg.DefaultSlope;
    const Channel& c0 = channels[0];
    channelParams = c0.GetInputParamsInfo().GetCount();
    BuildBandParams(policy, inputParams, c0.GetInputParamsInfo(), bandsCount);
    BuildBandDescriptors(inputStrings, c0.GetInputStringsInfo(), bandsCount);
    BuildBandDescriptors(inputCurves, c0.GetInputCurvesInfo(), bandsCount);
    BuildBandDescriptors(inputSurfaces, c0.GetInputSurfacesInfo(), bandsCount);
    BuildBandDescriptors(inputCustomProperties, c0.GetInputCustomPropertiesInfo(), bandsCount);
    BuildBandDescriptors(outputParams, c0.GetOutputParamsInfo(), bandsCount);
    BuildBandDescriptors(privateOutputParams, c0.GetPrivateOutputParamsInfo(), bandsCount);
    BindChannelOutputs();
    DeferMeters();
}

template <class Channel>
TMultibandFromFilterBase<Channel>::TMultibandFromFilterBase(const TMultibandFromFilterBase& other)
    : CBaseCoreDSPFilter(other),
      bandsCount(other.bandsCount),
      channels(other.channels),
      channelParams(other.channelParams),
      filterChannels(other.filterChannels),
      splitChannels(other.splitChannels),
      inputChannels(other.inputChannels),
      outputChannels(other.outputChannels),
      policy(other.policy),
      config(other.config),
      twoPiOverFs(other.twoPiOverFs),
      activeBands(other.activeBands),
      responsesChanged(true),
      bank(other.bank),
      handOver(other.handOver),
      rampScratch(other.rampScratch),
      switches(other.switches),
      faders(other.faders),
      delays(other.delays),
      responses(other.responses),
      outputValues(other.outputValues),
      privateOutputValues(other.privateOutputValues),
      rampW(other.rampW),
      rampD1(other.rampD1),
      rampD2(other.rampD2),
      coefficientsW(other.coefficientsW),
      coefficientsValid(other.coefficientsValid),
      liveW(other.liveW),
      wantedW(other.wantedW),
      wantedOrder(other.wantedOrder),
      wantedBands(other.wantedBands),
      countFading(other.countFading),
      fadeBands(other.fadeBands),
      statesLive(other.statesLive),
      sounding(other.sounding),
      alignmentDrain(other.alignmentDrain),
      remainder(other.remainder),
      bandStreams(other.bandStreams),
      channelOutputs(other.channelOutputs),
      compensated(other.compensated),
      compensatedReady(other.compensatedReady),
      streamCapacity(other.streamCapacity),
      crossoverRing(other.crossoverRing)
{
    for (int32_t b = 0; b < bandsCount; ++b)
        switches[static_cast<size_t>(b)].Init(&channels[static_cast<size_t>(b)], sampleRate, streamCapacity);
    bandValues.SetVariationsCount(4);
    DeferMeters();
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::DeferMeters() noexcept
{
    if constexpr (MultibandDetail::GroupedMeters<Channel>)
        for (Channel& c : channels)
            c.SetMetersDeferred(true);
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::RunPendingMeters() noexcept
{
    if constexpr (MultibandDetail::GroupedMeters<Channel>) {
        constexpr int32_t Group = 8;
        typename Channel::CMeterGroupMember* group[Group];
        for (int32_t first = 0; first < bandsCount; first += Group) {
            const int32_t n = std::min(Group, bandsCount - first);
            for (int32_t i = 0; i < n; ++i)
                group[i] = &channels[static_cast<size_t>(first + i)];
            Channel::RunPendingMeters(group, n);
        }
    }
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SetMetersSteppedByOwner(bool byOwner) noexcept
{
    if (!byOwner)
        RunPendingMeters();
    metersByOwner = byOwner;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::BindChannelOutputs()
{
    responsesChanged = true;
    for (int32_t b = 0; b < bandsCount; ++b) {
        const Channel& c = channels[static_cast<size_t>(b)];
        const IConstParamsValues& out = c.GetOutputParamsValues();
        for (int32_t i = 0; i < out.GetCount(); ++i)
            outputValues.SetValue(b * out.GetCount() + i, out.GetValue(i));
        const IConstParamsValues& priv = c.GetPrivateOutputParamsValues();
        for (int32_t i = 0; i < priv.GetCount(); ++i)
            privateOutputValues.SetValue(b * priv.GetCount() + i, priv.GetValue(i));
    }
    bandValues.SetVariationsCount(4);
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::Init(double rate, const CFilterInitSettings& settings)
{
    sampleRate = rate;
    twoPiOverFs = rate != 0.0 ? 2.0 * M_PI / rate : 0.0;
    sounding = false;
    alignmentDrain = 0;
    for (Channel& c : channels)
        c.Init(rate, settings);
    const IIOConfiguration* configuration = GetCurrentIOConfiguration();
    inputChannels = configuration ? configuration->GetInputs().GetCount() : 0;
    outputChannels = configuration ? configuration->GetOutputs().GetCount() : 0;
    if (settings.inputsCount >= 0)
        inputChannels = std::min(inputChannels, settings.inputsCount);
    if (settings.outputsCount >= 0)
        outputChannels = std::min(outputChannels, settings.outputsCount);
    int32_t bus0 = inputChannels;
    if (configuration && configuration->GetInputBuses().GetCount() > 0)
        bus0 = configuration->GetInputBuses().GetItem(0)->GetChannelsCount();
    splitChannels = std::min({inputChannels, bus0, bank.GetAudioChannels()});
    inputsCount = inputChannels;
    outputsCount = outputChannels;
    streamCapacity = settings.maxBlockSize >= 0 ? settings.maxBlockSize : DefaultBlockCapacity;
    remainder.SetCount(inputChannels);
    bandStreams.SetCount(inputChannels);
    channelOutputs.SetCount(outputChannels);
    for (int32_t i = 0; i < inputChannels; ++i) {
        remainder[i].SetSamplesCount(streamCapacity);
        bandStreams[i].SetSamplesCount(streamCapacity);
    }
    for (int32_t i = 0; i < outputChannels; ++i)
        channelOutputs[i].SetSamplesCount(streamCapacity);
    compensated.assign(static_cast<size_t>(std::max(outputChannels, 1)) * static_cast<size_t>(streamCapacity), 0.0);
    compensatedReady.assign(static_cast<size_t>(std::max(outputChannels, 1)), 0);
    handOver.Init(rate, streamCapacity);
    SettleMoves();
    SettleCountFade();
    statesLive = false;
    for (CLatencyDelay& d : delays)
        d.Init(512, filterChannels);
    channelParams = channels[0].GetInputParamsInfo().GetCount();
    for (int32_t b = 0; b < bandsCount; ++b) {
        // The channels change configuration only in their Init, which runs just above.
        switches[static_cast<size_t>(b)].SetConfigurationFixed(true);
        switches[static_cast<size_t>(b)].Init(&channels[static_cast<size_t>(b)], rate, settings.maxBlockSize);
        switches[static_cast<size_t>(b)].SetFadeTime(FadeTimeMs);
        faders[static_cast<size_t>(b)].Init(rate);
        faders[static_cast<size_t>(b)].SetFadeTime(FadeTimeMs);
    }
    bandValues.SetVariationsCount(4);
    if (settings.setDefaultInputs) {
        CFilterProperties defaults;
        defaults.SetDefaultsFrom(*this);
        UpdateParams(defaults);
    }
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::Uninit()
{
    remainder.SetCount(0);
    bandStreams.SetCount(0);
    channelOutputs.SetCount(0);
    for (Channel& c : channels)
        c.Uninit();
    for (CLatencyDelay& d : delays)
        d.Init(0, 0);
    streamCapacity = 0;
}

template <class Channel>
template <class Adapter>
void TMultibandFromFilterBase<Channel>::SetBandRanges(Adapter& adapter, int32_t b) const noexcept
{
    const Channel& c = channels[0];
    adapter.SetRange(InputKindParams, CMultibandIndices::ChannelParam(channelParams, b, 0), channelParams);
    const int32_t counts[4] = {c.GetInputStringsInfo().GetCount(), c.GetInputCurvesInfo().GetCount(),
                               c.GetInputSurfacesInfo().GetCount(), c.GetInputCustomPropertiesInfo().GetCount()};
    for (int32_t kind = 1; kind < InputKindsCount; ++kind)
        adapter.SetRange(kind, b * counts[kind - 1], counts[kind - 1]);
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SelectBand(CFilterPropertiesAdapter& adapter,
                                                   const IConstFilterProperties& values, int32_t b) noexcept
{
    adapter.SetSource(values);
    SetBandRanges(adapter, b);
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SetParamsValues(const IConstFilterProperties& values)
{
    for (int32_t b = 0; b < bandsCount; ++b) {
        SelectBand(bandSlice, values, b);
        channels[static_cast<size_t>(b)].SetParamsValues(bandSlice);
    }
    UpdateParams(values);
    // A hosted plug-in set here may bring latency: the lines grow now, not on the audio thread.
    const int32_t latency = GetLatency();
    for (CLatencyDelay& d : delays)
        if (latency > d.GetMaxDelay() || d.GetWantedDelay() > 0)
            d.Grow(std::max(latency, d.GetWantedDelay()));
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SetInactiveBandsValues(const IConstFilterProperties& values) noexcept
{
    for (int32_t b = activeBands; b < bandsCount; ++b) {
        SelectBand(bandSlice, values, b);
        channels[static_cast<size_t>(b)].SetParamsValues(bandSlice);
    }
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::UpdateParams(const IConstFilterProperties& properties) noexcept
{
    if (!CFilterProperties::AnyDirty(properties, InputKindParams))
        return;
    const IConstParamsValues& v = properties.GetParamsValues();
    const int32_t n = channelParams;
    using MultibandDetail::On;
    bool anySolo = false;
    for (int32_t b = 0; b < bandsCount; ++b)
        anySolo = anySolo || On(v, CMultibandIndices::Solo(n, b));
    for (int32_t b = 0; b < bandsCount; ++b) {
        const bool solo = On(v, CMultibandIndices::Solo(n, b));
        const bool mute = On(v, CMultibandIndices::Mute(n, b));
        const bool silenced = mute || (anySolo && !solo);
        switches[static_cast<size_t>(b)].SetBypass(On(v, CMultibandIndices::Bypass(n, b)) || silenced);
        faders[static_cast<size_t>(b)].Select(silenced);
    }
    for (int32_t c = 0; c < bandsCount - 1; ++c) {
        const size_t cc = static_cast<size_t>(c);
        rampW[cc] = v.GetValue(CMultibandIndices::Frequency(n, c)) * twoPiOverFs;
        wantedW[cc] = rampW[cc];
        const double slope = v.GetValue(CMultibandIndices::Slope(n, c)) + 0.5;
        wantedOrder[cc] = std::isnan(slope) ? 1 : static_cast<int32_t>(std::clamp(slope, 1.0, 1e6));
    }
    const double bands = v.GetValue(CMultibandIndices::Bands);
    wantedBands =
        std::clamp(static_cast<int32_t>(std::isnan(bands) ? 1.0 : std::clamp(bands, 1.0, 1e6)), 1, bandsCount);
    ApplyBandCount();
    bool changed = false;
    for (int32_t c = 0; c < activeBands - 1; ++c) {
        const size_t cc = static_cast<size_t>(c);
        // A crossover on its way out keeps what it has.
        if (handOver.IsFadingOut(c))
            continue;
        const int32_t order = wantedOrder[cc];
        const double w = wantedW[cc];
        // The same order and w give the same coefficients: only a change computes them again. While
        // the sections ring with states of the order in force, a new order comes by a hand-over.
        if (bank.GetOrder(c) != order && (!statesLive || std::isnan(liveW[cc]))) {
            bank.SetCrossoverOrder(c, order);
            handOver.SetCrossoverOrder(c, order);
            // The new order's sections at the cut-off in force; a move to w follows.
            const double at = std::isnan(liveW[cc]) ? w : liveW[cc];
            bank.ComputeCoefficients(c, at);
            coefficientsW[cc] = at;
            coefficientsValid[cc] = 1;
            liveW[cc] = at;
            changed = true;
        }
        const bool orderMoves = bank.GetOrder(c) != order;
        if (orderMoves || handOver.IsMoving(c) ||
            (!coefficientsValid[cc] || std::bit_cast<uint64_t>(coefficientsW[cc]) != std::bit_cast<uint64_t>(w))) {
            if (orderMoves || MovesTo(c, w)) {
                handOver.Request(c, w, order, coefficientsW[cc], bank.GetOrder(c));
            } else {
                handOver.Cancel(c);
                bank.ComputeCoefficients(c, w);
                coefficientsW[cc] = w;
                coefficientsValid[cc] = 1;
                liveW[cc] = w;
                changed = true;
            }
        }
    }
    if (changed)
        crossoverRing = bank.RingFrames(SilenceLevel);
    responsesChanged = true;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SetCrossoverCount(int32_t bands) noexcept
{
    bank.SetCrossoverCount(bands);
    handOver.SetCrossoverCount(bands);
    for (int32_t c = bands - 1; c < bandsCount; ++c)
        liveW[static_cast<size_t>(std::max(c, 0))] = std::nan("");
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SetUpCrossover(int32_t c) noexcept
{
    const size_t cc = static_cast<size_t>(c);
    bank.SetCrossoverOrder(c, wantedOrder[cc]);
    handOver.SetCrossoverOrder(c, wantedOrder[cc]);
    bank.ComputeCoefficients(c, wantedW[cc]);
    coefficientsW[cc] = wantedW[cc];
    coefficientsValid[cc] = 1;
    liveW[cc] = wantedW[cc];
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::ApplyBandCount() noexcept
{
    if (countFading) {
        if (statesLive)
            return;
        SettleCountFade();
    }
    if (wantedBands == activeBands)
        return;
    if (!statesLive) {
        // Every crossover takes its coefficients again in the caller.
        std::fill(coefficientsValid.begin(), coefficientsValid.end(), uint8_t{0});
        activeBands = wantedBands;
        SetCrossoverCount(activeBands);
        crossoverRing = bank.RingFrames(SilenceLevel);
        return;
    }
    const int32_t from = activeBands;
    countFading = true;
    fadeBands = wantedBands;
    if (wantedBands > from) {
        // The new crossovers start from cleared states and fade in.
        activeBands = wantedBands;
        SetCrossoverCount(activeBands);
        for (int32_t c = std::max(from - 1, 0); c < activeBands - 1; ++c) {
            SetUpCrossover(c);
            handOver.StartFade(c, true, 0);
        }
    } else {
        // The bands after the new last one run until the crossovers have faded out and their latency
        // has played out.
        const int32_t hold = GetLatency();
        for (int32_t c = std::max(wantedBands - 1, 0); c < from - 1; ++c)
            handOver.StartFade(c, false, hold);
    }
    crossoverRing = bank.RingFrames(SilenceLevel);
    responsesChanged = true;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::EndCountFade() noexcept
{
    countFading = false;
    if (fadeBands < activeBands) {
        activeBands = fadeBands;
        SetCrossoverCount(activeBands);
        crossoverRing = bank.RingFrames(SilenceLevel);
        responsesChanged = true;
    }
    ApplyBandCount();
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SettleCountFade() noexcept
{
    if (!countFading)
        return;
    for (int32_t c = 0; c < bank.GetCrossoverCount(); ++c)
        handOver.EndFade(c);
    countFading = false;
    if (fadeBands < activeBands) {
        activeBands = fadeBands;
        SetCrossoverCount(activeBands);
        crossoverRing = bank.RingFrames(SilenceLevel);
    }
    responsesChanged = true;
}

template <class Channel>
int32_t TMultibandFromFilterBase<Channel>::GetTailLength() const noexcept
{
    int32_t tail = 0;
    for (int32_t b = 0; b < activeBands; ++b) {
        const int32_t t = channels[static_cast<size_t>(b)].GetTailLength();
        if (t < 0)
            return -1;
        tail = std::max(tail, t);
    }
    // A channel's tail starts when its band falls silent, after the crossovers have rung down.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{tail} + crossoverRing, INT32_MAX));
}

template <class Channel>
int32_t TMultibandFromFilterBase<Channel>::GetLatency() const noexcept
{
    // Each element is a Channel itself: no virtual call is needed to reach its latency.
    int32_t latency = 0;
    for (int32_t b = 0; b < activeBands; ++b)
        latency = std::max(latency, channels[static_cast<size_t>(b)].Channel::GetLatency());
    return latency;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SizeStreams(int32_t frames) noexcept
{
    // Within the capacity made at Init these only set the counts; a block longer than the announced
    // maximum grows the streams once rather than being cut short.
    const int32_t n = std::max(frames, 0);
    for (int32_t i = 0; i < remainder.GetCount(); ++i) {
        remainder[i].SetSamplesCount(n);
        bandStreams[i].SetSamplesCount(n);
    }
    for (int32_t i = 0; i < channelOutputs.GetCount(); ++i)
        channelOutputs[i].SetSamplesCount(n);
}

template <class Channel>
const IConstFilterPropertiesVariations*
TMultibandFromFilterBase<Channel>::GetBandValues(int32_t k, const IConstFilterPropertiesVariations* values) noexcept
{
    if (!values)
        return nullptr;
    bandValues.SetSource(*values);
    SetBandRanges(bandValues, k);
    return &bandValues;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SplitBand(int32_t k, const CProcessContext& context, bool compensate) noexcept
{
    const int32_t frames = context.framesCount;
    int32_t terms = 0;
    const size_t kk = static_cast<size_t>(k);
    if (context.variations) {
        const int32_t fi = CMultibandIndices::Frequency(channelParams, k);
        if (const IConstFilterProperties* start = context.variations->GetStartProperties())
            rampW[kk] = start->GetParamsValues().GetValue(fi) * twoPiOverFs;
        const IConstVariationRows& rows = context.variations->GetVariations(InputKindParams);
        rampD1[kk] = rows.GetCount() > 0 ? rows.GetItem(0)->GetValue(fi) * twoPiOverFs : 0.0;
        rampD2[kk] = rows.GetCount() > 1 ? rows.GetItem(1)->GetValue(fi) * twoPiOverFs : 0.0;
        terms = rampD2[kk] != 0.0 ? 3 : (rampD1[kk] != 0.0 ? 2 : (rampW[kk] != 0.0 ? 1 : 0));
    }
    bool ramp = terms > 1;
    if (ramp && sounding && !std::isnan(liveW[kk])) {
        // Too fast for the filters, or while a move is under way: the crossover moves to the ramp's end.
        double endW = 0.0;
        // A ramp may also start away from the coefficients in force (its start values unchanged).
        const double from = Algorithm::StableCrossoverW(liveW[kk]), to = Algorithm::StableCrossoverW(rampW[kk]);
        if (FastRamp(k, frames, terms, endW) || handOver.IsMoving(k) || handOver.IsFading(k) ||
            std::max(from, to) > LargestRampStep * std::min(from, to)) {
            if (!handOver.IsFadingOut(k))
                handOver.Request(k, endW, wantedOrder[kk], coefficientsW[kk], bank.GetOrder(k));
            ramp = false;
        }
    }
    if (handOver.IsFading(k)) {
        SplitFading(k, context, compensate);
        return;
    }
    if (!ramp && handOver.IsMoving(k) && SplitMoving(k, context, compensate))
        return;
    const bool fuse = compensate && !ramp && frames <= streamCapacity;
    std::fill(compensatedReady.begin(), compensatedReady.end(), uint8_t{0});
    // The ramp leaves the coefficients of its end, which the next parameters recompute.
    if (ramp)
        coefficientsValid[kk] = 0;
    if (ramp && splitChannels > 0 && splitChannels <= RampChannelsMax) {
        float* rems[RampChannelsMax];
        float* bands[RampChannelsMax];
        for (int32_t ch = 0; ch < splitChannels; ++ch) {
            rems[ch] = remainder[ch].GetBuffer();
            bands[ch] = bandStreams[ch].GetBuffer();
        }
        if (bank.SplitRampChannels(k, 0, splitChannels, rems, bands, frames, &rampW[kk], &rampD1[kk], &rampD2[kk],
                                   terms)) {
            liveW[kk] = rampW[kk];
            for (int32_t ch = splitChannels; ch < inputChannels; ++ch)
                AudioStreamCopy(remainder[ch], bandStreams[ch], frames);
            return;
        }
    }
    Algorithm::CCrossover& crossover = bank.GetCrossover(k);
    if (ramp)
        rampScratch = crossover;
    const double w0 = rampW[kk], d10 = rampD1[kk], d20 = rampD2[kk];
    for (int32_t ch = 0; ch < splitChannels; ++ch) {
        float* rem = remainder[ch].GetBuffer();
        float* band = bandStreams[ch].GetBuffer();
        if (ramp) {
            // Every channel meets the same coefficient sequence from the block's start.
            if (ch > 0)
                crossover = rampScratch;
            rampW[kk] = w0;
            rampD1[kk] = d10;
            rampD2[kk] = d20;
            bank.SplitRamp(k, ch, rem, band, frames, &rampW[kk], &rampD1[kk], &rampD2[kk], terms);
            continue;
        }
        const bool withCompensation = fuse && ch < outputChannels && context.outputs->GetCount() > ch;
        const float* acc = nullptr;
        int32_t accStride = 0;
        if (withCompensation) {
            const IAudioStream& out = *context.outputs->GetItem(ch);
            acc = out.GetConstBuffer();
            accStride = out.GetStride();
        }
        bank.Split(k, ch, rem, 1, band, 1, rem, 1, frames, acc, accStride,
                   withCompensation ? compensated.data() + static_cast<size_t>(ch) * streamCapacity : nullptr);
        if (withCompensation)
            compensatedReady[static_cast<size_t>(ch)] = 1;
    }
    // SplitRamp repacked the coefficients it left.
    if (ramp)
        liveW[kk] = rampW[kk];
    for (int32_t ch = splitChannels; ch < inputChannels; ++ch)
        AudioStreamCopy(remainder[ch], bandStreams[ch], frames);
}

template <class Channel>
bool TMultibandFromFilterBase<Channel>::MovesTo(int32_t c, double w) const noexcept
{
    const size_t cc = static_cast<size_t>(c);
    if (!sounding)
        return false;
    if (handOver.IsMoving(c) || handOver.IsFading(c))
        return true;
    // No coefficients in force yet: the states are cleared.
    if (std::isnan(liveW[cc]))
        return false;
    const double a = Algorithm::StableCrossoverW(liveW[cc]), b = Algorithm::StableCrossoverW(w);
    if (a == b)
        return false;
    // After a ramp (coefficients not valid) its end value settles at once when near.
    return coefficientsValid[cc] || std::max(a, b) > LargestRampStep * std::min(a, b);
}

template <class Channel>
bool TMultibandFromFilterBase<Channel>::FastRamp(int32_t k, int32_t frames, int32_t terms, double& endW) const noexcept
{
    const size_t kk = static_cast<size_t>(k);
    const double n = static_cast<double>(frames);
    const double w0 = rampW[kk], d1 = rampD1[kk], d2 = terms > 2 ? rampD2[kk] : 0.0;
    // The ramp's own steps: w advances by d1, d1 by d2, every sample; a curved one may turn back within
    // the block, at the sample where its step changes sign.
    const auto at = [&](double t) { return w0 + t * d1 + d2 * t * (t + 1.0) * 0.5; };
    endW = at(n);
    const double turn = d2 != 0.0 ? -d1 / d2 - 0.5 : -1.0;
    const double a = Algorithm::StableCrossoverW(w0), b = Algorithm::StableCrossoverW(endW);
    double least = std::min(a, b);
    if (turn > 0.0 && turn < n)
        least = std::min(least, Algorithm::StableCrossoverW(at(turn)));
    // The largest step, at one of the ends, against the least w; and the compensation's jump from the
    // coefficients at the start to those at the end.
    const double speed = std::max(std::fabs(d1 + 0.5 * d2), std::fabs(d1 + (n - 0.5) * d2));
    return !(std::max(a, b) <= LargestRampStep * std::min(a, b) && speed <= FastestRamp * least * least);
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::HandedOver(int32_t k) noexcept
{
    const size_t kk = static_cast<size_t>(k);
    coefficientsW[kk] = handOver.HandedOverW(k);
    coefficientsValid[kk] = 1;
    liveW[kk] = coefficientsW[kk];
    crossoverRing = bank.RingFrames(SilenceLevel);
    responsesChanged = true;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SettleMoves() noexcept
{
    for (int32_t c = 0; c < bank.GetCrossoverCount(); ++c) {
        if (!handOver.IsMoving(c))
            continue;
        const double w = handOver.GetTarget(c);
        const int32_t order = handOver.GetTargetOrder(c);
        handOver.Cancel(c);
        bank.SetCrossoverOrder(c, order);
        handOver.SetCrossoverOrder(c, order);
        bank.ComputeCoefficients(c, w);
        const size_t cc = static_cast<size_t>(c);
        coefficientsW[cc] = w;
        coefficientsValid[cc] = 1;
        liveW[cc] = w;
    }
    crossoverRing = bank.RingFrames(SilenceLevel);
    responsesChanged = true;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::PointSplitStreams(const CProcessContext& context, bool compensate, float** rems,
                                                          float** bands, const float** accs, int32_t* strides,
                                                          double** comps) noexcept
{
    for (int32_t ch = 0; ch < splitChannels; ++ch) {
        rems[ch] = remainder[ch].GetBuffer();
        bands[ch] = bandStreams[ch].GetBuffer();
        accs[ch] = nullptr;
        strides[ch] = 0;
        comps[ch] = compensated.data() + static_cast<size_t>(ch) * streamCapacity;
        if (compensate && ch < outputChannels && context.outputs->GetCount() > ch) {
            const IAudioStream& out = *context.outputs->GetItem(ch);
            accs[ch] = out.GetConstBuffer();
            strides[ch] = out.GetStride();
            compensatedReady[static_cast<size_t>(ch)] = 1;
        }
    }
}

template <class Channel>
bool TMultibandFromFilterBase<Channel>::SplitMoving(int32_t k, const CProcessContext& context, bool compensate) noexcept
{
    const int32_t frames = context.framesCount;
    const size_t kk = static_cast<size_t>(k);
    std::fill(compensatedReady.begin(), compensatedReady.end(), uint8_t{0});
    if (!FitsScratch(frames)) {
        // Beyond the scratch the move ends at once; the block then splits as a still one.
        if (handOver.Complete(bank, k, coefficientsW[kk]))
            HandedOver(k);
        return false;
    }
    float* rems[RampChannelsMax];
    float* bands[RampChannelsMax];
    const float* accs[RampChannelsMax];
    int32_t strides[RampChannelsMax];
    double* comps[RampChannelsMax];
    PointSplitStreams(context, compensate, rems, bands, accs, strides, comps);
    // The block's frames after the move's end split as still ones.
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(frames, handOver.FramesLeft(k)));
    if (handOver.Split(bank, k, coefficientsW[kk], splitChannels, rems, bands, accs, strides, comps, n))
        HandedOver(k);
    if (n < frames)
        for (int32_t ch = 0; ch < splitChannels; ++ch)
            bank.Split(k, ch, rems[ch] + n, 1, bands[ch] + n, 1, rems[ch] + n, 1, frames - n,
                       accs[ch] ? accs[ch] + static_cast<ptrdiff_t>(n) * strides[ch] : nullptr, strides[ch],
                       accs[ch] ? comps[ch] + n : nullptr);
    for (int32_t ch = splitChannels; ch < inputChannels; ++ch)
        AudioStreamCopy(remainder[ch], bandStreams[ch], frames);
    return true;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SplitFading(int32_t k, const CProcessContext& context, bool compensate) noexcept
{
    const int32_t frames = context.framesCount;
    std::fill(compensatedReady.begin(), compensatedReady.end(), uint8_t{0});
    // Blocks beyond the scratch ended the fade before the bands ran.
    float* rems[RampChannelsMax];
    float* bands[RampChannelsMax];
    const float* accs[RampChannelsMax];
    int32_t strides[RampChannelsMax];
    double* comps[RampChannelsMax];
    PointSplitStreams(context, compensate, rems, bands, accs, strides, comps);
    handOver.FadeSplit(bank, k, splitChannels, rems, bands, accs, strides, comps, frames);
    for (int32_t ch = splitChannels; ch < inputChannels; ++ch)
        AudioStreamCopy(remainder[ch], bandStreams[ch], frames);
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SumBand(int32_t k, IAudioStreams& outputs, int32_t frames) noexcept
{
    const int32_t crossover = k < activeBands - 1 ? k : -1;
    for (int32_t ch = 0; ch < outputChannels; ++ch) {
        IAudioStream& out = *outputs.GetItem(ch);
        const float* band = channelOutputs[ch].GetConstBuffer();
        float* dest = out.GetBuffer();
        const int32_t stride = out.GetStride();
        if (crossover >= 0 && compensatedReady[static_cast<size_t>(ch)])
            Algorithm::CCrossoverBank::AddCompensated(compensated.data() + static_cast<size_t>(ch) * streamCapacity,
                                                      band, 1, dest, stride, frames);
        else
            bank.Sum(crossover, std::min(ch, bank.GetAudioChannels() - 1), dest, stride, band, 1, dest, stride, frames);
    }
}

template <class Channel>
bool TMultibandFromFilterBase<Channel>::RunBand(int32_t k, const CProcessContext& context, int32_t latency, bool silent,
                                                bool& sounded) noexcept
{
    const int32_t frames = context.framesCount;
    const size_t kk = static_cast<size_t>(k);
    // The last band is the remainder itself, which nothing after it writes.
    CStreams& input = k < activeBands - 1 ? bandStreams : remainder;
    if (k < activeBands - 1)
        SplitBand(k, context, k > 0);
    CProcessContext band = context;
    band.inputs = &input;
    band.outputs = &channelOutputs;
    band.framesCount = frames;
    band.variations = GetBandValues(k, context.variations);
    if (silent && AudioStreamsAreBelow(input, SilenceLevel)) {
        sounded = switches[kk].ProcessSilent(band) || sounded;
    } else {
        switches[kk].Process(band);
        sounded = true;
    }
    // Settled on the band itself, the fader would copy the outputs onto themselves.
    if (faders[kk].IsFading() || faders[kk].IsSecondSelected()) {
        const CEmptyStreams silence(outputChannels, frames);
        faders[kk].Process(channelOutputs, silence, channelOutputs, frames);
    }
    // Delayed on the silent path too, so that tails stay in step and no stale samples remain.
    const int32_t d = latency - channels[kk].Channel::GetLatency();
    CLatencyDelay& delay = delays[kk];
    delay.SetDelay(std::max(d, 0));
    CProcessContext inPlace = band;
    inPlace.inputs = &channelOutputs;
    if (d > 0)
        delay.Process(inPlace);
    else
        delay.Feed(inPlace);
    if (k == 0)
        AudioStreamsCopy(channelOutputs, *context.outputs, frames);
    else
        SumBand(k, *context.outputs, frames);
    return true;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::Process(const CProcessContext& context) noexcept
{
    if (!context.inputs || !context.outputs || context.inputs->GetCount() < inputChannels ||
        context.outputs->GetCount() < outputChannels)
        return;
    sounding = true;
    SizeStreams(context.framesCount);
    const int32_t frames = remainder.GetCount() > 0 ? remainder[0].GetSamplesCount() : 0;
    AudioStreamsCopy(*context.inputs, remainder, frames);
    // A NaN or infinite input sample would stay in the crossovers' recursive state for good, and every
    // later block would come out non-finite: it plays as silence.
    AudioStreamsZeroNonFinite(remainder, frames);
    const IConstFilterProperties* start = context.variations ? context.variations->GetStartProperties() : nullptr;
    const IConstFilterProperties* end = context.variations ? context.variations->GetEndProperties() : nullptr;
    if (start) {
        UpdateParams(*start);
        SetInactiveBandsValues(*start);
    }
    if (countFading && !FitsScratch(frames))
        SettleCountFade();
    const int32_t latency = GetLatency();
    bool sounded = false;
    CProcessContext block = context;
    block.framesCount = frames;
    for (int32_t k = 0; k < activeBands; ++k)
        RunBand(k, block, latency, false, sounded);
    alignmentDrain = latency;
    statesLive = true;
    if (countFading && !handOver.AnyFading())
        EndCountFade();
    if (!metersByOwner)
        RunPendingMeters();
    if (end) {
        SetInactiveBandsValues(*end);
        UpdateParams(*end);
    }
}

template <class Channel>
bool TMultibandFromFilterBase<Channel>::ProcessSilence(const CProcessContext& context) noexcept
{
    const IConstFilterProperties* start = context.variations ? context.variations->GetStartProperties() : nullptr;
    const IConstFilterProperties* end = context.variations ? context.variations->GetEndProperties() : nullptr;
    if (start)
        UpdateParams(*start);
    bool result = false;
    if (sounding) {
        if (!context.outputs || context.outputs->GetCount() < outputChannels)
            return false;
        SizeStreams(context.framesCount);
        for (int32_t i = 0; i < remainder.GetCount(); ++i)
            AudioStreamClear(remainder[i]);
        CProcessContext block = context;
        block.framesCount = remainder.GetCount() > 0 ? remainder[0].GetSamplesCount() : 0;
        if (countFading && !FitsScratch(block.framesCount))
            SettleCountFade();
        const int32_t latency = GetLatency();
        bool sounded = false;
        for (int32_t k = 0; k < activeBands; ++k)
            RunBand(k, block, latency, true, sounded);
        // A band that stopped sounding before the others still has its alignment line to play out.
        if (sounded) {
            alignmentDrain = latency;
        } else if (alignmentDrain > 0) {
            alignmentDrain -= block.framesCount;
            sounded = true;
        }
        if (countFading && !handOver.AnyFading())
            EndCountFade();
        sounding = sounded;
        statesLive = sounded;
        result = sounded;
        if (!sounding)
            SettleCountFade();
        // Nothing left to play: the delay lines must not bring old samples back later.
        if (!sounding)
            for (CLatencyDelay& d : delays)
                d.Reset();
    } else {
        bool sounded = false;
        for (int32_t k = 0; k < activeBands; ++k) {
            CProcessContext band = context;
            band.inputs = nullptr;
            band.variations = GetBandValues(k, context.variations);
            sounded = switches[static_cast<size_t>(k)].ProcessSilent(band) || sounded;
        }
        sounding = sounded;
        if (!sounding && context.outputs)
            AudioStreamsClear(*context.outputs);
        SettleCountFade();
    }
    if (!metersByOwner)
        RunPendingMeters();
    if (end)
        UpdateParams(*end);
    return result;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::Reset()
{
    for (Channel& c : channels)
        c.Reset();
    for (int32_t b = 0; b < bandsCount; ++b) {
        switches[static_cast<size_t>(b)].ResetFade();
        faders[static_cast<size_t>(b)].Reset();
    }
    for (CLatencyDelay& d : delays)
        d.Reset();
    bank.ResetFilterStates();
    SettleMoves();
    SettleCountFade();
    statesLive = false;
    sounding = false;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SetBypass(bool bypass) noexcept
{
    for (Channel& c : channels)
        c.SetBypass(bypass);
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::UpdateOutputs()
{
    for (int32_t b = 0; b < bandsCount; ++b) {
        Channel& c = channels[static_cast<size_t>(b)];
        c.UpdateOutputs();
        const IConstParamsValues& out = c.GetOutputParamsValues();
        for (int32_t i = 0; i < out.GetCount(); ++i)
            outputValues.SetValue(b * out.GetCount() + i, out.GetValue(i));
        const IConstParamsValues& priv = c.GetPrivateOutputParamsValues();
        for (int32_t i = 0; i < priv.GetCount(); ++i)
            privateOutputValues.SetValue(b * priv.GetCount() + i, priv.GetValue(i));
    }
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::UpdateOutputObjects()
{
    if (responsesChanged) {
        responses.Build(bank, sampleRate);
        responsesChanged = false;
    }
    for (Channel& c : channels)
        c.UpdateOutputObjects();
}

} // namespace Pellit::Audio::DSP
