// The live display on a private X server, as a person meets it: windows shown where and as they are,
// real X input (XTest through xdotool) entering the window system's queues, and the clipboard shared with
// another X client (xclip).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/COM/CodePage.h"
#include "Platform/Controls/WinControls.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Kernel/Clipboard.h"
#include "Platform/Kernel/GlobalMemory.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/Display.h"
#include "Platform/User/WinDialog.h"
#include "Platform/User/WinMenu.h"
#include "Platform/User/UserTesting.h"
#include "Support/LiveDisplay.h"
#include "Support/ModalTimeLimit.h"
#include "Support/WindowManager.h"
#include "Support/XTestClient.h"
#include "Support/XvfbServer.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

// One X server and one connection for the whole run, as a process has.
class CDisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        server = std::make_unique<ZMTest::CXvfbServer>(kScreenWidth, kScreenHeight);
        ASSERT_TRUE(server->Ready()) << "Xvfb did not start";
        ::setenv("DISPLAY", server->Name().c_str(), 1);
        ASSERT_TRUE(User::Display::Present());
    }
    void TearDown() override { server.reset(); }
    std::unique_ptr<ZMTest::CXvfbServer> server;
};

CDisplayEnvironment* g_environment = nullptr;
const bool g_registered = [] {
    ::testing::AddGlobalTestEnvironment(g_environment = new CDisplayEnvironment);
    return true;
}();

using ZMTest::ClientOnScreen;
using ZMTest::PumpFor;
using ZMTest::PumpUntil;
using ZMTest::XClient;

std::string Hex(std::uint32_t id) { return ZMTest::HexId(id); }

// What a test window saw.
struct CSeen
{
    std::vector<MSG> messages;
    int paints = 0;
    COLORREF colour = RGB(200, 40, 40);
    bool destroyOnClose = false;

    bool Has(UINT message) const
    {
        for (const MSG& m : messages)
            if (m.message == message)
                return true;
        return false;
    }
    bool Has(HWND hwnd, UINT message, WPARAM wParam) const
    {
        for (const MSG& m : messages)
            if (m.hwnd == hwnd && m.message == message && m.wParam == wParam)
                return true;
        return false;
    }
    std::string Chars() const
    {
        std::string text;
        for (const MSG& m : messages)
            if (m.message == WM_CHAR)
                text += static_cast<char>(m.wParam);
        return text;
    }
};
CSeen g_seen;

LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        ++g_seen.paints;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH fill = CreateSolidBrush(GetParent(hwnd) ? RGB(30, 160, 90) : g_seen.colour);
        FillRect(dc, &r, fill);
        DeleteObject(fill);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 8, 8, "Gain", 4);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_CLOSE:
        g_seen.messages.push_back(MSG{hwnd, msg, wParam, lParam, 0, {}, 0});
        if (g_seen.destroyOnClose)
            DestroyWindow(hwnd);
        return 0;
    case WM_ACTIVATE:
    case WM_KILLFOCUS:
    case WM_MOUSELEAVE:
    case WM_SYSCOMMAND:
    case WM_SIZE:
        g_seen.messages.push_back(MSG{hwnd, msg, wParam, lParam, 0, {}, 0});
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

class PresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_seen = CSeen{};
        WNDCLASSA wc{};
        wc.lpfnWndProc = TestProc;
        wc.lpszClassName = "ZMPresenterTest";
        RegisterClassA(&wc);
    }
    void TearDown() override { User::Testing::Reset(); }

    // A captioned, resizable frame whose client area lies at (x, y), width x height.
    static HWND Frame(int x, int y, int width, int height, const char* title = "Presented")
    {
        RECT r{x, y, x + width, y + height};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        HWND h = CreateWindowExA(0, "ZMPresenterTest", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        return h;
    }

    static bool PresentedAsComposed(HWND h, std::string& why) { return ZMTest::PresentedAsComposed(h, why); }

    // A 320 x 200 popup at (200, 150), once it shows what it paints; null when it does not.
    static HWND ShownPopup()
    {
        HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW, "ZMPresenterTest", "", WS_POPUP | WS_VISIBLE, 200, 150, 320, 200,
                                     nullptr, nullptr, nullptr, nullptr);
        if (!popup)
            return nullptr;
        UpdateWindow(popup);
        std::string why;
        const bool shown = PumpUntil([&] { return PresentedAsComposed(popup, why); });
        EXPECT_TRUE(shown) << why;
        return shown ? popup : nullptr;
    }

    static std::string Info(HWND h) { return XClient("xwininfo -id " + Hex(User::Display::PresentedWindow(h))); }
};

