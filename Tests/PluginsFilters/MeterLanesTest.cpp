#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "PluginsFilters/ChannelParts.h"

using namespace PluginsFilters::ChannelParts;
using Pellit::Audio::DSP::Filters::CPeakFollower;
using Pellit::Audio::DSP::Filters::CPeakFollowerState;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Levels that reach every corner of the step: zeros of both signs, subnormals and the flush border,
// exactly 1 and just above, huge values, infinities and NaNs.
const double Specials[] = {0.0,     -0.0,          0x1p-1074, -0x1p-1060, 0x1p-1022, 0x1p-1021, -0x1.8p-1021,
                           1.0,     -1.0,          0x1.0000000000001p0,   -1e300,    1e300,     Inf,
                           -Inf,    NaN,           -NaN,      0.25,       0.5};

struct CRandom
{
    uint32_t seed;
    uint32_t Next()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
    double Level()
    {
        const uint32_t r = Next();
        if (r % 8 == 0)
            return Specials[(r / 8) % std::size(Specials)];
        // Bursts and near-silences so that rises, holds and releases all happen.
        const double x = static_cast<double>(Next()) / 16777216.0 - 0.5;
        return r % 8 < 4 ? 2.5 * x : 1e-12 * x;
    }
};

CPeakFollower Follower(double attack, double release, uint32_t hold)
{
    CPeakFollower f;
    f.attackCoefficient = attack;
    f.releaseCoefficient = release;
    f.hold = hold;
    return f;
}

CPeakFollowerState State(double level, uint32_t counter, bool clip)
{
    CPeakFollowerState s;
    s.level = level;
    s.holdCounter = counter;
    s.clip = clip;
    return s;
}

// Lane j's ballistics and starting state; the table runs through attacks, holds of 0, short and the
// largest, counters below, at and above the hold, latched clips and odd starting levels.
CMeterLane MakeLane(int32_t j, const double* levels, bool peakHolds)
{
    static const CPeakFollower Peaks[] = {Follower(0.0, 0.999, 0), Follower(0.5, 0.9, 3),
                                          Follower(0.0, 1.0, 4294967295u), Follower(0.9, 0.0, 1)};
    static const CPeakFollower Holds[] = {Follower(0.0, 0.99, 5), Follower(0.0, 0.999, 0),
                                          Follower(0.25, 0.5, 2), Follower(0.0, 1.0, 4294967295u)};
    static const CPeakFollowerState States[] = {State(0.0, 0, false), State(0.75, 2, true),
                                                State(1e-310, 4294967294u, false), State(3.0, 4294967295u, true),
                                                State(NaN, 7, false)};
    const size_t k = static_cast<size_t>(j);
    CPeakFollower peak = Peaks[k % std::size(Peaks)];
    CPeakFollowerState peakState = States[k % std::size(States)];
    // Without a hold the counter starts 0 and stays so; a hold of 0 beside other counters is in the
    // tables above.
    if (!peakHolds) {
        peak.hold = 0;
        peakState.holdCounter = 0;
    }
    return CMeterLane{levels,
                      peak,
                      Holds[(k / 2) % std::size(Holds)],
                      peakState,
                      States[(k + 2) % std::size(States)],
                      j % 3 == 0 ? 0.0 : 0.5 * static_cast<double>(j)};
}

// The per-sample form: FollowerStep on the peak, the maximum, then the peak hold on the peak level.
void StepAlone(CMeterLane& lane, int32_t frames)
{
    for (int32_t s = 0; s < frames; ++s) {
        FollowerStep(lane.peak, lane.peakState, lane.levels[s]);
        lane.maximum = std::max(lane.maximum, lane.peakState.level);
        FollowerStep(lane.hold, lane.holdState, lane.peakState.level);
    }
}

