/*
 * Feeds a curve into a scrolling colour map under a hand-driven clock and timer, and checks which
 * lines of the history are written and how they are drawn. Rig joins the parts and takes one tick
 * at time 0, so later ticks are measured from step 0. The history is a ring of lines: a tick moves
 * the current step on by the time passed, fills the steps in between by blending, and drawing
 * copies the ring in two parts so that the newest line ends at the edge. Where a test uses 400
 * lines with the default duration, one line stands for 12.5 ms. Changes to the layout or timing
 * set the step back to -1 and empty the map until the next tick.
 */
#include "Common/Pellit/DataModel/GUIWidgets/CurveOverTimeColorMap.h"

#include <gtest/gtest.h>

#include <cmath>

#include "GraphTesting.h"
#include "Support/ManualStopwatch.h"
#include "Support/ManualTimerProvider.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace GraphTest;

// Leaves the top byte at 0; callers add 0xFF000000 for an opaque cell, and a plain 0 means a cell
// not yet written.
uint32_t Grey(uint32_t level) { return level << 16 | level << 8 | level; }

// The history bitmap's pixel at (column, image row from the top), as 0xAARRGGBB.
uint32_t Cell(const CGUICurveOverTimeColorMapDrawer& drawer, int32_t x, int32_t y)
{
    const Graphics::CDIBBitmap& bitmap = drawer.GetHistoryBitmap();
    const C2DSize size = bitmap.GetSize();
    // Rows are stored from the bottom up, so y is flipped: in a bitmap 100 high, row 0 is the
    // hundredth row in memory.
    return static_cast<const uint32_t*>(bitmap.GetBits())[(size.height - 1 - y) * size.width + x];
}

struct Rig
{
    explicit Rig(
        C2DSize size, std::function<double(double)> f = [](double) { return 1.0; })
        : curve(Axis(0, 1), Axis(0, 1), std::move(f)),
          map(timers, curve.curve, &clock)
    {
        map.SetSize(size);
        // This tick comes after the size is known, so the grid exists and step 0 is set at time 0
        // before a test starts.
        map.GetDrawer().OnTimer();
    }
    CGUICurveOverTimeColorMapDrawer& Drawer() { return map.GetDrawer(); }
    // Takes a time since the start, not an interval, so the calls in a test go forward in time.
    void TickAt(double ms)
    {
        clock.Advance(ms - clock.now);
        timers.Tick();
    }

    // The map is built from the three members above it and destroyed before them, so it has to
    // stay the last one declared.
    ZMTest::ManualStopwatch clock;
    ZMTest::ManualTimerProvider timers;
    Curve curve;
    CGUICurveOverTimeColorMap map;
};

TEST(CurveOverTimeColorMap, FirstTickDrawsTheDueLineAndBlendsTheSkippedOnes)
{
    // A step is 12.5 ms and the count is rounded: 12.4 / 12.5 + 0.5 is 1.49, giving step 1, while
    // 6 / 12.5 + 0.5 is 0.98, giving none. The -1 in the table marks that last case.
    struct Case
    {
        double ms;
        int32_t step;
    } cases[] = {{1000, 80}, {50, 4}, {12.4, 1}, {6.0, -1}};
    for (const Case& c : cases) {
        Rig rig(C2DSize(400, 100));
        ASSERT_EQ(rig.Drawer().GetGrid(), C2DSize(400, 100));
        rig.TickAt(c.ms);
        // A tick due before half a step (6 ms) draws nothing yet: the step stays at 0.
        if (c.step < 0) {
            EXPECT_EQ(rig.Drawer().GetCurrentStep(), 0) << c.ms;
            continue;
        }
        EXPECT_EQ(rig.Drawer().GetCurrentStep(), c.step) << c.ms;
        // The time kept is that of the step, not of the tick: a tick at 12.4 ms records 12.5.
        // Rounding errors therefore don't add up over many ticks.
        EXPECT_DOUBLE_EQ(rig.Drawer().GetLastStepTime(), c.step * 12.5) << c.ms;
        EXPECT_EQ(Cell(rig.Drawer(), c.step, 50), 0xFF000000u | Grey(255)) << "the sampled line";
        EXPECT_EQ(Cell(rig.Drawer(), 0, 50), 0u) << "line 0 stays empty";
        for (int32_t j = 1; j < c.step; ++j)
            EXPECT_EQ(Cell(rig.Drawer(), j, 99), 0xFF000000u | Grey(uint32_t(255.0 * j / c.step))) << j;
    }
}

