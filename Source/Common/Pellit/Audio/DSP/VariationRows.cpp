/*
 * Trims, rescales and measures rows of per-input variations, where a row's index fixes its order.
 * That is why empty rows are dropped only from the end, and why a row of zeros below a used row
 * still counts as used.
 */
#include "Common/Pellit/Audio/DSP/VariationRows.h"

#include <algorithm>

namespace Pellit::Audio::DSP {

namespace {
inline bool IsNonZero(double v) noexcept { return v < 0.0 || v > 0.0; }

bool RowHasValue(const IConstParamsValues& row, int32_t begin, int32_t end) noexcept
{
    for (int32_t i = begin; i < end; ++i)
        if (IsNonZero(row.GetValue(i)))
            return true;
    return false;
}

bool StoredRowHasValue(const CDynamicParamsValues& row) noexcept
{
    const double* values = row.GetData();
    for (int32_t i = 0; i < row.GetCount(); ++i)
        if (IsNonZero(values[i]))
            return true;
    return false;
}
} // namespace

void TrimVariations(CVariationRows& rows) noexcept
{
    int32_t kept = rows.GetCount();
    while (kept > 0 && !StoredRowHasValue(rows[kept - 1]))
        --kept;
    rows.SetCount(kept, false);
}

void HalveVariationsStep(CVariationRows& rows) noexcept
{
    if (rows.GetCount() == 2) {
        CDynamicParamsValues& row0 = rows[0];
        CDynamicParamsValues& row1 = rows[1];
        const int32_t n = std::min(row0.GetCount(), row1.GetCount());
        for (int32_t i = 0; i < n; ++i) {
            // Row 1 goes first because row 0 needs the quartered value: 4 and 2 become 2.25 and
            // 0.5, and 2.25 + (2.25 - 0.5) gives back the old 4.
            const double second = row1.GetValue(i) * 0.25;
            row1.SetValue(i, second);
            row0.SetValue(i, (row0.GetValue(i) + second) * 0.5);
        }
    } else if (rows.GetCount() == 1) {
        CDynamicParamsValues& row0 = rows[0];
        for (int32_t i = 0; i < row0.GetCount(); ++i)
            row0.SetValue(i, row0.GetValue(i) * 0.5);
    }
}

int32_t CountUsedVariations(const IConstVariationRows& rows, int32_t first, int32_t count) noexcept
{
    const int32_t rowsCount = rows.GetCount();
    if (rowsCount < 1)
        return 0;
    const int32_t n = rows.GetItem(0)->GetCount();
    if (n < 1)
        return 0;
    // A first outside row 0 moves to its nearest end: with 4 values, 9 becomes 3.
    const int32_t begin = std::max(std::min(n - 1, first), 0);
    // Summed in 64 bits, so a very large count cannot overflow before it is limited to n.
    const int64_t wantedEnd = static_cast<int64_t>(begin) + count;
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(n, wantedEnd));
    for (int32_t r = rowsCount - 1; r >= 0; --r) {
        const IConstParamsValues& row = *rows.GetItem(r);
        // A later row may be shorter than row 0, so its own length bounds the search as well.
        if (RowHasValue(row, begin, std::min(end, row.GetCount())))
            return r + 1;
    }
    return 0;
}

} // namespace Pellit::Audio::DSP
