/*
 * Applies one band's gain to a mono signal, with hosted plug-ins run around it, and feeds the
 * level after the gain to the meters. ProcessContext sizes the buffers and passes
 * ApplyGainAndMeters to RunAroundSlots as a callback; the callback takes the block's start values,
 * multiplies and meters the samples, then takes the end values. SetParamsValues serves calls from
 * outside a block and from within one, and inBlock tells it which. g0 carries the gain from block
 * to block and is also what the response curve shows. OnInit has to come first, since values are
 * ignored while the sample rate is 0.
 */
#include "PluginsFilters/MixerChannel.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "PluginsFilters/Crossover/CrossoverKernels.h"
#include "PluginsFilters/MeterTables.h"
#include "PluginsFilters/ProductTexts.h"

namespace PluginsFilters {

using namespace Pellit::Audio::DSP;
using Pellit::DataModel::Objects::CCurveInfo;
using Pellit::DataModel::Objects::CParamInfo;
using namespace ChannelParts;

namespace {

CParamInfo DecibelParam(const char* name, double min, double max) { return SignedParam(name, min, max, "dB"); }

// The parameter and curve descriptions shared by all channels: Descriptors() builds them once, and
// each default-constructed channel takes its own from there.
struct CDescriptors
{
    CBaseCoreDSPFilter::CParamInfos inputs;
    CBaseCoreDSPFilter::CParamInfos outputs;
    CBaseCoreDSPFilter::CCurveInfos curves;
    // Every slot property hands hosted plug-ins the same channel mapper.
    CSlotDescriptions slots{1};

    // The literal indices must follow EInput and EOutput, because values are later read by those
    // enumerators: ApplyValues takes entry 0 as the gain and entry 1 as the reset trigger.
    CDescriptors()
    {
        inputs.SetCount(CMixerChannel::InputsCount);
        inputs[0] = DecibelParam("Gain", -60.0, 60.0);
        inputs[1] = CParamInfo(Pellit::DataModel::Objects::ParamTypeTrigger, 0.0, 1.0, 0.0, "Reset Max", "", "");
        outputs.SetCount(CMixerChannel::OutputsCount);
        outputs[0] = MeterParam("Peak", 0.0);
        outputs[1] = MeterParam("Peak Hold", 0.0);
        outputs[2] = MeterParam("Max Peak", 10.0);
        curves.SetCount(1);
        curves[0] = GainCurveInfo("Frequency Response (Gain)");
    }
};

const CDescriptors& Descriptors()
{
    static const CDescriptors descriptors;
    return descriptors;
}

CProcessInfo MakeProcessInfo()
{
    // Only the two-input configuration uses these buses, one channel each for the main input and
    // the side chain; the plain mono one passes no buses.
    const CBusInfo buses[2] = {CBusInfo(1, "", 0), CBusInfo(1, "Side Chain", 1)};
    const CIOConfiguration configurations[2] = {
        CIOConfiguration(2, 1, "Mono SC", nullptr, nullptr, 2, 0, buses, nullptr),
        CIOConfiguration(1, 1, "Mono", nullptr, nullptr, 0, 0, nullptr, nullptr),
    };
    return CProcessInfo(2, configurations, 0);
}

// levels = flush(x g) and y = the levels narrowed, for a gain that stays put: four samples at a time
// (eight at unity gain); returns the frames done.
__attribute__((target("avx2"))) int32_t ApplyConstantGainAVX2(const float* x, float* y, double* levels, int32_t n,
                                                              float g) noexcept
{
    namespace K = Pellit::Audio::DSP::Crossover;
    // The product is formed in double, as in the scalar loop of ApplyGainAndMeters. Two 24-bit
    // float mantissas need at most 48 bits, so it is exact before it is narrowed.
    const __m256d gain = _mm256_set1_pd(static_cast<double>(g));
    int32_t s = 0;
    if (g == 1.0f) {
        // Unity gain, the bands' usual case, in floats: x + 0 is x but for -0, which becomes +0 as the
        // level's flush makes it, and a signalling NaN, which is quietened as the double round trip
        // does; its levels are exact as doubles.
        const __m256 exponent = _mm256_castsi256_ps(_mm256_set1_epi32(0x7F800000));
        for (; s + 8 <= n; s += 8) {
            const __m256 f = _mm256_add_ps(_mm256_loadu_ps(x + s), _mm256_setzero_ps());
            _mm256_storeu_pd(levels + s, _mm256_cvtps_pd(_mm256_castps256_ps128(f)));
            _mm256_storeu_pd(levels + s + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(f, 1)));
            // Zeros and subnormals have all exponent bits clear. A sample such as 1e-40 is
            // therefore masked to +0 in y, while infinities and NaNs keep their bits.
            const __m256 zero = _mm256_cmp_ps(_mm256_and_ps(f, exponent), _mm256_setzero_ps(), _CMP_EQ_OQ);
            _mm256_storeu_ps(y + s, _mm256_andnot_ps(zero, f));
        }
        // The rest is left to the caller: with n = 13 this path returns 8 and leaves 5 frames,
        // while the four-wide loop below returns 12 and leaves 1.
        return s;
    }
    for (; s + 4 <= n; s += 4) {
        const __m256d v = K::Flush(_mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(x + s)), gain));
        _mm256_storeu_pd(levels + s, v);
        _mm_storeu_ps(y + s, K::Narrow(v));
    }
    return s;
}

} // namespace