void ExpectSameState(const CPeakFollowerState& want, const CPeakFollowerState& got, const char* what)
{
    EXPECT_EQ(std::bit_cast<uint64_t>(got.level), std::bit_cast<uint64_t>(want.level)) << what;
    EXPECT_EQ(got.holdCounter, want.holdCounter) << what;
    EXPECT_EQ(got.clip, want.clip) << what;
}

// Steps grouped together and each lane of alone (copies of them as they started) by itself: every lane
// ends alike, bit for bit.
void StepBothWays(std::vector<CMeterLane>& grouped, std::vector<CMeterLane>& alone, int32_t frames,
                  const std::string& what)
{
    std::vector<CMeterLane*> pointers;
    for (CMeterLane& lane : grouped)
        pointers.push_back(&lane);
    StepMeterLanes(pointers.data(), static_cast<int32_t>(grouped.size()), frames);
    for (size_t j = 0; j < grouped.size(); ++j) {
        SCOPED_TRACE(testing::Message() << what << ", lane " << j);
        StepAlone(alone[j], frames);
        ExpectSameState(alone[j].peakState, grouped[j].peakState, "peak");
        ExpectSameState(alone[j].holdState, grouped[j].holdState, "hold");
        EXPECT_EQ(std::bit_cast<uint64_t>(grouped[j].maximum), std::bit_cast<uint64_t>(alone[j].maximum));
    }
}

// For each lane count and length, with peak holds and without: lanes made by make(lane, levels,
// peakHolds) over levels drawn one by one from level(), stepped both ways.
template <class Level, class Make>
void StepDrawnLanesBothWays(std::initializer_list<int32_t> counts, std::initializer_list<int32_t> lengths,
                            Level level, Make make)
{
    for (bool peakHolds : {true, false}) {
        for (int32_t n : counts) {
            for (int32_t frames : lengths) {
                std::vector<std::vector<double>> levels(static_cast<size_t>(n));
                std::vector<CMeterLane> grouped, alone;
                for (int32_t j = 0; j < n; ++j) {
                    auto& l = levels[static_cast<size_t>(j)];
                    for (int32_t s = 0; s < frames; ++s)
                        l.push_back(level());
                    const CMeterLane lane = make(j, l.data(), peakHolds);
                    grouped.push_back(lane);
                    alone.push_back(lane);
                }
                StepBothWays(grouped, alone, frames,
                             (testing::Message() << n << " lanes, " << frames << " frames"
                                                 << (peakHolds ? "" : ", no peak hold"))
                                 .GetString());
            }
        }
    }
}

} // namespace

// Every lane count the stepping groups differently (one to four vectors, and more than one group of
// sixteen) at lengths around the two-sample reads, with peak holds and without (the meters' usual
// case): each lane ends bit for bit where it ends alone, counters and clip flags included.
TEST(MeterLanes, GroupedStepsEqualEachLaneAloneBitForBit)
{
    CRandom random{17};
    // A lane can be given no storage when it has no frames.
    StepDrawnLanesBothWays({1, 2, 3, 4, 5, 7, 8, 9, 12, 16, 17}, {0, 1, 2, 3, 4, 5, 7, 8, 9, 63, 1021},
                           [&] { return random.Level(); }, MakeLane);
}

// Long runs of one value: a hold of a few samples runs out and the level releases to the flush.
TEST(MeterLanes, HoldsRunOutAndReleasesFlushLikeEachLaneAlone)
{
    constexpr int32_t Lanes = 6, Frames = 4000;
    std::vector<double> levels(Frames);
    for (int32_t s = 0; s < Frames; ++s)
        levels[static_cast<size_t>(s)] = s < 10 ? 1.0 : (s < 2000 ? 0.0 : 0x1p-1030);
    std::vector<CMeterLane> grouped, alone;
    for (int32_t j = 0; j < Lanes; ++j) {
        CMeterLane lane{levels.data(), Follower(0.0, 0.5 + 0.05 * j, static_cast<uint32_t>(j)),
                        Follower(0.0, 0.9, static_cast<uint32_t>(3 * j)), CPeakFollowerState(), CPeakFollowerState(),
                        0.0};
        grouped.push_back(lane);
        alone.push_back(lane);
    }
    StepBothWays(grouped, alone, Frames, "released");
    for (const CMeterLane& lane : grouped)
        EXPECT_EQ(lane.peakState.level, 0.0);
}

