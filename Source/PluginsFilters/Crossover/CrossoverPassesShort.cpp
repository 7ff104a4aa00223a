/*
 * Instantiates every pass for one to four stages, where SplitRamp returns null passes.
 */
#include "PluginsFilters/Crossover/CrossoverPasses.h"

namespace Pellit::Audio::DSP::Crossover {

template struct TStagePasses<1>;
template struct TStagePasses<2>;
template struct TStagePasses<3>;
template struct TStagePasses<4>;

} // namespace Pellit::Audio::DSP::Crossover
