/*
 * Checks the free functions that snap a value by parameter type, parse text into a value, format a
 * number and round to significant digits. Types 0 and 3 behave as switches, type 1 as a whole
 * number, and the other types tried as real numbers. Tables cover the ordinary cases, and separate
 * tests cover signed zero, NaN, overflow and the process locale.
 */
#include "Common/Pellit/DataModel/Objects/ParamValueConversions.h"

#include "Common/Pellit/Core/CommaLocale.h"
#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <ostream>
#include <string>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;

namespace {

struct QuantizeCase
{
    double value;
    double min;
    double max;
    int32_t type;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup to print a parameter. The default six digits
// would print 0.5000001 as 0.5 and make two cases look alike.
void PrintTo(const QuantizeCase& c, std::ostream* os)
{
    *os << std::setprecision(10) << c.value << " in " << c.min << ".." << c.max << " type " << c.type;
}

class QuantizeTest : public ::testing::TestWithParam<QuantizeCase>
{};

TEST_P(QuantizeTest, SnapsByType)
{
    const QuantizeCase& c = GetParam();
    EXPECT_EQ(QuantizeParamValue(c.value, c.min, c.max, c.type), c.expected) << c.value << " type " << c.type;
}

INSTANTIATE_TEST_SUITE_P(Types, QuantizeTest,
                         ::testing::Values(QuantizeCase{0.5, 0, 1, 0, 0}, QuantizeCase{0.5000001, 0, 1, 0, 1},
                                           QuantizeCase{5, 0, 1, 0, 1}, QuantizeCase{-3, 0, 1, 0, 0},
                                           QuantizeCase{0.5, 0, 1, 3, 0}, QuantizeCase{0.75, 0, 1, 3, 1},
                                           QuantizeCase{2.5, 0, 10, 1, 3}, QuantizeCase{-2.5, 0, 10, 1, -3},
                                           QuantizeCase{2.4999, 0, 10, 1, 2}, QuantizeCase{0, 0, 10, 1, 0},
                                           QuantizeCase{2.5, 0, 10, 2, 2.5}, QuantizeCase{2.5, 0, 10, 7, 2.5},
                                           QuantizeCase{1e300, 0, 10, 1, 1e300},
                                           QuantizeCase{-1e300, 0, 10, 1, -1e300}));

TEST(QuantizeTest, IntegerZeroIsPositiveAndNaNTerminates)
{
    // -0.0 equals 0.0 in a comparison, so only the sign bit shows the difference.
    EXPECT_FALSE(std::signbit(QuantizeParamValue(-0.0, -1, 1, 1)));
    EXPECT_FALSE(std::signbit(QuantizeParamValue(0.0, -1, 1, 1)));
    // A negative value that rounds to zero keeps its sign: the negation of the result for -v.
    EXPECT_TRUE(std::signbit(QuantizeParamValue(-0.4, -1, 1, 1)));
    EXPECT_TRUE(std::isnan(QuantizeParamValue(std::nan(""), 0, 1, 1)));
    // NaN is not above the middle of the range, so a switch falls to its minimum.
    EXPECT_EQ(QuantizeParamValue(std::nan(""), 0, 1, 0), 0.0);
}

struct ParseCase
{
    const char* text;
    int32_t type;
    bool ok;
    double value;
};

TEST(ParseValueTextTest, ReadsByTypeAndLeavesTheValueOnFailure)
{
    // The words count only for types 0 and 3, in lower case and as the whole text. Numbers are
    // read from the front and the rest is ignored. Type 1 stops at the point, so "3.7" gives 3 and
    // is not rounded, and a switch given "7" keeps 7 without clamping.
    const ParseCase cases[] = {
        {"true", 0, true, 1},
        {"yes", 0, true, 1},
        {"false", 0, true, 0},
        {"no", 3, true, 0},
        {"True", 0, false, -1},
        {"TRUE", 3, false, -1},
        {"yes please", 3, false, -1},
        {"7", 0, true, 7},
        {"12abc", 1, true, 12},
        {"3.7", 1, true, 3},
        {"3.7", 2, true, 3.7},
        {"3.7", 9, true, 3.7},
        {"12 dB", 2, true, 12},
        {" -4", 1, true, -4},
        {"abc", 2, false, -1},
        {"x", 1, false, -1},
        {"", 2, false, -1},
        {"yes", 1, false, -1},
        // Integers are 32-bit, as the stored values expect; larger texts saturate.
        {"99999999999", 1, true, 2147483647.0},
    };
    for (const ParseCase& c : cases) {
        // Reset for each case, so a failed parse must still show -1 and cannot pass on an earlier
        // result.
        double value = -1;
        EXPECT_EQ(ParseValueText(c.text, &value, c.type), c.ok) << c.text << " type " << c.type;
        EXPECT_EQ(value, c.value) << c.text << " type " << c.type;
    }
    double value = -1;
    EXPECT_FALSE(ParseValueText(nullptr, &value, 2));
    EXPECT_EQ(value, -1);
}

std::string Format(double value, int32_t type)
{
    // FormatNumberText hands back an allocated text, and TakeText frees it.
    char* text = nullptr;
    FormatNumberText(value, &text, type);
    return TakeText(text);
}

TEST(FormatNumberTextTest, FormatsByType)
{
    EXPECT_EQ(Format(3.14159, 0), "3");
    EXPECT_EQ(Format(3.14159, 1), "3");
    EXPECT_EQ(Format(3.14159, 3), "3");
    EXPECT_EQ(Format(3.14159, 2), "3.14");
    EXPECT_EQ(Format(3.14159, 4), "3.14");
    // One sign, 309 digits, the point and two decimals make 313 characters, so long numbers must
    // not be cut.
    EXPECT_EQ(Format(-1e308, 2).size(), 313u);
}

TEST(FormatNumberTextTest, IgnoresTheProcessLocale)
{
    ZMTest::CCommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma available";
    // A conversion that followed the locale would write "0,50" here, and reading "0.25" would stop
    // at the point and give 0.
    EXPECT_EQ(Format(0.5, 2), "0.50");
    double value = 0;
    EXPECT_TRUE(ParseValueText("0.25", &value, 2));
    EXPECT_EQ(value, 0.25);
}

TEST(RoundToSignificantDigitsTest, TruncatedDigitCountAndHalvesAwayFromZero)
{
    // The results fit a count of trunc(log10(|x|) + 1) digits before the point. That is 4 for
    // 1234.5, so two digits round to hundreds. It is 0 for 0.12345 and also for 0.012345, so both
    // keep two decimals and the latter gives 0.01, not 0.012.
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1234.5, 2), 1200);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(0.12345, 2), 0.12);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(0.012345, 2), 0.01);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(-1234.5, 2), -1200);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(-2.5, 0), -3);
    // Zero has no finite logarithm, so it must not reach the scaling as an ordinary value would.
    EXPECT_EQ(RoundToSignificantDigits(0.0, 3), 0.0);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1.5, 20), 1.5);
    EXPECT_EQ(RoundToSignificantDigits(1e300, 0), 1e300);
}

TEST(RoundToSignificantDigitsTest, NonFiniteValuesAndHugeDigitCountsKeepTheValue)
{
    EXPECT_TRUE(std::isnan(RoundToSignificantDigits(std::nan(""), 3)));
    EXPECT_TRUE(std::isinf(RoundToSignificantDigits(INFINITY, 3)));
    // Ten to the power of 400 overflows a double, so scaling by it would give infinity or NaN
    // instead of 1.5.
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1.5, 400), 1.5);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1.5, 2147483647), 1.5);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1e-300, 2147483647), 1e-300);
}

} // namespace
