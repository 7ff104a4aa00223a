#include "Common/Pellit/DataModel/GUIWidgets/ParamTextControl.h"

#include <gtest/gtest.h>

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;
using Graphics::CColor;

struct TextControlFixture
{
    TextControlFixture() : f(2, 0, 100, 50), widget(f.param, false), host(widget)
    {
        widget.GetControl().SetPositionsCount(-1);
    }
    CColor TextColour() { return widget.GetDrawer().GetTextDrawer().GetTextColor(); }

    ParamFixture f;
    CGUIParamTextControl widget;
    WidgetHost host;
};

TEST(ParamTextControl, TextColourFollowsTheState)
{
    TextControlFixture t;
    EXPECT_EQ(t.TextColour(), GUI::Win32::GetSystemColor(0)) << "until the first state change";
    const CColor colours[] = {{90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {90, 90, 0}, {0, 90, 90}};
    for (int32_t i = 0; i < 5; ++i)
        t.widget.GetDrawer().SetStateTextColor(i, colours[i]);
    t.widget.GetDrawer().SetStateTextColor(7, CColor(1, 2, 3));
    EXPECT_EQ(t.TextColour(), colours[PushableWidget::StateNormal]);
    t.host.Move(C2DPoint(1, 1));
    EXPECT_EQ(t.TextColour(), colours[PushableWidget::StateHover]);
    t.host.LeftDown(C2DPoint(1, 1));
    EXPECT_EQ(t.TextColour(), colours[PushableWidget::StatePushed]);
    t.host.LeftUp(C2DPoint(1, 1));
    t.host.Leave();
    t.host.Focus(true);
    EXPECT_EQ(t.TextColour(), colours[PushableWidget::StateFocus]);
    t.widget.SetEnabled(false);
    EXPECT_EQ(t.TextColour(), colours[PushableWidget::StateDisabled]);
}

TEST(ParamTextControl, EqualStateColourDoesNotRedraw)
{
    TextControlFixture t;
    t.widget.GetDrawer().SetStateTextColor(1, CColor(10, 20, 30));
    RedrawLog log(t.widget.GetDrawer());
    t.widget.GetDrawer().SetStateTextColor(1, CColor(10, 20, 30));
    EXPECT_TRUE(log.rectangles.empty());
}

TEST(ParamTextControl, DrawerAndGraphicsKeepOneSize)
{
    TextControlFixture t;
    const C2DSize before = t.widget.GetSize();
    t.f.param.SetValue(88.888);
    EXPECT_GE(t.widget.GetSize().width, before.width);
    EXPECT_EQ(t.widget.GetSize(), t.widget.GetDrawer().GetTextDrawer().GetSize());
    t.widget.GetDrawer().GetTextDrawer().SetAutoSize(false);
    t.widget.SetSize(C2DSize(120, 30));
    EXPECT_EQ(t.widget.GetDrawer().GetTextDrawer().GetSize(), C2DSize(120, 30));
}

TEST(ParamTextControl, EditsLikeAKnobOverItsPixelRange)
{
    TextControlFixture t;
    t.widget.SetPixelRange(100);
    t.host.Drag(C2DPoint(5, 50), C2DPoint(5, 25));
    EXPECT_NEAR(t.f.param.GetValue(), 75.0, 1e-9);
    EXPECT_TRUE(t.host.KeyDown(GUI::KeyUp));
    EXPECT_NEAR(t.f.param.GetValue(), 76.0, 1e-9) << "the keyboard step follows the pixel range too";
    t.host.KeyUp(GUI::KeyUp);
    t.widget.SetHorizontalDrag(true);
    t.host.Drag(C2DPoint(5, 5), C2DPoint(15, 50));
    EXPECT_NEAR(t.f.param.GetValue(), 86.0, 1e-9);
    EXPECT_FALSE(t.f.param.IsCaptured());
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
