/*
 * Checks that a surface built on a window's device context gives the context back when destroyed,
 * both for a directly constructed CDrawSurface and for one from CreateBitmapSurface. Pixels are
 * read through the raw context while the surface still exists.
 */
#include <gtest/gtest.h>

#include "Common/Pellit/Graphics/BitmapSurface.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

using namespace Pellit::Graphics;
using Pellit::Core::C2DPoint;

TEST(WindowSurfaceTest, WindowContextsAreReleasedNotDeleted)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "GraphicsSurfaceTest";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "GraphicsSurfaceTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HDC context = GetDC(window);
    ASSERT_NE(context, nullptr);
    {
        CDrawSurface surface(context);
        surface.SetColor(CColor(255, 0, 0));
        surface.DrawPoint(C2DPoint(3, 4));
        // A COLORREF holds red in its lowest byte, so pure red reads as 0x0000FF and the blue
        // below as 0xFF0000.
        EXPECT_EQ(GetPixel(context, 3, 4), 0x0000FFu);
    }
    EXPECT_EQ(GetObjectType(context), 0u) << "the window system took the context back";

    // A window context draws into the window's backing DIB: the factory gives it a DIB surface.
    HDC again = GetDC(window);
    IAdaptedDrawSurface* surface = CreateBitmapSurface(again);
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->GetBitmap(), nullptr);
    surface->SetColor(CColor(0, 0, 255));
    surface->DrawLine(C2DPoint(0, 9), C2DPoint(5, 9));
    // The line's end point is drawn too, unlike with a plain GDI LineTo.
    EXPECT_EQ(GetPixel(again, 5, 9), 0xFF0000u) << "written straight into the window's pixels";
    delete surface;
    // A handle that is no longer valid has object type 0.
    EXPECT_EQ(GetObjectType(again), 0u);
    DestroyWindow(window);
}
