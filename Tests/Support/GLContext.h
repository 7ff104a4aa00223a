#pragma once
// A hidden window of its own with a GL context current on the calling thread for the object's life, for
// tests that draw with GL outside a widget.

#include <GL/gl.h>

#include "Platform/OpenGL/WinGL.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace ZMTest {

class CCurrentGLContext
{
public:
    CCurrentGLContext(int width, int height)
    {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "ZMTestGLWindow";
        RegisterClassExA(&wc); // fails harmlessly when registered
        window = CreateWindowExA(0, wc.lpszClassName, "gl", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr,
                                 nullptr);
        dc = GetDC(window);
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.cColorBits = 32;
        pfd.cDepthBits = 32;
        SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd);
        context = wglCreateContext(dc);
        current = wglMakeCurrent(dc, context) != 0;
    }
    ~CCurrentGLContext()
    {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        ReleaseDC(window, dc);
        DestroyWindow(window);
    }
    CCurrentGLContext(const CCurrentGLContext&) = delete;
    CCurrentGLContext& operator=(const CCurrentGLContext&) = delete;

    bool IsCurrent() const { return current; }
    HWND Window() const { return window; }
    HDC DC() const { return dc; }

private:
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    bool current = false;
};

} // namespace ZMTest
