#include "PluginsFilters/Crossover/CrossoverPasses.h"

namespace Pellit::Audio::DSP::Crossover {

// clang-format off
template void TFixedPass<5, CPassShape{.lowPass = true, .allPass = true, .compensation = true}>::Run(const CPipeline&, CLaneStates&, const CStreams&, int32_t, const CRampTables*) noexcept;
// clang-format on

} // namespace Pellit::Audio::DSP::Crossover
