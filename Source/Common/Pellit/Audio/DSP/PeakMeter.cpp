/*
 * Measures per-channel peaks: one follower tracks the samples, a second one holds the resulting
 * level, and the maximum and clip flag last until their reset input changes. ProcessContext steps
 * the followers at once or, when deferred, only records the block's levels for later. RunPending
 * steps such a block before anything it depends on changes, so parameter changes, resets, output
 * updates and the next block all go through it. UpdateOutputs then turns linear levels into
 * clamped dB values. OnInit sizes the recording buffer, so it comes before any recording.
 */
#include "Common/Pellit/Audio/DSP/PeakMeter.h"

#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/DSP/LeafFilterHelpers.h"
#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace Pellit::Audio::DSP::Filters {

using DataModel::Objects::CEnumToText;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::ParamTypeBoolean;
using DataModel::Objects::ParamTypeReal;
using DataModel::Objects::ParamTypeTrigger;

namespace {

constexpr double Ln10 = 2.302585092994046;

// The order is the order of the input parameters: InputParamInfos fills the descriptions and
// UpdateParams reads the values by these indices. InputsCount has to stay last, as it sizes the
// list.
enum EInput : int32_t
{
    InputAttack,
    InputHold,
    InputRelease,
    InputMeterHold,
    InputHoldResetSpeed,
    InputClipReset,
    InputMaxPeakReset,
    InputsCount
};

const CBaseCoreDSPFilter::CParamInfos& InputParamInfos()
{
    static const CBaseCoreDSPFilter::CParamInfos infos = [] {
        const auto text = [] { return new CParamValueToText("%.0f", false, "{value}"); };
        CBaseCoreDSPFilter::CParamInfos list(InputsCount);
        list[InputAttack] = CParamInfo(ParamTypeReal, 0.0, 1000.0, 0.0, "Attack", "ms", "", text());
        list[InputHold] = CParamInfo(ParamTypeReal, 0.0, 500.0, 0.0, "Hold", "ms", "", text());
        list[InputRelease] = CParamInfo(ParamTypeReal, 0.0, 3000.0, 400.0, "Release", "ms", "", text());
        list[InputMeterHold] = CParamInfo(ParamTypeReal, 0.0, 3000.0, 1500.0, "Meter Hold", "ms", "", text());
        list[InputHoldResetSpeed] = CParamInfo(ParamTypeReal, 0.0, 60.0, 15.0, "Hold Reset Speed", "dB/s", "", text());
        list[InputClipReset] =
            CParamInfo(ParamTypeTrigger, 0.0, 1.0, 0.0, "Clip Reset", "", "Resets the Clip Memory when value changes");
        list[InputMaxPeakReset] = CParamInfo(ParamTypeTrigger, 0.0, 1.0, 0.0, "Max Peak Reset", "",
                                             "Resets the Max Value Memory when value changes");
        return list;
    }();
    return infos;
}

// Outputs lie channel after channel, so output k of channel c is at OutputsPerChannel * c + k. The
// order of the entries below must match the offsets UpdateOutputs writes to. Only meters with
// several channels get numbered names.
CBaseCoreDSPFilter::CParamInfos MakeOutputParamInfos(const CPeakMeter::CSettings& s)
{
    const int32_t n = static_cast<int32_t>(s.channels);
    const CParamInfo single[CPeakMeter::OutputsPerChannel] = {
        CParamInfo(ParamTypeReal, s.minLevel, s.maxLevel, s.minLevel, "Peak", "dB", "",
                   new CParamValueToText("%+.1f", false, "{value}")),
        CParamInfo(ParamTypeReal, s.minLevel, s.maxLevel, s.minLevel, "Peak Hold", "dB", "",
                   new CParamValueToText("%+.1f", false, "{value}")),
        CParamInfo(ParamTypeReal, s.minLevel, s.maxPeakLevel, s.minLevel, "Peak Max", "dB", "",
                   new CParamValueToText("%+.1f", false, "{value}")),
        CParamInfo(ParamTypeBoolean, 0.0, 1.0, 0.0, "Clipped", "", "", new CEnumToText("No Clip;Clip", 0)),
    };
    CBaseCoreDSPFilter::CParamInfos list(CPeakMeter::OutputsPerChannel * n);
    for (int32_t c = 0; c < n; ++c) {
        for (int32_t k = 0; k < CPeakMeter::OutputsPerChannel; ++k) {
            CParamInfo& info = list[CPeakMeter::OutputsPerChannel * c + k];
            info = single[k];
            if (n > 1)
                info.SetName(ChannelName(single[k].GetName(), c).c_str());
        }
    }
    return list;
}

// The factor that, applied once per sample, brings a level down to a tenth (20 dB) after the given
// number of samples. 400 ms at 48000 Hz is 19200 samples, and the result to the power of 19200 is
// 0.1. Zero samples give 0.0 instead of a division by zero.
double Coefficient(double samples) noexcept { return samples != 0.0 ? std::exp(-Ln10 / samples) : 0.0; }

} // namespace

