#include "Common/Pellit/DataModel/GUIWidgets/ParamDropDownList.h"
#include "Common/Pellit/DataModel/GUIWidgets/InvisibleWidgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HostWindowFixture.h"
#include "Platform/User/MenuTesting.h"
#include "Support/CountingNotify.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// A drop-down button over an integer parameter, placed at (30, 40) in a real window so that its menu has
// an owner and a place on the screen. The menu script records each menu and picks `choice`.
class ParamDropDownListTest : public GUITest::HostWindowFixture
{
protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        f.param.GetParamInfo().SetUnit("st");
        f.param.GetCaptureEventProvider().AddNotify(&captures);
        f.param.GetReleaseEventProvider().AddNotify(&releases);
        list.SetPosition(C2DPoint(30, 40));
        list.SetHost(host, &manager);
        User::Testing::SetPopupMenuScript([this](const User::Testing::PopupMenuCall& call) {
            entries.clear();
            checked.clear();
            for (const User::Testing::MenuItemView& item : User::Testing::MenuItems(call.menu)) {
                entries.push_back(item.text);
                checked.push_back((item.state & MFS_CHECKED) != 0);
            }
            point = call.point;
            ++menus;
            return choice < 0 ? User::Testing::MenuChoice{} : User::Testing::MenuChoice{call.menu, UINT(choice)};
        });
    }
    void TearDown() override
    {
        User::Testing::ResetMenus();
        list.SetHost(nullptr, nullptr);
        f.param.GetCaptureEventProvider().RemoveNotify(&captures);
        f.param.GetReleaseEventProvider().RemoveNotify(&releases);
        HostWindowFixture::TearDown();
    }

    void SetRange(int32_t type, double max, double value)
    {
        f.param.GetParamInfo().SetType(type);
        f.param.GetParamInfo().SetMax(max);
        f.param.SetValue(value);
        list.GetControl().ResetPositionsCount();
    }
    bool KeyDown(GUI::EKey key, int8_t character, uint16_t repeat)
    {
        KeyEvent event(keys, key, character, repeat);
        if (!list.GetKeyboardTarget().AcceptsKey(event))
            return false;
        list.GetKeyboardTarget().OnKeyDown(event);
        return true;
    }
    bool KeyUp(GUI::EKey key)
    {
        KeyEvent event(keys, key, -1, 1);
        if (!list.GetKeyboardTarget().AcceptsKey(event))
            return false;
        list.GetKeyboardTarget().OnKeyUp(event);
        return true;
    }
    int Gestures() const { return captures.count.load(); }

    ParamFixture f{1, 0, 2, 1};
    CGUIImageParamDropDownList list{f.param};
    GUITest::CTestInputManager manager;
    KeyboardState keys;
    ZMTest::CCountingNotify captures;
    ZMTest::CCountingNotify releases;
    int choice = -1;
    int menus = 0;
    std::vector<std::string> entries;
    std::vector<bool> checked;
    POINT point{};
};

TEST_F(ParamDropDownListTest, AClickOpensTheMenuOfThePositionsCheckedAtTheCurrentOne)
{
    choice = 2;
    MouseEvent at(keys, C2DPoint(0, 0), 0);
    list.GetMouseTarget().OnEnter(at);
    list.GetMouseTarget().OnLeftDown(MouseEvent(keys, C2DPoint(0, 0), 1));
    list.GetMouseTarget().OnLeftUp(at);
    ASSERT_EQ(menus, 1);
    EXPECT_EQ(entries, (std::vector<std::string>{"0.00 st", "1.00 st", "2.00 st"}));
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 2.0);
    EXPECT_EQ(Gestures(), 1);
    EXPECT_EQ(releases.count.load(), 1);
    EXPECT_FALSE(f.param.IsCaptured());
    EXPECT_FALSE(list.GetAction().IsExecuting());

    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    const C2DSize size = list.GetSize();
    EXPECT_EQ(point.x, origin.x + 30 + size.width / 2);
    EXPECT_EQ(point.y, origin.y + 40 + size.height / 2);
}

