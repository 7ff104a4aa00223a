#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "PluginsFilters/Crossover/BandSplitter.h"

using namespace Pellit::Audio::DSP::Crossover;

namespace {

constexpr double Rate = 44100.0;
constexpr int32_t Bands = 4;
constexpr int32_t Order = 8;
constexpr int32_t Block = 64;
// The hand-over's and the count fade's length in frames.
const int32_t FadeFrames = static_cast<int32_t>(std::lround(CCrossoverHandOver::FadeSeconds * Rate));

double W(double hz) { return hz * 2.0 * M_PI / Rate; }

// A mono splitter at 200 Hz, 1 kHz and 5 kHz, four bands in force, and blocks of noise through it.
struct CSplitterRig
{
    CSplitterRig() : splitter(1, 2 * Order, Bands)
    {
        splitter.Init(Rate, 512, 1, 1);
        const double hz[Bands - 1] = {200.0, 1000.0, 5000.0};
        for (int32_t c = 0; c < Bands - 1; ++c)
            splitter.Want(c, W(hz[c]), Order);
        Apply(false, false);
    }

    void Apply(bool statesLive, bool sounding)
    {
        if (splitter.SettleForBandCount(activeBands, statesLive))
            splitter.StartBandCount(activeBands, statesLive, 0);
        splitter.ApplyCrossovers(activeBands, statesLive, sounding);
    }

    // One block through every active crossover; terms of crossover 0's ramp as SetRamp gave them.
    void Run(int32_t terms = 0)
    {
        std::uniform_real_distribution<float> d(-0.5f, 0.5f);
        for (float& v : remainder)
            v = d(random);
        for (int32_t k = 0; k < activeBands - 1; ++k) {
            splitter.PointChannel(0, remainder.data(), band.data(), nullptr, 0);
            splitter.SplitBand(k, Block, k == 0 ? terms : 0, false, true);
        }
    }

    // Blocks until crossover c stops moving (at most a second's worth); the frames they took.
    int32_t RunWhileMoving(int32_t c)
    {
        int32_t frames = 0;
        while (splitter.IsMoving(c) && frames < static_cast<int32_t>(Rate)) {
            Run();
            frames += Block;
        }
        return frames;
    }

    CBandSplitter splitter;
    int32_t activeBands = Bands;
    std::mt19937 random{7};
    std::vector<float> remainder = std::vector<float>(Block);
    std::vector<float> band = std::vector<float>(Block);
};

} // namespace

// A new cut-off while audio streams goes by a hand-over that lasts the fade; before anything sounded
// it is taken at once.
TEST(BandSplitter, AJumpWhileSoundingIsHandedOverWithinTheFadeAndTakenAtOnceOtherwise)
{
    CSplitterRig rig;
    rig.splitter.Want(1, W(3000.0), Order);
    rig.Apply(false, false);
    EXPECT_FALSE(rig.splitter.IsMoving(1));

    rig.Run();
    rig.splitter.ClearResponsesChanged();
    rig.splitter.Want(1, W(300.0), Order);
    rig.Apply(true, true);
    ASSERT_TRUE(rig.splitter.IsMoving(1));
    EXPECT_FALSE(rig.splitter.IsMoving(0));
    const int32_t frames = rig.RunWhileMoving(1);
    EXPECT_GE(frames, FadeFrames);
    EXPECT_LT(frames, FadeFrames + Block);
    EXPECT_TRUE(rig.splitter.ResponsesChanged());

    // A slope change is a move too, and a reset ends one at once.
    rig.splitter.Want(2, W(5000.0), Order / 2);
    rig.Apply(true, true);
    ASSERT_TRUE(rig.splitter.IsMoving(2));
    rig.splitter.Reset();
    EXPECT_FALSE(rig.splitter.IsMoving(2));
    EXPECT_EQ(rig.splitter.GetBank().GetOrder(2), Order / 2);
}

// A ramp the sections follow stays a ramp; one that moves the cut-off by more than a quarter within the
// block goes to its end by a hand-over.
TEST(BandSplitter, OnlyRampsTooFastToFollowAreHandedOver)
{
    struct CCase
    {
        double endHz;
        bool handedOver;
    };
    for (const CCase& c : {CCase{210.0, false}, CCase{400.0, true}}) {
        SCOPED_TRACE(c.endHz);
        CSplitterRig rig;
        rig.Run();
        const double d1 = (W(c.endHz) - W(200.0)) / Block;
        const int32_t terms = rig.splitter.SetRamp(0, true, W(200.0), d1, 0.0);
        EXPECT_EQ(terms, 2);
        rig.Run(terms);
        EXPECT_EQ(rig.splitter.IsMoving(0), c.handedOver);
    }
}

// A fall of the band count while the states live fades the crossovers after the new last band out,
// and the count drops when the fade ends; with cleared states it drops at once.
TEST(BandSplitter, ABandCountFallFadesWhileTheStatesLiveAndIsAtOnceOtherwise)
{
    CSplitterRig live;
    live.Run();
    live.splitter.WantBands(2);
    live.Apply(true, true);
    ASSERT_TRUE(live.splitter.IsCountFading());
    EXPECT_EQ(live.activeBands, Bands);
    EXPECT_FALSE(live.splitter.IsMoving(0));
    EXPECT_TRUE(live.splitter.IsMoving(1));
    EXPECT_TRUE(live.splitter.IsMoving(2));
    int32_t frames = 0;
    while (live.splitter.AnyFading() && frames < static_cast<int32_t>(Rate)) {
        live.Run();
        frames += Block;
    }
    EXPECT_GE(frames, FadeFrames);
    EXPECT_LT(frames, FadeFrames + Block);
    EXPECT_TRUE(live.splitter.EndCountFade(live.activeBands));
    EXPECT_EQ(live.activeBands, 2);
    EXPECT_EQ(live.splitter.GetBank().GetCrossoverCount(), 1);

    CSplitterRig cleared;
    cleared.splitter.WantBands(2);
    cleared.Apply(false, false);
    EXPECT_FALSE(cleared.splitter.IsCountFading());
    EXPECT_EQ(cleared.activeBands, 2);
}