TEST(CurveOverTimeColorMap, TicksAddTheDueLinesAndDrawTheRingOldestFirst)
{
    Rig rig(C2DSize(400, 100), [](double x) { return x; });
    // Each 50 ms adds four lines, so three ticks end at step 12.
    for (double ms : {50.0, 100.0, 150.0})
        rig.TickAt(ms);
    EXPECT_EQ(rig.Drawer().GetCurrentStep(), 12);
    Picture picture(C2DSize(400, 100));
    picture.Draw(rig.Drawer());
    const auto parts = picture.surface->Of(Call::Stretch);
    ASSERT_EQ(parts.size(), 2u);
    // Columns 0 to 12 hold the newest 13 lines and go to the right edge at 400 - 13 = 387. Columns
    // 13 to 399 come before them in time and fill the left part.
    EXPECT_EQ(parts[0].from, C2DRectangle(0, 0, 13, 100));
    EXPECT_EQ(parts[0].to, C2DRectangle(387, 0, 13, 100)) << "the newest lines at the right edge";
    EXPECT_EQ(parts[1].from, C2DRectangle(13, 0, 387, 100));
    EXPECT_EQ(parts[1].to, C2DRectangle(0, 0, 387, 100));
    // Position 0 of the curve's x axis is at the bottom.
    EXPECT_EQ(Cell(rig.Drawer(), 12, 99), 0xFF000000u);
    // Not exactly 255, as repeated blending towards 1 may stay just below it.
    EXPECT_GE(Cell(rig.Drawer(), 12, 0) & 0xFF, 254u) << "the last position accumulates to about 1";
}

TEST(CurveOverTimeColorMap, VerticalMapsPutTheNewestLineAtTheBottom)
{
    Rig rig(C2DSize(100, 400), [](double x) { return x; });
    rig.TickAt(1000);
    rig.Drawer().SetOrientation(1);
    EXPECT_EQ(rig.Drawer().GetCurrentStep(), -1) << "the orientation change restarted the history";
    rig.TickAt(2000);
    // Measured from the restart at 1000 ms, not from the start: 1000 / 12.5 = 80.
    ASSERT_EQ(rig.Drawer().GetCurrentStep(), 80);
    // The step now selects the row of the bitmap, and the position on the curve selects the
    // column.
    EXPECT_EQ(Cell(rig.Drawer(), 0, 80), 0xFF000000u) << "position 0 at the left";
    EXPECT_GE(Cell(rig.Drawer(), 99, 80) & 0xFF, 254u);
    Picture picture(C2DSize(100, 400));
    picture.Draw(rig.Drawer());
    const auto parts = picture.surface->Of(Call::Stretch);
    ASSERT_EQ(parts.size(), 2u);
    // Steps 0 to 80 are 81 rows, which start at 400 - 81 = 319.
    EXPECT_EQ(parts[0].to, C2DRectangle(0, 319, 100, 81));
}

TEST(CurveOverTimeColorMap, AxisPositionsSetTheSampleRows)
{
    Rig rig(C2DSize(300, 200));
    rig.map.GetViewer().GetXConfig().SetPositionsCount(32);
    // The grid is read after a tick that follows the change of the positions count.
    rig.TickAt(500);
    EXPECT_EQ(rig.Drawer().GetGrid(), C2DSize(300, 32));
    EXPECT_EQ(rig.Drawer().GetHistoryBitmap().GetSize(), C2DSize(300, 32));
    rig.TickAt(1000);
    Picture picture(C2DSize(300, 200));
    picture.Draw(rig.Drawer());
    const auto parts = picture.surface->Of(Call::Stretch);
    ASSERT_FALSE(parts.empty());
    // The history keeps one row per axis position and is stretched to the height of the widget
    // when drawn.
    EXPECT_EQ(parts[0].from.height, 32);
    EXPECT_EQ(parts[0].to.height, 200);
}

