#pragma once

#include "PluginsFilters/Crossover/CrossoverKernels.h"

// Shared by the kernels and the choice of their passes only.
namespace Pellit::Audio::DSP::Crossover {

// A ramp of long cascades: a low-pass chain of more than two vectors, with the coefficient work beside
// it, spills its states; each pass of the low-pass cascade then runs on its own in the allpass chain's
// lanes, as three passes of at most two vectors.
inline bool SplitsLowPass(const CPipeline& p) noexcept { return p.chainVectors[0] > 2; }

} // namespace Pellit::Audio::DSP::Crossover
