#pragma once

#include <cstdint>
#include <vector>

#include "PluginsFilters/Crossover/CrossoverBank.h"
#include "PluginsFilters/Crossover/CrossoverHandOver.h"

namespace Pellit::Audio::DSP::Crossover {

// The band-split policy of a multiband filter: which crossover moves how (at once, by a ramp the
// sections follow, by a hand-over, by a fade of the band count), the bank and hand-over that run it,
// and the allpass compensation made during a split for the band's summation. The owner keeps the band
// count in force and hands it in; it gives each block's buffers per channel before a split.
//
// All storage is made at construction and Init; the audio thread runs everything but those two.
class CBandSplitter
{
public:
    // A band is silent only when no sample exceeds this (the crossovers' ring estimate uses it too).
    static constexpr float SilenceLevel = 1e-10f;
    // Channels whose ramped or moving splits share one set of tables, from buffer pointers on the stack.
    static constexpr int32_t RampChannelsMax = 8;

    CBandSplitter(int32_t audioChannels, int32_t maxSlope, int32_t bandsCount);
    CBandSplitter(const CBandSplitter& other) = default;
    CBandSplitter& operator=(const CBandSplitter&) = delete;

    // Blocks up to capacity frames; splitChannels of the bank's channels split, outputChannels get
    // compensation. Every move ends at its target. Outside streaming.
    void Init(double sampleRate, int32_t capacity, int32_t splitChannels, int32_t outputChannels);

    const CCrossoverBank& GetBank() const noexcept { return bank; }
    CCrossoverBank& GetBank() noexcept { return bank; }
    bool IsMoving(int32_t c) const noexcept { return handOver.IsMoving(c) || handOver.IsFading(c); }
    bool IsCountFading() const noexcept { return countFading; }
    bool AnyFading() const noexcept { return handOver.AnyFading(); }
    // Whether blocks of frames frames can fade or move (the scratch holds them).
    bool FitsScratch(int32_t frames) const noexcept
    {
        return frames <= streamCapacity && frames <= handOver.GetCapacity() && splitChannels <= RampChannelsMax;
    }
    // Frames the active crossovers ring for after the input stops.
    int32_t GetRing() const noexcept { return crossoverRing; }
    // The crossovers' responses changed since the last ClearResponsesChanged.
    bool ResponsesChanged() const noexcept { return responsesChanged; }
    void ClearResponsesChanged() noexcept { responsesChanged = false; }

    // Crossover c's parameters ask for cut-off w (radians per sample) and order; the band count asked
    // for is bands.
    void Want(int32_t c, double w, int32_t order) noexcept;
    void WantBands(int32_t bands) noexcept { wantedBands = bands; }
    // The band count's change, step one: a fade under way ends first while nothing streams (else the
    // change waits). True when the count is then to change, by StartBandCount.
    bool SettleForBandCount(int32_t& activeBands, bool statesLive) noexcept;
    // The band count goes to the one asked for: at once while the states are not live, else by fading
    // crossovers in or out, those that go holding holdFrames more.
    void StartBandCount(int32_t& activeBands, bool statesLive, int32_t holdFrames) noexcept;
    // A fade of the band count ended (true when the bands that faded out go now).
    bool EndCountFade(int32_t& activeBands) noexcept;
    // A fade of the band count ends now.
    void SettleCountFade(int32_t& activeBands) noexcept;
    // The active crossovers take what their parameters ask for: at once, or by hand-overs.
    void ApplyCrossovers(int32_t activeBands, bool statesLive, bool sounding) noexcept;
    // Every move ends now at its target (states silent or cleared).
    void SettleMoves() noexcept;
    // Clears every state and ends every move.
    void Reset() noexcept;

