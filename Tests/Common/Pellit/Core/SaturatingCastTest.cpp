/*
 * Checks conversions from floating point to integers at the limits of the target types and just
 * beyond them. Truncating conversions drop the fraction toward zero, out-of-range input stops at
 * the nearest limit, and NaN gives 0. A plain cast of such out-of-range or NaN input would be
 * undefined behaviour.
 */
#include "Common/Pellit/Core/SaturatingCast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Pellit::Core;

namespace {

TEST(SaturatingCast, Int32)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double in;
        int32_t out;
    } cases[] = {{0.0, 0},
                 {-0.0, 0},
                 {1.9, 1},
                 {-1.9, -1},
                 {2147483646.9, 2147483646},
                 {2147483647.0, INT32_MAX},
                 {2147483647.5, INT32_MAX},
                 {2147483648.0, INT32_MAX},
                 {1e300, INT32_MAX},
                 {inf, INT32_MAX},
                 {-2147483648.0, INT32_MIN},
                 {-2147483648.9, INT32_MIN},
                 {-2147483649.0, INT32_MIN},
                 {-inf, INT32_MIN},
                 {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SaturateToInt32(c.in), c.out) << c.in;
}

TEST(SaturatingCast, OtherTypes)
{
    // 2^63 is about 9.22e18, so 9.3e18 lies just outside the 64-bit range.
    EXPECT_EQ(SaturateToInt64(9.3e18), INT64_MAX);
    EXPECT_EQ(SaturateToInt64(-9.3e18), INT64_MIN);
    EXPECT_EQ(SaturateToInt64(-4611686018427387904.0), -4611686018427387904LL);
    EXPECT_EQ(SaturatingCast<uint8_t>(300.0), 255);
    EXPECT_EQ(SaturatingCast<uint8_t>(-3.0), 0);
    EXPECT_EQ(SaturatingCast<uint32_t>(4294967295.0), UINT32_MAX);
    EXPECT_EQ(SaturatingCast<int16_t>(std::nanf("")), 0);
    EXPECT_EQ(SaturatingCast<int32_t>(3.0e9f), INT32_MAX);
    EXPECT_EQ(RoundToInt32(2.5), 3);
    EXPECT_EQ(RoundToInt32(-2.5), -3);
    // Rounding this half away from zero would give 2147483648, one more than fits, so the result
    // has to saturate.
    EXPECT_EQ(RoundToInt32(2147483647.5), INT32_MAX);
    EXPECT_EQ(RoundToInt32(std::nan("")), 0);
}

} // namespace
