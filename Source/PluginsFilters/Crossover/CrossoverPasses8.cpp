#include "PluginsFilters/Crossover/CrossoverPasses.h"

namespace Pellit::Audio::DSP::Algorithm::Kernels::Passes {

template struct TStagePasses<8>;

} // namespace Pellit::Audio::DSP::Algorithm::Kernels::Passes
