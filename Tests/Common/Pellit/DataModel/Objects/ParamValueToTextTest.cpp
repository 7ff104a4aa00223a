/*
 * Checks how CParamValueToText turns a number into text: a checked printf format makes the number,
 * options add a metric prefix, drop zeros or add a space, and the result replaces {value} in a
 * template. Show drives this path in most tests, and TextToValue covers the way back. The last
 * tests cover the two variants that show a fixed text at or beyond a limit. Formats are treated as
 * untrusted input, so unsuitable ones give way to a default with two decimals.
 */
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

#include "Common/Pellit/Core/CommaLocale.h"
#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;

namespace {

struct TemplateCase
{
    const char* templateText;
    const char* format;
    double value;
    const char* expected;
};

void PrintTo(const TemplateCase& c, std::ostream* os)
{
    *os << '"' << c.templateText << "\" " << c.format << " " << c.value;
}

class TemplateTest : public ::testing::TestWithParam<TemplateCase>
{};

TEST_P(TemplateTest, ExpandsOnlyTheValuePlaceholder)
{
    const TemplateCase& c = GetParam();
    CParamValueToText v(c.format, false, c.templateText);
    EXPECT_EQ(Show(v, c.value), c.expected) << c.templateText;
}

// "{{" stands for one literal brace, so "{{value} = {value}" gives "{value} = 7", while "}}" is no
// escape and stays doubled. Unknown, unclosed or differently cased groups are copied as they are.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateTest,
    ::testing::Values(TemplateCase{"{value}", "%.2f", 3, "3.00"}, TemplateCase{"{value}", "%.2f", -0.5, "-0.50"},
                      TemplateCase{"{{value} = {value}", "%.0f", 7, "{value} = 7"},
                      TemplateCase{"a}}b{value}", "%.0f", 7, "a}}b7"}, TemplateCase{"a{b", "%.0f", 7, "a{b"},
                      TemplateCase{"x{unit}y", "%.0f", 7, "x{unit}y"}, TemplateCase{"{value}{value}", "%.0f", 7, "77"},
                      TemplateCase{"", "%.0f", 7, ""}, TemplateCase{"{{", "%.0f", 7, "{"},
                      TemplateCase{"{value", "%.0f", 7, "{value"}, TemplateCase{"{Value}", "%.0f", 7, "{Value}"}));

struct PrefixCase
{
    double value;
    const char* expected;
};

void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.value; }

class PrefixTest : public ::testing::TestWithParam<PrefixCase>
{};

TEST_P(PrefixTest, AppliesMetricPrefixesByTruncatedPowerOfAThousand)
{
    CParamValueToText v("%.3f", true, "{value}");
    EXPECT_EQ(Show(v, GetParam().value), GetParam().expected) << GetParam().value;
}

// The base-ten logarithm is truncated, then divided by 3 and truncated again. For 4.7e-10 it is
// -9.33, then -9, then -3, which gives nano and 0.470n. For 0.005 it is -2.3, then -2, then 0, so
// no prefix. Zero, negative values and 2e15 are shown without a prefix.
INSTANTIATE_TEST_SUITE_P(Prefixes, PrefixTest,
                         ::testing::Values(PrefixCase{1000, "1.000k"}, PrefixCase{999, "999.000"},
                                           PrefixCase{999999, "999.999k"}, PrefixCase{1e-6, "1.000\xB5"},
                                           PrefixCase{2.5e-6, "0.003m"}, PrefixCase{2.5e-7, "0.250\xB5"},
                                           PrefixCase{4.7e-10, "0.470n"}, PrefixCase{0.005, "0.005"},
                                           PrefixCase{0.001, "1.000m"}, PrefixCase{2e6, "2.000M"},
                                           PrefixCase{3e9, "3.000G"}, PrefixCase{2e15, "2000000000000000.000"},
                                           PrefixCase{-2000, "-2000.000"}, PrefixCase{0, "0.000"}));

TEST(ParamValueToTextTest, MicroSignIsTheSingleWindows1252Byte)
{
    // 2e-6 has the power of a thousand trunc(trunc(-5.7) / 3) = -1, so it shows in milli; the micro
    // prefix starts where the truncated logarithm reaches -6.
    CParamValueToText v("%.2f", true, "{value}");
    EXPECT_EQ(Show(v, 2e-6), "0.00m");
    const std::string text = Show(v, 2.5e-7);
    ASSERT_EQ(text.size(), 5u) << "one byte for the prefix, not a UTF-8 pair";
    EXPECT_EQ(text.substr(0, 4), "0.25");
    // Plain char may be signed, and 0xB5 would then compare as a negative number without the cast.
    EXPECT_EQ(static_cast<unsigned char>(text[4]), 0xB5);
}

