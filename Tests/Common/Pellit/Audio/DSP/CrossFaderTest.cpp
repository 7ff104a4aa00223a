/*
 * Fades from a constant 1.0 to silence, so each output sample reads directly as one minus the gain
 * at that moment. Gain 0 is the first source and gain 1 the second; Select chooses the end to move
 * to, and Process walks there sample by sample. The step depends on both the sample rate from Init
 * and the fade time, so most tests set these two before selecting.
 */
#include "Common/Pellit/Audio/DSP/CrossFader.h"

#include "TestStreams.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using DSPTest::CTestStreams;
using Pellit::Audio::DSP::CCrossFader;
using Pellit::Audio::DSP::CEmptyStreams;

namespace {

struct CrossFaderFixture : ::testing::Test
{
    CTestStreams a{1, 512, 1.0f};
    CTestStreams out{1, 512};
    CEmptyStreams silence{1, 512};
    CCrossFader fader;

    void Run(int32_t frames) { fader.Process(a.Streams(), silence, out.Streams(), frames); }
};

} // namespace

TEST_F(CrossFaderFixture, TenMillisecondsAt44100TakeAbout441Samples)
{
    fader.Init(44100.0);
    fader.SetFadeTime(10.0);
    // 10 ms at 44100 Hz is 441 samples. The step is negative because the first source is still
    // selected.
    EXPECT_NEAR(fader.GetStep(), -1.0f / 441.0f, 1e-7f);
    fader.Select(true);
    ZMTest::CAllocationCounter counter;
    Run(512);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_FALSE(fader.IsFading());
    EXPECT_EQ(fader.GetGain(), 1.0f);
    EXPECT_EQ(out[0][0], 1.0f);
    // 220 / 441 is about 0.5.
    EXPECT_NEAR(out[0][220], 0.5f, 0.01f);
    EXPECT_EQ(out[0][445], 0.0f);
    Run(512);
    EXPECT_EQ(out[0][0], 0.0f);
}

TEST_F(CrossFaderFixture, SelectingBackMidFadeTurnsAround)
{
    fader.Init(44100.0);
    fader.SetFadeTime(10.0);
    fader.Select(true);
    // 265 / 441 is about 0.6.
    Run(265); // gain about 0.6
    EXPECT_TRUE(fader.IsFading());
    const float reached = fader.GetGain();
    EXPECT_NEAR(reached, 0.6f, 0.01f);
    fader.Select(false);
    Run(1);
    // The way back starts from the gain already reached, so the output does not jump.
    EXPECT_NEAR(out[0][0], 1.0f - reached, 1e-6f);
    EXPECT_LT(fader.GetGain(), reached);
    fader.Select(false); // already selected: nothing changes
    EXPECT_TRUE(fader.IsFading());
    EXPECT_LT(fader.GetStep(), 0.0f);
}

TEST_F(CrossFaderFixture, WithoutSampleRateTheSwitchLandsOneBlockLater)
{
    fader.SetFadeTime(10.0);
    // Without a rate no step can be derived, so it stays 0 and the switch waits for the block's
    // end.
    EXPECT_EQ(fader.GetStep(), 0.0f);
    fader.Select(true);
    Run(64);
    EXPECT_EQ(out[0][63], 1.0f); // still A
    EXPECT_FALSE(fader.IsFading());
    Run(64);
    EXPECT_EQ(out[0][0], 0.0f);
}

TEST_F(CrossFaderFixture, ZeroFadeTimeSwitchesAfterTheFirstSample)
{
    fader.Init(48000.0);
    fader.SetFadeTime(0.0);
    // The infinite step is limited to the end of the range after one sample.
    EXPECT_TRUE(std::isinf(fader.GetStep()));
    fader.Select(true);
    Run(8);
    EXPECT_EQ(out[0][0], 1.0f);
    EXPECT_EQ(out[0][1], 0.0f);
    EXPECT_FALSE(fader.IsFading());
}

TEST_F(CrossFaderFixture, InitAndResetLandAtTheSelectedEnd)
{
    fader.Init(44100.0);
    fader.SetFadeTime(10.0);
    fader.Select(true);
    Run(100);
    // About 100 / 441 of the way through, Reset jumps to the selected end instead of going back.
    fader.Reset();
    EXPECT_FALSE(fader.IsFading());
    EXPECT_EQ(fader.GetGain(), 1.0f);
    fader.Init(48000.0);
    EXPECT_EQ(fader.GetGain(), 1.0f);
}
