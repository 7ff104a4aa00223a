/*
 * Applies gain, spread and pan to a stereo pair, meters both results and runs hosted plug-ins in
 * slots around that stage. OnInit sizes the buffers and the delay history; ProcessContext then
 * lends the host's outputs to channelStreams and lets RunAroundSlots call back into RunFrames for
 * the mixing and Align for latency differences. The current settings live in factors[0] with their
 * combined scale in k, and the two must change together. Numeric settings may change inside a
 * block, but slot changes wait until it has ended.
 */
#include "PluginsFilters/Stereo/StereoMixerChannel.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "PluginsFilters/Crossover/CrossoverKernels.h"
#include "PluginsFilters/MeterTables.h"
#include "PluginsFilters/ProductTexts.h"

namespace PluginsFilters {

using namespace Pellit::Audio::DSP;
using namespace ChannelParts;
using Pellit::DataModel::Objects::CParamInfo;

namespace {

// Parameter, curve and slot descriptions, held once and shared by the channels through
// Descriptors().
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
        // ApplyValues and RunFrames read values by InputGain, InputSpread, InputPan and
        // InputResetMax, so the order here has to agree with those indices.
        inputs[0] = SignedParam("Gain", -60.0, 60.0, "dB");
        inputs[1] = SignedParam("Spread", -100.0, 100.0, "%");
        inputs[2] = SignedParam("Pan", -100.0, 100.0, "%");
        inputs[3] = CParamInfo(Pellit::DataModel::Objects::ParamTypeTrigger, 0.0, 1.0, 0.0, "Reset Max", "", "");
        const char* names[CStereoMixerChannel::OutputsCount] = {"Peak(L)", "Peak Hold(L)", "Max Peak(L)",
                                                                "Peak(R)", "Peak Hold(R)", "Max Peak(R)"};
        outputs.SetCount(CStereoMixerChannel::OutputsCount);
        // The remainder is 2 for entries 2 and 5, the two Max Peak outputs, which get 10.0 where
        // the others get 0.0.
        for (int32_t i = 0; i < CStereoMixerChannel::OutputsCount; ++i)
            outputs[i] = MeterParam(names[i], i % 3 == 2 ? 10.0 : 0.0);
        curves.SetCount(CStereoMixerChannel::CurvesCount);
        // UpdateOutputObjects fills these in the same order: overall gain, then the left and the
        // right side with pan applied.
        curves[0] = GainCurveInfo("Frequency Response (Gain)");
        curves[1] = GainCurveInfo("Frequency Response (Gain) 1");
        curves[2] = GainCurveInfo("Frequency Response (Gain) 2");
    }
};

const CDescriptors& Descriptors()
{
    // Built on the first call; the language makes concurrent first callers wait until it is
    // complete.
    static const CDescriptors descriptors;
    return descriptors;
}

CProcessInfo MakeProcessInfo()
{
    // These buses split the four-input layout into the main pair and a side-chain pair; the plain
    // stereo layout passes none.
    const CBusInfo buses[2] = {CBusInfo(2, "", 0), CBusInfo(2, "Side Chain", 2)};
    const CIOConfiguration configurations[2] = {
        CIOConfiguration(4, 2, "Stereo SC", nullptr, nullptr, 2, 0, buses, nullptr),
        CIOConfiguration(2, 2, "Stereo", nullptr, nullptr, 0, 0, nullptr, nullptr),
    };
    return CProcessInfo(2, configurations, 0);
}