TEST(CurveOverTimeColorMap, RestartsClearTheImage)
{
    struct Case
    {
        const char* name;
        std::function<void(Rig&)> change;
    } cases[] = {
        {"resize", [](Rig& r) { r.map.SetSize(C2DSize(300, 100)); }},
        {"duration", [](Rig& r) { r.Drawer().SetDuration(2000); }},
        {"orientation", [](Rig& r) { r.Drawer().SetOrientation(1); }},
        {"resume",
         [](Rig& r) {
             // No time passes between the two calls, which shows that resuming alone is enough to
             // restart.
             r.Drawer().SetPaused(true);
             r.Drawer().SetPaused(false);
         }},
    };
    for (const Case& c : cases) {
        Rig rig(C2DSize(400, 100));
        rig.TickAt(1000);
        ASSERT_EQ(rig.Drawer().GetCurrentStep(), 80);
        EXPECT_FALSE(rig.Drawer().IsTransparent());
        c.change(rig);
        Picture picture(C2DSize(400, 100));
        picture.Draw(rig.Drawer());
        EXPECT_EQ(rig.Drawer().GetCurrentStep(), -1) << c.name;
        EXPECT_TRUE(picture.surface->Of(Call::Stretch).empty()) << c.name;
        EXPECT_TRUE(rig.Drawer().IsTransparent()) << "an empty map lets the background show: " << c.name;
    }
}

TEST(CurveOverTimeColorMap, PausedTicksLeaveTheImageAndDoNotRedraw)
{
    Rig rig(C2DSize(400, 100));
    rig.TickAt(1000);
    // Attached after the first tick, so the redraws of the set-up aren't counted.
    RedrawCounter redraws(rig.Drawer());
    rig.map.GetDrawer().SetPaused(true);
    EXPECT_TRUE(rig.Drawer().IsPaused());
    rig.TickAt(3000);
    EXPECT_EQ(redraws.count, 0);
    EXPECT_EQ(rig.Drawer().GetCurrentStep(), 80);
    rig.Drawer().SetPaused(false);
    rig.TickAt(3050);
    // The 50 ms since the last paused tick give 50 / 12.5 = 4 steps; the two seconds of the pause
    // add no lines.
    EXPECT_EQ(rig.Drawer().GetCurrentStep(), 4) << "the resumed display starts empty";
    EXPECT_EQ(redraws.count, 1);
}

TEST(CurveOverTimeColorMap, ALongStallCatchesUpOneLapWithoutOverflow)
{
    Rig rig(C2DSize(400, 100), [](double x) { return x; });
    rig.TickAt(50);
    // An hour and a half later: far more steps than the ring holds, and a product beyond 32 bits.
    const double later = 50 + 5.4e6 + 30;
    rig.TickAt(later);
    // 5,400,030 ms make 432,002 steps. From step 4 the ring then stands at 432,006 modulo 400,
    // which is 6.
    const int64_t due = static_cast<int64_t>((later - 50) / 12.5 + 0.5);
    EXPECT_EQ(rig.Drawer().GetCurrentStep(), (4 + due) % 400);
    EXPECT_DOUBLE_EQ(rig.Drawer().GetLastStepTime(), 50 + due * 12.5);
    for (int32_t x = 0; x < 400; ++x)
        ASSERT_EQ(Cell(rig.Drawer(), x, 0) >> 24, 0xFFu) << "every line of the lap is drawn: " << x;

    // Exactly one whole lap later nothing new is due.
    const int32_t step = rig.Drawer().GetCurrentStep();
    // By now 5005 ms have passed since the last step, which rounds to 400 steps, and these bring
    // the ring back to the column it is on.
    rig.TickAt(later + 5000);
    EXPECT_EQ(rig.Drawer().GetCurrentStep(), step);
}