// A fast approximation that computes only the upper 32 bits of the double. The exponent starts at
// bit 20 of that word, so each 6.02 dB adds about 2^20 and doubles the result, while the mantissa
// bits interpolate linearly between. It is some percent off: 0 dB gives about 0.971, so use it for
// thresholds, not for displayed levels.
double FastFromdB(double dB) noexcept
{
    static const double k = Ln10 * 1048576.0 / (0.6931471805599453 * 20.0);
    const double high = std::trunc(k * dB + 1072632447.0);
    // Below the smallest normal exponent the approximation means silence.
    if (!(high >= 0.0))
        return 0.0;
    // The cap is the upper word of the largest finite doubles; one more would set the exponent of
    // infinity.
    const uint64_t bits = static_cast<uint64_t>(std::min(high, 2146435071.0)) << 32;
    return std::bit_cast<double>(bits);
}

void CPeakFollower::SetHoldAndDecay(uint32_t holdSamples, double decay) noexcept
{
    hold = holdSamples;
    // decay is the part of a 20 dB fall made in one sample, so its inverse is the samples per 20
    // dB. 15 dB/s at 48000 Hz is 15 / 960000, or about 64000 samples. A decay of 0 gives a
    // coefficient of 1.0, a level that does not fall, whereas Coefficient(0) gives 0.0. The clamp
    // keeps the conversion to int32_t in range for tiny decays.
    releaseSamples =
        decay != 0.0 ? static_cast<int32_t>(std::clamp(std::trunc(1.0 / decay), -2147483648.0, 2147483647.0)) : 0;
    releaseCoefficient = decay != 0.0 ? std::exp(-Ln10 * decay) : 1.0;
    attackCoefficient = 0.0;
}

void ComputeMeterCoefficient(CPeakFollower& follower, double attackSamples, uint32_t holdSamples,
                             double releaseSamples) noexcept
{
    follower.hold = holdSamples;
    follower.releaseSamples = static_cast<int32_t>(std::clamp(std::trunc(releaseSamples), -2147483648.0, 2147483647.0));
    follower.releaseCoefficient = Coefficient(releaseSamples);
    follower.attackCoefficient = Coefficient(attackSamples);
}

CPeakMeter::CPeakMeter(const CSettings& settings)
    : processInfo(static_cast<int32_t>(settings.channels), 0, nullptr, nullptr),
      channels(settings.channels),
      holdStates(settings.channels),
      minLevel(settings.minLevel),
      maxLevel(settings.maxLevel),
      maxPeakLevel(settings.maxPeakLevel),
      outputValues(OutputsPerChannel * static_cast<int32_t>(settings.channels))
{
    SetInputParamsInfo(InputParamInfos());
    const CParamInfos outputs = MakeOutputParamInfos(settings);
    // The descriptions go to one list only. The two value getters look at which list is filled to
    // decide where outputValues appears, and the other getter answers with the base class's
    // values.
    if (settings.privateOutputs)
        SetPrivateOutputParamsInfo(outputs);
    else
        SetOutputParamsInfo(outputs);
    // An editor may read the levels before the first block: they start at their floor.
    for (size_t c = 0; c < channels.size(); ++c)
        for (int32_t k = 0; k < OutputsPerChannel - 1; ++k)
            outputValues.SetValue(OutputsPerChannel * static_cast<int32_t>(c) + k, minLevel);
}

const IConstFilterProductInfo& CPeakMeter::GetProductInfo() const
{
    static const CFilterProductInfo info("Quillfen Audio", "Peak Meter", "1.0", LeafFilterLegalNotice,
                                         "Peak Level Meter", FilterCategoryUnspecified, "");
    return info;
}

