#pragma once

#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/FFTAnalyzer.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Containers/PointersValueVector.h"
#include "Common/Pellit/Math/LUTFunction.h"

#include <cstdint>
#include <vector>

namespace Pellit::Audio::DSP::Filters {

// Measures the spectrum of each input channel and publishes, per channel, an "Instant Spectrum" and
// a "Max Spectrum" curve (frequency in Hz to level in dB). Passes no audio.
class CSpectrumAnalyzer : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        uint32_t channels = 1;
        double minFrequency = 20.0;
        double maxFrequency = 22000.0;
        double floorLevel = -120.0;
        // Averages every channel into one analysis (with more than one channel).
        uint8_t sumChannels = 0;
        // 0 to 1 shifts the analysis frames by that fraction of a frame; negative draws a random one.
        double phase = -1.0;
    };

    using CEngine = Algorithm::TFFTAnalyzer<float, double>;
    using CCurve = Math::TLUTFunction<Math::CDoubleSplineTable>;

    // The highest precision and speed the parameters allow; Init reserves for them.
    static constexpr int32_t MaxPrecision = 10;
    static constexpr double MaxSpeed = 200.0;
    static constexpr double MaxAnalysedFrequency = 22000.0;

    // The seed of the random phase; the calendar time in seconds unless a test replaces it.
    static uint32_t (*seedSource)();

    explicit CSpectrumAnalyzer(const CSettings& settings);
    CSpectrumAnalyzer(const CSpectrumAnalyzer& other);
    ~CSpectrumAnalyzer() override = default;

    IFilter* Clone() const override { return new CSpectrumAnalyzer(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo* GetIOConfigurations() const override { return &processInfo; }
    int32_t GetTailLength() const noexcept override;
    void UpdateOutputObjects() override;
    const IConstFunctionValues& GetOutputCurvesValues() const override { return outputValues; }
    IDirtyFlags& GetOutputCurvesDirty() override { return outputDirty; }

    void UpdateParams(const IConstParamsValues& values) noexcept override;
    void Advance(int32_t frames) noexcept override;
    void UpdateOutputData() override;
    void OnInit(const CFilterInitSettings& settings) override;
    void OnReset() override;
    void ProcessStreams(const IConstAudioStreams& inputs, IAudioStreams& outputs, int32_t frames,
                        const IConstFilterPropertiesVariations* variations) noexcept override;

    // The FFT size for a precision at a sample rate: 2^(P + 4) at 44.1 kHz, scaled with the rate to
    // the nearer power of two, never below 4.
    static int32_t ComputeFFTSize(int32_t precision, double sampleRate) noexcept;
    // Frame slots for a size and speed (%) at a sample rate; at least 1.
    static int32_t ComputeSlotsCount(int32_t size, double speed, double sampleRate) noexcept;

    int32_t GetEnginesCount() const noexcept { return static_cast<int32_t>(engines.size()); }
    const CEngine& GetEngine(int32_t k) const noexcept { return engines[static_cast<size_t>(k)]; }
    bool IsSumMode() const noexcept { return sumMode; }

private:
    void BindOutputs();

    CProcessInfo processInfo;
    std::vector<CEngine> engines;
    Containers::TPointersValueVector<const Math::IFunction> outputValues;
    CDirtyFlags outputDirty;
    std::vector<CCurve> instantCurves;
    std::vector<CCurve> maxCurves;
    std::vector<uint8_t> changed;
    double minFrequency;
    double maxFrequency;
    double floorLevel;
    bool sumMode;
    std::vector<int32_t> readOffsets;
    float averageFactor = 0.0f;
    bool randomPhase;
};

} // namespace Pellit::Audio::DSP::Filters
