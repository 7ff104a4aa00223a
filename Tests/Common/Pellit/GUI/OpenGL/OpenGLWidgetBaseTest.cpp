// The GL widget base: pixel-format probe and window re-creation, the context's life, the driver strings,
// the calls on resize and paint.

#include <cstring>

#include "Common/Pellit/GUI/CustomWidget.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "../GUIStubs.h"
#include "OpenGLTesting.h"
#include "Platform/OpenGL/WglTesting.h"
#include "Platform/Paint/PaintTesting.h"

namespace GUITest {
namespace {

using namespace Pellit;

using OpenGLWidgetBase = GLWidgetFixture;

TEST_F(OpenGLWidgetBase, TheProbeRecreatesTheWindowOnlyForAMultisampledFormat)
{
    // support is the sample count the test driver is set to offer, creates the number of WM_CREATE
    // messages, format the index the widget ends up with, and arbCalls and lastSamples what was
    // asked through the ARB function, -1 meaning no request.
    struct Case
    {
        int support;
        int creates;
        int format;
        unsigned arbCalls;
        int lastSamples;
    };
    const Case cases[] = {
        {0, 1, 1, 0, -1}, // no extension: the plain format stays
        {2, 2, 2, 2, 2},  // 4 refused, 2 taken
        {4, 2, 3, 1, 4},  // 4 taken at once
    };
    for (const Case& c : cases) {
        // Both calls come before the widget is created: the probe runs inside creation, and the
        // counters have to start afresh for each case.
        Wgl::Testing::SetMultisampleSupport(c.support);
        Wgl::Testing::ResetCounters();
        CProbeGLWidget widget;
        Create(widget);
        // Two WM_CREATE messages mean the window was made again: a window's pixel format can be
        // set once, so changing to the multisampled one takes a new window.
        EXPECT_EQ(widget.creates, c.creates) << c.support;
        EXPECT_EQ(widget.GetPixelFormatIndex(), c.format) << c.support;
        EXPECT_EQ(Wgl::Testing::ChoosePixelFormatCallCount(), 1u) << "only the first window chooses";
        EXPECT_EQ(Wgl::Testing::ChoosePixelFormatARBCallCount(), c.arbCalls) << c.support;
        EXPECT_EQ(Wgl::Testing::LastRequestedSamples(), c.lastSamples) << c.support;
        HDC dc = GetDC(widget.GetHandle());
        // The format is also read from the window itself, to show that the widget's index matches
        // what is really set.
        EXPECT_EQ(GetPixelFormat(dc), c.format) << c.support;
        ReleaseDC(widget.GetHandle(), dc);
        EXPECT_TRUE(IsWindow(widget.GetHandle()));
        EXPECT_NE(widget.GetRenderingContext(), nullptr);
        // The widget of the previous case died at the end of its pass, so one context above the
        // starting count is right in each pass.
        EXPECT_EQ(Wgl::Testing::LiveContextCount(), contextsBefore + 1) << "the first window's context went";
        EXPECT_EQ(wglGetCurrentContext(), nullptr) << "nothing stays current";
    }
    EXPECT_EQ(Paint::Testing::OutstandingDCCount(), 0u);
}

TEST_F(OpenGLWidgetBase, ASecondCreationChoosesTheFormatAfresh)
{
    CProbeGLWidget widget;
    Create(widget);
    EXPECT_EQ(widget.GetPixelFormatIndex(), 1);
    // The same object is used again, so a format remembered from the first window, index 1, would
    // show up below instead of 3.
    widget.Destroy();
    Wgl::Testing::SetMultisampleSupport(4);
    Wgl::Testing::ResetCounters();
    ASSERT_TRUE(widget.CreateInWidget(*host));
    EXPECT_EQ(widget.GetPixelFormatIndex(), 3);
    EXPECT_EQ(Wgl::Testing::ChoosePixelFormatCallCount(), 1u);
}

TEST_F(OpenGLWidgetBase, TheContextLivesAsLongAsTheWindowOrTheObject)
{
    {
        CProbeGLWidget widget;
        Create(widget);
        EXPECT_EQ(Wgl::Testing::LiveContextCount(), contextsBefore + 1);
        widget.Destroy();
        EXPECT_EQ(Wgl::Testing::LiveContextCount(), contextsBefore) << "WM_DESTROY deletes it";
        EXPECT_EQ(widget.GetRenderingContext(), nullptr);
    }
    // Kept outside the block to ask about the window after the widget is gone.
    HWND left = nullptr;
    {
        CProbeGLWidget widget;
        Create(widget);
        left = widget.GetHandle();
    }
    EXPECT_FALSE(IsWindow(left));
    EXPECT_EQ(Wgl::Testing::LiveContextCount(), contextsBefore) << "the object released the context it held";
}

TEST_F(OpenGLWidgetBase, TheDriverStringsAreRecordedAtCreation)
{
    CProbeGLWidget widget;
    // Empty strings, not null, before there is a context, so callers need no null test then.
    EXPECT_STREQ(widget.GetVendor(), "");
    EXPECT_STREQ(widget.GetRenderer(), "");
    EXPECT_STREQ(widget.GetVersion(), "");
    Create(widget);
    EXPECT_STRNE(widget.GetVendor(), "");
    EXPECT_STRNE(widget.GetRenderer(), "");
    EXPECT_NE(std::strchr(widget.GetVersion(), '.'), nullptr) << widget.GetVersion();
}

TEST_F(OpenGLWidgetBase, ResizeInitialisesWithTheNewSizeAndPaintRendersAndValidates)
{
    CProbeGLWidget widget;
    Create(widget);
    // Creation may run InitGL more than once, so the resize is measured against this count.
    const int initsAtCreation = widget.inits;
    EXPECT_GE(initsAtCreation, 1);
    widget.SetSize(Core::C2DSize(120, 80));
    EXPECT_EQ(widget.inits, initsAtCreation + 1);
    EXPECT_EQ(widget.sizeAtInit, Core::C2DSize(120, 80));

    widget.InvalidateAll();
    EXPECT_TRUE(Paint(widget));
    // Counted from construction, so 1 also shows that neither creation nor the resize drew a
    // scene.
    EXPECT_EQ(widget.scenes, 1);
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(widget.GetHandle(), &update, FALSE)) << "the paint validated the window";
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(Paint::Testing::OutstandingDCCount(), 0u);
}

TEST_F(OpenGLWidgetBase, WithoutAContextThePaintIsStillValidatedAndNothingIsRecorded)
{
    Wgl::Testing::SetContextCreationFails(true);
    // With 4 samples on offer the probe would normally recreate the window; that creates stays 1
    // is due to the failed context.
    Wgl::Testing::SetMultisampleSupport(4);
    CProbeGLWidget widget;
    Create(widget);
    EXPECT_EQ(widget.GetRenderingContext(), nullptr);
    EXPECT_EQ(widget.creates, 1) << "no extensions without a context, so no probe";
    EXPECT_STREQ(widget.GetVendor(), "") << "GL answered null";
    EXPECT_STREQ(widget.GetVersion(), "");
    widget.InvalidateAll();
    EXPECT_TRUE(Paint(widget));
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(widget.GetHandle(), &update, FALSE));
    EXPECT_EQ(widget.scenes, 1) << "the frame runs, its GL calls without effect";
    EXPECT_EQ(Paint::Testing::OutstandingDCCount(), 0u);
}

