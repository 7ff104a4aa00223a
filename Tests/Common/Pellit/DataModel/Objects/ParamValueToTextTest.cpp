#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;

namespace {

std::string Show(const IParamValueToText& v, double x)
{
    char* text = nullptr;
    v.ValueToText(x, &text);
    return TakeText(text);
}

struct TemplateCase
{
    const char* templateText;
    const char* format;
    double value;
    const char* expected;
};

class TemplateTest : public ::testing::TestWithParam<TemplateCase>
{
};

TEST_P(TemplateTest, ExpandsOnlyTheValuePlaceholder)
{
    const TemplateCase& c = GetParam();
    CParamValueToText v(c.format, false, c.templateText);
    EXPECT_EQ(Show(v, c.value), c.expected) << c.templateText;
}

INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateTest,
    ::testing::Values(TemplateCase{"{value}", "%.2f", 3, "3.00"}, TemplateCase{"{value}", "%.2f", -0.5, "-0.50"},
                      TemplateCase{"{{value} = {value}", "%.0f", 7, "{value} = 7"},
                      TemplateCase{"a}}b{value}", "%.0f", 7, "a}}b7"}, TemplateCase{"a{b", "%.0f", 7, "a{b"},
                      TemplateCase{"x{unit}y", "%.0f", 7, "x{unit}y"},
                      TemplateCase{"{value}{value}", "%.0f", 7, "77"}, TemplateCase{"", "%.0f", 7, ""},
                      TemplateCase{"{{", "%.0f", 7, "{"}, TemplateCase{"{value", "%.0f", 7, "{value"},
                      TemplateCase{"{Value}", "%.0f", 7, "{Value}"}));

struct PrefixCase
{
    double value;
    const char* expected;
};

class PrefixTest : public ::testing::TestWithParam<PrefixCase>
{
};

TEST_P(PrefixTest, AppliesMetricPrefixesByTruncatedPowerOfAThousand)
{
    CParamValueToText v("%.3f", true, "{value}");
    EXPECT_EQ(Show(v, GetParam().value), GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Prefixes, PrefixTest,
                         ::testing::Values(PrefixCase{1000, "1.000k"}, PrefixCase{999, "999.000"},
                                           PrefixCase{999999, "999.999k"}, PrefixCase{1e-6, "1.000\xB5"},
                                           PrefixCase{2.5e-6, "0.003m"}, PrefixCase{2.5e-7, "0.250\xB5"},
                                           PrefixCase{4.7e-10, "0.470n"}, PrefixCase{0.005, "0.005"},
                                           PrefixCase{0.001, "1.000m"}, PrefixCase{2e6, "2.000M"},
                                           PrefixCase{3e9, "3.000G"}, PrefixCase{2e15, "2000000000000000.000"},
                                           PrefixCase{-2000, "-2000.000"}, PrefixCase{0, "0.000"}));

TEST(ParamValueToTextTest, DISABLED_MicroSignIsTheSingleWindows1252Byte)
{
    CParamValueToText v("%.0f", true, "{value}");
    const std::string text = Show(v, 2e-6);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(text[1]), 0xB5);
}

TEST(ParamValueToTextTest, SuffixDropZerosAndSpaceTogether)
{
    CParamValueToText v("%.2f", true, "{value}Hz");
    v.SetDropTrailingZeros(true);
    v.SetAddSpaceAfterValue(true);
    EXPECT_EQ(Show(v, 1500), "1.5 kHz");
    EXPECT_EQ(Show(v, 440), "440 Hz");
    EXPECT_EQ(Show(v, 0.0005), "0.5 mHz");
}

TEST(ParamValueToTextTest, SpaceIsAddedWithoutPrefixToo)
{
    CParamValueToText v("%.0f", false, "{value}");
    v.SetAddSpaceAfterValue(true);
    EXPECT_EQ(Show(v, 5), "5 ");
}

TEST(ParamValueToTextTest, DropTrailingZerosKeepsTheSignificantDigits)
{
    CParamValueToText v("%.4f", false, "{value}");
    v.SetDropTrailingZeros(true);
    v.SetSignificantDigits(3);
    EXPECT_EQ(Show(v, 1.23456), "1.23");
    EXPECT_EQ(Show(v, 12.0), "12.0");
    v.SetSignificantDigits(-1);
    EXPECT_EQ(Show(v, 12.0), "12");
    EXPECT_EQ(Show(v, 0.5), "0.5");

    CParamValueToText whole("%.0f", false, "{value}");
    whole.SetDropTrailingZeros(true);
    EXPECT_EQ(Show(whole, 100), "100");
}

