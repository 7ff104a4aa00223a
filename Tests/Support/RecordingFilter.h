/*
 * Stands in for a real filter in tests: each processing or update callback appends a short name to
 * a log, and several also keep their arguments in public fields that a test reads afterwards. The
 * constructor sets up the layouts and input descriptions, the callbacks then fill the record, and
 * Joined turns the order of calls into one string to compare. A single flag gates the log and the
 * parameter history, while the plain fields are written whether it is set or not. Small accessors
 * open state inherited from the base class to the test.
 */
#pragma once

#include <string>
#include <vector>

#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"

namespace ZMTest {

// A leaf filter that logs every core call, over the mono channel's layouts: a default configuration of
// 2 inputs and 1 output with the alternatives "Mono SC" (2 in, 1 out) and "Mono" (1 in, 1 out).
// Inputs: as many parameters, strings, curves, surfaces and custom properties as asked.
class CRecordingFilter : public Pellit::Audio::DSP::CBaseCoreDSPFilter
{
public:
    using CProcessContext = Pellit::Audio::DSP::CProcessContext;
    using IConstAudioStreams = Pellit::Audio::DSP::IConstAudioStreams;
    using IAudioStreams = Pellit::Audio::DSP::IAudioStreams;

    explicit CRecordingFilter(int params = 2, int strings = 0, int curves = 0, int surfaces = 0, int properties = 0)
    {
        using namespace Pellit::Audio::DSP;
        using namespace Pellit::DataModel::Objects;
        const CIOConfiguration layouts[] = {CIOConfiguration(2, 1, "Mono SC", nullptr, nullptr),
                                            CIOConfiguration(1, 1, "Mono", nullptr, nullptr)};
        processInfo = CProcessInfo(CIOConfiguration(2, 1, "Main", nullptr, nullptr), 2, layouts, -1);
        inputParams.SetCount(params);
        // The fourth argument differs per parameter so that they can be told apart: with two
        // parameters it is 1.0 for the first and 2.0 for the second.
        for (int i = 0; i < params; ++i)
            inputParams[i] = CParamInfo(ParamTypeReal, 0.0, 10.0, 1.0 + i, "p");
        inputStrings.SetCount(strings);
        for (int i = 0; i < strings; ++i)
            inputStrings[i] = CStringInfo("s", nullptr, "default text");
        inputCurves.SetCount(curves);
        inputSurfaces.SetCount(surfaces);
        inputCustomProperties.SetCount(properties);
    }

    // Copies the record too: a clone starts with the log, history, flags and borrowed pointers its
    // source had at that moment, so clear the log before checking the clone's own calls.
    CRecordingFilter(const CRecordingFilter& other) = default;

    Pellit::Audio::DSP::IFilter* Clone() const override { return new CRecordingFilter(*this); }
    const Pellit::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override
    {
        // One static object serves all instances, so the returned reference outlives the filter it
        // was asked from.
        static const Pellit::Audio::DSP::CFilterProductInfo info("Maker", "Recording");
        return info;
    }
    const Pellit::Audio::DSP::IProcessInfo* GetIOConfigurations() const override { return &processInfo; }

