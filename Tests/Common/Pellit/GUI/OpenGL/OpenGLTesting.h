#pragma once
// A GL widget that records what the base asked of it, inside the host window of HostWindowFixture.

#include <functional>

#include "../HostWindowFixture.h"
#include "Common/Pellit/GUI/OpenGL/OpenGLWidget.h"
#include "Platform/OpenGL/WglTesting.h"
#include "Platform/Paint/WinPaint.h"

namespace GUITest {

class CProbeGLWidget : public Pellit::GUI::OpenGL::COpenGLWidget
{
public:
    void HandleEvent(Pellit::GUI::INativeEvent& event) override
    {
        if (event.GetMessageId() == WM_CREATE)
            ++creates;
        COpenGLWidget::HandleEvent(event);
    }

    int creates = 0;
    int inits = 0;
    int scenes = 0;
    Pellit::Core::C2DSize sizeAtInit;
    std::function<void()> onScene;

protected:
    void InitGL() override
    {
        ++inits;
        sizeAtInit = GetSize();
        COpenGLWidget::InitGL();
    }
    void DrawScene() override
    {
        ++scenes;
        if (onScene)
            onScene();
    }
};

class GLWidgetFixture : public HostWindowFixture
{
protected:
    void SetUp() override
    {
        HostWindowFixture::SetUp();
        Wgl::Testing::SetMultisampleSupport(0);
        Wgl::Testing::ResetCounters();
        contextsBefore = Wgl::Testing::LiveContextCount();
    }
    void TearDown() override
    {
        Wgl::Testing::SetMultisampleSupport(0);
        Wgl::Testing::SetContextCreationFails(false);
        HostWindowFixture::TearDown();
    }

    // A widget of 200 x 200 at the host's origin, created.
    void Create(CProbeGLWidget& widget)
    {
        widget.SetSize(Pellit::Core::C2DSize(200, 200));
        ASSERT_TRUE(widget.CreateInWidget(*host));
    }
    // Paints the widget now; answers whether it had something to paint.
    static bool Paint(Pellit::GUI::IWidget& widget)
    {
        RECT update{};
        const bool pending = GetUpdateRect(widget.GetHandle(), &update, FALSE) != 0;
        UpdateWindow(widget.GetHandle());
        return pending;
    }

    std::size_t contextsBefore = 0;
};

} // namespace GUITest
