#include "SkinUIFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ParamTextElementsTest : public SkinUITest::SkinUIFixture
{
protected:
    void Drag(int x, int y, int toX, int toY)
    {
        HWND content = GetWindow(widget->GetHandle(), GW_CHILD);
        HWND target = content != nullptr ? content : widget->GetHandle();
        SendMessageA(target, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        SendMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(target, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((x + toX) / 2, (y + toY) / 2));
        SendMessageA(target, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, toY));
        SendMessageA(target, WM_LBUTTONUP, 0, MAKELPARAM(toX, toY));
        User::Testing::PumpUntilIdle();
    }
};

// A text control fills the skin; a drag of 50 pixels over a range of 100 moves half the range, along
// the axis that "orientation" names exactly.
TEST_F(ParamTextElementsTest, ATextControlIsDraggedAlongItsOrientation)
{
    const struct
    {
        const char* orientation;
        int dx;
        int dy;
    } cases[] = {{"horizontal", 50, 0}, {"Horizontal", 0, -50}, {"vertical", 0, -50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        ASSERT_TRUE(Open(std::string(R"(<SKIN width="100" height="100">
            <PARAM_TEXT_CONTROL param_id="gain" width="100" height="100" pixel_range="100" orientation=")") +
                         c.orientation + R"("/>
            <MODEL><PARAM id="gain" min="0" max="10" default="0"/></MODEL></SKIN>)"));
        Drag(50, 60, 50 + c.dx, 60 + c.dy);
        EXPECT_DOUBLE_EQ(Param("gain")->GetValue(), 5.0);
    }
}

TEST_F(ParamTextElementsTest, TheEditBoxShowsTheValueInItsFormat)
{
    ASSERT_TRUE(Open(R"(<SKIN width="100" height="40">
        <PARAM_TEXT_EDIT_BOX param_id="gain" value_format=".2" content="{value}"/>
        <MODEL><PARAM id="gain" min="0" max="10" default="5"/></MODEL></SKIN>)"));
    HWND content = GetWindow(widget->GetHandle(), GW_CHILD);
    ASSERT_NE(content, nullptr);
    HWND box = GetWindow(content, GW_CHILD);
    ASSERT_NE(box, nullptr);
    RECT rect{};
    GetWindowRect(box, &rect);
    EXPECT_EQ(rect.right - rect.left, 100);
    EXPECT_EQ(rect.bottom - rect.top, 20);
    char text[32] = {};
    GetWindowTextA(box, text, sizeof text);
    EXPECT_STREQ(text, "5.00");
    Param("gain")->SetValue(2.5);
    GetWindowTextA(box, text, sizeof text);
    EXPECT_STREQ(text, "2.50");
}

TEST_F(ParamTextElementsTest, AnUnknownParameterOfAValueTextFailsTheLoadWithTheLookupMessage)
{
    EXPECT_FALSE(Open(R"(<SKIN width="40" height="40"><PARAM_TEXT param_id="nothing"/></SKIN>)"));
    const CReport report = LastReport();
    EXPECT_EQ(CountLines(report, "- error: nothing: Unknown identifier (object does not exist)."), 1u)
        << report.caption;
}

} // namespace
