#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Common/Pellit/DataModel/GUIWidgets/CurveGraph.h"
#include "Common/Pellit/DataModel/GUIWidgets/CurveGrid.h"
#include "GraphTesting.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace GraphTest;
using Graphics::CColor;

// Draws a drawer at a place of the picture, as a light-widget host would: moved and clipped.
void DrawAt(Graphics::IDrawSurface& surface, Graphics::I2DGraphics& drawer, C2DPoint at)
{
    surface.SaveState();
    surface.OffsetOrigin(Core::C2DVector(at.x, at.y));
    surface.IntersectClipRectangle(C2DRectangle(C2DPoint(), drawer.GetSize()));
    drawer.Draw(surface, nullptr);
    surface.RestoreState();
}

// The same "x_" and "y_" set-up for every widget on the curve: a log frequency axis in 4 divisions
// and 6 dB divisions of the level.
void SetUpAxes(Controls::ICurveViewer& viewer, int32_t xPositions, int32_t yPositions)
{
    viewer.GetXConfig().SetLogScale(true);
    viewer.GetXConfig().SetPositionsCount(xPositions);
    viewer.GetYConfig().SetPositionsCount(yPositions);
}

TEST(CurveGraphPicture, GraphWithGridAndScalesMatchesItsReferencePicture)
{
    // A second-order low-pass at 400 Hz, in dB.
    Curve curve(Axis(20, 20000, 20), Axis(-36, 12, 0),
                [](double f) { return -10.0 * std::log10(1.0 + std::pow(f / 400.0, 4.0)); });
    CGUICurveGridViewer grid(curve.curve);
    CGUICurveViewer graph(curve.curve);
    CGUIXCurveRuler xScale(curve.curve);
    CGUIYCurveRuler yScale(curve.curve);
    SetUpAxes(grid.GetViewer(), 4, 9);
    SetUpAxes(graph.GetViewer(), -1, -1);
    SetUpAxes(xScale.GetViewer(), 4, 9);
    SetUpAxes(yScale.GetViewer(), 4, 5);
    grid.GetDrawer().SetColor(CColor(190, 190, 190));
    grid.GetDrawer().SetOriginColor(CColor(90, 90, 90));
    grid.GetDrawer().SetSubdivColor(CColor(225, 225, 225));
    grid.GetDrawer().SetXSubdivCount(1);
    graph.GetDrawer().SetColor(CColor(200, 30, 30));
    graph.GetDrawer().SetAntiAlias(true);
    xScale.GetDrawer().SetTextColor(CColor(40, 40, 40));
    yScale.GetDrawer().SetTextColor(CColor(40, 40, 40));
    grid.SetSize(C2DSize(200, 121));
    graph.SetSize(C2DSize(200, 121));
    // The scales reach beyond the graph at both ends (16 and 8 pixels), kept as margins, so that the end labels
    // show whole and still line up with the grid.
    xScale.GetDrawer().SetMargin(16);
    yScale.GetDrawer().SetMargin(8);
    xScale.SetSize(C2DSize(232, 1));
    xScale.GetDrawer().FitHeightToText();
    yScale.SetSize(C2DSize(44, 137));

    Picture picture(C2DSize(270, 156), 0xFFFFFFFF);
    picture.surface = std::make_unique<RecordingSurface>(picture.bitmap);
    DrawAt(*picture.surface, grid.GetDrawer(), C2DPoint(50, 8));
    DrawAt(*picture.surface, graph.GetDrawer(), C2DPoint(50, 8));
    DrawAt(*picture.surface, yScale.GetDrawer(), C2DPoint(2, 0));
    DrawAt(*picture.surface, xScale.GetDrawer(), C2DPoint(34, 138));
    ExpectMatchesReference(picture, "CurveGraphWithGridAndScales.png");

    // The curve passes -3 dB at 400 Hz: on the column of 400 Hz, the row of -3 dB (or a neighbour, the
    // line being anti-aliased) is the curve's red.
    const int32_t column = 50 + static_cast<int32_t>(std::log(20.0) / std::log(1000.0) * 199 + 0.5);
    const double v = (-3.0103 + 36.0) / 48.0;
    const int32_t row = 8 + 121 - static_cast<int32_t>(v * 120 + 0.5) - 1;
    uint32_t leastBlue = 255;
    for (int32_t y = row - 1; y <= row + 1; ++y)
        leastBlue = std::min(leastBlue, picture.At(column, y) & 0xFF);
    EXPECT_LT(leastBlue, 160u) << "neither the white background nor a grey grid line";
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
