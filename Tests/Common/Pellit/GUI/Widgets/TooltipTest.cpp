/*
 * Checks a tooltip widget through the tip control it creates: its registration, delays and text,
 * and when the tip appears or goes away. The fixture keeps one visible tool widget in the host
 * window; tests attach a tip to it, move a simulated mouse over it and advance the time past the
 * delay. A delay must be set after the tip window exists, as an earlier one is lost, whereas a
 * text may be set before. Two tests use other tools: a light widget drawn inside an adapter's
 * window, and a tool destroyed before its tip.
 */
#include "Common/Pellit/GUI/Widgets/Tooltip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../HostWindowFixture.h"
#include "../LightWidgetDoubles.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"
#include "Platform/Controls/WinControls.h"

namespace {

using namespace Pellit;
using GUI::Widgets::CTooltip;

class TooltipTest : public GUITest::HostWindowFixture
{
protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        tool.SetSize(Core::C2DSize(100, 40));
        tool.SetPosition(Core::C2DPoint(20, 20));
        ASSERT_TRUE(tool.CreateInWidget(*host));
        tool.SetVisible(true);
        User::Testing::PumpUntilIdle();
    }

    // Asks the tip control for the text of one tool. The control finds a tool by hwnd and uId
    // together, and both are the tool's own window here, so the lookup depends on the tip
    // registering it the same way.
    static std::string ToolText(HWND tip, HWND toolWindow)
    {
        char text[128] = {};
        TOOLINFOA info{};
        info.cbSize = sizeof info;
        info.hwnd = toolWindow;
        info.uId = reinterpret_cast<UINT_PTR>(toolWindow);
        info.lpszText = text;
        SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
        return text;
    }

    // Moves the mouse onto the tool and waits out the tip's initial delay.
    void RestOnTool(int dx = 0)
    {
        RECT r;
        GetWindowRect(tool.GetHandle(), &r);
        // dx gives a repeated rest a new point on the tool, so that it is a real mouse movement.
        User::Testing::MouseMove(r.left + 10 + dx, r.top + 10);
        User::Testing::PumpUntilIdle();
        // Long enough only for a tip whose delay was set to 100; the control's initial 500 would
        // not run out.
        User::Testing::AdvanceAndPump(120);
    }

    static bool Shown(CTooltip& tip) { return IsWindowVisible(tip.GetHandle()) != FALSE; }

    GUI::CCustomWidget tool{false};
};

TEST_F(TooltipTest, CreatesATipControlRegisteredForTheTool)
{
    // Pairs a tip style with the low style byte it must give: styles 0 and 2 share 3, and only
    // style 1 adds 0x40.
    for (const auto& [tipStyle, style] : {std::pair{0, 3u}, std::pair{1, 0x43u}, std::pair{2, 3u}}) {
        SCOPED_TRACE(tipStyle);
        CTooltip tip(tipStyle);
        EXPECT_EQ(tip.GetToolWidget(), nullptr);
        ASSERT_TRUE(tip.CreateInWidget(tool));
        char name[32] = {};
        GetClassNameA(tip.GetHandle(), name, sizeof name);
        EXPECT_STREQ(name, "tooltips_class32");
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(tip.GetHandle(), GWL_STYLE)) & 0xFFu, style);
        EXPECT_FALSE(Shown(tip));
        EXPECT_EQ(SendMessageA(tip.GetHandle(), TTM_GETTOOLCOUNT, 0, 0), 1);
        EXPECT_EQ(ToolText(tip.GetHandle(), tool.GetHandle()), "") << "the held text starts empty";
        // The control breaks lines only once a maximum width is set, so texts with line breaks
        // depend on this value.
        EXPECT_EQ(SendMessageA(tip.GetHandle(), TTM_GETMAXTIPWIDTH, 0, 0), 4096);
        EXPECT_EQ(tip.GetToolWidget(), &tool);
    }
}

