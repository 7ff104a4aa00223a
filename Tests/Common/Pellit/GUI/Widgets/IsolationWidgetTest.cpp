/*
 * Places an isolation widget into a window the framework did not make and checks that this window
 * stays as it was. The fixture creates the foreign window and notes its window procedure and the
 * number of registered adapters before any widget exists. Tests then create, nest, paint or move
 * the widget and compare the foreign window with those notes. The last two cover creation without
 * a usable parent and creation inside a framework widget.
 */
#include "Common/Pellit/GUI/Widgets/IsolationWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../ContainerWidgetTesting.h"
#include "../GUIFixture.h"
#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/ObjectAdapter.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"

namespace {

using namespace Pellit;
using Core::C2DPoint;
using Core::C2DSize;
using Graphics::CColor;
using GUITest::TPaintedWidget;

// The host's window: a window of a foreign class that no framework object knows.
class IsolationWidgetTest : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        foreign = Top(100, 100, 400, 300);
        foreignProcedure = GetWindowLongPtrA(foreign, GWLP_WNDPROC);
        // Taken before a test makes its first widget, since the later comparison is against this
        // very count.
        adaptersBefore = GUI::CObjectAdapterRegistry::Get().GetCount();
    }

    // Looks for three traces the framework could leave: a replaced window procedure, an object
    // property on the window and a new adapter in the registry. The procedure is compared with
    // that of the fixture's own window.
    void ExpectForeignUntouched(HWND window)
    {
        EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), foreignProcedure);
        EXPECT_EQ(GUI::Win32::GetObjectProperty(window), nullptr);
        EXPECT_EQ(GUI::CObjectAdapterRegistry::Get().GetCount(), adaptersBefore) << "no adapter was made";
    }

    HWND foreign = nullptr;
    LONG_PTR foreignProcedure = 0;
    size_t adaptersBefore = 0;
};

TEST_F(IsolationWidgetTest, CreatedInAForeignWindowItLeavesThatWindowAsItWas)
{
    GUI::CIsolationWidget isolation;
    isolation.SetSize(C2DSize(300, 200));
    ASSERT_TRUE(isolation.CreateInNativeParent(foreign));
    HWND window = isolation.GetHandle();
    EXPECT_EQ(GetParent(window), foreign);
    ExpectForeignUntouched(foreign);

    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    EXPECT_EQ(std::string(name), std::string(GUI::Win32::MakeModuleName(GUI::CWidget::ChildClassSuffix).c_str()));
    EXPECT_EQ(GetClassLongPtrA(window, GCL_STYLE) & CS_DBLCLKS, 0u);
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    // WS_CLIPCHILDREN and WS_DISABLED are in the mask but not in the expected value, so the check
    // also proves that both are off.
    EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE | WS_DISABLED),
              WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE);
    C2DPoint at;
    EXPECT_EQ(isolation.GetPosition(at), C2DPoint(0, 0));
    EXPECT_EQ(isolation.GetSize(), C2DSize(300, 200));
}

TEST_F(IsolationWidgetTest, AWidgetInsideFindsTheIsolationWidgetAsItsParent)
{
    GUI::CIsolationWidget isolation;
    ASSERT_TRUE(isolation.CreateInNativeParent(foreign));
    GUI::CCustomWidget skin(false);
    ASSERT_TRUE(skin.CreateInWidget(isolation));
    EXPECT_EQ(GUI::Win32::GetObjectFromHandle(GetParent(skin.GetHandle())), static_cast<GUI::IWidget*>(&isolation));
    ExpectForeignUntouched(foreign);
}