const IConstParamsValues& CPeakMeter::GetOutputParamsValues() const
{
    return outputParams.GetCount() > 0 ? outputValues : CBaseCoreDSPFilter::GetOutputParamsValues();
}

const IConstParamsValues& CPeakMeter::GetPrivateOutputParamsValues() const
{
    return privateOutputParams.GetCount() > 0 ? outputValues : CBaseCoreDSPFilter::GetPrivateOutputParamsValues();
}

// The time until both followers have fallen through the meter's range, at most 10 seconds.
// releaseSamples covers 20 dB, hence the factor 0.05: with levels from -60 to 0 dB, the peak's
// range is 70 dB with its 10 dB margin, and a release of 19200 samples takes 3.5 * 19200 = 67200
// samples plus the hold.
int32_t CPeakMeter::GetTailLength() const noexcept
{
    const auto tail = [](const CPeakFollower& f, double range) {
        const double release = f.releaseSamples != 0 ? std::trunc(range * 0.05 * f.releaseSamples) : 0.0;
        return static_cast<double>(f.hold) + release;
    };
    const double peak = tail(peakFollower, std::fabs(maxLevel - minLevel + 10.0));
    const double held = tail(holdFollower, std::fabs(maxLevel - minLevel));
    const double limit = std::trunc(10.0 * sampleRate);
    const double result = std::min(std::max(peak, held), limit);
    return result > 0.0 ? static_cast<int32_t>(std::min(result, 2147483647.0)) : 0;
}

void CPeakMeter::UpdateParams(const IConstParamsValues& values) noexcept
{
    const double r = sampleRate;
    // Without a sample rate or a full set of values, the current ballistics and reset states stay
    // as they are.
    if (r == 0.0 || values.GetCount() < InputsCount)
        return;
    const auto samples = [r](double ms) { return ms * r * 0.001; };
    // Converting a negative, NaN or too large double to uint32_t is undefined, so the first two
    // become 0 and the last is capped.
    const auto toHold = [](double v) { return v > 0.0 ? static_cast<uint32_t>(std::min(v, 4294967295.0)) : 0u; };
    CPeakFollower peak, hold;
    ComputeMeterCoefficient(peak, samples(values.GetValue(InputAttack)),
                            toHold(std::trunc(samples(values.GetValue(InputHold)) + 0.5)),
                            samples(values.GetValue(InputRelease)));
    // The speed is in dB per second; dividing by r * 20 turns it into the part of 20 dB per sample
    // that SetHoldAndDecay takes.
    hold.SetHoldAndDecay(toHold(std::trunc(samples(values.GetValue(InputMeterHold)))),
                         values.GetValue(InputHoldResetSpeed) / (r * 20.0));
    const bool clip = values.GetValue(InputClipReset) > 0.5;
    const bool max = values.GetValue(InputMaxPeakReset) > 0.5;
    // Compares coefficients by their bits, so even a NaN equals itself. Setting unchanged
    // parameters again then leaves a recorded block pending instead of stepping it early.
    const auto same = [](const CPeakFollower& x, const CPeakFollower& y) {
        return std::bit_cast<uint64_t>(x.releaseCoefficient) == std::bit_cast<uint64_t>(y.releaseCoefficient) &&
               std::bit_cast<uint64_t>(x.attackCoefficient) == std::bit_cast<uint64_t>(y.attackCoefficient) &&
               x.hold == y.hold && x.releaseSamples == y.releaseSamples;
    };
    // A recorded block steps with the ballistics and states it was played with.
    if (!same(peak, peakFollower) || !same(hold, holdFollower) || clip != clipReset || max != maxReset)
        RunPending();
    peakFollower = peak;
    holdFollower = hold;
    // The reset fires on a change in either direction, not while the value is high: 0 to 1 clears
    // the flags, and so does 1 back to 0. Maximum peak reset works the same way.
    if (clip != clipReset) {
        clipReset = clip;
        for (CChannelState& channel : channels)
            channel.clip = false;
    }
    if (max != maxReset) {
        maxReset = max;
        for (CChannelState& channel : channels)
            channel.maximum = 0.0;
    }
}