// The stage for factors that stay put, four frames at a time, with each side's levels kept for the
// meters: the per-frame operations in their order (cl = (1 - p) k, cr = (1 + p) k); returns the frames
// done.
__attribute__((target("avx2"))) int32_t StageConstantAVX2(const float* xl, const float* xr, float* yl, float* yr,
                                                          double* left, double* right, int32_t n, double s, double cl,
                                                          double cr) noexcept
{
    namespace K = Pellit::Audio::DSP::Crossover;
    const __m256d vs = _mm256_set1_pd(s);
    const __m256d vl = _mm256_set1_pd(cl);
    const __m256d vr = _mm256_set1_pd(cr);
    int32_t i = 0;
    // Stops when fewer than four frames remain. With n = 10 it returns 8, and the scalar stage in
    // RunFrames does frames 8 and 9.
    for (; i + 4 <= n; i += 4) {
        // Both sides are loaded before anything is stored, so an output buffer may be the same as
        // an input buffer.
        const __m256d l = _mm256_cvtps_pd(_mm_loadu_ps(xl + i));
        const __m256d r = _mm256_cvtps_pd(_mm_loadu_ps(xr + i));
        // Has to stay the same arithmetic as the scalar loop in RunFrames, because one block can
        // be split between the two.
        const __m256d lo = K::Flush(_mm256_mul_pd(vl, _mm256_sub_pd(l, _mm256_mul_pd(vs, r))));
        const __m256d ro = K::Flush(_mm256_mul_pd(vr, _mm256_sub_pd(r, _mm256_mul_pd(vs, l))));
        // The meters get the double values from before the narrowing to float, as they do in the
        // scalar loop.
        _mm256_storeu_pd(left + i, lo);
        _mm256_storeu_pd(right + i, ro);
        _mm_storeu_ps(yl + i, K::Narrow(lo));
        _mm_storeu_ps(yr + i, K::Narrow(ro));
    }
    return i;
}

} // namespace

CStereoMixerChannel::CStereoMixerChannel() { BuildDescriptions(); }

CStereoMixerChannel::CStereoMixerChannel(const CStereoMixerChannel& other)
    : CBaseCoreDSPFilter(other),
      k(other.k),
      meters(other.meters),
      bufferCapacity(other.bufferCapacity),
      workBuffers(other.workBuffers),
      sideChainBuffers(other.sideChainBuffers),
      aligner(other.aligner),
      aligning(other.aligning),
      curves{other.curves[0], other.curves[1], other.curves[2]},
      outputValues(other.outputValues)
{
    // The pointers must lead to this object's own curves; the other channel's would dangle once it
    // is destroyed.
    for (int32_t i = 0; i < CurvesCount; ++i)
        curveValues.SetPointer(i, &curves[i]);
    curveDirty.SetCount(CurvesCount);
    for (int32_t i = 0; i < CurvesCount; ++i)
        if (other.curveDirty.GetItem(i)->IsDirty())
            curveDirty[i].SetDirty();
    // Only the count is taken over. PointStreams then aims the side-chain entries at this copy's
    // own buffers, and ProcessContext fills the first two for each block.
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
    // curveValues refers to the member curves, so UpdateOutputObjects can change them in place
    // without setting these pointers again.
    for (int32_t i = 0; i < CurvesCount; ++i)
        curveValues.SetPointer(i, &curves[i]);
    curveDirty.SetCount(CurvesCount);
    // Built here, outside streaming.
    (void)MeterLevelTodB(1.0);
    (void)MeterOverTodB(1.0);
    // An editor may read the meters before the first block: they start at their floor.
    meters.WriteOutputs(outputValues);
}

// Converts decibels to an amplitude ratio: 0 dB gives 1, 20 dB gives 10 and -60 dB gives 0.001.
// RunFrames also passes ramp rows through here: a step in decibels becomes a ratio to multiply by,
// while spread and pan steps stay amounts to add.
CStereoMixerChannel::CFactors CStereoMixerChannel::ToFactors(double gaindB, double spread, double pan) noexcept
{
    return CFactors{std::pow(10.0, 0.05 * gaindB), spread * PercentFactor, pan * PercentFactor};
}

