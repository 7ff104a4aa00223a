/*
 * Draws curve graphs of known functions into small pictures and checks both the drawing calls made
 * and the pixels left behind. A test wraps a lambda in a Curve over two axes, builds a viewer on
 * it, sets its size and options, and draws into a Picture, whose recording surface then lists the
 * calls. Expected coordinates come from Row, which restates the rounding from value to pixel row,
 * so a change of rounding in the drawer shows up as a difference of one row. The viewer refers to
 * the test's curve, so the curve is declared first and outlives it. Several tests draw the same
 * graph repeatedly, because the drawer keeps samples and tracings between draws.
 */
#include "Common/Pellit/DataModel/GUIWidgets/CurveGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "GraphTesting.h"
#include "Support/CountingNotify.h"
#include "PluginsFilters/CoreRig.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace GraphTest;

double Identity(double x) { return x; }

// Maps a value from 0 to 1 to a row counted from the top, rounding on the distance from the
// bottom: 0 gives h - 1 and 1 gives 0. For v = 0.5 and h = 11, 0.5 * 10 + 0.5 is 5.5, cut to 5, so
// the row is 11 - 5 - 1 = 5. Rounding the row from the top instead would move exact halves to the
// other neighbour.
int32_t Row(double v, int32_t h) { return h - static_cast<int32_t>(v * (h - 1) + 0.5) - 1; }

TEST(CurveGraph, SamplesFollowTheSampleRateOrTheAxisPositions)
{
    // The number of points is the width times the rate, unless the axis has a positions count,
    // which then takes over. firstStep is the distance in pixels between samples, and 0 skips the
    // coordinate check, as at rate 2 where two samples share a pixel. A side of one pixel or a
    // rate that is not positive expects no points.
    struct Case
    {
        int32_t w, h;
        float rate;
        int32_t positions;
        int32_t points, firstStep;
        bool closing;
    } cases[] = {
        {100, 50, 1.0f, -1, 100, 1, false}, {100, 50, 0.5f, -1, 50, 2, true},  {101, 50, 1.0f, 11, 11, 10, false},
        {100, 50, 2.0f, -1, 200, 0, false}, {100, 1, 1.0f, 11, 0, 0, false},   {1, 50, 1.0f, 11, 0, 0, false},
        {100, 50, 0.0f, -1, 0, 0, false},   {100, 50, -1.0f, -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        Curve curve(Axis(0, 1), Axis(0, 1), Identity);
        CGUICurveViewer graph(curve.curve);
        graph.GetViewer().GetXConfig().SetPositionsCount(c.positions);
        graph.GetDrawer().SetSampleRate(c.rate);
        graph.SetSize(C2DSize(c.w, c.h));
        Picture picture(C2DSize(c.w, c.h));
        picture.Draw(graph.GetDrawer());
        const auto polylines = picture.surface->Of(Call::Polyline);
        const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + " rate " + std::to_string(c.rate);
        if (c.points == 0) {
            // Nothing at all may reach the surface here, not merely no polyline.
            EXPECT_TRUE(picture.surface->calls.empty()) << name;
            continue;
        }
        ASSERT_EQ(polylines.size(), 1u) << name;
        const auto& points = polylines[0].points;
        ASSERT_EQ(points.size(), static_cast<size_t>(c.points)) << name;
        if (c.firstStep > 0)
            for (size_t i = 0; i < points.size(); ++i) {
                const int32_t x = static_cast<int32_t>(i) * c.firstStep;
                // At rate 0.5 point 1 lies at x = 2; its value 2 / 99 times 49 is 0.99, which
                // rounds to 1, so the row is 50 - 1 - 1 = 48.
                EXPECT_EQ(points[i], C2DPoint(x, Row(x / double(c.w - 1), c.h))) << name << " point " << i;
            }
        const auto lines = picture.surface->Of(Call::Line);
        EXPECT_EQ(lines.size(), c.closing ? 1u : 0u) << name;
        // With a step of 2 over 100 columns the last sample stands at x = 98, so a separate line
        // must carry the curve on to column 99. At 11 positions over 101 columns the last sample
        // already lands on column 100 and no such line is due.
        if (c.closing && lines.size() == 1) {
            EXPECT_EQ(lines[0].points[0], points.back());
            EXPECT_EQ(lines[0].points[1], C2DPoint(c.w - 1, Row(1.0, c.h)));
        }
    }
}

TEST(CurveGraph, OrientationAndAntiAliasPlaceSamplesByTheirOwnFormulas)
{
    // The values run from 0.25 to 0.75 rather than over the whole axis, so a swapped or mirrored
    // direction can't give the same points.
    Curve curve(Axis(0, 1), Axis(0, 1), [](double x) { return 0.25 + 0.5 * x; });
    CGUICurveViewer graph(curve.curve);
    graph.SetSize(C2DSize(20, 50));
    graph.GetViewer().SetVertical(true);
    Picture plain(C2DSize(20, 50));
    plain.Draw(graph.GetDrawer());
    const auto vertical = plain.surface->Of(Call::Polyline);
    ASSERT_EQ(vertical.size(), 1u);
    ASSERT_EQ(vertical[0].points.size(), 50u) << "n follows the height";
    for (int32_t i : {0, 17, 49}) {
        const double v = 0.25 + 0.5 * (i / 49.0);
        // In a vertical graph the value runs along the width from the left and isn't flipped: the
        // first sample is 0.25 * 19 + 0.5 = 5.25, cut to x = 5.
        EXPECT_EQ(vertical[0].points[i], C2DPoint(static_cast<int32_t>(v * 19 + 0.5), i)) << "position 0 at the top";
    }

    graph.GetViewer().SetVertical(false);
    graph.GetDrawer().SetAntiAlias(true);
    Picture smooth(C2DSize(20, 50));
    smooth.Draw(graph.GetDrawer());
    const auto lines = smooth.surface->Of(Call::SmoothLines);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].smooth.size(), 20u);
    for (int32_t i : {0, 7, 19}) {
        const double v = 0.25 + 0.5 * (i / 19.0);
        // Antialiased points keep their fractions and are flipped from the height without
        // rounding. The first sample lies at 49 - 0.25 * 49 = 36.75, where the plain polyline
        // would use row 37.
        EXPECT_EQ(lines[0].smooth[i], C2DFloatPoint(float(i), float(49.0 - v * 49.0))) << i;
    }
}

