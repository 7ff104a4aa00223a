#include "PluginsFilters/Crossover/CrossoverPasses.h"

namespace Pellit::Audio::DSP::Crossover {

// At this length the passes of one cascade take the build's longest compile: each kind compiles in a unit of
// its own (CrossoverPasses8Ramp.cpp, CrossoverPasses8Steady.cpp, CrossoverPasses8SteadyCompensated.cpp).
extern template CFixedPasses FixedFor<8, true>(bool, bool);
extern template CFixedPasses FixedFor<8, false>(bool, bool);

template struct TStagePasses<8>;

} // namespace Pellit::Audio::DSP::Crossover
