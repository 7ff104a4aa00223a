/*
 * Draws a grid for given pairs of axes and checks which lines come out, where and in what order. A
 * recording surface keeps the line calls, and a helper turns each one into a short text of
 * direction, pen and pixel, so that a whole drawing is compared as a list of strings. Because the
 * lists are ordered, a change in drawing order fails just as a moved line does. The last test
 * leaves the pictures aside and counts redraw requests as settings change.
 */
#include "Common/Pellit/DataModel/GUIWidgets/Grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GraphTesting.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace GraphTest;
using Graphics::CColor;

// The three colours must differ, since the colour of a recorded line is all that tells a main,
// origin or subdivision line apart.
const CColor Main(255, 0, 0), Origin(0, 255, 0), Subdiv(0, 0, 255);

void Paint(CGridGraphics& grid)
{
    grid.SetColor(Main);
    grid.SetOriginColor(Origin);
    grid.SetSubdivColor(Subdiv);
}

// The lines drawn, in order, as "m15" (main), "o5" (origin) or "s97" (subdivision), with h or v.
std::vector<std::string> Lines(const RecordingSurface& surface)
{
    std::vector<std::string> out;
    for (const Call& c : surface.Of(Call::Line)) {
        // A line in none of the three colours becomes '?', so it shows up in the failed comparison
        // instead of being dropped.
        const char pen = c.colour == Main ? 'm' : c.colour == Origin ? 'o' : c.colour == Subdiv ? 's' : '?';
        // Equal x at both ends means vertical, so a line whose two ends coincide counts as
        // vertical too.
        const bool vertical = c.points[0].x == c.points[1].x;
        out.push_back(std::string(1, vertical ? 'v' : 'h') + pen +
                      std::to_string(vertical ? c.points[0].x : c.points[0].y));
    }
    return out;
}

// Includes last when the steps land on it. The sign of step picks the comparison, so Series("hm",
// 4, 0, -1) gives hm4 down to hm0. A step of 0 would not advance.
std::vector<std::string> Series(const char* prefix, int first, int last, int step)
{
    std::vector<std::string> out;
    for (int i = first; step > 0 ? i <= last : i >= last; i += step)
        out.push_back(prefix + std::to_string(i));
    return out;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Grid, VerticalLinesStartAtTheDefaultAndRepeatEachDivision)
{
    // With 101 pixels and 11 visible positions there are 10 steps over 100 pixels, so divisions
    // lie 10 apart and origin 0.05 is column 5. Four subdivisions cut a division into five parts
    // of 2 pixels, counted from the main line back toward the origin: 15 gives 13, 11, 9, 7. Left
    // of the origin, column -4 gives -2, which is off the widget, then 0, 2 and 4.
    struct Case
    {
        const char* name;
        double visible, origin;
        int32_t subdivisions;
        // The first lines drawn and the last ones (the whole list when the tail is empty).
        std::vector<std::string> head, tail;
    } cases[] = {
        {"origin 0", 11, 0.0, 0, Join({Series("vm", 10, 100, 10), {"vo0"}}), {}},
        // The division left of the origin lands on column -4: trunc rounds toward zero.
        {"origin 0.05", 11, 0.05, 0, Join({Series("vm", 15, 95, 10), {"vo5"}}), {}},
        {"origin 0.05, 4 subdivisions",
         11,
         0.05,
         4,
         {"vs13", "vs11", "vs9", "vs7", "vm15", "vs23", "vs21", "vs19", "vs17", "vm25"},
         {"vm95", "vs99", "vs97", "vs0", "vs2", "vs4", "vo5"}},
        {"one position", 1, 0.5, 0, {"vo50"}, {}},
        {"no position", 0.0, 0.5, 0, {}, {}},
        {"less than one position", 0.5, 0.5, 0, {"vo50"}, {}},
    };
    for (const Case& c : cases) {
        FixedAxis x(c.visible, c.origin), y(11, 0.0);
        CGridGraphics grid(x, y);
        Paint(grid);
        // With the y lines hidden the list holds x lines only; the y axis is there because the
        // grid takes two.
        grid.SetYLinesVisible(false);
        grid.SetXSubdivCount(c.subdivisions);
        grid.SetSize(C2DSize(101, 20));
        Picture picture(C2DSize(101, 20));
        picture.Draw(grid);
        const std::vector<std::string> lines = Lines(*picture.surface);
        if (c.tail.empty()) {
            EXPECT_EQ(lines, c.head) << c.name;
            continue;
        }
        // Must stop the test here, because the iterator arithmetic below would leave the vector if
        // fewer lines were drawn.
        ASSERT_GE(lines.size(), c.head.size() + c.tail.size()) << c.name;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.head.size()), c.head) << c.name;
        EXPECT_EQ(std::vector<std::string>(lines.end() - c.tail.size(), lines.end()), c.tail) << c.name;
    }
}

TEST(Grid, DrawOrderIsXLinesThenYOriginThenYLinesThenXOrigin)
{
    // Three positions on 11 pixels put the divisions 5 pixels apart. The x origin is column 0 and
    // the y origin the middle row 5, so both origin lines cross main lines of the other axis.
    FixedAxis x(3, 0.0), y(3, 0.5);
    CGridGraphics grid(x, y);
    Paint(grid);
    grid.SetSize(C2DSize(11, 11));
    Picture picture(C2DSize(11, 11));
    picture.Draw(grid);
    EXPECT_EQ(Lines(*picture.surface), (std::vector<std::string>{"vm5", "vm10", "ho5", "hm0", "hm10", "vo0"}));
    EXPECT_EQ(picture.At(0, 0), 0x00FF00u) << "the x origin line lies over the y lines";
    EXPECT_EQ(picture.At(5, 5), 0x00FF00u) << "the y origin line lies over the x lines";
}

