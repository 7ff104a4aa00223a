/*
 * Pins down how text is turned into XML character data and back, byte by byte, with the expected
 * output written out in full. Both directions go through small wrappers that own the returned
 * array, so the cases compare plain strings. Escaping lets a complete hexadecimal reference
 * through and escapes every other ampersand tried here. Unescaping leaves whatever it cannot
 * decode as it stands.
 */
#include "Common/Pellit/CoreUtilities/XmlEscaping.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Pellit::CoreUtilities;

namespace {

std::string Escape(const char* text)
{
    // The result is a new[] array that the caller owns; it is freed only after the string to
    // return has been built from it. Building that string needs a non-null pointer, so a null
    // input must still yield an empty array.
    const std::unique_ptr<char[]> out(EscapeXmlText(text));
    return out.get();
}

std::string Unescape(const char* text)
{
    const std::unique_ptr<char[]> out(UnescapeXmlText(text));
    return out.get();
}

TEST(EscapeXmlText, Characters)
{
    EXPECT_EQ(Escape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    EXPECT_EQ(Escape("\t"), "&#x09;");
    EXPECT_EQ(Escape("\x1F\n"), "&#x1F;&#x0A;");
    // Where char is signed, 0xE9 is negative, so a plain "below 0x20" comparison would wrongly
    // turn it into a reference.
    EXPECT_EQ(Escape("caf\xE9"), "caf\xE9");
    EXPECT_EQ(Escape(""), "");
    EXPECT_EQ(Escape(nullptr), "");
}

TEST(EscapeXmlText, KeepsExistingHexReference)
{
    EXPECT_EQ(Escape("&#x41;"), "&#x41;");
    EXPECT_EQ(Escape("x&#x41;y&#xe9;"), "x&#x41;y&#xe9;");
}

// Only a complete reference passes: the run after "&#x" never smuggles markup through.
TEST(EscapeXmlText, OutputIsAlwaysWellFormed)
{
    EXPECT_EQ(Escape("&#x<tag attr=\"v\">;"), "&amp;#x&lt;tag attr=&quot;v&quot;&gt;;");
    EXPECT_EQ(Escape("&#x41"), "&amp;#x41");
    EXPECT_EQ(Escape("&#x;"), "&amp;#x;");
    EXPECT_EQ(Escape("&#x4\"1;"), "&amp;#x4&quot;1;");
    EXPECT_EQ(Escape("&#65;"), "&amp;#65;");
    EXPECT_EQ(Escape("&"), "&amp;");
}

TEST(UnescapeXmlText, References)
{
    EXPECT_EQ(Unescape("&lt;"), "<");
    EXPECT_EQ(Unescape("&#x41;"), "A");
    EXPECT_EQ(Unescape("&#X41;"), "&#X41;") << "only a lower-case x starts a hexadecimal reference";
    EXPECT_EQ(Unescape("&#x4a;&#x4A;&#65;"), "JJA");
    EXPECT_EQ(Unescape("&amp;&lt;&gt;&quot;&apos;"), "&<>\"'");
    EXPECT_EQ(Unescape("& b"), "& b");
    EXPECT_EQ(Unescape("&#x141;"), "A") << "low 8 bits";
    EXPECT_EQ(Unescape("&unknown;"), "&unknown;");
    EXPECT_EQ(Unescape(nullptr), "");
}

// Malformed references stay as written and never cut the rest of the text off.
TEST(UnescapeXmlText, MalformedReferencesLoseNothing)
{
    EXPECT_EQ(Unescape("a&#x;b"), "a&#x;b");
    EXPECT_EQ(Unescape("a&#;b"), "a&#;b");
    EXPECT_EQ(Unescape("a&#x4G;b"), "a&#x4G;b");
    EXPECT_EQ(Unescape("a&#12"), "a&#12");
    EXPECT_EQ(Unescape("a&#x00;b"), "a&#x00;b");
    // 256 is 0x100, whose low 8 bits are zero. Decoding it would end the C string at that point,
    // so it stays as text, as &#x00; does.
    EXPECT_EQ(Unescape("a&#256;b"), "a&#256;b");
    EXPECT_EQ(Unescape("&#99999999999999999999999;x"), "\xFF"
                                                       "x")
        << "no overflow on long numbers";
}

TEST(XmlEscaping, RoundTripOfEveryByte)
{
    std::string all;
    // Zero is left out because it ends a C string. In ascending order '&' is followed by an
    // apostrophe, so no ready-made reference arises; a text such as "&#x41;" would come back as
    // "A" instead.
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(Unescape(Escape(all.c_str()).c_str()), all);
}

} // namespace
