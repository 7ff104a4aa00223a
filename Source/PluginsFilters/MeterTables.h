#pragma once

// The dB readings of the band meters: two 2048-point tables of 20 log10 x, built once per process on
// first use and shared by every channel. A level below 0.001 reads -60 dB, one above 1.0 reads 0 dB on
// the level table; the over table covers 1.0 to +10 dB.
namespace PluginsFilters {

double MeterLevelTodB(double level) noexcept;
double MeterOverTodB(double level) noexcept;

} // namespace PluginsFilters