TEST(CurveOverTimeColorMap, WidgetRefreshesEvery50MsAndUnregistersAtTheEnd)
{
    ZMTest::ManualTimerProvider timers;
    ZMTest::ManualStopwatch clock;
    // The clock, the timers and the curve are declared outside the block because the map still
    // needs the timer provider when it unregisters in its destructor.
    Curve curve(Axis(0, 1), Axis(0, 1), [](double) { return 0.5; });
    {
        CGUICurveOverTimeColorMap map(timers, curve.curve, &clock);
        ASSERT_EQ(timers.timers.size(), 1u);
        EXPECT_EQ(timers.PeriodOf(map.GetRefreshCommand()), 50);
        map.SetSize(C2DSize(40, 10));
        RedrawCounter redraws(map.GetDrawer());
        timers.Tick();
        clock.Advance(1000);
        timers.Tick();
        // Both ticks ask for a redraw, including the first, at which no time has passed.
        EXPECT_EQ(redraws.count, 2);
        EXPECT_GE(map.GetDrawer().GetCurrentStep(), 0);
    }
    EXPECT_TRUE(timers.timers.empty());
    EXPECT_EQ(timers.removes, 1);
}

TEST(CurveOverTimeColorMap, HostileSizesAndDurationsStayBounded)
{
    Rig rig(C2DSize(50, 20));
    rig.Drawer().SetSampleRate(1e9f);
    rig.TickAt(100);
    // The sample rate scales both directions of the grid, so both have to stop at MaxCells.
    EXPECT_EQ(rig.Drawer().GetGrid(),
              C2DSize(CGUICurveOverTimeColorMapDrawer::MaxCells, CGUICurveOverTimeColorMapDrawer::MaxCells));
    rig.Drawer().SetSampleRate(1.0f);
    rig.Drawer().SetDuration(0);
    RedrawCounter redraws(rig.Drawer());
    rig.TickAt(200);
    EXPECT_EQ(redraws.count, 0) << "a duration below 1 ms adds nothing";
    rig.Drawer().SetDuration(-5);
    // A negative duration must get through a tick without harm; no result is checked at this
    // point.
    rig.TickAt(300);
    rig.map.SetSize(C2DSize(1, 20));
    // With a valid duration again, the single column is the one thing left that can keep the step
    // at -1.
    rig.Drawer().SetDuration(1000);
    rig.TickAt(400);
    EXPECT_EQ(rig.Drawer().GetCurrentStep(), -1) << "a grid below 2 x 2 adds nothing";
}

TEST(CurveOverTimeColorMap, RenderedMapMatchesItsReferencePicture)
{
    double phase = 0.0;
    // The first function captures phase by reference because Rig samples it while being built; the
    // functions set in the loop carry their own copy.
    Rig rig(C2DSize(200, 80), [&](double x) { return 0.5 + 0.5 * std::sin(6.0 * x + phase); });
    rig.Drawer().SetLowColor(Graphics::CColor(0, 0, 0));
    rig.Drawer().SetHighColor(Graphics::CColor(255, 80, 0));
    rig.Drawer().SetDuration(2000);
    for (int tick = 1; tick <= 30; ++tick) {
        phase = tick * 0.3;
        rig.curve.Set([phase](double x) { return 0.5 + 0.5 * std::sin(6.0 * x + phase); });
        // The extra 7, 14 or 0 ms make the ticks uneven, 57, 57 and 36 ms apart, so the number of
        // blended lines varies. At 10 ms per line the last tick, at 1500 ms, comes before the 200
        // lines are full, and the picture also shows an unwritten part.
        rig.TickAt(tick * 50.0 + (tick % 3) * 7.0);
    }
    Picture picture(C2DSize(200, 80));
    picture.Draw(rig.Drawer());
    ExpectMatchesReference(picture, "CurveOverTimeColorMap.png");
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
