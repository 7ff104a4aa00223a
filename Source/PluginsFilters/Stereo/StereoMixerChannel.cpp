#include "PluginsFilters/Stereo/StereoMixerChannel.h"

#include <algorithm>
#include <cmath>

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "PluginsFilters/MeterTables.h"
#include "PluginsFilters/ProductTexts.h"

namespace PluginsFilters {

using namespace Pellit::Audio::DSP;
using namespace ChannelParts;
using Pellit::DataModel::Objects::CParamInfo;

namespace {

struct CDescriptors
{
    CBaseCoreDSPFilter::CParamInfos inputs;
    CBaseCoreDSPFilter::CParamInfos outputs;
    CBaseCoreDSPFilter::CCurveInfos curves;
    // Every slot property hands hosted plug-ins the same two-channel mapper.
    CSlotDescriptions slots{2};

    CDescriptors()
    {
        inputs.SetCount(CStereoMixerChannel::InputsCount);
        inputs[0] = SignedParam("Gain", -60.0, 60.0, "dB");
        inputs[1] = SignedParam("Spread", -100.0, 100.0, "%");
        inputs[2] = SignedParam("Pan", -100.0, 100.0, "%");
        inputs[3] = CParamInfo(Pellit::DataModel::Objects::ParamTypeTrigger, 0.0, 1.0, 0.0, "Reset Max", "", "");
        const char* names[CStereoMixerChannel::OutputsCount] = {"Peak(L)", "Peak Hold(L)", "Max Peak(L)",
                                                                 "Peak(R)", "Peak Hold(R)", "Max Peak(R)"};
        outputs.SetCount(CStereoMixerChannel::OutputsCount);
        for (int32_t i = 0; i < CStereoMixerChannel::OutputsCount; ++i)
            outputs[i] = SignedParam(names[i], -60.0, i % 3 == 2 ? 10.0 : 0.0, "dB");
        curves.SetCount(CStereoMixerChannel::CurvesCount);
        curves[0] = GainCurveInfo("Frequency Response (Gain)");
        curves[1] = GainCurveInfo("Frequency Response (Gain) 1");
        curves[2] = GainCurveInfo("Frequency Response (Gain) 2");
    }
};

const CDescriptors& Descriptors()
{
    static const CDescriptors descriptors;
    return descriptors;
}

CProcessInfo MakeProcessInfo()
{
    const CBusInfo buses[2] = {CBusInfo(2, "", 0), CBusInfo(2, "Side Chain", 2)};
    const CIOConfiguration configurations[2] = {
        CIOConfiguration(4, 2, "Stereo SC", nullptr, nullptr, 2, 0, buses, nullptr),
        CIOConfiguration(2, 2, "Stereo", nullptr, nullptr, 0, 0, nullptr, nullptr),
    };
    return CProcessInfo(2, configurations, 0);
}

} // namespace

CStereoMixerChannel::CStereoMixerChannel()
{
    BuildDescriptions();
}

CStereoMixerChannel::CStereoMixerChannel(const CStereoMixerChannel& other)
    : CBaseCoreDSPFilter(other), k(other.k), peakFollower(other.peakFollower), holdFollower(other.holdFollower),
      meters{other.meters[0], other.meters[1]}, resetMax(other.resetMax), bufferCapacity(other.bufferCapacity),
      workBuffers(other.workBuffers), sideChainBuffers(other.sideChainBuffers), aligner(other.aligner),
      aligning(other.aligning), curves{other.curves[0], other.curves[1], other.curves[2]},
      outputValues(other.outputValues)
{
    for (int32_t i = 0; i < CurvesCount; ++i)
        curveValues.SetPointer(i, &curves[i]);
    curveDirty.SetCount(CurvesCount);
    for (int32_t i = 0; i < CurvesCount; ++i)
        if (other.curveDirty.GetItem(i)->IsDirty())
            curveDirty[i].SetDirty();
    channelStreams.count = other.channelStreams.count;
    PointStreams();
}

void CStereoMixerChannel::BuildDescriptions()
{
    const CDescriptors& d = Descriptors();
    SetInputParamsInfo(d.inputs);
    SetOutputParamsInfo(d.outputs);
    SetOutputCurvesInfo(d.curves);
    SetInputCustomPropertiesInfo(d.slots.infos);
    for (int32_t i = 0; i < CurvesCount; ++i)
        curveValues.SetPointer(i, &curves[i]);
    curveDirty.SetCount(CurvesCount);
    // Built here, outside streaming.
    (void)MeterLevelTodB(1.0);
    (void)MeterOverTodB(1.0);
}

CStereoMixerChannel::CFactors CStereoMixerChannel::ToFactors(double gaindB, double spread, double pan) noexcept
{
    return CFactors{std::pow(10.0, 0.05 * gaindB), spread * PercentFactor, pan * PercentFactor};
}

float CStereoMixerChannel::CombinedFactor(const CFactors& f) noexcept
{
    const double width = static_cast<double>(static_cast<float>(1.0 / (1.0 + std::fabs(f.s))));
    const double balance = static_cast<double>(static_cast<float>(1.0 / (1.0 + std::fabs(f.p))));
    return static_cast<float>(width * f.g * balance);
}

const IConstFilterProductInfo& CStereoMixerChannel::GetProductInfo() const
{
    static const CFilterProductInfo info(ProductMaker, "Mixer Channel", "2", ProductLegalNotice, "",
                                         FilterCategoryUnspecified, "");
    return info;
}

const IProcessInfo* CStereoMixerChannel::GetIOConfigurations() const
{
    static const CProcessInfo info = MakeProcessInfo();
    return &info;
}

void CStereoMixerChannel::PointStreams() noexcept
{
    for (int32_t i = 0; i < 2; ++i)
        channelStreams.items[2 + i] = i < sideChainBuffers.GetCount() ? &sideChainBuffers[i] : nullptr;
}

void CStereoMixerChannel::OnInit(const CFilterInitSettings& settings)
{
    SetMeterBallistics(peakFollower, holdFollower, sampleRate);
    slots.Restart();
    aligner.Init(512, 2);
    aligner.Reserve(slots.UpdateLatency());
    aligning = false;
    // Sized once here, so that blocks up to the capacity never allocate.
    const int32_t count = std::clamp(inputsCount, 0, 4);
    bufferCapacity = settings.maxBlockSize >= 0 ? settings.maxBlockSize : DefaultBlockCapacity;
    workBuffers.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
        workBuffers[i].SetSamplesCount(bufferCapacity);
    sideChainBuffers.SetCount(std::max(count - 2, 0));
    for (int32_t i = 0; i < sideChainBuffers.GetCount(); ++i)
        sideChainBuffers[i].SetSamplesCount(bufferCapacity);
    channelStreams.count = std::max(2, count);
    channelStreams.items[0] = channelStreams.items[1] = nullptr;
    PointStreams();
}

void CStereoMixerChannel::OnReset()
{
    for (CSideMeters& side : meters) {
        side.peak.holdCounter = 0;
        side.peak.level = 0.0;
        side.hold.holdCounter = 0;
        side.hold.level = 0.0;
    }
}

void CStereoMixerChannel::Uninit()
{
    slots.Suspend();
    workBuffers.SetCount(0);
    sideChainBuffers.SetCount(0);
    channelStreams.count = 2;
    PointStreams();
    bufferCapacity = 0;
}

void CStereoMixerChannel::SetParamsValues(const IConstFilterProperties& properties)
{
    if (sampleRate == 0.0)
        return;
    const bool slotChanged = CFilterProperties::AnyDirty(properties, InputKindCustomProperties);
    slots.SetChanged(properties, Descriptors().slots.mapper, inputsCount, outputsCount, 2);
    // A plug-in with latency: the aligner's history is made here rather than on the audio thread.
    if (slotChanged)
        aligner.Reserve(slots.UpdateLatency());
    ApplyValues(properties.GetParamsValues());
}

void CStereoMixerChannel::ApplyValues(const IConstParamsValues& values) noexcept
{
    if (values.GetCount() == InputsCount) {
        factors[0] = ToFactors(values.GetValue(InputGain), values.GetValue(InputSpread), values.GetValue(InputPan));
        k = CombinedFactor(factors[0]);
    }
    const bool reset = values.GetCount() > InputResetMax && values.GetValue(InputResetMax) > 0.5;
    if (reset != resetMax) {
        resetMax = reset;
        meters[0].maximum = 0.0;
        meters[1].maximum = 0.0;
    }
}

int32_t CStereoMixerChannel::GetTailLength() const noexcept
{
    return ChannelTailLength(slots, peakFollower, holdFollower);
}

int32_t CStereoMixerChannel::GetLatency() const noexcept
{
    return slots.UpdateLatency();
}

bool CStereoMixerChannel::MustProcessSilence() const noexcept
{
    return slots.IsSoundSource();
}

void CStereoMixerChannel::SizeBuffers(int32_t frames) noexcept
{
    // Within the capacity made at Init this only sets the counts.
    for (int32_t i = 0; i < workBuffers.GetCount(); ++i)
        workBuffers[i].SetSamplesCount(frames);
    for (int32_t i = 0; i < sideChainBuffers.GetCount(); ++i)
        sideChainBuffers[i].SetSamplesCount(frames);
}

void CStereoMixerChannel::ProcessContext(const CProcessContext& context) noexcept
{
    const int32_t latency = GetLatency();
    const int32_t frames = std::max(context.framesCount, 0);
    SizeBuffers(frames);
    if (!context.outputs || context.outputs->GetCount() < 2)
        return;
    channelStreams.items[0] = context.outputs->GetItem(0);
    channelStreams.items[1] = context.outputs->GetItem(1);
    CProcessContext local = context;
    local.outputs = &channelStreams;
    local.variations = nullptr;
    local.midiOutput = nullptr;
    const bool preRan = slots.Run(0, 1, local, workBuffers, channelStreams);
    local.variations = context.variations;
    RunFrames(local);
    local.variations = nullptr;
    for (int32_t i = 2; i < channelStreams.count && !preRan; ++i) {
        IAudioStream* target = channelStreams.items[i];
        if (context.inputs && context.inputs->GetCount() > i)
            AudioStreamCopy(*context.inputs->GetItem(i), *target, frames);
        else
            AudioStreamClear(*target);
    }
    local.inputs = &channelStreams;
    slots.Run(2, 3, local, workBuffers, channelStreams);
    Align(local, latency);
    channelStreams.items[0] = channelStreams.items[1] = nullptr;
}

void CStereoMixerChannel::Align(const CProcessContext& local, int32_t latency) noexcept
{
    const int32_t left = latency - slots.GetChannelLatency(0);
    const int32_t right = latency - slots.GetChannelLatency(1);
    if (left <= 0 && right <= 0) {
        // Both sides already aligned: nothing to delay, and no history worth keeping.
        aligning = false;
        return;
    }
    if (!aligning)
        aligner.Reset();
    aligning = true;
    aligner.SetDelay(latency);
    aligner.SetChannelDelay(0, std::max(left, 0));
    aligner.SetChannelDelay(1, std::max(right, 0));
    CProcessContext inPlace = local;
    inPlace.framesCount = std::max(local.framesCount, 0);
    aligner.Process(inPlace);
}

void CStereoMixerChannel::RunFrames(const CProcessContext& local) noexcept
{
    if (!local.inputs || !local.outputs || local.inputs->GetCount() < 2 || local.outputs->GetCount() < 2)
        return;
    int32_t orders = 0;
    if (local.variations) {
        if (const IConstFilterProperties* start = local.variations->GetStartProperties())
            SetParamsValues(*start);
        const IConstVariationRows& rows = local.variations->GetVariations(InputKindParams);
        orders = std::min(rows.GetCount(), 2);
        for (int32_t i = 0; i < orders; ++i) {
            const IConstParamsValues* row = rows.GetItem(i);
            // A row of another layout ramps nothing.
            factors[i + 1] = row && row->GetCount() == InputsCount
                                 ? ToFactors(row->GetValue(InputGain), row->GetValue(InputSpread), row->GetValue(InputPan))
                                 : CFactors{};
        }
    }
    const IAudioStream& inL = *local.inputs->GetItem(0);
    const IAudioStream& inR = *local.inputs->GetItem(1);
    IAudioStream& outL = *local.outputs->GetItem(0);
    IAudioStream& outR = *local.outputs->GetItem(1);
    const float* xl = inL.GetConstBuffer();
    const float* xr = inR.GetConstBuffer();
    float* yl = outL.GetBuffer();
    float* yr = outR.GetBuffer();
    const int32_t frames = std::max(local.framesCount, 0);
    if (xl && xr && yl && yr) {
        const ptrdiff_t sxl = inL.GetStride(), sxr = inR.GetStride(), syl = outL.GetStride(), syr = outR.GetStride();
        // Locals, so that the loop keeps its state in registers (the streams could alias members).
        const Filters::CPeakFollower peak = peakFollower;
        const Filters::CPeakFollower hold = holdFollower;
        CSideMeters m[2] = {meters[0], meters[1]};
        CFactors f[3] = {factors[0], factors[1], factors[2]};
        float kk = k;
        auto meter = [&](CSideMeters& side, double y) {
            FollowerStep(peak, side.peak, y);
            side.maximum = std::max(side.maximum, side.peak.level);
            FollowerStep(hold, side.hold, side.peak.level);
        };
        for (int32_t s = 0; s < frames; ++s) {
            const double l = static_cast<double>(xl[s * sxl]);
            const double r = static_cast<double>(xr[s * sxr]);
            const double l1 = l - f[0].s * r;
            const double r1 = r - f[0].s * l;
            const double kd = static_cast<double>(kk);
            const double lo = FlushLevel((1.0 - f[0].p) * kd * l1);
            const double ro = FlushLevel((1.0 + f[0].p) * kd * r1);
            meter(m[0], lo);
            meter(m[1], ro);
            yl[s * syl] = NarrowSample(lo);
            yr[s * syr] = NarrowSample(ro);
            if (orders > 0) {
                for (int32_t i = orders - 1; i >= 0; --i) {
                    f[i].g = f[i].g * f[i + 1].g;
                    f[i].s = f[i].s + f[i + 1].s;
                    f[i].p = f[i].p + f[i + 1].p;
                }
                kk = CombinedFactor(f[0]);
            }
        }
        meters[0] = m[0];
        meters[1] = m[1];
        for (int32_t i = 0; i < 3; ++i)
            factors[i] = f[i];
        k = kk;
    }
    if (local.variations)
        if (const IConstFilterProperties* end = local.variations->GetEndProperties())
            SetParamsValues(*end);
}

void CStereoMixerChannel::UpdateOutputParams()
{
    for (int32_t side = 0; side < 2; ++side) {
        const CSideMeters& m = meters[side];
        outputValues.SetValue(3 * side + 0, MeterLevelTodB(m.peak.level));
        outputValues.SetValue(3 * side + 1, MeterLevelTodB(m.hold.level));
        outputValues.SetValue(3 * side + 2, m.maximum > 1.0 ? MeterOverTodB(m.maximum) : MeterLevelTodB(m.maximum));
    }
}

void CStereoMixerChannel::UpdateOutputObjects()
{
    const CFactors& f = factors[0];
    const double balance = 1.0 / (1.0 + std::fabs(f.p));
    const double values[CurvesCount] = {f.g, (1.0 - f.p) * f.g * balance, (1.0 + f.p) * f.g * balance};
    for (int32_t i = 0; i < CurvesCount; ++i) {
        if (curves[i].GetValue() != values[i]) {
            curves[i].SetValue(values[i]);
            curveDirty[i].SetDirty();
        }
    }
}

} // namespace PluginsFilters
