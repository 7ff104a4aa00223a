/*
 * Checks string helpers for null input, searching, number parsing, case changes, wildcard
 * matching, hashing and the vetting of printf formats. Searches return -1 when they find nothing,
 * and the number parsers return how many characters they consumed, with 0 for failure. The
 * wildcard cases run as a parameterized test, one table row per instance.
 */
#include "Common/Pellit/CoreUtilities/StringUtilities.h"

#include <gtest/gtest.h>

#include <string>

using namespace Pellit::CoreUtilities;

namespace {

TEST(StringUtilities, NullTolerance)
{
    EXPECT_EQ(StrLength(nullptr), 0);
    EXPECT_TRUE(StrEquals(nullptr, nullptr));
    // Null equals only null; an empty string is a different value, whichever side it is on.
    EXPECT_FALSE(StrEquals(nullptr, ""));
    EXPECT_FALSE(StrEquals("", nullptr));
    EXPECT_TRUE(StrEquals("ab", "ab"));
    EXPECT_FALSE(StrEquals("ab", "aB"));
    EXPECT_EQ(StrFind(nullptr, 'a', 0), -1);
    EXPECT_EQ(StrFindString(nullptr, "a", 0), -1);
    EXPECT_EQ(StrCSpan(nullptr, "a", 0), -1);
    EXPECT_EQ(StrReverseFind(nullptr, 'a', 0), -1);
    // The outputs start at 7 and must still be 7 afterwards, because a failed parse does not write
    // to them.
    int32_t i = 7;
    double d = 7;
    EXPECT_EQ(StrToInt(nullptr, &i), 0);
    EXPECT_EQ(StrToDouble(nullptr, &d), 0);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(d, 7);
    StrCapitalize(nullptr);
    StrToUpper(nullptr);
    StrToLower(nullptr);
    EXPECT_FALSE(ContainsWildcard(nullptr));
}

TEST(StringUtilities, Searches)
{
    // The terminator counts as a character that can be found, at the index equal to the length.
    EXPECT_EQ(StrFind("abc", '\0', 0), 3);
    EXPECT_EQ(StrFind("abc", 'c', 3), -1);
    EXPECT_EQ(StrFind("abc", 'a', 4), -1);
    // The result is counted from the beginning of the text, not from the start position: the
    // search begins at 2 and finds the match at 4.
    EXPECT_EQ(StrFindString("abcabc", "bc", 2), 4);
    EXPECT_EQ(StrFindString("abc", "bc", 3), -1);
    EXPECT_EQ(StrCSpan("key=value", "=;", 0), 3);
    // Here the result is relative to the start position. No delimiter follows index 4, so the 5
    // characters of "value" are counted rather than index 9 being returned.
    EXPECT_EQ(StrCSpan("key=value", "=;", 4), 5);
    EXPECT_EQ(StrCSpan("abc", "=", 3), -1);
    // Start 0 searches the whole text, since the match at 1 lies behind it. Start 2 looks
    // backwards from there, and 99 is accepted although it is past the end.
    EXPECT_EQ(StrReverseFind("a.b", '.', 0), 1);
    EXPECT_EQ(StrReverseFind("a.b.c", '.', 2), 1);
    EXPECT_EQ(StrReverseFind("a.b.c", '.', 99), 3);
    EXPECT_EQ(StrReverseFind("abc", '.', -1), -1);
}

TEST(StringUtilities, ParsingAndCase)
{
    int32_t i = 0;
    // The count includes the two leading spaces as well as "-12", and parsing stops at the blank
    // before "dB".
    EXPECT_EQ(StrToInt("  -12 dB", &i), 5);
    EXPECT_EQ(i, -12);
    // Base 0 takes the base from the prefix, so all four characters are read as hexadecimal 31.
    EXPECT_EQ(StrToInt("0x1f", &i, 0), 4);
    EXPECT_EQ(i, 31);
    EXPECT_EQ(StrToInt("1e99", &i), 1);
    // All ten digits are consumed even though the number does not fit; the stored result stops at
    // the limit.
    EXPECT_EQ(StrToInt("5000000000", &i), 10);
    EXPECT_EQ(i, INT32_MAX);
    double d = 0;
    EXPECT_EQ(StrToDouble("12.5 dB", &d), 4);
    EXPECT_EQ(d, 12.5);
    EXPECT_EQ(StrToDouble("dB", &d), 0);

    // A writable array is needed because the functions change the text in place. The byte 0xE9
    // stays as it is, while the ASCII letters around it change case.
    char text[] = "hello \xE9World";
    StrCapitalize(text);
    EXPECT_STREQ(text, "Hello \xE9World");
    StrToUpper(text);
    EXPECT_STREQ(text, "HELLO \xE9WORLD");
    StrToLower(text);
    EXPECT_STREQ(text, "hello \xE9world");
    char empty[] = "";
    StrCapitalize(empty);
}

struct WildcardCase
{
    const char* text;
    const char* pattern;
    bool caseSensitive;
    char terminator;
    bool matches;
};

class Wildcard : public testing::TestWithParam<WildcardCase>
{};

TEST_P(Wildcard, Matches)
{
    const WildcardCase c = GetParam();
    EXPECT_EQ(StrMatchWildcard(c.text, c.pattern, c.caseSensitive, c.terminator), c.matches)
        << c.text << " ~ " << c.pattern;
}

// Several rows force the matcher to retry a '*' further on. For "*aab" against "aaab", a match
// begun at index 0 fails at the third character and has to restart at index 1. In "abcbd" the
// first 'b' is followed by 'c', so "*bd" must move on to the second one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcard,
    testing::Values(WildcardCase{"param1", "param*", true, 0, true}, WildcardCase{"abc", "*", true, 0, true},
                    WildcardCase{"Param1", "param*", true, 0, false}, WildcardCase{"Param1", "param*", false, 0, true},
                    WildcardCase{"abc", "a*d", true, 0, false}, WildcardCase{"ab", "a**", true, 0, true},
                    WildcardCase{"", "*", true, 0, true}, WildcardCase{"", "", true, 0, true},
                    WildcardCase{"a", "", true, 0, false}, WildcardCase{"abc", "abc", true, 0, true},
                    WildcardCase{"abcd", "abc", true, 0, false}, WildcardCase{"dsp.input3", "dsp.*3", true, 0, true},
                    WildcardCase{"dsp.input3.cc", "dsp.*", true, '.', true}, WildcardCase{"a*c", "a*c", true, 0, true},
                    WildcardCase{"xay", "*a*", true, 0, true},
                    // A '*' of the pattern stays a wildcard where the text holds a '*'.
                    WildcardCase{"bands[*]", "bands[*", true, 0, true}, WildcardCase{"a*b", "a*", true, 0, true},
                    WildcardCase{"aaab", "*aab", true, 0, true}, WildcardCase{"abcbd", "*bd", true, 0, true},
                    WildcardCase{"mississippi", "*sip*", true, 0, true}, WildcardCase{"abcb", "*bd", true, 0, false}));

