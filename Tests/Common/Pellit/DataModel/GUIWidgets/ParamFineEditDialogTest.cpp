#include "Common/Pellit/DataModel/GUIWidgets/ParamFineEditDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/Pellit/DataModel/GUIWidgets/ImageKnob.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "GUIFixture.h"
#include "Support/CountingNotify.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// A knob over a -10..10 parameter in a recording host, whose double click and "e" open the dialog.
class FineEditDialogTest : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        f.param.GetParamInfo().SetName("Gain");
        f.param.GetCaptureEventProvider().AddNotify(&captures);
        f.param.GetReleaseEventProvider().AddNotify(&releases);
    }
    void TearDown() override
    {
        f.param.GetCaptureEventProvider().RemoveNotify(&captures);
        f.param.GetReleaseEventProvider().RemoveNotify(&releases);
        GUIFixture::TearDown();
    }

    static void Type(const char* characters)
    {
        for (const char* c = characters; *c; ++c)
            User::Testing::TypeChar(*c);
        User::Testing::PumpUntilIdle();
    }
    CGUISysParamFineEditDialog* Dialog() { return knob.GetMouseControl().GetDialogOpener().GetDialog(); }
    bool WindowExists() { return Dialog() && Dialog()->IsCreated(); }

    ParamFixture f{2, -10, 10, 0};
    CGUIImageParamKnob knob{f.param};
    WidgetHost host{knob};
    ZMTest::CCountingNotify captures;
    ZMTest::CCountingNotify releases;
};

TEST_F(FineEditDialogTest, TypedValueIsTakenOnEnterAndTheWindowCloses)
{
    host.LeftDoubleClick(C2DPoint(3, 4));
    ASSERT_TRUE(WindowExists());
    char title[64] = {};
    GetWindowTextA(Dialog()->GetHandle(), title, sizeof title);
    EXPECT_STREQ(title, "Gain");
    EXPECT_TRUE(f.param.IsCaptured());
    EXPECT_EQ(GetFocus(), Dialog()->GetEditBox().GetHandle());
    EXPECT_EQ(Dialog()->GetEditBox().GetSize().width, 110);
    Type("7.5\r");
    User::Testing::PumpUntilIdle();
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 7.5);
    EXPECT_FALSE(WindowExists());
    EXPECT_FALSE(f.param.IsCaptured());
    EXPECT_EQ(captures.count.load(), releases.count.load());
}

TEST_F(FineEditDialogTest, FocusElsewhereClosesWithoutChangingTheValue)
{
    host.LeftDoubleClick(C2DPoint(3, 4));
    ASSERT_TRUE(WindowExists());
    SetFocus(nullptr);
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(WindowExists());
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 0.0);
    EXPECT_FALSE(f.param.IsCaptured());
}

TEST_F(FineEditDialogTest, EscapeClosesAndReleases)
{
    host.Char('e');
    ASSERT_NE(knob.GetKeyboardControl().GetDialogOpener().GetDialog(), nullptr);
    EXPECT_TRUE(knob.GetKeyboardControl().GetDialogOpener().GetDialog()->IsCreated());
    User::Testing::PressKey(VK_ESCAPE);
    User::Testing::PumpUntilIdle();
    EXPECT_FALSE(knob.GetKeyboardControl().GetDialogOpener().GetDialog()->IsCreated());
    host.KeyUp(GUI::KeyOther);
    EXPECT_FALSE(f.param.IsCaptured());
}

TEST_F(FineEditDialogTest, SecondOpeningReplacesTheFirstDialog)
{
    host.LeftDoubleClick(C2DPoint(3, 4));
    ASSERT_TRUE(WindowExists());
    const HWND first = Dialog()->GetHandle();
    host.LeftDoubleClick(C2DPoint(3, 4));
    ASSERT_TRUE(WindowExists());
    EXPECT_NE(Dialog()->GetHandle(), first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(f.param.IsCaptured());
}

TEST_F(FineEditDialogTest, RebindingTheControlRebindsTheEditBox)
{
    host.LeftDoubleClick(C2DPoint(3, 4));
    ASSERT_TRUE(WindowExists());
    ParamFixture other(2, 0, 1000, 500);
    knob.GetControl().Connect(other.param);
    EXPECT_EQ(&Dialog()->GetEditBox().GetControl().GetControlledParam(),
              static_cast<Objects::ICaptureParam*>(&other.param));
    knob.GetControl().Connect(f.param);
    EXPECT_EQ(&Dialog()->GetEditBox().GetControl().GetControlledParam(),
              static_cast<Objects::ICaptureParam*>(&f.param));
}

TEST_F(FineEditDialogTest, DialogIsOwnedByTheHostWindowAndPlacedAtTheClickOnTheScreen)
{
    const HWND top = Top(100, 100, 400, 300);
    GUI::IWidget* window = GUI::Win32::GetObjectFromHandle(top);
    ASSERT_NE(window, nullptr);
    GUITest::CTestInputManager manager;
    ParamFixture other(2, 0, 1, 0.5);
    CGUIImageParamKnob hosted(other.param);
    hosted.SetPosition(C2DPoint(30, 40));
    hosted.SetHost(window, &manager);
    KeyboardState keys;
    hosted.GetMouseControl().OnLeftDoubleClick(MouseEvent(keys, C2DPoint(5, 6), 1));
    CGUISysParamFineEditDialog* dialog = hosted.GetMouseControl().GetDialogOpener().GetDialog();
    ASSERT_TRUE(dialog && dialog->IsCreated());
    User::Testing::PumpUntilIdle();
    ASSERT_TRUE(dialog->IsCreated());
    POINT client{0, 0};
    ClientToScreen(top, &client);
    RECT placed{};
    GetWindowRect(dialog->GetHandle(), &placed);
    EXPECT_EQ(placed.left, client.x + 35);
    EXPECT_EQ(placed.top, client.y + 46);
    EXPECT_EQ(GetWindow(dialog->GetHandle(), GW_OWNER), top);
    EXPECT_TRUE(IsWindowVisible(dialog->GetHandle()));
    EXPECT_NE(GetWindowLongA(dialog->GetHandle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    hosted.SetHost(nullptr, nullptr);
}

// A dialog whose window offers no content widget, so that its creation fails.
class NoContentDialog : public CGUISysParamFineEditDialog
{
public:
    using CGUISysParamFineEditDialog::CGUISysParamFineEditDialog;
    GUI::IWidget* GetContent() override { return nullptr; }
};

TEST_F(FineEditDialogTest, FailedCreationReleasesTheGesture)
{
    NoContentDialog dialog(knob.GetControl());
    dialog.SetVisible(false);
    EXPECT_FALSE(dialog.Create(nullptr));
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_FALSE(f.param.IsCaptured());
    EXPECT_EQ(captures.count.load(), 1);
    EXPECT_EQ(releases.count.load(), 1);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
