#include "PluginsFilters/Crossover/CrossoverPasses.h"

namespace Pellit::Audio::DSP::Crossover {

// At this length the passes of one cascade take the build's longest compile: each kind compiles in a unit of
// its own (CrossoverPasses7Ramp.cpp, CrossoverPasses7Steady.cpp, CrossoverPasses7SteadyCompensated.cpp).
extern template CFixedPasses FixedFor<7, true>(bool, bool);
extern template CFixedPasses FixedFor<7, false>(bool, bool);

template struct TStagePasses<7>;

} // namespace Pellit::Audio::DSP::Crossover
