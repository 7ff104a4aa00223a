/*
 * Pins down the numeric behaviour of the free functions in the library, including signed zeros,
 * NaN, infinities and values outside the 32-bit integer range. The normalised exponential and
 * logarithm pairs are checked through one table for their ends and their inversion, and then bit
 * by bit against written formulas. Rounding and modulo use case tables, since their results depend
 * on conversion to int32. The remaining tests call the functions directly with small values.
 */
#include "Common/Pellit/Math/FunctionsLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace FL = Pellit::Math::FunctionsLibrary;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Ties an exponential to its inverse, with a name that tells failures apart when one loop runs
// over the pairs.
struct NormPair
{
    const char* name;
    double (*exp)(double);
    double (*log)(double);
};

const NormPair kNormPairs[] = {
    {"NormExp", FL::NormExp, FL::NormLog},
    {"NormExp1", FL::NormExp1, FL::NormLog1},
    {"NormExp2", FL::NormExp2, FL::NormLog2},
    {"NormExp3", FL::NormExp3, FL::NormLog3},
};

} // namespace

TEST(FunctionsLibraryTest, NormalisedPairsMapEndsAndInvertEachOther)
{
    for (const NormPair& pair : kNormPairs) {
        SCOPED_TRACE(pair.name);
        // Zero has to be hit exactly, since exp (0) - 1 has no rounding error. At 1 the
        // exponential of a logarithm is rounded, so a small tolerance is allowed.
        EXPECT_EQ(pair.exp(0.0), 0.0);
        EXPECT_EQ(pair.log(0.0), 0.0);
        EXPECT_NEAR(pair.exp(1.0), 1.0, 1e-14);
        EXPECT_NEAR(pair.log(1.0), 1.0, 1e-14);
        // The step 0.125 is exact in binary, so the loop reaches 1.0 without drift and tests nine
        // points.
        for (double x = 0.0; x <= 1.0; x += 0.125)
            EXPECT_NEAR(pair.log(pair.exp(x)), x, 1e-12);
    }
}

TEST(FunctionsLibraryTest, NormalisedFormulasKeepTheirWrittenOrder)
{
    // Bit-exact against the written expressions: a reordering (log2, expm1, folded constants) would
    // change the last bits of stored curve mappings.
    volatile double ln2 = std::log(2.0), ln11 = std::log(11.0), ln101 = std::log(101.0), ln1001 = std::log(1001.0);
    // The logarithms are read from volatile variables, so the compiler cannot fold them into the
    // expected expressions.
    for (double x : {0.1, 0.3, 0.5, 0.77, 0.99}) {
        EXPECT_EQ(FL::NormExp(x), std::exp(ln2 * x) - 1.0);
        EXPECT_EQ(FL::NormLog(x), std::log(x + 1.0) / ln2);
        EXPECT_EQ(FL::NormExp1(x), (std::exp(ln11 * x) - 1.0) * 0.1);
        EXPECT_EQ(FL::NormLog1(x), std::log(x * 10.0 + 1.0) / ln11);
        EXPECT_EQ(FL::NormExp2(x), (std::exp(ln101 * x) - 1.0) * 0.01);
        EXPECT_EQ(FL::NormLog2(x), std::log(x * 100.0 + 1.0) / ln101);
        EXPECT_EQ(FL::NormExp3(x), (std::exp(ln1001 * x) - 1.0) * 0.001);
        EXPECT_EQ(FL::NormLog3(x), std::log(x * 1000.0 + 1.0) / ln1001);
    }
    // 0.5 * 10 + 1 = 6.
    EXPECT_EQ(FL::NormLog1(0.5), std::log(6.0) / std::log(11.0));
}

TEST(FunctionsLibraryTest, UnaryValues)
{
    // Negative and NaN inputs give 0, where std::sqrt would give NaN.
    EXPECT_EQ(FL::SquareRoot(-4.0), 0.0);
    EXPECT_EQ(FL::SquareRoot(kNaN), 0.0);
    EXPECT_EQ(FL::SquareRoot(4.0), 2.0);
    EXPECT_EQ(FL::TodB(1.0), 0.0);
    EXPECT_NEAR(FL::TodB(0.5), -6.0206, 1e-4);
    EXPECT_EQ(FL::TodB(0.0), -kInf);
    EXPECT_TRUE(std::isnan(FL::Log(-1.0)));
    EXPECT_EQ(FL::FromdB(0.0), 1.0);
    EXPECT_EQ(FL::FromdB(20.0), 10.0);
    // EXPECT_EQ cannot tell 0.0 from -0.0, so the sign bit is tested. Negation written as 0.0 - x
    // would fail here.
    EXPECT_TRUE(std::signbit(FL::Negate(0.0)));
    EXPECT_FALSE(std::signbit(FL::Negate(-0.0)));
    EXPECT_FALSE(std::signbit(FL::Abs(-0.0)));
    EXPECT_EQ(FL::Not(0.0), 1.0);
    // Only an exact zero counts as false. There is no tolerance, and NaN counts as true.
    EXPECT_EQ(FL::Not(1e-300), 0.0);
    EXPECT_EQ(FL::Not(kNaN), 0.0);
    EXPECT_EQ(FL::Floor(-1.5), -2.0);
    EXPECT_EQ(FL::Ceil(-1.5), -1.0);
}

