#include "PluginsFilters/MixerChannel.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "PluginsFilters/CrossoverKernels.h"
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

// levels = flush(x g) and y = the levels narrowed, for a gain that stays put: four samples at a time;
// returns the frames done.
__attribute__((target("avx2"))) int32_t ApplyConstantGainAVX2(const float* x, float* y, double* levels, int32_t n,
                                                               float g) noexcept
{
    namespace K = Pellit::Audio::DSP::Algorithm::Kernels;
    const __m256d gain = _mm256_set1_pd(static_cast<double>(g));
    int32_t s = 0;
    for (; s + 4 <= n; s += 4) {
        const __m256d v = K::Flush(_mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(x + s)), gain));
        _mm256_storeu_pd(levels + s, v);
        _mm_storeu_ps(y + s, K::Narrow(v));
    }
    return s;
}

// One channel's meters as the grouped stepping sees them.
struct CMeterLane
{
    const double* levels;
    Filters::CPeakFollower peak;
    Filters::CPeakFollower hold;
    Filters::CPeakFollowerState peakState;
    Filters::CPeakFollowerState holdState;
    double maximum;
};

void StepMeters(CMeterLane& lane, int32_t frames) noexcept
{
    // Locals: the levels could alias the lane as far as the compiler knows.
    const Filters::CPeakFollower peak = lane.peak;
    const Filters::CPeakFollower hold = lane.hold;
    Filters::CPeakFollowerState ps = lane.peakState;
    Filters::CPeakFollowerState hs = lane.holdState;
    double maxLevel = lane.maximum;
    const double* levels = lane.levels;
    for (int32_t s = 0; s < frames; ++s) {
        FollowerStep(peak, ps, levels[s]);
        maxLevel = std::max(maxLevel, ps.level);
        FollowerStep(hold, hs, ps.level);
    }
    lane.peakState = ps;
    lane.holdState = hs;
    lane.maximum = maxLevel;
}

// FollowerStep on four lanes: the same operations, masks in place of the selections.
struct CFollowerLanes
{
    __m256d level, attack, release, clip;
    __m256i counter, hold;
};

__attribute__((target("avx2"), always_inline)) inline void StepLanes(CFollowerLanes& f, __m256d input) noexcept
{
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d ones = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    const __m256d a = _mm256_andnot_pd(sign, input);
    const __m256d rising = _mm256_cmp_pd(a, f.level, _CMP_GT_OQ);
    const __m256d holding = _mm256_castsi256_pd(_mm256_cmpgt_epi64(f.hold, f.counter));
    const __m256d releasing = _mm256_andnot_pd(rising, _mm256_xor_pd(holding, ones));
    const __m256d c = _mm256_blendv_pd(f.release, f.attack, rising);
    const __m256d moved = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(f.level, a), c), a);
    const __m256d chosen = _mm256_blendv_pd(f.level, moved, _mm256_or_pd(rising, releasing));
    const __m256d tiny = _mm256_cmp_pd(_mm256_andnot_pd(sign, chosen), _mm256_set1_pd(0x1p-1021), _CMP_LT_OQ);
    f.level = _mm256_andnot_pd(tiny, chosen);
    const __m256i next = _mm256_and_si256(_mm256_add_epi64(f.counter, _mm256_set1_epi64x(1)),
                                          _mm256_set1_epi64x(0xFFFFFFFFll));
    const __m256i kept = _mm256_castpd_si256(
        _mm256_blendv_pd(_mm256_castsi256_pd(next), _mm256_castsi256_pd(f.counter), releasing));
    f.counter = _mm256_andnot_si256(_mm256_castpd_si256(rising), kept);
    f.clip = _mm256_or_pd(f.clip, _mm256_cmp_pd(a, _mm256_set1_pd(1.0), _CMP_GT_OQ));
}

struct CMeterVector
{
    CFollowerLanes peak, hold;
    __m256d maximum;
};

