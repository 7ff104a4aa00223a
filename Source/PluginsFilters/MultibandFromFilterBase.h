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
#include "PluginsFilters/BandParamsLayout.h"
#include "PluginsFilters/BandResponses.h"
#include "PluginsFilters/Crossover/BandSplitter.h"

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
    static constexpr float SilenceLevel = Crossover::CBandSplitter::SilenceLevel;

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
    const Crossover::CCrossoverBank& GetCrossovers() const noexcept { return splitter.GetBank(); }
    Crossover::CCrossoverBank& GetCrossovers() noexcept { return splitter.GetBank(); }
    bool IsSounding() const noexcept { return sounding; }
    // Crossover c is on its way to a new cut-off or order (a hand-over under way or waiting), or fading in
    // or out with a change of the band count. Audio thread.
    bool IsCrossoverMoving(int32_t c) const noexcept { return c >= 0 && c < bandsCount - 1 && splitter.IsMoving(c); }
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
    bool ResponsesChanged() const noexcept { return responsesChanged || splitter.ResponsesChanged(); }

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

    // The band count goes to the one asked for: at once while nothing sounds, else by fading crossovers
    // in or out; a change asked for while one fades waits for its end.
    void ApplyBandCount() noexcept;
    // A fade of the band count ended: the bands that faded out go, and a change that waited starts.
    void EndCountFade() noexcept;

    Crossover::CBandSplitter splitter;
    std::vector<CFilterBypassManager> switches;
    std::vector<CCrossFader> faders;
    std::vector<CLatencyDelay> delays;
    CBandResponses responses;
    CParamsValues outputValues;
    CParamsValues privateOutputValues;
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
    int32_t streamCapacity = 0;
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
      splitter(MultibandDetail::FilterChannelsOf(channels[0]), cfg.MaxSlope, std::max(cfg.BandsCount, 1)),
      switches(static_cast<size_t>(bandsCount)),
      faders(static_cast<size_t>(bandsCount)),
      delays(static_cast<size_t>(bandsCount)),
      responses(bandsCount - 1, std::max(cfg.MaxSlope, 1) / 2),
      outputValues(channels[0].GetOutputParamsInfo().GetCount() * bandsCount),
      privateOutputValues(channels[0].GetPrivateOutputParamsInfo().GetCount() * bandsCount)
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
      splitter(other.splitter),
      switches(other.switches),
      faders(other.faders),
      delays(other.delays),
      responses(other.responses),
      outputValues(other.outputValues),
      privateOutputValues(other.privateOutputValues),
      statesLive(other.statesLive),
      sounding(other.sounding),
      alignmentDrain(other.alignmentDrain),
      remainder(other.remainder),
      bandStreams(other.bandStreams),
      channelOutputs(other.channelOutputs),
      streamCapacity(other.streamCapacity)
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
    splitChannels = std::min({inputChannels, bus0, splitter.GetBank().GetAudioChannels()});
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
    splitter.Init(rate, streamCapacity, splitChannels, outputChannels);
    splitter.SettleCountFade(activeBands);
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
        const double slope = v.GetValue(CMultibandIndices::Slope(n, c)) + 0.5;
        splitter.Want(c, v.GetValue(CMultibandIndices::Frequency(n, c)) * twoPiOverFs,
                      std::isnan(slope) ? 1 : static_cast<int32_t>(std::clamp(slope, 1.0, 1e6)));
    }
    const double bands = v.GetValue(CMultibandIndices::Bands);
    splitter.WantBands(
        std::clamp(static_cast<int32_t>(std::isnan(bands) ? 1.0 : std::clamp(bands, 1.0, 1e6)), 1, bandsCount));
    ApplyBandCount();
    splitter.ApplyCrossovers(activeBands, statesLive, sounding);
    responsesChanged = true;
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::ApplyBandCount() noexcept
{
    if (splitter.SettleForBandCount(activeBands, statesLive))
        splitter.StartBandCount(activeBands, statesLive, GetLatency());
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::EndCountFade() noexcept
{
    if (splitter.EndCountFade(activeBands))
        responsesChanged = true;
    ApplyBandCount();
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
    return static_cast<int32_t>(std::min<int64_t>(int64_t{tail} + splitter.GetRing(), INT32_MAX));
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
    if (context.variations) {
        const int32_t fi = CMultibandIndices::Frequency(channelParams, k);
        const IConstFilterProperties* start = context.variations->GetStartProperties();
        const IConstVariationRows& rows = context.variations->GetVariations(InputKindParams);
        terms = splitter.SetRamp(k, start != nullptr, start ? start->GetParamsValues().GetValue(fi) * twoPiOverFs : 0.0,
                                 rows.GetCount() > 0 ? rows.GetItem(0)->GetValue(fi) * twoPiOverFs : 0.0,
                                 rows.GetCount() > 1 ? rows.GetItem(1)->GetValue(fi) * twoPiOverFs : 0.0);
    }
    for (int32_t ch = 0; ch < splitChannels; ++ch) {
        const IAudioStream* out =
            ch < outputChannels && context.outputs->GetCount() > ch ? context.outputs->GetItem(ch) : nullptr;
        splitter.PointChannel(ch, remainder[ch].GetBuffer(), bandStreams[ch].GetBuffer(),
                              out ? out->GetConstBuffer() : nullptr, out ? out->GetStride() : 0);
    }
    splitter.SplitBand(k, frames, terms, compensate, sounding);
    for (int32_t ch = splitChannels; ch < inputChannels; ++ch)
        AudioStreamCopy(remainder[ch], bandStreams[ch], frames);
}

template <class Channel>
void TMultibandFromFilterBase<Channel>::SumBand(int32_t k, IAudioStreams& outputs, int32_t frames) noexcept
{
    const int32_t crossover = k < activeBands - 1 ? k : -1;
    for (int32_t ch = 0; ch < outputChannels; ++ch) {
        IAudioStream& out = *outputs.GetItem(ch);
        splitter.SumBand(crossover, ch, channelOutputs[ch].GetConstBuffer(), out.GetBuffer(), out.GetStride(), frames);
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
    if (splitter.IsCountFading() && !splitter.FitsScratch(frames))
        splitter.SettleCountFade(activeBands);
    const int32_t latency = GetLatency();
    bool sounded = false;
    CProcessContext block = context;
    block.framesCount = frames;
    for (int32_t k = 0; k < activeBands; ++k)
        RunBand(k, block, latency, false, sounded);
    alignmentDrain = latency;
    statesLive = true;
    if (splitter.IsCountFading() && !splitter.AnyFading())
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
        if (splitter.IsCountFading() && !splitter.FitsScratch(block.framesCount))
            splitter.SettleCountFade(activeBands);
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
        if (splitter.IsCountFading() && !splitter.AnyFading())
            EndCountFade();
        sounding = sounded;
        statesLive = sounded;
        result = sounded;
        if (!sounding)
            splitter.SettleCountFade(activeBands);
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
        splitter.SettleCountFade(activeBands);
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
    splitter.Reset();
    splitter.SettleCountFade(activeBands);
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
        responses.Build(splitter.GetBank(), sampleRate);
        responsesChanged = false;
        splitter.ClearResponsesChanged();
    }
    for (Channel& c : channels)
        c.UpdateOutputObjects();
}

} // namespace Pellit::Audio::DSP
