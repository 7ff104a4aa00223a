#include "Common/Pellit/DataModel/GUIWidgets/NativeTextWidgets.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "HostWindowFixture.h"
#include "Platform/Controls/WinControls.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using WidgetTest::ParamFixture;

// Edit boxes created in a plain native parent inside the host window.
class NativeTextWidgetsTest : public GUITest::HostWindowFixture
{
protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        parent.SetSize(Core::C2DSize(300, 200));
        ASSERT_TRUE(parent.CreateInWidget(*host));
    }

    static void Type(const char* characters)
    {
        for (const char* c = characters; *c; ++c)
            User::Testing::TypeChar(*c);
        User::Testing::PumpUntilIdle();
    }

    static std::string Shown(GUI::Widgets::CTextEditBoxBase& box)
    {
        char buffer[256] = {};
        GetWindowTextA(box.GetHandle(), buffer, sizeof buffer);
        return buffer;
    }

    GUI::CCustomWidget parent{false};
};

TEST_F(NativeTextWidgetsTest, ParamEditBoxWritesOnEnterAndShowsTheParametersText)
{
    ParamFixture f(2, -10, 10, 0);
    CGUISysParamTextEditBox box(f.param);
    ASSERT_TRUE(box.CreateInWidget(parent));
    SetFocus(box.GetHandle());
    EXPECT_TRUE(f.param.IsCaptured());
    box.SelectAllText();
    Type("25");
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 0.0) << "no live update";
    Type("\r");
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 10.0) << "limited to the range";
    EXPECT_EQ(Shown(box), box.GetControl().GetValue());
    EXPECT_NE(Shown(box), "25");
    EXPECT_TRUE(f.param.IsCaptured()) << "Enter ends and restarts the gesture";
    SetFocus(nullptr);
    EXPECT_FALSE(f.param.IsCaptured());
}

TEST_F(NativeTextWidgetsTest, OutsideChangeWhileTypingIsNotWrittenBackOnFocusLoss)
{
    ParamFixture f(2, 0, 100, 0);
    CGUISysParamTextEditBox box(f.param);
    ASSERT_TRUE(box.CreateInWidget(parent));
    SetFocus(box.GetHandle());
    box.SelectAllText();
    Type("4");
    f.param.SetValue(12.3456);
    EXPECT_EQ(Shown(box), box.GetControl().GetValue());
    SetFocus(nullptr);
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 12.3456) << "the rounded text must not overwrite the new value";
}

TEST_F(NativeTextWidgetsTest, StringEditBoxWritesEveryKeystroke)
{
    Objects::CCaptureString string;
    string.SetValue("");
    CGUISysStringEditBox box(string);
    ASSERT_TRUE(box.CreateInWidget(parent));
    SetFocus(box.GetHandle());
    Type("a");
    EXPECT_STREQ(string.GetValue(), "a");
    Type("b");
    EXPECT_STREQ(string.GetValue(), "ab");
    SetFocus(nullptr);
}

TEST_F(NativeTextWidgetsTest, TooltipsFollowTheirTextAndStringTipsAreNeverBalloons)
{
    ParamFixture f(2, 0, 100, 5);
    CGUISysParamTooltip tip(f.param, true);
    const std::string before = tip.GetViewer().GetValue();
    f.param.SetValue(50);
    EXPECT_NE(tip.GetViewer().GetValue(), before);
    Objects::CCaptureString string;
    CGUISysStringTooltip stringTip(string, true);
    ASSERT_TRUE(stringTip.CreateInWidget(parent));
    EXPECT_EQ(GetWindowLongA(stringTip.GetHandle(), GWL_STYLE) & TTS_BALLOON, 0) << "no balloon style";
    ASSERT_TRUE(tip.CreateInWidget(parent));
    EXPECT_NE(GetWindowLongA(tip.GetHandle(), GWL_STYLE) & TTS_BALLOON, 0);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