CMixerChannel::CMixerChannel() { BuildDescriptions(); }

// The gain cache is not copied, so gainFactorKnown is false and the first gain value given to the
// copy is converted afresh.
CMixerChannel::CMixerChannel(const CMixerChannel& other)
    : CBaseCoreDSPFilter(other),
      g0(other.g0),
      ramp{1.0f, 1.0f},
      meters(other.meters),
      bufferCapacity(other.bufferCapacity),
      workBuffers(other.workBuffers),
      sideChainBuffers(other.sideChainBuffers),
      outputValues(other.outputValues)
{
    meters.Clear();
    // The pointers must lead to this object's own curve and side-chain buffer; taken over from
    // other, they would dangle once it is destroyed.
    curveValues.SetPointer(0, &curve);
    curveDirty.SetCount(1);
    channelStreams.count = other.channelStreams.count;
    channelStreams.items[1] = sideChainBuffers.GetCount() > 0 ? &sideChainBuffers[0] : nullptr;
}

// Runs in the default constructor only; the copy constructor repeats the curve wiring for itself.
void CMixerChannel::BuildDescriptions()
{
    const CDescriptors& d = Descriptors();
    SetInputParamsInfo(d.inputs);
    SetOutputParamsInfo(d.outputs);
    SetOutputCurvesInfo(d.curves);
    SetInputCustomPropertiesInfo(d.slots.infos);
    curveValues.SetPointer(0, &curve);
    curveDirty.SetCount(1);
    // Built here, outside streaming.
    (void)MeterLevelTodB(1.0);
    (void)MeterOverTodB(1.0);
    // An editor may read the meters before the first block: they start at their floor.
    meters.WriteOutputs(outputValues);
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

// A negative maximum block size means none was given and selects 4096, while 0 is taken literally.
// With two inputs there is one side-chain buffer and a stream count of 2; with one input there is
// no such buffer and the count is 1.
void CMixerChannel::OnInit(const CFilterInitSettings& settings)
{
    // Sized once here, so that blocks up to the capacity never allocate.
    bufferCapacity = settings.maxBlockSize >= 0 ? settings.maxBlockSize : DefaultBlockCapacity;
    meters.Init(sampleRate, bufferCapacity);
    workBuffers.SetCount(std::max(inputsCount, 0));
    for (int32_t i = 0; i < workBuffers.GetCount(); ++i)
        workBuffers[i].SetSamplesCount(bufferCapacity);
    sideChainBuffers.SetCount(std::max(inputsCount - 1, 0));
    if (sideChainBuffers.GetCount() > 0)
        sideChainBuffers[0].SetSamplesCount(bufferCapacity);
    channelStreams.count = std::max(1, std::min(inputsCount, 2));
    channelStreams.items[0] = nullptr;
    // Taken after SetCount, which decides whether the element exists at all.
    channelStreams.items[1] = sideChainBuffers.GetCount() > 0 ? &sideChainBuffers[0] : nullptr;
    slots.Restart();
}

void CMixerChannel::OnReset()
{
    meters.Reset();
    slots.Reset();
}

void CMixerChannel::Uninit()
{
    slots.Suspend();
    workBuffers.SetCount(0);
    sideChainBuffers.SetCount(0);
    // The buffer it pointed to has just been removed, so the pointer goes with it.
    channelStreams.items[1] = nullptr;
    channelStreams.count = 1;
    bufferCapacity = 0;
    meters.DropPending();
}

void CMixerChannel::SetParamsValues(const IConstFilterProperties& properties)
{
    if (sampleRate == 0.0)
        return;
    // Within a block the slots are running and must not be changed under way; ProcessContext hands
    // them the block's end properties once they are done. Gain and reset are applied in either
    // case.
    if (!inBlock)
        slots.SetChanged(properties, Descriptors().slots.mapper, inputsCount, outputsCount, 1);
    ApplyValues(properties.GetParamsValues());
}

void CMixerChannel::ApplyValues(const IConstParamsValues& values) noexcept
{
    if (values.GetCount() == 2) {
        // The factor of the last gain value is kept: both sets of every automated block repeat it.
        const double dB = values.GetValue(InputGain);
        // Comparing bits rather than values lets a repeated NaN match itself; +0 and -0 count as
        // different, which costs one more conversion to the same factor.
        const uint64_t bits = std::bit_cast<uint64_t>(dB);
        if (!gainFactorKnown || bits != gainBits) {
            gainFactor = static_cast<float>(std::pow(10.0, 0.05 * dB));
            gainBits = bits;
            gainFactorKnown = true;
        }
        // Assigned even when the factor was cached, because a ramp may have moved g0 since. For
        // example, 6 dB gives 10^0.3, about 1.995.
        g0 = gainFactor;
    }
    // Works with any count above 1, unlike the gain; with fewer values the trigger counts as off.
    meters.LatchResetMax(values.GetCount() > InputResetMax && values.GetValue(InputResetMax) > 0.5);
}

void CMixerChannel::RunPendingMeters(CMixerChannel* const* channels, int32_t count, CMeterLane* const* extra,
                                     int32_t extraCount, int32_t extraFrames) noexcept
{
    TChannelMeters<1>::RunPending(
        channels, count, [](CMixerChannel* c) -> TChannelMeters<1>& { return c->meters; }, extra, extraCount,
        extraFrames);
}

int32_t CMixerChannel::GetTailLength() const noexcept { return meters.TailLength(slots); }

int32_t CMixerChannel::GetLatency() const noexcept { return slots.UpdateLatency(); }

// A gain turns silence into silence, so only a slot that makes sound of its own requires
// processing.
bool CMixerChannel::MustProcessSilence() const noexcept { return slots.IsSoundSource(); }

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
    // The output stream is borrowed for this block only and cleared again below, so no pointer to
    // the host's stream outlives the call.
    channelStreams.items[0] = context.outputs->GetItem(0);
    // Set before the slots run, since the callback calls SetParamsValues with the block's start
    // and end values, and cleared only after the last slot.
    inBlock = true;
    RunAroundSlots(
        slots, context, workBuffers, channelStreams, 1,
        [this](const CProcessContext& local) { ApplyGainAndMeters(local); }, [](const CProcessContext&) {});
    channelStreams.items[0] = nullptr;
    inBlock = false;
    ForEachBlockEnd(context, [this](const IConstFilterProperties& properties) {
        slots.SetChanged(properties, Descriptors().slots.mapper, inputsCount, outputsCount, 1);
    });
}

