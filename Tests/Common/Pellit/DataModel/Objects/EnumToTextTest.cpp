/*
 * Checks the conversion between numbers and item names kept in one text with semicolons between
 * them. The items are numbered upwards from a first value: showing a number rounds it and looks up
 * the item, and reading a text searches the items before it tries an integer. The cases cover
 * empty items, values outside the list, the 32-bit limits, letter case and cloning.
 */
#include "Common/Pellit/DataModel/Objects/EnumToText.h"

#include "ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using namespace Pellit::DataModel::Objects;
using namespace Pellit::DataModel::Objects::Testing;

namespace {

TEST(EnumToTextTest, SplitsAtEverySeparatorKeepingEmptyItems)
{
    const struct
    {
        const char* items;
        // One more than the number of separators, so "a;;b" gives three and ";" gives two; only an
        // empty or null text gives none.
        int32_t count;
    } cases[] = {{"a;;b", 3}, {"a;", 2}, {";a", 2}, {"", 0}, {nullptr, 0}, {";", 2}, {"Off;On", 2}};
    for (const auto& c : cases) {
        CEnumToText e(c.items, 0);
        EXPECT_EQ(e.GetItemsCount(), c.count) << (c.items ? c.items : "null");
    }
    CEnumToText e("a;;b", 0);
    EXPECT_STREQ(e.GetItem(1), "");
    EXPECT_STREQ(e.GetItem(2), "b");
}

TEST(EnumToTextTest, RoundsHalvesAwayFromZeroAndShowsOutOfBounds)
{
    CEnumToText e("Off;On", 0);
    const struct
    {
        double value;
        // Rounding comes before the lookup: 0.5 becomes 1 and shows "On", while 1.5 becomes 2 and
        // -0.5 becomes -1, both outside the two items. NaN, infinity and 1e300 fit no integer
        // type, so they must be caught before any conversion.
        const char* expected;
    } cases[] = {{0, "Off"},
                 {0.4, "Off"},
                 {-0.4, "Off"},
                 {0.5, "On"},
                 {1, "On"},
                 {1.5, "Out Of Bounds"},
                 {-0.5, "Out Of Bounds"},
                 {std::nan(""), "Out Of Bounds"},
                 {1e300, "Out Of Bounds"},
                 {-1e300, "Out Of Bounds"},
                 {std::numeric_limits<double>::infinity(), "Out Of Bounds"}};
    for (const auto& c : cases)
        EXPECT_EQ(Show(e, c.value), c.expected) << c.value;

    CEnumToText none("", 0);
    EXPECT_EQ(Show(none, 0), "Out Of Bounds");
}

TEST(EnumToTextTest, FirstValueNearTheInt32LimitsDoesNotWrap)
{
    CEnumToText e("a;b", -2147483647 - 1);
    EXPECT_EQ(Show(e, -2147483648.0), "a");
    // The distance from the first value is 4294967295, which would wrap to -1 in 32 bits.
    EXPECT_EQ(Show(e, 2147483647.0), "Out Of Bounds");
    CEnumToText high("a;b", 2147483647);
    EXPECT_EQ(Show(high, 2147483647.0), "a");
    // The distance is -4294967295; wrapped to 32 bits it would be 1 and wrongly show "b".
    EXPECT_EQ(Show(high, -2147483648.0), "Out Of Bounds");
    double value = 0;
    // The second item lies one above the largest int32, so the sum has to be formed in a wider
    // type.
    ASSERT_TRUE(high.TextToValue("b", &value));
    EXPECT_EQ(value, 2147483648.0);
}

TEST(EnumToTextTest, ReadsItemsByCaseRuleThenFallsBackToAnInteger)
{
    CEnumToText e("a;b;c", 5);
    EXPECT_EQ(Show(e, 6), "b");
    double value = 0;
    EXPECT_TRUE(e.TextToValue("c", &value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(e.TextToValue("B", &value));
    EXPECT_EQ(value, 6);
    EXPECT_TRUE(e.TextToValue("12", &value));
    EXPECT_EQ(value, 12) << "a number, not an index";

    e.SetCaseSensitive(true);
    // A marker value: a failed read must leave the output as it was.
    value = -1;
    EXPECT_FALSE(e.TextToValue("B", &value));
    EXPECT_EQ(value, -1);

    // The text after the last separator is an empty item at index 1, so an empty string matches it
    // and gives 3 + 1 = 4.
    CEnumToText trailing("a;", 3);
    EXPECT_TRUE(trailing.TextToValue("", &value));
    EXPECT_EQ(value, 4);
}

TEST(EnumToTextTest, CaseFoldingTouchesOnlyAsciiLetters)
{
    // 0xE9 and 0xC9 are e-acute in small and capital form in Windows-1252: the C library's toupper in
    // the "C" locale leaves both as they are.
    CEnumToText e("caf\xE9", 0);
    double value = -1;
    EXPECT_TRUE(e.TextToValue("CAF\xE9", &value));
    EXPECT_EQ(value, 0);
    value = -1;
    EXPECT_FALSE(e.TextToValue("CAF\xC9", &value));
}

TEST(EnumToTextTest, CloneCopiesItemsFirstValueAndFlag)
{
    CEnumToText e("x;y", 1);
    e.SetCaseSensitive(true);
    std::unique_ptr<IParamValueToText> clone(e.Clone());
    // Changes the original after cloning; the clone must keep its own items and first value, so 2
    // still shows "y".
    e.SetItems("p;q", 0);
    EXPECT_EQ(Show(*clone, 2), "y");
    double value = 0;
    EXPECT_FALSE(clone->TextToValue("Y", &value));
    EXPECT_TRUE(clone->TextToValue("y", &value));
    EXPECT_EQ(value, 2);
}

} // namespace