TEST_F(IsolationWidgetTest, ItsOwnPaintingDoesNotLeaveOutItsChildWindows)
{
    TPaintedWidget<GUI::CIsolationWidget> isolation(CColor(255, 0, 0));
    isolation.SetSize(C2DSize(100, 100));
    ASSERT_TRUE(isolation.CreateInNativeParent(foreign));
    // The child window covers the point 30, 30 that is read below; at 5, 5 there is none.
    ASSERT_NE(Child(isolation.GetHandle(), 20, 20, 30, 30), nullptr);
    // The flags only mark the window as needing paint; the painting itself happens in the pump
    // that follows.
    RedrawWindow(isolation.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(GUITest::OwnPixel(isolation.GetHandle(), 5, 5), RGB(255, 0, 0));
    // If the child's area were clipped away, this point would miss the red although 5, 5 has it.
    EXPECT_EQ(GUITest::OwnPixel(isolation.GetHandle(), 30, 30), RGB(255, 0, 0));
}

TEST_F(IsolationWidgetTest, ReparentingMovesTheWholeTreeWithoutRecreatingIt)
{
    GUI::CIsolationWidget isolation;
    ASSERT_TRUE(isolation.CreateInNativeParent(foreign));
    GUI::CCustomWidget skin(false);
    ASSERT_TRUE(skin.CreateInWidget(isolation));
    HWND isolationWindow = isolation.GetHandle();
    HWND skinWindow = skin.GetHandle();

    HWND otherForeign = Top(600, 100, 300, 300);
    const LONG_PTR otherProcedure = GetWindowLongPtrA(otherForeign, GWLP_WNDPROC);
    // The move is made with the system call and not through the widget, so the widget has no part
    // in it and must simply keep working.
    SetParent(isolationWindow, otherForeign);
    EXPECT_EQ(isolation.GetHandle(), isolationWindow);
    EXPECT_EQ(skin.GetHandle(), skinWindow);
    EXPECT_EQ(GetParent(skinWindow), isolationWindow);
    EXPECT_EQ(GetParent(isolationWindow), otherForeign);
    // The old window is left without any child, so nothing stayed behind.
    EXPECT_EQ(GetWindow(foreign, GW_CHILD), nullptr);
    // The new parent must stay as untouched as the first, so its procedure was noted before the
    // move.
    EXPECT_EQ(GetWindowLongPtrA(otherForeign, GWLP_WNDPROC), otherProcedure);
    EXPECT_EQ(GUI::Win32::GetObjectProperty(otherForeign), nullptr);
}

TEST_F(IsolationWidgetTest, WithoutAParentWindowNothingIsCreated)
{
    GUI::CIsolationWidget isolation;
    EXPECT_FALSE(isolation.CreateInNativeParent(nullptr));
    HWND gone = Top();
    // The handle is kept after its window is destroyed, which gives a value that is not null but
    // no longer names a window.
    DestroyWindow(gone);
    EXPECT_FALSE(isolation.CreateInNativeParent(gone));
    GUI::CCustomWidget parentWithoutWindow(false);
    // The same object is used for all three attempts, so a failed one must not leave it half
    // created.
    EXPECT_FALSE(isolation.CreateInWidget(parentWithoutWindow));
    EXPECT_FALSE(isolation.IsCreated());
    EXPECT_EQ(User::Testing::WindowCount(), 1u) << "only the foreign window";
}

TEST_F(IsolationWidgetTest, InAFrameworkWidgetItIsCreatedTheSameWay)
{
    GUI::CCustomWidget parent(false);
    // The lookup is made on the foreign window itself and has to yield an object, which then
    // serves as the parent of a framework widget.
    GUI::IWidget* host = GUI::Win32::GetObjectFromHandle(foreign);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(parent.CreateInWidget(*host));
    GUI::CIsolationWidget isolation;
    ASSERT_TRUE(isolation.CreateInWidget(parent));
    EXPECT_EQ(GetParent(isolation.GetHandle()), parent.GetHandle());
    // The children stay unclipped on this way of creation too, as they do under a native parent.
    EXPECT_FALSE(GetWindowLongA(isolation.GetHandle(), GWL_STYLE) & WS_CLIPCHILDREN);
}

} // namespace
