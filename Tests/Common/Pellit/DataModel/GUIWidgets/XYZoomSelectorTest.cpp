/*
 * Drags a selection band over a hosted widget and checks the zoom and offset parameters it writes
 * when the button is released. A press starts a one-pixel band, moves resize it while x and y
 * follow the pointer, and the release turns it into a zoom and an offset for both axes, inside one
 * capture and release of the four parameters. A screen position s and a range position p are tied
 * by s = zoom * p - offset * (zoom - 1), which the expected numbers below use in both directions.
 * Right clicks and alt drags restore the defaults instead.
 */
#include "Common/Pellit/DataModel/GUIWidgets/XYZoomSelector.h"

#include <gtest/gtest.h>

#include "Support/CountingNotify.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// A hosted 200 x 100 selector: x and y 0..1, zooms 1..10 (default 1), offsets -2..2 (default 0).
struct SelectorFixture
{
    // One counter listens to all four zoom and offset parameters, so a complete gesture counts 4.
    // The x parameter has a counter of its own, which shows whether a gesture captures it too.
    SelectorFixture()
        : x(2, 0, 1, 0.5),
          y(2, 0, 1, 0.5),
          xZoom(2, 1, 10, 1),
          xOffset(2, -2, 2, 0),
          yZoom(2, 1, 10, 1),
          yOffset(2, -2, 2, 0),
          selector(x.param, y.param, xZoom.param, xOffset.param, yZoom.param, yOffset.param),
          host(selector)
    {
        selector.SetSize(C2DSize(200, 100));
        for (ParamFixture* p : {&xZoom, &xOffset, &yZoom, &yOffset})
            p->param.GetCaptureEventProvider().AddNotify(&captures);
        for (ParamFixture* p : {&xZoom, &xOffset, &yZoom, &yOffset})
            p->param.GetReleaseEventProvider().AddNotify(&releases);
        x.param.GetCaptureEventProvider().AddNotify(&xyCaptures);
    }
    // The counters are the last members and so are destroyed first; they must be off the
    // parameters before that happens.
    ~SelectorFixture()
    {
        for (ParamFixture* p : {&xZoom, &xOffset, &yZoom, &yOffset})
            p->param.GetCaptureEventProvider().RemoveNotify(&captures);
        for (ParamFixture* p : {&xZoom, &xOffset, &yZoom, &yOffset})
            p->param.GetReleaseEventProvider().RemoveNotify(&releases);
        x.param.GetCaptureEventProvider().RemoveNotify(&xyCaptures);
    }
    // The view of the x and y configurations, as the graphs carry the zoom they show.
    void View(double zx, double ox, double zy, double oy)
    {
        selector.GetXControl().SetZoom(zx);
        selector.GetXControl().SetOffset(ox);
        selector.GetYControl().SetZoom(zy);
        selector.GetYControl().SetOffset(oy);
    }

    // The parameters come before the selector and the selector before its host, so that each
    // outlives what was built on it.
    ParamFixture x, y, xZoom, xOffset, yZoom, yOffset;
    CGUIXYZoomSelector selector;
    WidgetHost host;
    ZMTest::CCountingNotify captures;
    ZMTest::CCountingNotify releases;
    ZMTest::CCountingNotify xyCaptures;
};

