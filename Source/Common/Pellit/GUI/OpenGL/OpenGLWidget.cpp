/*
 * Keeps the scene's translation, rotation and scale and applies them around DrawScene. The setters
 * store a changed value, ask for a redraw and, except for scale, notify listeners; the next paint
 * then reads the stored values in RenderFrame. Angles are held in radians, while the rotation
 * setters and getters use degrees. BuildRotationMatrix defines what the three angles mean, both
 * for drawing here and for the mouse target, which adds its turns to that matrix.
 */
#include "Common/Pellit/GUI/OpenGL/OpenGLWidget.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace Pellit::GUI::OpenGL {

namespace {
// Two comparisons instead of !=, which would be true for NaN: here a NaN on either side counts as
// no difference.
bool Differs(float a, float b) { return a < b || a > b; }

// Entry (row, column) of a 4 x 4 matrix in GL's column order.
float& At(float m[16], int row, int column) { return m[4 * column + row]; }
float At(const float m[16], int row, int column) { return m[4 * column + row]; }

void Identity(float m[16])
{
    // Indices 0, 5, 10 and 15 are the diagonal.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Computes out = a * b. The output must not be one of the inputs, because entries are written
// while both are still being read.
void Multiply(const float a[16], const float b[16], float out[16])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += At(a, i, k) * At(b, k, j);
            At(out, i, j) = sum;
        }
}
} // namespace

// The mouse target is constructed before the event providers and the capture, which are declared
// after it, so its constructor must not use them through the widget.
COpenGLWidget::COpenGLWidget() : mouseController(*this) {}

COpenGLWidget::~COpenGLWidget() = default;

float COpenGLWidget::DegreesToRadians(float degrees)
{
    return static_cast<float>(static_cast<double>(degrees) * 3.141592653589793 * 0.005555555555555556);
}

float COpenGLWidget::RadiansToDegrees(float radians)
{
    // Both conversions round to float, so an angle set in degrees may read back slightly
    // different.
    return static_cast<float>(static_cast<double>(radians * 180.0f) * 0.3183098861837907);
}

// Computes X * Y * Z, so a vertex is turned about z first, then y, then x. Changing the order or a
// sign here requires the same change in CMouseTarget::ExtractRotation.
void COpenGLWidget::BuildRotationMatrix(const float angles[3], float matrix[16])
{
    const float c1 = std::cos(angles[0]), s1 = std::sin(angles[0]);
    const float c2 = std::cos(angles[1]), s2 = std::sin(angles[1]);
    const float c3 = std::cos(angles[2]), s3 = std::sin(angles[2]);
    float x[16], y[16], z[16], xy[16];
    Identity(x);
    // The sines have the opposite signs to glRotatef's, here and in the two matrices below, so
    // positive angles turn the other way: with z = 90 degrees, (1, 0, 0) goes to (0, -1, 0).
    x[5] = c1;
    x[6] = -s1;
    x[9] = s1;
    x[10] = c1;
    Identity(y);
    y[0] = c2;
    y[2] = s2;
    y[8] = -s2;
    y[10] = c2;
    Identity(z);
    z[0] = c3;
    z[1] = -s3;
    z[4] = s3;
    z[5] = c3;
    Multiply(x, y, xy);
    Multiply(xy, z, matrix);
}

void COpenGLWidget::SetScale(int axis, float factor)
{
    if (!Differs(factor, scale[axis]))
        return;
    scale[axis] = factor;
    // Scale has no event provider, so a change is seen in the redraw alone.
    InvalidateAll();
}

void COpenGLWidget::SetTranslation(int axis, float value)
{
    // Also ends the loop when a listener writes the same value back while being notified.
    if (!Differs(value, translation[axis]))
        return;
    translation[axis] = value;
    InvalidateAll();
    // Comes after the store, so that a listener reading the value gets the new one.
    translationEvents[axis].Notify();
}

void COpenGLWidget::SetRotation(int axis, float degrees)
{
    const float radians = DegreesToRadians(degrees);
    if (!Differs(radians, rotation[axis]))
        return;
    rotation[axis] = radians;
    InvalidateAll();
    rotationEvents[axis].Notify();
}

void COpenGLWidget::ResetView()
{
    // Stores all six values before any notification, so that no listener sees a half-reset view.
    // Scale is left as it is.
    for (int axis = 0; axis < 3; ++axis) {
        rotation[axis] = defaultRotation[axis];
        translation[axis] = defaultTranslation[axis];
    }
    InvalidateAll();
    for (Core::CEventProvider& events : translationEvents)
        events.Notify();
    for (Core::CEventProvider& events : rotationEvents)
        events.Notify();
}

