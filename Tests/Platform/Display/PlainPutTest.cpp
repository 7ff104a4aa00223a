// The live display on an X server that offers no shared memory: what windows paint reaches the screen in
// plain requests, after repaints and resizes as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Platform/GDI/Gdi.h"
#include "Platform/User/Display.h"
#include "Platform/User/UserTesting.h"
#include "Support/LiveDisplay.h"
#include "Support/XvfbServer.h"

namespace {

COLORREF g_colour = RGB(200, 40, 40);

LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH fill = CreateSolidBrush(g_colour);
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    // A corner apart from the fill, so that a picture shifted or cut at the wrong size differs.
    RECT corner{r.right - 30, r.bottom - 20, r.right, r.bottom};
    FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(hwnd, &ps);
    return 0;
}

TEST(PlainPutTest, WithoutSharedMemoryWindowsShowWhatTheyPaintThroughRepaintsAndResizes)
{
    ZMTest::CXvfbServer server(1024, 768, false);
    ASSERT_TRUE(server.Ready()) << "Xvfb did not start";
    ::setenv("DISPLAY", server.Name().c_str(), 1);
    ASSERT_EQ(ZMTest::XClient("xdpyinfo").find("MIT-SHM"), std::string::npos);
    ASSERT_TRUE(User::Display::Present());

    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintProc;
    wc.lpszClassName = "ZMPlainPutTest";
    RegisterClassA(&wc);
    HWND frame = CreateWindowExA(0, "ZMPlainPutTest", "Plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 320, 240,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    // Painted before each look, so that the picture to compare with is the new one.
    UpdateWindow(frame);
    std::string why;
    EXPECT_TRUE(ZMTest::PumpUntil([&] { return ZMTest::PresentedAsComposed(frame, why); })) << why;

    g_colour = RGB(20, 20, 220);
    InvalidateRect(frame, nullptr, TRUE);
    UpdateWindow(frame);
    EXPECT_TRUE(ZMTest::PumpUntil([&] { return ZMTest::PresentedAsComposed(frame, why); })) << why;

    SetWindowPos(frame, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindow(frame);
    EXPECT_TRUE(ZMTest::PumpUntil([&] { return ZMTest::PresentedAsComposed(frame, why); })) << why;

    DestroyWindow(frame);
    User::Testing::Reset();
}

} // namespace