TEST(CurveGraph, BarsRiseOrFallFromTheDefaultAndSkipSamplesOnIt)
{
    // The default 0 lies in the middle of the axis from -0.5 to 0.5, so the baseline is row 5 of
    // 11 and bars can go both ways from it.
    Curve curve(Axis(-0.5, 0.5, 0.0), Axis(-0.5, 0.5, 0.0), Identity);
    CGUICurveViewer graph(curve.curve);
    graph.GetDrawer().SetGraphStyle(CCurveGraphics::GraphBars);
    graph.SetSize(C2DSize(11, 11));
    Picture picture(C2DSize(11, 11));
    picture.Draw(graph.GetDrawer());
    const auto bars = picture.surface->Of(Call::Line);
    // Eleven columns give eleven samples, and the one at column 5 has the default value, which
    // leaves ten bars.
    ASSERT_EQ(bars.size(), 10u);
    for (const Call& bar : bars) {
        const int32_t x = bar.points[0].x;
        EXPECT_NE(x, 5) << "the sample on the baseline draws nothing";
        // A bar is drawn from the baseline to its sample, so point 0 is the fixed end.
        EXPECT_EQ(bar.points[0], C2DPoint(x, 5));
        EXPECT_EQ(bar.points[1], C2DPoint(x, Row(x / 10.0, 11)));
    }
    EXPECT_EQ(bars.front().points[1].y, 10) << "below the default the bar goes down";

    // Column 2 has the value 0.2 of the axis, row 8, so its bar covers rows 5 to 8. Column 8 has
    // 0.8, row 2, and its bar covers rows 2 to 4, leaving row 5 out.
    struct Hit
    {
        int32_t x, y;
        bool hits;
    } hits[] = {// The baseline row belongs to the part below it.
                {2, 5, true}, {2, 7, true}, {2, 8, true},  {2, 9, false}, {2, 4, false},
                {8, 2, true}, {8, 4, true}, {8, 1, false}, {8, 5, false}};
    for (const Hit& h : hits)
        EXPECT_EQ(graph.GetDrawer().HitTest(C2DPoint(h.x, h.y)), h.hits) << h.x << "," << h.y;
}

