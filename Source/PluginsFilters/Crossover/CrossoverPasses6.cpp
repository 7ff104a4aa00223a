#include "PluginsFilters/Crossover/CrossoverPasses.h"

namespace Pellit::Audio::DSP::Crossover {

// At this length the passes of one cascade take the build's longest compile: each kind compiles in a unit of
// its own (CrossoverPasses6Ramp.cpp, CrossoverPasses6Steady.cpp, CrossoverPasses6SteadyCompensated.cpp).
extern template CFixedPasses FixedFor<6, true>(bool, bool);
extern template CFixedPasses FixedFor<6, false>(bool, bool);

template struct TStagePasses<6>;

} // namespace Pellit::Audio::DSP::Crossover