// Levels that stay clear of the flush, the stepping's usual case, at lengths around its two-sample
// reads: the grouped steps end where each lane ends alone, with attacks, holds and counters of every
// kind.
TEST(MeterLanes, LevelsClearOfTheFlushStepLikeEachLaneAloneBitForBit)
{
    CRandom random{5};
    StepDrawnLanesBothWays(
        {3, 8, 16}, {1, 2, 3, 4, 65, 512},
        [&] { return 2.5 * (static_cast<double>(random.Next()) / 16777216.0 - 0.5); },
        [](int32_t j, const double* levels, bool peakHolds) {
            CMeterLane lane = MakeLane(j, levels, peakHolds);
            // Normal starting levels: the table's subnormal and NaN ones are for the flushed form.
            lane.peakState.level = 0.125 * static_cast<double>(j + 1);
            lane.holdState.level = 0.25;
            return lane;
        });
}

// Blocks in a row where levels pass the flush border mid-block: a decay into silence, a decay that a
// burst lifts again before the block ends, inputs below the border into a silent lane, and zero
// starts beside them (+0 in silence, and -0, which the flush turns into +0); and levels that turn into
// NaNs with a sign.
TEST(MeterLanes, LevelsCrossingTheFlushInsideABlockFlushLikeEachLaneAlone)
{
    constexpr int32_t Frames = 512, Blocks = 3;
    struct CCase
    {
        const char* name;
        double peak, hold;
        double (*input)(int32_t s);
        uint32_t holdLength = 40;
    };
    const CCase cases[] = {
        {"decay into silence", 0x1p-1000, 0x1p-1010, [](int32_t) { return 0.0; }},
        {"decay, then a burst", 0x1p-1015, 0.0, [](int32_t s) { return s % Frames == 300 ? 0.5 : 0.0; }},
        {"tiny inputs into silence", 0.0, 0.0, [](int32_t s) { return s % Frames == 100 ? 0x1p-1030 : 0.0; }},
        {"silence", 0.0, 0.0, [](int32_t) { return 0.0; }},
        {"-0 held in silence", 0.0, -0.0, [](int32_t) { return 0.0; }, 4 * Frames},
        // Inf - Inf and 0 Inf give NaNs with the sign bit set, which the hold's fabs clears.
        {"an infinity", 0.5, 0.5, [](int32_t s) { return s % Frames == 100 ? -Inf : 0.25; }},
    };
    const CCase signal = {"signal", 0.5, 0.5, [](int32_t s) { return 0.25 + 0.001 * (s % 7); }};
    // Each case in a group of its own beside a steady signal: a lane that needs the flush is the only
    // one that can ask for it.
    for (const CCase& c : cases) {
        const CCase* pair[2] = {&c, &signal};
        std::vector<std::vector<double>> levels(2, std::vector<double>(Frames));
        std::vector<CMeterLane> grouped, alone;
        for (size_t j = 0; j < 2; ++j) {
            CMeterLane lane{levels[j].data(),
                            Follower(0.0, 0.5, 0),
                            Follower(0.0, 0.75, pair[j]->holdLength),
                            State(pair[j]->peak, 0, false),
                            State(pair[j]->hold, 0, false),
                            0.0};
            grouped.push_back(lane);
            alone.push_back(lane);
        }
        for (int32_t block = 0; block < Blocks; ++block) {
            for (size_t j = 0; j < 2; ++j)
                for (int32_t s = 0; s < Frames; ++s)
                    levels[j][static_cast<size_t>(s)] = pair[j]->input(block * Frames + s);
            StepBothWays(grouped, alone, Frames, (testing::Message() << c.name << ", block " << block).GetString());
        }
    }
}
