#pragma once

#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Containers/PointersValueVector.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Math/ConstantFunction.h"

#include <cstdint>
#include <vector>

namespace Pellit::Audio::DSP::Filters {

class CGain;

// Gathers one sample of every input channel into a frame, lets the gain work on it and scatters it to
// the outputs, so that inputs and outputs may differ in count and stride.
class CFrameProcessor
{
public:
    CFrameProcessor(int32_t inputs, int32_t outputs) { Configure(inputs, outputs); }

    // Not on the audio thread.
    void Configure(int32_t inputs, int32_t outputs);
    // Audio thread: one block; nothing when the context lacks streams.
    void Process(CGain& gain, const CProcessContext& context) noexcept;

    int32_t GetInputsCount() const noexcept { return inputs; }
    int32_t GetOutputsCount() const noexcept { return outputs; }

private:
    std::vector<float> frame;
    std::vector<const float*> inputBuffers;
    std::vector<int32_t> inputStrides;
    std::vector<int32_t> inputPositions;
    std::vector<float*> outputBuffers;
    std::vector<int32_t> outputStrides;
    std::vector<int32_t> outputPositions;
    int32_t inputs = 0;
    int32_t outputs = 0;
};

// Multiplies every channel by one gain set in dB. Within a block it follows the variations sample by
// sample: one row steps the linear gain geometrically (linear in dB), two rows give a quadratic in dB.
class CGain : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        uint32_t channels = 1;
        double minGain = -60.0;
        double maxGain = 60.0;
        Core::CCharString valueFormat = "%+.2f";
    };

    // Room for this many ramp factors above the gain itself.
    static constexpr int32_t MaxRampOrder = 3;

    explicit CGain(const CSettings& settings);
    CGain(const CGain& other);
    ~CGain() override = default;

    IFilter* Clone() const override { return new CGain(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo* GetIOConfigurations() const override { return &processInfo; }
    void UpdateOutputObjects() override;
    const IConstFunctionValues& GetOutputCurvesValues() const override { return outputValues; }
    IDirtyFlags& GetOutputCurvesDirty() override { return outputDirty; }

    void UpdateParams(const IConstParamsValues& values) noexcept override;
    void OnInit(const CFilterInitSettings& settings) override;
    void ProcessContext(const CProcessContext& context) noexcept override;

    // g[i] = FromdB of the row's one value; a row of another size leaves it.
    void ApplyRampTerm(const IConstParamsValues& row, int32_t i) noexcept;
    void StepRamp(int32_t i) noexcept { gains[i] *= gains[i + 1]; }
    void ProcessFrame(float* frame, int32_t outputs) const noexcept;

    float GetCurrentGain() const noexcept { return gains[0]; }

private:
    friend class CFrameProcessor;

    void BindOutputs() noexcept;

    CFrameProcessor frameProcessor;
    float gains[MaxRampOrder + 1] = {1.0f, 1.0f, 1.0f, 1.0f};
    Math::CConstantFunction gainResponse{1.0};
    Math::CConstantFunction phaseResponse{0.0};
    Containers::TPointersValueVector<const Math::IFunction> outputValues{2};
    CDirtyFlags outputDirty{2};
    CProcessInfo processInfo;
};

} // namespace Pellit::Audio::DSP::Filters
