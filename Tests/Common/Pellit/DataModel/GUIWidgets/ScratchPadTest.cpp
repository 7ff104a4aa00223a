#include "Common/Pellit/DataModel/GUIWidgets/ScratchPad.h"

#include <gtest/gtest.h>

#include "Common/Pellit/DataModel/GUIWidgets/ParamFineEditDialog.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "GUIFixture.h"
#include "Support/CountingNotify.h"
#include "WidgetTestKit.h"

namespace Pellit::DataModel::GUIWidgets {
namespace {

using namespace WidgetTest;

// One 0..1 parameter of the pad with its gesture counts.
struct CountedParam
{
    explicit CountedParam(double value) : f(2, 0, 1, value)
    {
        f.param.GetCaptureEventProvider().AddNotify(&captures);
        f.param.GetReleaseEventProvider().AddNotify(&releases);
    }
    ~CountedParam()
    {
        f.param.GetCaptureEventProvider().RemoveNotify(&captures);
        f.param.GetReleaseEventProvider().RemoveNotify(&releases);
    }
    double Value() const { return f.param.GetValue(); }
    bool Captured() const { return f.param.IsCaptured(); }

    ParamFixture f;
    ZMTest::CCountingNotify captures;
    ZMTest::CCountingNotify releases;
};

// A hosted 100 x 80 pad over three 0..1 parameters (defaults 0.0), continuous.
struct PadFixture
{
    explicit PadFixture(double value = 0.25)
        : x(value),
          y(value),
          z(value),
          pad(x.f.param, y.f.param, z.f.param),
          host(pad)
    {
        for (CountedParam* p : {&x, &y, &z})
            p->f.param.GetParamInfo().SetDefault(0.0);
        pad.SetSize(C2DSize(100, 80));
    }

