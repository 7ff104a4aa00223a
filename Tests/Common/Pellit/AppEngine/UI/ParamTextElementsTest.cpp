#include "ElementTestKit.h"

#include "Platform/Controls/WinControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

    static std::vector<HWND> Tips() { return SkinUITest::TipWindows(); }

    // The text the tip shows for a tool window, empty when it has none.
    static std::string TipText(HWND tip, HWND tool)
    {
        char text[80] = {};
        TOOLINFOA info{};
        info.cbSize = sizeof info;
        info.hwnd = tool;
        info.uId = reinterpret_cast<UINT_PTR>(tool);
        info.lpszText = text;
        SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
        return text;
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

// The tip's colour and delay are given once the tip control exists, when the skin's widgets open.
TEST_F(ParamTextElementsTest, TooltipsAttachToTheirWidgetInTheirStyleAndColours)
{
    const struct
    {
        const char* tooltip;
        bool balloon;
        const char* text;
    } cases[] = {
        {R"(<TOOLTIP text="Gain" tip_style="balloon" background_color="#102030" delay_ms="250"/>)", true, "Gain"},
        {R"(<TOOLTIP text="Gain" tip_style="Balloon" background_color="#102030" delay_ms="250"/>)", false, "Gain"},
        {R"(<TOOLTIP string_id="name" background_color="#102030" delay_ms="250"/>)", false, "knob"},
        {R"(<PARAM_TOOLTIP param_id="gain" content="{value}" value_format=".1" background_color="#102030"
            delay_ms="250"/>)",
         false, "5.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tooltip);
        ASSERT_TRUE(Open(std::string(R"(<SKIN width="60" height="60"><INVISIBLE_PARAM_BUTTON param_id="gain"
            width="20" height="20">)") +
                         c.tooltip + R"(</INVISIBLE_PARAM_BUTTON>
            <MODEL><PARAM id="gain" min="0" max="10" default="5"/><STRING id="name" default="knob"/></MODEL>
            </SKIN>)"));
        const std::vector<HWND> tips = Tips();
        ASSERT_EQ(tips.size(), 1u);
        const HWND tip = tips.front();
        EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
        EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tip, TTM_GETTIPBKCOLOR, 0, 0)), RGB(0x10, 0x20, 0x30));
        EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 250);
        EXPECT_EQ((GetWindowLongA(tip, GWL_STYLE) & TTS_BALLOON) != 0, c.balloon);
        HWND content = GetWindow(widget->GetHandle(), GW_CHILD);
        EXPECT_EQ(TipText(tip, content != nullptr ? content : widget->GetHandle()), c.text);
    }
}

// A refused skin is torn down at once: its tooltips go before the widgets they describe.
TEST_F(ParamTextElementsTest, ARefusedSkinRemovesItsTooltipsBeforeTheirWidgets)
{
    EXPECT_FALSE(Open(R"(<SKIN width="60" height="60">
        <PARAM_TOOLTIP param_id="gain"/>
        <INVISIBLE_PARAM_BUTTON param_id="gain" width="20" height="20"><TOOLTIP text="Gain"/></INVISIBLE_PARAM_BUTTON>
        <PARAM_TEXT param_id="nothing"/>
        <MODEL><PARAM id="gain" min="0" max="10" default="5"/></MODEL></SKIN>)"));
    EXPECT_EQ(CountLines(LastReport(), "- error: nothing: Unknown identifier (object does not exist)."), 1u);
    EXPECT_TRUE(Tips().empty());
}

} // namespace

namespace {

// The plain text views the read-only states of another widget; the two editing elements need a writable
// parameter and report the wrong kind.
TEST_F(ParamTextElementsTest, OnlyThePlainTextShowsTheReadOnlyStatesOfAnotherWidget)
{
    const struct
    {
        const char* element;
        const char* id;
        bool loads;
    } cases[] = {
        {"PARAM_TEXT", "b.pushed", true},
        {"PARAM_TEXT", "b.mouse_over", true},
        {"PARAM_TEXT", "c.pushed", true},
        {"PARAM_TEXT_CONTROL", "b.pushed", false},
        {"PARAM_TEXT_EDIT_BOX", "c.mouse_over", false},
    };
    widget->SetShowReport(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.id);
        User::Testing::ResetDialogs();
        EXPECT_EQ(Open(std::string(R"(<SKIN width="100" height="40"><ROW>
            <INVISIBLE_ACTION_BUTTON id="b" action="go" width="20" height="20"/>
            <)") + c.element +
                       R"( param_id=")" + c.id + R"("/>
            <IMAGE_ACTION_BUTTON id="c" action="go" width="20" height="20"/></ROW>
            <MODEL><ACTION id="go" type="Count"/></MODEL></SKIN>)"),
                  c.loads);
        if (c.loads) {
            EXPECT_NE(Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::IConstCaptureParam>(Find(c.id)),
                      nullptr);
        }
        const std::string wrongKind =
            std::string("- error: ") + c.id + ": Unknown parameter identifier (wrong object type).";
        EXPECT_EQ(CountLines(LastReport(), wrongKind), c.loads ? 0u : 1u);
    }
}

} // namespace