TEST_F(ParamDropDownListTest, TheInvisibleListOffersTheSameMenuAndWritesInOneGesture)
{
    CGUIInvisibleParamDropDownList invisible(f.param);
    invisible.SetSize(C2DSize(20, 10));
    invisible.SetPosition(C2DPoint(30, 40));
    invisible.SetHost(host, &manager);
    choice = 0;
    MouseEvent at(keys, C2DPoint(0, 0), 0);
    invisible.GetMouseTarget().OnEnter(at);
    invisible.GetMouseTarget().OnLeftDown(MouseEvent(keys, C2DPoint(0, 0), 1));
    invisible.GetMouseTarget().OnLeftUp(at);
    invisible.SetHost(nullptr, nullptr);
    ASSERT_EQ(menus, 1);
    EXPECT_EQ(entries, (std::vector<std::string>{"0.00 st", "1.00 st", "2.00 st"}));
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 0.0);
    EXPECT_EQ(Gestures(), 1);
    EXPECT_FALSE(f.param.IsCaptured());
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    EXPECT_EQ(point.x, origin.x + 30 + 10);
    EXPECT_EQ(point.y, origin.y + 40 + 5);
}

TEST_F(ParamDropDownListTest, MenuEntriesFollowTheConfiguration)
{
    struct Case
    {
        const char* name;
        double max;
        bool reversed;
        double value;
        int choice;
        std::vector<std::string> entries;
        std::vector<bool> checked;
        double written;
    };
    const Case cases[] = {
        {"reversed", 2, true, 2, 2, {"2.00 st", "1.00 st", "0.00 st"}, {true, false, false}, 0},
        {"one position", 0, false, 0, 0, {"0.00 st"}, {true}, 0},
        {"dismissed", 2, false, 1, -1, {"0.00 st", "1.00 st", "2.00 st"}, {false, true, false}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.GetControl().SetReverse(c.reversed);
        SetRange(1, c.max, c.value);
        choice = c.choice;
        const int before = Gestures();
        list.GetAction().Execute();
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(checked, c.checked);
        EXPECT_DOUBLE_EQ(f.param.GetValue(), c.written);
        EXPECT_EQ(Gestures() - before, 1);
        EXPECT_FALSE(f.param.IsCaptured());
    }
}

// A skin connects the text viewer to the model's parameter itself: each entry still shows its own value.
TEST_F(ParamDropDownListTest, EntriesShowTheirOwnValuesWhenTheViewerFollowsTheParameter)
{
    list.GetAction().GetTextViewer().Connect(f.param);
    list.GetAction().Execute();
    EXPECT_EQ(entries, (std::vector<std::string>{"0.00 st", "1.00 st", "2.00 st"}));
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
}

// The default template joins the value and the unit with a space; without a unit no entry ends in one.
TEST_F(ParamDropDownListTest, EntriesOfAParameterWithoutAUnitEndInTheValue)
{
    f.param.GetParamInfo().SetUnit("");
    list.GetAction().Execute();
    EXPECT_EQ(entries, (std::vector<std::string>{"0.00", "1.00", "2.00"}));
}

// A skin may ask for 2^31 - 1 positions: the menu lists 65536 entries spread over the whole range (a
// range of 2 x 65535 puts them 2 apart); the keys still step by one position.
TEST_F(ParamDropDownListTest, AHugePositionsCountListsAtMostTheCapSpreadOverTheRange)
{
    SetRange(2, 131070, 4.2);
    list.GetControl().SetPositionsCount(INT32_MAX);
    choice = 65535;
    list.GetAction().Execute();
    ASSERT_EQ(entries.size(), size_t(CDropDownListButtonAction::MaxEntries));
    EXPECT_EQ(entries[0], "0.00 st");
    EXPECT_EQ(entries[1], "2.00 st");
    EXPECT_EQ(entries.back(), "131070.00 st");
    EXPECT_TRUE(checked[2]);
    EXPECT_EQ(std::count(checked.begin(), checked.end(), true), 1);
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 131070.0);
    EXPECT_FALSE(f.param.IsCaptured());
    ASSERT_TRUE(KeyDown(GUI::KeyUp, -1, 1));
    KeyUp(GUI::KeyUp);
    EXPECT_NEAR(f.param.GetValue(), 131070.0 - 131070.0 / (INT32_MAX - 1.0), 1e-6);
}

