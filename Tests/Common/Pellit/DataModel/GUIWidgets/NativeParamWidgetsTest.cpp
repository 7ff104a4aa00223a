#include "Common/Pellit/DataModel/GUIWidgets/NativeParamWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "HostWindowFixture.h"
#include "Platform/Controls/WinControls.h"
#include "Support/CountingNotify.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

class NativeParamWidgetsTest : public GUITest::HostWindowFixture
{
protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        parent.SetSize(C2DSize(300, 200));
        ASSERT_TRUE(parent.CreateInWidget(*host));
    }

    static void ClickMiddle(GUI::IWidget& widget)
    {
        RECT r;
        GetWindowRect(widget.GetHandle(), &r);
        User::Testing::Click(User::Testing::Button::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        User::Testing::PumpUntilIdle();
    }
    // The list's notification as the control sends it to its parent.
    void Notify(GUI::IWidget& list, int code)
    {
        HWND window = list.GetHandle();
        SendMessageA(parent.GetHandle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code),
                     reinterpret_cast<LPARAM>(window));
    }
    static std::vector<std::string> Items(CGUISysParamDropDownList& list)
    {
        std::vector<std::string> items;
        for (int32_t i = 0; i < list.GetItemsCount(); ++i) {
            char text[64];
            list.GetItemText(i, text, sizeof text);
            items.emplace_back(text);
        }
        return items;
    }

    GUI::CCustomWidget parent{false};
};

TEST_F(NativeParamWidgetsTest, CheckBoxShowsThePositionAboveOneHalfAndAClickWritesTheOppositeEnd)
{
    struct Case
    {
        const char* name;
        int32_t type;
        double value;
        bool checked;
        double afterClick;
    };
    for (const Case& c : {Case{"boolean on", 0, 1.0, true, 0.0}, Case{"boolean off", 0, 0.0, false, 1.0},
                          Case{"real at 0.6", 2, 0.6, true, 0.0}, Case{"real at 0.5", 2, 0.5, false, 1.0}}) {
        SCOPED_TRACE(c.name);
        ParamFixture f(c.type, 0, 1, c.value);
        ZMTest::CCountingNotify captures;
        ZMTest::CCountingNotify releases;
        f.param.GetCaptureEventProvider().AddNotify(&captures);
        f.param.GetReleaseEventProvider().AddNotify(&releases);
        CGUISysParamCheckBox box(f.param);
        ASSERT_TRUE(box.CreateInWidget(parent));
        EXPECT_EQ(box.IsChecked(), c.checked);
        ClickMiddle(box);
        EXPECT_DOUBLE_EQ(f.param.GetValue(), c.afterClick);
        EXPECT_EQ(box.IsChecked(), c.afterClick > 0.5);
        EXPECT_EQ(captures.count.load(), 1);
        EXPECT_EQ(releases.count.load(), 1);
        f.param.SetValue(c.value);
        EXPECT_EQ(box.IsChecked(), c.checked) << "the box follows the parameter";
        f.param.GetCaptureEventProvider().RemoveNotify(&captures);
        f.param.GetReleaseEventProvider().RemoveNotify(&releases);
    }
}

TEST_F(NativeParamWidgetsTest, CheckBoxOfADisabledControlKeepsShowingTheParameter)
{
    ParamFixture f(0, 0, 1, 1);
    CGUISysParamCheckBox box(f.param);
    ASSERT_TRUE(box.CreateInWidget(parent));
    box.GetControl().SetEnabled(false);
    ClickMiddle(box);
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 1.0);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_FALSE(f.param.IsCaptured());
}

// An integer parameter 0..4 in "st": five positions.
class NativeDropDownListTest : public NativeParamWidgetsTest
{
protected:
    void SetUp() override
    {
        NativeParamWidgetsTest::SetUp();
        f.param.GetParamInfo().SetUnit("st");
        f.param.GetCaptureEventProvider().AddNotify(&captures);
        f.param.GetReleaseEventProvider().AddNotify(&releases);
    }
    void TearDown() override
    {
        f.param.GetCaptureEventProvider().RemoveNotify(&captures);
        f.param.GetReleaseEventProvider().RemoveNotify(&releases);
        NativeParamWidgetsTest::TearDown();
    }

    ParamFixture f{1, 0, 4, 0};
    ZMTest::CCountingNotify captures;
    ZMTest::CCountingNotify releases;
};

TEST_F(NativeDropDownListTest, AutoFillListsEveryPositionAndSelectsTheNearest)
{
    f.param.SetValue(2.4); // position 0.6
    CGUISysParamDropDownList list(f.param, true);
    ASSERT_TRUE(list.CreateInWidget(parent));
    EXPECT_EQ(Items(list), (std::vector<std::string>{"0.00 st", "1.00 st", "2.00 st", "3.00 st", "4.00 st"}));
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    f.param.SetValue(3);
    EXPECT_EQ(list.GetSelectedIndex(), 3);
    EXPECT_EQ(captures.count.load(), 0) << "filling and following write nothing";
}

TEST_F(NativeDropDownListTest, APickWritesItsPositionInOneGestureWhateverTheNotificationOrder)
{
    struct Case
    {
        const char* name;
        std::vector<int> codes;
    };
    for (const Case& c :
         {Case{"pick then change", {CBN_SELENDOK, CBN_SELCHANGE}},
          Case{"change then pick", {CBN_SELCHANGE, CBN_SELENDOK}}, Case{"change alone", {CBN_SELCHANGE}}}) {
        SCOPED_TRACE(c.name);
        f.param.SetValue(0);
        CGUISysParamDropDownList list(f.param, true);
        ASSERT_TRUE(list.CreateInWidget(parent));
        const int capturesBefore = captures.count.load();
        const int releasesBefore = releases.count.load();
        list.SetSelectedIndex(3);
        for (int code : c.codes)
            Notify(list, code);
        EXPECT_DOUBLE_EQ(f.param.GetValue(), 3.0);
        EXPECT_EQ(captures.count.load() - capturesBefore, 1);
        EXPECT_EQ(releases.count.load() - releasesBefore, 1);
        EXPECT_FALSE(f.param.IsCaptured());
    }
}

