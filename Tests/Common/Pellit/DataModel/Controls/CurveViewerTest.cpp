/*
 * Checks the viewers that turn positions along the axes into the height of a curve or surface. A
 * position goes through the x axis configuration (and y for a surface) to an argument, the
 * function is evaluated there, and the result is mapped back to a position on the remaining axis.
 * Tests change the axis configurations or the viewed object and compare positions with values
 * worked out by hand, or record the order of events. Others replace the viewed object with Connect
 * and make sure the old one no longer has any effect.
 */
#include "Common/Pellit/DataModel/Controls/CurveViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/LUTFunction.h"
#include "EventRecorder.h"

namespace Pellit::DataModel::Controls {
namespace {

using Objects::CCaptureCurve;
using Objects::CCaptureSurface;
using Objects::CParamInfo;
using Testing::CEventRecorder;

// A curve (identity unless set) over the given axes.
void SetAxes(CCaptureCurve& curve, const CParamInfo& x, const CParamInfo& y)
{
    curve.GetCurveInfo().SetXInfo(x);
    curve.GetCurveInfo().SetYInfo(y);
}

TEST(CurveViewer, YPositionsMapThroughBothAxes)
{
    CCaptureCurve curve;
    SetAxes(curve, CParamInfo(2, 0, 1, 0), CParamInfo(2, 0, 1, 0));
    CCurveViewer viewer(curve);
    // Both axes run from 0 to 1 over the identity, so a position comes back unchanged, or as 1 - p
    // with y reversed. Reverse is switched off again to leave the next round a plain axis.
    for (double p : {0.0, 0.3, 1.0}) {
        EXPECT_DOUBLE_EQ(viewer.GetYPosition(p, true), p);
        viewer.GetYConfig().SetReverse(true);
        EXPECT_DOUBLE_EQ(viewer.GetYPosition(p, true), 1.0 - p);
        viewer.GetYConfig().SetReverse(false);
    }

    // The axes are replaced while the viewer is already connected, so it has to follow the new
    // ranges. At zoom 2, position 1 falls on x = 5, and 5 on a y axis of 0 to 10 gives 0.5.
    SetAxes(curve, CParamInfo(2, 0, 10, 0), CParamInfo(2, 0, 10, 0));
    viewer.GetXConfig().SetZoom(2);
    EXPECT_DOUBLE_EQ(viewer.GetYPosition(1.0, false), 0.5) << "the curve is read at the middle of x";

    curve.SetValue(Math::CConstantFunction(25));
    // The constant 25 lies beyond the y axis: 25 / 10 gives 2.5 unclamped, while clamping holds it
    // at 1.
    EXPECT_DOUBLE_EQ(viewer.GetYPosition(0.1, false), 2.5);
    EXPECT_DOUBLE_EQ(viewer.GetYPosition(0.1, true), 1.0);
}

// The sweep keeps the x axis's cursor and the curve's spline segment between positions: a sweep over a
// log x axis, zoomed, with a quantised reversed y axis, must give each position's own y bit for bit.
TEST(CurveViewer, ASweepGivesEachPositionsOwnY)
{
    CCaptureCurve curve;
    SetAxes(curve, CParamInfo(2, 20, 20000, 20), CParamInfo(2, -60, 0, 0));
    Math::TLUTFunction<Math::CDoubleSplineTable> spectrum(
        64, [](double f) { return -30.0 + 25.0 * std::sin(f / 700.0); }, 0.0, 22050.0);
    curve.SetValue(spectrum);
    CCurveViewer viewer(curve);
    viewer.GetXConfig().SetLogScale(true);
    viewer.GetXConfig().SetZoom(1.5);
    std::vector<double> at;
    for (int i = 0; i <= 300; ++i)
        at.push_back(i / 300.0);
    // After the steady rise come positions outside 0 to 1, jumps backwards and a repeat, where
    // state kept from the previous position would mislead the sweep if it were not checked again.
    at.insert(at.end(), {1.2, -0.1, 0.5, 0.5, 0.0});
    // The first round leaves y unquantised and unreversed, the second uses 7 positions and
    // reverses the axis.
    for (const int32_t count : {-1, 7}) {
        viewer.GetYConfig().SetPositionsCount(count);
        viewer.GetYConfig().SetReverse(count != -1);
        for (const bool clamp : {false, true}) {
            std::vector<double> y(at.size());
            viewer.GetYPositions(at.data(), y.data(), at.size(), clamp);
            for (size_t i = 0; i < at.size(); ++i) {
                const double e = viewer.GetYPosition(at[i], clamp);
                // Comparing bytes is stricter than ==, which would accept 0.0 for -0.0.
                EXPECT_EQ(std::memcmp(&e, &y[i], sizeof e), 0) << "x " << at[i] << " count " << count;
            }
        }
    }
}

TEST(CurveViewer, AxisAndOrientationChangesFireInOrder)
{
    CCaptureCurve curve;
    SetAxes(curve, CParamInfo(2, 0, 1, 0), CParamInfo(2, 0, 1, 0));
    CCurveViewer viewer(curve);
    // One recorder listens to all three providers, so the log shows their order relative to each
    // other and not just how often each fired.
    CEventRecorder events;
    events.Listen(viewer.GetZoomEvents(), "zoom");
    events.Listen(viewer.GetAxesEvents(), "axes");
    events.Listen(viewer.GetChangedEvents(), "changed");

    viewer.GetYConfig().SetZoom(3);
    viewer.SetVertical(false);
    viewer.SetVertical(true);
    // A new curve value moves no axis, so it adds only the final "changed".
    curve.SetValue(Math::CConstantFunction(0.5));
    EXPECT_EQ(events.log, (std::vector<std::string>{"zoom", "axes", "changed", "axes", "changed", "changed"}));
    EXPECT_TRUE(viewer.IsVertical());
}

TEST(CurveViewer, CaptureIsRelayedAndAskedOfTheCurve)
{
    CCaptureCurve curve;
    CCurveViewer viewer(curve);
    CEventRecorder events;
    events.Listen(viewer.GetCaptureEventProvider(), "capture");
    events.Listen(viewer.GetReleaseEventProvider(), "release");
    // The gesture is made on the curve, not on the viewer, so both events and the captured state
    // must come through the connection.
    curve.Capture();
    EXPECT_TRUE(viewer.IsCaptured());
    curve.Release();
    EXPECT_FALSE(viewer.IsCaptured());
    EXPECT_EQ(events.log, (std::vector<std::string>{"capture", "release"}));
}

TEST(CurveViewer, ConnectFollowsOnlyTheNewCurveAndItsAxes)
{
    CCaptureCurve first;
    CCaptureCurve second;
    SetAxes(second, CParamInfo(1, 0, 10, 0), CParamInfo(2, 0, 20, 0));
    CCurveViewer viewer(first);
    viewer.Connect(second);
    EXPECT_EQ(&viewer.GetCurve(), &second);
    // Whole steps from 0 to 10 make 11 positions, taken over from the new curve's x axis by
    // Connect.
    EXPECT_EQ(viewer.GetXConfig().GetPositionsCount(), 11);

    // Listening starts after Connect, so events sent by the switch itself cannot enter the log.
    CEventRecorder events;
    events.Listen(viewer.GetChangedEvents(), "changed");
    first.SetValue(Math::CConstantFunction(1));
    first.Capture();
    EXPECT_TRUE(events.log.empty());
    EXPECT_FALSE(viewer.IsCaptured());
    second.SetValue(Math::CConstantFunction(5));
    EXPECT_EQ(events.log.size(), 1u);
    // The constant 5 on the second curve's y axis of 0 to 20 gives 0.25.
    EXPECT_DOUBLE_EQ(viewer.GetYPosition(0.5, true), 0.25);

    viewer.GetXConfig().SetPositionsCount(3);
    viewer.GetYConfig().SetPositionsCount(7);
    // Drops the counts set by hand and returns to those of the curve's axes: 11 for x, and -1 for
    // y, which has no fixed steps.
    viewer.ResetPositionsCounts();
    EXPECT_EQ(viewer.GetXConfig().GetPositionsCount(), 11);
    EXPECT_EQ(viewer.GetYConfig().GetPositionsCount(), -1);
}

TEST(SurfaceViewer, ZPositionsMapThroughTheThreeAxes)
{
    CCaptureSurface surface; // the average of x and y
    surface.GetSurfaceInfo().SetXInfo(CParamInfo(2, 0, 1, 0));
    surface.GetSurfaceInfo().SetYInfo(CParamInfo(2, 0, 1, 0));
    surface.GetSurfaceInfo().SetZInfo(CParamInfo(2, 0, 2, 0));
    CSurfaceViewer viewer(surface);
    // The average of 0.2 and 0.6 is 0.4, which on a z axis of 0 to 2 gives 0.2. With x reversed,
    // 0.2 becomes 0.8, the average 0.7 and the result 0.35.
    EXPECT_DOUBLE_EQ(viewer.GetZPosition(0.2, 0.6, true), 0.2);
    viewer.GetXConfig().SetReverse(true);
    EXPECT_DOUBLE_EQ(viewer.GetZPosition(0.2, 0.6, true), 0.35);

    CEventRecorder events;
    events.Listen(viewer.GetZoomEvents(), "zoom");
    events.Listen(viewer.GetAxesEvents(), "axes");
    events.Listen(viewer.GetChangedEvents(), "changed");
    // A single zoom call fires all three events, from the most specific to the general one.
    viewer.GetZConfig().SetZoom(2);
    EXPECT_EQ(events.log, (std::vector<std::string>{"zoom", "axes", "changed"}));
}

TEST(SurfaceViewer, ConnectFollowsOnlyTheNewSurface)
{
    CCaptureSurface first;
    CCaptureSurface second;
    second.GetSurfaceInfo().SetZInfo(CParamInfo(1, 0, 4, 0));
    CSurfaceViewer viewer(first);
    viewer.Connect(second);
    EXPECT_EQ(&viewer.GetSurface(), &second);
    EXPECT_EQ(viewer.GetZConfig().GetPositionsCount(), 5);
    CEventRecorder events;
    events.Listen(viewer.GetChangedEvents(), "changed");
    // The old surface is captured first and must leave the viewer uncaptured. Capturing the new
    // one shows in the viewer but is no change of value, so the log stays empty.
    first.Capture();
    EXPECT_FALSE(viewer.IsCaptured());
    second.Capture();
    EXPECT_TRUE(viewer.IsCaptured());
    EXPECT_TRUE(events.log.empty());
}

} // namespace
} // namespace Pellit::DataModel::Controls