void COpenGLWidget::InitGL()
{
    // Already the new size, because the base class passes WM_SIZE to the widget before calling
    // here.
    const Core::C2DSize size = GetSize();
    ::glViewport(0, 0, size.width, size.height);
    ::glMatrixMode(GL_PROJECTION);
    ::glLoadIdentity();
    // A zero height gives a ratio that is not finite; it is passed on as it is.
    const double aspect = static_cast<double>(static_cast<float>(size.width) / static_cast<float>(size.height));
    ::gluPerspective(45.0, aspect, static_cast<double>(0.1f), 100.0);
    ::glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    ::glMatrixMode(GL_MODELVIEW);
    ::glLoadIdentity();
    ::glClearDepth(1.0);
    ::glEnable(GL_DEPTH_TEST);
    ::glDepthFunc(GL_LEQUAL);
    ::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    ::glEnable(GL_BLEND);
    ::glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ::glShadeModel(GL_SMOOTH);
    ::glEnable(GL_LINE_SMOOTH);
    ::glEnable(GL_POINT_SMOOTH);
    ::glEnable(GL_POLYGON_SMOOTH);
    ::glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    ::glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    ::glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    // Whether or not the pixel format is multisampled.
    ::glEnable(GL_MULTISAMPLE);
}

void COpenGLWidget::RenderFrame()
{
    ::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ::glMatrixMode(GL_MODELVIEW);
    ::glPushMatrix();
    ::glLoadIdentity();
    ::glTranslatef(translation[0], translation[1], translation[2]);
    float matrix[16];
    // Rebuilt from the angles on each paint. Since GL multiplies each new matrix on the right,
    // vertices are scaled first, then rotated, then translated.
    BuildRotationMatrix(rotation, matrix);
    ::glMultMatrixf(matrix);
    ::glScalef(scale[0], scale[1], scale[2]);
    // Runs between push and pop, so the translations it makes do not carry over into the next
    // frame. An override must leave the modelview matrix mode and the stack depth as it found
    // them.
    DrawScene();
    ::glPopMatrix();
}

void COpenGLWidget::DrawScene()
{
    struct Corner
    {
        float x, y, z, r, g, b;
    };
    // Each side: the first base corner with its colour, then the second.
    static constexpr Corner Pyramid[4][2] = {
        {{-1, -1, 1, 0, 1, 0}, {1, -1, 1, 0, 0, 1}},
        {{1, -1, 1, 0, 0, 1}, {1, -1, -1, 0, 1, 0}},
        {{1, -1, -1, 0, 1, 0}, {-1, -1, -1, 0, 0, 1}},
        {{-1, -1, -1, 0, 0, 1}, {-1, -1, 1, 0, 1, 0}},
    };
    ::glTranslatef(-1.5f, 0.0f, 0.0f);
    ::glBegin(GL_TRIANGLES);
    // Four sides without a base. Neighbouring sides give their shared corner the same colour, so
    // the blend from the red apex runs on across the edges.
    for (const auto& side : Pyramid) {
        ::glColor3f(1.0f, 0.0f, 0.0f);
        ::glVertex3f(0.0f, 1.0f, 0.0f);
        for (const Corner& c : side) {
            ::glColor3f(c.r, c.g, c.b);
            ::glVertex3f(c.x, c.y, c.z);
        }
    }
    ::glEnd();

    struct Face
    {
        float r, g, b;
        float corners[4][3];
    };
    static constexpr Face Cube[6] = {
        {0, 1, 0, {{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}}},
        {1, 0.5f, 0, {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}},
        {1, 0, 0, {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}},
        {1, 1, 0, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}},
        {0, 0, 1, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}},
        {1, 0, 1, {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}}},
    };
    ::glTranslatef(3.0f, 0.0f, 0.0f);
    ::glColor3f(0.5f, 0.5f, 1.0f);
    ::glBegin(GL_QUADS);
    // The second translation adds to the first, -1.5 + 3 = 1.5, so the cube spans x from 0.5 to
    // 2.5 and the pyramid from -2.5 to -0.5.
    for (const Face& face : Cube) {
        ::glColor3f(face.r, face.g, face.b);
        for (const auto& corner : face.corners)
            ::glVertex3f(corner[0], corner[1], corner[2]);
    }
    ::glEnd();
}

} // namespace Pellit::GUI::OpenGL