    // lastParams holds only the latest call, paramsHistory the first value of each logged call:
    // values {3, 4} and then {5} leave lastParams at {5} and paramsHistory at {3, 5}. A call
    // without values adds 0.0.
    void UpdateParams(const Pellit::Audio::DSP::IConstParamsValues& values) noexcept override
    {
        Log("params");
        if (!logging)
            return;
        lastParams.clear();
        for (int32_t i = 0; i < values.GetCount(); ++i)
            lastParams.push_back(values.GetValue(i));
        paramsHistory.push_back(values.GetCount() > 0 ? values.GetValue(0) : 0.0);
        // Added in step with paramsHistory, so equal indices belong to the same call. False also
        // stands for no watched outputs; watched ones need at least one item.
        outputsSilentAtParams.push_back(watchedOutputs && watchedOutputs->GetItem(0)->IsSilent());
    }
    void Advance(int32_t frames) noexcept override
    {
        Log("advance");
        advancedFrames += frames;
    }
    void UpdateOutputParams() override { Log("outputParams"); }
    void UpdateOutputData() override { Log("outputData"); }
    void OnInit(const Pellit::Audio::DSP::CFilterInitSettings&) override { Log("init"); }
    void OnReset() override { Log("reset"); }
    void ProcessContext(const CProcessContext& context) noexcept override
    {
        Log("context");
        contextInputs = context.inputs;
        contextVariations = context.variations;
    }
    bool MustProcessSilence() const noexcept override { return mustProcessSilence; }
    // The streams are kept by address, to check which object was passed; counts, samples and
    // stride are copied so that they can be read after the call. Only the first sample of an
    // output is written, the rest stays as it came.
    void ProcessStreams(const IConstAudioStreams& inputs, IAudioStreams& outputs, int32_t frames,
                        const Pellit::Audio::DSP::IConstFilterPropertiesVariations* variations) noexcept override
    {
        Log("streams");
        streamInputs = &inputs;
        streamInputsCount = inputs.GetCount();
        // Without inputs this is -1, as before any call; streamInputsCount tells the two apart,
        // being 0 after such a call.
        streamInputSamples = inputs.GetCount() > 0 ? inputs.GetItem(0)->GetSamplesCount() : -1;
        streamInputStride = inputs.GetCount() > 0 ? inputs.GetItem(0)->GetStride() : -1;
        streamFrames = frames;
        streamVariations = variations;
        // Writes a mark so that a later clear shows.
        for (int32_t c = 0; c < outputs.GetCount(); ++c)
            if (float* p = outputs.GetItem(c)->GetBuffer(); p && outputs.GetItem(c)->GetSamplesCount() > 0)
                p[0] = 0.5f;
    }

    // Logging only while asked: the audio-path checks count allocations.
    void Log(const char* what) noexcept
    {
        if (logging)
            log.push_back(what);
    }

    // Calls logged as params, context, streams give "params,context,streams"; an empty log gives
    // an empty string.
    std::string Joined() const
    {
        std::string s;
        for (const auto& e : log)
            s += (s.empty() ? "" : ",") + e;
        return s;
    }

    void SetTail(int32_t samples) noexcept { tailLength = samples; }
    int64_t GetSilentSamples() const noexcept { return silentSamples; }
    void SetSilentSamples(int64_t n) noexcept { silentSamples = n; }
    int32_t GetInputsCount() const noexcept { return inputsCount; }
    int32_t GetOutputsCount() const noexcept { return outputsCount; }
    double GetSampleRate() const noexcept { return sampleRate; }
    bool IsBypassed() const noexcept { return bypassed; }
    int32_t GetIOConfigurationIndex() const noexcept { return ioConfigurationIndex; }
    CParamInfos& InputParams() noexcept { return inputParams; }
    using CBaseCoreDSPFilter::ClearSilentSamples;
    using CBaseCoreDSPFilter::SetInputParamsInfo;
    using CBaseCoreDSPFilter::SetOutputParamsInfo;

    Pellit::Audio::DSP::CProcessInfo processInfo;
    bool logging = true;
    bool mustProcessSilence = false;
    std::vector<std::string> log;
    std::vector<double> lastParams;
    std::vector<double> paramsHistory;
    std::vector<bool> outputsSilentAtParams;
    // Borrowed: the streams must stay alive while logged UpdateParams calls can arrive, or this
    // must be set back to null.
    const IAudioStreams* watchedOutputs = nullptr;
    int64_t advancedFrames = 0;
    const IConstAudioStreams* streamInputs = nullptr;
    const IConstAudioStreams* contextInputs = nullptr;
    int32_t streamInputsCount = -1;
    int32_t streamInputSamples = -1;
    int32_t streamInputStride = -1;
    int32_t streamFrames = -1;
    const Pellit::Audio::DSP::IConstFilterPropertiesVariations* streamVariations = nullptr;
    const Pellit::Audio::DSP::IConstFilterPropertiesVariations* contextVariations = nullptr;
};

} // namespace ZMTest
