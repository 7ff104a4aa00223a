// WGL over the off-screen renderer: pixel formats, contexts bound to window DCs, the multisample
// extension switch, and frames that reach the window's pixels through SwapBuffers.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "Platform/OpenGL/WglTesting.h"
#include "Platform/OpenGL/WinGL.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/UserTesting.h"

namespace {

constexpr const char* kClass = "WglTestWindow";

LRESULT WINAPI Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// Describes a double-buffered RGBA window format. The tests expect ChoosePixelFormat to answer it
// with format 1.
PIXELFORMATDESCRIPTOR Descriptor()
{
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 32;
    return pfd;
}

// Gives each test a fresh 64 by 48 window with its DC, multisampling switched off and the counters
// at zero. Tests create and delete their own contexts.
class WglContexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        User::Testing::Reset();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        // With its own DC the window keeps one device context for life, so the pixel format and
        // the context binding stay attached to the same handle.
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = kClass;
        ASSERT_NE(RegisterClassExA(&wc), 0);
        ::Wgl::Testing::SetMultisampleSupport(0);
        ::Wgl::Testing::ResetCounters();
        // A popup without border or caption has a client area equal to its window size, which lets
        // the tests use 64 by 48 directly as frame coordinates.
        window =
            CreateWindowExA(0, kClass, "gl", WS_POPUP | WS_VISIBLE, 10, 10, 64, 48, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        dc = GetDC(window);
    }
    void TearDown() override
    {
        // Unbinds first, so that no context is current on the DC while it is released and its
        // window destroyed. This also covers tests that stopped early.
        wglMakeCurrent(nullptr, nullptr);
        ReleaseDC(window, dc);
        DestroyWindow(window);
        ::Wgl::Testing::SetMultisampleSupport(0);
        User::Testing::Reset();
    }

    // Chooses and sets the pixel format, then creates a context that the caller must delete. It
    // adds one to the ChoosePixelFormat call count. The checks are EXPECTs because a fatal
    // assertion cannot be used in a function that returns a value.
    HGLRC MakeContext()
    {
        const PIXELFORMATDESCRIPTOR pfd = Descriptor();
        const int format = ChoosePixelFormat(dc, &pfd);
        EXPECT_EQ(format, 1);
        EXPECT_TRUE(SetPixelFormat(dc, format, &pfd));
        return wglCreateContext(dc);
    }

    HWND window = nullptr;
    HDC dc = nullptr;
};

TEST_F(WglContexts, AContextNeedsThePixelFormatOfItsWindow)
{
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "no pixel format set";
    EXPECT_EQ(GetPixelFormat(dc), 0);
    PIXELFORMATDESCRIPTOR wrong = Descriptor();
    // The size field must match the structure, which is 40 bytes, so a descriptor claiming 36 is
    // refused.
    wrong.nSize = 36;
    EXPECT_EQ(ChoosePixelFormat(dc, &wrong), 0);
    HGLRC context = MakeContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(GetPixelFormat(dc), 1);
    // The refused call counts too: one for the wrong descriptor and one inside MakeContext.
    EXPECT_EQ(::Wgl::Testing::ChoosePixelFormatCallCount(), 2u);
    EXPECT_EQ(::Wgl::Testing::LiveContextCount(), 1u);
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_FALSE(wglDeleteContext(context)) << "deleted twice";
    EXPECT_EQ(::Wgl::Testing::LiveContextCount(), 0u);
}

