/*
 * Checks the owning string class and the tokenizer that splits a string into fields. The string
 * cases cover searching, editing in place, formatting, number conversion and handing buffers in
 * and out. They also pin down when a buffer exists: an empty string may have none, yet c_str still
 * returns "". Tokenizer cases walk fields in both directions and compare that with Split, which
 * reports only fields with text.
 */
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/StringTokenizer.h"
#include "Common/Pellit/Core/CommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace Pellit::Core;

namespace Pellit::Core {
// googletest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// CCharString and not in the unnamed one below.
void PrintTo(const CCharString& s, std::ostream* os) { *os << '"' << s.c_str() << '"'; }
} // namespace Pellit::Core

namespace {

TEST(CharString, NullAndEmptyAreAlike)
{
    const CCharString fromNull(static_cast<const char*>(nullptr));
    const CCharString fromEmpty("");
    for (const CCharString* s : {&fromNull, &fromEmpty}) {
        EXPECT_EQ(s->GetLength(), 0);
        ASSERT_NE(s->c_str(), nullptr);
        EXPECT_STREQ(s->c_str(), "");
        EXPECT_TRUE(*s == "");
        // Comparing with a null pointer counts as comparing with "".
        EXPECT_TRUE(*s == static_cast<const char*>(nullptr));
    }
    EXPECT_EQ(fromNull.GetBuffer(), nullptr) << "an empty string costs no allocation";
    EXPECT_TRUE(fromNull == fromEmpty);
    CCharString copy(fromNull);
    EXPECT_EQ(copy.GetBuffer(), nullptr);
}

TEST(CharString, SearchesOnAbcdef)
{
    const CCharString s("abcdef");
    EXPECT_EQ(s.Find('c', 0), 2);
    // A character search includes the terminator at index 6, but a text search does not: looking
    // for "" from index 6 gives -1.
    EXPECT_EQ(s.Find('\0', 0), 6);
    EXPECT_EQ(s.Find('c', 7), -1);
    EXPECT_EQ(s.Find("cd", 3), -1);
    EXPECT_EQ(s.Find("cd", 0), 2);
    EXPECT_EQ(s.Find("", 0), 0);
    EXPECT_EQ(s.Find("", 6), -1);
    EXPECT_EQ(s.ReverseFind('a', -1), 0);
    // The backward search begins at the given index, so 'f' at 5 is out of reach from 4. An index
    // of -1, or one beyond the end such as 99, begins at the terminator.
    EXPECT_EQ(s.ReverseFind('f', 4), -1);
    EXPECT_EQ(s.ReverseFind('\0', 99), 6);
    EXPECT_EQ(s.GetPointerAt(6), s.c_str() + 6);
    EXPECT_EQ(s.GetPointerAt(7), nullptr);
    EXPECT_EQ(s.GetPointerAt(-1), nullptr);
}

TEST(CharString, SubstringsAndAssign)
{
    const CCharString s("abcdef");
    CCharString out;
    // The second argument is the last index, inclusive, with -1 for the end of the text. So 1 and
    // 2 give "bc", and a last index before the first gives "".
    s.Mid(2, -1, out);
    EXPECT_EQ(out, "cdef");
    EXPECT_EQ(out.GetLength(), 4);
    s.Mid(1, 2, out);
    EXPECT_EQ(out, "bc");
    s.Mid(3, 1, out);
    EXPECT_EQ(out, "");
    s.Mid(6, 9, out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(out.GetBuffer(), nullptr) << "first beyond the source releases the buffer";

    CCharString n;
    n.Assign(s, 10);
    // The count is an upper limit, so asking for 10 of 6 characters copies 6.
    EXPECT_EQ(n, "abcdef");
    EXPECT_EQ(n.GetLength(), 6);
    n.Assign(s, 3);
    EXPECT_EQ(n, "abc");
    n.Assign(s, 0);
    EXPECT_EQ(n.GetBuffer(), nullptr);

    CCharString bytes;
    // In this overload the size includes the terminator: 4 bytes make a length of 3.
    bytes.Assign(4, "xyz");
    EXPECT_EQ(bytes, "xyz");
    EXPECT_EQ(bytes.GetLength(), 3);
}

TEST(CharString, SelfAssignmentAndOverlap)
{
    CCharString s("hello");
    s = std::as_const(s);
    EXPECT_EQ(s, "hello");
    s = s.c_str();
    EXPECT_EQ(s, "hello");
    // The source lies inside the string's own buffer, so that buffer must not be freed or
    // overwritten before the tail has been copied.
    s = s.c_str() + 2;
    EXPECT_EQ(s, "llo");
    // Appending a string to itself needs the old length, 3, fixed beforehand, because the copy
    // overwrites the terminator that marked the end.
    s.Append(s);
    EXPECT_EQ(s, "llollo");
    CCharString t("abcdef");
    // The inserted "ef" is part of the text that has to move to make room for it.
    t.Insert(t.c_str() + 4, 0);
    EXPECT_EQ(t, "efabcdef");
}

TEST(CharString, ReplaceCounts)
{
    CCharString s("a.b.a");
    EXPECT_EQ(s.Count("a"), 2);
    EXPECT_EQ(s.Replace("a", "xy"), 2);
    EXPECT_EQ(s, "xy.b.xy");

    CCharString whole("a.b.a");
    // Replacing the whole text with nothing leaves no characters, and the buffer is released as
    // well.
    EXPECT_EQ(whole.Replace("a.b.a", ""), 1);
    EXPECT_EQ(whole, "");
    EXPECT_EQ(whole.GetBuffer(), nullptr);

    CCharString overlap("aaa");
    // Matches do not overlap. The search goes on behind a match, so "aaa" holds "aa" once and the
    // last 'a' stays.
    EXPECT_EQ(overlap.Count("aa"), 1);
    EXPECT_EQ(overlap.Replace("aa", "b"), 1);
    EXPECT_EQ(overlap, "ba");

    CCharString none("abc");
    EXPECT_EQ(none.Replace("", "x"), 0);
    EXPECT_EQ(none.Replace(nullptr, "x"), 0);
    EXPECT_EQ(none.Replace("z", "x"), 0);
    EXPECT_EQ(none, "abc");
}

TEST(CharString, InsertAndTruncate)
{
    CCharString s("abcdef");
    // Index 6 is the end and still valid for inserting; 7 lies beyond it, and the call changes
    // nothing.
    s.Insert("X", 7);
    EXPECT_EQ(s, "abcdef");
    s.Insert("X", 6);
    EXPECT_EQ(s, "abcdefX");
    s.Insert("12", 0);
    EXPECT_EQ(s, "12abcdefX");
    s.Insert(nullptr, 0);
    EXPECT_EQ(s, "12abcdefX");

    CCharString t("abc");
    t.Truncate(3);
    EXPECT_EQ(t, "abc");
    t.Truncate(1);
    EXPECT_EQ(t, "a");
    t.Truncate(-5);
    EXPECT_EQ(t, "");
}

TEST(CharString, AppendGrowsExponentially)
{
    CCharString s;
    s.Append("abc");
    // Capacity counts the terminator: "abc" needs 4. One more letter needs 5, and the capacity
    // doubles to 8.
    EXPECT_EQ(s.GetVector().capacity, 4);
    s.Append("d");
    EXPECT_EQ(s.GetVector().capacity, 8);
    s.Append("xyz", 2);
    EXPECT_EQ(s, "abcdxy");
    // A null text, a count of 0 and a negative count each append nothing.
    s.Append(static_cast<const char*>(nullptr));
    s.Append("", 0);
    s.Append("q", -1);
    EXPECT_EQ(s, "abcdxy");
}

TEST(CharString, ReserveThenFormat)
{
    CCharString s;
    s.Reserve(50);
    EXPECT_NE(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    // Room for 50 characters takes 51 bytes with the terminator.
    EXPECT_GE(s.GetVector().capacity, 51);
    const char* const reserved = s.GetBuffer();
    s.Format("%.2f", 3.14159);
    EXPECT_EQ(s, "3.14");
    EXPECT_EQ(s.GetLength(), 4);
    // A result that fits is written to the reserved buffer, so reserving first avoids a new
    // allocation.
    EXPECT_EQ(s.GetBuffer(), reserved);

    const std::string longText(300, 'z');
    s.Format("%s!", longText.c_str());
    EXPECT_EQ(s.GetLength(), 301);

    CCharString self("abc");
    // The arguments point into the string being replaced, so its old text must stay intact until
    // formatting has finished.
    self.Format("%s-%s", self.c_str(), self.c_str());
    EXPECT_EQ(self, "abc-abc");
    self.AppendFormat(" band%d", 3);
    EXPECT_EQ(self, "abc-abc band3");
}

// Number texts must not follow the process locale, nor change it.
TEST(CharString, NumbersUseTheCLocale)
{
    ZMTest::CCommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma available";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    // Without this check the test could pass merely because the comma locale had no effect.
    ASSERT_STREQ(probe, "2,5") << "the comma locale is active";
    // Kept as a copy, since later setlocale calls may overwrite the text it returns.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);

    CCharString s;
    s.Format("%.1f", 2.5);
    EXPECT_EQ(s, "2.5");
    double d = 0;
    // A conversion that followed the comma locale would stop at the point and give 1 instead of
    // 1.25.
    EXPECT_TRUE(CCharString("1.25").ToDouble(&d));
    EXPECT_EQ(d, 1.25);
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), before);
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5") << "the thread's own locale is restored";
}

TEST(CharString, Conversions)
{
    int32_t v = -1;
    EXPECT_TRUE(CCharString(" 42x").ToInt(&v));
    EXPECT_EQ(v, 42);
    // A failed conversion returns false and also sets the output, so the 42 from before becomes 0.
    EXPECT_FALSE(CCharString("x").ToInt(&v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(CCharString("12ab").ToInt(&v));
    EXPECT_EQ(v, 12);
    EXPECT_TRUE(CCharString("ff").ToInt(&v, 16));
    EXPECT_EQ(v, 255);
    // Values outside the 32-bit range are clamped to the nearest limit, and the conversion still
    // counts as successful.
    EXPECT_TRUE(CCharString("99999999999").ToInt(&v));
    EXPECT_EQ(v, INT32_MAX);
    EXPECT_TRUE(CCharString("-99999999999").ToInt(&v));
    EXPECT_EQ(v, INT32_MIN);
    EXPECT_FALSE(CCharString().ToInt(&v));

    double d = 1;
    // Parsing takes the longest number at the front, -0.5e1 = -5, and ignores the unit behind it.
    EXPECT_TRUE(CCharString("-0.5e1dB").ToDouble(&d));
    EXPECT_EQ(d, -5.0);
    EXPECT_FALSE(CCharString("dB").ToDouble(&d));
    EXPECT_EQ(d, 0.0);
}

TEST(CharString, AdoptDetachDuplicate)
{
    // Three letters and the terminator fill the 4 bytes. The string takes the buffer over, so the
    // test does not delete it.
    char* buffer = new char[4];
    std::strcpy(buffer, "abc");
    CCharString s(buffer, true);
    EXPECT_EQ(s.GetBuffer(), buffer);
    EXPECT_EQ(s.GetVector().count, 4);
    EXPECT_EQ(s.GetVector().capacity, 4);
    s.Append("d"); // grows out of the adopted buffer
    EXPECT_EQ(s, "abcd");

    char* copy = s.Duplicate();
    EXPECT_STREQ(copy, "abcd");
    EXPECT_NE(copy, s.GetBuffer());
    // Duplicate and Detach both hand the caller an array to release with delete[]. After Detach
    // the string is empty and can be used again.
    delete[] copy;

    char* detached = s.Detach();
    EXPECT_STREQ(detached, "abcd");
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s, "");
    delete[] detached;
    EXPECT_EQ(CCharString().Detach(), nullptr);

    s.Adopt(nullptr);
    EXPECT_EQ(s.GetBuffer(), nullptr);
}

TEST(CharString, ClearAndCase)
{
    CCharString s("Mixed Case 1");
    s.MakeUpper();
    EXPECT_EQ(s, "MIXED CASE 1");
    s.MakeLower();
    EXPECT_EQ(s, "mixed case 1");
    // A plain Clear keeps the buffer for reuse; passing true gives it up.
    s.Clear();
    EXPECT_EQ(s, "");
    EXPECT_NE(s.GetBuffer(), nullptr);
    s.Clear(true);
    EXPECT_EQ(s.GetBuffer(), nullptr);

    CCharString high("\xC4x");
    high.MakeLower();
    EXPECT_EQ(high, "\xC4x") << "only ASCII letters change";
}

TEST(CharString, OrderIsUnsignedStrcmp)
{
    EXPECT_TRUE(CCharString("a") < CCharString("b"));
    EXPECT_TRUE(CCharString("") < CCharString("a"));
    // Bytes compare as unsigned: 0xE9 is 233 and sorts after 'z', which is 122. As a signed char
    // it would be negative and sort first.
    EXPECT_TRUE(CCharString("z") < CCharString("\xE9"));
    EXPECT_FALSE(CCharString("a") < CCharString("a"));
    EXPECT_TRUE(CCharString("A") != CCharString("a"));
}

// Collects the fields in the order visited. The backward walk reads them through c_str and the
// forward walk through GetToken, so both accessors are covered.
std::vector<std::string> Walk(const char* text, bool backward)
{
    const CCharString source(text);
    CStringTokenizer tokenizer(source, ';');
    std::vector<std::string> fields;
    if (backward)
        for (tokenizer.Last(); !tokenizer.IsDone(); tokenizer.Previous())
            fields.emplace_back(tokenizer.c_str());
    else
        for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
            fields.emplace_back(tokenizer.GetToken().c_str());
    return fields;
}

TEST(StringTokenizer, FieldsBothWays)
{
    using V = std::vector<std::string>;
    // One separator more means one field more, so ";" has two empty fields. The empty text is the
    // exception and has none.
    EXPECT_EQ(Walk("a;;b", false), (V{"a", "", "b"}));
    EXPECT_EQ(Walk("a;;b", true), (V{"b", "", "a"}));
    EXPECT_EQ(Walk(";a", false), (V{"", "a"}));
    EXPECT_EQ(Walk(";a", true), (V{"a", ""}));
    EXPECT_EQ(Walk("a;", false), (V{"a", ""}));
    EXPECT_EQ(Walk("a;", true), (V{"", "a"}));
    EXPECT_EQ(Walk("abc", false), (V{"abc"}));
    EXPECT_EQ(Walk(";", false), (V{"", ""}));
    EXPECT_EQ(Walk("", false), V{});
    EXPECT_EQ(Walk("", true), V{});
}

TEST(StringTokenizer, ChangingDirectionContinuesFromCurrentField)
{
    const CCharString source("a;b;c");
    CStringTokenizer t(source, ';');
    t.First();
    t.Next();
    EXPECT_EQ(t, "b");
    // Turning round must move relative to the current field: from "b" back to "a", without
    // yielding "b" twice.
    t.Previous();
    EXPECT_EQ(t, "a");

    t.Last();
    t.Previous();
    EXPECT_EQ(t, "b");
    t.Next();
    EXPECT_EQ(t, "c");
    t.Next();
    EXPECT_TRUE(t.IsDone());
    EXPECT_EQ(t, "");
}

TEST(StringTokenizer, EmptySourceIsDoneBeforeAndAfterFirst)
{
    const CCharString source;
    CStringTokenizer t(source, ';');
    EXPECT_TRUE(t.IsDone());
    t.First();
    EXPECT_TRUE(t.IsDone());
}

TEST(StringTokenizer, SplitSkipsEmptyFields)
{
    struct Receiver : CStringTokenizer::IReceiver
    {
        std::vector<std::string> tokens;
        void OnToken(const char* token) override { tokens.emplace_back(token); }
    } receiver;
    // The text has five fields, of which the first, third and last are empty, so the receiver is
    // called for "a" and "b" only.
    CStringTokenizer::Split(";a;;b;", ';', receiver);
    EXPECT_EQ(receiver.tokens, (std::vector<std::string>{"a", "b"}));
}

} // namespace
