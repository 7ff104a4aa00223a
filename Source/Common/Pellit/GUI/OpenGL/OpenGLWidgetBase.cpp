/*
 * Creates the window with its GL context and binds that context around the subclass's drawing.
 * CreateInWidget prepares the format request, and the WM_CREATE sent during window creation brings
 * control to OnCreate, which sets the format and makes the context. With that first context
 * CreateInWidget can look for a multisampled format; if it finds one, it stores the index in
 * pixelFormat and creates the window again, so that OnCreate takes it over. Later WM_SIZE and
 * WM_PAINT bind the context for InitGL and RenderFrame, and WM_DESTROY deletes it.
 */
#include "Common/Pellit/GUI/OpenGL/OpenGLWidgetBase.h"

#include <GL/gl.h>

#include <cstring>

#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI::OpenGL {

namespace {
// In order of preference: the first count that yields a format ends the search.
constexpr int SampleCounts[] = {4, 2};

void AssignString(Core::CCharString& target, GLenum name)
{
    const GLubyte* text = ::glGetString(name);
    // glGetString returns null when no context is current.
    target = text ? reinterpret_cast<const char*>(text) : "";
}

// Asks the multisample extension for a format with the given samples; 0 when it has none.
int ChooseMultisampleFormat(HDC dc, PFNWGLCHOOSEPIXELFORMATARBPROC choose, int samples)
{
    // Attribute and value pairs, ended by the zeros.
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
                              samples,
                              0,
                              0};
    const FLOAT noFloatAttributes[] = {0.0f, 0.0f};
    int format = 0;
    UINT count = 0;
    // The call can succeed and still match nothing, so the count is tested too. Pixel format
    // indices start at 1, which leaves 0 free to mean none.
    if (choose(dc, attributes, noFloatAttributes, 1, &format, &count) != 0 && count > 0)
        return format;
    return 0;
}
} // namespace

COpenGLWidgetBase::~COpenGLWidgetBase() { DeleteContext(); }

void COpenGLWidgetBase::DeleteContext()
{
    if (context)
        ::wglDeleteContext(context);
    // Cleared so that a repeated call does nothing: creation, WM_DESTROY and the destructor may
    // each come here for the same context.
    context = nullptr;
}

bool COpenGLWidgetBase::CreateWindowInParent(HWND parent)
{
    return CreateChildWindowOfClass(parent, ClassSuffix, true, CS_OWNDC);
}

bool COpenGLWidgetBase::CreateInWidget(IWidget& parent)
{
    HWND parentWindow = parent.GetHandle();
    // A null parent would make a top-level window of a child class.
    if (!parentWindow)
        return false;
    // Tells OnCreate to choose a format from the descriptor. Both must be set before the window is
    // created, because WM_CREATE arrives during that call; the reset also drops a format found in
    // an earlier creation.
    pixelFormat = -1;
    std::memset(&descriptor, 0, sizeof descriptor);
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 32;
    descriptor.iLayerType = PFD_MAIN_PLANE;

    bool created = CreateWindowInParent(parentWindow);
    if (!created)
        return false;
    HWND window = GetHandle();
    HDC dc = ::GetDC(window);
    ::wglMakeCurrent(dc, context);
    // Read from the first window's context; the strings are kept when the window is created again
    // below.
    AssignString(vendor, GL_VENDOR);
    AssignString(renderer, GL_RENDERER);
    AssignString(version, GL_VERSION);

    const GLubyte* extensions = ::glGetString(GL_EXTENSIONS);
    // wglGetProcAddress needs a current context, which is why a complete window has to exist
    // before the multisample function can be asked for.
    auto choose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(
        extensions && std::strstr(reinterpret_cast<const char*>(extensions), "GL_ARB_multisample")
            ? reinterpret_cast<void (*)()>(::wglGetProcAddress("wglChoosePixelFormatARB"))
            : nullptr);
    if (choose) {
        for (int samples : SampleCounts) {
            const int format = ChooseMultisampleFormat(dc, choose, samples);
            if (format == 0)
                continue;
            // Stored before the second creation, whose OnCreate then skips ChoosePixelFormat and
            // sets this index.
            pixelFormat = format;
            ::wglMakeCurrent(nullptr, nullptr);
            // The context is unbound and deleted and the DC given back while their window still
            // exists. The WM_DESTROY that follows then finds no context left to delete.
            DeleteContext();
            ::ReleaseDC(window, dc);
            // Keeps the cleanup below from releasing this DC a second time.
            dc = nullptr;
            Destroy();
            // The result now depends on this second creation; if it fails, the first window is
            // already gone.
            created = CreateWindowInParent(parentWindow);
            break;
        }
    }
    // No multisampled format was found: the first window stays, and just its binding and DC are
    // given up.
    if (dc) {
        ::wglMakeCurrent(nullptr, nullptr);
        ::ReleaseDC(window, dc);
    }
    return created;
}

