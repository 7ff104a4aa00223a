#include "Common/Pellit/GUI/Application.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "GUIFixture.h"
#include "GUIStubs.h"
#include "Platform/User/UserTesting.h"
#include "Support/CountingNotify.h"

#include <memory>
#include <string>
#include <vector>

namespace GUITest {
namespace {

using Pellit::GUI::CFrameWindow;
using Pellit::GUI::CGenericWindow;
using Pellit::GUI::CWindow;
using ZMTest::CLoggingNotify;

class StubButton : public CStubWidget, public virtual Pellit::GUI::IButton
{
public:
    void SetDefault(bool on) override { isDefault = on; }
    void Click() override { ++clicks; }
    bool isDefault = false;
    int clicks = 0;
};

// A window that records the keys its keyboard target is given.
class KeyWindow : public CFrameWindow
{
public:
    class Keys : public Pellit::GUI::CNativeKeyboardTarget
    {
    public:
        explicit Keys(KeyWindow& owner) : CNativeKeyboardTarget(nullptr), owner(owner) {}
        bool AcceptsKey(const Pellit::GUI::IKeyEvent& key) override { return key.GetKey() != Pellit::GUI::KeyOther; }
        void OnKeyDown(const Pellit::GUI::IKeyEvent& key) override { owner.keys.push_back(key.GetKey()); }
        KeyWindow& owner;
    };
    Pellit::GUI::IKeyboardTarget& GetKeyboardTarget() override
    {
        return own ? keysTarget : CFrameWindow::GetKeyboardTarget();
    }
    bool own = true;
    Keys keysTarget{*this};
    std::vector<int> keys;
};

std::string ClassOf(HWND window)
{
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

class GUIWindows : public GUIFixture
{
protected:
    static void Pump() { User::Testing::PumpUntilIdle(); }
};

TEST_F(GUIWindows, ClassesCarryTheModuleAndGiveTheDocumentedStyles)
{
    CFrameWindow frame;
    frame.SetSize(Pellit::Core::C2DSize(300, 200));
    ASSERT_TRUE(frame.Create(nullptr));
    EXPECT_EQ(ClassOf(frame.GetHandle()),
              std::string(Pellit::GUI::Win32::MakeModuleName(CWindow::FrameClassSuffix).c_str()));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(frame.GetHandle(), GWL_STYLE)) & 0x2CF0000u, 0x2CF0000u);

    struct Case
    {
        uint32_t options;
        bool noClose;
        DWORD style;
        DWORD exStyle;
    };
    const Case cases[] = {
        {0x00, true, WS_POPUP | WS_BORDER | WS_CLIPCHILDREN | WS_VISIBLE, 0},
        {0x21, false, WS_CAPTION | WS_BORDER | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE, 0}, // overlapped
        {0x08 | 0x40 | 0x80, true, WS_POPUP | WS_THICKFRAME | WS_CLIPCHILDREN | WS_VISIBLE, WS_EX_TOOLWINDOW},
        {0x02 | 0x04 | 0x10 | 0x01, false,
         WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU | WS_BORDER | WS_CLIPCHILDREN | WS_VISIBLE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        CGenericWindow window;
        window.options = c.options;
        window.SetSize(Pellit::Core::C2DSize(100, 80));
        ASSERT_TRUE(window.Create(nullptr));
        const std::string cls = ClassOf(window.GetHandle());
        EXPECT_EQ(cls.size() >= 7 && cls.compare(cls.size() - 7, 7, "NoClose") == 0, c.noClose);
        EXPECT_EQ((GetClassLongA(window.GetHandle(), GCL_STYLE) & CS_NOCLOSE) != 0, c.noClose);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window.GetHandle(), GWL_STYLE)), c.style);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window.GetHandle(), GWL_EXSTYLE)) & WS_EX_TOOLWINDOW, c.exStyle);
    }
}

TEST_F(GUIWindows, StoredStateIsAppliedAtCreationAndFollowsTheWindow)
{
    CFrameWindow window;
    EXPECT_EQ(window.GetSize(), Pellit::Core::C2DSize(0, 0));
    window.SetTitle("Settings");
    window.SetPosition(Pellit::Core::C2DPoint(40, 30));
    ASSERT_TRUE(window.Create(nullptr));
    char text[32] = {};
    GetWindowTextA(window.GetHandle(), text, sizeof text);
    EXPECT_STREQ(text, "Settings");
    // Never sized: the system's default size, which is what the window reports afterwards.
    RECT r;
    GetWindowRect(window.GetHandle(), &r);
    EXPECT_GT(r.right - r.left, 0);
    EXPECT_EQ(window.GetSize(), Pellit::Core::C2DSize(r.right - r.left, r.bottom - r.top));
    EXPECT_EQ(r.left, 40);

    CLoggingNotify moved;
    window.GetMoveEvents().AddNotify(moved);
    MoveWindow(window.GetHandle(), 70, 90, 200, 150, TRUE);
    Pellit::Core::C2DPoint at;
    EXPECT_EQ(window.GetPosition(at), Pellit::Core::C2DPoint(70, 90));
    EXPECT_EQ(moved.count, 1);

    window.SetOpacity(0.5f);
    EXPECT_TRUE(window.IsLayered());
    window.SetOpacity(1.0f);
    EXPECT_FALSE(window.IsLayered());
}

