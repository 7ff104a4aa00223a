#pragma once

#include <cstdint>

namespace Pellit::DataModel::Objects {

// Parameter type codes: 0 boolean, 1 integer (also enumerations), 2 real, 3 trigger (two states, like
// 0). Any other code is treated as real.

// Types 0 and 3 snap to max strictly above the middle of the range, else to min (nothing is clamped);
// type 1 rounds halves away from zero, a zero of either sign giving +0; other types are unchanged.
double QuantizeParamValue(double value, double min, double max, int32_t type) noexcept;

// Reads a typed text ("C" locale): type 1 a base-10 integer, types 0 and 3 an integer or exactly
// "true", "yes", "false" or "no", other types a real. Leading white space is skipped and what follows
// the number is ignored. False leaves value unchanged.
bool ParseValueText(const char* text, double* value, int32_t type) noexcept;

// Stores through text a new array (array new) with the value in "%.0f" for types 0, 1 and 3 and
// "%.2f" otherwise; the caller frees it with delete[].
void FormatNumberText(double value, char** text, int32_t type);

// x rounded to n significant digits (n <= 0: to an integer), halves away from zero. Because the digit
// count of x truncates toward zero, values below 0.1 keep one digit fewer. NaN and infinities, and
// digit counts beyond what a double can scale, give x unchanged.
double RoundToSignificantDigits(double x, int32_t digits) noexcept;

} // namespace Pellit::DataModel::Objects