TEST(CurveGraph, PolylineHitsFromTwoRowsAboveToOneBelow)
{
    // A constant 0.5 puts the line on row 5 of 11, so rows 3 to 6 count as hits: two above, the
    // line itself and one below.
    Curve curve(Axis(0, 1), Axis(0, 1), [](double) { return 0.5; });
    CGUICurveViewer graph(curve.curve);
    graph.SetSize(C2DSize(30, 11));
    for (int32_t y = 0; y < 11; ++y)
        EXPECT_EQ(graph.GetDrawer().HitTest(C2DPoint(12, y)), y >= 3 && y <= 6) << y;
}

TEST(CurveGraph, SettersRedrawOnlyOnChangeAndExtraPixelsFollowZoomAndSize)
{
    Curve curve(Axis(0, 1), Axis(0, 1), Identity);
    CGUICurveViewer graph(curve.curve);
    graph.SetSize(C2DSize(100, 40));
    CCurveGraphics& drawer = graph.GetDrawer();
    // Counting starts after the size is set, so redraws caused by the set-up stay out of the
    // totals.
    RedrawCounter redraws(drawer);
    drawer.SetSampleRate(1.0f);
    // A rate that is not a number is ignored. It needs its own case because NaN compares unequal
    // to everything, so a plain test for a changed value would let it through and ask for a
    // redraw.
    drawer.SetSampleRate(std::numeric_limits<float>::quiet_NaN());
    drawer.SetColor(Graphics::CColor(0, 0, 0));
    drawer.SetPenStyle(0);
    drawer.SetAntiAlias(false);
    EXPECT_EQ(redraws.count, 0);
    drawer.SetColor(Graphics::CColor(0, 0, 1));
    drawer.SetSampleRate(2.0f);
    curve.Set([](double) { return 0.3; });
    EXPECT_EQ(redraws.count, 3) << "two setters and the curve's new value";

    ZMTest::CCountingNotify listener;
    drawer.GetExtraPixelsEvents().AddNotify(listener);
    graph.GetViewer().GetXConfig().SetZoom(2.0);
    EXPECT_EQ(listener.count, 1);
    // The extra pixels are what the zoomed axis needs beyond the drawer: 100 * (2 - 1) = 100 here,
    // and 50 once the width is 50. The height isn't zoomed and stays at 0.
    EXPECT_DOUBLE_EQ(drawer.GetXExtraPixels(), 100.0);
    graph.SetSize(C2DSize(50, 40));
    EXPECT_EQ(listener.count, 2);
    EXPECT_DOUBLE_EQ(drawer.GetXExtraPixels(), 50.0);
    EXPECT_DOUBLE_EQ(drawer.GetYExtraPixels(), 0.0);
    // The listener is destroyed before the graph, so it has to leave the event list first or the
    // list would keep a dangling pointer.
    drawer.GetExtraPixelsEvents().RemoveNotify(&listener);
}

