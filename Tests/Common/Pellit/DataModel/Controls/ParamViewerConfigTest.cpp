/*
 * Checks the mapping between a parameter's value and a position in the unit range, in both
 * directions, along with the counts, zoom and events that shape it. Most tests are tables: each
 * row builds a descriptor and a fresh configuration, applies a set of options and compares one
 * result. The event tests attach a recorder and compare the exact order of firing. The last test
 * keeps one configuration alive through many changes and compares it with fresh ones, so stale
 * results cannot pass unseen.
 */
#include "Common/Pellit/DataModel/Controls/ParamViewerConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Math/FunctionsLibrary.h"
#include "EventRecorder.h"

namespace Pellit::DataModel::Controls {
namespace {

using Objects::CParamInfo;
using Testing::CEventRecorder;

// One way to look at a parameter; the defaults are those of a fresh configuration.
struct Options
{
    // A negative count asks for the natural one: -1 (continuous) for type 2, one position per
    // value for an integer.
    int32_t count = -1;
    bool reverse = false;
    bool log = false;
    bool curve = true;
    double zoom = 1.0;
    // Zoom and offset act together: shown = p * zoom - offset * (zoom - 1). With zoom 2, p = 0.5
    // shows at 1.0 for offset 0 and at 0.0 for offset 1.
    double offset = 0.0;
    bool positionsZoom = false;
    int32_t base = 1;
    // A negative limit means no limit on the positions zoom factor.
    int32_t maxPositionsZoom = -1;
    int32_t response = 6;
};

// Writes all ten settings, so an option left out of a designated initialiser goes back to its
// default instead of keeping what the configuration held before.
void Apply(CParamViewerConfig& config, const Options& o)
{
    config.SetPositionsCount(o.count);
    config.SetReverse(o.reverse);
    config.SetLogScale(o.log);
    config.SetUseParameterCurve(o.curve);
    config.SetZoom(o.zoom);
    config.SetOffset(o.offset);
    config.EnablePositionsZoom(o.positionsZoom);
    config.SetPositionsZoomBaseFactor(o.base);
    config.SetMaxPositionsZoom(o.maxPositionsZoom);
    config.SetResponseCurve(o.response);
}

// One table row: a descriptor given by type and range, the options to apply, and a single input
// with its expected output. The name is printed when the row fails.
struct MappingCase
{
    const char* name;
    int32_t type;
    double min;
    double max;
    Options options;
    double input;
    double expected;
};

// Stands above the table because both are initialised at start-up in order of definition. sqrt(20
// * 20000) is about 632.5, halfway between 20 and 20000 on a log scale.
const double geometricMean = std::sqrt(20.0 * 20000.0);

const MappingCase positionCases[] = {
    {"linear", 2, 0, 100, {}, 25, 0.25},
    {"beyond the maximum, clamped", 2, 0, 100, {}, 150, 1.0},
    {"own linear mapping", 2, -1, 1, {.curve = false}, 0, 0.5},
    {"reverse at the minimum", 2, 0, 100, {.reverse = true}, 0, 1.0},
    {"reverse at the maximum", 2, 0, 100, {.reverse = true}, 100, 0.0},
    {"five positions", 2, 0, 1, {.count = 5}, 0.3, 0.25},
    {"one position", 2, 0, 1, {.count = 1}, 0.9, 0.0},
    {"log of the geometric mean", 2, 20, 20000, {.log = true}, geometricMean, 0.5},
    {"log with min 0", 2, 0, 100, {.log = true}, 50, 0.0},
    {"zoom 2 offset 0", 2, 0, 1, {.zoom = 2}, 0.5, 1.0},
    {"zoom 2 offset 1", 2, 0, 1, {.zoom = 2, .offset = 1}, 0.5, 0.0},
    {"zoomed positions, middle",
     2,
     0,
     100,
     {.count = 11, .zoom = 4, .offset = 0.5, .positionsZoom = true, .base = 2},
     50,
     0.5},
    {"zoomed positions, 60",
     2,
     0,
     100,
     {.count = 11, .zoom = 4, .offset = 0.5, .positionsZoom = true, .base = 2},
     60,
     0.6 * 4 - 1.5},
    {"response code 5", 2, 0, 1, {.response = 5}, Math::FunctionsLibrary::NormLog(0.5), 0.5},
};

// Halves round away from zero: the middle of 0 to 5 is 2.5 and gives 3, the middle of -5 to 0
// gives -3. Zoom is undone before the range is applied, so position 0 at zoom 2 and offset 1 is (0
// + 1) / 2 = 0.5. Positions outside the unit range are extrapolated: 1.5 on 0 to 100 gives 150.
const MappingCase valueCases[] = {
    {"boolean above the middle", 0, 0, 1, {}, 0.6, 1},
    {"boolean below the middle", 0, 0, 1, {}, 0.4, 0},
    {"two-valued above the middle", 3, -1, 1, {}, 0.6, 1},
    {"two-valued below the middle", 3, -1, 1, {}, 0.4, -1},
    {"integer 2.5 rounds up", 1, 0, 5, {.count = 3, .curve = false}, 0.5, 3},
    {"integer -2.5 rounds down", 1, -5, 0, {.count = 3, .curve = false}, 0.5, -3},
    {"own linear mapping", 2, -1, 1, {.curve = false}, 0.25, -0.5},
    {"five positions", 2, 0, 1, {.count = 5}, 0.3, 0.25},
    {"one position", 2, 10, 20, {.count = 1}, 0.8, 10},
    {"log middle", 2, 20, 20000, {.log = true}, 0.5, std::pow(1000.0, 0.5) * 20.0},
    {"log with min 0", 2, 0, 100, {.log = true}, 0.7, 0},
    {"reverse", 2, 0, 100, {.reverse = true}, 0.25, 75},
    {"zoom 2 offset 1", 2, 0, 1, {.zoom = 2, .offset = 1}, 0, 0.5},
    {"outside the range, unclamped", 2, 0, 100, {}, 1.5, 150},
    {"response code 5", 2, 0, 1, {.response = 5}, 0.5, Math::FunctionsLibrary::NormLog(0.5)},
};

TEST(ParamViewerConfig, PositionFromValueFollowsTheMappingSteps)
{
    for (const auto& c : positionCases) {
        // The last argument is the default value; the minimum serves, since these tables never
        // read the default position.
        CParamInfo info(c.type, c.min, c.max, c.min);
        CParamViewerConfig config(info);
        Apply(config, c.options);
        EXPECT_DOUBLE_EQ(config.GetPositionFromValue(c.input, true), c.expected) << c.name;
    }
}

TEST(ParamViewerConfig, ValueFromPositionFollowsTheMappingSteps)
{
    for (const auto& c : valueCases) {
        CParamInfo info(c.type, c.min, c.max, c.min);
        CParamViewerConfig config(info);
        Apply(config, c.options);
        EXPECT_DOUBLE_EQ(config.GetValueFromPosition(c.input), c.expected) << c.name;
    }
}

TEST(ParamViewerConfig, UnclampedPositionsLeaveTheUnitRange)
{
    CParamInfo info(2, 0, 100, 0);
    CParamViewerConfig config(info);
    EXPECT_DOUBLE_EQ(config.GetPositionFromValue(150, false), 1.5);
    EXPECT_DOUBLE_EQ(config.GetPositionFromValue(-50, false), -0.5);
    EXPECT_DOUBLE_EQ(config.GetPositionFromValue(-50, true), 0.0);
    // Reversing does not swap the ends: the start position stays 0 and the end position stays 1.
    config.SetReverse(true);
    EXPECT_DOUBLE_EQ(config.GetStartPosition(true), 0.0);
    EXPECT_DOUBLE_EQ(config.GetEndPosition(true), 1.0);
}

TEST(ParamViewerConfig, PositionsCountsAreCappedByTheParameterType)
{
    struct Case
    {
        int32_t type;
        double min, max;
        // natural is the count the type and range give by themselves, set is the request, and
        // stored is what must remain. For an integer from 0 to 10, 50 is capped to 11, -4 falls
        // back to 11, and 0 is raised to 1. Type 2 has no cap and keeps 500, while type 7 stays at
        // -1 whatever is asked.
        int32_t natural, set, stored;
    } cases[] = {
        {1, 0, 10, 11, 3, 3}, {1, 0, 10, 11, 50, 11},  {1, 0, 10, 11, -4, 11}, {1, 0, 10, 11, 0, 1},
        {0, 0, 1, 2, 0, 1},   {0, 0, 1, 2, 2, 2},      {3, -1, 1, 2, 3, 2},    {2, 0, 1, -1, -7, -1},
        {2, 0, 1, -1, 0, 1},  {2, 0, 1, -1, 500, 500}, {7, 0, 1, -1, 5, -1},   {1, -2.5, 2, 5, 9, 5},
    };
    for (const auto& c : cases) {
        CParamInfo info(c.type, c.min, c.max, c.min);
        CParamViewerConfig config(info);
        EXPECT_EQ(config.GetNaturalStepsCount(), c.natural) << c.type << " " << c.set;
        config.SetPositionsCount(c.set);
        EXPECT_EQ(config.GetPositionsCount(), c.stored) << c.type << " " << c.set;
    }
}

TEST(ParamViewerConfig, DescriptorChangesRestoreTheNaturalCountOfDiscreteParameters)
{
    CParamInfo integer(1, 0, 10, 0);
    CParamViewerConfig discrete(integer);
    discrete.SetPositionsCount(3);
    // A new range makes the chosen 3 positions meaningless for an integer, so the count returns to
    // the natural one, 0 to 12 being 13 values.
    integer.SetMax(12);
    EXPECT_EQ(discrete.GetPositionsCount(), 13);

    CParamInfo real(2, 0, 1, 0);
    CParamViewerConfig continuous(real);
    continuous.SetPositionsCount(5);
    real.SetMax(2);
    // A continuous parameter has no natural count to return to, so the chosen 5 survives, while
    // the mapping itself uses the new maximum of 2.
    EXPECT_EQ(continuous.GetPositionsCount(), 5);
    EXPECT_DOUBLE_EQ(continuous.GetValueFromPosition(1.0), 2.0);
}

TEST(ParamViewerConfig, PositionsZoomFactorRoundsTheZoomDownToPowersOfTheBase)
{
    struct Case
    {
        bool enabled;
        int32_t base, max;
        // The factor is 1 when the feature is off. Base 2 rounds zoom 3 down to 2, and base 1
        // rounds to whole numbers, 2.7 becoming 2. The limit applies last and need not be a power
        // of the base: zoom 16 with limit 3 gives 3.
        double zoom, factor;
    } cases[] = {
        {false, 2, -1, 4, 1}, {true, 2, -1, 4, 4}, {true, 10, -1, 1000, 100}, {true, 1, -1, 2.7, 2},
        {true, 1, 1, 2.7, 1}, {true, 2, -1, 3, 2}, {true, 2, 3, 16, 3},
    };
    for (const auto& c : cases) {
        CParamInfo info(2, 0, 1, 0);
        CParamViewerConfig config(info);
        Apply(config, {.zoom = c.zoom, .positionsZoom = c.enabled, .base = c.base, .maxPositionsZoom = c.max});
        EXPECT_DOUBLE_EQ(config.GetPositionsZoomFactor(), c.factor) << c.base << " " << c.zoom;
    }
}

TEST(ParamViewerConfig, ZoomedAndVisibleCountsOfTheWorkedExample)
{
    CParamInfo info(2, 0, 100, 0);
    CParamViewerConfig config(info);
    Apply(config, {.count = 11, .zoom = 4, .offset = 0.5, .positionsZoom = true, .base = 2});
    // Each of the 10 steps between 11 positions is split in 4, which gives 10 * 4 + 1 = 41. A
    // quarter of those 40 steps is in view, so 40 / 4 + 1 = 11 are visible.
    EXPECT_EQ(config.GetZoomedPositionsCount(), 41);
    EXPECT_DOUBLE_EQ(config.GetVisiblePositionsCount(), 11.0);
    // Without a count there is nothing to multiply, so -1 stays -1 in both results.
    config.SetPositionsCount(-1);
    EXPECT_EQ(config.GetZoomedPositionsCount(), -1);
    EXPECT_DOUBLE_EQ(config.GetVisiblePositionsCount(), -1.0);
}

TEST(ParamViewerConfig, HugeSkinZoomSaturatesTheZoomedCountAndKeepsPositionsInRange)
{
    CParamInfo info(2, 0, 1, 0);
    CParamViewerConfig config(info);
    // 999 steps times 1e12 is far beyond a 32-bit integer, so the zoomed count must stop at the
    // largest int32_t instead of wrapping to a negative or arbitrary number.
    Apply(config, {.count = 1000, .zoom = 1e12, .offset = 0.5, .positionsZoom = true, .base = 1});
    EXPECT_EQ(config.GetZoomedPositionsCount(), std::numeric_limits<int32_t>::max());
    const double p = config.GetPositionFromValue(0.5, true);
    EXPECT_GE(p, 0.0);
    EXPECT_LE(p, 1.0);
    EXPECT_TRUE(std::isfinite(config.GetValueFromPosition(0.5)));
}

TEST(ParamViewerConfig, SettersFireTheirOwnEventThenTheConfigurationEvent)
{
    CParamInfo info(2, 0, 1, 0);
    CParamViewerConfig config(info);
    CEventRecorder events;
    events.Listen(config.GetReverseEventProvider(), "reverse");
    events.Listen(config.GetZoomEventProvider(), "zoom");
    events.Listen(config.GetOffsetEventProvider(), "offset");
    events.Listen(config.GetConfigurationEventProvider(), "configuration");

    config.SetZoom(0.5); // differs from 1.0 before it is raised to 1.0
    EXPECT_DOUBLE_EQ(config.GetZoom(), 1.0);
    config.SetZoom(1.0);
    // NaN compares unequal to everything, so a plain comparison with the old zoom would take it
    // for a change; no event may come from it.
    config.SetZoom(std::nan(""));
    config.SetOffset(0.5);
    config.SetOffset(0.5);
    config.SetReverse(true);
    config.SetReverse(true);
    config.SetLogScale(false);
    config.SetPositionsCount(-1);
    config.SetResponseCurve(6);
    // The first three pairs come from the zoom of 0.5, the offset and the reverse. The calls after
    // the first SetReverse(true) repeat values already held, and together they add the single
    // configuration event at the end.
    EXPECT_EQ(events.log, (std::vector<std::string>{"zoom", "configuration", "offset", "configuration", "reverse",
                                                    "configuration", "configuration"}));
    // The same provider must be reached through the interface and through the class, so that
    // listeners registered either way hear the same event.
    EXPECT_EQ(&static_cast<IReverse&>(config).GetEventProvider(), &config.GetReverseEventProvider());
}

TEST(ParamViewerConfig, RebindingFollowsOnlyTheNewDescriptor)
{
    CParamInfo first(2, 0, 1, 0);
    CParamInfo second(2, 0, 10, 5);
    CParamViewerConfig config(first);
    CEventRecorder events;
    events.Listen(config.GetConfigurationEventProvider(), "configuration");
    events.Listen(config.GetParamInfoEventProvider(), "info");

    config.SetParamInfo(second);
    EXPECT_EQ(events.log, (std::vector<std::string>{"configuration", "info"}));
    // The second descriptor's default of 5 lies at 0.5 on 0 to 10, and at 0.25 once its maximum
    // becomes 20.
    EXPECT_DOUBLE_EQ(config.GetDefaultPosition(true), 0.5);
    events.log.clear();
    first.SetMax(4);
    EXPECT_TRUE(events.log.empty());
    second.SetMax(20);
    // A change inside the bound descriptor fires the configuration event alone; the info event is
    // kept for binding another descriptor.
    EXPECT_EQ(events.log, (std::vector<std::string>{"configuration"}));
    EXPECT_DOUBLE_EQ(config.GetDefaultPosition(true), 0.25);
}

TEST(ParamViewerConfig, RepeatedSweepsFollowEveryChangeOfTheMapping)
{
    // A graph asks the same positions at every paint; each change in between must show in the next sweep
    // exactly as a fresh configuration maps it.
    CParamInfo first(2, 20, 20000, 20);
    CParamInfo second(2, 1, 10, 1);
    CParamViewerConfig config(first);
    Options options{.log = true};
    // bound and options mirror the state of config. Each step below must update them together with
    // config, or the fresh configuration would describe a different mapping.
    const Objects::IConstParamInfo* bound = &first;
    std::vector<double> positions;
    for (int i = 0; i <= 64; ++i)
        positions.push_back(i / 64.0);
    const auto sweepMatchesFresh = [&](const char* step) {
        CParamViewerConfig fresh(*bound);
        Apply(fresh, options);
        // The second pass asks the same positions again, so an answer remembered from the first
        // pass is compared as well. ASSERT_EQ wants bit-equal results, with no tolerance. It
        // leaves only the lambda on failure, so the later steps still run.
        for (int pass = 0; pass < 2; ++pass)
            for (const double p : positions)
                ASSERT_EQ(config.GetValueFromPosition(p), fresh.GetValueFromPosition(p)) << step << " at " << p;
    };
    Apply(config, options);
    sweepMatchesFresh("log");
    options.response = 5;
    // One setter is called per step rather than Apply, so that each setter has to renew the
    // mapping by itself.
    config.SetResponseCurve(5);
    sweepMatchesFresh("response curve");
    first.SetMax(2000);
    sweepMatchesFresh("descriptor maximum");
    options.log = false;
    config.SetLogScale(false);
    sweepMatchesFresh("linear");
    options.curve = false;
    config.SetUseParameterCurve(false);
    sweepMatchesFresh("own mapping");
    config.SetParamInfo(second);
    bound = &second;
    sweepMatchesFresh("other descriptor");
    options.reverse = true;
    options.zoom = 2;
    config.SetReverse(true);
    config.SetZoom(2);
    // Drops the tail and keeps positions 0 to 39/64, so this sweep ends earlier than those before
    // it.
    positions.resize(40);
    sweepMatchesFresh("reverse, zoom and a shorter sweep");
}

} // namespace
} // namespace Pellit::DataModel::Controls