TEST_F(PresenterTest, VisibleTopLevelWindowsAreXWindowsShowingWhatTheyPaint)
{
    HWND frame = Frame(100, 80, 300, 200);
    HWND child = CreateWindowExA(0, "ZMPresenterTest", "", WS_CHILD | WS_VISIBLE, 20, 40, 120, 60, frame, nullptr,
                                 nullptr, nullptr);
    HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW, "ZMPresenterTest", "", WS_POPUP | WS_VISIBLE, 600, 500, 120, 40,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(child && popup);
    std::string why;
    ASSERT_TRUE(PumpUntil([&] { return PresentedAsComposed(frame, why); })) << why;
    EXPECT_TRUE(PumpUntil([&] { return PresentedAsComposed(popup, why); })) << why;

    // The managed frame shows its client area with its title; the popup is the window manager's to leave.
    const std::string frameInfo = Info(frame);
    EXPECT_NE(frameInfo.find("\"Presented\""), std::string::npos) << frameInfo;
    EXPECT_NE(frameInfo.find("Absolute upper-left X:  100"), std::string::npos) << frameInfo;
    EXPECT_NE(frameInfo.find("Width: 300"), std::string::npos) << frameInfo;
    EXPECT_NE(frameInfo.find("Override Redirect State: no"), std::string::npos) << frameInfo;
    EXPECT_NE(Info(popup).find("Override Redirect State: yes"), std::string::npos);
    // It takes the focus the window manager gives, and is a normal window; one it owns is a dialog.
    HWND dialog = CreateWindowExA(0, "ZMPresenterTest", "Owned", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 450, 80, 200, 100,
                                  frame, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return User::Display::PresentedWindow(dialog) != 0; }));
    auto prop = [](HWND h, const char* name) {
        return XClient("xprop -id " + Hex(User::Display::PresentedWindow(h)) + " " + name);
    };
    EXPECT_NE(prop(frame, "WM_HINTS").find("accepts input or input focus: True"), std::string::npos)
        << prop(frame, "WM_HINTS");
    EXPECT_NE(prop(frame, "WM_HINTS").find("Initial state is Normal State"), std::string::npos)
        << prop(frame, "WM_HINTS");
    EXPECT_NE(prop(frame, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos);
    EXPECT_NE(prop(dialog, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos)
        << prop(dialog, "_NET_WM_WINDOW_TYPE");
    DestroyWindow(dialog);

    // A repaint reaches the screen; so does a new title.
    g_seen.colour = RGB(20, 20, 220);
    InvalidateRect(frame, nullptr, TRUE);
    SetWindowTextA(frame, "Renamed \xE9");
    EXPECT_TRUE(PumpUntil([&] { return PresentedAsComposed(frame, why); })) << why;
    EXPECT_NE(XClient("xprop -id " + Hex(User::Display::PresentedWindow(frame)) + " _NET_WM_NAME")
                  .find("\"Renamed \xC3\xA9\""),
              std::string::npos);

    // Hidden, made a child, destroyed: unmapped, drawn into its new parent, gone.
    ShowWindow(popup, SW_HIDE);
    PumpFor(50);
    EXPECT_NE(Info(popup).find("Map State: IsUnMapped"), std::string::npos);
    SetParent(popup, frame);
    EXPECT_EQ(User::Display::PresentedWindow(popup), 0u);
    const std::uint32_t xid = User::Display::PresentedWindow(frame);
    DestroyWindow(frame);
    EXPECT_EQ(User::Display::PresentedWindow(frame), 0u);
    int code = 0;
    XClient("xwininfo -id " + Hex(xid), &code);
    EXPECT_NE(code, 0);
}

TEST_F(PresenterTest, XInputReachesTheWindowAsTheWindowSystemsInput)
{
    HWND frame = Frame(200, 150, 320, 240);
    PumpFor(100);
    XClient("xdotool mousemove 230 170 click 1");
    ASSERT_TRUE(PumpUntil([&] { return g_seen.Has(WM_LBUTTONUP); }));
    for (const MSG& m : g_seen.messages) {
        if (m.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(GET_X_LPARAM(m.lParam), 30);
            EXPECT_EQ(GET_Y_LPARAM(m.lParam), 20);
        }
    }
    XClient("xdotool click 4");
    ASSERT_TRUE(PumpUntil([&] { return g_seen.Has(WM_MOUSEWHEEL); }));
    for (const MSG& m : g_seen.messages) {
        if (m.message == WM_MOUSEWHEEL) {
            EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(m.wParam), WHEEL_DELTA);
        }
    }

    // Keys go to the window under the pointer (the server's default focus); letters, a character the
    // keyboard's layout has no key for (given a spare key for the test), and Enter.
    ZMTest::CXTestClient keyboard(std::getenv("DISPLAY"));
    ASSERT_TRUE(keyboard.Ready() && keyboard.MapSpareKey(0xe9)); // eacute
    PumpFor(200);
    SetFocus(frame);
    XClient("xdotool type --delay 20 'a5\xC3\xA9'");
    XClient("xdotool key Return");
    EXPECT_TRUE(PumpUntil([&] { return g_seen.Chars().find('\r') != std::string::npos; })) << g_seen.Chars();
    EXPECT_EQ(g_seen.Chars(), "a5\xE9\r");
    bool enter = false;
    for (const MSG& m : g_seen.messages)
        enter = enter || (m.message == WM_KEYDOWN && m.wParam == VK_RETURN);
    EXPECT_TRUE(enter);
}