TEST_F(NativeDropDownListTest, CancelAndAnEmptySelectionWriteNothing)
{
    f.param.SetValue(1);
    CGUISysParamDropDownList list(f.param, true);
    ASSERT_TRUE(list.CreateInWidget(parent));
    Notify(list, CBN_SELENDOK);
    Notify(list, CBN_SELENDCANCEL);
    list.SetSelectedIndex(-1);
    Notify(list, CBN_SELCHANGE);
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 1.0) << "no selection is no position";
    EXPECT_FALSE(f.param.IsCaptured());
    EXPECT_EQ(captures.count.load(), 0);
}

TEST_F(NativeDropDownListTest, ConfigurationAndFormatChangesRefillOnlyWithAutoFill)
{
    CGUISysParamDropDownList filled(f.param, true);
    CGUISysParamDropDownList manual(f.param, false);
    ASSERT_TRUE(filled.CreateInWidget(parent));
    ASSERT_TRUE(manual.CreateInWidget(parent));
    EXPECT_EQ(manual.GetItemsCount(), 0);
    for (const char* item : {"low", "high"})
        manual.AddItem(item);
    f.param.GetParamInfo().SetMax(2);
    EXPECT_EQ(Items(filled), (std::vector<std::string>{"0.00 st", "1.00 st", "2.00 st"}));
    filled.GetControl().SetPositionsCount(2);
    EXPECT_EQ(Items(filled), (std::vector<std::string>{"0.00 st", "2.00 st"}));
    filled.GetTextViewer().GetFormatter().SetTemplate("{text_value}");
    EXPECT_EQ(Items(filled), (std::vector<std::string>{"0.00", "2.00"}));
    EXPECT_EQ(Items(manual), (std::vector<std::string>{"low", "high"}));
    f.param.SetValue(2);
    EXPECT_EQ(manual.GetSelectedIndex(), 1) << "the creator's items stand for positions 0 and 1";
    manual.SetSelectedIndex(0);
    Notify(manual, CBN_SELCHANGE);
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 0.0);
}

TEST_F(NativeDropDownListTest, OnePositionFillsOneItemAtPositionZeroAndAContinuousOneKeepsTheItems)
{
    f.param.GetParamInfo().SetMax(0);
    CGUISysParamDropDownList list(f.param, true);
    ASSERT_TRUE(list.CreateInWidget(parent));
    EXPECT_EQ(Items(list), (std::vector<std::string>{"0.00 st"}));
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    Notify(list, CBN_SELCHANGE);
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 0.0);
    f.param.GetParamInfo().SetType(2);
    f.param.GetParamInfo().SetMax(4);
    list.GetControl().ResetPositionsCount();
    EXPECT_EQ(Items(list), (std::vector<std::string>{"0.00 st"})) << "a continuous parameter keeps the old items";
}

// A skin may ask for 2^31 - 1 positions: the list holds 65536 items spread over the whole range (a
// range of 2 x 65535 puts them 2 apart), and a pick or a value maps through those items.
TEST_F(NativeDropDownListTest, AHugePositionsCountListsAtMostTheCapSpreadOverTheRange)
{
    f.param.GetParamInfo().SetType(2);
    f.param.GetParamInfo().SetMax(131070);
    f.param.SetValue(4.2);
    CGUISysParamDropDownList list(f.param, true);
    list.GetControl().SetPositionsCount(INT32_MAX);
    ASSERT_TRUE(list.CreateInWidget(parent));
    ASSERT_EQ(list.GetItemsCount(), CGUISysParamDropDownList::MaxItems);
    const std::vector<std::string> items = Items(list);
    EXPECT_EQ(items[0], "0.00 st");
    EXPECT_EQ(items[1], "2.00 st");
    EXPECT_EQ(items.back(), "131070.00 st");
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    list.SetSelectedIndex(65535);
    Notify(list, CBN_SELCHANGE);
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 131070.0);
    EXPECT_FALSE(f.param.IsCaptured());
}

TEST_F(NativeParamWidgetsTest, ActionButtonFollowsTheActionAndRunsItOnlyWhileEnabled)
{
    int runs = 0;
    struct CCounter : Core::ICommand
    {
        explicit CCounter(int& runs) : runs(runs) {}
        void Execute() override { ++runs; }
        int& runs;
    };
    Objects::CAction action(new CCounter(runs), true);
    action.GetActionInfo().SetName("Apply");
    CGUISysActionButton button(action);
    ASSERT_TRUE(button.CreateInWidget(parent));
    EXPECT_STREQ(button.GetText(), "Apply");
    ClickMiddle(button);
    EXPECT_EQ(runs, 1);
    action.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(button.GetHandle()));
    button.Click();
    EXPECT_EQ(runs, 1);
    action.SetEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(button.GetHandle()));
    Objects::CAction other;
    other.GetActionInfo().SetName("Reset");
    button.GetActionControl().Connect(other);
    EXPECT_STREQ(button.GetText(), "Reset");
    button.GetActionControl().Connect(action);
    button.Click();
    EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
