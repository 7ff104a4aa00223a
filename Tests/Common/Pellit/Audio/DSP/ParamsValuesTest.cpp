/*
 * Checks the bounds-checked parameter arrays, fixed and resizable, and the helpers that trim,
 * rescale and count rows made of them. Tests build arrays from literal data and read results back
 * through GetValue, GetCount and, where storage matters, GetData. The row tests go through Rows,
 * which turns nested vectors into a CVariationRows; the trim and halving helpers then change that
 * object in place.
 */
#include "Common/Pellit/Audio/DSP/ParamsValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Common/Pellit/Audio/DSP/VariationRows.h"

using namespace Pellit::Audio::DSP;

TEST(ParamsValues, FixedCountChecksEveryAccess)
{
    CParamsValues v(3);
    for (int32_t i : {0, 1, 2, 3, -1})
        EXPECT_EQ(v.GetValue(i), 0.0) << i;
    // Writes outside 0 to 2 are dropped without growing the array, so the count stays 3.
    v.SetValue(3, 1.0);
    v.SetValue(-1, 1.0);
    EXPECT_EQ(v.GetCount(), 3);
    v.SetValue(2, 4.0);
    const CParamsValues copy(v);
    EXPECT_EQ(copy.GetValue(2), 4.0);
    // A negative count is treated as an empty array.
    EXPECT_EQ(CParamsValues(-2).GetCount(), 0);
}

TEST(ParamsValues, EqualsIncrementsAndAssign)
{
    const double ab[] = {1.0, 2.0};
    const double abc[] = {1.0, 2.0, 3.0};
    EXPECT_TRUE(CParamsValues(2, ab).Equals(CParamsValues(2, ab)));
    EXPECT_FALSE(CParamsValues(2, ab).Equals(CParamsValues(3, abc)));
    // Equality is numeric per element, so a NaN makes even identical arrays unequal.
    const double nan[] = {NAN};
    EXPECT_FALSE(CParamsValues(1, nan).Equals(CParamsValues(1, nan)));

    const double two[] = {2.0}, one[] = {1.0};
    CParamsValues v(1, two);
    v.SetIncrementsFrom(CParamsValues(1, one), 4);
    EXPECT_EQ(v.GetValue(0), 0.25);
    // Zero steps store 0 instead of a division by zero.
    v.SetIncrementsFrom(CParamsValues(1, one), 0);
    EXPECT_EQ(v.GetValue(0), 0.0);
    CParamsValues w(1, two);
    w.SetIncrementsFrom(CParamsValues(2, ab), 4);
    EXPECT_EQ(w.GetValue(0), 2.0) << "unequal counts change nothing";
    // The source starts with 1.0, so even a partial copy across unequal counts would show here.
    w.Assign(CParamsValues(2, ab));
    EXPECT_EQ(w.GetValue(0), 2.0);
    w.Assign(CParamsValues(1, one));
    EXPECT_EQ(w.GetValue(0), 1.0);
}

TEST(DynamicParamsValues, AssignKeepsStorageWhenShrinking)
{
    const double five[] = {1, 2, 3, 4, 5};
    CDynamicParamsValues v(5, five);
    // Kept to prove by address that neither the shrink to 2 nor the growth back to 5 reallocates.
    const double* storage = v.GetData();
    const double two[] = {8, 9};
    v.Assign(static_cast<const IConstParamsValues&>(CParamsValues(2, two)));
    EXPECT_EQ(v.GetCount(), 2);
    EXPECT_EQ(v.GetValue(1), 9.0);
    EXPECT_EQ(v.GetData(), storage);
    v.Assign(CDynamicParamsValues(5, five));
    EXPECT_EQ(v.GetCount(), 5);
    EXPECT_EQ(v.GetValue(4), 5.0);
    EXPECT_EQ(v.GetData(), storage);
}

namespace {

CVariationRows Rows(const std::vector<std::vector<double>>& values)
{
    CVariationRows rows(static_cast<int32_t>(values.size()));
    for (size_t r = 0; r < values.size(); ++r)
        rows[static_cast<int32_t>(r)] = CDynamicParamsValues(static_cast<int32_t>(values[r].size()), values[r].data());
    return rows;
}

} // namespace

TEST(VariationRows, TrimDropsTrailingZeroRows)
{
    struct Case
    {
        std::vector<std::vector<double>> rows;
        int32_t kept;
    };
    // Only the tail is cut: the leading zero row in the first case survives because row 1 holds
    // 0.5. Negative zero counts as zero, and a row holding just NaN is dropped too.
    for (const Case& c : {Case{{{0, 0}, {0.5, 0}, {0, 0}}, 2}, Case{{{0, 0}, {0, 0}}, 0}, Case{{{1}, {NAN}}, 1},
                          Case{{{-0.0}}, 0}, Case{{}, 0}}) {
        CVariationRows rows = Rows(c.rows);
        TrimVariations(rows);
        EXPECT_EQ(rows.GetCount(), c.kept) << c.rows.size();
    }
}

TEST(VariationRows, HalveTheStep)
{
    // Row 0 stays 1 where a lone row would be halved, so the second row contributes to it.
    CVariationRows two = Rows({{1.0}, {4.0}});
    HalveVariationsStep(two);
    EXPECT_EQ(two[0].GetValue(0), 1.0);
    EXPECT_EQ(two[1].GetValue(0), 1.0);
    CVariationRows one = Rows({{3.0}});
    HalveVariationsStep(one);
    EXPECT_EQ(one[0].GetValue(0), 1.5);
    // With three rows, the first and last values stay as they were.
    CVariationRows three = Rows({{1.0}, {2.0}, {3.0}});
    HalveVariationsStep(three);
    EXPECT_EQ(three[2].GetValue(0), 3.0);
    EXPECT_EQ(three[0].GetValue(0), 1.0);
}

TEST(VariationRows, CountUsedWithinAParameterWindow)
{
    const CVariationRows rows = Rows({{0, 1}, {2, 0}});
    // The count runs up to the last row with a nonzero value in the window: column 0 holds 0 then
    // 2, giving 2, while column 1 holds 1 then 0, giving 1.
    EXPECT_EQ(CountUsedVariations(rows, 0, 1), 2);
    EXPECT_EQ(CountUsedVariations(rows, 1, 1), 1);
    EXPECT_EQ(CountUsedVariations(rows, 0, 0), 0);
    EXPECT_EQ(CountUsedVariations(rows, 5, 1), 1) << "the start is kept within the row";
    EXPECT_EQ(CountUsedVariations(Rows({}), 0, 2), 0);
    EXPECT_EQ(CountUsedVariations(Rows({{}}), 0, 2), 0);
}