void CPeakMeter::OnInit(const CFilterInitSettings& settings)
{
    pendingFrames = 0;
    // A negative block size selects the default capacity, and 0 turns recording off, as no block
    // then fits. Each channel gets its own run of pendingCapacity levels: with 512, channel 1
    // starts at 512. Allocating here keeps ProcessContext from having to.
    pendingCapacity = settings.maxBlockSize >= 0 ? settings.maxBlockSize : DefaultBlockCapacity;
    pendingLevels.assign(channels.size() * static_cast<size_t>(pendingCapacity), 0.0);
    pendingChannels.assign(channels.size(), 0);
}

void CPeakMeter::SetDeferred(bool defer) noexcept
{
    // Leaving deferred mode steps the recorded block first, so the next block continues from
    // up-to-date states.
    if (!defer)
        RunPending();
    deferred = defer;
}

// Null means there is nothing to step: no block is recorded, or this channel was skipped as
// silent. Otherwise the pointer covers pendingFrames levels. c has to be a valid channel index.
const double* CPeakMeter::GetPendingLevels(int32_t c) const noexcept
{
    if (pendingFrames <= 0 || !pendingChannels[static_cast<size_t>(c)])
        return nullptr;
    return pendingLevels.data() + static_cast<size_t>(c) * static_cast<size_t>(pendingCapacity);
}

void CPeakMeter::SetSteppedState(int32_t c, const CPeakFollowerState& peak, const CPeakFollowerState& hold,
                                 double maximum) noexcept
{
    CChannelState& channel = channels[static_cast<size_t>(c)];
    // Assigns only the follower part of the channel, so the members CChannelState adds are kept,
    // apart from the maximum set next. pendingFrames is not changed here.
    static_cast<CPeakFollowerState&>(channel) = peak;
    channel.maximum = maximum;
    holdStates[static_cast<size_t>(c)] = hold;
}

void CPeakMeter::RunPending() noexcept
{
    if (pendingFrames <= 0)
        return;
    const int32_t frames = pendingFrames;
    pendingFrames = 0;
    for (size_t c = 0; c < channels.size(); ++c) {
        if (!pendingChannels[c])
            continue;
        const double* levels = pendingLevels.data() + c * static_cast<size_t>(pendingCapacity);
        const CPeakFollower peak = peakFollower;
        const CPeakFollower hold = holdFollower;
        CChannelState c0 = channels[c];
        CPeakFollowerState h0 = holdStates[c];
        for (int32_t t = 0; t < frames; ++t) {
            // The order matters: the maximum and the hold follower both take the level after the
            // peak follower has seen this sample. StepChannel runs the same steps, which keeps
            // deferred and direct metering equal.
            peak.Process(c0, levels[t]);
            if (c0.level > c0.maximum)
                c0.maximum = c0.level;
            hold.Process(h0, c0.level);
        }
        channels[c] = c0;
        holdStates[c] = h0;
    }
}

void CPeakMeter::StepChannel(int32_t c, const float* samples, int32_t stride, int32_t frames) noexcept
{
    // Locals for the loop: through the members every sample's level would go through memory.
    const CPeakFollower peak = peakFollower;
    const CPeakFollower hold = holdFollower;
    CChannelState c0 = channels[static_cast<size_t>(c)];
    CPeakFollowerState h0 = holdStates[static_cast<size_t>(c)];
    for (int32_t t = 0; t < frames; ++t) {
        peak.Process(c0, samples[t * stride]);
        if (c0.level > c0.maximum)
            c0.maximum = c0.level;
        hold.Process(h0, c0.level);
    }
    channels[static_cast<size_t>(c)] = c0;
    holdStates[static_cast<size_t>(c)] = h0;
}

