#include "Common/Pellit/DataModel/GUIWidgets/Ruler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Pellit/DataModel/GUIWidgets/CurveGrid.h"
#include "GraphTesting.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace GraphTest;

// Each label's centre (horizontal) or top row (vertical), in drawing order.
std::vector<int32_t> Places(const RecordingSurface& surface, bool vertical)
{
    std::vector<int32_t> out;
    for (const Call& c : surface.Of(Call::Text))
        out.push_back(vertical ? c.to.y : c.to.x + c.to.width / 2);
    return out;
}

std::vector<int32_t> Steps(int32_t first, int32_t step, int32_t count)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < count; ++i)
        out.push_back(first + i * step);
    return out;
}

TEST(Ruler, LabelsSitAtTheDivisionsFromTheDefault)
{
    struct Case
    {
        const char* name;
        int32_t vertical, margin, w, h;
        bool centered;
        std::vector<int32_t> places;
    } cases[] = {
        {"horizontal", 0, 0, 101, 20, true, Steps(0, 10, 11)},
        {"horizontal, margin 10", 0, 10, 101, 20, true, Steps(10, 8, 11)},
        {"vertical", 1, 0, 60, 101, false, Steps(101, -10, 11)},
    };
    for (const Case& c : cases) {
        Objects::CParamInfo info(2, 0, 100, 0);
        CGUIRuler ruler(info);
        ruler.GetConfig().SetPositionsCount(11);
        ruler.GetDrawer().SetVertical(c.vertical);
        ruler.GetDrawer().SetMargin(c.margin);
        ruler.GetDrawer().SetCentered(c.centered);
        ruler.SetSize(C2DSize(c.w, c.h));
        Picture picture(C2DSize(c.w, c.h));
        picture.Draw(ruler.GetDrawer());
        EXPECT_EQ(Places(*picture.surface, c.vertical != 0), c.places) << c.name;
        const auto texts = picture.surface->Of(Call::Text);
        ASSERT_EQ(texts.size(), 11u) << c.name;
        EXPECT_EQ(texts[0].text.rfind("0", 0), 0u) << "the origin label comes first: " << texts[0].text;
        EXPECT_EQ(texts[10].text.rfind("100", 0), 0u) << texts[10].text;
        if (c.vertical)
            for (const Call& t : texts)
                EXPECT_EQ(t.to.x + t.to.width, c.w - 1) << "right-aligned";
        else
            for (const Call& t : texts)
                EXPECT_EQ(t.to.y, 0);
    }
}

TEST(Ruler, ContinuousAxesLabelEveryPixelAndSinglePositionsNothing)
{
    Objects::CParamInfo info(2, 0, 1, 0);
    CGUIRuler ruler(info);
    ruler.SetSize(C2DSize(20, 16));
    Picture continuous(C2DSize(20, 16));
    continuous.Draw(ruler.GetDrawer());
    EXPECT_EQ(continuous.surface->Of(Call::Text).size(), 20u);

    ruler.GetConfig().SetPositionsCount(1);
    Picture single(C2DSize(20, 16));
    single.Draw(ruler.GetDrawer());
    EXPECT_TRUE(single.surface->Of(Call::Text).empty()) << "not even the origin label";
}

TEST(Ruler, FarOffOriginsAndTinyStepsEnd)
{
    for (double origin : {-1e6, 1e12}) {
        FixedAxis axis(1e7, origin);
        CGUIRulerGraphics ruler(axis);
        ruler.SetSize(C2DSize(50, 16));
        Picture picture(C2DSize(50, 16));
        picture.Draw(ruler);
        EXPECT_LE(picture.surface->Of(Call::Text).size(), size_t(2 * CGUIRulerGraphics::MaxRunLabels + 1)) << origin;
    }
}

TEST(Ruler, FitHeightToTextMakesOneLineAndSettersRedrawOnChange)
{
    Objects::CParamInfo info(2, 0, 1, 0);
    CGUIRuler ruler(info);
    ruler.SetSize(C2DSize(80, 100));
    ruler.GetDrawer().FitHeightToText();
    const int32_t line = ruler.GetDrawer().GetTextDrawer().MeasureText(0).height;
    EXPECT_GT(line, 5);
    EXPECT_EQ(ruler.GetSize(), C2DSize(80, line));

    RedrawCounter redraws(ruler.GetDrawer());
    ruler.GetDrawer().SetMargin(0);
    ruler.GetDrawer().SetCentered(true);
    ruler.GetDrawer().SetTextColor(Graphics::CColor(0, 0, 0));
    EXPECT_EQ(redraws.count, 0);
    ruler.GetDrawer().SetTextColor(Graphics::CColor(9, 9, 9));
    ruler.GetDrawer().SetFont(ruler.GetDrawer().GetTextDrawer().GetFont());
    ruler.GetConfig().SetZoom(2.0);
    EXPECT_EQ(redraws.count, 3);
}

TEST(CurveScales, FollowTheCurvesAxesAndKeepTheirOwnOrientation)
{
    Curve curve(Axis(0, 10), Axis(-1, 1, 0), [](double x) { return x; });
    CGUIXCurveRuler x(curve.curve);
    CGUIYCurveRuler y(curve.curve);
    x.GetViewer().SetVertical(true);
    EXPECT_EQ(x.GetDrawer().GetVertical(), 0) << "the x scale stays horizontal under a vertical graph";
    EXPECT_EQ(y.GetDrawer().GetVertical(), 1);
    x.GetViewer().GetXConfig().SetPositionsCount(3);
    y.GetViewer().GetYConfig().SetPositionsCount(5);
    x.SetSize(C2DSize(101, 16));
    y.SetSize(C2DSize(40, 101));
    Picture xPicture(C2DSize(101, 16)), yPicture(C2DSize(40, 101));
    xPicture.Draw(x.GetDrawer());
    yPicture.Draw(y.GetDrawer());
    EXPECT_EQ(Places(*xPicture.surface, false), (std::vector<int32_t>{0, 50, 100}));
    const auto yTexts = yPicture.surface->Of(Call::Text);
    ASSERT_EQ(yTexts.size(), 5u) << "the origin at the y default, 0, then up and down";
    EXPECT_EQ(yTexts[0].text.rfind("0", 0), 0u);

    // A curve grid on the same curve and attributes puts its x lines on the graph's sample columns.
    CGUICurveGridViewer grid(curve.curve);
    grid.GetViewer().GetXConfig().SetPositionsCount(11);
    grid.GetDrawer().SetYLinesVisible(false);
    grid.SetSize(C2DSize(101, 10));
    Picture gridPicture(C2DSize(101, 10));
    gridPicture.Draw(grid.GetDrawer());
    std::vector<int32_t> columns;
    for (const Call& c : gridPicture.surface->Of(Call::Line))
        columns.push_back(c.points[0].x);
    EXPECT_EQ(columns, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0}));
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