TEST(Grid, ContinuousAxisGetsALinePerPixelAndHiddenLinesStayHidden)
{
    FixedAxis x(-1, 0.0), y(-1, 0.0);
    CGridGraphics grid(x, y);
    Paint(grid);
    grid.SetSize(C2DSize(8, 6));
    Picture picture(C2DSize(8, 6));
    picture.Draw(grid);
    const auto lines = Lines(*picture.surface);
    // Position -1/7 gives column trunc(-0.5) = 0, and -1/5 row 5: both still inside.
    EXPECT_EQ(lines, Join({Series("vm", 1, 7, 1), {"vm0", "ho5"}, Series("hm", 4, 0, -1), {"hm5", "vo0"}}));

    // Hiding the x lines takes the x origin line vo0 away as well, while the y lines keep their
    // order.
    grid.SetXLinesVisible(false);
    Picture hidden(C2DSize(8, 6));
    hidden.Draw(grid);
    EXPECT_EQ(Lines(*hidden.surface), Join({{"ho5"}, Series("hm", 4, 0, -1), {"hm5"}}));
}

TEST(Grid, DegenerateAndFarOffAxesEndAndDrawOnlyWhatShows)
{
    // The first three rows bound the work to the visible columns: a far origin gives lines from
    // the near edge on and no origin line. Near 1e12 neighbouring doubles are about 0.0001 apart,
    // so adding a step of about 1e-9 leaves the position unchanged, and drawing has to end all the
    // same. A negative subdivision count acts like 0: three positions give steps of 50 pixels.
    struct Case
    {
        const char* name;
        int32_t w, h;
        double visible, origin;
        int32_t subdivisions;
        std::vector<std::string> lines;
    } cases[] = {
        {"one pixel wide", 1, 10, 11, 0.0, 0, {"vo0"}},
        {"origin far left", 101, 10, 11, -1000.0, 0, Series("vm", 0, 100, 10)},
        {"origin far right", 101, 10, 11, 1000.0, 0, Series("vm", 100, 0, -10)},
        {"steps too small to move", 101, 10, 1e9, 1e12, 0, {}},
        {"origin not a number", 101, 10, 11, std::nan(""), 0, {}},
        {"negative subdivisions", 101, 10, 3, 0.0, -5, {"vm50", "vm100", "vo0"}},
    };
    for (const Case& c : cases) {
        FixedAxis x(c.visible, c.origin), y(11, 0.0);
        CGridGraphics grid(x, y);
        Paint(grid);
        grid.SetYLinesVisible(false);
        grid.SetXSubdivCount(c.subdivisions);
        grid.SetSize(C2DSize(c.w, c.h));
        Picture picture(C2DSize(c.w, c.h));
        picture.Draw(grid);
        EXPECT_EQ(Lines(*picture.surface), c.lines) << c.name;
    }

    // A one-pixel-high y axis and a huge subdivision count end too.
    FixedAxis x(11, 0.0), y(11, 0.0);
    CGridGraphics grid(x, y);
    Paint(grid);
    grid.SetXSubdivCount(2000000000);
    grid.SetSize(C2DSize(20, 1));
    Picture flat(C2DSize(20, 1));
    flat.Draw(grid);
    // The x origin line is drawn last, and a one-pixel-high y axis adds just its origin line
    // before it, so ho0 is second from the end however many subdivisions came first.
    EXPECT_EQ(Lines(*flat.surface).at(Lines(*flat.surface).size() - 2), "ho0");
}

TEST(Grid, SettersRedrawOnlyOnChangeAndExtraPixelsFollowZoom)
{
    Objects::CParamInfo xInfo(2, 0, 1, 0), yInfo(2, 0, 1, 0);
    CGUIGrid grid(xInfo, yInfo);
    grid.SetSize(C2DSize(100, 50));
    // Created after SetSize, so the count covers just the setters below.
    RedrawCounter redraws(grid.GetDrawer());
    // These three calls pass the values the grid already has, so they must not ask for a redraw.
    grid.GetDrawer().SetXSubdivCount(0);
    grid.GetDrawer().SetColor(CColor(0, 0, 0));
    grid.GetDrawer().SetXLinesVisible(true);
    EXPECT_EQ(redraws.count, 0);
    grid.GetDrawer().SetXSubdivCount(3);
    grid.GetDrawer().SetSubdivPenStyle(2);
    grid.GetYConfig().SetReverse(true);
    EXPECT_EQ(redraws.count, 3);
    // A zoom of 3 makes the y axis three times the 50 visible pixels, which leaves 50 * (3 - 1) =
    // 100 extra. The x zoom is untouched and leaves none.
    grid.GetYConfig().SetZoom(3.0);
    EXPECT_DOUBLE_EQ(grid.GetDrawer().GetYExtraPixels(), 100.0);
    EXPECT_DOUBLE_EQ(grid.GetDrawer().GetXExtraPixels(), 0.0);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
