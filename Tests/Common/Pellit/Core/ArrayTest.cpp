#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Pellit/Core/Array.h"

using Pellit::Core::Array;

namespace {

std::vector<int> Elements(const Array<int>& a, int n) { return std::vector<int>(a.GetData(), a.GetData() + n); }

TEST(ArrayTest, DefaultIsEmptyWithoutStorage)
{
    Array<int> a;
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_TRUE(a.IsInitNew());
}

TEST(ArrayTest, SizedConstructorBuildsExactlyNElements)
{
    Array<std::string> a(3);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetCapacity(), 3);
    EXPECT_TRUE(a[2].empty());
    Array<int> none(0);
    EXPECT_EQ(none.GetData(), nullptr);
}

TEST(ArrayTest, WithInitNewGrowingZeroesNewElementsAndShrinkingKeepsTheStorage)
{
    Array<int> a;
    a.SetCount(2);
    a[0] = 7;
    a[1] = 8;
    a.SetCount(4); // reallocates to exactly 4
    EXPECT_EQ(a.GetCapacity(), 4);
    EXPECT_EQ(Elements(a, 4), (std::vector<int>{7, 8, 0, 0}));
    a[2] = a[3] = 9;
    a.SetCount(1);
    EXPECT_EQ(a.GetCapacity(), 4);
    int* storage = a.GetData();
    a.SetCount(3);
    EXPECT_EQ(a.GetData(), storage);
    EXPECT_EQ(Elements(a, 3), (std::vector<int>{7, 0, 0}));
}

TEST(ArrayTest, WithoutInitNewTheWholeCapacityIsLiveAndKeptOnReallocation)
{
    Array<int> a;
    a.SetCount(4);
    for (int i = 0; i < 4; ++i)
        a[i] = 10 + i;
    a.SetCount(1);
    a.SetInitNew(false);
    a.SetCount(3); // within the capacity: slots 1 and 2 keep what they held
    EXPECT_EQ(Elements(a, 3), (std::vector<int>{10, 11, 12}));
    a.SetCount(6); // reallocates, keeps all 4 old slots and zeroes 4 and 5
    EXPECT_EQ(a.GetCapacity(), 6);
    EXPECT_EQ(Elements(a, 6), (std::vector<int>{10, 11, 12, 13, 0, 0}));
}

TEST(ArrayTest, FillWritesEveryNewElement)
{
    Array<int> a;
    a.SetCount(1, 5);
    a.SetCount(3, -1); // reallocation: both new elements filled
    EXPECT_EQ(Elements(a, 3), (std::vector<int>{5, -1, -1}));
    a.SetCount(1);
    a.SetCount(3, 4); // within the capacity
    EXPECT_EQ(Elements(a, 3), (std::vector<int>{5, 4, 4}));

    Array<int> b;
    b.SetCount(2);
    b.SetInitNew(false);
    b.SetCount(1);
    b.SetCount(4, 2); // slot 1 was live: overwritten too
    EXPECT_EQ(Elements(b, 4), (std::vector<int>{0, 2, 2, 2}));
    b.SetCount(5, b[1]); // a fill value from the array itself survives the reallocation
    EXPECT_EQ(b[4], 2);
}

TEST(ArrayTest, CopyHasExactlyTheSourceCountAndOwnElements)
{
    Array<std::string> a;
    a.SetCount(3);
    a[0] = "x";
    a.SetCount(2);
    Array<std::string> copy(a);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetCapacity(), 2);
    copy[0] = "y";
    EXPECT_EQ(a[0], "x");

    Array<std::string> empty;
    Array<std::string> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetData(), nullptr);

    a = copy;
    EXPECT_EQ(a[0], "y");
}

TEST(ArrayTest, ClassElementsAreBuiltAndDestroyedWithTheLiveSlots)
{
    // Under ASan, a leaked or doubly destroyed string shows up here.
    Array<std::string> a;
    a.SetCount(2, std::string(40, 'a'));
    a.SetCount(5);
    a.SetCount(1);
    a.SetCount(3, std::string(40, 'b'));
    EXPECT_EQ(a[2], std::string(40, 'b'));
    a.SetInitNew(false);
    a.SetCount(7);
    a.SetInitNew(true);
    a.SetCount(-3); // a negative count reads as 0
    EXPECT_EQ(a.GetCount(), 0);
}

} // namespace