TEST_F(GUIWindows, TheSystemCloseNotifiesUserCloseOnceAndDestroyTwice)
{
    std::vector<std::string> log;
    CLoggingNotify userClose(&log, "user-close"), destroyed(&log, "destroy");
    CFrameWindow window;
    window.GetUserCloseEvents().AddNotify(userClose);
    window.GetDestroyEvents().AddNotify(destroyed);
    ASSERT_TRUE(window.Create(nullptr));
    SendMessageA(window.GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(log, (std::vector<std::string>{"user-close", "destroy", "destroy"}));

    // Escape with close-on-Escape: destroyed, the user-close events then the destroy events.
    log.clear();
    ASSERT_TRUE(window.Create(nullptr));
    window.SetCloseOnEscape(true);
    SendMessageA(window.GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(log, (std::vector<std::string>{"user-close", "destroy"}));

    // A destruction not asked for by the user tells only the destroy listeners.
    log.clear();
    ASSERT_TRUE(window.Create(nullptr));
    window.Destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"destroy"}));
}

TEST_F(GUIWindows, ReturnClicksTheDefaultButtonAndGoesNoFurther)
{
    KeyWindow window;
    ASSERT_TRUE(window.Create(nullptr));
    SendMessageA(window.GetHandle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(window.keys, (std::vector<int>{Pellit::GUI::KeyReturn}));

    StubButton ok, cancel;
    window.GetDefaultButtonManager().SetDefaultButton(&ok);
    EXPECT_TRUE(ok.isDefault);
    SendMessageA(window.GetHandle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(ok.clicks, 1);
    EXPECT_EQ(window.keys.size(), 1u);

    // A registered button becomes the default when its focus changes; null keeps the old look.
    window.GetDefaultButtonManager().RegisterButton(&cancel);
    cancel.events.Notify();
    EXPECT_TRUE(cancel.isDefault);
    EXPECT_FALSE(ok.isDefault);
    window.GetDefaultButtonManager().SetDefaultButton(nullptr);
    EXPECT_TRUE(cancel.isDefault);
    window.GetDefaultButtonManager().RemoveAllButtons();
}

TEST_F(GUIWindows, HideOnCloseEndsTheModalLoopAndGivesTheOwnerItsStateBack)
{
    HWND owner = Top();
    CFrameWindow dialog;
    dialog.SetHideOnClose(true);
    ASSERT_TRUE(dialog.Create(owner));
    EXPECT_EQ(dialog.GetRootWindowHandle(), owner);
    constexpr UINT Probe = WM_APP + 7;
    PostMessageA(owner, Probe, 0, 0);
    PostMessageA(dialog.GetHandle(), WM_CLOSE, 0, 0);
    CLoggingNotify destroyed;
    dialog.GetDestroyEvents().AddNotify(destroyed);
    bool ownerDisabledInLoop = false;
    SetHook([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (h == owner && m == Probe)
            ownerDisabledInLoop = !IsWindowEnabled(owner);
        return false;
    });
    dialog.RunModal(true);
    Pump();
    EXPECT_TRUE(dialog.IsCreated());
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(ownerDisabledInLoop);
    EXPECT_EQ(destroyed.count, 1);
    EXPECT_EQ(SendMessageA(dialog.GetHandle(), WM_CLOSE, 0, 0), 1);

    // An owner that was disabled before stays disabled.
    EnableWindow(owner, FALSE);
    dialog.SetVisible(true);
    PostMessageA(dialog.GetHandle(), WM_CLOSE, 0, 0);
    dialog.RunModal(true);
    EXPECT_FALSE(IsWindowEnabled(owner));
}

TEST_F(GUIWindows, AQuitDuringTheModalLoopEndsItAndIsPostedAgainForTheOuterLoop)
{
    HWND owner = Top();
    CFrameWindow dialog;
    ASSERT_TRUE(dialog.Create(owner));
    dialog.SetVisible(true);
    PostQuitMessage(3);
    dialog.RunModal(true);
    EXPECT_FALSE(dialog.IsModalRunning());
    EXPECT_TRUE(dialog.IsCreated());
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(GUIWindows, ContentAndClientAreaKeepOneSize)
{
    HWND holder = Top(0, 0, 500, 400);
    HWND child = CreateWindowExA(0, PlainClass, "content", WS_CHILD | WS_VISIBLE, 0, 0, 120, 90, holder, nullptr,
                                 nullptr, nullptr);
    Pellit::GUI::IWidget* widget = Pellit::GUI::Win32::GetObjectFromHandle(child);
    ASSERT_NE(widget, nullptr);
    CFrameWindow window;
    window.SetSize(Pellit::Core::C2DSize(400, 300));
    ASSERT_TRUE(window.Create(nullptr));
    window.SetContent(widget, false);
    EXPECT_EQ(GetParent(child), window.GetHandle());
    EXPECT_EQ(Pellit::GUI::Win32::GetClientSize(window.GetHandle()), Pellit::Core::C2DSize(120, 90));

    widget->SetSize(Pellit::Core::C2DSize(150, 60));
    EXPECT_EQ(Pellit::GUI::Win32::GetClientSize(window.GetHandle()), Pellit::Core::C2DSize(150, 60));

    // The other way round: the window resized resizes its content.
    const Pellit::Core::C2DSize whole = window.GetSize();
    window.SetSize(Pellit::Core::C2DSize(whole.width + 30, whole.height + 10));
    EXPECT_EQ(widget->GetSize(), Pellit::Core::C2DSize(180, 70));
}

TEST_F(GUIWindows, VisibilityIsStoredAtOnceAndShownWhenTheWindowsThreadRunsIt)
{
    CFrameWindow window;
    window.SetVisible(false);
    ASSERT_TRUE(window.Create(nullptr));
    EXPECT_FALSE(window.IsShown());
    CLoggingNotify visible;
    window.GetVisibleEvents().AddNotify(visible);
    window.SetVisible(true);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(visible.count, 1);
    EXPECT_FALSE(window.IsShown());
    Pump();
    EXPECT_TRUE(window.IsShown());
}

TEST_F(GUIWindows, TabWalksTheTabStopsWithWrappingShiftTabTheOtherWay)
{
    CFrameWindow window;
    window.SetSize(Pellit::Core::C2DSize(300, 200));
    ASSERT_TRUE(window.Create(nullptr));
    HWND a = Child(window.GetHandle(), 0, 0, 10, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    HWND skipped = Child(window.GetHandle(), 0, 20, 10, 10, WS_CHILD | WS_VISIBLE);
    HWND b = Child(window.GetHandle(), 0, 40, 10, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    HWND disabled = Child(window.GetHandle(), 0, 60, 10, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED);
    (void)skipped;
    (void)disabled;
    // Children are stacked newest first: GW_HWNDPREV walks towards older ones.
    SetFocus(b);
    SendMessageA(window.GetHandle(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), a);
    SendMessageA(window.GetHandle(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), b); // wrapped past the disabled stop
    User::Testing::KeyDown(VK_LSHIFT);
    Pump();
    SendMessageA(window.GetHandle(), WM_KEYDOWN, VK_TAB, 0);
    User::Testing::KeyUp(VK_LSHIFT);
    Pump();
    EXPECT_EQ(GetFocus(), a);
}

TEST_F(GUIWindows, RefusedKeysGoToTheOwnerAndDialogCodesFollowTheTarget)
{
    HWND owner = Top();
    std::vector<WPARAM> ownerKeys;
    SetHook([&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (h == owner && m == WM_KEYDOWN)
            ownerKeys.push_back(w);
        return false;
    });
    KeyWindow window;
    ASSERT_TRUE(window.Create(owner));
    SendMessageA(window.GetHandle(), WM_KEYDOWN, 'Q', 0); // KeyOther: refused
    Pump();
    EXPECT_EQ(ownerKeys, (std::vector<WPARAM>{'Q'}));
    EXPECT_EQ(SendMessageA(window.GetHandle(), WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    window.own = false;
    EXPECT_EQ(SendMessageA(window.GetHandle(), WM_GETDLGCODE, 0, 0), 0);
}

TEST_F(GUIWindows, AcceleratorCommandsReachTheApplicationFirst)
{
    class Count : public Pellit::Core::ICommand
    {
    public:
        void Execute() override { ++runs; }
        int runs = 0;
    } command;
    CFrameWindow window;
    ASSERT_TRUE(window.Create(nullptr));
    Pellit::GUI::CApplication application;
    const uint32_t id = application.BuildAcceleratorTable('k', &command);
    EXPECT_EQ(SendMessageA(window.GetHandle(), WM_COMMAND, MAKEWPARAM(id, 1), 0), 0);
    EXPECT_EQ(command.runs, 1);
    SendMessageA(window.GetHandle(), WM_COMMAND, MAKEWPARAM(id, 0), 0); // a menu command, not an accelerator
    EXPECT_EQ(command.runs, 1);
}

TEST_F(GUIWindows, TheObjectsDestructionUnbindsFirstAndNotifiesNoClose)
{
    CLoggingNotify destroyed, destruction;
    HWND handle;
    {
        CFrameWindow window;
        window.GetDestroyEvents().AddNotify(destroyed);
        window.GetDestructionEvents().AddNotify(destruction);
        ASSERT_TRUE(window.Create(nullptr));
        handle = window.GetHandle();
    }
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(destroyed.count, 0);
    EXPECT_EQ(destruction.count, 1);
}

} // namespace
} // namespace GUITest
