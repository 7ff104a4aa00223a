/*
 * Checks a stopwatch in both states, at exactly zero while stopped and non-decreasing while
 * running, and then the static conversion from ticks to milliseconds.
 */
#include "Common/Pellit/System/PreciseCPUWatch.h"

#include <gtest/gtest.h>

using Pellit::System::CPreciseCPUWatch;

TEST(PreciseCPUWatchTest, ReadsZeroUntilStartedAndAfterStoppingAtZero)
{
    CPreciseCPUWatch watch;
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsedTicks(), 0);
    EXPECT_EQ(watch.GetElapsedMilliseconds(), 0.0);
    EXPECT_GT(watch.GetFrequency(), 0);
    EXPECT_GE(watch.GetReadCost(), 0);

    watch.Start();
    EXPECT_TRUE(watch.IsRunning());
    int64_t last = watch.GetElapsedTicks();
    EXPECT_GE(last, 0);
    // Never negative and never running backwards while it runs.
    for (int i = 0; i < 1000; ++i) {
        const int64_t now = watch.GetElapsedTicks();
        // Equal readings are allowed, since two calls may fall within the same tick.
        EXPECT_GE(now, last);
        last = now;
    }

    watch.StopAtZero();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsedTicks(), 0);

    // A copy carries over both the stopped state and the frequency.
    CPreciseCPUWatch copy = watch;
    EXPECT_EQ(copy.GetElapsedTicks(), 0);
    EXPECT_EQ(copy.GetFrequency(), watch.GetFrequency());
}

TEST(PreciseCPUWatchTest, TicksTurnIntoMilliseconds)
{
    // 1,500,000 ticks at 1,000,000,000 per second are 0.0015 s, hence 1.5 ms.
    EXPECT_DOUBLE_EQ(CPreciseCPUWatch::TicksToMilliseconds(1500000, 1000000000), 1.5);
    EXPECT_DOUBLE_EQ(CPreciseCPUWatch::TicksToMilliseconds(3, 1000), 3.0);
    EXPECT_DOUBLE_EQ(CPreciseCPUWatch::TicksToMilliseconds(1, 3), 1000.0 / 3.0);
    // A frequency of zero yields 0.0 instead of a division by zero.
    EXPECT_EQ(CPreciseCPUWatch::TicksToMilliseconds(5, 0), 0.0);
    // A year of nanosecond ticks still converts.
    EXPECT_NEAR(CPreciseCPUWatch::TicksToMilliseconds(int64_t{31'536'000} * 1'000'000'000, 1'000'000'000),
                31'536'000'000.0, 1.0);
}
