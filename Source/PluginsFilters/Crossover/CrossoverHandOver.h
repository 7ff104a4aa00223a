#pragma once

#include <cstdint>
#include <memory>

#include "PluginsFilters/Crossover/CrossoverBank.h"

namespace Pellit::Audio::DSP::Crossover {

// Moves a crossover to a new cut-off without ringing. The sections' states are past inputs and outputs,
// which mean something else to sections with other poles: new coefficients under old states ring far
// above the signal, the more the lower the cut-off. So a move runs a second split beside the one that
// sounds, at the new cut-off (its compensation allpass too), and fades from the old to the new within
// FadeSeconds; then the bank takes the new split's coefficients and states and runs alone again. Each
// split is complementary on its own and the fade mixes them sample by sample with the same gain, so
// the bands still add up to the input through (a mix of) allpasses, and the output never rises above
// what either split gives. The new split starts from cleared states when the cut-off moves far (its
// start is a signal onset, which never overshoots much), and from the old states for small moves
// (whose ring is small, and which keep the low frequencies' history). A move may change the order too
// (a slope change): the new split then has the new order, starts cleared, and the bank takes that order
// at the hand-over.
//
// A crossover that appears or goes with a change of the band count fades the same way between its split
// and none (band = the whole remainder, nothing left over, no compensation allpass); one that goes
// then passes everything for a hold time more, so that the bands after it play out their latency.
//
// All storage is made at construction and Init; the audio thread runs the moves.
class CCrossoverHandOver
{
public:
    static constexpr double FadeSeconds = 0.01;
    // Moves by more than this factor start the new split from cleared states.
    static constexpr double FarMove = 1.1;

    CCrossoverHandOver(int32_t audioChannels, int32_t maxSlope, int32_t bandsCount);
    CCrossoverHandOver(const CCrossoverHandOver& other);
    CCrossoverHandOver& operator=(const CCrossoverHandOver&) = delete;

    // Frames a block may have (the scratch's length) and the fade's length. Outside streaming.
    void Init(double sampleRate, int32_t capacity);
    int32_t GetCapacity() const noexcept { return capacity; }

    // Kept equal to the bank's: crossovers that go, and those whose order changes, stop moving.
    void SetCrossoverCount(int32_t activeBands) noexcept;
    void SetCrossoverOrder(int32_t c, int32_t order) noexcept;

    // A move under way or waiting for the one under way to end.
    bool IsMoving(int32_t c) const noexcept { return (active[c] | pending[c]) != 0; }
    // The cut-off and order crossover c is to reach; liveW, liveOrder: the bank's. Nothing waits when they
    // are those the move under way reaches, or the bank's while none is.
    void Request(int32_t c, double w, int32_t order, double liveW, int32_t liveOrder) noexcept;
    void Cancel(int32_t c) noexcept;
    // The cut-off and order the latest request asked for.
    double GetTarget(int32_t c) const noexcept { return pending[c] ? pendingW[c] : targetW[c]; }
    int32_t GetTargetOrder(int32_t c) const noexcept { return pending[c] ? pendingOrder[c] : targetOrder[c]; }

    // Crossover c fades in (appearing) or out over the fade, out followed by holdFrames of passing
    // everything. A move under way or waiting on it is dropped.
    void StartFade(int32_t c, bool appearing, int32_t holdFrames) noexcept;
    bool IsFading(int32_t c) const noexcept { return fading[c] != 0; }
    bool IsFadingOut(int32_t c) const noexcept { return fading[c] != 0 && fadingOut[c] != 0; }
    bool AnyFading() const noexcept;
    void EndFade(int32_t c) noexcept { fading[c] = 0; }
    // One block of a fading crossover: the live bank's split mixed with none, with the arguments of
    // Split. True when the fade (and its hold) ended with the block.
    bool FadeSplit(CCrossoverBank& live, int32_t c, int32_t channels, float* const* remainders, float* const* bands,
                   const float* const* accumulators, const int32_t* accStrides, double* const* compensated,
                   int32_t frames) noexcept;

    // One block of crossover c's split (the live bank's and the new one's, mixed) for channels
    // 0 .. channels - 1, remainders rewritten in place. accumulators[i] (null: none) gives AP_c of
    // channel i into compensated[i], mixed the same way. frames <= GetCapacity(). True when the move
    // ended with the block: the bank then holds the new coefficients (for HandedOverW) and states.
    bool Split(CCrossoverBank& live, int32_t c, double liveW, int32_t channels, float* const* remainders,
               float* const* bands, const float* const* accumulators, const int32_t* accStrides,
               double* const* compensated, int32_t frames) noexcept;
    // Frames until the move under way (or the one about to start) ends.
    int64_t FramesLeft(int32_t c) const noexcept { return active[c] ? fadeFrames - elapsed[c] : fadeFrames; }
    // Ends the move at once (blocks beyond the capacity); true when there was one.
    bool Complete(CCrossoverBank& live, int32_t c, double liveW) noexcept;
    double HandedOverW(int32_t c) const noexcept { return targetW[c]; }

private:
    void Start(CCrossoverBank& live, int32_t c, double liveW) noexcept;
    void HandOver(CCrossoverBank& live, int32_t c) noexcept;

    CCrossoverBank incoming;
    int32_t crossovers;
    int32_t sectionsCapacity;
    int32_t capacity = 0;
    int32_t fadeFrames = 1;
    std::unique_ptr<uint8_t[]> active;
    std::unique_ptr<uint8_t[]> pending;
    std::unique_ptr<double[]> targetW;
    std::unique_ptr<double[]> pendingW;
    std::unique_ptr<int32_t[]> targetOrder;
    std::unique_ptr<int32_t[]> pendingOrder;
    std::unique_ptr<int64_t[]> elapsed;
    std::unique_ptr<uint8_t[]> fading;
    std::unique_ptr<uint8_t[]> fadingOut;
    std::unique_ptr<int64_t[]> fadeElapsed;
    std::unique_ptr<int64_t[]> fadeHold;
    // Per audio channel, capacity frames each: the new split's remainder and band, and its compensation.
    std::unique_ptr<float[]> remainderIn;
    std::unique_ptr<float[]> bandIn;
    std::unique_ptr<double[]> compensatedIn;
};

} // namespace Pellit::Audio::DSP::Crossover
