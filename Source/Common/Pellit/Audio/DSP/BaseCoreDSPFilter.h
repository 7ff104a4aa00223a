#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/Filter.h"
#include "Common/Pellit/CoreUtilities/DynamicCollection.h"

namespace Pellit::Audio::DSP {

// The base of the leaf filters: answers every filter operation with a default, keeps the description
// collections, and reduces processing to the core operations a concrete filter overrides. Runs a
// filter on silence for its tail length, then only clears its outputs.
class CBaseCoreDSPFilter : public virtual IFilter
{
public:
    using CParamInfos =
        CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;
    using CStringInfos =
        CoreUtilities::TDynamicCollection<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo>;
    using CCurveInfos =
        CoreUtilities::TDynamicCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>;
    using CSurfaceInfos =
        CoreUtilities::TDynamicCollection<DataModel::Objects::CSurfaceInfo, DataModel::Objects::IConstSurfaceInfo>;
    using CCustomPropertyInfos = CoreUtilities::TDynamicCollection<DataModel::Objects::CCustomPropertyInfo,
                                                                   DataModel::Objects::IConstCustomPropertyInfo>;

    CBaseCoreDSPFilter() = default;
    // Copies every field and owns copies of every description.
    CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other) = default;
    CBaseCoreDSPFilter& operator=(const CBaseCoreDSPFilter&) = delete;
    ~CBaseCoreDSPFilter() override = default;

    // Takes the configuration's channel counts, calls OnInit, applies the defaults when asked, then
    // OnReset.
    void Init(double sampleRate, const CFilterInitSettings& settings) override;
    void Uninit() override {}

    const IConstParamInfos& GetInputParamsInfo() const override { return inputParams; }
    const IConstStringInfos& GetInputStringsInfo() const override { return inputStrings; }
    const IConstCurveInfos& GetInputCurvesInfo() const override { return inputCurves; }
    const IConstSurfaceInfos& GetInputSurfacesInfo() const override { return inputSurfaces; }
    const IConstCustomPropertyInfos& GetInputCustomPropertiesInfo() const override { return inputCustomProperties; }
    // The parameters, when any of their flags is raised; the other kinds are left to subclasses.
    void SetParamsValues(const IConstFilterProperties& properties) override;

    // The alternative at the Init index, else the default configuration.
    const IIOConfiguration* GetCurrentIOConfiguration() const override;
    int32_t GetTailLength() const noexcept override { return tailLength; }
    int32_t GetLatency() const noexcept override { return latency; }

    void Process(const CProcessContext& context) noexcept override;
    bool ProcessSilence(const CProcessContext& context) noexcept override;
    void Reset() override { OnReset(); }
    bool HandlesBypass() const noexcept override { return false; }
    void SetBypass(bool bypass) noexcept override { bypassed = bypass; }

    Serialization::ISerializable* GetInternalState() override { return nullptr; }
    IOutputDataSync* GetOutputDataSync() override { return nullptr; }
    void UpdateOutputs() override
    {
        UpdateOutputParams();
        UpdateOutputData();
    }
    void UpdateOutputObjects() override {}

    // The base owns no output values: empty vectors that live as long as the module.
    const IConstParamInfos& GetOutputParamsInfo() const override { return outputParams; }
    const IConstParamsValues& GetOutputParamsValues() const override;
    const IConstParamInfos& GetPrivateOutputParamsInfo() const override { return privateOutputParams; }
    const IConstParamsValues& GetPrivateOutputParamsValues() const override;
    const IConstStringInfos& GetOutputStringsInfo() const override { return outputStrings; }
    const IConstTextValues& GetOutputStringsValues() const override;
    IDirtyFlags& GetOutputStringsDirty() override;
    const IConstCurveInfos& GetOutputCurvesInfo() const override { return outputCurves; }
    const IConstFunctionValues& GetOutputCurvesValues() const override;
    IDirtyFlags& GetOutputCurvesDirty() override;
    const IConstSurfaceInfos& GetOutputSurfacesInfo() const override { return outputSurfaces; }
    const IConstBinaryFunctionValues& GetOutputSurfacesValues() const override;
    IDirtyFlags& GetOutputSurfacesDirty() override;
    const IConstCustomPropertyInfos& GetOutputCustomPropertiesInfo() const override { return outputCustomProperties; }
    const IConstPropertyValues& GetOutputCustomPropertiesValues() const override;
    IDirtyFlags& GetOutputCustomPropertiesDirty() override;

    // An empty list.
    const ILegacyPresets& GetLegacyPresets() const override;

    // The core operations, with their defaults (nothing, false).
    virtual void* CoreReserved() { return nullptr; }
    // Audio thread too: the input parameter values, when one of them changed.
    virtual void UpdateParams(const IConstParamsValues& values) noexcept { (void)values; }
    // Audio thread: a block is skipped; frames as the block had.
    virtual void Advance(int32_t frames) noexcept { (void)frames; }
    virtual void UpdateOutputParams() {}
    virtual void UpdateOutputData() {}
    virtual void OnInit(const CFilterInitSettings& settings) { (void)settings; }
    virtual void OnReset() {}
    // Audio thread: the whole block (MIDI, transport), after ProcessStreams.
    virtual void ProcessContext(const CProcessContext& context) noexcept { (void)context; }
    // Audio thread: true keeps the filter running on silence whatever its tail.
    virtual bool MustProcessSilence() const noexcept { return false; }
    // Audio thread: the streams of the block.
    virtual void ProcessStreams(const IConstAudioStreams& inputs, IAudioStreams& outputs, int32_t frames,
                                const IConstFilterPropertiesVariations* variations) noexcept
    {
        (void)inputs, (void)outputs, (void)frames, (void)variations;
    }

protected:
    // Each resizes its collection to the source's count and copies every description.
    void SetInputParamsInfo(const IConstParamInfos& source);
    void SetInputStringsInfo(const IConstStringInfos& source);
    void SetInputCurvesInfo(const IConstCurveInfos& source);
    void SetInputSurfacesInfo(const IConstSurfaceInfos& source);
    void SetInputCustomPropertiesInfo(const IConstCustomPropertyInfos& source);
    void SetOutputParamsInfo(const IConstParamInfos& source);
    void SetPrivateOutputParamsInfo(const IConstParamInfos& source);
    void SetOutputStringsInfo(const IConstStringInfos& source);
    void SetOutputCurvesInfo(const IConstCurveInfos& source);
    void SetOutputSurfacesInfo(const IConstSurfaceInfos& source);
    void SetOutputCustomPropertiesInfo(const IConstCustomPropertyInfos& source);
    void ClearSilentSamples() noexcept { silentSamples = 0; }

    double sampleRate = 0.0;
    int32_t tailLength = 0;
    int32_t latency = 0;
    bool bypassed = false;
    int32_t inputsCount = 0;
    int32_t outputsCount = 0;
    CParamInfos inputParams;
    CStringInfos inputStrings;
    CCurveInfos inputCurves;
    CSurfaceInfos inputSurfaces;
    CCustomPropertyInfos inputCustomProperties;
    CParamInfos outputParams;
    CParamInfos privateOutputParams;
    CStringInfos outputStrings;
    CCurveInfos outputCurves;
    CSurfaceInfos outputSurfaces;
    CCustomPropertyInfos outputCustomProperties;
    // Samples consumed by ProcessSilence since the last Process or Init.
    int64_t silentSamples = 0;
    int32_t ioConfigurationIndex = -1;
};

} // namespace Pellit::Audio::DSP
