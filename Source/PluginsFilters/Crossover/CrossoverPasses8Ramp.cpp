#include "PluginsFilters/Crossover/CrossoverPasses.h"

namespace Pellit::Audio::DSP::Crossover {

// clang-format off
template void TFixedPass<8, CPassShape{.compensation = true}>::Run(const CPipeline&, CLaneStates&, const CStreams&, int32_t, const CRampTables*) noexcept;
// clang-format on
template CFixedPasses FixedFor<8, true>(bool, bool);

} // namespace Pellit::Audio::DSP::Crossover
