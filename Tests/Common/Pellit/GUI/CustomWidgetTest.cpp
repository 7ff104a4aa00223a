/*
 * Creates child windows for the custom widget inside a host window and checks their class, styles,
 * painting, mouse delivery and lifetime. The constructor's double-click flag picks the window
 * class, and the class in turn decides whether the system sends double-click messages at all.
 * CreateInWidget needs a parent that already has a window: on failure the widget keeps the window
 * it had, on success a former window is replaced. Destroying the widget object destroys its
 * window.
 */
#include "Common/Pellit/GUI/CustomWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "ContainerWidgetTesting.h"
#include "HostWindowFixture.h"

namespace {

using namespace Pellit;
using Core::C2DPoint;
using Core::C2DSize;
using Graphics::CColor;
using GUITest::TPaintedWidget;
using User::Testing::Button;

using CPaintedCustom = TPaintedWidget<GUI::CCustomWidget>;

class CustomWidgetTest : public GUITest::HostWindowFixture
{
protected:
    void SetUp() override { HostWindowFixture::SetUp(); }

    // A red custom widget at (10, 10), 100 × 100, inside the top window.
    std::unique_ptr<CPaintedCustom> Make(bool doubleClick)
    {
        auto widget = std::make_unique<CPaintedCustom>(CColor(255, 0, 0), doubleClick);
        widget->SetPosition(C2DPoint(10, 10));
        widget->SetSize(C2DSize(100, 100));
        // EXPECT rather than ASSERT, because an ASSERT needs a function returning void.
        EXPECT_TRUE(widget->CreateInWidget(*host));
        return widget;
    }

    static std::string ClassOf(HWND window)
    {
        char name[256] = {};
        GetClassNameA(window, name, sizeof name);
        return name;
    }
};

TEST_F(CustomWidgetTest, ClipsItsChildrenAndTakesTheClassOfItsDoubleClickChoice)
{
    struct Case
    {
        bool doubleClick;
        const char* suffix;
        ULONG_PTR classStyle;
    };
    for (const Case& c : {Case{false, GUI::CWidget::ChildClassSuffix, 0},
                          Case{true, GUI::CWidget::DoubleClickChildClassSuffix, CS_DBLCLKS}}) {
        SCOPED_TRACE(c.doubleClick);
        GUI::CCustomWidget widget(c.doubleClick);
        // Set before the window exists, so creation itself must turn it into WS_DISABLED.
        widget.SetEnabled(false);
        ASSERT_TRUE(widget.CreateInWidget(*host));
        HWND window = widget.GetHandle();
        EXPECT_EQ(GetParent(window), top);
        EXPECT_EQ(ClassOf(window), std::string(GUI::Win32::MakeModuleName(c.suffix).c_str()));
        // Masked to the one bit under test; other class style bits do not matter.
        EXPECT_EQ(GetClassLongPtrA(window, GCL_STYLE) & CS_DBLCLKS, c.classStyle);
        const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
        EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE | WS_DISABLED),
                  WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE | WS_DISABLED);
        // The handle maps back to the IWidget part of the object, so the comparison is made with
        // that base pointer.
        EXPECT_EQ(GUI::Win32::GetObjectFromHandle(window), static_cast<GUI::IWidget*>(&widget));
    }
}

TEST_F(CustomWidgetTest, DoubleClicksReachTheMouseTargetOnlyWithTheDoubleClickClass)
{
    struct Case
    {
        bool doubleClick;
        std::vector<std::string> calls;
    };
    // Without CS_DBLCLKS the second press arrives as another plain press; with it, the second
    // press becomes the double click, so both rows have four calls.
    const Case cases[] = {
        {false, {"LeftDown", "LeftDown", "RightDown", "RightDown"}},
        {true, {"LeftDown", "LeftDoubleClick", "RightDown", "RightDoubleClick"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doubleClick);
        auto widget = Make(c.doubleClick);
        // Screen point (150, 150) lies inside the widget; the manual clock keeps both clicks within the
        // double-click time.
        User::Testing::Click(Button::Left, 150, 150);
        User::Testing::Click(Button::Left, 150, 150);
        User::Testing::PumpUntilIdle();
        User::Testing::AdvanceAndPump(5000);
        User::Testing::Click(Button::Right, 150, 150);
        User::Testing::Click(Button::Right, 150, 150);
        User::Testing::PumpUntilIdle();
        EXPECT_EQ(widget->recorder.calls, c.calls);
        User::Testing::AdvanceAndPump(5000);
    }
}

TEST_F(CustomWidgetTest, ChildWindowsAreLeftOutOfItsOwnPainting)
{
    auto widget = Make(false);
    // The inner window covers 20 to 49 in both directions, so of the two pixels below (5, 5) lies
    // outside it and (30, 30) inside.
    HWND inner = Child(widget->GetHandle(), 20, 20, 30, 30);
    ASSERT_NE(inner, nullptr);
    // Repaints now that the child exists; what was drawn before had no area to leave out.
    RedrawWindow(widget->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(GUITest::OwnPixel(widget->GetHandle(), 5, 5), RGB(255, 0, 0));
    EXPECT_NE(GUITest::OwnPixel(widget->GetHandle(), 30, 30), RGB(255, 0, 0)) << "the child's area is clipped";
}

TEST_F(CustomWidgetTest, ParentWithoutWindowFailsAndKeepsTheWindowItHas)
{
    // Has no window, since it is not created itself.
    GUI::CCustomWidget orphanParent(false);
    GUI::CCustomWidget widget(false);
    EXPECT_FALSE(widget.CreateInWidget(orphanParent));
    EXPECT_FALSE(widget.IsCreated());

    ASSERT_TRUE(widget.CreateInWidget(*host));
    HWND first = widget.GetHandle();
    // The parent has to be checked before the old window is given up.
    EXPECT_FALSE(widget.CreateInWidget(orphanParent));
    EXPECT_EQ(widget.GetHandle(), first);
    EXPECT_TRUE(IsWindow(first));
}

TEST_F(CustomWidgetTest, CreatingAgainReplacesTheWindow)
{
    HWND otherTop = Top(500, 100, 200, 200);
    GUI::IWidget* otherHost = GUI::Win32::GetObjectFromHandle(otherTop);
    ASSERT_NE(otherHost, nullptr);
    GUI::CCustomWidget widget(true);
    ASSERT_TRUE(widget.CreateInWidget(*host));
    HWND first = widget.GetHandle();
    ASSERT_TRUE(widget.CreateInWidget(*otherHost));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GetParent(widget.GetHandle()), otherTop);
    // The first host is left without children; the old window has not merely been hidden or moved.
    EXPECT_EQ(GetWindow(top, GW_CHILD), nullptr);
}

TEST_F(CustomWidgetTest, DestroyingTheWidgetTakesItsWindowDown)
{
    HWND window = nullptr;
    {
        // The inner scope ends the widget's life while the handle value lives on for the check.
        GUI::CCustomWidget widget(false);
        ASSERT_TRUE(widget.CreateInWidget(*host));
        window = widget.GetHandle();
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetWindow(top, GW_CHILD), nullptr);
}

} // namespace