// A graph repainted over a moving neighbour asks its curve nothing; a new value or an axis change samples
// it again.
TEST(CurveGraph, RedrawsReuseTheSamplesUntilTheCurveOrItsAxesChange)
{
    // The lambda captures this counter by reference, so copies of the function still add to the
    // same number.
    int evaluations = 0;
    Curve curve(Axis(0, 1), Axis(0, 1), [&](double x) {
        ++evaluations;
        return x;
    });
    CGUICurveViewer graph(curve.curve);
    graph.SetSize(C2DSize(50, 20));
    // Each call makes a new picture and surface, so whatever is reused between draws is kept by
    // the drawer. Point 25 stands for the whole polyline; (-1, -1) says that none was drawn.
    auto draw = [&] {
        Picture picture(C2DSize(50, 20));
        picture.Draw(graph.GetDrawer());
        const auto runs = picture.surface->Of(Call::Polyline);
        return runs.empty() ? C2DPoint(-1, -1) : runs[0].points[25];
    };
    const C2DPoint first = draw();
    const int sampled = evaluations;
    // A lower bound, because the drawer may evaluate the curve more often than once per column.
    EXPECT_GE(sampled, 50);
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(evaluations, sampled) << "the same samples draw again";

    curve.Set([&](double x) {
        ++evaluations;
        return 1.0 - x;
    });
    // Cleared after the curve is set and before the draw, so what is counted below is the sampling
    // done by drawing.
    evaluations = 0;
    const C2DPoint flipped = draw();
    EXPECT_GE(evaluations, 50);
    // 1 - 25 / 49 is about 0.49, which gives row 10, while the rising curve gave row 9 at the same
    // column.
    EXPECT_EQ(flipped, C2DPoint(25, Row(1.0 - 25 / 49.0, 20))) << "the new value shows";

    evaluations = 0;
    // Reversing the level axis under a falling curve gives the picture of a rising one, which is
    // why the rows expected from here on use 25 / 49 again.
    graph.GetViewer().GetYConfig().SetReverse(true);
    EXPECT_NE(draw(), flipped);
    EXPECT_GE(evaluations, 50) << "an axis change samples again";
    draw();

    graph.GetDrawer().SetSampleRate(2.0f);
    Picture denser(C2DSize(50, 20));
    denser.Draw(graph.GetDrawer());
    const auto runs = denser.surface->Of(Call::Polyline);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].points.size(), 100u) << "a new sample rate places the points anew";
    EXPECT_EQ(runs[0].points[50], C2DPoint(25, Row(25 / 49.0, 20)));
    // At rate 2 the last of the 100 samples lies at 49.5, which rounds to x = 50, one column past
    // the drawer. Its value of slightly over 1 still gives row 0.
    EXPECT_EQ(runs[0].points[99], C2DPoint(50, Row(49.5 / 49.0, 20)));
    graph.GetDrawer().SetSampleRate(1.0f);
    EXPECT_EQ(draw(), C2DPoint(25, Row(25 / 49.0, 20))) << "and the old one again";

    evaluations = 0;
    graph.GetDrawer().SetGraphStyle(CCurveGraphics::GraphBars);
    Picture bars(C2DSize(50, 20));
    bars.Draw(graph.GetDrawer());
    EXPECT_FALSE(bars.surface->Of(Call::Line).empty());
    // The graph was last drawn as a polyline at rate 1, and the bars use the same positions, so
    // switching the style must not evaluate the curve again.
    EXPECT_EQ(evaluations, 0) << "bars on the polyline's positions take its samples";
}

