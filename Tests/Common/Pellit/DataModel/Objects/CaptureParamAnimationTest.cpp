/*
 * Checks a parameter that glides towards what is written to it, with a timer and a stopwatch moved
 * by hand so that no test waits for real time. The animation shows the written value at once and
 * moves the parameter behind it as time steps on. Changes made to the parameter from outside come
 * back and end the glide, and captures pass through to the parameter.
 */
#include <gtest/gtest.h>

#include "Common/Pellit/DataModel/Objects/CaptureParamAnimation.h"
#include "LinkTestHelpers.h"

using namespace Pellit::DataModel::Objects;
using ZMTest::CCountingNotify;
using ZMTest::MakeParam;

namespace {

class AnimationFixture : public ::testing::Test
{
protected:
    void Step(double ms) { time.Step(ms); }

    // Timer and clock are references into this object, and the animation is given both along with
    // the parameter, so all of them must be declared before it.
    ZMTest::ManualTime time;
    ZMTest::ManualTimerProvider& timer = time.timer;
    ZMTest::ManualStopwatch& clock = time.clock;
    std::unique_ptr<CCaptureParam> param = MakeParam(0.0, 1.0, 0.0);
    CCaptureParamAnimation animation{&timer, param.get(), &clock};
};

TEST_F(AnimationFixture, AWriteReadsBackAtOnceWhileTheParameterGlides)
{
    CCountingNotify echoes(animation.GetValueChangedEventProvider());
    animation.SetValue(1.0);
    EXPECT_EQ(1.0, animation.GetValue());
    EXPECT_EQ(0.0, param->GetValue());
    Step(100);
    // The glide is linear and takes 250 ms unless told otherwise: 100 / 250 = 0.4, and the steps
    // below complete the 250.
    EXPECT_DOUBLE_EQ(0.4, param->GetValue());
    EXPECT_EQ(1.0, animation.GetValue()); // the glide steps are not mirrored back
    Step(100);
    Step(50);
    EXPECT_EQ(1.0, param->GetValue());
    // Only the write itself is announced; the steps of the glide add nothing.
    EXPECT_EQ(1, echoes.count);
}

TEST_F(AnimationFixture, ADisabledAnimationWritesThroughAtOnce)
{
    animation.SetEnabled(false);
    animation.SetValue(1.0);
    EXPECT_EQ(1.0, param->GetValue());
    animation.SetEnabled(true);
    animation.SetValue(0.0);
    // Enabled again, the write starts a glide, and without a time step the parameter has not moved
    // yet.
    EXPECT_EQ(1.0, param->GetValue());
}

TEST_F(AnimationFixture, AnOutsideChangeOfTheParameterEndsTheGlideThere)
{
    animation.SetValue(1.0);
    Step(50);
    param->SetValue(0.5);
    EXPECT_EQ(0.5, animation.GetValue());
    Step(50);
    Step(200);
    // Had the glide gone on, 300 ms in all would have taken the parameter to 1.0.
    EXPECT_EQ(0.5, param->GetValue());
}

TEST_F(AnimationFixture, TheDescriptionFollowsTheParameterWithoutReclampingTheValue)
{
    animation.SetValue(1.0);
    param->GetParamInfo().SetMax(0.5);
    EXPECT_EQ(0.5, animation.GetInfo().GetMax());
    // The new maximum limits the parameter, while the animation keeps the target it was given.
    EXPECT_EQ(1.0, animation.GetValue());
    animation.SetValue(2.0); // beyond the range: the parameter clamps each step
    Step(300);
    EXPECT_EQ(0.5, param->GetValue());
}

TEST_F(AnimationFixture, CapturesReachTheParameterAndAReleaseWaitsForTheGlide)
{
    animation.Capture();
    EXPECT_TRUE(param->IsCaptured());
    animation.SetValue(1.0);
    animation.Release();
    // Letting go now would end the parameter's gesture while it is still being moved, so the
    // release is held back until the glide is over.
    EXPECT_TRUE(param->IsCaptured());
    Step(300);
    EXPECT_FALSE(param->IsCaptured());
}

TEST_F(AnimationFixture, DisconnectKeepsValueAndDescriptionAndConnectTakesTheNewOnes)
{
    auto other = MakeParam(-5.0, 5.0, 3.0);
    animation.SetValue(0.25);
    Step(300);
    // Through the faces the model and its deferred commands use.
    Pellit::DataModel::TICaptureObjectWrapper<double, IConstParamInfo>& wrapper = animation;
    static_cast<Pellit::Core::IDisconnect&>(wrapper).Disconnect();
    EXPECT_EQ(0.25, animation.GetValue());
    EXPECT_EQ(1.0, animation.GetInfo().GetMax());
    animation.SetValue(0.75);
    // Without a parameter the write reaches nothing, and 0.25 is left from the glide before.
    EXPECT_EQ(0.25, param->GetValue());
    static_cast<Pellit::Core::TIConnect<ICaptureParam>&>(animation).Connect(*other);
    EXPECT_EQ(3.0, animation.GetValue());
    EXPECT_EQ(-5.0, animation.GetInfo().GetMin());
    // With no duration a write arrives at once, without a time step.
    animation.SetDuration(0);
    animation.SetValue(-1.0);
    EXPECT_EQ(-1.0, other->GetValue());
    animation.Disconnect(); // before other goes
}

TEST_F(AnimationFixture, RefreshTimeAndDurationReachTheTimeLink)
{
    animation.SetRefreshTime(20);
    EXPECT_EQ(20u, animation.GetRefreshTime());
    animation.SetDuration(100);
    EXPECT_EQ(100.0, animation.GetTimeLink().GetDuration());
    animation.SetEnabled(false);
    // Disabling sets the link's duration to 0, while the animation remembers its 100 and puts it
    // back when enabled.
    EXPECT_EQ(0.0, animation.GetTimeLink().GetDuration());
    animation.SetEnabled(true);
    EXPECT_EQ(100.0, animation.GetTimeLink().GetDuration());
}

} // namespace
