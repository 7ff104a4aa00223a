#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"

#include <cstdint>

// Keyword attributes. Stateless; called on the thread that reads the skin.
namespace Pellit::AppEngine {

// The response-curve code of the attribute: log3 0, log2 1, log1 2, square_root 4, log 5, exp 7, square 8,
// exp1 10, exp2 11, exp3 12; 6 (linear) for a missing attribute or any other text. Exact, case-sensitive.
int32_t ParseResponseCurveKeyword(const Containers::IConstNamedAttributes& attributes, const char* name);
// The parameter-type code of the attribute: boolean 0, integer and enumeration 1, anything else 2 (real).
int32_t ParseParamTypeKeyword(const Containers::IConstNamedAttributes& attributes, const char* name);

} // namespace Pellit::AppEngine