TEST_F(PresenterTest, AFloodOfPointerMotionArrivesAsWhereThePointerEnds)
{
    Frame(100, 100, 400, 300);
    PumpFor(100);
    // Ten thousand moves queue up while the window's thread is busy (in runs that fit a command line).
    for (int run = 0; run < 10; ++run) {
        std::string moves = "xdotool";
        for (int i = 0; i < 1000; ++i)
            moves += " mousemove " + std::to_string(150 + i % 200) + " " + std::to_string(150 + (i + run) % 100);
        XClient(moves);
    }
    XClient("xdotool mousemove 333 222");
    ASSERT_TRUE(PumpUntil([&] {
        return !g_seen.messages.empty() && g_seen.messages.back().message == WM_MOUSEMOVE &&
               g_seen.messages.back().lParam == MAKELPARAM(233, 122);
    }));
    size_t count = 0;
    for (const MSG& m : g_seen.messages)
        count += m.message == WM_MOUSEMOVE ? 1 : 0;
    EXPECT_LT(count, 1000u);
}

TEST_F(PresenterTest, TheWindowManagersMovesAndSizesComeBackToTheWindow)
{
    HWND frame = Frame(100, 100, 300, 200);
    PumpFor(100);
    const std::string xid = Hex(User::Display::PresentedWindow(frame));
    XClient("xdotool windowmove " + xid + " 400 300 windowsize " + xid + " 350 220");
    EXPECT_TRUE(PumpUntil([&] {
        const RECT r = ClientOnScreen(frame);
        return r.left == 400 && r.top == 300 && r.right - r.left == 350 && r.bottom - r.top == 220;
    }));
    // The picture the server reads is made again at the new size.
    UpdateWindow(frame);
    std::string why;
    EXPECT_TRUE(PumpUntil([&] { return PresentedAsComposed(frame, why); })) << why;
}

// Under a window manager that frames windows, a window shows where it asks to be, and one that only changes
// its size (a hosted editor following its plug-in, the skin chosen) stays there, resize after resize.
TEST_F(PresenterTest, UnderAWindowManagerAWindowShowsWhereItAsksAndStaysPutWhileItsSizeChanges)
{
    ZMTest::CWindowManager windowManager(std::getenv("DISPLAY"), std::getenv("HOME"));
    ASSERT_TRUE(windowManager.Ready());
    HWND frame = Frame(200, 150, 300, 200);
    const auto placeOnServer = [&] {
        const std::string info = Info(frame);
        const auto number = [&](const char* label) {
            const size_t at = info.find(label);
            return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(label));
        };
        return POINT{number("Absolute upper-left X:"), number("Absolute upper-left Y:")};
    };
    // Framed where it asked to be: a window made again at the place it had (a hosted editor reopened)
    // comes back there.
    PumpFor(500);
    const POINT placed = placeOnServer();
    EXPECT_EQ(placed.x, 200);
    EXPECT_EQ(placed.y, 150);
    const RECT client = ClientOnScreen(frame);
    EXPECT_EQ(client.left, placed.x);
    EXPECT_EQ(client.top, placed.y);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        RECT outer;
        GetWindowRect(frame, &outer);
        const int width = 300 + 30 * i;
        SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left + 30, outer.bottom - outer.top + 20,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(
            PumpUntil([&] { return Info(frame).find("Width: " + std::to_string(width)) != std::string::npos; }));
        PumpFor(200);
        const POINT now = placeOnServer();
        EXPECT_EQ(now.x, placed.x);
        EXPECT_EQ(now.y, placed.y);
        const RECT r = ClientOnScreen(frame);
        EXPECT_EQ(r.left, placed.x);
        EXPECT_EQ(r.top, placed.y);
        EXPECT_EQ(r.right - r.left, width);
    }
    DestroyWindow(frame);
}

