#pragma once

#include <cstdint>

namespace Pellit::CoreUtilities {

// Parameter type codes: 0 boolean, 1 integer or enumeration, 2 real, 3 a second two-state type
// (treated like 0). Any other code is treated like 2.

// Snaps a value to what the type allows; nothing is clamped.
double QuantizeParamValue(double value, double min, double max, int32_t type) noexcept;
// Reads a value from text ("C" locale); out is left unchanged when nothing could be read.
bool ParseValueText(const char* text, double* out, int32_t type) noexcept;
// Stores a new array-new text in out ("%.0f" for the integer-like types, "%.2f" otherwise);
// the caller releases it with delete[].
void FormatNumberText(double value, char** out, int32_t type);

} // namespace Pellit::CoreUtilities