TEST(ParamValueToTextTest, SuffixDropZerosAndSpaceTogether)
{
    CParamValueToText v("%.2f", true, "{value}Hz");
    v.SetDropTrailingZeros(true);
    v.SetAddSpaceAfterValue(true);
    // 1500 becomes "1.50", loses its zero, and gets the space before the prefix, so the unit from
    // the template joins the prefix: "1.5 kHz". For 440 the point goes along with the zeros.
    EXPECT_EQ(Show(v, 1500), "1.5 kHz");
    EXPECT_EQ(Show(v, 440), "440 Hz");
    EXPECT_EQ(Show(v, 0.0005), "0.5 mHz");
}

TEST(ParamValueToTextTest, SpaceIsAddedWithoutPrefixToo)
{
    CParamValueToText v("%.0f", false, "{value}");
    v.SetAddSpaceAfterValue(true);
    // The space is added even when nothing follows it.
    EXPECT_EQ(Show(v, 5), "5 ");
}

TEST(ParamValueToTextTest, DropTrailingZerosKeepsTheSignificantDigits)
{
    CParamValueToText v("%.4f", false, "{value}");
    v.SetDropTrailingZeros(true);
    v.SetSignificantDigits(3);
    // Three significant digits limit how far zeros are dropped: 12.0 keeps one zero to show three
    // digits. With -1 there is no such limit, and the point goes too.
    EXPECT_EQ(Show(v, 1.23456), "1.23");
    EXPECT_EQ(Show(v, 12.0), "12.0");
    v.SetSignificantDigits(-1);
    EXPECT_EQ(Show(v, 12.0), "12");
    EXPECT_EQ(Show(v, 0.5), "0.5");

    CParamValueToText whole("%.0f", false, "{value}");
    whole.SetDropTrailingZeros(true);
    // Zeros are dropped only after a decimal point. Otherwise 100 would turn into 1.
    EXPECT_EQ(Show(whole, 100), "100");
}

TEST(ParamValueToTextTest, UnsafeFormatsFromSkinsFallBackToTheDefault)
{
    // Exactly one floating-point conversion without "*" is accepted. The others would make printf
    // read arguments that were not passed or have another type, and "%n" would even write to
    // memory. "%%" takes no argument, so it may stand beside the conversion.
    for (const char* format : {"%s", "%n", "%d", "%f %f", "%*f", "%.*f", "%p", "%ls", "", "no conversion", "%"}) {
        CParamValueToText v(format, false, "{value}");
        EXPECT_EQ(Show(v, 3.14159), "3.14") << format;
    }
    CParamValueToText percent("%.1f%%", false, "{value}");
    EXPECT_EQ(Show(percent, 50), "50.0%");
    CParamValueToText signedFormat("%+.1f", false, "{value} dB");
    EXPECT_EQ(Show(signedFormat, 3), "+3.0 dB");
}

TEST(ParamValueToTextTest, NumberTextIsBoundedTo511Bytes)
{
    CParamValueToText wide("%900.1f", false, "[{value}]");
    const std::string text = Show(wide, 1.5);
    // The width of 900 pads on the left, so the first 511 bytes are all blanks and the digits are
    // cut off. The two brackets come from the template and are not part of the limit.
    EXPECT_EQ(text.size(), 511u + 2u);
    EXPECT_EQ(text.substr(text.size() - 2), " ]");
}

TEST(ParamValueToTextTest, HugeWidthsAndPrecisionsFallBackToTheDefault)
{
    // printf would spend seconds on each of these (or fail past INT_MAX characters).
    for (const char* format : {"%2147483647.1f", "%.2147483647f", "%1000f", "%.1000f", "%1.9999f"}) {
        CParamValueToText v(format, false, "{value}");
        EXPECT_EQ(Show(v, 1.5), "1.50") << format;
    }
    // 999 is the largest width or precision tried that is accepted, while 1000 is refused above.
    // The text is still cut to 511 bytes.
    CParamValueToText longest("%999.999f", false, "{value}");
    EXPECT_EQ(Show(longest, 1.5).size(), 511u);
    CParamValueToText padded("%08.3f", false, "{value}");
    // The leading 0 is the padding flag and not part of the width, so 1.500 is filled up to eight
    // characters.
    EXPECT_EQ(Show(padded, 1.5), "0001.500");
}