TEST_F(PresenterTest, ANativeChildWindowFollowsItsChild)
{
    HWND frame = Frame(100, 100, 400, 300);
    HWND child = CreateWindowExA(0, "ZMPresenterTest", "", WS_CHILD | WS_VISIBLE, 50, 60, 200, 100, frame, nullptr,
                                 nullptr, nullptr);
    PumpFor(50);
    const std::uint32_t id = User::Display::AcquireNativeWindow(child);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(User::Display::AcquireNativeWindow(child), id);
    auto info = [&] { return XClient("xwininfo -id " + Hex(id)); };
    std::string text = info();
    EXPECT_NE(text.find("Absolute upper-left X:  150"), std::string::npos) << text;
    EXPECT_NE(text.find("Absolute upper-left Y:  160"), std::string::npos) << text;
    EXPECT_NE(text.find("Map State: IsViewable"), std::string::npos) << text;

    SetWindowPos(child, nullptr, 10, 20, 120, 80, SWP_NOZORDER);
    text = info();
    EXPECT_NE(text.find("Absolute upper-left X:  110"), std::string::npos) << text;
    EXPECT_NE(text.find("Width: 120"), std::string::npos) << text;
    ShowWindow(child, SW_HIDE);
    EXPECT_NE(info().find("Map State: IsUnMapped"), std::string::npos);

    User::Display::ReleaseNativeWindow(child);
    int code = 0;
    XClient("xwininfo -id " + Hex(id), &code);
    EXPECT_NE(code, 0);
}

TEST_F(PresenterTest, TextOnTheClipboardIsSharedWithOtherXClientsBothWays)
{
    const std::string ansi = "Gain 3,5 dB \xE9";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, ansi.size() + 1);
    std::memcpy(GlobalLock(block), ansi.c_str(), ansi.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    EXPECT_EQ(XClient("xclip -selection clipboard -o"), "Gain 3,5 dB \xC3\xA9");

    // xclip holds the selection until one paste has been served.
    ASSERT_EQ(std::system("printf 'from xclip \\303\\274' | timeout 10 xclip -selection clipboard -loops 1 -i"), 0);
    PumpFor(50);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE text = GetClipboardData(CF_TEXT);
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(text && wide);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "from xclip \xFC");
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(wide))), u"from xclip \u00FC");
    GlobalUnlock(text);
    GlobalUnlock(wide);
    CloseClipboard();
}

TEST_F(PresenterTest, CopyInAnEditControlAndPasteFromAnotherXClientCarryTheText)
{
    InitCommonControls();
    HWND frame = Frame(200, 200, 300, 100);
    HWND edit = CreateWindowExA(0, "Edit", "Gain 3,5 dB \xE9", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 23,
                                frame, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    PumpFor(100);
    const RECT r = ClientOnScreen(edit);
    const std::string at = "mousemove " + std::to_string(r.left + 20) + " " + std::to_string(r.top + 10);
    ZMTest::XClientWhilePumping("xdotool " + at + " click 1 key ctrl+a ctrl+c");
    EXPECT_EQ(GetFocus(), edit);
    std::string copied;
    PumpUntil([&] { return (copied = XClient("xclip -selection clipboard -o")) == "Gain 3,5 dB \xC3\xA9"; }, 2000);
    EXPECT_EQ(copied, "Gain 3,5 dB \xC3\xA9");

    ASSERT_EQ(std::system("printf -- '-12 \\303\\274' | timeout 10 xclip -selection clipboard -loops 1 -i"), 0);
    ZMTest::XClientWhilePumping("xdotool key ctrl+a ctrl+v");
    char text[64] = {};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowTextA(edit, text, sizeof text);
        return std::string(text) == "-12 \xFC";
    })) << text;
}

