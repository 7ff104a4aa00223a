// The GL widget's camera and transforms, and its mouse navigation through real input.

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <vector>

#include "OpenGLTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/CountingNotify.h"

namespace GUITest {
namespace {

using namespace Pellit;
using GUI::OpenGL::COpenGLWidget;
using Vector = COpenGLWidget::CVector3;

constexpr float Nan = std::numeric_limits<float>::quiet_NaN();

// Records which of several providers notified, in order.
class COrderRecorder
{
public:
    // One listener per provider: Notify carries no argument, so the slot itself has to know which
    // provider it stands for.
    struct CSlot : Core::INotify
    {
        COrderRecorder* owner = nullptr;
        int index = 0;
        void Notify() override { owner->order.push_back(index); }
    };
    void Listen(std::vector<Core::IEventProvider*> providers)
    {
        // Sized in full before an address is handed out: growing the vector later could move the
        // slots and leave the providers with dangling pointers. A second Listen would also lose
        // the first list of providers.
        slots.resize(providers.size());
        for (size_t i = 0; i < providers.size(); ++i) {
            slots[i].owner = this;
            slots[i].index = static_cast<int>(i);
            providers[i]->AddNotify(&slots[i]);
        }
        this->providers = std::move(providers);
    }
    // Unregisters each slot, so the recorder has to go before the providers do; a test local does,
    // the widget being a member of the fixture.
    ~COrderRecorder()
    {
        for (size_t i = 0; i < providers.size(); ++i)
            providers[i]->RemoveNotify(&slots[i]);
    }
    std::vector<int> order;

private:
    std::vector<CSlot> slots;
    std::vector<Core::IEventProvider*> providers;
};

// The order fixes the indices the tests expect: 0 to 2 are translation x, y, z and 3 to 5 rotation
// x, y, z.
std::vector<Core::IEventProvider*> SixProviders(COpenGLWidget& w)
{
    return {&w.GetTranslationXEvents(), &w.GetTranslationYEvents(), &w.GetTranslationZEvents(),
            &w.GetRotationXEvents(),    &w.GetRotationYEvents(),    &w.GetRotationZEvents()};
}

// The usual right-handed rotations, applied to a point.
Vector RotateX(float a, Vector p)
{
    return {p.x, std::cos(a) * p.y - std::sin(a) * p.z, std::sin(a) * p.y + std::cos(a) * p.z};
}
Vector RotateY(float a, Vector p)
{
    return {std::cos(a) * p.x + std::sin(a) * p.z, p.y, -std::sin(a) * p.x + std::cos(a) * p.z};
}
Vector RotateZ(float a, Vector p)
{
    return {std::cos(a) * p.x - std::sin(a) * p.y, std::sin(a) * p.x + std::cos(a) * p.y, p.z};
}

// Multiplies by a matrix stored in columns, with w taken as 1, so m[12] to m[14] are added as the
// translation. The fourth row is ignored, which holds for matrices made of rotation, scale and
// translation, not for a projection.
Vector Apply(const float m[16], Vector p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

class OpenGLWidgetFixture : public GLWidgetFixture
{
protected:
    // Asks and clears: the region is validated, so a second call reports just what was invalidated
    // in between. Tests also call it for the clearing alone.
    bool Redrawn()
    {
        RECT update{};
        const bool pending = GetUpdateRect(widget.GetHandle(), &update, FALSE) != 0;
        ValidateRect(widget.GetHandle(), nullptr);
        return pending;
    }

    // Screen point of a client point of the widget (host at 100, 100; widget at its origin).
    static void MoveTo(int x, int y)
    {
        User::Testing::MouseMove(100 + x, 100 + y);
        User::Testing::PumpUntilIdle();
    }
    static void Press(User::Testing::Button button)
    {
        User::Testing::MouseDown(button);
        User::Testing::PumpUntilIdle();
    }
    static void Lift(User::Testing::Button button)
    {
        User::Testing::MouseUp(button);
        User::Testing::PumpUntilIdle();
    }

    CProbeGLWidget widget;
};

using OpenGLWidgetCamera = OpenGLWidgetFixture;

TEST_F(OpenGLWidgetCamera, InitGLSetsUpTheCameraAndTheState)
{
    Create(widget);
    widget.SetSize(Core::C2DSize(200, 100));
    GLint viewport[4] = {};
    double projection[16] = {};
    std::vector<GLenum> disabled;
    GLint depthFunc = 0, blendSource = 0, blendTarget = 0, shade = 0;
    GLint hints[4] = {};
    GLfloat clear[4] = {1, 1, 1, 1};
    GLfloat clearDepth = 0;
    // GL queries need a current context, and the widget does not leave its own current after a
    // paint, so the state is read inside the scene and judged afterwards.
    widget.onScene = [&] {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        const GLenum capabilities[] = {GL_DEPTH_TEST,   GL_BLEND,          GL_LINE_SMOOTH,
                                       GL_POINT_SMOOTH, GL_POLYGON_SMOOTH, GL_MULTISAMPLE};
        for (GLenum cap : capabilities)
            if (!glIsEnabled(cap))
                disabled.push_back(cap);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glGetIntegerv(GL_BLEND_SRC, &blendSource);
        glGetIntegerv(GL_BLEND_DST, &blendTarget);
        glGetIntegerv(GL_SHADE_MODEL, &shade);
        glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &hints[0]);
        glGetIntegerv(GL_LINE_SMOOTH_HINT, &hints[1]);
        glGetIntegerv(GL_POLYGON_SMOOTH_HINT, &hints[2]);
        glGetIntegerv(GL_POINT_SMOOTH_HINT, &hints[3]);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    };
    widget.InvalidateAll();
    ASSERT_TRUE(Paint(widget));
    ASSERT_EQ(widget.scenes, 1);

    EXPECT_EQ((std::vector<GLint>(viewport, viewport + 4)), (std::vector<GLint>{0, 0, 200, 100}));
    // gluPerspective (45 degrees, 2, 0.1f, 100).
    const double f = 1.0 / std::tan(22.5 * 3.141592653589793 / 180.0);
    // The near plane is the float 0.1f widened to double, which differs from 0.1 in about the
    // ninth decimal; the expected values use the same number.
    const double nearPlane = 0.1f;
    // With f about 2.4142 and an aspect of 2 this is about 1.2071; element 5 keeps f itself.
    EXPECT_NEAR(projection[0], f / 2.0, 1e-6);
    EXPECT_NEAR(projection[5], f, 1e-6);
    EXPECT_NEAR(projection[10], (100.0 + nearPlane) / (nearPlane - 100.0), 1e-6);
    EXPECT_NEAR(projection[11], -1.0, 1e-9);
    EXPECT_NEAR(projection[14], 2.0 * 100.0 * nearPlane / (nearPlane - 100.0), 1e-6);
    EXPECT_NEAR(projection[15], 0.0, 1e-9);
    EXPECT_TRUE(disabled.empty()) << disabled.size() << " capabilities off, the first " << std::hex
                                  << (disabled.empty() ? 0u : disabled[0]);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_EQ(blendSource, GL_SRC_ALPHA);
    EXPECT_EQ(blendTarget, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(shade, GL_SMOOTH);
    for (GLint hint : hints)
        EXPECT_EQ(hint, GL_NICEST);
    EXPECT_EQ((std::vector<GLfloat>(clear, clear + 4)), (std::vector<GLfloat>{0, 0, 0, 0}));
    EXPECT_EQ(clearDepth, 1.0f);
}

TEST_F(OpenGLWidgetCamera, AZeroHeightPassesItsInfiniteAspectOn)
{
    Create(widget);
    // 200 / 0 is an infinite aspect, and f divided by infinity is exactly 0, hence the exact
    // comparison below.
    widget.SetSize(Core::C2DSize(200, 0));
    EXPECT_EQ(widget.sizeAtInit, Core::C2DSize(200, 0));
    double projection[16] = {};
    // The resize has already run InitGL, so the projection is there without a paint; the context
    // just has to be made current to read it, and released again after.
    widget.MakeCurrent();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    widget.DoneCurrent();
    EXPECT_EQ(projection[0], 0.0) << "the focal factor over an infinite aspect";
    EXPECT_NEAR(projection[5], 1.0 / std::tan(22.5 * 3.141592653589793 / 180.0), 1e-6);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(OpenGLWidgetCamera, AModelPointIsTranslatedRotatedAndScaled)
{
    Create(widget);
    // The values differ from axis to axis, signs included, so a swapped axis or a wrong order of
    // rotations shows up in the matrix.
    widget.SetTranslationX(1);
    widget.SetTranslationY(-2);
    widget.SetTranslationZ(-5);
    widget.SetRotationX(30);
    widget.SetRotationY(-50);
    widget.SetRotationZ(70);
    widget.SetScaleX(2);
    widget.SetScaleY(3);
    widget.SetScaleZ(0.5f);
    float modelView[16] = {};
    GLint depth = 0;
    widget.onScene = [&] {
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    };
    widget.InvalidateAll();
    ASSERT_TRUE(Paint(widget));
    EXPECT_EQ(depth, 2) << "pushed once";

    const float x = COpenGLWidget::DegreesToRadians(30);
    const float y = COpenGLWidget::DegreesToRadians(-50);
    const float z = COpenGLWidget::DegreesToRadians(70);
    for (Vector p : {Vector{1, 0, 0}, Vector{0, 1, 0}, Vector{0.5f, -1, 2}}) {
        // GL applies Rx(-x) Ry(-y) Rz(-z) to the scaled point, then the translation.
        const Vector r = RotateX(-x, RotateY(-y, RotateZ(-z, {2 * p.x, 3 * p.y, 0.5f * p.z})));
        const Vector got = Apply(modelView, p);
        // Scale comes first, on the model point, and translation last, unscaled: +1, -2 and -5
        // appear as they were set.
        EXPECT_NEAR(got.x, r.x + 1, 1e-5);
        EXPECT_NEAR(got.y, r.y - 2, 1e-5);
        EXPECT_NEAR(got.z, r.z - 5, 1e-5);
    }
}

TEST(OpenGLWidgetMatrix, TheRotationMatrixHasItsDocumentedLayout)
{
    // Angles are in radians, in the order x, y, z. The zero row has to give the identity matrix.
    const float angles[][3] = {{0, 0, 0}, {0.3f, -1.1f, 2.5f}, {-2.0f, 0.7f, -0.4f}};
    for (const auto& a : angles) {
        float m[16];
        COpenGLWidget::BuildRotationMatrix(a, m);
        const float c1 = std::cos(a[0]), s1 = std::sin(a[0]), c2 = std::cos(a[1]), s2 = std::sin(a[1]);
        const float c3 = std::cos(a[2]), s3 = std::sin(a[2]);
        // The listing holds the rows of Rz * Ry * Rx one after another. GL reads them as columns,
        // so it applies the transpose, Rx(-x) * Ry(-y) * Rz(-z); this is why stored angles turn
        // the scene the opposite way.
        const float expected[16] = {c2 * c3,
                                    s1 * s2 * c3 - c1 * s3,
                                    c1 * s2 * c3 + s1 * s3,
                                    0,
                                    c2 * s3,
                                    s1 * s2 * s3 + c1 * c3,
                                    c1 * s2 * s3 - s1 * c3,
                                    0,
                                    -s2,
                                    s1 * c2,
                                    c1 * c2,
                                    0,
                                    0,
                                    0,
                                    0,
                                    1};
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m[i], expected[i], 1e-6) << "m[" << i << "]";
    }
    const float quarterY[3] = {0, COpenGLWidget::DegreesToRadians(90), 0};
    float m[16];
    COpenGLWidget::BuildRotationMatrix(quarterY, m);
    // m[8] is -sin(y); at 90 degrees it has to be exactly -1, the value the gimbal lock case of
    // ExtractRotation starts from.
    EXPECT_EQ(m[8], -1.0f);
}

TEST(OpenGLWidgetMatrix, AnglesConvertInTheirOwnPrecision)
{
    // Compared exactly, so the precision of each step matters: here the product is formed in
    // double and rounded once.
    EXPECT_EQ(COpenGLWidget::DegreesToRadians(90), static_cast<float>(90.0 * 3.141592653589793 * 0.005555555555555556));
    const float r = COpenGLWidget::DegreesToRadians(90);
    // The other way, r * 180.0f is rounded to float first and then widened for the last factor. A
    // formula equal on paper can differ in the final bit and fail.
    EXPECT_EQ(COpenGLWidget::RadiansToDegrees(r),
              static_cast<float>(static_cast<double>(r * 180.0f) * 0.3183098861837907));
}

TEST(OpenGLWidgetMatrix, ExtractRotationInvertsTheMatrixAndFoldsGimbalLock)
{
    // The y angles lie between -pi/2 and pi/2 and the others between -pi and pi; beyond that
    // several angle triples give the same matrix, and the round trip need not return the one put
    // in.
    const float angles[][3] = {{0.3f, -1.1f, 2.5f}, {-2.0f, 0.7f, -0.4f}, {1.0f, 0.0f, -3.0f}};
    for (const auto& a : angles) {
        float m[16];
        COpenGLWidget::BuildRotationMatrix(a, m);
        const Vector back = COpenGLWidget::CMouseTarget::ExtractRotation(m);
        EXPECT_NEAR(back.x, a[0], 1e-5);
        EXPECT_NEAR(back.y, a[1], 1e-5);
        EXPECT_NEAR(back.z, a[2], 1e-5);
    }
    // With y at a quarter turn either way, the x and z turns share one axis, so just their
    // combination can be recovered; z is set to 0 and x carries it all.
    struct Case
    {
        float m8;
        float m1, m2;
        float rx, ry;
    };
    const float halfPi = static_cast<float>(3.141592653589793 * 0.5);
    // For m8 = -1, y is pi/2 and x = atan2(0.6, 0.8), about 0.64. For m8 = 1, y is -pi/2 and both
    // elements change sign: atan2(-0.6, -0.8), about -2.50.
    const Case cases[] = {{-1, 0.6f, 0.8f, std::atan2(0.6f, 0.8f), halfPi},
                          {1, 0.6f, 0.8f, std::atan2(-0.6f, -0.8f), -halfPi}};
    for (const Case& c : cases) {
        float m[16] = {};
        m[8] = c.m8;
        m[1] = c.m1;
        m[2] = c.m2;
        const Vector r = COpenGLWidget::CMouseTarget::ExtractRotation(m);
        EXPECT_EQ(r.z, 0.0f);
        EXPECT_EQ(r.y, c.ry);
        EXPECT_FLOAT_EQ(r.x, c.rx);
    }
}

TEST_F(OpenGLWidgetCamera, SettersChangeTestRedrawAndNotifyTheirComponent)
{
    Create(widget);
    Redrawn();
    COrderRecorder recorder;
    recorder.Listen(SixProviders(widget));

    widget.SetTranslationY(0.0f);
    widget.SetRotationZ(0.0f);
    // NaN differs from every value, itself included, so a plain change test would store it and
    // redraw.
    widget.SetTranslationX(Nan);
    widget.SetRotationX(Nan);
    widget.SetScaleX(1.0f);
    widget.SetScaleY(Nan);
    EXPECT_FALSE(Redrawn()) << "equal and NaN values change nothing";
    EXPECT_TRUE(recorder.order.empty());

    widget.SetTranslationY(0.5f);
    widget.SetRotationZ(90.0f);
    EXPECT_TRUE(Redrawn());
    EXPECT_EQ(recorder.order, (std::vector<int>{1, 5}));
    EXPECT_EQ(widget.GetTranslationY(), 0.5f);
    // The angle is kept in radians, so the getter converts back; comparing with a plain 90 could
    // fail by rounding.
    EXPECT_EQ(widget.GetRotationZ(), COpenGLWidget::RadiansToDegrees(COpenGLWidget::DegreesToRadians(90)));

    recorder.order.clear();
    widget.SetScaleZ(2.0f);
    EXPECT_TRUE(Redrawn());
    EXPECT_TRUE(recorder.order.empty()) << "scale has no provider";
    EXPECT_EQ(widget.GetScaleZ(), 2.0f);
}

TEST_F(OpenGLWidgetCamera, ResetViewAppliesTheDefaultsAndNotifiesAllSixInOrder)
{
    Create(widget);
    widget.SetDefaultTranslationZ(-2.0f);
    widget.SetDefaultRotationY(30.0f);
    Redrawn();
    EXPECT_FALSE(Redrawn()) << "defaults show only after a reset";
    EXPECT_EQ(widget.GetTranslationZ(), 0.0f);
    COrderRecorder recorder;
    recorder.Listen(SixProviders(widget));
    widget.ResetView();
    EXPECT_TRUE(Redrawn());
    EXPECT_EQ(recorder.order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(widget.GetTranslationZ(), -2.0f);
    EXPECT_EQ(widget.GetRotationY(), COpenGLWidget::RadiansToDegrees(COpenGLWidget::DegreesToRadians(30)));
    recorder.order.clear();
    widget.ResetView();
    // ResetView does not compare values: a listener may hear of components that stayed the same,
    // unlike with the setters.
    EXPECT_EQ(recorder.order.size(), 6u) << "also when nothing changed";
}

using OpenGLWidgetMouse = OpenGLWidgetFixture;

TEST_F(OpenGLWidgetMouse, TheWheelMovesTheDepthInStepsWithinItsRange)
{
    Create(widget);
    struct Case
    {
        float from;
        int notches;
        bool shift;
        float to;
    };
    // A notch subtracts 0.3, or 0.03 with Shift, and the result is held between -10 and 0: -9.5 -
    // 0.9 = -10.4 becomes -10, and -0.2 + 0.9 = 0.7 becomes 0.
    const Case cases[] = {
        {-9.5f, -3, false, -9.5f + 3 * 0.3f}, // -8.6
        {-9.5f, 3, false, -10.0f},
        {-0.2f, -3, false, 0.0f},
        {-2.0f, 1, true, -2.0f - 0.03f},
    };
    ZMTest::CCountingNotify captures, releases, depth;
    widget.GetCapture().GetCaptureEventProvider().AddNotify(&captures);
    widget.GetCapture().GetReleaseEventProvider().AddNotify(&releases);
    widget.GetTranslationZEvents().AddNotify(&depth);
    MoveTo(50, 50);
    SetFocus(widget.GetHandle()); // the wheel goes to the focus window
    for (const Case& c : cases) {
        widget.SetTranslationZ(c.from);
        depth.Take();
        if (c.shift)
            User::Testing::KeyDown(VK_SHIFT);
        User::Testing::MouseWheel(c.notches * 120);
        User::Testing::PumpUntilIdle();
        if (c.shift)
            User::Testing::KeyUp(VK_SHIFT);
        EXPECT_EQ(widget.GetTranslationZ(), c.to) << c.from << " " << c.notches;
        // One wheel message is one step however many notches it carries: a single depth change
        // inside one capture and release.
        EXPECT_EQ(depth.Take(), 1);
        EXPECT_EQ(captures.Take(), 1);
        EXPECT_EQ(releases.Take(), 1);
    }
    // At the limit a further notch changes nothing.
    widget.SetTranslationZ(0.0f);
    depth.Take();
    // This would go to 0.3 and is held at 0, so the value stays equal and no notification follows.
    User::Testing::MouseWheel(-120);
    User::Testing::PumpUntilIdle();
    EXPECT_EQ(widget.GetTranslationZ(), 0.0f);
    EXPECT_EQ(depth.Take(), 0);
    EXPECT_EQ(captures.Take(), 1) << "the gesture is framed all the same";
    // The counters are locals and die before the widget, which is a fixture member, so they have
    // to be taken out here.
    widget.GetCapture().GetCaptureEventProvider().RemoveNotify(&captures);
    widget.GetCapture().GetReleaseEventProvider().RemoveNotify(&releases);
    widget.GetTranslationZEvents().RemoveNotify(&depth);
}

TEST_F(OpenGLWidgetMouse, ALeftDragRotatesLikeATrackball)
{
    Create(widget);
    // Moves the origin in front of the camera; at 0 it would lie in the camera itself and have no
    // place on the screen to turn about.
    widget.SetTranslationZ(-2.0f);
    ZMTest::CCountingNotify captures, releases;
    widget.GetCapture().GetCaptureEventProvider().AddNotify(&captures);
    widget.GetCapture().GetReleaseEventProvider().AddNotify(&releases);
    COrderRecorder recorder;
    recorder.Listen(SixProviders(widget));

    // The origin projects to the centre (100, 100): drag through it from left to right.
    MoveTo(80, 100);
    Press(User::Testing::Button::Left);
    EXPECT_EQ(captures.Take(), 1);
    // Repeats the press position: two equal points span no rotation axis.
    MoveTo(80, 100);
    EXPECT_TRUE(recorder.order.empty()) << "a drag of zero length does not rotate";
    MoveTo(120, 100);
    Lift(User::Testing::Button::Left);
    EXPECT_EQ(releases.Take(), 1);
    EXPECT_EQ(recorder.order, (std::vector<int>{3, 4, 5}));
    // A positive turn about the eye's y axis, stored through the transposed matrix as a negative angle.
    EXPECT_LT(widget.GetRotationY(), -1.0f);
    EXPECT_NEAR(widget.GetRotationX(), 0.0f, 1e-3);
    EXPECT_NEAR(widget.GetRotationZ(), 0.0f, 1e-3);

    // Idle again: moves change nothing.
    recorder.order.clear();
    MoveTo(150, 150);
    EXPECT_TRUE(recorder.order.empty());
    widget.GetCapture().GetCaptureEventProvider().RemoveNotify(&captures);
    widget.GetCapture().GetReleaseEventProvider().RemoveNotify(&releases);
}

TEST_F(OpenGLWidgetMouse, ACtrlDragPansSoThatThePointStaysUnderTheMouse)
{
    Create(widget);
    widget.SetTranslationZ(-2.0f);
    MoveTo(100, 100);
    User::Testing::KeyDown(VK_CONTROL);
    Press(User::Testing::Button::Left);
    MoveTo(100, 120);
    MoveTo(110, 120);
    Lift(User::Testing::Button::Left);
    User::Testing::KeyUp(VK_CONTROL);
    // At depth 2 the view is 2 * 2 * tan(22.5 degrees) high over 200 pixels.
    const double perPixel = 4.0 * std::tan(22.5 * 3.141592653589793 / 180.0) / 200.0;
    // perPixel is 4 * 0.41421 / 200, about 0.00828, so 20 pixels down give -0.1657 and 10 to the
    // right 0.0828. Client y grows downwards and GL's upwards, hence the minus.
    EXPECT_NEAR(widget.GetTranslationY(), -20 * perPixel, 1e-4) << "moving down lowers the scene";
    EXPECT_NEAR(widget.GetTranslationX(), 10 * perPixel, 1e-4);
    EXPECT_EQ(widget.GetRotationX(), 0.0f);
    EXPECT_EQ(widget.GetRotationY(), 0.0f);
}

TEST_F(OpenGLWidgetMouse, TheRightButtonResetsEvenDuringADragAndThenBothButtonsPan)
{
    Create(widget);
    widget.SetDefaultTranslationZ(-2.0f);
    widget.ResetView();
    MoveTo(60, 100);
    Press(User::Testing::Button::Left);
    MoveTo(90, 110);
    // Without a rotation to undo, the zero after the reset would prove nothing.
    ASSERT_NE(widget.GetRotationY(), 0.0f);
    COrderRecorder recorder;
    recorder.Listen(SixProviders(widget));
    Press(User::Testing::Button::Right);
    EXPECT_EQ(recorder.order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(widget.GetRotationY(), 0.0f);
    auto& target = dynamic_cast<COpenGLWidget::CMouseTarget&>(*widget.GetMouseTarget());
    EXPECT_TRUE(target.IsDragging()) << "the left drag goes on";
    EXPECT_FALSE(widget.GetCapture().IsCaptured()) << "gestures do not nest: the reset's release ended it";

    // Left and right are both down now, so a move that would have rotated pans instead; 20 pixels
    // down lower the scene.
    MoveTo(90, 130);
    EXPECT_LT(widget.GetTranslationY(), 0.0f) << "both buttons pan";
    EXPECT_EQ(widget.GetRotationY(), 0.0f);
    Lift(User::Testing::Button::Right);
    Lift(User::Testing::Button::Left);
    EXPECT_FALSE(target.IsDragging());
}

TEST_F(OpenGLWidgetMouse, DragsWithoutTheLeftButtonChangeNothing)
{
    Create(widget);
    widget.SetTranslationZ(-2.0f);
    for (User::Testing::Button button : {User::Testing::Button::Middle}) {
        MoveTo(60, 100);
        Press(button);
        MoveTo(140, 120);
        Lift(button);
    }
    EXPECT_EQ(widget.GetRotationX(), 0.0f);
    EXPECT_EQ(widget.GetRotationY(), 0.0f);
    EXPECT_EQ(widget.GetTranslationX(), 0.0f);
    EXPECT_EQ(widget.GetTranslationY(), 0.0f);
}

TEST_F(OpenGLWidgetMouse, ATinyWidgetNeitherRotatesNorPans)
{
    Create(widget);
    // At a width of 1 the only client column is x = 0, so the drag runs straight down it, 100
    // pixels, and must still leave the angles at exactly 0.
    widget.SetSize(Core::C2DSize(1, 200));
    MoveTo(0, 50);
    Press(User::Testing::Button::Left);
    MoveTo(0, 150);
    Lift(User::Testing::Button::Left);
    EXPECT_EQ(widget.GetRotationX(), 0.0f);
    EXPECT_EQ(widget.GetRotationY(), 0.0f);
}

TEST_F(OpenGLWidgetMouse, PointsMapOntoTheTrackball)
{
    Create(widget);
    auto& target = dynamic_cast<COpenGLWidget::CMouseTarget&>(*widget.GetMouseTarget());
    // Half of 200 - 1, the middle of pixel coordinates 0 to 199. The point (100, 100) is half a
    // pixel off on each axis, so z stays within 1e-3 of 1.
    const Vector centre{99.5f, 99.5f, 0};
    const Vector middle = target.MapToSphere({100, 100}, centre);
    EXPECT_NEAR(middle.z, 1.0f, 1e-3);
    const Vector outside = target.MapToSphere({300, 100}, centre);
    // A point 200.5 pixels to the right is beyond the sphere: it is brought onto the rim, where z
    // is 0, with length 1.
    EXPECT_EQ(outside.z, 0.0f) << "outside the sphere";
    EXPECT_NEAR(outside.x, 1.0f, 1e-5);
    // With the centre at zero there is no extent to scale by; the answer has to be a unit vector
    // all the same, and a NaN would fail this check.
    const Vector nowhere = target.MapToSphere({0, 0}, Vector{0, 0, 0});
    EXPECT_NEAR(std::sqrt(nowhere.x * nowhere.x + nowhere.y * nowhere.y + nowhere.z * nowhere.z), 1.0f, 1e-6);
}

} // namespace
} // namespace GUITest
