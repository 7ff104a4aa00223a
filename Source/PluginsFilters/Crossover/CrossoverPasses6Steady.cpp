/*
 * Compiles the six-stage steady pass that splits without compensation, and the selector FixedFor
 * that hands out steady passes.
 */
#include "PluginsFilters/Crossover/CrossoverPasses.h"

namespace Pellit::Audio::DSP::Crossover {

// clang-format off
extern template void TFixedPass<6, CPassShape{.compensation = true}>::Run(const CPipeline&, CLaneStates&, const CStreams&, int32_t, const CRampTables*) noexcept;
// FixedFor<6, false> below takes this Run's address; declared extern, it stays a reference instead
// of being instantiated here.
extern template void TFixedPass<6, CPassShape{.lowPass = true, .allPass = true, .compensation = true}>::Run(const CPipeline&, CLaneStates&, const CStreams&, int32_t, const CRampTables*) noexcept;
template void TFixedPass<6, CPassShape{.lowPass = true, .allPass = true}>::Run(const CPipeline&, CLaneStates&, const CStreams&, int32_t, const CRampTables*) noexcept;
// clang-format on
template CFixedPasses FixedFor<6, false>(bool, bool);

} // namespace Pellit::Audio::DSP::Crossover
