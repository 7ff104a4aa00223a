/*
 * Tests the growable vector together with the strategies that choose its capacity. A strategy maps
 * the current capacity and the needed count to a new capacity, and the vector reallocates only
 * when that differs. The later tests check what happens to elements on reallocation: the copying
 * vector keeps them, the NC variant does not, and a copy that throws must leave the vector as it
 * was.
 */
#include "Common/Pellit/Core/DynamicVector.h"

#include <gtest/gtest.h>

#include <string>

using namespace Pellit::Core;

namespace {

struct GrowthCase
{
    int32_t cap;
    int32_t need;
    int32_t expected;
};

class ExpGrowth : public testing::TestWithParam<GrowthCase>
{};
class StepGrowth : public testing::TestWithParam<GrowthCase>
{};

TEST_P(ExpGrowth, Table)
{
    const GrowthCase c = GetParam();
    EXPECT_EQ(CExpGrowthStrategy().GetCapacity(c.cap, c.need), c.expected) << c.cap << "," << c.need;
}

// Growth leaves spare room: capacity 8 with 9 needed gives 12. Shrinking waits for a clear drop:
// from 100, a need of 67 or 66 keeps 100, while 60 gives exactly 60.
INSTANTIATE_TEST_SUITE_P(Examples, ExpGrowth,
                         testing::Values(GrowthCase{0, 1, 4}, GrowthCase{0, 5, 8}, GrowthCase{4, 5, 8},
                                         GrowthCase{8, 9, 12}, GrowthCase{12, 13, 20}, GrowthCase{20, 21, 32},
                                         GrowthCase{100, 67, 100}, GrowthCase{100, 66, 100}, GrowthCase{100, 60, 60},
                                         GrowthCase{8, 4, 4}, GrowthCase{12, 0, 0}, GrowthCase{0, 0, 0}));

TEST_P(StepGrowth, Table)
{
    const GrowthCase c = GetParam();
    EXPECT_EQ(CStepGrowthStrategy().GetCapacity(c.cap, c.need), c.expected) << c.cap << "," << c.need;
}

// Growth is exact here, and a need just one below capacity changes nothing: 10 stays for 9 but
// becomes 8 for 8. By the same rule, capacity 1 stays for a need of 0.
INSTANTIATE_TEST_SUITE_P(Examples, StepGrowth,
                         testing::Values(GrowthCase{0, 1, 1}, GrowthCase{4, 10, 10}, GrowthCase{10, 9, 10},
                                         GrowthCase{10, 8, 8}, GrowthCase{1, 0, 1}, GrowthCase{10, 0, 0},
                                         GrowthCase{10, 11, 11}));

// Near the 32-bit limit the result must stop at INT32_MAX, since a larger value would wrap to a
// negative capacity.
TEST(GrowthStrategy, HugeCapacitiesDoNotOverflow)
{
    EXPECT_EQ(CExpGrowthStrategy().GetCapacity(INT32_MAX - 10, INT32_MAX - 5), INT32_MAX);
    EXPECT_EQ(CStepGrowthStrategy().GetCapacity(INT32_MAX - 1, INT32_MAX), INT32_MAX);
}

using CharVector = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier<char>>;

TEST(DynamicVector, GrowsAndKeepsContent)
{
    CharVector v(5);
    for (int i = 0; i < 5; ++i)
        v.data[i] = static_cast<char>('a' + i);
    v.SetCount(8);
    EXPECT_EQ(v.capacity, 8);
    v.SetCount(9);
    EXPECT_EQ(v.capacity, 12);
    EXPECT_EQ(v.count, 9);
    EXPECT_EQ(std::string(v.data, 5), "abcde");
}

TEST(DynamicVector, UnchangedCapacityNeverReallocates)
{
    CharVector v(100);
    char* const array = v.data;
    // Shrinking is allowed, yet 67 and 66 are too close to 100 to trigger it. The pointer check
    // below proves that no reallocation took place.
    v.SetCount(67, true);
    v.SetCount(66, true);
    EXPECT_EQ(v.data, array);
    EXPECT_EQ(v.capacity, 100);
    v.SetCount(60, false);
    EXPECT_EQ(v.data, array) << "no shrink without allowShrink";
    EXPECT_EQ(v.count, 60);
    v.SetCount(100);
    EXPECT_EQ(v.data, array);
}

TEST(DynamicVector, ShrinkCopiesWhatFits)
{
    CharVector v(100);
    for (int i = 0; i < 100; ++i)
        v.data[i] = static_cast<char>(i);
    v.SetCount(60, true);
    EXPECT_EQ(v.capacity, 60);
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(v.data[i], static_cast<char>(i));
}

TEST(DynamicVector, ZeroWithShrinkFreesArray)
{
    CharVector v(12);
    v.SetCount(0, true);
    EXPECT_EQ(v.data, nullptr);
    EXPECT_EQ(v.capacity, 0);
    CharVector kept(12);
    kept.SetCount(0, false);
    EXPECT_NE(kept.data, nullptr);
    EXPECT_EQ(kept.count, 0);
}

TEST(DynamicVector, StepShrinkRules)
{
    TDynamicVector<double, CStepGrowthStrategy, TMemoryCopier<double>> v(10);
    v.SetCount(9, true);
    EXPECT_EQ(v.capacity, 10);
    v.SetCount(8, true);
    EXPECT_EQ(v.capacity, 8);
}

// Lowering count without shrinking leaves the array alone, so raising it again brings back the old
// value 13.
TEST(DynamicVector, ElementsBeyondCountSurvive)
{
    TDynamicVector<int, CStepGrowthStrategy, TMemoryCopier<int>> v(4);
    for (int i = 0; i < 4; ++i)
        v[i] = i + 10;
    v.SetCount(2);
    v.SetCount(4);
    EXPECT_EQ(v[3], 13);
}

TEST(DynamicVector, ClassElementsExistUpToCapacityAndCopyByAssignment)
{
    TDynamicVector<std::string> v(2);
    v[0] = "zero";
    v[1] = "one";
    v.SetCount(3);
    EXPECT_EQ(v[0], "zero");
    EXPECT_EQ(v[1], "one");
    // Elements exist up to capacity, so the new one is a default-constructed, empty string.
    EXPECT_TRUE(v[2].empty());

    TDynamicVector<std::string> copy(v);
    EXPECT_EQ(copy.count, 3);
    EXPECT_EQ(copy.capacity, 3);
    EXPECT_EQ(copy[1], "one");
    copy[1] = "changed";
    EXPECT_EQ(v[1], "one");

    v = copy;
    EXPECT_EQ(v[1], "changed");
}

TEST(NCDynamicVector, GrowingLosesContent)
{
    TNCDynamicVector<std::string> v(1);
    v[0] = "old";
    v.SetCount(2);
    // The NC vector moves to a fresh array without copying, so even element 0 is empty after
    // growth.
    EXPECT_TRUE(v[0].empty());
    EXPECT_EQ(v.capacity, 2);
}

TEST(NCDynamicVector, NoReallocationKeepsContent)
{
    TNCDynamicVector<std::string> v(3);
    v[0] = "kept";
    v.SetCount(2);
    EXPECT_EQ(v[0], "kept");
}

// Throws on the second assignment only, which makes a copy fail halfway. The counter is static and
// shared by all instances, so a test must reset it first.
struct ThrowOnAssign
{
    static inline int assignments = 0;
    ThrowOnAssign& operator=(const ThrowOnAssign&)
    {
        if (++assignments == 2)
            throw std::runtime_error("assign");
        return *this;
    }
};

TEST(DynamicVector, FailedCopyLeavesVectorUnchanged)
{
    TDynamicVector<ThrowOnAssign> v(3);
    ThrowOnAssign* const array = v.data;
    ThrowOnAssign::assignments = 0;
    // The first element is copied and the second throws. The old array, count and capacity must
    // survive, so they may be replaced only after the copy succeeds.
    EXPECT_THROW(v.SetCount(4), std::runtime_error);
    EXPECT_EQ(v.data, array);
    EXPECT_EQ(v.count, 3);
    EXPECT_EQ(v.capacity, 3);
}

} // namespace
