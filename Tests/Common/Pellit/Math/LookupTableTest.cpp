/*
 * Tests the lookup table template with its three interpolation policies, for float and double.
 * Typed tests check the rules all policies share, such as clamping, empty tables and odd bounds,
 * and plain tests check each policy's numbers and the storage layout. Throughout, x is mapped to a
 * position by the scale (count - 1) / (max - min), so most tables use bounds that put sample k at
 * x = k.
 */
#include "Common/Pellit/Math/LookupTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Pellit::Core;

namespace {

using NearestD = TLookupTable<double, TNearestInterpolator<double, double>>;
using LinearD = TLookupTable<double, TLinearInterpolator<double, double>>;
using SplineD = TLookupTable<double, TConstrainedSplineInterpolator<double, double>>;
using SplineF = TLookupTable<float, TConstrainedSplineInterpolator<float, float>>;
using LinearF = TLookupTable<float, TLinearInterpolator<float, float>>;

const double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

// Starts empty with no function to sample, then SetValues copies the samples and sets the count
// while the bounds stay as given.
template <class Table>
Table MakeTable(std::vector<typename Table::ValueType> values, typename Table::ValueType min,
                typename Table::ValueType max)
{
    Table table(0, nullptr, min, max);
    table.SetValues(values.data(), static_cast<int32_t>(values.size()));
    return table;
}

double Twice(double x) { return 2.0 * x; }

} // namespace

// The fixture holds nothing; it only carries the table type, so each typed test below runs once
// for every entry of AllTables.
template <class Table>
class LookupTablePolicyTest : public ::testing::Test
{};

using AllTables = ::testing::Types<NearestD, LinearD, SplineD, SplineF, LinearF,
                                   TLookupTable<float, TNearestInterpolator<float, float>>>;
TYPED_TEST_SUITE(LookupTablePolicyTest, AllTables);

TYPED_TEST(LookupTablePolicyTest, EndsClampAndNaNGivesTheFirstSample)
{
    using T = typename TypeParam::ValueType;
    TypeParam table = MakeTable<TypeParam>({T(5), T(7), T(4), T(9)}, T(0), T(3));
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.GetValue(T(0)), T(5));
    EXPECT_EQ(table.GetValue(T(-10)), T(5));
    EXPECT_EQ(table.GetValue(std::numeric_limits<T>::quiet_NaN()), T(5));
    EXPECT_EQ(table.GetValue(T(3)), T(9));
    // 1e30 does not fit an integer index, so the position must be limited before it is converted.
    EXPECT_EQ(table.GetValue(T(1e30)), T(9));
    EXPECT_EQ(table.GetValue(std::numeric_limits<T>::infinity()), T(9));
    // At a sample's own x every policy returns that sample exactly, splines included, with no
    // rounding tolerance.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(table.GetValue(T(k)), table.GetSample(k));
}

TYPED_TEST(LookupTablePolicyTest, EmptyOneSampleAndDegenerateDomains)
{
    using T = typename TypeParam::ValueType;
    TypeParam empty;
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetValue(T(0.5)), T(0));

    TypeParam one = MakeTable<TypeParam>({T(3)}, T(0), T(1));
    EXPECT_EQ(one.GetValue(T(0.7)), T(3));

    // With min equal to max there is no width to divide by, and all x read the first sample, even
    // those above max.
    TypeParam flat = MakeTable<TypeParam>({T(1), T(2), T(3)}, T(2), T(2));
    EXPECT_EQ(flat.GetValue(T(5)), T(1));
    EXPECT_EQ(flat.GetValue(T(-5)), T(1));

    // min above max: everything up to max reads sample 0, everything above it the last sample.
    TypeParam reversed = MakeTable<TypeParam>({T(1), T(2), T(3)}, T(4), T(2));
    EXPECT_EQ(reversed.GetValue(T(1)), T(1));
    EXPECT_EQ(reversed.GetValue(T(3)), T(3));
}

TYPED_TEST(LookupTablePolicyTest, NonFiniteBoundsNeverReadOutsideTheStorage)
{
    using T = typename TypeParam::ValueType;
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const T inf = std::numeric_limits<T>::infinity();
    TypeParam table = MakeTable<TypeParam>({T(1), T(2), T(3)}, T(0), T(2));
    // A position that cannot be computed reads the first sample.
    table.SetMin(nan);
    EXPECT_EQ(table.GetValue(T(1)), T(1));
    table.SetMin(-inf);
    table.SetMax(inf);
    EXPECT_EQ(table.GetValue(T(1)), T(1));
    EXPECT_EQ(table.GetValue(inf), T(1));
}

TEST(LookupTableTest, NearestRoundsHalfUp)
{
    NearestD table = MakeTable<NearestD>({10, 20, 30}, 0.0, 2.0);
    EXPECT_EQ(table.GetValue(0.49), 10.0);
    // A tie goes to the higher sample: position 0.5 reads sample 1 and 1.5 reads sample 2.
    EXPECT_EQ(table.GetValue(0.5), 20.0);
    EXPECT_EQ(table.GetValue(1.5), 30.0);
}

TEST(LookupTableTest, LinearInterpolatesBetweenSamples)
{
    LinearD table = MakeTable<LinearD>({0, 10, 30}, 0.0, 2.0);
    EXPECT_EQ(table.GetValue(0.25), 2.5);
    // Position 1.5 lies halfway between 10 and 30, which gives 20.
    EXPECT_EQ(table.GetValue(1.5), 20.0);
    EXPECT_EQ(table.GetValue(2.0), 30.0);
}

