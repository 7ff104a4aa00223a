/*
 * Checks how parameter values are quantized, parsed from text and formatted as text, each steered
 * by a numeric type. Types 0 and 3 act as two-state types in quantizing and accept words such as
 * "yes" in parsing, type 1 works with whole numbers, and type 2 keeps fractions. Unknown types are
 * treated like type 2 in the cases tested here.
 */
#include "Common/Pellit/CoreUtilities/ParamValueConversions.h"
#include "Common/Pellit/Core/CommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>

using namespace Pellit::CoreUtilities;

namespace {

TEST(QuantizeParamValue, TwoStateTypes)
{
    // Exactly halfway still gives the lower state; only a value above it, such as 0.51, gives the
    // upper one. NaN also ends in the lower state.
    EXPECT_EQ(QuantizeParamValue(0.5, 0, 1, 0), 0.0);
    EXPECT_EQ(QuantizeParamValue(0.51, 0, 1, 0), 1.0);
    EXPECT_EQ(QuantizeParamValue(5, 0, 1, 3), 1.0);
    EXPECT_EQ(QuantizeParamValue(-0.5, 0, 1, 0), 0.0);
    EXPECT_EQ(QuantizeParamValue(std::nan(""), 0, 1, 0), 0.0);
}

TEST(QuantizeParamValue, IntegerRoundsHalfAwayFromZero)
{
    EXPECT_EQ(QuantizeParamValue(2.5, 0, 10, 1), 3.0);
    EXPECT_EQ(QuantizeParamValue(-2.5, -10, 10, 1), -3.0);
    EXPECT_EQ(QuantizeParamValue(2.49, 0, 10, 1), 2.0);
    // Rounding -0.4 keeps the sign and yields -0.0. That compares equal to 0.0, so only signbit
    // can tell the two apart.
    const double negativeZero = QuantizeParamValue(-0.4, -1, 1, 1);
    EXPECT_EQ(negativeZero, 0.0);
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_EQ(QuantizeParamValue(0.0, 0, 1, 1), 0.0);
    // The result is not clamped to the range, since 1e300 passes with a maximum of 1.
    EXPECT_EQ(QuantizeParamValue(1e300, 0, 1, 1), 1e300) << "large values stay as they are";
}

TEST(QuantizeParamValue, RealAndUnknownTypesUnchanged)
{
    EXPECT_EQ(QuantizeParamValue(0.123, 0, 1, 2), 0.123);
    EXPECT_EQ(QuantizeParamValue(0.123, 0, 1, 7), 0.123);
}

TEST(ParseValueText, ByType)
{
    // Words must match completely and in lower case, so "TRUE" and "yes " fail. Otherwise a
    // leading number is read and the text after it ignored, as in "12 dB". Type 1 cuts 3.7 to 3,
    // while type 0 keeps 5 as 5 instead of reducing it to 1.
    const struct
    {
        const char* text;
        int32_t type;
        bool ok;
        double value;
    } cases[] = {{"true", 0, true, 1},   {"yes", 0, true, 1},    {"false", 0, true, 0}, {"no", 3, true, 0},
                 {"TRUE", 0, false, -1}, {"1", 0, true, 1},      {"5", 0, true, 5},     {"3.7", 1, true, 3},
                 {"3.7", 2, true, 3.7},  {"3.7", 9, true, 3.7},  {"12 dB", 2, true, 12}, {" -4", 1, true, -4},
                 {"x", 1, false, -1},    {"", 2, false, -1},     {"yes ", 0, false, -1}};
    for (const auto& c : cases) {
        // The start value -1 reappears in the failing rows, which shows that a failed parse leaves
        // the output untouched.
        double out = -1;
        EXPECT_EQ(ParseValueText(c.text, &out, c.type), c.ok) << c.text << " type " << c.type;
        EXPECT_EQ(out, c.value) << c.text << " type " << c.type;
    }
    double out = -1;
    EXPECT_FALSE(ParseValueText(nullptr, &out, 2));
}

std::string Format(double value, int32_t type)
{
    char* text = nullptr;
    FormatNumberText(value, &text, type);
    // Frees the array allocated by the formatter. The returned string is built from it before this
    // owner is destroyed.
    const std::unique_ptr<char[]> owned(text);
    return text;
}

TEST(FormatNumberText, ByType)
{
    EXPECT_EQ(Format(3.14159, 0), "3");
    EXPECT_EQ(Format(3.14159, 1), "3");
    EXPECT_EQ(Format(3.14159, 3), "3");
    EXPECT_EQ(Format(3.14159, 2), "3.14");
    EXPECT_EQ(Format(3.14159, 4), "3.14");
    // One sign, 309 digits, the point and two decimals make 313 characters, so a small fixed
    // buffer would not do.
    EXPECT_EQ(Format(-1e308, 2).size(), 313u);
}

TEST(FormatNumberText, IgnoresProcessLocale)
{
    ZMTest::CCommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma available";
    // With a decimal comma the C library would print "0,50" and would stop reading "0.25" at the
    // point, giving 0.
    EXPECT_EQ(Format(0.5, 2), "0.50");
    double parsed = 0;
    EXPECT_TRUE(ParseValueText("0.25", &parsed, 2));
    EXPECT_EQ(parsed, 0.25);
}

} // namespace
