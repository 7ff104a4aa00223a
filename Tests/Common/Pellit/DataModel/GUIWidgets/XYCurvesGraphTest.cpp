/*
 * Draws a graph whose column and row each come from a curve of one shared position, and checks the
 * calls that reach a recording surface and the pixels they leave. A viewer is built on two curves,
 * its drawer is set up, the viewer is sized, and a picture of the same size runs the drawing. With
 * n positions, position i is i / (n - 1); the first curve gives the column, the second the row
 * counted up from the bottom edge. The last test draws nothing and checks how zoom turns into
 * extra pixels.
 */
#include "Common/Pellit/DataModel/GUIWidgets/XYCurvesGraph.h"

#include <gtest/gtest.h>

#include "GraphTesting.h"
#include "Support/CountingNotify.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace GraphTest;

double Identity(double x) { return x; }

// Both curves are the identity, so position t lands in column 49t and row 49 - 49t of the 50 x 50
// picture, and the two add up to 49 whatever the count. Two is the least count that still draws.
TEST(XYCurvesGraph, SamplesBothCurvesAtTheSamePositions)
{
    struct Case
    {
        int32_t count;
        CXYCurvesGraphics::EGraphStyle style;
        Call::Kind kind;
    } cases[] = {{1024, CXYCurvesGraphics::GraphDots, Call::Points},
                 {2, CXYCurvesGraphics::GraphDots, Call::Points},
                 {7, CXYCurvesGraphics::GraphCurve, Call::Polyline}};
    for (const Case& c : cases) {
        Curve a(Axis(0, 1), Axis(0, 1), Identity), b(Axis(0, 1), Axis(0, 1), Identity);
        CXYCurvesViewer graph(a.curve, b.curve);
        graph.GetDrawer().SetPositionsCount(c.count);
        graph.GetDrawer().SetGraphStyle(c.style);
        graph.SetSize(C2DSize(50, 50));
        Picture picture(C2DSize(50, 50));
        picture.Draw(graph.GetDrawer());
        // The style picks the call: dots arrive as one call with the whole list of points, a curve
        // as one polyline.
        const auto calls = picture.surface->Of(c.kind);
        ASSERT_EQ(calls.size(), 1u) << c.count;
        ASSERT_EQ(calls[0].points.size(), size_t(c.count));
        for (const C2DPoint& p : calls[0].points)
            EXPECT_EQ(p.x + p.y, 49) << "on the rising diagonal: " << p.x << "," << p.y;
        EXPECT_EQ(calls[0].points.front(), C2DPoint(0, 49));
        EXPECT_EQ(calls[0].points.back(), C2DPoint(49, 0)) << "the last position accumulates to 1";
    }
}

TEST(XYCurvesGraph, AntiAliasedPointsAndValuesBeyondTheAxis)
{
    // With 21 x 11 pixels a value v lies at column 20v, so 1.5 gives 30, and positions 0, 0.5 and
    // 1 give rows 10, 5 and 0. The points are handed over unclamped; only the clip keeps them off
    // the picture.
    Curve a(Axis(0, 1), Axis(0, 1), [](double) { return 1.5; }), b(Axis(0, 1), Axis(0, 1), Identity);
    CXYCurvesViewer graph(a.curve, b.curve);
    graph.GetDrawer().SetPositionsCount(3);
    graph.GetDrawer().SetAntiAlias(true);
    graph.SetSize(C2DSize(21, 11));
    Picture picture(C2DSize(21, 11));
    picture.Draw(graph.GetDrawer());
    const auto calls = picture.surface->Of(Call::SmoothPoints);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].smooth, (std::vector<C2DFloatPoint>{{30, 10}, {30, 5}, {30, 0}}))
        << "position 1.5 lies half a width right of the right edge";
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 21; ++x)
            EXPECT_EQ(picture.At(x, y), 0u) << "cut by the clip";
}