TEST_F(PresenterTest, AMessageBoxIsAnsweredWithTheKeyboard)
{
    InitCommonControls();
    HWND frame = Frame(100, 100, 500, 300);
    PumpFor(100);
    struct Case
    {
        const char* keys; // xdotool key names
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {"Return", MB_YESNOCANCEL, IDYES},
        {"Escape", MB_YESNOCANCEL, IDCANCEL},
        {"Tab Return", MB_YESNOCANCEL, IDNO},
        {"Right Right Return", MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
        {"Left space", MB_YESNOCANCEL, IDCANCEL}, // wraps past the text
        {"Down Return", MB_OKCANCEL | MB_DEFBUTTON2, IDOK},
        {"n", MB_YESNO, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        bool typed = false;
        User::Testing::SetModalStepHook([&](HWND box) {
            if (typed || !User::Display::PresentedWindow(box))
                return false;
            typed = true;
            RECT r;
            GetWindowRect(box, &r);
            XClient("xdotool mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                    std::to_string((r.top + r.bottom) / 2) + " key --delay 40 " + c.keys);
            return true;
        });
        ZMTest::CModalTimeLimit limit("the message box");
        EXPECT_EQ(MessageBoxA(frame, "Save the changes to the preset?", "ZeltoMix", c.type), c.answer);
        EXPECT_TRUE(typed);
    }
}

TEST_F(PresenterTest, AWindowLargerThanTheScreenShowsWhatFitsAndTakesInput)
{
    // A captioned window is kept within the screen's tracking size; a popup is not.
    HWND frame = CreateWindowExA(0, "ZMPresenterTest", "", WS_POPUP | WS_VISIBLE, 40, 30, 3000, 2000, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    UpdateWindow(frame);
    std::string why;
    EXPECT_TRUE(PumpUntil([&] { return PresentedAsComposed(frame, why); }, 15000)) << why;
    const std::string info = Info(frame);
    EXPECT_NE(info.find("Width: 3000"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 2000"), std::string::npos) << info;
    ZMTest::XClientWhilePumping("xdotool mousemove 1200 1000 click 1");
    ASSERT_TRUE(PumpUntil([&] { return g_seen.Has(WM_LBUTTONUP); }));
    for (const MSG& m : g_seen.messages) {
        if (m.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(m.lParam, MAKELPARAM(1160, 970));
        }
    }
    // A repaint of the whole still reaches the screen.
    g_seen.colour = RGB(20, 120, 20);
    InvalidateRect(frame, nullptr, TRUE);
    UpdateWindow(frame);
    EXPECT_TRUE(PumpUntil([&] { return PresentedAsComposed(frame, why); }, 15000)) << why;
}

// Each put is read by the server after it returns, from the picture the next paint composes into again.
TEST_F(PresenterTest, PutsInQuickSuccessionEachShowTheirOwnPictureThroughResizes)
{
    HWND popup = ShownPopup();
    ASSERT_NE(popup, nullptr);
    std::string why;
    const COLORREF colours[] = {RGB(220, 30, 30), RGB(30, 220, 30), RGB(30, 30, 220), RGB(240, 240, 240)};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // Every third put comes from a new picture, while the old one may still be waiting to be read.
        if (i % 3 == 2)
            SetWindowPos(popup, nullptr, 0, 0, 320 + 16 * i, 200 + 8 * i, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        g_seen.colour = colours[i % 4];
        InvalidateRect(popup, nullptr, TRUE);
        UpdateWindow(popup);
        User::Display::PresentNow();
        EXPECT_TRUE(PresentedAsComposed(popup, why)) << why;
    }
}

// The server answers each of the process's own resizes in turn, after the next one may have been asked: no
// answer takes the window back to a size it has left.
TEST_F(PresenterTest, ResizesInQuickSuccessionEndAtTheLastWithoutGoingBack)
{
    HWND popup = ShownPopup();
    ASSERT_NE(popup, nullptr);
    std::string why;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        g_seen.messages.clear();
        const int left = 300 + 20 * i, last = 340 + 20 * i;
        SetWindowPos(popup, nullptr, 0, 0, left, 180, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(popup, nullptr, 0, 0, last, 220, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateWindow(popup);
        // Both answers are in once the X window has the last size; a little longer lets a late one through.
        ASSERT_TRUE(PumpUntil([&] { return Info(popup).find("Width: " + std::to_string(last)) != std::string::npos; }));
        PumpFor(100);
        RECT r;
        GetWindowRect(popup, &r);
        EXPECT_EQ(r.right - r.left, last);
        EXPECT_EQ(r.bottom - r.top, 220);
        int sizes = 0;
        for (const MSG& m : g_seen.messages)
            if (m.message == WM_SIZE) {
                ++sizes;
                EXPECT_EQ(m.lParam, MAKELPARAM(sizes == 1 ? left : last, sizes == 1 ? 180 : 220))
                    << "WM_SIZE " << sizes << " of the two asked for";
            }
        EXPECT_EQ(sizes, 2);
        EXPECT_TRUE(PresentedAsComposed(popup, why)) << why;
    }
}

// A hung server reads nothing: the thread whose put it has not read yet goes on serving its windows, and the
// picture catches up once the server answers again.
TEST_F(PresenterTest, AServerThatStopsAnsweringLeavesTheThreadServingItsWindows)
{
    static HWND s_frame;
    static int s_ticks;
    s_frame = Frame(100, 100, 300, 200);
    s_ticks = 0;
    UpdateWindow(s_frame);
    std::string why;
    ASSERT_TRUE(PumpUntil([&] { return PresentedAsComposed(s_frame, why); })) << why;
    const pid_t server = g_environment->server->Pid();
    ASSERT_EQ(0, ::kill(server, SIGSTOP));
    // Resumed whatever the thread does meanwhile, so that one held by the server comes back.
    std::thread resume([server] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ::kill(server, SIGCONT);
    });
    const COLORREF colours[] = {RGB(220, 30, 30), RGB(30, 220, 30), RGB(30, 30, 220)};
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        ++s_ticks;
        InvalidateRect(s_frame, nullptr, TRUE);
    });
    PumpFor(1000);
    const int served = s_ticks;
    KillTimer(nullptr, tick);
    resume.join();
    // Fifty ticks at full speed; a thread held by the server sees one or two.
    EXPECT_GE(served, 10);
    g_seen.colour = colours[served % 3];
    InvalidateRect(s_frame, nullptr, TRUE);
    EXPECT_TRUE(PumpUntil([&] { return PresentedAsComposed(s_frame, why); })) << why;
}

// A window manager minimises a window by unmapping it and restores it by mapping it again.
TEST_F(PresenterTest, TheWindowManagerMinimisingAWindowStopsItsPaintsUntilItIsRestored)
{
    static HWND s_frame;
    s_frame = Frame(100, 100, 300, 200);
    UpdateWindow(s_frame);
    std::string why;
    ASSERT_TRUE(PumpUntil([&] { return PresentedAsComposed(s_frame, why); })) << why;
    const std::string xid = Hex(User::Display::PresentedWindow(s_frame));
    const UINT_PTR tick =
        SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) { InvalidateRect(s_frame, nullptr, TRUE); });
    XClient("xdotool windowunmap " + xid);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(s_frame) != FALSE; }));
    PumpFor(100);
    g_seen.paints = 0;
    PumpFor(400);
    EXPECT_EQ(g_seen.paints, 0);
    g_seen.colour = RGB(30, 30, 220);
    XClient("xdotool windowmap " + xid);
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(s_frame); }));
    EXPECT_TRUE(PumpUntil([&] { return PresentedAsComposed(s_frame, why); })) << why;
    EXPECT_GT(g_seen.paints, 0);
    KillTimer(nullptr, tick);
    // A window this process hides and shows again stays as it was.
    ShowWindow(s_frame, SW_HIDE);
    ShowWindow(s_frame, SW_SHOWNOACTIVATE);
    PumpFor(300);
    EXPECT_FALSE(IsIconic(s_frame));
}