// The zoom is the view's size over the band's, and the offset puts the band's centre at the view's
// centre: offset = (zoom * centre - 0.5) / (zoom - 1). The centre is the band's start plus half
// its size, divided by the size less one, and y is measured from the bottom.
TEST(XYZoomSelector, ReleaseZoomsTheSelectionToFillTheView)
{
    struct Case
    {
        C2DPoint from, to;
        double xZoom, xOffset, yZoom, yOffset;
    };
    const Case cases[] = {
        // 100 x 50 at (50, 25): both zooms 2, the selection's centre at the view's centre.
        {{50, 25}, {149, 74}, 2.0, (2 * 100.0 / 199 - 0.5), 2.0, 2 * (1 - 50.0 / 99) - 0.5},
        // Drawn from the other corner, the selection keeps neither corner: (51, 26) 98 x 48.
        {{149, 74},
         {50, 25},
         200 / 98.0,
         (200 / 98.0 * 100 / 199 - 0.5) / (200 / 98.0 - 1),
         100 / 48.0,
         (100 / 48.0 * (1 - 50.0 / 99) - 0.5) / (100 / 48.0 - 1)},
        // A click: a one-pixel selection zooms nothing, and a zoom of 1 keeps the offsets.
        {{40, 40}, {40, 40}, 1.0, 0.0, 1.0, 0.0},
        // A selection that would zoom by 40 and 20 stops at the zoom parameters' maximum.
        {{0, 0}, {4, 4}, 10.0, (10 * 2.5 / 199 - 0.5) / 9, 10.0, (10 * (1 - 2.5 / 99) - 0.5) / 9},
        // Released outside the widget: the corner is held at the view's edge.
        {{100, 50}, {500, 400}, 2.0, 2 * 150.0 / 199 - 0.5, 2.0, 2 * (1 - 75.0 / 99) - 0.5},
    };
    for (const Case& c : cases) {
        SelectorFixture s;
        // For the 5 x 5 band the offset is worked out from the zoom already held at 10, not from
        // 40 or 20: x gives (10 * 2.5 / 199 - 0.5) / 9.
        s.host.Drag(c.from, c.to);
        EXPECT_NEAR(s.xZoom.param.GetValue(), c.xZoom, 1e-9) << c.from.x << "," << c.from.y;
        EXPECT_NEAR(s.yZoom.param.GetValue(), c.yZoom, 1e-9) << c.from.x << "," << c.from.y;
        EXPECT_NEAR(s.xOffset.param.GetValue(), c.xOffset, 1e-9) << c.from.x << "," << c.from.y;
        EXPECT_NEAR(s.yOffset.param.GetValue(), c.yOffset, 1e-9) << c.from.x << "," << c.from.y;
        // Even the click that zooms nothing captures and releases each of the four parameters
        // once.
        EXPECT_EQ(s.captures.count, 4);
        EXPECT_EQ(s.releases.count, 4);
        EXPECT_EQ(s.selector.GetDrawer().GetSelection().GetSize(), C2DSize(0, 0)) << "no band after the release";
    }
}

TEST(XYZoomSelector, WorkedExampleOffsets)
{
    SelectorFixture s;
    s.host.Drag(C2DPoint(50, 25), C2DPoint(149, 74));
    // The first case above in plain numbers: 2 * 100 / 199 - 0.5 = 0.50503 and 2 * (1 - 50 / 99) -
    // 0.5 = 0.48990, both divided by a zoom less one of 1.
    EXPECT_NEAR(s.xOffset.param.GetValue(), 0.50503, 1e-5);
    EXPECT_NEAR(s.yOffset.param.GetValue(), 0.48990, 1e-5);
}

TEST(XYZoomSelector, ASecondSelectionZoomsFurtherIntoTheCurrentView)
{
    SelectorFixture s;
    // The new zoom multiplies the one shown: 2 * 200 / 100 = 4 across. The zoom parameters still
    // hold 1 here, so a result of 4 proves that the view was used.
    s.View(2.0, 0.5, 2.0, 0.5);
    // The left half of the view shown: the first quarter of its middle half of the range.
    s.host.Drag(C2DPoint(0, 0), C2DPoint(99, 99));
    EXPECT_NEAR(s.xZoom.param.GetValue(), 4.0, 1e-9);
    EXPECT_NEAR(s.yZoom.param.GetValue(), 2.0, 1e-9) << "the full height: no zoom";
    // The band's centre, 50 / 199 of the view, goes back to the range as (s + offset * (zoom - 1))
    // / zoom, about 0.3756, before the new offset is taken from it.
    const double px = (50.0 / 199 + 0.5) / 2;
    EXPECT_NEAR(s.xOffset.param.GetValue(), (4 * px - 0.5) / 3, 1e-9);
    // Beyond the area the view shows, the corner is held where the range ends.
    SelectorFixture t;
    t.View(2.0, -0.5, 1.0, 0.0); // the range starts at column 100
    // Position 0 lies at s = 0.5, half way across. Dragged leftwards from 150 and held at 100, the
    // band covers columns 101 to 149, which is 49 pixels.
    t.host.Drag(C2DPoint(150, 0), C2DPoint(50, 99));
    EXPECT_NEAR(t.xZoom.param.GetValue(), 2.0 * 200 / 49, 1e-9) << "the corner held at column 100";
    EXPECT_NEAR(t.yZoom.param.GetValue(), 1.0, 1e-9);
}