__attribute__((target("avx2"))) void LoadFollower(CFollowerLanes& f, CMeterLane* const* lanes, bool holdFollower) noexcept
{
    alignas(32) double level[4], attack[4], release[4], clip[4];
    alignas(32) int64_t counter[4], hold[4];
    for (int32_t j = 0; j < 4; ++j) {
        const Filters::CPeakFollower& c = holdFollower ? lanes[j]->hold : lanes[j]->peak;
        const Filters::CPeakFollowerState& st = holdFollower ? lanes[j]->holdState : lanes[j]->peakState;
        level[j] = st.level;
        attack[j] = c.attackCoefficient;
        release[j] = c.releaseCoefficient;
        clip[j] = st.clip ? std::bit_cast<double>(~0ull) : 0.0;
        counter[j] = st.holdCounter;
        hold[j] = c.hold;
    }
    f.level = _mm256_load_pd(level);
    f.attack = _mm256_load_pd(attack);
    f.release = _mm256_load_pd(release);
    f.clip = _mm256_load_pd(clip);
    f.counter = _mm256_load_si256(reinterpret_cast<const __m256i*>(counter));
    f.hold = _mm256_load_si256(reinterpret_cast<const __m256i*>(hold));
}

__attribute__((target("avx2"))) void StoreFollower(const CFollowerLanes& f, CMeterLane* const* lanes,
                                                   bool holdFollower) noexcept
{
    alignas(32) double level[4], clip[4];
    alignas(32) int64_t counter[4];
    _mm256_store_pd(level, f.level);
    _mm256_store_pd(clip, f.clip);
    _mm256_store_si256(reinterpret_cast<__m256i*>(counter), f.counter);
    for (int32_t j = 0; j < 4; ++j) {
        Filters::CPeakFollowerState& st = holdFollower ? lanes[j]->holdState : lanes[j]->peakState;
        st.level = level[j];
        st.clip = std::bit_cast<uint64_t>(clip[j]) != 0;
        st.holdCounter = static_cast<uint32_t>(counter[j]);
    }
}

__attribute__((target("avx2"), always_inline)) inline void StepVector(CMeterVector& m, __m256d input) noexcept
{
    StepLanes(m.peak, input);
    m.maximum = _mm256_max_pd(m.peak.level, m.maximum);
    StepLanes(m.hold, m.peak.level);
}

// 4 G lanes (padded by repeating a lane) stepped together; independent vectors interleave. Four
// samples of each lane are read at a time and transposed.
template <int32_t G>
__attribute__((target("avx2"))) void StepMetersAVX2(CMeterLane* const* lanes, int32_t frames) noexcept
{
    CMeterVector m[G];
    for (int32_t g = 0; g < G; ++g) {
        LoadFollower(m[g].peak, lanes + 4 * g, false);
        LoadFollower(m[g].hold, lanes + 4 * g, true);
        m[g].maximum = _mm256_set_pd(lanes[4 * g + 3]->maximum, lanes[4 * g + 2]->maximum, lanes[4 * g + 1]->maximum,
                                     lanes[4 * g]->maximum);
    }
    int32_t s = 0;
    for (; s + 4 <= frames; s += 4) {
        __m256d in[G][4];
        for (int32_t g = 0; g < G; ++g) {
            const __m256d r0 = _mm256_loadu_pd(lanes[4 * g]->levels + s);
            const __m256d r1 = _mm256_loadu_pd(lanes[4 * g + 1]->levels + s);
            const __m256d r2 = _mm256_loadu_pd(lanes[4 * g + 2]->levels + s);
            const __m256d r3 = _mm256_loadu_pd(lanes[4 * g + 3]->levels + s);
            const __m256d t0 = _mm256_unpacklo_pd(r0, r1);
            const __m256d t1 = _mm256_unpackhi_pd(r0, r1);
            const __m256d t2 = _mm256_unpacklo_pd(r2, r3);
            const __m256d t3 = _mm256_unpackhi_pd(r2, r3);
            in[g][0] = _mm256_permute2f128_pd(t0, t2, 0x20);
            in[g][1] = _mm256_permute2f128_pd(t1, t3, 0x20);
            in[g][2] = _mm256_permute2f128_pd(t0, t2, 0x31);
            in[g][3] = _mm256_permute2f128_pd(t1, t3, 0x31);
        }
        for (int32_t k = 0; k < 4; ++k)
            for (int32_t g = 0; g < G; ++g)
                StepVector(m[g], in[g][k]);
    }
    for (; s < frames; ++s)
        for (int32_t g = 0; g < G; ++g)
            StepVector(m[g], _mm256_set_pd(lanes[4 * g + 3]->levels[s], lanes[4 * g + 2]->levels[s],
                                           lanes[4 * g + 1]->levels[s], lanes[4 * g]->levels[s]));
    for (int32_t g = 0; g < G; ++g) {
        StoreFollower(m[g].peak, lanes + 4 * g, false);
        StoreFollower(m[g].hold, lanes + 4 * g, true);
        alignas(32) double maximum[4];
        _mm256_store_pd(maximum, m[g].maximum);
        for (int32_t j = 0; j < 4; ++j)
            lanes[4 * g + j]->maximum = maximum[j];
    }
}

} // namespace