float CStereoMixerChannel::CombinedFactor(const CFactors& f) noexcept
{
    // Each part is rounded to float before the product, and the product once more; dropping a
    // rounding would alter the low bits of the output.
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

// Entries 2 and 3 point into sideChainBuffers, or are null where there is no such buffer. Call
// this after each change of that array's count, or the entries may point at buffers that are gone.
void CStereoMixerChannel::PointStreams() noexcept
{
    for (int32_t i = 0; i < 2; ++i)
        channelStreams.items[2 + i] = i < sideChainBuffers.GetCount() ? &sideChainBuffers[i] : nullptr;
}

void CStereoMixerChannel::OnInit(const CFilterInitSettings& settings)
{
    slots.Restart();
    aligner.Init(512, 2);
    aligner.Reserve(slots.UpdateLatency());
    aligning = false;
    // Sized once here, so that blocks up to the capacity never allocate.
    const int32_t count = std::clamp(inputsCount, 0, 4);
    // A negative maxBlockSize selects the default capacity; zero is taken as given.
    bufferCapacity = settings.maxBlockSize >= 0 ? settings.maxBlockSize : DefaultBlockCapacity;
    workBuffers.SetCount(count);
    for (int32_t i = 0; i < count; ++i)
        workBuffers[i].SetSamplesCount(bufferCapacity);
    // Four inputs give four work buffers and two side-chain buffers; two inputs give two and none.
    sideChainBuffers.SetCount(std::max(count - 2, 0));
    for (int32_t i = 0; i < sideChainBuffers.GetCount(); ++i)
        sideChainBuffers[i].SetSamplesCount(bufferCapacity);
    // The two main entries exist whatever the input count, since ProcessContext writes both. They
    // stay null between blocks.
    channelStreams.count = std::max(2, count);
    channelStreams.items[0] = channelStreams.items[1] = nullptr;
    PointStreams();
    meters.Init(sampleRate, bufferCapacity);
}

// The factors and k are left alone, so the current settings survive a reset.
void CStereoMixerChannel::OnReset()
{
    meters.Reset();
    slots.Reset();
    aligner.Reset();
}

void CStereoMixerChannel::Uninit()
{
    slots.Suspend();
    workBuffers.SetCount(0);
    sideChainBuffers.SetCount(0);
    // The count drops and PointStreams runs after the buffers are released, which turns the
    // side-chain entries null.
    channelStreams.count = 2;
    PointStreams();
    bufferCapacity = 0;
    meters.DropPending();
}

void CStereoMixerChannel::SetParamsValues(const IConstFilterProperties& properties)
{
    // With no sample rate set, the settings are ignored altogether, slots included.
    if (sampleRate == 0.0)
        return;
    // During a block the slots are in use by RunAroundSlots, so their settings are passed over
    // here and picked up by ProcessContext at the block's end.
    if (!inBlock)
        SetSlots(properties);
    ApplyValues(properties.GetParamsValues());
}

void CStereoMixerChannel::SetSlots(const IConstFilterProperties& properties)
{
    const bool slotChanged = CFilterProperties::AnyDirty(properties, InputKindCustomProperties);
    slots.SetChanged(properties, Descriptors().slots.mapper, inputsCount, outputsCount, 2);
    // A plug-in with latency: the aligner's history is made here rather than on the audio thread.
    if (slotChanged)
        aligner.Reserve(slots.UpdateLatency());
}

// The factors need a row of exactly InputsCount values, otherwise the old ones stay. The reset
// trigger needs only its own entry to exist and counts as on above 0.5; a shorter row latches it
// as off.
void CStereoMixerChannel::ApplyValues(const IConstParamsValues& values) noexcept
{
    if (values.GetCount() == InputsCount) {
        factors[0] = ToFactors(values.GetValue(InputGain), values.GetValue(InputSpread), values.GetValue(InputPan));
        // k is derived from factors[0] and has to be recomputed whenever that changes.
        k = CombinedFactor(factors[0]);
    }
    meters.LatchResetMax(values.GetCount() > InputResetMax && values.GetValue(InputResetMax) > 0.5);
}

void CStereoMixerChannel::RunPendingMeters(CStereoMixerChannel* const* channels, int32_t count) noexcept
{
    // The lambda gives the shared meter code access to each channel's own meters, so several
    // channels can be worked through in one call.
    TChannelMeters<2>::RunPending(channels, count,
                                  [](CStereoMixerChannel* c) -> TChannelMeters<2>& { return c->meters; });
}

int32_t CStereoMixerChannel::GetTailLength() const noexcept { return meters.TailLength(slots); }

// Not a plain getter: it has the slots update their latency. ProcessContext therefore takes the
// value once per block and uses it for both sides.
int32_t CStereoMixerChannel::GetLatency() const noexcept { return slots.UpdateLatency(); }

bool CStereoMixerChannel::MustProcessSilence() const noexcept { return slots.IsSoundSource(); }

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
    // Leaves before channelStreams and inBlock are touched, so there is nothing to restore.
    if (!context.outputs || context.outputs->GetCount() < 2)
        return;
    // Borrowed from the host for this call and cleared again below, so that no pointer to its
    // streams outlives the block.
    channelStreams.items[0] = context.outputs->GetItem(0);
    channelStreams.items[1] = context.outputs->GetItem(1);
    // Makes SetParamsValues, which RunFrames calls for the start and end properties, apply numbers
    // only and leave the slots as they are.
    inBlock = true;
    RunAroundSlots(
        slots, context, workBuffers, channelStreams, 2, [this](const CProcessContext& local) { RunFrames(local); },
        [this, latency](const CProcessContext& local) { Align(local, latency); });
    channelStreams.items[0] = channelStreams.items[1] = nullptr;
    inBlock = false;
    // Comes after inBlock is cleared and the slots have finished, when their settings may change.
    ForEachBlockEnd(context, [this](const IConstFilterProperties& properties) { SetSlots(properties); });
}