// A drawn polyline is replayed while its points, origin and clip box stay; every other change traces it
// anew. Each step draws the same graph three times over new backgrounds and must give the pixels of a
// graph drawn there for the first time.
TEST(CurveGraph, ARedrawnAntialiasedPolylineGivesTheFirstTracingsPixels)
{
    const double gap = std::numeric_limits<double>::quiet_NaN();
    auto wave = [gap](double phase) {
        // The gap splits the curve into two strokes: at a width of 60 the samples 27 to 29 are not
        // numbers. The sine keeps the rest between 0.05 and 0.95, away from the edges.
        return [gap, phase](double x) { return x > 0.45 && x < 0.5 ? gap : 0.5 + 0.45 * std::sin(9.0 * x + phase); };
    };
    Curve curve(Axis(0, 1), Axis(0, 1), wave(0.0));
    CGUICurveViewer graph(curve.curve);
    graph.GetDrawer().SetAntiAlias(true);
    // Larger than the graph at each of the origins and sizes used, so pixels wrongly painted
    // outside it are compared too.
    const C2DSize canvas(64, 40);
    struct Step
    {
        // The text that names the step in a failure message.
        const char* change;
        std::function<void()> apply;
        C2DPoint origin;
        C2DRectangle clip;
    };
    C2DSize size(60, 30);
    Graphics::CColor colour(240, 200, 40);
    const C2DPoint corner(2, 3);
    const C2DRectangle whole(0, 0, 60, 30);
    // Colour, curve and size changes add up from step to step through the captured variables,
    // whereas origin and clip are stated anew by each step. The clip step therefore also moves the
    // origin back to the corner.
    const std::vector<Step> steps = {
        {"first", [] {}, corner, whole},
        {"colour", [&] { colour = Graphics::CColor(30, 90, 250); }, corner, whole},
        {"curve", [&] { curve.Set(wave(1.0)); }, corner, whole},
        {"nothing after the curve", [] {}, corner, whole},
        {"origin", [] {}, C2DPoint(3, 5), whole},
        {"clip", [] {}, corner, C2DRectangle(10, 4, 25, 20)},
        {"size", [&] { size = C2DSize(50, 34); }, corner, whole},
        {"back", [&] { size = C2DSize(60, 30); }, corner, whole},
    };
    auto render = [&](CGUICurveViewer& drawn, const Step& step, uint32_t seed) {
        Picture picture(canvas);
        auto* words = static_cast<uint32_t*>(picture.bitmap.GetBits());
        // Fills the canvas with opaque noise that depends on the seed. Antialiased edges mix with
        // what lies below them, so a replay that carried over pixels of an earlier background
        // would differ.
        for (int32_t i = 0; i < canvas.width * canvas.height; ++i)
            words[i] = 0xFF000000u | ((static_cast<uint32_t>(i) * 2654435761u + seed * 40503u) & 0xFFFFFFu);
        // The surface is built here rather than by Picture::Draw, which would make a new one and
        // lose the origin and clip set below.
        picture.surface = std::make_unique<RecordingSurface>(picture.bitmap);
        picture.surface->OffsetOrigin(Core::C2DVector(step.origin.x, step.origin.y));
        picture.surface->IntersectClipRectangle(step.clip);
        drawn.GetDrawer().Draw(*picture.surface, nullptr);
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < canvas.height; ++y)
            for (int32_t x = 0; x < canvas.width; ++x)
                pixels.push_back(picture.At(x, y));
        return pixels;
    };
    uint32_t seed = 1;
    for (const Step& step : steps) {
        step.apply();
        graph.SetSize(size);
        graph.GetDrawer().SetColor(colour);
        // A new viewer for each step has no earlier tracing to fall back on, so it supplies the
        // expected pixels.
        CGUICurveViewer fresh(curve.curve);
        fresh.GetDrawer().SetAntiAlias(true);
        fresh.SetSize(size);
        fresh.GetDrawer().SetColor(colour);
        // Three draws of each: traced, recorded, replayed.
        for (int draw = 0; draw < 3; ++draw, ++seed) {
            // Drawn with a default clip rectangle, this gives the bare noise, against which the
            // next check proves that the curve is visible at all. It also changes the clip box of
            // the fresh viewer between its draws, while graph keeps its own through the three
            // draws and can be replayed.
            const std::vector<uint32_t> background = render(fresh, Step{"", [] {}, step.origin, C2DRectangle()}, seed);
            const std::vector<uint32_t> expected = render(fresh, step, seed);
            EXPECT_NE(expected, background) << step.change << ": the curve shows";
            EXPECT_EQ(render(graph, step, seed), expected) << step.change << ", draw " << draw;
        }
    }
}

