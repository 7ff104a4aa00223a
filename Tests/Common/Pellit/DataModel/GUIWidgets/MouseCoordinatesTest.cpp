#include "Common/Pellit/DataModel/GUIWidgets/MouseCoordinates.h"

#include <gtest/gtest.h>

#include "Support/CountingNotify.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// A hosted pad over two 0..1 parameters at 0.25.
struct XYPadFixture
{
    explicit XYPadFixture(C2DSize size) : x(2, 0, 1, 0.25), y(2, 0, 1, 0.25), pad(x.param, y.param), host(pad)
    {
        pad.SetSize(size);
        x.param.GetCaptureEventProvider().AddNotify(&captures);
        y.param.GetCaptureEventProvider().AddNotify(&captures);
    }
    ~XYPadFixture()
    {
        x.param.GetCaptureEventProvider().RemoveNotify(&captures);
        y.param.GetCaptureEventProvider().RemoveNotify(&captures);
    }

    ParamFixture x, y;
    CGUIParamMouseCoordinates pad;
    WidgetHost host;
    ZMTest::CCountingNotify captures;
};

TEST(XYPad, MovesWriteThePointerAsPositionsWithoutGestures)
{
    struct Case
    {
        C2DSize size;
        C2DPoint at;
        double x, y;
    };
    const Case cases[] = {
        {{101, 51}, {50, 25}, 0.5, 0.5},    {{101, 51}, {100, 0}, 1.0, 1.0},   {{101, 51}, {0, 50}, 0.0, 0.0},
        {{101, 1}, {20, 0}, 0.2, 0.25},     {{1, 51}, {0, 40}, 0.25, 0.2},     {{0, 51}, {0, 40}, 0.25, 0.25},
        {{101, 51}, {101, 10}, 0.25, 0.25}, {{101, 51}, {-1, 10}, 0.25, 0.25}, {{101, 51}, {10, 51}, 0.25, 0.25},
    };
    for (const Case& c : cases) {
        XYPadFixture p(c.size);
        p.host.Move(c.at);
        EXPECT_NEAR(p.x.param.GetValue(), c.x, 1e-12) << c.size.width << "x" << c.size.height << " " << c.at.x;
        EXPECT_NEAR(p.y.param.GetValue(), c.y, 1e-12) << c.size.width << "x" << c.size.height << " " << c.at.y;
        EXPECT_EQ(p.captures.count, 0);
    }
}

TEST(XYPad, HeldButtonWritesTheSameAndLeavingKeepsTheLastValues)
{
    XYPadFixture p(C2DSize(101, 51));
    p.host.LeftDown(C2DPoint(10, 10));
    p.host.Move(C2DPoint(30, 40));
    EXPECT_NEAR(p.x.param.GetValue(), 0.3, 1e-12);
    EXPECT_NEAR(p.y.param.GetValue(), 0.2, 1e-12);
    p.host.Move(C2DPoint(300, -40)); // captured mouse outside the pad
    p.host.LeftUp(C2DPoint(300, -40));
    p.host.Leave();
    EXPECT_NEAR(p.x.param.GetValue(), 0.3, 1e-12);
    EXPECT_NEAR(p.y.param.GetValue(), 0.2, 1e-12);
    p.host.Wheel(3);
    EXPECT_FALSE(p.host.KeyDown(GUI::KeyUp));
    EXPECT_EQ(p.captures.count, 0);
}

TEST(XYPad, ReversedYGivesTheMinimumAtTheTop)
{
    XYPadFixture p(C2DSize(101, 51));
    p.pad.GetYControl().SetReverse(true);
    p.host.Move(C2DPoint(0, 0));
    EXPECT_DOUBLE_EQ(p.y.param.GetValue(), 0.0);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
