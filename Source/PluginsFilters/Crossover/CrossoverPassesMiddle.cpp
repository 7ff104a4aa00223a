/*
 * Holds the explicit instantiation definitions for cascades of five and six stages.
 */
#include "PluginsFilters/Crossover/CrossoverPasses.h"

namespace Pellit::Audio::DSP::Algorithm::Kernels::Passes {

template struct TStagePasses<5>;
template struct TStagePasses<6>;

} // namespace Pellit::Audio::DSP::Algorithm::Kernels::Passes
