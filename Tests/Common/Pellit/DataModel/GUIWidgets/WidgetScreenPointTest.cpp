/*
 * Checks that a widget's point becomes a screen point by adding the positions of the widget and
 * its parent to the screen place of the host window's client area.
 */
#include "Common/Pellit/DataModel/GUIWidgets/WidgetScreenPoint.h"

#include <gtest/gtest.h>

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "HostWindowFixture.h"
#include "LightWidgetDoubles.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using Core::C2DPoint;
using Core::C2DRectangle;

class WidgetScreenPointTest : public GUITest::HostWindowFixture
{};

TEST_F(WidgetScreenPointTest, WithoutAHostThePointStaysAndTheOriginIsZero)
{
    GUITest::CTestLight widget(C2DRectangle(30, 40, 10, 10));
    C2DPoint point(7, 8);
    GetWidgetScreenPoint(widget, point);
    EXPECT_EQ(point, C2DPoint(7, 8));
    EXPECT_EQ(GetWidgetScreenOrigin(widget), C2DPoint(0, 0));
}

TEST_F(WidgetScreenPointTest, PointsAddThePositionInTheHostAndTheHostsScreenPlace)
{
    GUITest::CTestLight root(C2DRectangle(10, 20, 200, 100));
    GUITest::CTestLight child(C2DRectangle(30, 40, 10, 10));
    root.AddChild(&child, false);
    root.SetHost(host, nullptr);

    POINT client{0, 0};
    ClientToScreen(top, &client);
    // Root plus child: 10 + 30 = 40 and 20 + 40 = 60. The point (5, 6) below then gives 45 and 66.
    EXPECT_EQ(GetWidgetScreenOrigin(child), C2DPoint(client.x + 40, client.y + 60));
    C2DPoint point(5, 6);
    GetWidgetScreenPoint(child, point);
    EXPECT_EQ(point, C2DPoint(client.x + 45, client.y + 66));
    // At zero, the sums above would hold even if the host's place were left out.
    EXPECT_NE(client.x, 0) << "the host window sits away from the screen origin";

    // Unlinked while both exist, as the child is destroyed first.
    root.RemoveChild(&child);
    root.SetHost(nullptr, nullptr);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
