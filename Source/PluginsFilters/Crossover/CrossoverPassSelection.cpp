/*
 * Turns the stage count of a packed pipeline, known only at run time, into calls of passes
 * compiled for 1 to 8 stages. RunPipeline runs with fixed coefficients, and null input pointers
 * tell it which chains to leave out. RunRamp runs a split whose coefficients follow the tables, in
 * one go or, for long low-pass chains, as a first pass and then the rest. Filter states carry over
 * between calls in the caller's lanes.
 */
#include "PluginsFilters/Crossover/CrossoverPassSelection.h"

#include "PluginsFilters/Crossover/CrossoverKernels.h"
#include "PluginsFilters/Crossover/CrossoverPasses.h"

// Which compiled pass runs a pipeline: by its stage count, whether it splits, compensates or ramps.
namespace Pellit::Audio::DSP::Crossover {

namespace {

// The switch makes the stage count a template argument, so each pass has its layout at compile
// time. Any other count yields null pointers, which the callers test before calling.
template <bool Ramp>
CFixedPasses SelectFixed(int32_t stages, bool split, bool compensation) noexcept
{
    switch (stages) {
    case 1:
        return TStagePasses<1>::Fixed(Ramp, split, compensation);
    case 2:
        return TStagePasses<2>::Fixed(Ramp, split, compensation);
    case 3:
        return TStagePasses<3>::Fixed(Ramp, split, compensation);
    case 4:
        return TStagePasses<4>::Fixed(Ramp, split, compensation);
    case 5:
        return TStagePasses<5>::Fixed(Ramp, split, compensation);
    case 6:
        return TStagePasses<6>::Fixed(Ramp, split, compensation);
    case 7:
        return TStagePasses<7>::Fixed(Ramp, split, compensation);
    case 8:
        return TStagePasses<8>::Fixed(Ramp, split, compensation);
    default:
        return {nullptr, nullptr};
    }
}

// Starts at 5 because TPassShape gives a low-pass chain (2 L + 3) / 4 vectors: 11 / 4 = 2 for four
// stages, 13 / 4 = 3 for five, the first count above two.
CSplitRampPasses SelectSplitRamp(int32_t stages) noexcept
{
    switch (stages) {
    case 5:
        return TStagePasses<5>::SplitRamp();
    case 6:
        return TStagePasses<6>::SplitRamp();
    case 7:
        return TStagePasses<7>::SplitRamp();
    case 8:
        return TStagePasses<8>::SplitRamp();
    default:
        return {nullptr, nullptr};
    }
}

} // namespace

void RunPipeline(const CPipeline& p, CLaneStates& lanes, const float* remainder, int32_t remStride,
                 const float* accumulator, int32_t accStride, double* lowPassOut, double* allPassOut,
                 double* compensationOut, int32_t n) noexcept
{
    if (n <= 0 || (remainder == nullptr && accumulator == nullptr))
        return;
    // Pack makes a pipeline usable only for the orders the passes are built for.
    const CFixedPasses fixed = SelectFixed<false>(p.stages, remainder != nullptr, accumulator != nullptr);
    if (fixed.lowPass)
        fixed.lowPass(p, lanes, {remainder, remStride, accumulator, accStride, lowPassOut, allPassOut, compensationOut},
                      n, nullptr);
    // Runs on the same lanes after the low-pass call, with no low-pass output to write.
    if (fixed.allPass)
        fixed.allPass(p, lanes, {remainder, remStride, accumulator, accStride, nullptr, allPassOut, compensationOut}, n,
                      nullptr);
}

void RunRamp(const CPipeline& p, CRampLanes& lanes, const float* remainder, const CRampTables& tables,
             double* lowPassOut, double* allPassOut, double* middle, int32_t n) noexcept
{
    if (n <= 0)
        return;
    if (SplitsLowPass(p)) {
        const CSplitRampPasses passes = SelectSplitRamp(p.stages);
        if (!passes.lowPass1)
            return;
        // The cascade's first pass runs in the allpass chain's lanes, so its output leaves through
        // the allpass slot, into middle.
        passes.lowPass1(p, lanes.lowPass[0], {remainder, 1, nullptr, 0, nullptr, middle, nullptr}, n, &tables);
        // The copy shares the coefficient scratch that the first pass has just filled, so this
        // order must stay; only its input differs.
        CRampTables second = tables;
        second.input = middle;
        passes.rest(p, lanes.lowPass[1], lanes.split, remainder, &second, lowPassOut, allPassOut, n);
        return;
    }
    const CFixedPasses fixed = SelectFixed<true>(p.stages, true, false);
    if (fixed.lowPass)
        fixed.lowPass(p, lanes.split, {remainder, 1, nullptr, 0, lowPassOut, allPassOut, nullptr}, n, &tables);
    if (fixed.allPass)
        fixed.allPass(p, lanes.split, {remainder, 1, nullptr, 0, nullptr, allPassOut, nullptr}, n, &tables);
}

} // namespace Pellit::Audio::DSP::Crossover
