#include "Common/Pellit/DataModel/GUIWidgets/ParamTextWidget.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

uint32_t Word(const Graphics::CColor& c) { return uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue; }

TEST(ParamTextWidget, ValueChangeRedrawsAndAWiderTextInvalidatesBothExtents)
{
    ParamFixture f(2, 0, 1000, 1);
    CGUIParamTextWidget widget(f.param);
    WidgetHost host(widget);
    const C2DSize narrow = widget.GetSize();
    const std::string before = widget.GetViewer().GetValue();
    f.param.SetValue(888.5);
    EXPECT_NE(std::string(widget.GetViewer().GetValue()), before);
    EXPECT_EQ(std::string(widget.GetViewer().GetValue()).rfind("888.5", 0), 0u);
    const C2DSize wide = widget.GetSize();
    EXPECT_GT(wide.width, narrow.width);
    bool oldExtent = false;
    bool newExtent = false;
    for (const C2DRectangle& r : host.host.rects) {
        oldExtent |= r.width == narrow.width;
        newExtent |= r.width == wide.width;
    }
    EXPECT_TRUE(oldExtent);
    EXPECT_TRUE(newExtent);
}

TEST(ParamTextWidget, UnconfiguredWidgetDrawsSystemColoursAndHitsEverywhere)
{
    ParamFixture f(2, 0, 1, 0.5);
    CGUIParamTextWidget widget(f.param);
    widget.GetDrawer().SetAutoSize(false);
    widget.SetSize(C2DSize(80, 20));
    Picture picture(widget.GetGraphics(), 0x123456);
    const uint32_t background = Word(GUI::Win32::GetSystemColor(3));
    const uint32_t text = Word(GUI::Win32::GetSystemColor(0));
    EXPECT_EQ(picture.At(0, 0), background);
    EXPECT_EQ(picture.At(79, 19), background);
    int32_t inked = 0;
    int32_t left = 80;
    int32_t right = -1;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 80; ++x)
            if (picture.At(x, y) != background) {
                ++inked;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(inked, 0);
    EXPECT_NEAR(left, 79 - right, 5) << "centred";
    EXPECT_NE(background, text);
    EXPECT_TRUE(widget.HitTest(C2DPoint(79, 19)));
}

TEST(ParamTextWidget, TransparentFlagLeavesTheBackgroundUnpainted)
{
    ParamFixture f(2, 0, 1, 0.5);
    CGUIParamTextWidget widget(f.param, true);
    EXPECT_TRUE(widget.GetGraphics().IsTransparent());
    widget.GetDrawer().SetAutoSize(false);
    widget.SetSize(C2DSize(80, 20));
    EXPECT_EQ(Picture(widget.GetGraphics(), 0x123456).At(0, 0), 0x123456u);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