TEST(ParamValueToTextTest, RoundsToSignificantDigits)
{
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1234.5, 2), 1200);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(0.12345, 2), 0.12);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(0.012345, 2), 0.01);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(-1234.5, 2), -1200);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(-2.5, 0), -3);
    EXPECT_EQ(RoundToSignificantDigits(0.0, 3), 0.0);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1.5, 20), 1.5);
    EXPECT_TRUE(std::isnan(RoundToSignificantDigits(std::nan(""), 3)));
    EXPECT_TRUE(std::isinf(RoundToSignificantDigits(INFINITY, 3)));
    // Digit counts no double can scale to keep the value instead of giving NaN.
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1.5, 400), 1.5);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1.5, 2147483647), 1.5);
    EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1e-300, 2147483647), 1e-300);
}

TEST(ParamValueToTextTest, UnsafeFormatsFromSkinsFallBackToTheDefault)
{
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
    EXPECT_EQ(text.size(), 511u + 2u);
    EXPECT_EQ(text.substr(text.size() - 2), " ]");
    CParamValueToText huge("%2147483647.1f", false, "{value}");
    EXPECT_LE(Show(huge, 1.5).size(), 511u);
}

TEST(ParamValueToTextTest, NumbersUseTheCLocaleWhateverTheProcessLocale)
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma locale installed";
    CParamValueToText v("%.2f", false, "{value}");
    const std::string text = Show(v, 1.5);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(text, "1.50");
}

TEST(ParamValueToTextTest, SettersNotifyOnlyOnChangeAndCloneHasNoListeners)
{
    CParamValueToText v("%.1f", false, "{value}");
    ScopedListener listener(v.GetEventProvider());
    v.SetFormat("%.1f");
    v.SetTemplate("{value}");
    v.SetValueSuffix(false);
    v.SetSignificantDigits(-1);
    v.SetDropTrailingZeros(false);
    v.SetAddSpaceAfterValue(false);
    EXPECT_EQ(listener.Count(), 0);
    v.SetFormat(nullptr);
    v.SetFormat("");
    v.SetTemplate("{value} Hz");
    v.SetValueSuffix(true);
    v.SetSignificantDigits(2);
    v.SetDropTrailingZeros(true);
    v.SetAddSpaceAfterValue(true);
    EXPECT_EQ(listener.Count(), 6);

    std::unique_ptr<IParamValueToText> clone(v.Clone());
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
    EXPECT_EQ(value, 1.5);
    value = -1;
    EXPECT_FALSE(v.TextToValue("kHz", &value));
    EXPECT_FALSE(v.TextToValue(nullptr, &value));
    EXPECT_EQ(value, -1);
}

TEST(ParseValueTextTest, ReadsByType)
{
    double value = -1;
    EXPECT_TRUE(ParseValueText("12abc", &value, 1));
    EXPECT_EQ(value, 12);
    value = -1;
    EXPECT_FALSE(ParseValueText("abc", &value, 2));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(ParseValueText("yes", &value, 0));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(ParseValueText("no", &value, 3));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(ParseValueText("7", &value, 0));
    EXPECT_EQ(value, 7);
    value = -1;
    EXPECT_FALSE(ParseValueText("True", &value, 0));
    EXPECT_FALSE(ParseValueText("yes please", &value, 3));
    EXPECT_EQ(value, -1);
}

TEST(OffVariantsTest, ThresholdShowsTheOffTextAtOrBelowAndForNaN)
{
    CParamValueToTextWithOffThreshold v(0, "%.3f", "Off", false, "{value}");
    EXPECT_EQ(Show(v, -1), "Off");
    EXPECT_EQ(Show(v, 0), "Off");
    EXPECT_EQ(Show(v, std::nan("")), "Off");
    EXPECT_EQ(Show(v, 0.001), "0.001");
    double value = -1;
    EXPECT_TRUE(v.TextToValue("Off", &value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(v.TextToValue("2.5", &value));
    EXPECT_EQ(value, 2.5);

    std::unique_ptr<IParamValueToText> clone(v.Clone());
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