TEST(FunctionsLibraryTest, RoundGoesAwayFromZeroThroughInt32)
{
    // Half is added away from zero and the sum is cut to int32: 2.5 + 0.5 gives 3, and
    // 2147483646.4 + 0.5 is cut to 2147483646. Sums that do not fit, and NaN, give the lowest
    // int32 whatever their sign, so 2147483647.5 turns negative.
    const struct
    {
        double x, expected;
    } cases[] = {
        {2.5, 3.0},
        {-2.5, -3.0},
        {0.0, 0.0},
        {0.5, 1.0},
        {-0.5, -1.0},
        {0.49999999999999994, 1.0} /* the sum rounds up in double */,
        {2147483646.4, 2147483646.0},
        {-2147483648.4, -2147483648.0},
        {2147483647.5, -2147483648.0},
        {1e300, -2147483648.0},
        {-1e300, -2147483648.0},
        {kInf, -2147483648.0},
        {kNaN, -2147483648.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FL::Round(c.x), c.expected) << c.x;
}

TEST(FunctionsLibraryTest, ModuloTruncatesAndNeverTraps)
{
    // Both arguments are cut to int32 first, so 7.9 and 3.2 give 7 % 3 = 1. The sign follows the
    // dividend. A huge dividend is clamped: 1e20 becomes 2147483647, whose remainder by 10 is 7.
    const struct
    {
        double x, y, expected;
    } cases[] = {
        {7.9, 3.2, 1.0},
        {-7.5, 2.0, -1.0},
        {7.9, 2.5, 1.0},
        {7.0, -3.0, 1.0},
        // Divisors that truncate to 0, and the pair whose quotient overflows: defined as 0.
        {5.0, 0.0, 0.0},
        {5.0, 0.9, 0.0},
        {5.0, -0.9, 0.0},
        {5.0, kNaN, 0.0},
        {-2147483648.0, -1.0, 0.0},
        {-1e20, -1.0, 0.0},
        // Out-of-range arguments saturate before the remainder.
        {1e20, 10.0, 7.0},
        {-1e20, 10.0, -8.0},
        {kInf, 2.0, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FL::Modulo(c.x, c.y), c.expected) << c.x << " % " << c.y;
}

TEST(FunctionsLibraryTest, BinaryValues)
{
    EXPECT_EQ(FL::Difference(2.0, 3.0), -1.0);
    EXPECT_EQ(FL::Division(1.0, 0.0), kInf);
    EXPECT_TRUE(std::isnan(FL::Division(0.0, 0.0)));
    EXPECT_EQ(FL::Power(2.0, 3.0), 8.0);
    EXPECT_EQ(FL::Average(1.0, 2.0), 1.5);
    // The length of the vector (3, 4): the root of 9 + 16.
    EXPECT_EQ(FL::Module(3.0, 4.0), 5.0);
    EXPECT_EQ(FL::Distance(2.0, 5.0), 3.0);
    // Truth means non-zero, so a negative operand counts as true.
    EXPECT_EQ(FL::And(2.0, -1.0), 1.0);
    EXPECT_EQ(FL::And(2.0, 0.0), 0.0);
    EXPECT_EQ(FL::Or(0.0, 0.0), 0.0);
    EXPECT_EQ(FL::Or(0.0, 1e-300), 1.0);
    EXPECT_EQ(FL::Equality(1.0, 1.0), 1.0);
    EXPECT_EQ(FL::NotEqual(1.0, 1.0), 0.0);
    EXPECT_EQ(FL::Equality(kNaN, kNaN), 0.0);
    EXPECT_EQ(FL::LowerThan(1.0, 2.0), 1.0);
    EXPECT_EQ(FL::LowerThanEqual(2.0, 2.0), 1.0);
    EXPECT_EQ(FL::GreaterThan(1.0, 2.0), 0.0);
    EXPECT_EQ(FL::GreaterThanEqual(2.0, 2.0), 1.0);
    EXPECT_EQ(FL::X(1.0, 2.0), 1.0);
    EXPECT_EQ(FL::Y(1.0, 2.0), 2.0);
}

TEST(FunctionsLibraryTest, MaxAndMinKeepTheFirstArgumentOnTies)
{
    // The two zeros compare equal, so the first argument is returned, and only its sign bit shows
    // which one it was.
    EXPECT_TRUE(std::signbit(FL::Max(-0.0, 0.0)));
    EXPECT_FALSE(std::signbit(FL::Min(0.0, -0.0)));
    EXPECT_EQ(FL::Max(1.0, 2.0), 2.0);
    EXPECT_EQ(FL::Min(1.0, 2.0), 1.0);
    // Comparisons with NaN are false, so the first argument wins again. Swapping the arguments
    // therefore changes the result.
    EXPECT_TRUE(std::isnan(FL::Max(kNaN, 1.0)));
    EXPECT_EQ(FL::Max(1.0, kNaN), 1.0);
}

TEST(FunctionsLibraryTest, NormalizeAndDenormalize)
{
    // An empty range would divide by zero, so only the lower bound is subtracted: 5 - 2 = 3.
    EXPECT_EQ(FL::Normalize(5.0, 2.0, 2.0), 3.0);
    EXPECT_EQ(FL::Normalize(15.0, 10.0, 20.0), 0.5);
    EXPECT_EQ(FL::Denormalize(0.5, 10.0, 20.0), 15.0);
}