TEST_F(OpenGLWidgetBase, ItsWindowsHaveAClassOfTheirOwnWithOwnDC)
{
    GUI::CCustomWidget plain(false);
    plain.SetSize(Core::C2DSize(10, 10));
    ASSERT_TRUE(plain.CreateInWidget(*host));
    CProbeGLWidget widget;
    Create(widget);
    // CS_OWNDC belongs to the window class, so setting it on a shared class would affect other
    // widgets too; hence the separate class.
    EXPECT_EQ(GetClassLongA(plain.GetHandle(), GCL_STYLE) & CS_OWNDC, 0u) << "the shared child class stays plain";
    EXPECT_NE(GetClassLongA(widget.GetHandle(), GCL_STYLE) & CS_OWNDC, 0u);
    char name[256] = {};
    GetClassNameA(widget.GetHandle(), name, sizeof name);
    EXPECT_EQ(Core::CCharString(name), GUI::Win32::MakeModuleName(GUI::OpenGL::COpenGLWidgetBase::ClassSuffix));
}

TEST_F(OpenGLWidgetBase, CreationNeedsAParentWindow)
{
    // A stub without a window behind it: creation has to fail before a WM_CREATE or a context
    // appears.
    CStubWidget parent;
    CProbeGLWidget widget;
    EXPECT_FALSE(widget.CreateInWidget(parent));
    EXPECT_EQ(widget.creates, 0);
    EXPECT_EQ(Wgl::Testing::LiveContextCount(), contextsBefore);
}

} // namespace
} // namespace GUITest