TEST(StringUtilities, WildcardPresence)
{
    EXPECT_TRUE(ContainsWildcard("dsp.*"));
    EXPECT_FALSE(ContainsWildcard("dsp.input"));
}

TEST(StringUtilities, HashFunctors)
{
    // FNV-1a 64 reference values.
    EXPECT_EQ(CCharHash()(""), static_cast<size_t>(0xcbf29ce484222325ull));
    EXPECT_EQ(CCharHash()("a"), static_cast<size_t>(0xaf63dc4c8601ec8cull));
    // Both functors must give the same hash for the same characters, whether the key is a string
    // object or a plain pointer.
    EXPECT_EQ(CCharStringHash()(Pellit::Core::CCharString("a")), CCharHash()("a"));
    EXPECT_TRUE(CCharStringEquals()(Pellit::Core::CCharString(), Pellit::Core::CCharString("")));
    EXPECT_TRUE(CCharEquals()("x", "x"));
    EXPECT_FALSE(CCharEquals()("x", "X"));
}

} // namespace

namespace {

TEST(StringUtilities, SafeFloatFormats)
{
    // Accepted formats contain exactly one floating-point conversion, optionally with flags,
    // width, precision or 'l'. "%%" prints a percent sign and takes no argument, so it does not
    // count as a conversion.
    for (const char* good : {"%f", "%.2f dB", "%+08.3e", "%lf", "%% %g %%", "Gain: %-5.1G", "%#a"})
        EXPECT_TRUE(IsSafeFloatFormat(good)) << good;
    // These would not fit a call with a single double: "%*.2f" also takes an int for the width,
    // "%f %f" reads two values, and "%Lf" expects a long double. Text without any conversion is
    // refused too.
    for (const char* bad : {"", "text", "%d", "%s", "%n", "%*.2f", "%.*f", "%f %f", "%Lf", "%", "%.2", "%hf"})
        EXPECT_FALSE(IsSafeFloatFormat(bad)) << bad;
    EXPECT_FALSE(IsSafeFloatFormat(nullptr));
}

} // namespace
