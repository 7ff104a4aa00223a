#pragma once
// A native child widget whose window carries an OpenGL rendering context. It picks a multisampled pixel
// format when the driver offers one (re-creating the window, since a window's format is set once), binds
// the context only around each run of GL calls, and leaves the GL work to a subclass: InitGL on every
// resize, RenderFrame on every paint, after which the frame is swapped onto the window. GUI thread only.

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/GUI/Widget.h"
#include "Platform/OpenGL/WinGL.h"

namespace Pellit::GUI::OpenGL {

class COpenGLWidgetBase : public CWidget
{
public:
    // A class of its own: its windows need CS_OWNDC, which the shared child class must not carry.
    static constexpr const char* ClassSuffix = "::_Pellit_GUI_OpenGLWindowClass64_";

    COpenGLWidgetBase() = default;
    // Deletes a context still held: a window that outlives the object is destroyed by the widget base,
    // when this class no longer sees its WM_DESTROY.
    ~COpenGLWidgetBase() override;

    // GUI thread. Creates the window in the parent and sets up GL; false when the (last) creation failed.
    bool CreateInWidget(IWidget& parent) override;
    // GUI thread, from the window procedure.
    void HandleEvent(INativeEvent& event) override;

    // GUI thread. Binds the context to a DC of the window for GL work outside painting; pair with DoneCurrent.
    void MakeCurrent();
    // GUI thread. Unbinds the context and gives the DC back.
    void DoneCurrent();

    // Any thread. The driver's strings as read at the last creation; empty before it or when GL gave none.
    const char* GetVendor() const { return vendor.c_str(); }
    const char* GetRenderer() const { return renderer.c_str(); }
    const char* GetVersion() const { return version.c_str(); }

    // Any thread. The pixel format the window got (0 before creation).
    int GetPixelFormatIndex() const { return pixelFormat; }
    HGLRC GetRenderingContext() const { return context; }

protected:
    // GUI thread, on every WM_SIZE after the widget took the new size, with the context current.
    virtual void InitGL() = 0;
    // GUI thread, on every WM_PAINT with the context current; the frame is swapped right after.
    virtual void RenderFrame() = 0;

private:
    bool CreateWindowInParent(HWND parent);
    void OnCreate(INativeEvent& event);
    void OnDestroy(INativeEvent& event);
    void OnSize(INativeEvent& event);
    void OnPaint(INativeEvent& event);
    void DeleteContext();

    PIXELFORMATDESCRIPTOR descriptor{};
    HGLRC context = nullptr;
    HDC currentDC = nullptr;
    int pixelFormat = -1;
    Core::CCharString vendor;
    Core::CCharString version;
    Core::CCharString renderer;
};

} // namespace Pellit::GUI::OpenGL
