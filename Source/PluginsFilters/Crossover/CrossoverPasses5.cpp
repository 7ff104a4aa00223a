#include "PluginsFilters/Crossover/CrossoverPasses.h"

namespace Pellit::Audio::DSP::Crossover {

// At this length the passes of one cascade take the build's longest compile: each kind compiles in a unit of
// its own (CrossoverPasses5Ramp.cpp, CrossoverPasses5Steady.cpp, CrossoverPasses5SteadyCompensated.cpp).
extern template CFixedPasses FixedFor<5, true>(bool, bool);
extern template CFixedPasses FixedFor<5, false>(bool, bool);

template struct TStagePasses<5>;

} // namespace Pellit::Audio::DSP::Crossover