TEST(XYZoomSelector, ResetClicksRestoreTheFourDefaultsOnly)
{
    for (bool right : {false, true}) {
        SelectorFixture s;
        for (ParamFixture* p : {&s.xZoom, &s.yZoom})
            p->param.SetValue(4);
        for (ParamFixture* p : {&s.xOffset, &s.yOffset})
            p->param.SetValue(0.3);
        if (right) {
            s.host.RightDown(C2DPoint(60, 30));
            // The right button captures on the press and releases on its own release, so the reset
            // is one gesture as well.
            EXPECT_TRUE(s.xZoom.param.IsCaptured());
            s.host.RightUp(C2DPoint(60, 30));
        } else {
            s.host.keys.alt = true;
            s.host.Drag(C2DPoint(60, 30), C2DPoint(70, 40));
        }
        EXPECT_DOUBLE_EQ(s.xZoom.param.GetValue(), 1.0) << right;
        EXPECT_DOUBLE_EQ(s.yOffset.param.GetValue(), 0.0) << right;
        EXPECT_EQ(s.releases.count, 4) << right;
        EXPECT_FALSE(s.selector.GetMouseControl().IsSelecting());
        // The pointer moves x during a reset, but without capturing it.
        EXPECT_EQ(s.xyCaptures.count, 0);
        EXPECT_NEAR(s.x.param.GetValue(), right ? 60 / 199.0 : 70 / 199.0, 1e-12) << "x follows the pointer";
    }
}

TEST(XYZoomSelector, TinyWidgetZoomsNothingButEndsTheGestures)
{
    SelectorFixture s;
    // Positions are divided by the size less one, which is 0 for a width of 1. The height alone
    // would allow a zoom, yet y stays at 1 too, and the captures are still paired with releases.
    s.selector.SetSize(C2DSize(1, 100));
    s.host.Drag(C2DPoint(0, 10), C2DPoint(0, 60));
    EXPECT_DOUBLE_EQ(s.yZoom.param.GetValue(), 1.0);
    EXPECT_EQ(s.releases.count, 4);
}

TEST(XYZoomSelector, BandFollowsTheDragAndRedrawsOldAndNewAreas)
{
    SelectorFixture s;
    s.host.LeftDown(C2DPoint(50, 25));
    EXPECT_EQ(s.selector.GetDrawer().GetSelection(), C2DRectangle(50, 25, 1, 1));
    // Drops the areas asked for by the press, so that the first two entries belong to the move.
    s.host.host.rects.clear();
    s.host.Move(C2DPoint(40, 60));
    // Leftwards the band leaves out both end columns, giving 41 to 49; downwards it takes in both
    // end rows, 25 to 60, which makes 36.
    EXPECT_EQ(s.selector.GetDrawer().GetSelection(), C2DRectangle(41, 25, 9, 36));
    ASSERT_GE(s.host.host.rects.size(), 2u);
    EXPECT_EQ(s.host.host.rects[0], C2DRectangle(50, 25, 1, 1));
    EXPECT_EQ(s.host.host.rects[1], C2DRectangle(41, 25, 9, 36));
    EXPECT_NEAR(s.y.param.GetValue(), 39 / 99.0, 1e-12) << "y follows the pointer during the drag";

    s.selector.GetDrawer().GetRectangle().SetColor(Graphics::CColor(255, 0, 0));
    const Picture picture(s.selector.GetDrawer());
    // Opposite corners of the outline: the last column is 41 + 9 - 1 = 49 and the last row 25 + 36
    // - 1 = 60.
    EXPECT_EQ(picture.At(41, 25), 0xFF0000u);
    EXPECT_EQ(picture.At(49, 60), 0xFF0000u);
    EXPECT_EQ(picture.At(45, 40), 0x000000u) << "no fill";
    EXPECT_EQ(picture.MatchReference("XYZoomSelectorBand"), 0);
    s.host.LeftUp(C2DPoint(40, 60));
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