    // The block's ramp of crossover k: its start (when given) and increments per sample; the number of
    // ramp terms in use.
    int32_t SetRamp(int32_t k, bool hasStart, double startW, double d1, double d2) noexcept;
    // Channel ch's buffers for the next split: its remainder (rewritten in place), its band, and the
    // output the earlier splits accumulated (null where it has none).
    void PointChannel(int32_t ch, float* remainder, float* band, const float* accumulator, int32_t accStride) noexcept
    {
        const size_t i = static_cast<size_t>(ch);
        remainders[i] = remainder;
        bands[i] = band;
        accumulators[i] = accumulator;
        accStrides[i] = accStride;
    }
    // Band k out of the remainder of every split channel; with compensate, AP_k of the accumulated
    // outputs is made in the same pass.
    void SplitBand(int32_t k, int32_t frames, int32_t terms, bool compensate, bool sounding) noexcept;
    // destination = band + AP(accumulated destination) of crossover (none when < 0) for output ch.
    void SumBand(int32_t crossover, int32_t ch, const float* band, float* destination, int32_t stride,
                 int32_t frames) noexcept;

private:
    // A ramp faster than this (its change of ln w per sample over its least w) is taken as a move: the
    // sections' states cannot follow it, the less the lower the cut-off (the longer the sections ring).
    static constexpr double FastestRamp = 0.05;
    // The compensation allpass takes a ramp's end coefficients for the whole block, and a ramp's end
    // value applies at once after it: a ramp that moves the cut-off by more than this factor within one
    // block, starts that far from the coefficients in force or ends that far from its end value is taken
    // as a move too.
    static constexpr double LargestRampStep = 1.25;
    // Whether crossover c's coefficients go to w through a hand-over rather than at once.
    bool MovesTo(int32_t c, double w, bool sounding) const noexcept;
    // The ramp of crossover k over frames frames: its w at the end, and whether it is too fast to follow.
    bool FastRamp(int32_t k, int32_t frames, int32_t terms, double& endW) const noexcept;
    // The bank took a hand-over's coefficients.
    void HandedOver(int32_t k) noexcept;
    // Band k while crossover k moves; false (nothing done) when the block is to split as a still one.
    bool SplitMoving(int32_t k, int32_t frames, bool compensate) noexcept;
    // Band k while crossover k fades in or out with a change of the band count.
    void SplitFading(int32_t k, int32_t frames, bool compensate) noexcept;
    // The accumulators of a moving or fading split and their compensation targets (compensatedReady set).
    void PointSplitStreams(bool compensate, const float** accs, int32_t* strides, double** comps) noexcept;
    // The crossovers from activeBands - 1 up to those of bands take the coefficients they are set to.
    void SetCrossoverCount(int32_t bands) noexcept;
    void SetUpCrossover(int32_t c) noexcept;

    int32_t bandsCount;
    CCrossoverBank bank;
    CCrossoverHandOver handOver;
    CCrossover rampScratch;
    std::vector<double> rampW;
    std::vector<double> rampD1;
    std::vector<double> rampD2;
    // Per crossover, the w its coefficients were last computed for, while nothing else changed them:
    // an automated block's start meets the values the previous block ended with.
    std::vector<double> coefficientsW;
    std::vector<uint8_t> coefficientsValid;
    // Per crossover, the w of the coefficients in force (after a ramp: its last), NaN before any.
    std::vector<double> liveW;
    // Per crossover, the cut-off and order its parameters ask for, and the band count asked for.
    std::vector<double> wantedW;
    std::vector<int32_t> wantedOrder;
    int32_t wantedBands;
    // A fade of the band count runs; the count it ends at.
    bool countFading = false;
    int32_t fadeBands = 1;
    // The block's buffers per split channel.
    std::vector<float*> remainders;
    std::vector<float*> bands;
    std::vector<const float*> accumulators;
    std::vector<int32_t> accStrides;
    // AP_k of the outputs per output channel, made during the split of band k.
    std::vector<double> compensated;
    std::vector<uint8_t> compensatedReady;
    int32_t streamCapacity = 0;
    int32_t splitChannels = 0;
    int32_t crossoverRing = 0;
    bool responsesChanged = true;
};

} // namespace Pellit::Audio::DSP::Crossover
