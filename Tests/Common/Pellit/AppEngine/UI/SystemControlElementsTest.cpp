/*
 * Opens small skins holding a native check box, drop-down list or button and checks the real
 * window behind each: its size, its style and its link to the model. Skin wraps an element with a
 * shared model, the fixture opens it, and Control fetches the window, which the tests then drive
 * and question with Win32 messages. Changes are made from both ends, through the parameter and
 * through the control.
 */
#include "SkinUIFixture.h"

#include "Platform/Controls/WinControls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SystemControlElementsTest : public SkinUITest::SkinUIFixture
{
protected:
    // The first native control of the skin's content.
    HWND Control()
    {
        // The widget's first child window is the content, and the control is that window's first
        // child. Null when either is missing.
        HWND content = GetWindow(widget->GetHandle(), GW_CHILD);
        return content != nullptr ? GetWindow(content, GW_CHILD) : nullptr;
    }

    static SIZE SizeOf(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return SIZE{rect.right - rect.left, rect.bottom - rect.top};
    }

    static std::string Skin(const std::string& body)
    {
        return R"(<SKIN width="200" height="60">)" + body + R"(
            <MODEL><PARAM id="on" min="0" max="1" default="1"/>
                <PARAM id="mode" type="integer" min="0" max="3" default="2"/>
                <ACTION id="run" type="Count"/></MODEL></SKIN>)";
    }
};

// Each side is settled by itself: a button with only height="30" keeps its natural width of 75,
// and a negative height of -3 ends as 0.
TEST_F(SystemControlElementsTest, NativeControlsTakeTheirNaturalSizeUnlessGiven)
{
    const struct
    {
        const char* body;
        LONG width;
        LONG height;
    } cases[] = {
        {R"(<SYSTEM_PARAM_CHECKBOX param_id="on"/>)", 13, 13},
        {R"(<SYSTEM_PARAM_CHECKBOX param_id="on" width="40" height="-3"/>)", 40, 0},
        {R"(<SYSTEM_PARAM_DROPDOWN_LIST param_id="mode"/>)", 75, 23},
        {R"(<SYSTEM_ACTION_BUTTON action_id="run" height="30"/>)", 75, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_TRUE(Open(Skin(c.body)));
        HWND control = Control();
        ASSERT_NE(control, nullptr);
        const SIZE size = SizeOf(control);
        EXPECT_EQ(size.cx, c.width);
        EXPECT_EQ(size.cy, c.height);
    }
}

TEST_F(SystemControlElementsTest, TheCheckBoxShowsAndWritesItsParameter)
{
    ASSERT_TRUE(Open(Skin(R"(<SYSTEM_PARAM_CHECKBOX param_id="on"/>)")));
    HWND box = Control();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    Param("on")->SetValue(0.0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The parameter was just set to 0, so the click checks the box again and must write 1. Queued
    // messages are handled before the value is read.
    SendMessageA(box, BM_CLICK, 0, 0);
    User::Testing::PumpUntilIdle();
    EXPECT_DOUBLE_EQ(Param("on")->GetValue(), 1.0);
}

TEST_F(SystemControlElementsTest, TheDropDownListListsThePositionsInTheValueFormatAndSelectsTheValue)
{
    ASSERT_TRUE(Open(Skin(R"(<SYSTEM_PARAM_DROPDOWN_LIST param_id="mode" value_format=".1" content="{value}"/>)")));
    HWND list = Control();
    ASSERT_NE(list, nullptr);
    // "mode" runs from 0 to 3, so there are four entries and the index equals the value. The
    // format ".1" gives one decimal, which makes entry 3 read "3.0".
    ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 4);
    char text[32] = {};
    SendMessageA(list, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "3.0");
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 2);
    Param("mode")->SetValue(1.0);
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(SystemControlElementsTest, OnlyExactlyTrueMakesTheDefaultButton)
{
    const struct
    {
        const char* attribute;
        bool isDefault;
    } cases[] = {{R"( default_button="true")", true}, {R"( default_button="True")", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        ASSERT_TRUE(Open(R"(<SKIN width="200" height="60"><SYSTEM_ACTION_BUTTON action_id="run")" +
                         std::string(c.attribute) + R"(/><MODEL><ACTION id="run" type="Count"/></MODEL></SKIN>)"));
        HWND button = Control();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ((GetWindowLongA(button, GWL_STYLE) & BS_DEFPUSHBUTTON) != 0, c.isDefault);
        SendMessageA(button, BM_CLICK, 0, 0);
        User::Testing::PumpUntilIdle();
    }
    // One click in each of the three cases: the button runs its action whether or not it is the
    // default one, and the count carries on across the openings.
    EXPECT_EQ(actionRuns, 3);
}

} // namespace
