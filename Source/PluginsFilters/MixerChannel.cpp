#include "PluginsFilters/MixerChannel.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "PluginsFilters/MeterTables.h"
#include "PluginsFilters/ProductTexts.h"

namespace PluginsFilters {

using namespace Pellit::Audio::DSP;
using Pellit::DataModel::Objects::CCurveInfo;
using Pellit::DataModel::Objects::CCustomPropertyInfo;
using Pellit::DataModel::Objects::CParamInfo;
using Pellit::DataModel::Objects::CParamValueToText;

namespace {

CParamInfo DecibelParam(const char* name, double min, double max)
{
    return CParamInfo(Pellit::DataModel::Objects::ParamTypeReal, min, max, 0.0, name, "dB", "",
                      new CParamValueToText("%+.1f", false, "{value}"));
}

struct CDescriptors
{
    CBaseCoreDSPFilter::CParamInfos inputs;
    CBaseCoreDSPFilter::CParamInfos outputs;
    CBaseCoreDSPFilter::CCurveInfos curves;
    CBaseCoreDSPFilter::CCustomPropertyInfos slots;
    // Every slot property hands hosted plug-ins the same channel mapper.
    CAutoAudioIOMapper mapper;
    CAutoAudioIOMappingFactory factory;

    CDescriptors() : mapper(1, 1), factory(&mapper)
    {
        inputs.SetCount(CMixerChannel::InputsCount);
        inputs[0] = DecibelParam("Gain", -60.0, 60.0);
        inputs[1] = CParamInfo(Pellit::DataModel::Objects::ParamTypeTrigger, 0.0, 1.0, 0.0, "Reset Max", "", "");
        outputs.SetCount(CMixerChannel::OutputsCount);
        outputs[0] = DecibelParam("Peak", -60.0, 0.0);
        outputs[1] = DecibelParam("Peak Hold", -60.0, 0.0);
        outputs[2] = DecibelParam("Max Peak", -60.0, 10.0);
        const CParamInfo x(Pellit::DataModel::Objects::ParamTypeReal, 20.0, 22000.0, 20.0, "Frequency", "Hz");
        // The y axis carries the linear factor, under the unit text "dB".
        const CParamInfo y(Pellit::DataModel::Objects::ParamTypeReal, std::pow(10.0, -60.0 / 20.0),
                           std::pow(10.0, 60.0 / 20.0), std::pow(10.0, 0.0 / 20.0), "Gain", "dB");
        curves.SetCount(1);
        curves[0] = CCurveInfo("Frequency Response (Gain)", "", x, y, nullptr);
        slots.SetCount(CMixerChannel::SlotsCount);
        const char* names[CMixerChannel::SlotsCount] = {"Audio Plug-in Slot 1", "Audio Plug-in Slot 2",
                                                        "Audio Plug-in Slot 3", "Audio Plug-in Slot 4"};
        for (int32_t i = 0; i < CMixerChannel::SlotsCount; ++i)
            slots[i] = CCustomPropertyInfo(names[i], "", &factory);
    }
};

const CDescriptors& Descriptors()
{
    static const CDescriptors descriptors;
    return descriptors;
}

CProcessInfo MakeProcessInfo()
{
    const CBusInfo buses[2] = {CBusInfo(1, "", 0), CBusInfo(1, "Side Chain", 1)};
    const CIOConfiguration configurations[2] = {
        CIOConfiguration(2, 1, "Mono SC", nullptr, nullptr, 2, 0, buses, nullptr),
        CIOConfiguration(1, 1, "Mono", nullptr, nullptr, 0, 0, nullptr, nullptr),
    };
    return CProcessInfo(2, configurations, 0);
}

// Zero, subnormal and neighbouring doubles (biased exponent 0 or 1) become +0.
inline double FlushLevel(double x) noexcept
{
    // The same test as on the exponent bits (biased exponent 0 or 1), kept in the floating-point unit.
    return std::fabs(x) < 0x1p-1021 ? 0.0 : x;
}

inline float NarrowSample(double x) noexcept
{
    const float f = static_cast<float>(x);
    return (std::bit_cast<uint32_t>(f) & 0x7F800000u) == 0 ? 0.0f : f;
}

// The follower step of the peak meter, written without branches: the meters run for every band and
// sample, and the rise test follows the signal, which no branch predictor can.
inline void FollowerStep(const Filters::CPeakFollower& f, Filters::CPeakFollowerState& state, double input) noexcept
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

int32_t FollowerTail(const Filters::CPeakFollower& f) noexcept
{
    const double tail = static_cast<double>(f.hold) + std::trunc(3.5 * static_cast<double>(f.releaseSamples));
    return static_cast<int32_t>(std::min(tail, 2147483647.0));
}

} // namespace

CMixerChannel::CMixerChannel()
{
    BuildDescriptions();
}

CMixerChannel::CMixerChannel(const CMixerChannel& other)
    : CBaseCoreDSPFilter(other), g0(other.g0), ramp{1.0f, 1.0f}, peakFollower(other.peakFollower),
      holdFollower(other.holdFollower), resetMax(other.resetMax), bufferCapacity(other.bufferCapacity),
      workBuffers(other.workBuffers), sideChainBuffers(other.sideChainBuffers), outputValues(other.outputValues)
{
    curveValues.SetPointer(0, &curve);
    curveDirty.SetCount(1);
    channelStreams.count = other.channelStreams.count;
    channelStreams.items[1] = sideChainBuffers.GetCount() > 0 ? &sideChainBuffers[0] : nullptr;
}

void CMixerChannel::BuildDescriptions()
{
    const CDescriptors& d = Descriptors();
    SetInputParamsInfo(d.inputs);
    SetOutputParamsInfo(d.outputs);
    SetOutputCurvesInfo(d.curves);
    SetInputCustomPropertiesInfo(d.slots);
    curveValues.SetPointer(0, &curve);
    curveDirty.SetCount(1);
    // Built here, outside streaming.
    (void)MeterLevelTodB(1.0);
    (void)MeterOverTodB(1.0);
}

const IConstFilterProductInfo& CMixerChannel::GetProductInfo() const
{
    static const CFilterProductInfo info(ProductMaker, "Mixer Channel", "2", ProductLegalNotice, "",
                                         FilterCategoryUnspecified, "");
    return info;
}

const IProcessInfo* CMixerChannel::GetIOConfigurations() const
{
    static const CProcessInfo info = MakeProcessInfo();
    return &info;
}

void CMixerChannel::OnInit(const CFilterInitSettings& settings)
{
    const double fs = sampleRate;
    Filters::ComputeMeterCoefficient(holdFollower, 0.0, static_cast<uint32_t>(std::trunc(fs * 1.5 + 0.5)), fs * 0.8);
    Filters::ComputeMeterCoefficient(peakFollower, 0.0, 0, fs * 0.6);
    // Sized once here, so that blocks up to the capacity never allocate.
    bufferCapacity = settings.maxBlockSize >= 0 ? settings.maxBlockSize : DefaultBlockCapacity;
    workBuffers.SetCount(std::max(inputsCount, 0));
    for (int32_t i = 0; i < workBuffers.GetCount(); ++i)
        workBuffers[i].SetSamplesCount(bufferCapacity);
    sideChainBuffers.SetCount(std::max(inputsCount - 1, 0));
    if (sideChainBuffers.GetCount() > 0)
        sideChainBuffers[0].SetSamplesCount(bufferCapacity);
    channelStreams.count = std::max(1, std::min(inputsCount, 2));
    channelStreams.items[0] = nullptr;
    channelStreams.items[1] = sideChainBuffers.GetCount() > 0 ? &sideChainBuffers[0] : nullptr;
    for (CHostedProcessorSlot& slot : slots)
        if (Pellit::Audio::Plugin::IAudioProcessor* processor = slot.GetProcessor())
            processor->RestartProcessing();
}

void CMixerChannel::OnReset()
{
    peakState.holdCounter = 0;
    peakState.level = 0.0;
    holdState.holdCounter = 0;
    holdState.level = 0.0;
}

void CMixerChannel::Uninit()
{
    for (CHostedProcessorSlot& slot : slots)
        if (Pellit::Audio::Plugin::IAudioProcessor* processor = slot.GetProcessor())
            processor->Suspend();
    workBuffers.SetCount(0);
    sideChainBuffers.SetCount(0);
    channelStreams.items[1] = nullptr;
    channelStreams.count = 1;
    bufferCapacity = 0;
}

void CMixerChannel::SetParamsValues(const IConstFilterProperties& properties)
{
    if (sampleRate == 0.0)
        return;
    const IConstDirtyFlags& changed = properties.GetDirty(InputKindCustomProperties);
    const IConstCustomPropertyItems& items = properties.GetCustomPropertiesValues();
    for (int32_t i = 0; i < SlotsCount && i < changed.GetCount() && i < items.GetCount(); ++i)
        if (changed.GetItem(i)->IsDirty())
            SetSlot(i, const_cast<ICustomPropertyItem&>(items.GetValue(i)));
    ApplyValues(properties.GetParamsValues());
}

void CMixerChannel::SetSlot(int32_t i, ICustomPropertyItem& holder)
{
    CHostedProcessorSlot& slot = slots[i];
    slot.SetProcessor(&holder);
    const Pellit::Audio::Plugin::IAudioProcessor* processor = slot.GetProcessor();
    if (processor && processor->GetIOConfigurations()) {
        CAudioInitSettings requested;
        requested.inputsCount = inputsCount;
        requested.outputsCount = outputsCount;
        const CAudioInitSettings fitted = Descriptors().mapper.AdaptInitSettings(*processor->GetIOConfigurations(), requested);
        slot.SetChannelCounts(fitted.inputsCount, fitted.outputsCount);
    }
    slot.SetChannelsCount(1);
}

void CMixerChannel::ApplyValues(const IConstParamsValues& values) noexcept
{
    if (values.GetCount() == 2)
        g0 = static_cast<float>(std::pow(10.0, 0.05 * values.GetValue(InputGain)));
    const bool reset = values.GetCount() > InputResetMax && values.GetValue(InputResetMax) > 0.5;
    if (reset != resetMax) {
        resetMax = reset;
        maximum = 0.0;
    }
}

int32_t CMixerChannel::GetTailLength() const noexcept
{
    int64_t tail = 0;
    for (const CHostedProcessorSlot& slot : slots) {
        if (const Pellit::Audio::Plugin::IAudioProcessor* processor = slot.GetProcessor()) {
            const int32_t t = processor->GetTailLength();
            if (t == -1)
                return -1;
            tail += t;
        }
    }
    const int64_t total = tail + std::max(FollowerTail(peakFollower), FollowerTail(holdFollower));
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

int32_t CMixerChannel::GetLatency() const noexcept
{
    int32_t total = 0;
    for (CHostedProcessorSlot& slot : slots) {
        slot.UpdateLatency();
        if (slot.IsSet())
            total += slot.GetLatency();
    }
    return total;
}

bool CMixerChannel::MustProcessSilence() const noexcept
{
    for (const CHostedProcessorSlot& slot : slots)
        if (slot.IsSoundSource())
            return true;
    return false;
}

bool CMixerChannel::RunSlots(int32_t first, int32_t last, CProcessContext& local) noexcept
{
    bool ran = false;
    for (int32_t i = first; i <= last; ++i) {
        if (!slots[i].IsSet())
            continue;
        slots[i].Process(local, workBuffers);
        local.inputs = &channelStreams;
        ran = true;
    }
    return ran;
}

void CMixerChannel::SizeBuffers(int32_t frames) noexcept
{
    // Within the capacity made at Init this only sets the counts.
    for (int32_t i = 0; i < workBuffers.GetCount(); ++i)
        workBuffers[i].SetSamplesCount(frames);
    if (sideChainBuffers.GetCount() > 0)
        sideChainBuffers[0].SetSamplesCount(frames);
}

void CMixerChannel::ProcessContext(const CProcessContext& context) noexcept
{
    const int32_t frames = std::max(context.framesCount, 0);
    SizeBuffers(frames);
    if (!context.outputs || context.outputs->GetCount() < 1)
        return;
    channelStreams.items[0] = context.outputs->GetItem(0);
    CProcessContext local = context;
    local.outputs = &channelStreams;
    local.variations = nullptr;
    local.midiOutput = nullptr;
    const bool preRan = RunSlots(0, 1, local);
    local.variations = context.variations;
    ApplyGainAndMeters(local);
    local.variations = nullptr;
    for (int32_t i = 1; i < channelStreams.count && !preRan; ++i) {
        IAudioStream* target = channelStreams.items[i];
        if (context.inputs && context.inputs->GetCount() > i)
            AudioStreamCopy(*context.inputs->GetItem(i), *target, frames);
        else
            AudioStreamClear(*target);
    }
    local.inputs = &channelStreams;
    RunSlots(2, 3, local);
    channelStreams.items[0] = nullptr;
}

void CMixerChannel::ApplyGainAndMeters(const CProcessContext& local) noexcept
{
    if (!local.inputs || !local.outputs || local.inputs->GetCount() < 1 || local.outputs->GetCount() < 1)
        return;
    int32_t orders = 0;
    if (local.variations) {
        if (const IConstFilterProperties* start = local.variations->GetStartProperties())
            SetParamsValues(*start);
        const IConstVariationRows& rows = local.variations->GetVariations(InputKindParams);
        orders = std::min(rows.GetCount(), 2);
        for (int32_t k = 0; k < orders; ++k) {
            const IConstParamsValues* row = rows.GetItem(k);
            if (row && row->GetCount() == 2)
                ramp[k] = static_cast<float>(std::pow(10.0, 0.05 * row->GetValue(InputGain)));
        }
    }
    const IAudioStream& in = *local.inputs->GetItem(0);
    IAudioStream& out = *local.outputs->GetItem(0);
    const float* x = in.GetConstBuffer();
    const int32_t inStride = in.GetStride();
    float* y = out.GetBuffer();
    const int32_t outStride = out.GetStride();
    const int32_t frames = std::max(local.framesCount, 0);
    // Locals, so that the per-sample loop keeps its state in registers (the streams could alias members).
    const Filters::CPeakFollower peak = peakFollower;
    const Filters::CPeakFollower hold = holdFollower;
    Filters::CPeakFollowerState ps = peakState;
    Filters::CPeakFollowerState hs = holdState;
    float g = g0;
    float g1 = ramp[0];
    const float g2 = ramp[1];
    double maxLevel = maximum;
    for (int32_t s = 0; s < frames; ++s) {
        const double v = FlushLevel(static_cast<double>(x[static_cast<ptrdiff_t>(s) * inStride]) * static_cast<double>(g));
        FollowerStep(peak, ps, v);
        maxLevel = std::max(maxLevel, ps.level);
        FollowerStep(hold, hs, ps.level);
        y[static_cast<ptrdiff_t>(s) * outStride] = NarrowSample(v);
        if (orders == 2)
            g1 = g1 * g2;
        if (orders >= 1)
            g = g * g1;
    }
    g0 = g;
    ramp[0] = g1;
    peakState = ps;
    holdState = hs;
    maximum = maxLevel;
    if (local.variations)
        if (const IConstFilterProperties* end = local.variations->GetEndProperties())
            SetParamsValues(*end);
}

void CMixerChannel::UpdateOutputParams()
{
    outputValues.SetValue(OutputPeak, MeterLevelTodB(peakState.level));
    outputValues.SetValue(OutputPeakHold, MeterLevelTodB(holdState.level));
    outputValues.SetValue(OutputMaxPeak, maximum > 1.0 ? MeterOverTodB(maximum) : MeterLevelTodB(maximum));
}

void CMixerChannel::UpdateOutputObjects()
{
    if (curve.GetValue() != static_cast<double>(g0)) {
        curve.SetValue(static_cast<double>(g0));
        curveDirty[0].SetDirty();
    }
}

} // namespace PluginsFilters
