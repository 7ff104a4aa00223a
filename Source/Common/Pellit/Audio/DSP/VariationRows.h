#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/ParamsValues.h"
#include "Common/Pellit/CoreUtilities/DynamicCollection.h"

// Rows of per-sample variations between the start and end values of a block: row k holds, for every
// input, the variation of order k + 1. A value counts as non-zero when it is less or greater than 0.0
// (NaN counts as zero). Called on the audio thread; nothing here allocates.
namespace Pellit::Audio::DSP {

using CVariationRows = CoreUtilities::TDynamicCollection<CDynamicParamsValues, IConstParamsValues>;
using IConstVariationRows = Containers::IConstVector<IConstParamsValues>;

// Drops the trailing rows whose values are all zero (storage kept).
void TrimVariations(CVariationRows& rows) noexcept;
// Two rows: row 1 *= 0.25, then row 0 = (row 0 + row 1) * 0.5; one row: row 0 *= 0.5; otherwise nothing.
void HalveVariationsStep(CVariationRows& rows) noexcept;
// Rows up to and including the last one with a non-zero value among parameters [first, first + count).
int32_t CountUsedVariations(const IConstVariationRows& rows, int32_t first, int32_t count) noexcept;

} // namespace Pellit::Audio::DSP
