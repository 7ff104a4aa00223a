/*
 * Drives the application object's message loop, its accelerators, its menu bar and the
 * RunApplication life cycle against stub windows. Input and messages are queued before Run,
 * because Run does not return until something ends the loop. Run answers true after Quit or the
 * main window's destruction, and false when it has no window handle to work with or when a plain
 * WM_QUIT ends it. The fixture's hook plays the top-level window procedure that passes accelerator
 * commands on to the current application.
 */
#include "Common/Pellit/GUI/Application.h"
#include "Common/Pellit/GUI/Menu.h"
#include "GUIFixture.h"
#include "GUIStubs.h"
#include "Platform/User/MenuTesting.h"

namespace GUITest {
namespace {

using Pellit::GUI::CApplication;
using Pellit::GUI::IApplication;
using Pellit::GUI::IApplicationClient;

class GUIApplication : public GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        // Accelerators reach the application as a top-level window procedure hands them on.
        SetHook([](HWND, UINT m, WPARAM w, LPARAM l, LRESULT& result) {
            // Win32 marks a command that comes from an accelerator with 1 in the high word of
            // wParam and 0 in lParam; a menu pick carries 0 in that high word and is left alone.
            // GetCurrent is null when no application exists, so it is checked before use.
            if ((m == WM_COMMAND || m == WM_SYSCOMMAND) && l == 0 && HIWORD(w) == 1 && CApplication::GetCurrent() &&
                CApplication::GetCurrent()->ExecuteAccelerator(LOWORD(w))) {
                result = 0;
                return true;
            }
            return false;
        });
    }
    void TearDown() override
    {
        User::Testing::ResetMenus();
        GUIFixture::TearDown();
    }
};

class QuitCommand : public Pellit::Core::ICommand
{
public:
    void Execute() override
    {
        ++runs;
        CApplication::GetCurrent()->Quit();
    }
    int runs = 0;
};

TEST_F(GUIApplication, RunWithoutAMainWindowAnswersFalseAtOnce)
{
    CStubWindow noHandle;
    CApplication application;
    EXPECT_EQ(CApplication::GetCurrent(), &application);
    EXPECT_FALSE(application.Run());
    // A main window whose handle is still null counts the same as none.
    application.SetMainWindow(&noHandle);
    EXPECT_FALSE(application.Run());
}

TEST_F(GUIApplication, AnAcceleratorKeyInTheLoopRunsItsCommandAndQuitEndsWithTrue)
{
    CStubWindow window;
    window.handle = Top();
    CApplication application;
    application.SetMainWindow(&window);
    Pellit::GUI::CMenu menu("Main");
    menu.AddTextItem("File", nullptr);
    application.SetMenu(&menu);
    QuitCommand quit;
    EXPECT_EQ(application.BuildAcceleratorTable('q', &quit), 16200u);

    SetFocus(window.handle);
    // Ctrl stays down while Q is pressed; the table entry was built from the lower-case letter.
    User::Testing::KeyDown(VK_CONTROL);
    User::Testing::KeyDown('Q');
    EXPECT_TRUE(application.Run());
    EXPECT_EQ(quit.runs, 1);
    // Quit takes the menu bar off so that the window's end cannot destroy the menu's handle.
    EXPECT_EQ(GetMenu(window.handle), nullptr);
    DestroyWindow(window.handle);
    EXPECT_TRUE(IsMenu(menu.GetHandle()));
}

TEST_F(GUIApplication, TheMainWindowsDestructionEndsTheLoopUnlessTurnedOff)
{
    CStubWindow window;
    window.handle = Top();
    // A private message lets the notification happen inside Run; calling Notify beforehand would
    // not test a running loop.
    constexpr UINT DestroyNow = WM_APP + 5;
    SetHook([&](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == DestroyNow)
            window.events.Notify(); // the window tells its destroy listeners while the loop runs
        return false;
    });
    CApplication application;
    application.SetMainWindow(&window);
    PostMessageA(window.handle, DestroyNow, 0, 0);
    EXPECT_TRUE(application.Run());

    application.SetMainWindow(&window);
    application.SetQuitOnMainWindowClose(false);
    PostMessageA(window.handle, DestroyNow, 0, 0);
    // With the quit-on-close setting off, the notification must leave the loop running, and this
    // later WM_QUIT stops the test from hanging. The false answer tells the two endings apart.
    PostQuitMessage(3);
    EXPECT_FALSE(application.Run()); // only the explicit WM_QUIT with code 3 ended it
}

TEST_F(GUIApplication, RunApplicationTerminatesTheClientEvenWhenItRefusesToRun)
{
    struct Client : IApplicationClient
    {
        bool Initialize(IApplication& application) override
        {
            initialized = true;
            sawCurrent = CApplication::GetCurrent() == dynamic_cast<CApplication*>(&application);
            return false;
        }
        uint32_t Terminate() override { return 42; }
        bool initialized = false;
        bool sawCurrent = false;
    };
    static Client* made = nullptr;
    static bool disposed = false;
    const uint32_t code =
        Pellit::GUI::RunApplication([] { return static_cast<IApplicationClient*>(made = new Client); },
                                    [](IApplicationClient* client) {
                                        EXPECT_TRUE(static_cast<Client*>(client)->initialized);
                                        EXPECT_TRUE(static_cast<Client*>(client)->sawCurrent);
                                        disposed = true;
                                        delete client;
                                    });
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(disposed);
    EXPECT_EQ(CApplication::GetCurrent(), nullptr);
    // A factory that yields null gives exit code 0, and the disposer, null here, is not needed.
    EXPECT_EQ(Pellit::GUI::RunApplication([]() -> IApplicationClient* { return nullptr; }, nullptr), 0u);
}

TEST_F(GUIApplication, MainMenuIsANewMenuAndOwnedArgumentsAreDestroyed)
{
    struct Tracked : Pellit::Core::IDestroy
    {
        explicit Tracked(int& gone) : gone(gone) {}
        ~Tracked() override { ++gone; }
        int& gone;
    };
    int gone = 0;
    CApplication application;
    // The last argument decides ownership of the first two: 1 destroys both, 0 below leaves them
    // to the caller.
    std::unique_ptr<Pellit::GUI::IMenu> menu(application.GetMainMenu(new Tracked(gone), new Tracked(gone), 1));
    EXPECT_STREQ(menu->GetName(), "MainMenu");
    EXPECT_EQ(gone, 2);
    // Lives on the stack and so must not be destroyed by the call; it adds to gone at the end of
    // the scope, after the last check.
    Tracked kept(gone);
    std::unique_ptr<Pellit::GUI::IMenu> second(application.GetMainMenu(&kept, nullptr, 0));
    EXPECT_EQ(gone, 2);
}

} // namespace
} // namespace GUITest
