/*
 * Opens small skins and checks the elements that run actions, hold children or make windows. Each
 * test hands skin text to the fixture's Open, then reads the outcome from screen pixels, published
 * parameters, window styles or the count of action runs. Mouse input goes through Down and Up,
 * which pump messages before they return, so a test can read the result right after the call.
 */
#include "SkinUIFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Common/Pellit/GUI/FrameWindow.h"

namespace {

using Pellit::GUI::CGenericWindow;

class ActionWidgetElementsTest : public SkinUITest::SkinUIFixture
{
protected:
    // The read-only model parameter of the id, or null.
    Pellit::DataModel::Objects::IConstCaptureParam* ConstParam(const char* id)
    {
        // An unknown id and an object of another kind both end as null, so a caller cannot tell
        // the two apart.
        Pellit::Runtime::IDynamicObject* object = Find(id);
        return object != nullptr
                   ? Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::IConstCaptureParam>(object)
                   : nullptr;
    }

    // Presses the left button at a point of the widget; the model runs actions on its own queue.
    void Down(int x, int y)
    {
        // The point is given in the widget's client coordinates, while the simulated mouse moves
        // in screen coordinates.
        POINT point{x, y};
        ClientToScreen(widget->GetHandle(), &point);
        User::Testing::MouseMove(point.x, point.y);
        User::Testing::MouseDown(User::Testing::Button::Left);
        // Without this the queued action would not have run yet when the test reads its counter.
        User::Testing::AdvanceAndPump(1000);
    }

