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
#include <vector>

#include "Platform/COM/CodePage.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Kernel/Clipboard.h"
#include "Platform/Kernel/GlobalMemory.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/Display.h"
#include "Platform/User/UserTesting.h"
#include "Support/LiveDisplay.h"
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

const bool g_registered = [] {
    ::testing::AddGlobalTestEnvironment(new CDisplayEnvironment);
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
    COLORREF colour = RGB(200, 40, 40);

    bool Has(UINT message) const
    {
        for (const MSG& m : messages)
            if (m.message == message)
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
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_CLOSE:
        g_seen.messages.push_back(MSG{hwnd, msg, wParam, lParam, 0, {}, 0});
        return 0;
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

    // A repaint reaches the screen; so does a new title.
    g_seen.colour = RGB(20, 20, 220);
    InvalidateRect(frame, nullptr, TRUE);
    SetWindowTextA(frame, "Renamed \xE9");
    EXPECT_TRUE(PumpUntil([&] { return PresentedAsComposed(frame, why); })) << why;
    EXPECT_NE(XClient("xprop -id " + Hex(User::Display::PresentedWindow(frame)) + " _NET_WM_NAME")
                  .find("\"Renamed \xC3\xA9\""),
              std::string::npos);

    // Hidden, then destroyed: unmapped, then gone.
    ShowWindow(popup, SW_HIDE);
    PumpFor(50);
    EXPECT_NE(Info(popup).find("Map State: IsUnMapped"), std::string::npos);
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
    // keyboard has no key for, and Enter.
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

} // namespace