    CountedParam x, y, z;
    CParamScratchPad pad;
    WidgetHost host;
};

TEST(ScratchPadMouse, DragMovesXAcrossAndYUpFromTheAnchor)
{
    struct Case
    {
        bool shift;
        int32_t xRange, yRange;
        C2DPoint to;
        double x, y;
    };
    const Case cases[] = {
        {false, 40, 40, {30, 30}, 0.75, 0.75}, {true, 40, 40, {30, 30}, 0.30, 0.30},
        {false, 40, 40, {90, 95}, 1.0, 0.0},   {false, 0, 20, {30, 45}, 0.25, 0.5},
        {false, 80, 0, {30, 30}, 0.5, 0.25},
    };
    for (const Case& c : cases) {
        PadFixture p;
        p.pad.SetXPixelRange(c.xRange);
        p.pad.SetYPixelRange(c.yRange);
        p.host.keys.shift = c.shift;
        p.host.Drag(C2DPoint(10, 50), c.to);
        EXPECT_NEAR(p.x.Value(), c.x, 1e-12) << c.shift << " " << c.xRange << " " << c.yRange;
        EXPECT_NEAR(p.y.Value(), c.y, 1e-12) << c.shift << " " << c.xRange << " " << c.yRange;
        EXPECT_EQ(p.x.captures.count, 1);
        EXPECT_EQ(p.y.releases.count, 1);
        EXPECT_EQ(p.z.captures.count, 0);
        EXPECT_FALSE(p.x.Captured() || p.y.Captured());
    }
}

TEST(ScratchPadMouse, PositionsComeFromTheAnchorAndShiftReanchors)
{
    PadFixture p;
    p.host.LeftDown(C2DPoint(10, 50));
    p.host.Move(C2DPoint(60, 50));
    EXPECT_NEAR(p.x.Value(), 1.0, 1e-12);
    p.host.Move(C2DPoint(40, 50));
    EXPECT_NEAR(p.x.Value(), 1.0, 1e-12) << "back inside the range only at 50";
    p.host.Move(C2DPoint(30, 50));
    EXPECT_NEAR(p.x.Value(), 0.75, 1e-12);
    p.host.keys.shift = true;
    p.host.Move(C2DPoint(30, 50));
    EXPECT_NEAR(p.x.Value(), 0.75, 1e-12) << "no jump when Shift goes down";
    p.host.Move(C2DPoint(50, 50));
    EXPECT_NEAR(p.x.Value(), 0.80, 1e-12);
    p.host.keys.shift = false;
    p.host.Move(C2DPoint(54, 50));
    EXPECT_NEAR(p.x.Value(), 0.90, 1e-12);
    p.host.LeftUp(C2DPoint(54, 50));
    EXPECT_FALSE(p.pad.GetMouseControl().IsDragging());
}

TEST(ScratchPadMouse, ResetClicksResetAllThreeWithoutADrag)
{
    enum Way
    {
        Alt,
        CtrlWithCtrlModifier,
        RightClick,
        CtrlWithAltModifier
    };
    for (Way way : {Alt, CtrlWithCtrlModifier, RightClick, CtrlWithAltModifier}) {
        PadFixture p;
        if (way == CtrlWithCtrlModifier)
            p.pad.GetMouseControl().SetResetModifier(2);
        if (way == RightClick) {
            p.host.RightDown(C2DPoint(10, 10));
            EXPECT_TRUE(p.x.Captured() && p.y.Captured() && p.z.Captured()) << "held while the button is";
            p.host.RightUp(C2DPoint(10, 10));
        } else {
            p.host.keys.alt = way == Alt;
            p.host.keys.control = way != Alt;
            p.host.LeftDown(C2DPoint(10, 10));
            p.host.Move(C2DPoint(50, 10));
            p.host.LeftUp(C2DPoint(50, 10));
        }
        const bool resets = way != CtrlWithAltModifier;
        for (CountedParam* c : {&p.x, &p.y, &p.z}) {
            EXPECT_FALSE(c->Captured()) << way;
            EXPECT_EQ(c->captures.count, resets || c != &p.z ? 1 : 0) << way; // a drag captures x and y
        }
        EXPECT_NEAR(p.x.Value(), resets ? 0.0 : 1.0, 1e-12) << way;
        EXPECT_NEAR(p.z.Value(), resets ? 0.0 : 0.25, 1e-12) << way;
    }
}

TEST(ScratchPadMouse, WheelStepsZOnePositionOrThePixelShareInOneGesture)
{
    struct Case
    {
        int32_t positions;
        bool shift;
        int32_t zRange, notches;
        double z;
    };
    const Case cases[] = {
        {11, false, 40, 1, 0.3}, {11, true, 40, 1, 0.21}, {-1, false, 40, 1, 0.225}, {-1, true, 40, -1, 0.1975},
        {-1, false, 0, 3, 0.2},  {11, false, 40, 0, 0.2}, {11, false, 40, -2, 0.0},
    };
    for (const Case& c : cases) {
        PadFixture p(0.2);
        p.pad.GetZControl().SetPositionsCount(c.positions);
        p.pad.SetZPixelRange(c.zRange);
        p.host.keys.shift = c.shift;
        p.host.Wheel(c.notches);
        EXPECT_NEAR(p.z.Value(), c.z, 1e-12) << c.positions << c.shift << " " << c.zRange << " " << c.notches;
        EXPECT_EQ(p.z.captures.count, 1);
        EXPECT_EQ(p.z.releases.count, 1);
        EXPECT_FALSE(p.pad.GetZControl().IsFineMode());
        EXPECT_NEAR(p.x.Value(), 0.2, 1e-12);
    }
}

TEST(ScratchPadKeys, KeysStepTheirAxis)
{
    struct Case
    {
        GUI::EKey key;
        char character;
        uint16_t repeat;
        bool reverseZ;
        double x, y, z;
    };
    const Case cases[] = {
        {GUI::KeyRight, 0, 3, false, 0.5, 0.2, 0.2},  {GUI::KeyLeft, 0, 1, false, 0.1, 0.2, 0.2},
        {GUI::KeyUp, 0, 1, false, 0.2, 0.3, 0.2},     {GUI::KeyDown, 0, 2, false, 0.2, 0.0, 0.2},
        {GUI::KeyPageUp, 0, 1, false, 0.2, 0.7, 0.2}, {GUI::KeyPageDown, 0, 1, false, 0.2, 0.0, 0.2},
        {GUI::KeyNone, '+', 1, false, 0.2, 0.2, 0.3}, {GUI::KeyNone, '+', 1, true, 0.2, 0.2, 0.3},
        {GUI::KeyNone, '-', 2, false, 0.2, 0.2, 0.0}, {GUI::KeyNone, '-', 1, true, 0.2, 0.2, 0.1},
        {GUI::KeyNone, 'd', 1, false, 0.0, 0.0, 0.0}, {GUI::KeyNone, 'D', 1, false, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        PadFixture p(0.2);
        for (Controls::CParamControl* control : {&p.pad.GetXControl(), &p.pad.GetYControl(), &p.pad.GetZControl()})
            control->SetPositionsCount(11);
        p.pad.GetZControl().SetReverse(c.reverseZ);
        if (c.character)
            EXPECT_TRUE(p.host.Char(c.character, c.repeat));
        else
            EXPECT_TRUE(p.host.KeyDown(c.key, c.repeat));
        const char* what = c.character ? "char" : "key";
        EXPECT_NEAR(p.x.Value(), c.x, 1e-12) << what << " " << c.key << c.character;
        EXPECT_NEAR(p.y.Value(), c.y, 1e-12) << what << " " << c.key << c.character;
        EXPECT_NEAR(p.z.Value(), c.z, 1e-12) << what << " " << c.key << c.character;
    }
}

TEST(ScratchPadKeys, ContinuousStepsUseTheRangeAndTheFineRatio)
{
    struct Case
    {
        bool shift;
        int32_t range;
        double x;
    };
    for (const Case& c : {Case{false, 40, 0.275}, Case{true, 40, 0.2525}, Case{false, 0, 0.25}}) {
        PadFixture p;
        p.pad.SetXPixelRange(c.range);
        p.host.keys.shift = c.shift;
        p.host.KeyDown(GUI::KeyRight);
        EXPECT_NEAR(p.x.Value(), c.x, 1e-12) << c.shift << " " << c.range;
    }
}

TEST(ScratchPadKeys, StepsEndAtTheirKeyUpIncludingPlusAndMinus)
{
    struct Case
    {
        GUI::EKey key;
        char character;
        GUI::EKey up;
        CountedParam PadFixture::*param;
    };
    for (const Case c : {Case{GUI::KeyRight, 0, GUI::KeyRight, &PadFixture::x},
                         Case{GUI::KeyPageUp, 0, GUI::KeyPageUp, &PadFixture::y},
                         Case{GUI::KeyNone, '+', GUI::KeyOther, &PadFixture::z},
                         Case{GUI::KeyNone, '-', GUI::KeyOther, &PadFixture::z}}) {
        PadFixture p;
        CountedParam& param = p.*c.param;
        if (c.character) {
            p.host.Char(c.character);
            p.host.Char(c.character); // an auto-repeat
        } else {
            p.host.KeyDown(c.key);
            p.host.KeyDown(c.key);
        }
        EXPECT_TRUE(param.Captured()) << c.key << c.character;
        EXPECT_TRUE(p.host.KeyUp(c.up));
        EXPECT_FALSE(param.Captured()) << c.key << c.character;
        EXPECT_EQ(param.captures.count, 1);
        EXPECT_EQ(param.releases.count, 1);
    }
}

TEST(ScratchPadKeys, KeyUpsDuringADragLeaveTheDragsGesture)
{
    PadFixture p;
    p.host.LeftDown(C2DPoint(10, 50));
    for (GUI::EKey key : {GUI::KeyRight, GUI::KeyUp, GUI::KeyShift}) {
        p.host.KeyDown(key);
        p.host.KeyUp(key);
    }
    p.host.Char('+');
    EXPECT_TRUE(p.z.Captured());
    p.host.KeyUp(GUI::KeyOther);
    EXPECT_FALSE(p.z.Captured()) << "the key's own gesture ends";
    EXPECT_TRUE(p.x.Captured() && p.y.Captured()) << "the drag's does not";
    p.host.Move(C2DPoint(30, 50));
    EXPECT_NEAR(p.x.Value(), 0.75, 1e-12) << "the drag keeps its anchor";
    p.host.LeftUp(C2DPoint(30, 50));
    EXPECT_FALSE(p.x.Captured() || p.y.Captured());
    EXPECT_EQ(p.x.captures.count, 1);
    EXPECT_EQ(p.x.releases.count, 1);
}

TEST(ScratchPadKeys, GesturesWhoseEndCannotArriveEndWithFocusOrEnabling)
{
    enum Way
    {
        FocusLost,
        Disabled
    };
    for (Way way : {FocusLost, Disabled}) {
        PadFixture p;
        p.host.Focus(true);
        p.host.LeftDown(C2DPoint(10, 50));
        p.host.Char('+');
        EXPECT_TRUE(p.z.Captured());
        if (way == FocusLost) {
            p.host.Focus(false);
            EXPECT_TRUE(p.x.Captured()) << "the drag goes on with the mouse";
        } else {
            p.pad.SetEnabled(false);
            EXPECT_FALSE(p.x.Captured() || p.y.Captured()) << "no button-up reaches a disabled pad";
            EXPECT_FALSE(p.pad.GetMouseControl().IsDragging());
        }
        EXPECT_FALSE(p.z.Captured()) << way;
        EXPECT_EQ(p.z.releases.count, 1) << way;
    }
}

TEST(ScratchPadKeys, AcceptsOnlyItsEditingKeys)
{
    PadFixture p;
    for (GUI::EKey key : {GUI::KeyUp, GUI::KeyDown, GUI::KeyLeft, GUI::KeyRight, GUI::KeyPageUp, GUI::KeyPageDown})
        EXPECT_TRUE(p.host.KeyUp(key)) << key;
    for (GUI::EKey key : {GUI::KeyShift, GUI::KeyReturn, GUI::KeyOther, GUI::KeyEscape})
        EXPECT_FALSE(p.host.KeyDown(key)) << key;
    for (char c : {'x', '*', 'f'})
        EXPECT_FALSE(p.host.Char(c)) << c;
    for (CountedParam* c : {&p.x, &p.y, &p.z})
        EXPECT_EQ(c->captures.count, 0);
}

TEST(ScratchPad, PixelRangesReachBothHandlersAndReadBackRounded)
{
    PadFixture p;
    EXPECT_EQ(p.pad.GetXPixelRange(), 40);
    EXPECT_EQ(p.pad.GetZPixelRange(), 40);
    p.pad.SetYPixelRange(20);
    EXPECT_EQ(p.pad.GetYPixelRange(), 20);
    p.host.KeyDown(GUI::KeyUp);
    EXPECT_NEAR(p.y.Value(), 0.30, 1e-12) << "the keyboard's copy";
}

class ScratchPadDialogTest : public GUITest::GUIFixture
{
protected:
    CGUISysParamFineEditDialog* MouseDialog() { return p.pad.GetMouseControl().GetDialogOpener().GetDialog(); }
    CGUISysParamFineEditDialog* KeyDialog() { return p.pad.GetKeyboardControl().GetDialogOpener().GetDialog(); }

    PadFixture p;
};

TEST_F(ScratchPadDialogTest, DoubleClickAndEOpenTheDialogOnZOnlyWhenEnabled)
{
    p.pad.SetFineEditEnabled(false);
    p.host.LeftDoubleClick(C2DPoint(5, 5));
    EXPECT_TRUE(p.host.Char('e')) << "passed on, though";
    EXPECT_EQ(MouseDialog(), nullptr);
    EXPECT_EQ(KeyDialog(), nullptr);

    p.pad.SetFineEditEnabled(true);
    p.host.LeftDoubleClick(C2DPoint(5, 5));
    ASSERT_NE(MouseDialog(), nullptr);
    EXPECT_TRUE(MouseDialog()->IsCreated());
    EXPECT_EQ(&MouseDialog()->GetEditBox().GetControl().GetControlledParam(), &p.z.f.param);
    p.host.Char('e');
    ASSERT_NE(KeyDialog(), nullptr);
    EXPECT_EQ(&KeyDialog()->GetEditBox().GetControl().GetControlledParam(), &p.z.f.param);
    const HWND first = KeyDialog()->GetHandle();
    p.host.Char('E');
    EXPECT_NE(KeyDialog()->GetHandle(), first);
    EXPECT_FALSE(IsWindow(first)) << "the first dialog is gone";
}

TEST_F(ScratchPadDialogTest, EOpensTheDialogAtTheWidgetsCentreAndTheDoubleClickAtThePoint)
{
    const HWND top = Top(100, 100, 400, 300);
    GUI::IWidget* window = GUI::Win32::GetObjectFromHandle(top);
    ASSERT_NE(window, nullptr);
    GUITest::CTestInputManager manager;
    CountedParam x(0), y(0), z(0);
    CParamScratchPad hosted(x.f.param, y.f.param, z.f.param);
    hosted.SetSize(C2DSize(101, 51));
    hosted.SetPosition(C2DPoint(30, 40));
    hosted.SetHost(window, &manager);
    KeyboardState keys;
    POINT client{0, 0};
    ClientToScreen(top, &client);
    RECT placed{};

    hosted.GetKeyboardControl().OnKeyDown(KeyEvent(keys, GUI::KeyNone, 'e', 1));
    CGUISysParamFineEditDialog* dialog = hosted.GetKeyboardControl().GetDialogOpener().GetDialog();
    ASSERT_TRUE(dialog && dialog->IsCreated());
    GetWindowRect(dialog->GetHandle(), &placed);
    EXPECT_EQ(placed.left, client.x + 30 + 50);
    EXPECT_EQ(placed.top, client.y + 40 + 25);
    EXPECT_EQ(GetWindow(dialog->GetHandle(), GW_OWNER), top);

    hosted.GetMouseControl().OnLeftDoubleClick(MouseEvent(keys, C2DPoint(5, 6), 1));
    dialog = hosted.GetMouseControl().GetDialogOpener().GetDialog();
    ASSERT_TRUE(dialog && dialog->IsCreated());
    GetWindowRect(dialog->GetHandle(), &placed);
    EXPECT_EQ(placed.left, client.x + 35);
    EXPECT_EQ(placed.top, client.y + 46);
    hosted.SetHost(nullptr, nullptr);
}

} // namespace
} // namespace Pellit::DataModel::GUIWidgets
