/*
 * Checks the helpers that settle a plug-in's channel counts and that convert between a parameter's
 * value and its position inside a MIDI assignment's range. The conversions are tested in both
 * directions, including reversed and collapsed ranges.
 */
#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"

#include <gtest/gtest.h>

#include <limits>

#include "Common/Pellit/Audio/DSP/IOConfiguration.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
using DataModel::Objects::CParamInfo;

TEST(HostingFunctionsTest, EmptySidesTakeTheOtherSidesCount)
{
    struct Case
    {
        int32_t in, out, wantIn, wantOut;
    } cases[] = {{0, 2, 2, 2}, {1, 0, 1, 1}, {0, 0, 2, 2}, {4, 6, 4, 6}};
    for (const Case& c : cases) {
        Audio::DSP::CIOConfiguration configuration(c.in, c.out, "c", nullptr, nullptr);
        // Starting from -5, a value no case expects, shows that both outputs are really written.
        // With 0 in and 2 out the inputs take the 2; with both sides empty the result is 2 and 2.
        int32_t in = -5, out = -5;
        GetHostChannelCounts(configuration, in, out);
        EXPECT_EQ(in, c.wantIn) << c.in << "/" << c.out;
        EXPECT_EQ(out, c.wantOut) << c.in << "/" << c.out;
    }
}

TEST(HostingFunctionsTest, PositionsMapThroughTheAssignmentRange)
{
    CParamInfo info(DataModel::Objects::ParamTypeReal, 0.0, 10.0, 0.0);
    CMIDICCSetting setting;
    setting.SetMin(2.0);
    setting.SetMax(4.0);
    // Half way from 2 to 4 is 2 + 0.5 x 2 = 3, and the next line takes 3 back to 0.5. Values
    // beyond the range clamp to 0 or 1, and NaN gives 0.
    EXPECT_DOUBLE_EQ(ParamPositionToValue(info, setting, 0.5), 3.0);
    EXPECT_DOUBLE_EQ(ParamValueToPosition(info, setting, 3.0), 0.5);
    EXPECT_DOUBLE_EQ(ParamValueToPosition(info, setting, 5.0), 1.0);
    EXPECT_DOUBLE_EQ(ParamValueToPosition(info, setting, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(ParamValueToPosition(info, setting, std::numeric_limits<double>::quiet_NaN()), 0.0);

    setting.SetMin(10.0); // a reversed range falls
    setting.SetMax(0.0);
    EXPECT_DOUBLE_EQ(ParamPositionToValue(info, setting, 0.25), 7.5);

    CMIDICCSetting point;
    point.SetMin(5.0);
    point.SetMax(5.0);
    // The range has no width to divide by. On the 0 to 10 scale 4 maps to 0.4 and the point to
    // 0.5; the difference of -0.1 clamps to 0.
    EXPECT_DOUBLE_EQ(ParamValueToPosition(info, point, 4.0), 0.0);
    EXPECT_DOUBLE_EQ(ParamValueToPosition(info, point, 5.0), 0.0);
    EXPECT_DOUBLE_EQ(ParamValueToPosition(info, point, 10.0), 0.5); // the difference of the mapped positions
}