// Delays each side by what its own slots lack of the total latency. With a latency of 256 and
// sides at 256 and 100, the left gets 0 and the right 156.
void CStereoMixerChannel::Align(const CProcessContext& local, int32_t latency) noexcept
{
    const int32_t left = latency - slots.GetChannelLatency(0);
    const int32_t right = latency - slots.GetChannelLatency(1);
    if (left <= 0 && right <= 0) {
        // Both sides already aligned: nothing to delay, and no history worth keeping.
        aligning = false;
        return;
    }
    // Alignment is starting again after a pause, and the history still holds audio from before it,
    // which would otherwise be heard.
    if (!aligning)
        aligner.Reset();
    aligning = true;
    aligner.SetDelay(latency);
    // One side can be negative while the other still needs a delay, hence the clamp on each.
    aligner.SetChannelDelay(0, std::max(left, 0));
    aligner.SetChannelDelay(1, std::max(right, 0));
    // A copy, so that the frame count can be clamped without changing the caller's context.
    CProcessContext inPlace = local;
    inPlace.framesCount = std::max(local.framesCount, 0);
    aligner.Process(inPlace);
}

void CStereoMixerChannel::RunFrames(const CProcessContext& local) noexcept
{
    if (!local.inputs || !local.outputs || local.inputs->GetCount() < 2 || local.outputs->GetCount() < 2)
        return;
    // Number of ramp rows in use, 0 to 2. factors[0] is the current value, factors[1] its change
    // per frame and factors[2] the change of that change.
    int32_t orders = 0;
    if (local.variations) {
        // Sets factors[0] and k, the point from which the rows below ramp.
        if (const IConstFilterProperties* start = local.variations->GetStartProperties())
            SetParamsValues(*start);
        const IConstVariationRows& rows = local.variations->GetVariations(InputKindParams);
        orders = std::min(rows.GetCount(), 2);
        for (int32_t i = 0; i < orders; ++i) {
            const IConstParamsValues* row = rows.GetItem(i);
            // A row of another layout ramps nothing.
            factors[i + 1] =
                row && row->GetCount() == InputsCount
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
    // With a buffer missing, neither audio nor meters advance, but the end properties below are
    // still applied.
    if (xl && xr && yl && yr) {
        // A second block before the owner stepped the first: its levels go first.
        meters.RunOwnPending();
        const ptrdiff_t sxl = inL.GetStride(), sxr = inR.GetStride(), syl = outL.GetStride(), syr = outR.GetStride();
        // Locals, so that the loop keeps its state in registers (the streams could alias members).
        CFactors f[3] = {factors[0], factors[1], factors[2]};
        float kk = k;
        // The stage over the block; each frame's levels go to the meters, at once or (deferred) later.
        auto stage = [&](int32_t from, auto&& meter) {
            // Begins after the frames the vector kernel has already written.
            for (int32_t s = from; s < frames; ++s) {
                // Both inputs are read before either output is written, so processing in place
                // works, even with the sides crossed over.
                const double l = static_cast<double>(xl[s * sxl]);
                const double r = static_cast<double>(xr[s * sxr]);
                // Spread subtracts a share of the opposite side. At s = -1 both sides become l +
                // r, which k halves to a mono mix; at s = 1 they become l - r and r - l.
                const double l1 = l - f[0].s * r;
                const double r1 = r - f[0].s * l;
                const double kd = static_cast<double>(kk);
                const double lo = FlushLevel((1.0 - f[0].p) * kd * l1);
                const double ro = FlushLevel((1.0 + f[0].p) * kd * r1);
                meter(s, lo, ro);
                yl[s * syl] = NarrowSample(lo);
                yr[s * syr] = NarrowSample(ro);
                if (orders > 0) {
                    // Runs from the highest order down, so each step is updated before it is used.
                    // With s = 0, a step of 0.1 and a second-order step of 0.02, the next frame
                    // has step 0.12 and s = 0.12, the one after 0.14 and 0.26.
                    for (int32_t i = orders - 1; i >= 0; --i) {
                        // Gain multiplies where the others add, which makes its ramp linear in
                        // decibels.
                        f[i].g = f[i].g * f[i + 1].g;
                        f[i].s = f[i].s + f[i + 1].s;
                        f[i].p = f[i].p + f[i + 1].p;
                    }
                    // k depends on the magnitudes of spread and pan, so it cannot be stepped by
                    // itself and is worked out anew for each frame.
                    kk = CombinedFactor(f[0]);
                }
            }
        };
        // Deferred, factors that stay put record their first frames with the vector kernel.
        auto prefix = [&](double* const* levels) {
            // The kernel holds its factors constant and loads adjacent samples, so any ramp or
            // stride other than 1 leaves the whole block to the scalar stage by returning 0.
            if (orders != 0 || sxl != 1 || sxr != 1 || syl != 1 || syr != 1 ||
                !Pellit::Audio::DSP::Crossover::VectorKernelsAvailable())
                return 0;
            const double kd = static_cast<double>(kk);
            // The products are formed in the same order as in the scalar stage, so both use
            // identical coefficients.
            return StageConstantAVX2(xl, xr, yl, yr, levels[0], levels[1], frames, f[0].s, (1.0 - f[0].p) * kd,
                                     (1.0 + f[0].p) * kd);
        };
        meters.Meter(frames, prefix, stage);
        // Stores the ramped state, so a following block that brings no start properties carries on
        // from where this one stopped.
        for (int32_t i = 0; i < 3; ++i)
            factors[i] = f[i];
        k = kk;
    }
    // Applied last, replacing the ramped values with the exact target so that rounding from the
    // per-frame steps does not build up across blocks.
    if (local.variations)
        if (const IConstFilterProperties* end = local.variations->GetEndProperties())
            SetParamsValues(*end);
}

void CStereoMixerChannel::UpdateOutputParams() { meters.WriteOutputs(outputValues); }

// Computes the gain curves from the current factors, leaving spread out because it mixes the sides
// rather than scaling them. With g = 1 and p = 0.5 the curves are 1, 0.333 and 1.
void CStereoMixerChannel::UpdateOutputObjects()
{
    const CFactors& f = factors[0];
    const double balance = 1.0 / (1.0 + std::fabs(f.p));
    const double values[CurvesCount] = {f.g, (1.0 - f.p) * f.g * balance, (1.0 + f.p) * f.g * balance};
    for (int32_t i = 0; i < CurvesCount; ++i) {
        // A curve is marked dirty only when its value differs, so unchanged settings cause no
        // redraw.
        if (curves[i].GetValue() != values[i]) {
            curves[i].SetValue(values[i]);
            curveDirty[i].SetDirty();
        }
    }
}

} // namespace PluginsFilters
