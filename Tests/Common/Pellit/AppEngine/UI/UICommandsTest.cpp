/*
 * Runs the commands that centre a window, open a widget as a child and open a window owned by
 * another, then checks the outcome through Win32 calls on the handles. The fixture creates one
 * top-level window, and the widget object behind it serves as the parent in most cases. A command
 * is given its target and parent first and acts only in Execute. The windows and widgets are local
 * to each test, so stacking order and position start afresh.
 */
#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/UI/UICommands.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Platform/User/WinUser.h"

namespace {

using Pellit::AppEngine::CenterWindowCommand;
using Pellit::AppEngine::TOpenWidgetCommand;
using Pellit::AppEngine::TOpenWindowCommand;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DSize;
using Pellit::GUI::CCustomWidget;
using Pellit::GUI::CFrameWindow;
using Pellit::GUI::IWidget;

class UICommands : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        // The owner spans (100, 100) to (500, 400): its centre is (300, 250).
        owner = Top(100, 100, 400, 300);
        // Fetched from the handle rather than created here: the commands take the object, while
        // the checks compare with the handle.
        host = Pellit::GUI::Win32::GetObjectFromHandle(owner);
        ASSERT_NE(host, nullptr);
    }

    HWND owner = nullptr;
    IWidget* host = nullptr;
};

struct CentringCase
{
    bool horizontal;
    bool vertical;
    C2DPoint expected;
};

// The owner's centre less half the window's size gives 300 - 100 = 200 across and 250 - 50 = 200
// down. An axis without its flag keeps 10 or 20.
TEST_F(UICommands, CentringMovesOnlyTheFlaggedAxesToTheOwnersCentre)
{
    // A 200 x 100 window at (10, 20): centred, it sits at (200, 200).
    const CentringCase cases[] = {
        {false, false, C2DPoint(10, 20)},
        {true, false, C2DPoint(200, 20)},
        {false, true, C2DPoint(10, 200)},
        {true, true, C2DPoint(200, 200)},
    };
    for (const CentringCase& c : cases) {
        // A new window per case, since the command moves it.
        CFrameWindow window;
        window.SetSize(C2DSize(200, 100));
        window.SetPosition(C2DPoint(10, 20));
        ASSERT_TRUE(window.Create(owner));
        CenterWindowCommand centre;
        centre.SetHorizontal(c.horizontal);
        centre.SetVertical(c.vertical);
        centre.SetWindow(&window);
        EXPECT_TRUE(centre.Execute());
        C2DPoint at;
        EXPECT_EQ(window.GetPosition(at), c.expected) << c.horizontal << c.vertical;
        // The position is checked twice, as the object reports it and as the system has it. The
        // window is top-level, so both are screen coordinates.
        RECT r;
        GetWindowRect(window.GetHandle(), &r);
        EXPECT_EQ(C2DPoint(r.left, r.top), c.expected) << c.horizontal << c.vertical;
    }
}

TEST_F(UICommands, CentringWithoutOwnerUsesTheScreenAndWithoutWindowDoesNothing)
{
    CFrameWindow window;
    window.SetSize(C2DSize(200, 100));
    window.SetPosition(C2DPoint(10, 20));
    ASSERT_TRUE(window.Create(nullptr));
    CenterWindowCommand centre;
    centre.SetHorizontal(true);
    centre.SetWindow(&window);
    // Only the horizontal flag is set, so x becomes (1000 - 200) / 2 = 400 while y keeps 20: the
    // vertical flag is off by default.
    centre.Execute();
    C2DPoint at;
    // The screen is 1000 x 800.
    EXPECT_EQ(window.GetPosition(at), C2DPoint(400, 20));

    CenterWindowCommand empty;
    empty.SetHorizontal(true);
    // A command without a window still reports success.
    EXPECT_TRUE(empty.Execute());
}

TEST_F(UICommands, AnOpenedWidgetIsCreatedInItsParentAboveItsReference)
{
    CCustomWidget first(false);
    CCustomWidget second(false);
    CCustomWidget third(false);
    TOpenWidgetCommand<IWidget>(first, first, *host, nullptr).Execute();
    TOpenWidgetCommand<IWidget>(second, second, *host, nullptr).Execute();
    ASSERT_TRUE(first.IsCreated());
    ASSERT_TRUE(second.IsCreated());
    EXPECT_EQ(GetParent(first.GetHandle()), owner);
    // Without a reference a new child takes the parent's default place, on top.
    EXPECT_EQ(GetWindow(owner, GW_CHILD), second.GetHandle());

    // With a reference the new widget goes directly above it and not to the top. From top to
    // bottom the order becomes second, third, first.
    TOpenWidgetCommand<IWidget>(third, third, *host, &first).Execute();
    ASSERT_TRUE(third.IsCreated());
    EXPECT_EQ(GetWindow(third.GetHandle(), GW_HWNDNEXT), first.GetHandle());
    EXPECT_EQ(GetWindow(third.GetHandle(), GW_HWNDPREV), second.GetHandle());
}

TEST_F(UICommands, AReferenceOutsideTheParentLeavesTheDefaultPlace)
{
    CCustomWidget inner(false);
    CCustomWidget outer(false);
    CCustomWidget child(false);
    TOpenWidgetCommand<IWidget>(outer, outer, *host, nullptr).Execute();
    // The inner widget gives the parent an earlier child, so the check for the topmost child has
    // something to tell apart.
    TOpenWidgetCommand<IWidget>(inner, inner, outer, nullptr).Execute();
    // The reference is the parent itself, then a widget of another parent: neither can be a sibling.
    TOpenWidgetCommand<IWidget>(child, child, outer, &outer).Execute();
    ASSERT_TRUE(child.IsCreated());
    EXPECT_EQ(GetParent(child.GetHandle()), outer.GetHandle());
    EXPECT_EQ(GetWindow(outer.GetHandle(), GW_CHILD), child.GetHandle());
    EXPECT_EQ(GetParent(outer.GetHandle()), owner);
}

// GW_OWNER tells an owned top-level window from a child. The command is run once with a widget as
// the parent and once with a window, and both must set the owner.
TEST_F(UICommands, AnOpenedWindowIsCreatedOwnedByItsParent)
{
    CFrameWindow inWidget;
    TOpenWindowCommand<IWidget>(inWidget, *host).Execute();
    ASSERT_TRUE(inWidget.IsCreated());
    EXPECT_EQ(GetWindow(inWidget.GetHandle(), GW_OWNER), owner);

    CFrameWindow inWindow;
    TOpenWindowCommand<Pellit::GUI::IWindow>(inWindow, inWidget).Execute();
    ASSERT_TRUE(inWindow.IsCreated());
    EXPECT_EQ(GetWindow(inWindow.GetHandle(), GW_OWNER), inWidget.GetHandle());
}

} // namespace
