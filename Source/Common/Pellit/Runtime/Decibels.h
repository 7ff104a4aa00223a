#pragma once

#include <cmath>

namespace Pellit::Runtime {

// Multiplying a level in decibels by this gives log2 of the linear amplitude in fixed point with 20
// fraction bits: 2^20 * log2(10) / 20. Computed, not written as a literal, in every unit that uses it.
static const double kDecibelsToLog2Fixed20 = std::log(10.0) * 1048576.0 / (20.0 * std::log(2.0));

} // namespace Pellit::Runtime