CMixerChannel::CMixerChannel()
{
    BuildDescriptions();
}

CMixerChannel::CMixerChannel(const CMixerChannel& other)
    : CBaseCoreDSPFilter(other), g0(other.g0), ramp{1.0f, 1.0f}, peakFollower(other.peakFollower),
      holdFollower(other.holdFollower), resetMax(other.resetMax), metersDeferred(other.metersDeferred),
      pendingLevels(other.pendingLevels.size()), bufferCapacity(other.bufferCapacity),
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
    // 1.5 s of hold; held inside uint32 whatever the rate (a NaN rate holds nothing).
    const double hold = std::trunc(fs * 1.5 + 0.5);
    const uint32_t holdSamples = hold > 0.0 ? static_cast<uint32_t>(std::min(hold, 4294967295.0)) : 0u;
    Filters::ComputeMeterCoefficient(holdFollower, 0.0, holdSamples, fs * 0.8);
    Filters::ComputeMeterCoefficient(peakFollower, 0.0, 0, fs * 0.6);
    // Sized once here, so that blocks up to the capacity never allocate.
    bufferCapacity = settings.maxBlockSize >= 0 ? settings.maxBlockSize : DefaultBlockCapacity;
    workBuffers.SetCount(std::max(inputsCount, 0));
    for (int32_t i = 0; i < workBuffers.GetCount(); ++i)
        workBuffers[i].SetSamplesCount(bufferCapacity);
    sideChainBuffers.SetCount(std::max(inputsCount - 1, 0));
    if (sideChainBuffers.GetCount() > 0)
        sideChainBuffers[0].SetSamplesCount(bufferCapacity);
    pendingLevels.assign(static_cast<size_t>(bufferCapacity), 0.0);
    pendingFrames = 0;
    channelStreams.count = std::max(1, std::min(inputsCount, 2));
    channelStreams.items[0] = nullptr;
    channelStreams.items[1] = sideChainBuffers.GetCount() > 0 ? &sideChainBuffers[0] : nullptr;
    for (CHostedProcessorSlot& slot : slots)
        if (Pellit::Audio::Plugin::IAudioProcessor* processor = slot.GetProcessor())
            processor->RestartProcessing();
}

void CMixerChannel::OnReset()
{
    pendingFrames = 0;
    resetAfterPending = false;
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
    pendingFrames = 0;
    resetAfterPending = false;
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
        resetAfterPending = pendingFrames > 0;
    }
}

void CMixerChannel::SetMetersDeferred(bool deferred) noexcept
{
    if (!deferred)
        RunOwnPendingMeters();
    metersDeferred = deferred;
}

void CMixerChannel::RunOwnPendingMeters() noexcept
{
    if (pendingFrames <= 0)
        return;
    CMixerChannel* self = this;
    RunPendingMeters(&self, 1);
}

