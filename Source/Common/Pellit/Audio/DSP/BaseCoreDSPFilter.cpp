/*
 * Gives a filter its default lifecycle and silence handling, and leaves the signal work to virtual
 * hooks that a subclass overrides. Init settles the configuration and channel counts, then runs
 * OnInit, the optional defaults and OnReset, so it has to come before any processing. Process
 * zeroes silentSamples, while ProcessSilence adds to it until latency and tail have played out and
 * blocks can be skipped. Unless a block is skipped, both hand it to ProcessStreams and then
 * ProcessContext. Parameter changes from either path or from Init reach UpdateParams through
 * SetParamsValues.
 */
#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"

#include <algorithm>
#include <limits>

#include "Common/Pellit/Audio/DSP/AudioStreamFunctions.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Containers/PointersValueVector.h"
#include "Common/Pellit/Containers/ValueVector.h"
#include "Common/Pellit/Core/CharString.h"

namespace Pellit::Audio::DSP {

namespace {

// Each item is dereferenced without a test, so the source must hold no null entry below its count.
template <class Collection, class Source>
void CopyDescriptions(Collection& target, const Source& source)
{
    const int32_t n = source.GetCount();
    target.SetCount(n);
    for (int32_t i = 0; i < n; ++i)
        target[i] = *source.GetItem(i);
}

// Built on first use, so that a filter without outputs still answers with live vectors.
CDirtyFlags& EmptyDirtyFlags(int32_t kind)
{
    // One array serves all filter instances, so these flags belong to no particular filter. The
    // index is not checked and has to be 0 to 3.
    static CDirtyFlags flags[4];
    return flags[kind];
}

} // namespace

void CBaseCoreDSPFilter::Init(double rate, const CFilterInitSettings& settings)
{
    // Stored before the lookup below, because GetCurrentIOConfiguration picks the configuration by
    // this index.
    ioConfigurationIndex = settings.ioConfigurationIndex;
    inputsCount = settings.inputsCount;
    outputsCount = settings.outputsCount;
    const IIOConfiguration* configuration = GetCurrentIOConfiguration();
    const int32_t configurationInputs = configuration ? configuration->GetInputs().GetCount() : 0;
    const int32_t configurationOutputs = configuration ? configuration->GetOutputs().GetCount() : 0;
    // A negative count asks for all the channels the configuration has, and the caps below limit
    // larger requests. With two configured inputs, -1 becomes 2, 1 stays 1 and 6 becomes 2;
    // without a configuration the result is 0.
    if (inputsCount < 0)
        inputsCount = configurationInputs;
    if (outputsCount < 0)
        outputsCount = configurationOutputs;
    inputsCount = std::min(inputsCount, configurationInputs);
    outputsCount = std::min(outputsCount, configurationOutputs);
    // Set before OnInit, so that an override can already read the rate and the final channel
    // counts.
    sampleRate = rate;
    OnInit(settings);
    // The defaults are gathered from the filter after OnInit, so they reflect what the override
    // set up. They go through the virtual SetParamsValues, which lets a subclass that handles
    // other kinds receive them too.
    if (settings.setDefaultInputs) {
        CFilterProperties defaults;
        defaults.SetDefaultsFrom(*this);
        SetParamsValues(defaults);
    }
    silentSamples = 0;
    OnReset();
}

const IIOConfiguration* CBaseCoreDSPFilter::GetCurrentIOConfiguration() const
{
    // Without process info there is no configuration at all; Init and ProcessSilence then count
    // zero channels.
    const IProcessInfo* processInfo = GetIOConfigurations();
    if (!processInfo)
        return nullptr;
    // Any index outside the alternatives (below -1 too) falls back on the default configuration.
    const auto& alternatives = processInfo->GetConfigurations();
    // With three alternatives, indexes 0 to 2 select one of them, while -1 or 3 gives the process
    // info itself, which doubles as the default configuration.
    if (ioConfigurationIndex >= 0 && ioConfigurationIndex < alternatives.GetCount())
        return alternatives.GetItem(ioConfigurationIndex);
    return processInfo;
}

void CBaseCoreDSPFilter::SetParamsValues(const IConstFilterProperties& properties)
{
    // One raised flag is enough to pass on the complete value set, so UpdateParams cannot tell
    // from the call which value changed.
    if (CFilterProperties::AnyDirty(properties, InputKindParams))
        UpdateParams(properties.GetParamsValues());
}

void CBaseCoreDSPFilter::Process(const CProcessContext& context) noexcept
{
    // Any block processed here restarts the tail, so a later silence is again run for its full
    // length.
    silentSamples = 0;
    if (context.inputs && context.outputs)
        ProcessStreams(*context.inputs, *context.outputs, context.framesCount, context.variations);
    // Runs even when the streams are missing, so a block without audio still delivers its context.
    ProcessContext(context);
}

bool CBaseCoreDSPFilter::ProcessSilence(const CProcessContext& context) noexcept
{
    // Without outputs the block is neither processed nor counted as silence.
    if (!context.outputs)
        return false;
    const int64_t frames = std::max(context.framesCount, 0);
    // The input's last samples come out only once the filter's latency has played out, after which the
    // tail rings.
    const int32_t tail = GetTailLength();
    // The test uses the silence counted before this block. With a tail of 1000, a latency of 64
    // and blocks of 512, the counter reads 0, 512 and 1024 for three processed blocks, and the
    // fourth is skipped at 1536. A tail and latency of 0 skip the first silent block, and a
    // negative tail never skips.
    if (tail >= 0 && silentSamples >= int64_t{tail} + std::max(GetLatency(), 0) && !MustProcessSilence()) {
        if (context.variations)
            if (const IConstFilterProperties* startValues = context.variations->GetStartProperties())
                SetParamsValues(*startValues);
        // Placed between the start and end values, so a skipped block applies parameter changes in
        // time order and the filter enters the next block with the end values.
        Advance(context.framesCount);
        AudioStreamsClear(*context.outputs);
        // Comparing against the maximum minus frames avoids signed overflow; near the limit the
        // counter just stops growing, which keeps the filter skipped.
        if (silentSamples < std::numeric_limits<int64_t>::max() - frames)
            silentSamples += frames;
        if (context.variations)
            if (const IConstFilterProperties* endValues = context.variations->GetEndProperties())
                SetParamsValues(*endValues);
        return false;
    }
    // Counted before the hooks run, so a ClearSilentSamples call made inside them leaves the
    // counter at 0.
    if (silentSamples < std::numeric_limits<int64_t>::max() - frames)
        silentSamples += frames;
    const IIOConfiguration* configuration = GetCurrentIOConfiguration();
    // Takes the configuration's full input count, not inputsCount, which Init may have set lower.
    CEmptyStreams silence(configuration ? configuration->GetInputs().GetCount() : 0, context.framesCount);
    ProcessStreams(silence, *context.outputs, context.framesCount, context.variations);
    // The caller's context is const, so a copy carries the substitute inputs. They live on this
    // stack frame, and ProcessContext must not keep the pointer.
    CProcessContext silent = context;
    silent.inputs = &silence;
    ProcessContext(silent);
    return true;
}

const IConstParamsValues& CBaseCoreDSPFilter::GetOutputParamsValues() const
{
    // A function-local static is initialised once, even with concurrent callers, and the returned
    // reference stays valid after the filter is destroyed.
    static const CParamsValues empty;
    return empty;
}

const IConstParamsValues& CBaseCoreDSPFilter::GetPrivateOutputParamsValues() const
{
    static const CParamsValues empty;
    return empty;
}

const IConstTextValues& CBaseCoreDSPFilter::GetOutputStringsValues() const
{
    static const Containers::ValueVector<const char*, Core::CCharString> empty;
    return empty;
}

const IConstFunctionValues& CBaseCoreDSPFilter::GetOutputCurvesValues() const
{
    static const Containers::TPointersValueVector<const Math::IFunction> empty;
    return empty;
}

const IConstBinaryFunctionValues& CBaseCoreDSPFilter::GetOutputSurfacesValues() const
{
    static const Containers::TPointersValueVector<const Math::IBinaryFunction> empty;
    return empty;
}

const IConstPropertyValues& CBaseCoreDSPFilter::GetOutputCustomPropertiesValues() const
{
    static const Containers::TPointersValueVector<const DataModel::Objects::IDynamicPropertyValue> empty;
    return empty;
}

// Each kind has its own slot, so raising a flag for strings does not mark curves, surfaces or
// custom properties.
IDirtyFlags& CBaseCoreDSPFilter::GetOutputStringsDirty() { return EmptyDirtyFlags(0); }
IDirtyFlags& CBaseCoreDSPFilter::GetOutputCurvesDirty() { return EmptyDirtyFlags(1); }
IDirtyFlags& CBaseCoreDSPFilter::GetOutputSurfacesDirty() { return EmptyDirtyFlags(2); }
IDirtyFlags& CBaseCoreDSPFilter::GetOutputCustomPropertiesDirty() { return EmptyDirtyFlags(3); }

const ILegacyPresets& CBaseCoreDSPFilter::GetLegacyPresets() const
{
    static const CLegacyPresets empty;
    return empty;
}

// The base calls none of these setters itself; a subclass uses them to fill the collections that
// the Get...Info methods return.
void CBaseCoreDSPFilter::SetInputParamsInfo(const IConstParamInfos& source) { CopyDescriptions(inputParams, source); }
void CBaseCoreDSPFilter::SetInputStringsInfo(const IConstStringInfos& source)
{
    CopyDescriptions(inputStrings, source);
}
void CBaseCoreDSPFilter::SetInputCurvesInfo(const IConstCurveInfos& source) { CopyDescriptions(inputCurves, source); }
void CBaseCoreDSPFilter::SetInputSurfacesInfo(const IConstSurfaceInfos& source)
{
    CopyDescriptions(inputSurfaces, source);
}
void CBaseCoreDSPFilter::SetInputCustomPropertiesInfo(const IConstCustomPropertyInfos& source)
{
    CopyDescriptions(inputCustomProperties, source);
}
void CBaseCoreDSPFilter::SetOutputParamsInfo(const IConstParamInfos& source) { CopyDescriptions(outputParams, source); }
void CBaseCoreDSPFilter::SetPrivateOutputParamsInfo(const IConstParamInfos& source)
{
    CopyDescriptions(privateOutputParams, source);
}
void CBaseCoreDSPFilter::SetOutputStringsInfo(const IConstStringInfos& source)
{
    CopyDescriptions(outputStrings, source);
}
void CBaseCoreDSPFilter::SetOutputCurvesInfo(const IConstCurveInfos& source) { CopyDescriptions(outputCurves, source); }
void CBaseCoreDSPFilter::SetOutputSurfacesInfo(const IConstSurfaceInfos& source)
{
    CopyDescriptions(outputSurfaces, source);
}
void CBaseCoreDSPFilter::SetOutputCustomPropertiesInfo(const IConstCustomPropertyInfos& source)
{
    CopyDescriptions(outputCustomProperties, source);
}

} // namespace Pellit::Audio::DSP