TEST_F(WglContexts, ASwappedFrameShowsInTheWindowTopRowFirst)
{
    HGLRC context = MakeContext();
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(wglGetCurrentContext(), context);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The first binding of a context sets its viewport to the window's size.
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 48);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The top half red: GL's y grows upwards, the window's downwards.
    glEnable(GL_SCISSOR_TEST);
    // The box covers GL rows 24 to 47, the upper half of 48. glClear respects the scissor, so the
    // lower half stays blue.
    glScissor(0, 24, 64, 24);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(SwapBuffers(dc));
    // Window row 5 is GL row 48 - 1 - 5 = 42, inside the red box; row 44 is GL row 3, in the blue
    // half.
    EXPECT_EQ(Paint::Testing::GetComposedPixel(window, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(Paint::Testing::GetComposedPixel(window, 60, 44), RGB(0, 0, 255));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_TRUE(wglDeleteContext(context));
}

TEST_F(WglContexts, TheFrameFollowsTheWindowSizeAtEachBinding)
{
    HGLRC context = MakeContext();
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    // The context is released before the window is resized, so the next binding has to pick up the
    // new size.
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    MoveWindow(window, 10, 10, 100, 30, FALSE);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    // Later bindings leave the viewport alone, so after a resize it has to be set by hand.
    glViewport(0, 0, 100, 30);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(SwapBuffers(dc));
    // The last pixel of the 100 by 30 window; column 99 did not exist in the old 64-pixel frame.
    EXPECT_EQ(Paint::Testing::GetComposedPixel(window, 99, 29), RGB(0, 255, 0));
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
}

TEST_F(WglContexts, AContextCurrentOnAnotherThreadIsRefused)
{
    HGLRC context = MakeContext();
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    // Both results start as TRUE, so a FALSE afterwards must come from the refused calls on the
    // other thread.
    BOOL boundThere = TRUE;
    BOOL deletedThere = TRUE;
    std::thread other([&] {
        boundThere = wglMakeCurrent(dc, context);
        deletedThere = wglDeleteContext(context);
    });
    other.join();
    EXPECT_FALSE(boundThere);
    EXPECT_FALSE(deletedThere);
    // Deleting the calling thread's current context makes none current first.
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(WglContexts, TheMultisampleExtensionOffersWhatTheSwitchAllows)
{
    HGLRC context = MakeContext();
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions, nullptr);
    EXPECT_NE(std::strstr(extensions, "GL_ARB_multisample"), nullptr);
    EXPECT_EQ(wglGetProcAddress("wglChoosePixelFormatARB"), nullptr) << "withdrawn by default";

    // Pairs the sample count the switch allows with the count asked for, and gives the expected
    // number of matches and format. With 4 allowed, asking for 4 yields format 3 and asking for 2
    // yields format 2; with 2 allowed, asking for 4 finds nothing.
    struct Case
    {
        int support;
        int samples;
        UINT count;
        int format;
    };
    const Case cases[] = {{4, 4, 1, 3}, {4, 2, 1, 2}, {2, 4, 0, 0}, {2, 2, 1, 2}};
    for (const Case& c : cases) {
        ::Wgl::Testing::SetMultisampleSupport(c.support);
        // Looked up again for every case, after the switch is set, because the entry point is
        // withheld while multisampling is off. The step through a plain function pointer type
        // avoids a compiler warning about mismatched function types.
        auto choose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(
            reinterpret_cast<void (*)()>(wglGetProcAddress("wglChoosePixelFormatARB")));
        ASSERT_NE(choose, nullptr);
        // A list of attribute and value pairs, ended by a zero attribute.
        const int attributes[] = {WGL_DRAW_TO_WINDOW_ARB,
                                  1,
                                  WGL_SUPPORT_OPENGL_ARB,
                                  1,
                                  WGL_ACCELERATION_ARB,
                                  WGL_FULL_ACCELERATION_ARB,
                                  WGL_COLOR_BITS_ARB,
                                  24,
                                  WGL_ALPHA_BITS_ARB,
                                  8,
                                  WGL_DEPTH_BITS_ARB,
                                  16,
                                  WGL_STENCIL_BITS_ARB,
                                  0,
                                  WGL_DOUBLE_BUFFER_ARB,
                                  1,
                                  WGL_SAMPLE_BUFFERS_ARB,
                                  1,
                                  WGL_SAMPLES_ARB,
                                  c.samples,
                                  0,
                                  0};
        const FLOAT none[] = {0, 0};
        int format = 0;
        // 99 is no expected result, so a count of 0 shows that the call really wrote it.
        UINT count = 99;
        // Finding no match is still a success; the count tells the difference.
        EXPECT_TRUE(choose(dc, attributes, none, 1, &format, &count));
        EXPECT_EQ(count, c.count) << c.support << " " << c.samples;
        // With no match there is no format to compare.
        if (c.count) {
            EXPECT_EQ(format, c.format) << c.support << " " << c.samples;
        }
    }
    EXPECT_EQ(wglGetProcAddress("wglSomethingElse"), nullptr);
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_EQ(wglGetProcAddress("wglChoosePixelFormatARB"), nullptr) << "no current context";
    // A window keeps its format: another one is refused.
    const PIXELFORMATDESCRIPTOR pfd = Descriptor();
    EXPECT_FALSE(SetPixelFormat(dc, 3, &pfd));
    // Setting the format the window already has, chosen in MakeContext, is accepted.
    EXPECT_TRUE(SetPixelFormat(dc, 1, &pfd));
    wglDeleteContext(context);
}

} // namespace