TEST_F(ParamDropDownListTest, NoMenuWithoutAWindowOrForAContinuousParameter)
{
    SetRange(2, 2, 1);
    list.GetAction().Execute();
    EXPECT_EQ(menus, 0);
    SetRange(1, 2, 1);
    list.SetHost(nullptr, nullptr);
    list.GetAction().Execute();
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(Gestures(), 0);
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 1.0);
}

TEST_F(ParamDropDownListTest, KeysStepThroughThePositionsAndTheirKeyUpsEndTheGesture)
{
    struct Case
    {
        const char* name;
        bool reversed;
        double start;
        GUI::EKey key;
        int8_t character;
        uint16_t repeat;
        GUI::EKey up;
        double end;
    };
    const Case cases[] = {
        {"Down by 3 from 1", false, 1, GUI::KeyDown, -1, 3, GUI::KeyDown, 4},
        {"Down at the end", false, 4, GUI::KeyDown, -1, 1, GUI::KeyDown, 4},
        {"Up", false, 2, GUI::KeyUp, -1, 1, GUI::KeyUp, 1},
        {"Left", false, 2, GUI::KeyLeft, -1, 2, GUI::KeyLeft, 0},
        {"Right", false, 2, GUI::KeyRight, -1, 1, GUI::KeyRight, 3},
        {"plus", false, 2, GUI::KeyNone, '+', 1, GUI::KeyOther, 3},
        {"minus", false, 2, GUI::KeyNone, '-', 1, GUI::KeyOther, 1},
        {"plus reversed", true, 2, GUI::KeyNone, '+', 1, GUI::KeyOther, 3},
        {"minus reversed", true, 2, GUI::KeyNone, '-', 1, GUI::KeyOther, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.GetControl().SetReverse(c.reversed);
        SetRange(1, 4, c.start);
        ASSERT_TRUE(KeyDown(c.key, c.character, c.repeat));
        EXPECT_DOUBLE_EQ(f.param.GetValue(), c.end);
        EXPECT_TRUE(f.param.IsCaptured());
        EXPECT_TRUE(KeyUp(c.up));
        EXPECT_FALSE(f.param.IsCaptured());
    }
    EXPECT_FALSE(KeyUp(GUI::KeyOther)) << "a plain key-up is taken only while a character is held";
}

TEST_F(ParamDropDownListTest, ResetsToTheDefaultByKeyAndRightClick)
{
    f.param.GetParamInfo().SetDefault(0);
    f.param.SetValue(2);
    ASSERT_TRUE(KeyDown(GUI::KeyNone, 'd', 1));
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 0.0);
    f.param.SetValue(2);
    const int before = Gestures();
    list.GetMouseTarget().OnRightClick(MouseEvent(keys, C2DPoint(0, 0), 0));
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 0.0);
    EXPECT_EQ(Gestures() - before, 1);
    EXPECT_FALSE(f.param.IsCaptured());
}

TEST_F(ParamDropDownListTest, ContinuousParameterTakesNoStep)
{
    SetRange(2, 4, 1);
    ASSERT_TRUE(KeyDown(GUI::KeyDown, -1, 1));
    EXPECT_DOUBLE_EQ(f.param.GetValue(), 1.0);
    KeyUp(GUI::KeyDown);
    EXPECT_FALSE(f.param.IsCaptured());
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