TEST(CurveGraph, WithoutPixelMemoryOnlyTheCurvesPixelsReachTheTarget)
{
    // 0.5 over 21 rows gives row 10, the one row expected to turn red.
    Curve curve(Axis(0, 1), Axis(0, 1), [](double) { return 0.5; });
    CGUICurveViewer graph(curve.curve);
    graph.GetDrawer().SetColor(Graphics::CColor(255, 0, 0));
    graph.SetSize(C2DSize(40, 21));
    Picture picture(C2DSize(40, 21), 0xFF102030);
    // The second pass draws over the first picture and must leave the same pixels, with one blend
    // again, since each Draw starts a new record of calls.
    for (int pass = 0; pass < 2; ++pass) {
        // Hiding the bitmap makes the drawer prepare its pixels in a bitmap of its own and blend
        // the whole 40 x 21 area onto the target.
        picture.Draw(graph.GetDrawer(), true);
        const auto blends = picture.surface->Of(Call::Blend);
        ASSERT_EQ(blends.size(), 1u);
        EXPECT_EQ(blends[0].to, C2DRectangle(0, 0, 40, 21));
        for (int32_t x : {0, 13, 39})
            for (int32_t y = 0; y < 21; ++y)
                EXPECT_EQ(picture.At(x, y), y == 10 ? 0xFF0000u : 0x102030u) << x << "," << y << " pass " << pass;
    }
}

TEST(CurveGraph, APrivateBitmapThatCannotGrowDrawsNothing)
{
    Curve curve(Axis(0, 1), Axis(0, 1), Identity);
    CGUICurveViewer graph(curve.curve);
    // Over two million columns wide, while the picture stays small: the size of the drawer alone
    // decides whether its private bitmap can be made.
    graph.SetSize(C2DSize(1 << 21, 4));
    Picture picture(C2DSize(16, 4), 0xFF102030);
    picture.Draw(graph.GetDrawer(), true);
    EXPECT_TRUE(picture.surface->calls.empty());
    EXPECT_EQ(picture.At(3, 3), 0x102030u);
}

TEST(CurveGraph, HostileRatesCountsAndValuesStayBoundedAndFinite)
{
    Curve curve(Axis(0, 1), Axis(0, 1), Identity);
    CGUICurveViewer graph(curve.curve);
    graph.SetSize(C2DSize(64, 32));
    // The width times this rate is far more than any sensible number of points, so the count must
    // be held at MaxPositions before memory is set aside.
    graph.GetDrawer().SetSampleRate(1e9f);
    Picture fast(C2DSize(64, 32));
    fast.Draw(graph.GetDrawer());
    ASSERT_EQ(fast.surface->Of(Call::Polyline).size(), 1u);
    EXPECT_EQ(fast.surface->Of(Call::Polyline)[0].points.size(), size_t(CCurveGraphics::MaxPositions));
    EXPECT_EQ(fast.surface->Of(Call::Polyline)[0].points.back().x, 63) << "spread over the whole axis";

    graph.GetDrawer().SetGraphStyle(CCurveGraphics::GraphBars);
    Picture bars(C2DSize(64, 32));
    bars.Draw(graph.GetDrawer());
    // An upper bound rather than an exact count, because samples on the default value draw no bar.
    EXPECT_LE(bars.surface->Of(Call::Line).size(), size_t(CCurveGraphics::MaxPositions));

    // Values far beyond the axis and values that are not numbers.
    graph.GetDrawer().SetGraphStyle(CCurveGraphics::GraphPolyline);
    graph.GetDrawer().SetSampleRate(1.0f);
    // Of the 64 samples, 0 to 31 are huge, 32 to 44 are not numbers and 45 to 63 are hugely
    // negative, which makes two runs. Converting 1e300 straight to a 32-bit integer is undefined,
    // so the coordinate has to be limited first.
    curve.Set([](double x) { return x < 0.5 ? 1e300 : (x < 0.7 ? std::nan("") : -1e300); });
    for (bool smooth : {false, true}) {
        graph.GetDrawer().SetAntiAlias(smooth);
        Picture wild(C2DSize(64, 32));
        wild.Draw(graph.GetDrawer());
        const auto runs = wild.surface->Of(smooth ? Call::SmoothLines : Call::Polyline);
        EXPECT_EQ(runs.size(), 2u) << "the samples that are not numbers leave a gap";
        // Widened to 64 bits before the absolute value, since the lowest 32-bit integer has no
        // positive counterpart.
        for (const Call& run : runs)
            for (const C2DPoint& p : run.points)
                EXPECT_LT(std::abs(int64_t{p.y}), int64_t{1} << 30);
    }
}

