#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "PluginsFilters/Crossover/BandCrossover.h"

namespace Pellit::Audio::DSP::Crossover {

// The crossover bank of a multiband filter: crossover records, per-audio-channel states and the fast
// kernels. All storage for the largest band count and order is made at construction: counts and
// orders only move within it.
class CCrossoverBank
{
public:
    // Frames per kernel pass; longer blocks are cut into passes of this size.
    static constexpr int32_t ChunkFrames = 512;
    // The same while a cut-off ramps (even, so that every pass starts on a coefficient set).
    static constexpr int32_t RampChunkFrames = 512;

    CCrossoverBank(int32_t audioChannels, int32_t maxSlope, int32_t bandsCount);
    CCrossoverBank(const CCrossoverBank& other);
    CCrossoverBank& operator=(const CCrossoverBank&) = delete;
    ~CCrossoverBank();

    int32_t GetCrossoverCount() const noexcept { return crossoverCount; }
    int32_t GetCapacity() const noexcept { return bandsCount - 1; }
    int32_t GetAudioChannels() const noexcept { return audioChannels; }
    int32_t GetMaxSlope() const noexcept { return maxSlope; }
    CCrossover& GetCrossover(int32_t c) noexcept { return *crossovers[c]; }
    const CCrossover& GetCrossover(int32_t c) const noexcept { return *crossovers[c]; }
    int32_t GetOrder(int32_t c) const noexcept { return orders[c]; }

    // Crossovers max(A - 1, 0), per channel triples max(A - 1, 0) and compensations max(A - 2, 0);
    // entries that appear start cleared and without sections.
    void SetCrossoverCount(int32_t activeBands) noexcept;
    // Keeps existing states; added sections start cleared, and the first-order state when N becomes
    // odd and larger. The caller computes the coefficients next.
    void SetCrossoverOrder(int32_t c, int32_t order) noexcept;
    void ComputeCoefficients(int32_t c, double w) noexcept;
    void ResetFilterStates() noexcept;
    // Frames the active crossovers together need to ring down below level (an upper estimate).
    int32_t RingFrames(double level) const noexcept;
    // After the coefficients of crossover c were written directly (a ramp).
    void CoefficientsChanged(int32_t c) noexcept { Repack(c); }

    // States: triple 0..2 = low-pass pass 1, pass 2, allpass of crossover c; compensation c - 1. Between
    // blocks the vector kernels keep a crossover's states in their lanes; these bring them back first,
    // and the reference holds them until the next Split, Compensate or Sum of that crossover and channel.
    // The audio thread, or any thread while nothing streams.
    CCascadeState& SplitState(int32_t channel, int32_t c, int32_t which) noexcept;
    CCascadeState& CompensationState(int32_t channel, int32_t c) noexcept;

    // Band c out of the remainder (read and rewritten in place when remainderOut == remainderIn). When
    // accumulator is given (c >= 1), AP_c(accumulator) is computed in the same pass with the
    // compensation state of the channel into compensated: the summation then only adds.
    void Split(int32_t c, int32_t channel, const float* remainderIn, int32_t inStride, float* band, int32_t bandStride,
               float* remainderOut, int32_t outStride, int32_t frames, const float* accumulator, int32_t accStride,
               double* compensated) noexcept;
    // compensated = AP_c(accumulator) through compensation state c - 1 of the channel.
    void Compensate(int32_t c, int32_t channel, const float* accumulator, int32_t accStride, double* compensated,
                    int32_t frames) noexcept;
    // destination = flush(band + AP_c(accumulator)) as floats, in passes of the bank's scratch; c < 0 or
    // c beyond the active crossovers: no allpass.
    void Sum(int32_t c, int32_t channel, const float* accumulator, int32_t accStride, const float* band,
             int32_t bandStride, float* destination, int32_t destStride, int32_t frames) noexcept;
    // Band c out of the remainder (rewritten in place) while its cut-off ramps, with the result of
    // SplitReference: w and its increments (rampTerms of them used) advance every sample, the
    // coefficients follow after odd samples and are left as the last ones computed. Audio thread.
    void SplitRamp(int32_t c, int32_t channel, float* remainder, float* band, int32_t frames, double* rampW,
                   double* rampD1, double* rampD2, int32_t rampTerms) noexcept;
    // SplitRamp for channels firstChannel .. firstChannel + channels - 1 (remainders[i], bands[i] those of
    // channel firstChannel + i), each from the same coefficients and ramp values; the ramp and the
    // coefficients are left as after one. The channels share the ramp's sines and lane tables. False, with
    // nothing done, where the vector kernels do not take the ramp: SplitRamp then takes each channel
    // apart, the coefficients put back between them. Audio thread.
    bool SplitRampChannels(int32_t c, int32_t firstChannel, int32_t channels, float* const* remainders,
                           float* const* bands, int32_t frames, double* rampW, double* rampD1, double* rampD2,
                           int32_t rampTerms) noexcept;
    // destination = flush(band + compensated) as floats.
    static void AddCompensated(const double* compensated, const float* band, int32_t bandStride, float* destination,
                               int32_t destStride, int32_t frames) noexcept;

    // Whether the vector kernels run on this machine (else the per-sample form runs everywhere).
    static bool HasFastKernels() noexcept;
    // Tests: force the per-sample form (which reaches the states through the accessors above).
    void SetUseFastKernels(bool use) noexcept { useFast = use && HasFastKernels(); }
    bool UsesFastKernels() const noexcept { return useFast; }

private:
    struct CPacked;
    struct CHeldLanes;
    struct CRampScratch;
    void Allocate();
    void CopyStatesFrom(const CCrossoverBank& other) noexcept;
    void Repack(int32_t c) noexcept;
    CCascadeState* StatesOf(int32_t channel) noexcept;
    CCascadeState& SplitStateAt(int32_t channel, int32_t c, int32_t which) noexcept;
    CCascadeState& CompensationStateAt(int32_t channel, int32_t c) noexcept;
    // The vector kernels' lanes of crossover c and the channel, loaded from the cascade states when the
    // lanes do not hold them.
    CHeldLanes& LanesOf(int32_t channel, int32_t c) noexcept;
    ptrdiff_t LanesIndex(int32_t channel, int32_t c) const noexcept
    {
        return static_cast<ptrdiff_t>(channel) * std::max(bandsCount - 1, 1) + c;
    }
    // Lanes that hold a crossover's states are stored back to the cascade states and let go.
    void Settle(int32_t channel, int32_t c) noexcept;
    void SettleCrossover(int32_t c) noexcept;

    int32_t audioChannels;
    int32_t maxSlope;
    int32_t bandsCount;
    int32_t sectionsCapacity;
    int32_t crossoverCount;
    bool useFast;
    std::unique_ptr<std::unique_ptr<CCrossover>[]> crossovers;
    std::unique_ptr<int32_t[]> orders;
    // Per channel: (bandsCount - 1) triples, then (bandsCount - 2) compensations.
    int32_t statesPerChannel;
    std::unique_ptr<CCascadeState[]> states;
    std::unique_ptr<CSectionState[]> sectionStates;
    // Lane-packed coefficients per crossover, and block scratch.
    CPacked* packed;
    // Per channel and crossover: lane states kept across blocks, and whether they hold the states (the
    // cascade states are then stale).
    CHeldLanes* heldLanes;
    std::unique_ptr<uint8_t[]> held;
    double* scratch;
    std::unique_ptr<CRampScratch> rampScratch;
};

} // namespace Pellit::Audio::DSP::Crossover