TEST_F(PresenterTest, AThreadThatOnlyPeeksStillPresentsWhatItPaints)
{
    HWND frame = Frame(100, 100, 300, 200);
    UpdateWindow(frame);
    g_seen.colour = RGB(20, 20, 220);
    InvalidateRect(frame, nullptr, TRUE);
    UpdateWindow(frame);
    // A loop that never waits for messages, as a busy one does.
    std::string why;
    bool shown = false;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !shown && std::chrono::steady_clock::now() < end;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        shown = PresentedAsComposed(frame, why);
    }
    EXPECT_TRUE(shown) << why;
}

TEST_F(PresenterTest, AWindowClosedWhileItsPopupMenuIsOpenEndsTheMenusLoop)
{
    InitCommonControls();
    ZMTest::CXTestClient other(std::getenv("DISPLAY"));
    ASSERT_TRUE(other.Ready());
    for (const bool fromServer : {true, false}) {
        SCOPED_TRACE(fromServer ? "WM_DELETE_WINDOW from another client" : "DestroyWindow from a timer");
        g_seen.destroyOnClose = true; // as a frame does
        HWND frame = Frame(100, 100, 400, 300);
        PumpFor(100);
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 1, "&Load");
        AppendMenuA(menu, MF_STRING, 2, "&Save");
        HMENU sub = CreatePopupMenu();
        AppendMenuA(sub, MF_STRING, 3, "&Factory");
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Presets");
        bool asked = false;
        User::Testing::SetModalStepHook([&](HWND popup) {
            if (asked || !User::Display::PresentedWindow(popup))
                return false;
            asked = true;
            XClient("xdotool key Down Down Right"); // the sub-menu opens too
            if (fromServer)
                other.AskToClose(User::Display::PresentedWindow(frame));
            else
                SetTimer(frame, 1, 50, [](HWND h, UINT, UINT_PTR, DWORD) { DestroyWindow(h); });
            return true;
        });
        UINT picked = 0;
        {
            ZMTest::CModalTimeLimit limit("the popup menu");
            picked = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, frame, nullptr));
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(picked, 0u);
        EXPECT_FALSE(IsWindow(frame));
        for (HWND top : User::Testing::TopLevelWindows()) {
            char name[16] = {};
            GetClassNameA(top, name, sizeof name);
            EXPECT_STRNE(name, "#32768") << "a menu level outlived its loop";
        }
        DestroyMenu(menu);
        User::Testing::SetModalStepHook(nullptr);
    }
}

