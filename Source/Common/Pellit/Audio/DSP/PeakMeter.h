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

    // Deferred stepping: a block only records each channel's levels, and the owner steps them together
    // with meters of its own once its block has run, before anything reads the meter; whatever would
    // change the step (new ballistics, a reset, a longer block, a second block) runs what is pending
    // first. Audio thread.
    void SetDeferred(bool deferred) noexcept;
    // The frames of the recorded block, 0 when nothing is pending. Audio thread.
    int32_t GetPendingFrames() const noexcept { return pendingFrames; }
    // Channel c's recorded levels; null when the channel's stepping was skipped. Audio thread.
    const double* GetPendingLevels(int32_t c) const noexcept;
    // The owner's stepping result for channel c: the followers' states and the maximum. Audio thread.
    void SetSteppedState(int32_t c, const CPeakFollowerState& peak, const CPeakFollowerState& hold,
                         double maximum) noexcept;
    // Drops the record once the owner stepped it. Audio thread.
    void ClearPending() noexcept { pendingFrames = 0; }

    const CChannelState& GetChannelState(int32_t c) const noexcept { return channels[static_cast<size_t>(c)]; }
    const CPeakFollowerState& GetHoldState(int32_t c) const noexcept { return holdStates[static_cast<size_t>(c)]; }
    const CPeakFollower& GetPeakFollower() const noexcept { return peakFollower; }
    const CPeakFollower& GetHoldFollower() const noexcept { return holdFollower; }

protected:
    void OnInit(const CFilterInitSettings& settings) override;

private:
    // Blocks recorded when the owner gives no maximum block size.
    static constexpr int32_t DefaultBlockCapacity = 4096;

    double ToClampeddB(double level, double maximum) const noexcept;
    void StepChannel(int32_t c, const float* samples, int32_t stride, int32_t frames) noexcept;
    void RunPending() noexcept;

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
    bool deferred = false;
    int32_t pendingFrames = 0;
    int32_t pendingCapacity = 0;
    // Per channel, pendingCapacity levels; sized at Init.
    std::vector<double> pendingLevels;
    std::vector<uint8_t> pendingChannels;
};

} // namespace Pellit::Audio::DSP::Filters