    void Up()
    {
        // Releases wherever the pointer was left, so Down has to come first.
        User::Testing::MouseUp(User::Testing::Button::Left);
        User::Testing::AdvanceAndPump(1000);
    }
};

// Both counts are totals since the start of the case: 1 and 1 mean one run on the press and no
// second one on the release, 0 and 1 mean a run on the release only.
struct CButtonCase
{
    const char* name;
    const char* button;
    // Runs counted after the press and after the release.
    int afterDown;
    int afterUp;
};

TEST_F(ActionWidgetElementsTest, ActionButtonsRunTheirActionOnReleaseOrOnPressAndPreferActionOverActionId)
{
    const CButtonCase cases[] = {
        {"invisible, on release", R"(<INVISIBLE_ACTION_BUTTON action="go" width="40" height="30"/>)", 0, 1},
        {"invisible, on press",
         R"(<INVISIBLE_ACTION_BUTTON action="go" execute_on_mouse_down="true" width="40" height="30"/>)", 1, 1},
        {"only exactly true runs on press",
         R"(<INVISIBLE_ACTION_BUTTON action="go" execute_on_mouse_down="TRUE" width="40" height="30"/>)", 0, 1},
        {"action wins over action_id",
         R"(<INVISIBLE_ACTION_BUTTON action="go" action_id="other" width="40" height="30"/>)", 0, 1},
        {"action_id without action", R"(<INVISIBLE_ACTION_BUTTON action_id="go" width="40" height="30"/>)", 0, 1},
        {"action_id is ignored beside action",
         R"(<INVISIBLE_ACTION_BUTTON action="other" action_id="go" width="40" height="30"/>)", 0, 0},
    };
    for (const CButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and would otherwise carry runs over from the case
        // before.
        actionRuns = 0;
        // "other" is no action of the model: the button bound to it is reported and runs nothing.
        const bool opened = Open(std::string(R"(<SKIN width="40" height="30">)") + c.button + R"(
            <MODEL><ACTION id="go" type="Count"/></MODEL>
        </SKIN>)");
        // A case that expects no run names an unknown action, so whether its skin opens is left
        // unasserted.
        if (c.afterUp > 0) {
            ASSERT_TRUE(opened);
        }
        // The middle of the 40 x 30 button.
        Down(20, 15);
        EXPECT_EQ(actionRuns, c.afterDown);
        Up();
        EXPECT_EQ(actionRuns, c.afterUp);
    }
}

TEST_F(ActionWidgetElementsTest, AnImageActionButtonTakesItsImageSizeAndPublishesItsPushedState)
{
    // Opaque pixels with red 20, green 80 and blue F0 in hex, the colour the checks below expect
    // back from the screen.
    std::vector<uint32_t> pixels(30 * 20, 0xFF2080F0u);
    HBITMAP bitmap = CreateBitmap(30, 20, 1, 32, pixels.data());
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(GdiSaveBitmapAsPng(bitmap, (folder / "button.png").string().c_str(), FALSE));
    DeleteObject(bitmap);
    ASSERT_TRUE(Open(R"(<SKIN width="60" height="30" layout_type="row" background_color="#000000">
        <IMAGE_ACTION_BUTTON id="b" action="go" image="button.png"/>
        <MODEL><ACTION id="go" type="Count"/><PARAM id="seen"/><PARAM_LINK from="b.pushed" to="seen"/></MODEL>
    </SKIN>)"));
    // The row centres the 30 x 20 button.
    EXPECT_EQ(Pixel(16, 6), RGB(0x20, 0x80, 0xF0));
    // The button spans 15 to 45 across, (60 - 30) / 2 on each side, and 5 to 25 down. This point
    // and the one before lie just inside opposite corners; 14 and 46 lie just outside its left and
    // right edges.
    EXPECT_EQ(Pixel(44, 24), RGB(0x20, 0x80, 0xF0));
    EXPECT_EQ(Pixel(14, 15), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(46, 15), RGB(0, 0, 0));
    auto* pushed = ConstParam("b.pushed");
    ASSERT_NE(pushed, nullptr);
    // The state is read while the button is held, so the 1 has to appear before the release. The
    // action itself runs once for the whole click.
    Down(30, 15);
    EXPECT_EQ(pushed->GetValue(), 1.0);
    Up();
    EXPECT_EQ(pushed->GetValue(), 0.0);
    EXPECT_EQ(actionRuns, 1);
}

TEST_F(ActionWidgetElementsTest, AWidgetOfAGivenSizeHoldsItsChildren)
{
    ASSERT_TRUE(Open(R"(<SKIN width="60" height="30" layout_type="row" background_color="#000000">
        <WIDGET width="30" height="20">
            <BOX color="#FF0000" width="10" height="10"/>
        </WIDGET>
        <BOX color="#00FF00" width="10" height="10"/>
    </SKIN>)"));
    // The row centres the widget (10 to 40) and the box after it (40 to 50); the widget centres the box
    // inside.
    EXPECT_EQ(Pixel(25, 15), RGB(0xFF, 0, 0));
    // The red box takes 20 to 30 of the widget's 10 to 40, so 35 and 15 fall on the widget to
    // either side of it and show the skin's black.
    EXPECT_EQ(Pixel(35, 15), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(15, 15), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(45, 15), RGB(0, 0xFF, 0));
}

struct CWindowCase
{
    // The name only labels a failure; options is the whole set expected after the attributes have
    // been applied, not just what they change.
    const char* name;
    const char* attributes;
    uint32_t options;
};

TEST_F(ActionWidgetElementsTest, WindowOptionsSetTheStyleOnlyWhenExactlyTrueOrFalse)
{
    const uint32_t defaults = CGenericWindow::OptionClose | CGenericWindow::OptionMinimize |
                              CGenericWindow::OptionMaximize | CGenericWindow::OptionSystemMenu |
                              CGenericWindow::OptionTitleBar;
    const CWindowCase cases[] = {
        {"defaults", "", defaults},
        {"off and on", R"(enable_close="false" enable_titlebar="false" borderless="true" enable_resize="true")",
         (defaults & ~(CGenericWindow::OptionClose | CGenericWindow::OptionTitleBar)) |
             CGenericWindow::OptionBorderless | CGenericWindow::OptionResizable},
        {"other words keep the defaults", R"(enable_minimize="no" floating="yes" enable_maximize="FALSE")", defaults},
        {"floating", R"(floating="true" enable_sys_menu="false")",
         (defaults & ~CGenericWindow::OptionSystemMenu) | CGenericWindow::OptionFloating},
    };
    // The frame bits the options give; the window system adds its own clipping.
    constexpr uint32_t kCompared = ~(WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    for (const CWindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open(std::string(R"(<SKIN width="20" height="20"><WINDOW title="Tools" visible="true" )") +
                         c.attributes + R"(><BOX width="50" height="40"/></WINDOW></SKIN>)"));
        // The window is found by its title alone, so a window left over from the case before could
        // be taken for this one.
        HWND window = FindWindowA(nullptr, "Tools");
        ASSERT_NE(window, nullptr);
        const auto style = static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE)) & kCompared;
        // Both sides go through StyleOf or the same mask, so this proves that the options reached
        // the window, not which style bits each option stands for.
        EXPECT_EQ(style, CGenericWindow::StyleOf(c.options) & kCompared);
        // The next skin replaces this one and its window.
    }
}

TEST_F(ActionWidgetElementsTest, AWindowsRootWidgetIsNamedAfterTheWindowAndHoldsItsContent)
{
    // The link names win.content.mouse_over, which makes it a referenced id of the skin. The
    // WINDOW element gives no id for its content; the name comes from the window's id and
    // ".content".
    ASSERT_TRUE(Open(R"(<SKIN width="20" height="20">
        <WINDOW id="win" title="Tools" visible="true" background_color="#000000">
            <BOX color="#0000FF" width="50" height="40"/>
        </WINDOW>
        <MODEL><PARAM id="seen"/><PARAM_LINK from="win.content.mouse_over" to="seen"/></MODEL>
    </SKIN>)"));
    EXPECT_NE(ConstParam("win.content.mouse_over"), nullptr);
    HWND window = FindWindowA(nullptr, "Tools");
    ASSERT_NE(window, nullptr);
    // The root widget is the window's content.
    EXPECT_NE(GetWindow(window, GW_CHILD), nullptr);
}

} // namespace