// With the keyboard on the pointer's root, as a window manager whose focus follows the pointer leaves it when
// the pointer goes into a window it does not manage, the window under the pointer takes the keys: a popup
// menu opened under the pointer answers them, and its owner stays the active window. The pointer coming
// back into the owner as the menu goes takes no activation from a window the program activated since.
TEST_F(PresenterTest, APopupMenuUnderThePointerAnswersTheKeysWhenTheFocusFollowsThePointer)
{
    InitCommonControls();
    ZMTest::CXTestClient other(std::getenv("DISPLAY"));
    ASSERT_TRUE(other.Ready());
    HWND frame = Frame(100, 100, 400, 300);
    PumpFor(100);
    XClient("xdotool windowfocus --sync " + Hex(User::Display::PresentedWindow(frame)) + " mousemove 170 170");
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == frame; }));
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "&Load");
    AppendMenuA(menu, MF_STRING, 2, "&Save");
    bool asked = false;
    User::Testing::SetModalStepHook([&](HWND popup) {
        if (asked || !User::Display::PresentedWindow(popup))
            return false;
        asked = true;
        xcb_connection_t* c = other.Connection();
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        XClient("xdotool key s"); // the mnemonic of "&Save"
        return true;
    });
    UINT picked = 0;
    {
        ZMTest::CModalTimeLimit limit("the popup menu", std::chrono::seconds(20));
        picked = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, frame, nullptr));
    }
    User::Testing::SetModalStepHook(nullptr);
    DestroyMenu(menu);
    EXPECT_TRUE(asked);
    EXPECT_EQ(picked, 2u) << "the keys did not reach the menu";
    EXPECT_EQ(GetActiveWindow(), frame);
    HWND second = Frame(600, 100, 300, 200, "Second");
    SetActiveWindow(second);
    PumpFor(300);
    EXPECT_EQ(GetActiveWindow(), second);
}

// As the caption's close button: a window tells its user's close from a close of the program's own by the
// command before WM_CLOSE.
TEST_F(PresenterTest, TheWindowManagersCloseComesAsTheCloseCommandThenWMClose)
{
    ZMTest::CXTestClient other(std::getenv("DISPLAY"));
    ASSERT_TRUE(other.Ready());
    g_seen.destroyOnClose = true;
    HWND frame = Frame(100, 100, 300, 200);
    PumpFor(100);
    other.AskToClose(User::Display::PresentedWindow(frame));
    PumpUntil([&] { return !IsWindow(frame); });
    std::vector<UINT> seen;
    for (const MSG& m : g_seen.messages)
        if (m.hwnd == frame && (m.message == WM_SYSCOMMAND || m.message == WM_CLOSE))
            seen.push_back(m.message == WM_SYSCOMMAND ? static_cast<UINT>(m.wParam & 0xFFF0) : m.message);
    EXPECT_EQ(seen, (std::vector<UINT>{SC_CLOSE, WM_CLOSE}));
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(PresenterTest, ThePointerLeavingTheWindowsEndsTheirMouseTracking)
{
    HWND frame = Frame(100, 100, 300, 200);
    PumpFor(100);
    XClient("xdotool mousemove 200 200");
    ASSERT_TRUE(PumpUntil([&] { return g_seen.Has(WM_MOUSEMOVE); }));
    auto track = [&] {
        TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, frame, 0};
        TrackMouseEvent(&t);
    };
    track();
    XClient("xdotool mousemove 900 800");
    EXPECT_TRUE(PumpUntil([&] { return g_seen.Has(WM_MOUSELEAVE); }));

    // While the window holds the capture, the leave waits for its release.
    g_seen.messages.clear();
    XClient("xdotool mousemove 200 200");
    ASSERT_TRUE(PumpUntil([&] { return g_seen.Has(WM_MOUSEMOVE); }));
    track();
    SetCapture(frame);
    XClient("xdotool mousemove 900 800");
    PumpFor(200);
    EXPECT_FALSE(g_seen.Has(WM_MOUSELEAVE));
    ReleaseCapture();
    EXPECT_TRUE(PumpUntil([&] { return g_seen.Has(WM_MOUSELEAVE); }));
}