// The multiband mixer's band curves, drawn as a skin draws them: a log-scaled frequency axis.
TEST(CurveGraph, BandCrossingOfTheMixerLandsOnTheRowItsLevelMapsTo)
{
    ZMTest::CCoreRig rig;
    rig.Set(Audio::DSP::CMultibandIndices::Bands, 2);
    rig.Set(Audio::DSP::CMultibandIndices::Frequency(rig.N(), 0), 400.0);
    rig.Apply();
    // The output curves are read below, so they are updated after the parameters have been
    // applied. The info and the function at index 1 belong together, and both are references into
    // the rig, which has to outlive the curve.
    rig.core->UpdateOutputObjects();
    const auto& info = *rig.core->GetOutputCurvesInfo().GetItem(1);
    const Math::IFunction& band = rig.core->GetOutputCurvesValues().GetValue(1);
    Curve curve(Objects::CParamInfo(info.GetXInfo()), Objects::CParamInfo(info.GetYInfo()),
                [&](double f) { return band.Evaluate(f); });
    CGUICurveViewer graph(curve.curve);
    graph.GetViewer().GetXConfig().SetLogScale(true);
    graph.GetDrawer().SetColor(Graphics::CColor(255, 255, 255));
    graph.SetSize(C2DSize(400, 200));
    Picture picture(C2DSize(400, 200));
    picture.Draw(graph.GetDrawer());
    const auto polylines = picture.surface->Of(Call::Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    const auto& points = polylines[0].points;
    ASSERT_EQ(points.size(), 400u);

    // On the log axis 400 Hz lies at ln 20 / ln 1100 = 0.428 of the width: 0.428 * 399 + 0.5 is
    // about 171.2, so column 171.
    const int32_t column = static_cast<int32_t>(std::log(400.0 / 20.0) / std::log(22000.0 / 20.0) * 399 + 0.5);
    // The column's own frequency is about 402 Hz rather than 400, so the level is read there and
    // compared with a tolerance.
    const double f = 20.0 * std::pow(22000.0 / 20.0, column / 399.0);
    const double level = band.Evaluate(f);
    EXPECT_NEAR(level, -6.02, 0.3) << "the column of 400 Hz reads the crossing";
    // The level axis spans 120 dB from -60, so one of the 200 rows covers about 0.6 dB. A level of
    // -6.02 dB is 0.4498 of the axis and gives row 109.
    const int32_t row = Row((level + 60.0) / 120.0, 200);
    EXPECT_EQ(points[column], C2DPoint(column, row));
    EXPECT_NEAR(row, Row((-6.0206 + 60.0) / 120.0, 200), 1);
    EXPECT_NE(picture.At(column, row), 0u);
    // The low band reads 0 dB far below the crossing and falls out of the drawer far above it.
    EXPECT_NEAR(points[0].y, Row(0.5, 200), 1);
    // Values below the axis aren't pulled back to the last row, 199: the point keeps its place
    // outside the drawer.
    EXPECT_GT(points[399].y, 199);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