void CMixerChannel::RunPendingMeters(CMixerChannel* const* channels, int32_t count) noexcept
{
    constexpr int32_t MaxLanes = 8;
    CMeterLane lanes[MaxLanes];
    CMixerChannel* owners[MaxLanes];
    int32_t i = 0;
    while (i < count) {
        // A group: pending channels with the same frame count, at most MaxLanes.
        int32_t n = 0;
        int32_t frames = 0;
        for (; i < count && n < MaxLanes; ++i) {
            CMixerChannel& c = *channels[i];
            if (c.pendingFrames <= 0)
                continue;
            if (n > 0 && c.pendingFrames != frames)
                break;
            frames = c.pendingFrames;
            owners[n] = &c;
            lanes[n] = CMeterLane{c.pendingLevels.data(), c.peakFollower, c.holdFollower, c.peakState, c.holdState,
                                  c.maximum};
            ++n;
        }
        if (n == 0)
            break;
        if (n > 1 && Pellit::Audio::DSP::Algorithm::Kernels::Available()) {
            // Padding lanes step a copy of the last real one; their results are dropped.
            CMeterLane spare = lanes[n - 1];
            CMeterLane* padded[MaxLanes];
            for (int32_t j = 0; j < MaxLanes; ++j)
                padded[j] = j < n ? &lanes[j] : &spare;
            if (n <= 4)
                StepMetersAVX2<1>(padded, frames);
            else
                StepMetersAVX2<2>(padded, frames);
        } else {
            for (int32_t j = 0; j < n; ++j)
                StepMeters(lanes[j], frames);
        }
        for (int32_t j = 0; j < n; ++j) {
            CMixerChannel& c = *owners[j];
            c.peakState = lanes[j].peakState;
            c.holdState = lanes[j].holdState;
            c.maximum = c.resetAfterPending ? 0.0 : lanes[j].maximum;
            c.resetAfterPending = false;
            c.pendingFrames = 0;
        }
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
    // A second block before the owner stepped the first: its levels go first.
    RunOwnPendingMeters();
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
    float g = g0;
    float g1 = ramp[0];
    const float g2 = ramp[1];
    // The gain ramp; every sample's level goes to the meters, at once or (deferred) after the block.
    auto applyGain = [&](int32_t from, auto&& meter) {
        for (int32_t s = from; s < frames; ++s) {
            const double v = FlushLevel(static_cast<double>(x[static_cast<ptrdiff_t>(s) * inStride]) * static_cast<double>(g));
            meter(s, v);
            y[static_cast<ptrdiff_t>(s) * outStride] = NarrowSample(v);
            if (orders == 2)
                g1 = g1 * g2;
            if (orders >= 1)
                g = g * g1;
        }
    };
    if (metersDeferred && frames > 0 && frames <= static_cast<int32_t>(pendingLevels.size())) {
        double* levels = pendingLevels.data();
        int32_t done = 0;
        if (orders == 0 && inStride == 1 && outStride == 1 && Pellit::Audio::DSP::Algorithm::Kernels::Available())
            done = ApplyConstantGainAVX2(x, y, levels, frames, g);
        applyGain(done, [levels](int32_t s, double v) { levels[s] = v; });
        pendingFrames = frames;
        resetAfterPending = false;
    } else {
        // Locals, so that the loop keeps its state in registers (the streams could alias members).
        const Filters::CPeakFollower peak = peakFollower;
        const Filters::CPeakFollower hold = holdFollower;
        Filters::CPeakFollowerState ps = peakState;
        Filters::CPeakFollowerState hs = holdState;
        double maxLevel = maximum;
        applyGain(0, [&](int32_t, double v) {
            FollowerStep(peak, ps, v);
            maxLevel = std::max(maxLevel, ps.level);
            FollowerStep(hold, hs, ps.level);
        });
        peakState = ps;
        holdState = hs;
        maximum = maxLevel;
    }
    g0 = g;
    ramp[0] = g1;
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