TEST(XYCurvesGraph, OverASurfaceWithoutPixelMemoryTheBackgroundIsCopiedInAndOut)
{
    // The second curve is constant at 0.5, so the line runs along row 10 - 0.5 * 10 = 5, while row
    // 2 must still show the background after the copy back.
    Curve a(Axis(0, 1), Axis(0, 1), Identity), b(Axis(0, 1), Axis(0, 1), [](double) { return 0.5; });
    CXYCurvesViewer graph(a.curve, b.curve);
    graph.GetDrawer().SetColor(Graphics::CColor(255, 255, 0));
    graph.GetDrawer().SetGraphStyle(CXYCurvesGraphics::GraphCurve);
    graph.SetSize(C2DSize(30, 11));
    Picture picture(C2DSize(30, 11), 0xFF203040);
    picture.Draw(graph.GetDrawer(), true);
    const auto copies = picture.surface->Of(Call::Copy);
    ASSERT_EQ(copies.size(), 1u) << "an opaque copy back, not a blend";
    EXPECT_EQ(copies[0].to, C2DRectangle(0, 0, 30, 11));
    EXPECT_TRUE(picture.surface->Of(Call::Blend).empty());
    for (int32_t x : {0, 15, 29}) {
        EXPECT_EQ(picture.At(x, 5), 0xFFFF00u) << x;
        EXPECT_EQ(picture.At(x, 2), 0x203040u) << x;
    }

    // Straight onto pixel memory: no copies and the target's clip stays as it was.
    Picture direct(C2DSize(30, 11));
    direct.Draw(graph.GetDrawer());
    EXPECT_TRUE(direct.surface->Of(Call::Copy).empty());
    EXPECT_EQ(direct.surface->GetClipRectangle(), C2DRectangle(0, 0, 30, 11));
}

TEST(XYCurvesGraph, CountsOutsideTheUsableRangeDrawNothingOrAreBounded)
{
    Curve a(Axis(0, 1), Axis(0, 1), Identity), b(Axis(0, 1), Axis(0, 1), Identity);
    CXYCurvesViewer graph(a.curve, b.curve);
    graph.SetSize(C2DSize(20, 20));
    for (int32_t count : {1, 0, -5}) {
        graph.GetDrawer().SetPositionsCount(count);
        Picture picture(C2DSize(20, 20));
        picture.Draw(graph.GetDrawer());
        EXPECT_TRUE(picture.surface->calls.empty()) << count;
    }
    // The setter keeps the number as given and the bound applies on drawing, so the count read
    // back can exceed the number of points drawn.
    graph.GetDrawer().SetPositionsCount(2000000000);
    EXPECT_EQ(graph.GetDrawer().GetPositionsCount(), 2000000000);
    Picture many(C2DSize(20, 20));
    many.Draw(graph.GetDrawer());
    EXPECT_EQ(many.surface->Of(Call::Points).at(0).points.size(), size_t(CXYCurvesGraphics::MaxPositions));
}

// The extra is (zoom - 1) times the size: (3 - 1) * 100 = 200 across and (2 - 1) * 40 = 40 down.
// The zoom of the first curve's own X axis does not enter the result.
TEST(XYCurvesGraph, ExtraPixelsFollowTheValueAxesZoom)
{
    Curve a(Axis(0, 1), Axis(0, 1), Identity), b(Axis(0, 1), Axis(0, 1), Identity);
    CXYCurvesViewer graph(a.curve, b.curve);
    graph.SetSize(C2DSize(100, 40));
    ZMTest::CCountingNotify extra;
    graph.GetDrawer().GetExtraPixelsEvents().AddNotify(extra);
    RedrawCounter redraws(graph.GetDrawer());
    graph.GetXViewer().GetYConfig().SetZoom(3.0);
    graph.GetYViewer().GetYConfig().SetZoom(2.0);
    graph.GetXViewer().GetXConfig().SetZoom(5.0);
    EXPECT_DOUBLE_EQ(graph.GetDrawer().GetXExtraPixels(), 200.0);
    EXPECT_DOUBLE_EQ(graph.GetDrawer().GetYExtraPixels(), 40.0);
    EXPECT_EQ(extra.Take(), 3);
    EXPECT_EQ(redraws.count, 3);
    graph.GetDrawer().SetPositionsCount(1024);
    graph.GetDrawer().SetGraphStyle(CXYCurvesGraphics::GraphDots);
    EXPECT_EQ(redraws.count, 3);
    // Being declared after the graph, the counter is destroyed first, so it has to be taken off
    // the provider here.
    graph.GetDrawer().GetExtraPixelsEvents().RemoveNotify(&extra);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