TEST(ParamValueToTextTest, NumbersUseTheCLocaleWhateverTheProcessLocale)
{
    ZMTest::CCommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma available";
    CParamValueToText v("%.2f", false, "{value}");
    EXPECT_EQ(Show(v, 1.5), "1.50");
    double value = 0;
    // Reading by the locale would stop at the point and give 0.
    EXPECT_TRUE(v.TextToValue("0.25", &value));
    EXPECT_EQ(value, 0.25);
}

TEST(ParamValueToTextTest, SettersNotifyOnlyOnChangeAndCloneHasNoListeners)
{
    CParamValueToText v("%.1f", false, "{value}");
    ScopedListener listener(v.GetEventProvider());
    // These calls set what the object already holds, and -1 is the initial number of significant
    // digits.
    v.SetFormat("%.1f");
    v.SetTemplate("{value}");
    v.SetValueSuffix(false);
    v.SetSignificantDigits(-1);
    v.SetDropTrailingZeros(false);
    v.SetAddSpaceAfterValue(false);
    EXPECT_EQ(listener.Count(), 0);
    // Null and the empty format count as one change together. With the five other setters that
    // makes six notifications.
    v.SetFormat(nullptr);
    v.SetFormat("");
    v.SetTemplate("{value} Hz");
    v.SetValueSuffix(true);
    v.SetSignificantDigits(2);
    v.SetDropTrailingZeros(true);
    v.SetAddSpaceAfterValue(true);
    EXPECT_EQ(listener.Count(), 6);

    std::unique_ptr<IParamValueToText> clone(v.Clone());
    // Casting to a reference throws if the clone has another type, so the test cannot go on with a
    // wrong object.
    auto& copy = dynamic_cast<CParamValueToText&>(*clone);
    EXPECT_STREQ(copy.GetTemplate(), "{value} Hz");
    EXPECT_EQ(copy.GetSignificantDigits(), 2);
    EXPECT_TRUE(copy.GetAddSpaceAfterValue());
    copy.SetFormat("%.3f");
    EXPECT_EQ(listener.Count(), 6);
}

TEST(ParamValueToTextTest, TextToValueReadsTheLeadingNumberOnly)
{
    CParamValueToText v("%.2f", true, "{value}Hz");
    double value = -1;
    EXPECT_TRUE(v.TextToValue("1.5 kHz", &value));
    // The prefix is not applied when reading: "1.5 kHz" gives 1.5 and not 1500, so shown text does
    // not always read back to the same value.
    EXPECT_EQ(value, 1.5);
    value = -1;
    EXPECT_FALSE(v.TextToValue("kHz", &value));
    EXPECT_FALSE(v.TextToValue(nullptr, &value));
    EXPECT_EQ(value, -1);
}

TEST(OffVariantsTest, ThresholdShowsTheOffTextAtOrBelowAndForNaN)
{
    CParamValueToTextWithOffThreshold v(0, "%.3f", "Off", false, "{value}");
    EXPECT_EQ(Show(v, -1), "Off");
    EXPECT_EQ(Show(v, 0), "Off");
    // NaN is not above the threshold, so it counts as off. The ceiling variant treats it the other
    // way, since NaN is not at or above the ceiling either and is formatted as a number.
    EXPECT_EQ(Show(v, std::nan("")), "Off");
    EXPECT_EQ(Show(v, 0.001), "0.001");
    double value = -1;
    // The off text reads back as the threshold itself, so -1 shown as "Off" returns as 0.
    EXPECT_TRUE(v.TextToValue("Off", &value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(v.TextToValue("2.5", &value));
    EXPECT_EQ(value, 2.5);

    std::unique_ptr<IParamValueToText> clone(v.Clone());
    // The clone must keep the threshold, the off text and the format. A clone of the base type
    // would show -5.000 here.
    EXPECT_EQ(Show(*clone, -5), "Off");
    EXPECT_EQ(Show(*clone, 5), "5.000");
}

TEST(OffVariantsTest, CeilingShowsTheOffTextAtOrAbove)
{
    CParamValueToTextWithOffCeiling v(100, "%.1f", "Max", false, "{value}");
    EXPECT_EQ(Show(v, 100), "Max");
    EXPECT_EQ(Show(v, 99.9), "99.9");
    EXPECT_EQ(Show(v, std::nan("")), "nan");
    double value = 0;
    EXPECT_TRUE(v.TextToValue("Max", &value));
    EXPECT_EQ(value, 100);
    std::unique_ptr<IParamValueToText> clone(v.Clone());
    EXPECT_EQ(Show(*clone, 150), "Max");
}

} // namespace