TEST(LookupTableTest, ConstrainedSplineExamples)
{
    SplineD line = MakeTable<SplineD>({0, 1, 2, 3}, 0.0, 3.0);
    // The repeated end sample makes the slope at the first point 0, while the slope at the second
    // is 1. The midpoint is therefore 0.5 + (0 - 1) / 8 = 0.375, so even a straight line bends in
    // its end segments. The middle segment has slope 1 on both sides and stays straight.
    EXPECT_EQ(line.GetValue(0.5), 0.375);
    EXPECT_EQ(line.GetValue(1.5), 1.5);
    EXPECT_EQ(line.GetValue(3.0), 3.0);

    SplineD squares = MakeTable<SplineD>({0, 1, 4, 9}, 0.0, 3.0);
    EXPECT_EQ(squares.GetValue(1.5), 2.21875);

    // The differences change sign at the peak, so its slope is 0 and the curve does not overshoot
    // 1. The step 1/64 is exact in binary, so the loop below reaches x = 2 exactly.
    SplineD peak = MakeTable<SplineD>({0, 1, 0}, 0.0, 2.0);
    EXPECT_EQ(peak.GetValue(1.0), 1.0);
    EXPECT_EQ(peak.GetValue(0.5), 0.5);
    for (double x = 0.0; x <= 2.0; x += 1.0 / 64) {
        const double v = peak.GetValue(x);
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
    }

    SplineF lineF = MakeTable<SplineF>({0, 1, 2, 3}, 0.0f, 3.0f);
    EXPECT_EQ(lineF.GetValue(0.5f), 0.375f);
}

TEST(LookupTableTest, SplineSlopesAreHarmonicMeansOfNeighbourDifferences)
{
    // Slopes 1.5 and 3.75 at the inner samples of 0, 1, 4, 9 (a = slope / 3).
    const double slope1 = 1.5, slope2 = 3.75;
    const double h = 1e-6;
    SplineD squares = MakeTable<SplineD>({0, 1, 4, 9}, 0.0, 3.0);
    EXPECT_NEAR((squares.GetValue(1.0 + h) - squares.GetValue(1.0)) / h, slope1, 1e-4);
    EXPECT_NEAR((squares.GetValue(2.0 + h) - squares.GetValue(2.0)) / h, slope2, 1e-4);
    using Spline = TConstrainedSplineInterpolator<double, double>;
    // Takes four consecutive samples and the fraction between the middle two, which is why a
    // spline table needs one guard before the samples.
    EXPECT_EQ(Spline::Interpolate(0, 1, 4, 9, 0.5), 2.21875);
}

TEST(LookupTableTest, GuardsFollowTheEndSamples)
{
    SplineD table = MakeTable<SplineD>({2, 5, 7}, 0.0, 2.0);
    const double* storage = table.GetStorage();
    EXPECT_EQ(storage[0], 2.0);
    EXPECT_EQ(storage[4], 7.0);
    EXPECT_EQ(storage[5], 7.0);

    LinearD linear(0, nullptr, 0.0, 1.0);
    // Sampling a function fills the samples that exist and does not create any, so an empty table
    // stays empty.
    linear.SetFunction(0.0, 4.0, Twice);
    EXPECT_EQ(linear.GetCount(), 0);
    LinearD filled(5, Twice, 0.0, 4.0);
    EXPECT_EQ(filled.GetSample(0), 0.0);
    EXPECT_EQ(filled.GetSample(4), 8.0);
    // Linear storage has no leading guard: the 5 samples sit at 0 to 4 and entry 5 repeats the
    // last. Code that reads the storage must allow for a different layout in each policy.
    EXPECT_EQ(filled.GetStorage()[5], 8.0);
    EXPECT_EQ(filled.GetValue(2.5), 5.0);
}

TEST(LookupTableTest, SetFunctionOnOneSampleUsesMin)
{
    // A single sample has no spacing to step by, so it is taken at min: Twice(3) = 6. It then
    // holds for the whole domain.
    LinearD table(1, Twice, 3.0, 5.0);
    EXPECT_EQ(table.GetSample(0), 6.0);
    EXPECT_EQ(table.GetValue(4.0), 6.0);
}

TEST(LookupTableTest, CopyIsIndependent)
{
    LinearD a = MakeTable<LinearD>({1, 2, 3}, 0.0, 2.0);
    LinearD b(a);
    const double v[] = {9, 9};
    // Changes both count and values of the original, so storage shared with the copy would show in
    // either check.
    a.SetValues(v, 2);
    EXPECT_EQ(b.GetCount(), 3);
    EXPECT_EQ(b.GetValue(1.0), 2.0);
    EXPECT_EQ(a.GetValue(1.0), 9.0);
}

TEST(LookupTableTest, NegativeCountMeansEmpty)
{
    LinearD table = MakeTable<LinearD>({1, 2, 3}, 0.0, 2.0);
    table.SetCount(-5);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetValue(1.0), 0.0);
    table.SetCount(4);
    EXPECT_EQ(table.GetCount(), 4);
    // The scale follows the new count over the unchanged bounds: (4 - 1) / (2 - 0) = 1.5.
    EXPECT_EQ(table.GetScale(), 1.5);
    (void)table.GetValue(kQuietNaN);
}