void COpenGLWidgetBase::MakeCurrent()
{
    HWND window = GetHandle();
    // A second call reuses the DC already held. Calls are not counted, so the first DoneCurrent
    // unbinds the context for an outer pair as well.
    if (!currentDC)
        currentDC = ::GetDC(window);
    ::wglMakeCurrent(currentDC, context);
}

void COpenGLWidgetBase::DoneCurrent()
{
    ::wglMakeCurrent(nullptr, nullptr);
    if (currentDC)
        ::ReleaseDC(GetHandle(), currentDC);
    currentDC = nullptr;
}

void COpenGLWidgetBase::HandleEvent(INativeEvent& event)
{
    switch (event.GetMessageId()) {
    case WM_CREATE:
        OnCreate(event);
        return;
    case WM_DESTROY:
        OnDestroy(event);
        return;
    case WM_SIZE:
        OnSize(event);
        return;
    case WM_PAINT:
        OnPaint(event);
        return;
    default:
        CWidget::HandleEvent(event);
    }
}

void COpenGLWidgetBase::OnCreate(INativeEvent& event)
{
    // The base class goes first and may refuse the window: a result of -1 makes window creation
    // fail, so no context is made for it.
    CWidget::HandleEvent(event);
    if (event.GetResult() == -1) {
        event.SetResult(-1);
        return;
    }
    HWND window = event.GetWindowHandle();
    HDC dc = ::GetDC(window);
    // On a second creation the index is already that of the multisampled format.
    if (pixelFormat == -1)
        pixelFormat = ::ChoosePixelFormat(dc, &descriptor);
    ::SetPixelFormat(dc, pixelFormat, &descriptor);
    // A context left from a window that went without its WM_DESTROY reaching this class.
    DeleteContext();
    context = ::wglCreateContext(dc);
    ::ReleaseDC(window, dc);
    event.SetResult(0);
}

void COpenGLWidgetBase::OnDestroy(INativeEvent& event)
{
    // Work left open by MakeCurrent is ended first, so that the context is not current when
    // deleted and the DC goes back before the base class handles the message.
    if (currentDC)
        DoneCurrent();
    DeleteContext();
    CWidget::HandleEvent(event);
}

void COpenGLWidgetBase::OnSize(INativeEvent& event)
{
    // The base class has to take the new size first, because InitGL may read it through GetSize.
    CWidget::HandleEvent(event);
    HWND window = event.GetWindowHandle();
    HDC dc = ::GetDC(window);
    ::wglMakeCurrent(dc, context);
    InitGL();
    ::wglMakeCurrent(nullptr, nullptr);
    ::ReleaseDC(window, dc);
}

void COpenGLWidgetBase::OnPaint(INativeEvent& event)
{
    HWND window = event.GetWindowHandle();
    // The empty BeginPaint and EndPaint pair marks the window as painted; without it Windows would
    // keep sending WM_PAINT. Doing this before RenderFrame keeps an invalidation made while
    // drawing, which then leads to another paint. The frame itself goes through a DC from GetDC,
    // which is not clipped to the update region.
    PAINTSTRUCT paint;
    ::BeginPaint(window, &paint);
    ::EndPaint(window, &paint);
    HDC dc = ::GetDC(window);
    ::wglMakeCurrent(dc, context);
    RenderFrame();
    ::SwapBuffers(dc);
    ::wglMakeCurrent(nullptr, nullptr);
    ::ReleaseDC(window, dc);
    event.SetResult(0);
}

} // namespace Pellit::GUI::OpenGL