void CPeakMeter::ProcessContext(const CProcessContext& context) noexcept
{
    if (!context.inputs || !context.outputs || context.inputs->GetCount() < inputsCount)
        return;
    if (context.variations) {
        // Goes through the parameters first, so a block still pending is stepped with its old
        // ballistics if the start values differ.
        if (const IConstFilterProperties* start = context.variations->GetStartProperties())
            SetParamsValues(*start);
    }
    // A second block before the owner stepped the first: its levels go first.
    RunPending();
    // A linear threshold saves a logarithm per channel; being approximate is fine, as it only
    // decides whether a silent channel can be skipped.
    const double floor = FastFromdB(minLevel);
    const int32_t n = std::min(inputsCount, static_cast<int32_t>(channels.size()));
    // Recorded only when every channel has the whole block, so that one frame count serves them all.
    bool record = deferred && context.framesCount > 0 && context.framesCount <= pendingCapacity;
    for (int32_t c = 0; c < n && record; ++c)
        record = context.inputs->GetItem(c)->GetSamplesCount() >= context.framesCount;
    for (int32_t c = 0; c < n; ++c) {
        const IAudioStream& stream = *context.inputs->GetItem(c);
        const CChannelState& channel = channels[static_cast<size_t>(c)];
        const CPeakFollowerState& held = holdStates[static_cast<size_t>(c)];
        // A silent input may be skipped only once both levels have sunk to the floor; until then
        // the followers must run on so that the release and hold remain visible.
        const bool skip = stream.IsSilent() && floor >= channel.level && floor >= held.level;
        if (record)
            pendingChannels[static_cast<size_t>(c)] = skip ? 0 : 1;
        if (skip)
            continue;
        const float* samples = stream.GetConstBuffer();
        const int32_t stride = stream.GetStride();
        const int32_t frames = std::min(context.framesCount, stream.GetSamplesCount());
        if (!record) {
            StepChannel(c, samples, stride, frames);
            continue;
        }
        double* levels = pendingLevels.data() + static_cast<size_t>(c) * static_cast<size_t>(pendingCapacity);
        if (stride == 1) {
            int32_t t = 0;
            // Four at a time: the widening is exact, whichever way it is done.
            for (; t + 4 <= frames; t += 4) {
                // The conversion widens only the lower two floats, so the upper two are moved down
                // for the second store. The unaligned forms are used because neither buffer's
                // alignment is checked.
                const __m128 x = _mm_loadu_ps(samples + t);
                _mm_storeu_pd(levels + t, _mm_cvtps_pd(x));
                _mm_storeu_pd(levels + t + 2, _mm_cvtps_pd(_mm_movehl_ps(x, x)));
            }
            for (; t < frames; ++t)
                levels[t] = static_cast<double>(samples[t]);
        } else {
            for (int32_t t = 0; t < frames; ++t)
                levels[t] = static_cast<double>(samples[t * stride]);
        }
    }
    // Set once all levels are written and before the end values are applied. If those change the
    // ballistics, RunPending then steps this block with the values it was played with.
    if (record)
        pendingFrames = context.framesCount;
    if (context.variations) {
        if (const IConstFilterProperties* end = context.variations->GetEndProperties())
            SetParamsValues(*end);
    }
}

// 0.5 gives about -6.02 dB. Zero, negative and NaN levels skip the logarithm and give minLevel.
// The upper bound is raised to minLevel if needed, since std::clamp requires ordered bounds.
double CPeakMeter::ToClampeddB(double level, double maximum) const noexcept
{
    double d = minLevel;
    if (level > 0.0) {
        d = 20.0 * std::log10(level);
        if (!(d >= minLevel))
            d = minLevel;
    }
    return std::clamp(d, minLevel, std::max(minLevel, maximum));
}

void CPeakMeter::UpdateOutputs()
{
    // Steps a recorded block first; otherwise the outputs would lag one block behind in deferred
    // mode.
    RunPending();
    const int32_t n = processInfo.GetInputs().GetCount();
    for (int32_t c = 0; c < n; ++c) {
        const CChannelState& channel = channels[static_cast<size_t>(c)];
        const int32_t base = OutputsPerChannel * c;
        outputValues.SetValue(base, ToClampeddB(channel.level, maxLevel));
        outputValues.SetValue(base + 1, ToClampeddB(holdStates[static_cast<size_t>(c)].level, maxLevel));
        outputValues.SetValue(base + 2, ToClampeddB(channel.maximum, maxPeakLevel));
        outputValues.SetValue(base + 3, channel.clip ? 1.0 : 0.0);
    }
}

void CPeakMeter::OnReset()
{
    // The recorded block was played: its clip flags and maxima stay.
    RunPending();
    // Only the levels and hold counters restart. The maximum and the clip flag survive a reset and
    // are cleared by their trigger inputs in UpdateParams.
    for (CChannelState& channel : channels) {
        channel.level = 0.0;
        channel.holdCounter = 0;
    }
    for (CPeakFollowerState& held : holdStates) {
        held.level = 0.0;
        held.holdCounter = 0;
    }
}

} // namespace Pellit::Audio::DSP::Filters
