/*
 * Tests a link that moves its target to a new source value gradually, on timer ticks, instead of
 * at once. A source change starts a glide from the target's present value, and each tick sets the
 * target by the time elapsed until the duration, 250 ms unless changed, is over. A release of the
 * source during a glide is held back until the glide ends. The tests run on a manual timer and
 * clock, so time passes only in Step.
 */
#include <gtest/gtest.h>

#include "Common/Pellit/DataModel/Objects/CaptureParamTimeLink.h"
#include "LinkTestHelpers.h"

using namespace Pellit::DataModel::Objects;
using ZMTest::CCountingNotify;
using ZMTest::MakeParam;

namespace {

// The order of the members matters: timer and clock refer into time, and the link uses all members
// above it, so it is built last and destroyed first.
class TimeLinkFixture : public ::testing::Test
{
protected:
    void Step(double ms) { time.Step(ms); }

    ZMTest::ManualTime time;
    ZMTest::ManualTimerProvider& timer = time.timer;
    ZMTest::ManualStopwatch& clock = time.clock;
    std::unique_ptr<CCaptureParam> source = MakeParam(0.0, 1.0, 0.0);
    std::unique_ptr<CCaptureParam> target = MakeParam(0.0, 1.0, 0.0);
    CCaptureParamTimeLink link{&timer, source.get(), target.get(), &clock};
};

TEST_F(TimeLinkFixture, RegistersItsTickAtFiftyMillisecondsAndReregistersOnlyOnAChange)
{
    ASSERT_EQ(1u, timer.timers.size());
    EXPECT_EQ(50, timer.timers[0].period);
    const int adds = timer.adds;
    // Setting the period already in use must not register the tick again, so the count of adds
    // stays the same.
    link.SetRefreshTime(50);
    EXPECT_EQ(adds, timer.adds);
    link.SetRefreshTime(20);
    EXPECT_EQ(20, timer.timers[0].period);
    EXPECT_EQ(20u, link.GetRefreshTime());
}

TEST_F(TimeLinkFixture, TargetGlidesAlongAStraightLineAndArrivesAtTheFirstTickAfterTheDuration)
{
    link.SetEnabled(true);
    Step(10); // ticks are not aligned with the change
    source->SetValue(1.0);
    EXPECT_EQ(0.0, target->GetValue());
    for (double t : {20.0, 70.0, 120.0, 170.0, 220.0}) {
        // The first step is shorter, which puts the ticks at 20, 70, 120 and so on after the
        // change. The value follows the clock and not the number of ticks: 20 / 250 = 0.08, then
        // 70 / 250 = 0.28.
        Step(t == 20.0 ? 20.0 : 50.0);
        EXPECT_DOUBLE_EQ(t / 250.0, target->GetValue()) << t;
        EXPECT_TRUE(link.IsGliding());
    }
    // 270 ms is past the duration, so the target is set to exactly 1 and does not overshoot to
    // 1.08.
    Step(50.0); // 270 ms
    EXPECT_EQ(1.0, target->GetValue());
    EXPECT_FALSE(link.IsGliding());
}

TEST_F(TimeLinkFixture, ANewChangeStartsAFreshGlideFromWhereTheTargetStands)
{
    link.SetEnabled(true);
    source->SetValue(1.0);
    Step(100); // 0.4
    // The new glide has the full 250 ms for the way from 0.4 to 0, so 125 ms later the target is
    // at 0.2.
    source->SetValue(0.0);
    Step(125); // halfway back from 0.4
    EXPECT_DOUBLE_EQ(0.2, target->GetValue());
}

TEST_F(TimeLinkFixture, ZeroOrNegativeDurationMovesTheTargetInsideTheNotification)
{
    link.SetEnabled(true);
    link.SetDuration(-5);
    // No Step follows, so the target has to move within this very call.
    source->SetValue(0.7);
    EXPECT_EQ(0.7, target->GetValue());
    EXPECT_FALSE(link.IsGliding());
}

TEST_F(TimeLinkFixture, DroppingTheDurationToZeroFinishesAGlideAndRaisingItWaitsForTheNextChange)
{
    link.SetEnabled(true);
    source->SetValue(1.0);
    Step(50);
    link.SetDuration(0);
    EXPECT_EQ(1.0, target->GetValue());
    // The glide was finished by the zero duration, so a longer one has nothing left to resume.
    link.SetDuration(250);
    Step(50);
    EXPECT_EQ(1.0, target->GetValue());
    EXPECT_FALSE(link.IsGliding());
}

TEST_F(TimeLinkFixture, AReleaseDuringAGlideWaitsForItsEndAndHappensOnce)
{
    link.SetEnabled(true);
    CCountingNotify releases(target->GetReleaseEventProvider());
    source->Capture();
    EXPECT_TRUE(target->IsCaptured());
    source->SetValue(1.0);
    source->Release();
    EXPECT_TRUE(target->IsCaptured());
    EXPECT_TRUE(link.IsReleasePending());
    // Four ticks make 200 ms, with the target still under way at 0.8 and therefore held. The fifth
    // reaches 250 ms, ends the glide and performs the release.
    for (int i = 0; i < 4; ++i)
        Step(50);
    EXPECT_TRUE(target->IsCaptured());
    Step(50);
    EXPECT_FALSE(target->IsCaptured());
    EXPECT_EQ(1, releases.count);
    Step(50);
    EXPECT_EQ(1, releases.count);
}

// A target that cannot reach the glide end used to keep a held-back release forever.
TEST_F(TimeLinkFixture, AClampingTargetEndsTheGlideByTheDurationAndStillGetsItsRelease)
{
    // The glide aims at 1 but the target stops at 0.5. Its end must therefore depend on elapsed
    // time and not on the target reaching the goal.
    target->GetParamInfo().SetMax(0.5);
    link.SetEnabled(true);
    source->Capture();
    source->SetValue(1.0);
    source->Release();
    for (int i = 0; i < 6; ++i)
        Step(50);
    EXPECT_EQ(0.5, target->GetValue());
    EXPECT_FALSE(link.IsGliding());
    EXPECT_FALSE(link.IsReleasePending());
    EXPECT_FALSE(target->IsCaptured());
}

TEST_F(TimeLinkFixture, NothingToGlidePerformsAWaitingReleaseAtOnce)
{
    link.SetEnabled(true);
    source->Capture();
    source->SetValue(1.0);
    source->Release();
    Step(50); // target at 0.2
    // The target already stands at 50 / 250 = 0.2, so this change leaves no way to go. The glide
    // ends here and the waiting release happens without another tick.
    source->SetValue(0.2);
    EXPECT_FALSE(link.IsGliding());
    EXPECT_FALSE(target->IsCaptured());
}

TEST_F(TimeLinkFixture, ACaptureAgainDuringTheGlideKeepsTheTargetHeld)
{
    link.SetEnabled(true);
    source->Capture();
    source->SetValue(1.0);
    source->Release();
    // The new capture cancels the waiting release, so the end of the glide leaves the target held.
    // The later release finds no glide and passes through at once.
    source->Capture();
    for (int i = 0; i < 6; ++i)
        Step(50);
    EXPECT_TRUE(target->IsCaptured());
    source->Release();
    EXPECT_FALSE(target->IsCaptured());
}

TEST_F(TimeLinkFixture, DisablingDoesNotStopAGlideUnderWay)
{
    link.SetEnabled(true);
    source->SetValue(1.0);
    // Disabling does not touch the running glide, which goes on with the ticks: 125 / 250 = 0.5.
    link.SetEnabled(false);
    Step(125);
    EXPECT_DOUBLE_EQ(0.5, target->GetValue());
}

TEST(TimeLinkLifetime, DestructionUnregistersTheTick)
{
    ZMTest::ManualTimerProvider timer;
    {
        // The tick is registered on construction even without a source or target, so the
        // destructor has to remove it in that state as well.
        CCaptureParamTimeLink link(&timer);
        EXPECT_EQ(1u, timer.timers.size());
    }
    EXPECT_TRUE(timer.timers.empty());
}

} // namespace