TEST_F(PresenterTest, KeyboardFocusTakenByAnotherProgramDeactivatesTheWindow)
{
    InitCommonControls();
    HWND frame = Frame(100, 100, 300, 200, "First");
    HWND edit =
        CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 23, frame, nullptr, nullptr, nullptr);
    HWND second = Frame(500, 100, 300, 200, "Second");
    ZMTest::CXTestClient other(std::getenv("DISPLAY"));
    ASSERT_TRUE(other.Ready());
    const xcb_window_t elsewhere = other.CreateWindow(100, 500, 200, 100);
    PumpFor(100);
    auto focusOn = [](std::uint32_t xid) { XClient("xdotool windowfocus --sync " + Hex(xid)); };

    focusOn(User::Display::PresentedWindow(frame));
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == frame; }));
    SetFocus(edit);
    g_seen.messages.clear();
    focusOn(elsewhere);
    EXPECT_TRUE(PumpUntil([&] { return g_seen.Has(frame, WM_ACTIVATE, WA_INACTIVE); }));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    // Back to the program, then from one of its windows to the other: one deactivation, handed on.
    focusOn(User::Display::PresentedWindow(frame));
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == frame; }));
    g_seen.messages.clear();
    focusOn(User::Display::PresentedWindow(second));
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == second; }));
    PumpFor(100);
    std::vector<MSG> deactivations;
    for (const MSG& m : g_seen.messages)
        if (m.message == WM_ACTIVATE && LOWORD(m.wParam) == WA_INACTIVE)
            deactivations.push_back(m);
    ASSERT_EQ(deactivations.size(), 1u);
    EXPECT_EQ(deactivations[0].hwnd, frame);
    EXPECT_EQ(reinterpret_cast<HWND>(deactivations[0].lParam), second);
    EXPECT_EQ(GetActiveWindow(), second);
}

TEST_F(PresenterTest, TheScreenIsTheServersScreen)
{
    EXPECT_TRUE(User::Display::IsPresenting());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), kScreenWidth);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), kScreenHeight);
    const std::string dims = XClient("xdpyinfo");
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    EXPECT_NE(dims.find("resolution:    " + std::to_string(dpi) + "x"), std::string::npos) << dpi << "\n" << dims;
}

// A connection that code in the process opens itself through Xlib (a hosted plug-in's editor) lives through
// the server's loss, as the layer's own does; Xlib alone would end the process. In a child process, on a
// server of its own.
TEST(XlibConnections, AConnectionOpenedThroughXlibOutlivesItsServer)
{
    void* client = dlopen(ZM_XLIB_CLIENT, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(client, nullptr) << dlerror();
    using Open = void* (*)(const char*);
    using RoundTrip = int (*)(void*);
    using Close = void (*)(void*);
    const auto open = reinterpret_cast<Open>(dlsym(client, "ZMTestXlibOpen"));
    const auto roundTrip = reinterpret_cast<RoundTrip>(dlsym(client, "ZMTestXlibRoundTrip"));
    const auto close = reinterpret_cast<Close>(dlsym(client, "ZMTestXlibClose"));
    ASSERT_TRUE(open && roundTrip && close);
    ZMTest::CXvfbServer server(320, 240);
    ASSERT_TRUE(server.Ready());
    int opened[2], stopped[2];
    ASSERT_EQ(::pipe(opened), 0);
    ASSERT_EQ(::pipe(stopped), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(opened[0]);
        ::close(stopped[1]);
        void* display = open(server.Name().c_str());
        const char ready = display && roundTrip(display) >= 0 ? 1 : 0;
        char go = 0;
        if (::write(opened[1], &ready, 1) != 1 || ::read(stopped[0], &go, 1) != 1 || !ready)
            ::_exit(2);
        roundTrip(display);
        roundTrip(display);
        close(display);
        ::_exit(0);
    }
    // Only the child writes its end: a child that ends early ends the read.
    ::close(opened[1]);
    ::close(stopped[0]);
    char ready = 0;
    EXPECT_EQ(::read(opened[0], &ready, 1), 1);
    EXPECT_EQ(ready, 1) << "the child's connection did not open";
    server.Stop();
    const char go = 1;
    // The child may have gone already: no signal for the write into a closed pipe.
    const sighandler_t before = ::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(::write(stopped[1], &go, 1), 1);
    ::signal(SIGPIPE, before);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ::close(opened[0]);
    ::close(stopped[1]);
}

} // namespace