TEST_F(TooltipTest, DelaysAreSentOnlyToAnExistingTipAndInitialAndReshowGoTogether)
{
    CTooltip tip(0);
    tip.SetDelay(50); // no window: lost
    ASSERT_TRUE(tip.CreateInWidget(tool));
    HWND window = tip.GetHandle();
    // Still the delay the control came with, which shows that the 50 never arrived.
    EXPECT_EQ(SendMessageA(window, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    tip.SetDelay(100);
    tip.SetShowTime(2000);
    // One SetDelay call changes both the initial and the reshow delay; SetShowTime changes how
    // long the tip stays.
    EXPECT_EQ(SendMessageA(window, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 100);
    EXPECT_EQ(SendMessageA(window, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 100);
    EXPECT_EQ(SendMessageA(window, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2000);
    tip.SetBackgroundColor(Graphics::CColor(1, 2, 3));
    EXPECT_EQ(SendMessageA(window, TTM_GETTIPBKCOLOR, 0, 0), LRESULT(RGB(1, 2, 3)));
}

TEST_F(TooltipTest, TheShownTipIsAPopUpAllClientAreaAndFollowsTheTextOnSeveralLines)
{
    CTooltip tip(0);
    tip.SetText("First");
    ASSERT_TRUE(tip.CreateInWidget(tool));
    tip.SetDelay(100);
    RestOnTool();
    ASSERT_TRUE(Shown(tip));
    char text[64] = {};
    GetWindowTextA(tip.GetHandle(), text, sizeof text);
    EXPECT_STREQ(text, "First");
    RECT one;
    GetWindowRect(tip.GetHandle(), &one);
    // A pop-up without a caption: the text's box is its client area, all of the window.
    const auto style = static_cast<DWORD>(GetWindowLongA(tip.GetHandle(), GWL_STYLE));
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_CHILD), WS_POPUP);
    RECT client;
    GetClientRect(tip.GetHandle(), &client);
    EXPECT_EQ(client.right, one.right - one.left);
    EXPECT_EQ(client.bottom, one.bottom - one.top);

    // The tip is on screen while its text changes. Its size is read without pumping messages, so
    // it must have grown before SetText returns. The ampersand must come back as typed.
    tip.SetText("Second\nA & B");
    GetWindowTextA(tip.GetHandle(), text, sizeof text);
    EXPECT_STREQ(text, "Second\nA & B");
    RECT two;
    GetWindowRect(tip.GetHandle(), &two);
    EXPECT_GT(two.bottom - two.top, one.bottom - one.top) << "a line break starts a new line";
}

TEST_F(TooltipTest, APressHidesTheTipUntilReleaseUnlessShowOnClickIsSet)
{
    CTooltip tip(0);
    tip.SetText("Tip");
    ASSERT_TRUE(tip.CreateInWidget(tool));
    tip.SetDelay(100);
    RestOnTool();
    ASSERT_TRUE(Shown(tip));
    User::Testing::MouseDown(User::Testing::Button::Left);
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(Shown(tip));
    // Waits out the delay at a new point with the button still held, which would bring the tip
    // back if the press had hidden it only once.
    RestOnTool(5);
    EXPECT_FALSE(Shown(tip)) << "off while the button is down";
    User::Testing::MouseUp(User::Testing::Button::Left);
    User::Testing::PumpUntilIdle();
    RestOnTool(8);
    EXPECT_TRUE(Shown(tip));

    // Set on a tip that already exists and is shown, so the option must take effect without
    // creating the window again.
    tip.SetShowOnClick(true);
    User::Testing::MouseDown(User::Testing::Button::Left);
    User::Testing::PumpUntilIdle();
    // The mouse does not move after the press: the tip has to come back by itself within this
    // time.
    User::Testing::AdvanceAndPump(120);
    EXPECT_TRUE(Shown(tip)) << "the press shows the tip again";
    User::Testing::MouseUp(User::Testing::Button::Left);
    User::Testing::PumpUntilIdle();
}

TEST_F(TooltipTest, AWindowOpenedOverTheToolBeforeTheDelayEndsKeepsTheTipHidden)
{
    CTooltip tip(0);
    tip.SetText("Tip");
    ASSERT_TRUE(tip.CreateInWidget(tool));
    tip.SetDelay(100);
    RECT r;
    GetWindowRect(tool.GetHandle(), &r);
    // Starts the delay but does not wait it out, as RestOnTool would, so the window below opens
    // while the tip is still pending.
    User::Testing::MouseMove(r.left + 10, r.top + 10);
    User::Testing::PumpUntilIdle();
    // As a menu opened by a press does, before the tool hears of the press.
    HWND menu = Top(r.left, r.top, 200, 100);
    ASSERT_NE(menu, nullptr);
    User::Testing::AdvanceAndPump(120);
    EXPECT_FALSE(Shown(tip)) << "a tip over the menu would hide its entries";
    DestroyWindow(menu);
    RestOnTool(4);
    EXPECT_TRUE(Shown(tip)) << "the tool shows its tip again once it is uncovered";
}

TEST_F(TooltipTest, LeavingALightToolHidesItsTipWhileTheHostKeepsTheMouse)
{
    // The root takes the mouse too, so the host window keeps it when it leaves the tool.
    auto* root = new GUITest::CTestLight(Core::C2DRectangle(0, 0, 200, 100));
    // Covers x 20 to 60 and y 20 to 50 of the adapter's window; the root covers the rest.
    auto* light = new GUITest::CTestLight(Core::C2DRectangle(20, 20, 40, 30));
    root->AddChild(light, true);
    GUI::CLightWidgetAdapter adapter(root, true);
    adapter.SetPosition(Core::C2DPoint(10, 100));
    ASSERT_TRUE(adapter.CreateInWidget(*host));
    User::Testing::PumpUntilIdle();

    CTooltip unplaced(0);
    // Belongs to no adapter, so there is no window a tip could be attached to.
    GUITest::CTestLight loose;
    EXPECT_FALSE(unplaced.CreateInLightWidget(loose)) << "no host, no tip";
    EXPECT_EQ(unplaced.GetHandle(), nullptr);

    CTooltip tip(0);
    tip.SetText("Light");
    ASSERT_TRUE(tip.CreateInLightWidget(*light));
    // The light widget has no window of its own, so the adapter that hosts it becomes the tool.
    EXPECT_EQ(tip.GetToolWidget(), &adapter);
    tip.SetDelay(100);
    RECT r;
    GetWindowRect(adapter.GetHandle(), &r);
    // (30, 30) lies on the light widget.
    User::Testing::MouseMove(r.left + 30, r.top + 30);
    User::Testing::PumpUntilIdle();
    User::Testing::AdvanceAndPump(120);
    ASSERT_TRUE(Shown(tip));
    // (150, 80) is outside the light widget but still on the root.
    User::Testing::MouseMove(r.left + 150, r.top + 80);
    User::Testing::PumpUntilIdle();
    // The mouse is still over the same window, so the tip cannot have gone because the window lost
    // the mouse; it must follow the light widget.
    EXPECT_TRUE(WindowFromPoint(POINT{r.left + 150, r.top + 80}) == adapter.GetHandle());
    EXPECT_FALSE(Shown(tip));
    tip.Destroy();
}

TEST_F(TooltipTest, AToolThatGoesFirstIsNeverTouchedAgainAndTheTipServesANewTool)
{
    CTooltip tip(0);
    tip.SetText("First");
    {
        // Owned in a scope of its own, so that the tool object is freed while the tip lives on.
        auto doomed = std::make_unique<GUI::CCustomWidget>(false);
        doomed->SetSize(Core::C2DSize(50, 20));
        ASSERT_TRUE(doomed->CreateInWidget(*host));
        ASSERT_TRUE(tip.CreateInWidget(*doomed));
        User::Testing::PumpUntilIdle();
        // Destroying the tool destroys its child tip window; then the tool object itself goes.
        doomed->Destroy();
        EXPECT_EQ(tip.GetHandle(), nullptr);
    }
    // Runs messages left in the queue now that the tool object is gone; none of them may reach
    // into it.
    User::Testing::PumpUntilIdle();
    // The tip keeps working over another tool, and its own destruction reaches into no former tool.
    tip.SetText("Second");
    // Second creation of the same tip object, with a text that was set while it had no window.
    ASSERT_TRUE(tip.CreateInWidget(tool));
    EXPECT_EQ(ToolText(tip.GetHandle(), tool.GetHandle()), "Second");
    tip.SetDelay(100);
    RestOnTool();
    EXPECT_TRUE(Shown(tip));
}

} // namespace
