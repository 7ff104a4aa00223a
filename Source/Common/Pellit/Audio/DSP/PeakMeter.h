#pragma once

#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/ParamsValues.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Pellit::Audio::DSP::Filters {

struct CPeakFollowerState
{
    uint32_t holdCounter = 0;
    double level = 0.0; // linear
    bool clip = false;  // latched
};

// The ballistics of one level follower: attack towards a higher input, a hold after each rise, then
// release towards a lower one.
struct CPeakFollower
{
    double releaseCoefficient = 0.0;
    double attackCoefficient = 0.0;
    uint32_t hold = 0;
    // Whole samples, for the tail length only.
    int32_t releaseSamples = 0;

    // A decay in dB per sample: the held level falls by that much towards the input once the hold ran
    // out. No attack: the level jumps to each new peak.
    void SetHoldAndDecay(uint32_t holdSamples, double decay) noexcept;
    // Audio thread: one input sample; true when it clipped (|x| > 1 strictly).
    bool Process(CPeakFollowerState& state, double input) const noexcept;
};

// Inline: the meter's loop keeps the state in registers.
inline bool CPeakFollower::Process(CPeakFollowerState& state, double input) const noexcept
{
    const double a = std::fabs(input);
    if (a > state.level) {
        state.holdCounter = 0;
        state.level = (state.level - a) * attackCoefficient + a;
    } else if (state.holdCounter < hold) {
        ++state.holdCounter;
    } else {
        state.level = (state.level - a) * releaseCoefficient + a;
    }
    const bool clipped = a > 1.0;
    state.clip = state.clip || clipped;
    // Exponents below 2^-1021 (the top ten of the eleven bits clear): denormals and their neighbours.
    if ((std::bit_cast<uint64_t>(state.level) & 0x7FE0000000000000ull) == 0)
        state.level = 0.0;
    return clipped;
}

// Coefficients 10^(-1/t): after t samples the distance to a steady input is a tenth of what it was. A
// time of 0 gives 0, that is an immediate move.
void ComputeMeterCoefficient(CPeakFollower& follower, double attackSamples, uint32_t holdSamples,
                             double releaseSamples) noexcept;

// 10^(dB / 20) by writing the exponent bits: accurate to a few percent, enough for a silence floor.
double FastFromdB(double dB) noexcept;

// Meters the peak level of each input channel: per channel "Peak", "Peak Hold", "Peak Max" in dB and
// "Clipped". Passes no audio. Two trigger inputs clear the clip flags and the maxima on every change.
class CPeakMeter : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        uint32_t channels = 1;
        double minLevel = -60.0;
        double maxLevel = 0.0;
        double maxPeakLevel = 10.0;
        // The outputs go to the editor only.
        uint8_t privateOutputs = 0;
    };

    struct CChannelState : CPeakFollowerState
    {
        double maximum = 0.0; // linear, since the last clear
    };

    static constexpr int32_t OutputsPerChannel = 4;

    explicit CPeakMeter(const CSettings& settings);
    CPeakMeter(const CPeakMeter& other) = default;
    ~CPeakMeter() override = default;

    IFilter* Clone() const override { return new CPeakMeter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo* GetIOConfigurations() const override { return &processInfo; }
    // At most ten seconds.
    int32_t GetTailLength() const noexcept override;
    void UpdateOutputs() override;
    const IConstParamsValues& GetOutputParamsValues() const override;
    const IConstParamsValues& GetPrivateOutputParamsValues() const override;

    void UpdateParams(const IConstParamsValues& values) noexcept override;
    void OnReset() override;
    void ProcessContext(const CProcessContext& context) noexcept override;

    const CChannelState& GetChannelState(int32_t c) const noexcept { return channels[static_cast<size_t>(c)]; }
    const CPeakFollowerState& GetHoldState(int32_t c) const noexcept { return holdStates[static_cast<size_t>(c)]; }
    const CPeakFollower& GetPeakFollower() const noexcept { return peakFollower; }
    const CPeakFollower& GetHoldFollower() const noexcept { return holdFollower; }

private:
    double ToClampeddB(double level, double maximum) const noexcept;

    CProcessInfo processInfo;
    CPeakFollower peakFollower;
    std::vector<CChannelState> channels;
    CPeakFollower holdFollower;
    std::vector<CPeakFollowerState> holdStates;
    bool clipReset = false;
    bool maxReset = false;
    double minLevel;
    double maxLevel;
    double maxPeakLevel;
    CParamsValues outputValues;
};

} // namespace Pellit::Audio::DSP::Filters