void CMixerChannel::ApplyGainAndMeters(const CProcessContext& local) noexcept
{
    if (!local.inputs || !local.outputs || local.inputs->GetCount() < 1 || local.outputs->GetCount() < 1)
        return;
    // A second block before the owner stepped the first: its levels go first.
    meters.RunOwnPending();
    int32_t orders = 0;
    if (local.variations) {
        if (const IConstFilterProperties* start = local.variations->GetStartProperties())
            SetParamsValues(*start);
        const IConstVariationRows& rows = local.variations->GetVariations(InputKindParams);
        // In dB, row 0 is the gain's change per sample and row 1 the change of that change;
        // further rows are ignored.
        orders = std::min(rows.GetCount(), 2);
        for (int32_t k = 0; k < orders; ++k) {
            // A missing row, or one without exactly two values, leaves ramp[k] as it was.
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
    // Read only here, because the start values above may have replaced g0.
    float g = g0;
    float g1 = ramp[0];
    const float g2 = ramp[1];
    // The gain ramp; every sample's level goes to the meters, at once or (deferred) after the block.
    auto applyGain = [&](int32_t from, auto&& meter) {
        // Each sample is multiplied before the gain moves, and g1 moves before g. From 0 dB with
        // rows of 0.01 and 0.002 dB, the first three samples get 0, 0.012 and 0.026 dB.
        for (int32_t s = from; s < frames; ++s) {
            const double v =
                FlushLevel(static_cast<double>(x[static_cast<ptrdiff_t>(s) * inStride]) * static_cast<double>(g));
            meter(s, v);
            y[static_cast<ptrdiff_t>(s) * outStride] = NarrowSample(v);
            if (orders == 2)
                g1 = g1 * g2;
            if (orders >= 1)
                g = g * g1;
        }
    };
    // Deferred, a gain that stays put records its first frames with the vector kernel.
    auto prefix = [&](double* const* levels) {
        // The kernel holds one gain and reads and writes adjacent floats, so a ramp or another
        // stride rules it out. Returning 0 then means that no frame has been done.
        const bool vector =
            orders == 0 && inStride == 1 && outStride == 1 && Pellit::Audio::DSP::Crossover::VectorKernelsAvailable();
        return vector ? ApplyConstantGainAVX2(x, y, levels[0], frames, g) : 0;
    };
    meters.Meter(frames, prefix, applyGain);
    g0 = g;
    ramp[0] = g1;
    // The end values come after g0 = g, so the exact factor replaces the ramped one and rounding
    // from the repeated multiplications does not build up over blocks.
    if (local.variations)
        if (const IConstFilterProperties* end = local.variations->GetEndProperties())
            SetParamsValues(*end);
}

void CMixerChannel::UpdateOutputParams() { meters.WriteOutputs(outputValues); }

void CMixerChannel::UpdateOutputObjects()
{
    // The curve is a constant at the linear gain factor, and it is flagged only on a change. It
    // starts at 0.0, so a new channel at gain 1.0 is published on the first call. Widening a float
    // to double is exact, so an unchanged gain compares equal.
    if (curve.GetValue() != static_cast<double>(g0)) {
        curve.SetValue(static_cast<double>(g0));
        curveDirty[0].SetDirty();
    }
}

} // namespace PluginsFilters
