/*
 * Turns mouse drags, clicks and wheel steps into changes of the widget's translation and rotation.
 * OnLeftDown opens the widget's edit gesture and records a start point, each OnDrag applies the
 * step from lastPoint to the current point and moves lastPoint on, and OnLeftUp closes the
 * gesture. A pan compares two points that UnprojectPoint puts on the scene's depth plane. A
 * rotation compares two points that MapToSphere puts on a trackball, multiplies the turn between
 * them onto the current rotation matrix and reads Euler angles back with ExtractRotation, which
 * must stay the inverse of COpenGLWidget::BuildRotationMatrix.
 */
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "Common/Pellit/GUI/OpenGL/OpenGLWidget.h"

namespace Pellit::GUI::OpenGL {

namespace {
// Below this length a vector counts as zero.
constexpr double Epsilon = 4.37114e-05;
constexpr double Pi = 3.141592653589793;
// Given to GLU as the modelview matrix, so that its object coordinates are eye coordinates, the
// space in which the widget's translation is expressed.
constexpr double IdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Core::C2DPoint PositionOf(const IMouseEvent& event)
{
    Core::C2DPoint point;
    event.GetPosition(point);
    return point;
}
} // namespace

// The call is qualified because the widget's own GetMouseTarget returns this very object, and
// forwarding to it would never leave this class.
COpenGLWidget::CMouseTarget::CMouseTarget(COpenGLWidget& widget)
    : GUI::CMouseTarget(widget.CWidget::GetMouseTarget()),
      widget(&widget)
{}

void COpenGLWidget::CMouseTarget::OnLeftDown(const IMouseEvent& event)
{
    // Stays open until OnLeftUp, so that the changes of the whole drag fall inside one gesture.
    widget->capture.Capture();
    lastPoint = PositionOf(event);
    dragging = true;
}

void COpenGLWidget::CMouseTarget::OnLeftUp(const IMouseEvent&)
{
    dragging = false;
    widget->capture.Release();
}

void COpenGLWidget::CMouseTarget::OnRightDown(const IMouseEvent&)
{
    // Brackets the reset, so that listeners see its six notifications as one edit.
    widget->capture.Capture();
    widget->ResetView();
    widget->capture.Release();
}

void COpenGLWidget::CMouseTarget::OnDrag(const IMouseEvent& event)
{
    if (!dragging)
        return;
    const Core::C2DPoint current = PositionOf(event);
    const Core::C2DSize size = widget->GetSize();
    // MapToSphere divides by width - 1 and height - 1, so a size of 1 would divide by zero. The
    // point still moves on, so that the drag does not jump once the widget has grown.
    if (size.width <= 1 || size.height <= 1) {
        lastPoint = current;
        return;
    }
    // Without a context GL leaves these as they are.
    int viewport[4] = {0, 0, size.width, size.height};
    double projection[16];
    for (int i = 0; i < 16; ++i)
        projection[i] = IdentityMatrix[i];
    widget->MakeCurrent();
    ::glGetIntegerv(GL_VIEWPORT, viewport);
    ::glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // Unbound before the setters below run, so that their listeners are not called with the
    // context bound here.
    widget->DoneCurrent();

    // Tested on every move: a drag can change between panning and rotating midway, since both
    // paths leave lastPoint at the current point.
    const bool pan = event.IsModifierDown(ModifierControl) ||
                     (event.IsButtonDown(MouseButtonLeft) && event.IsButtonDown(MouseButtonRight));
    if (pan) {
        const CVector3 from = UnprojectPoint(lastPoint, viewport, projection);
        const CVector3 to = UnprojectPoint(current, viewport, projection);
        widget->SetTranslationX(widget->translation[0] + (to.x - from.x));
        // Window y grows downwards but GLU's grows upwards. The points are unprojected unflipped,
        // so their y difference has the wrong sign and is subtracted.
        widget->SetTranslationY(widget->translation[1] - (to.y - from.y));
        lastPoint = current;
        return;
    }

    double wx = 0.0, wy = 0.0, wz = 0.0;
    ::gluProject(widget->translation[0], widget->translation[1], widget->translation[2], IdentityMatrix, projection,
                 viewport, &wx, &wy, &wz);
    // The trackball is centred on the scene's origin as it appears in the window. GLU counts y
    // from the bottom, so it is flipped: with a viewport height of 600, wy = 200 becomes 400 from
    // the top.
    const CVector3 centre{static_cast<float>(wx),
                          static_cast<float>(static_cast<double>(static_cast<float>(viewport[3])) - wy), 0.0f};
    const CVector3 a = MapToSphere(lastPoint, centre);
    const CVector3 b = MapToSphere(current, centre);
    float d = a.x * b.x + a.y * b.y + a.z * b.z;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    if (d >= 1.0f)
        d = 1.0f;
    if (d <= -1.0f)
        d = -1.0f;
    const float angle = std::acos(d);
    CVector3 axis{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // The cross product is near zero when both points map to almost the same direction. It then
    // gives no usable axis, so the rotation stays as it is.
    if (static_cast<double>(length) > Epsilon) {
        const float inverse = 1.0f / length;
        axis = {axis.x * inverse, axis.y * inverse, axis.z * inverse};
        const float degrees = static_cast<float>(static_cast<double>(angle * 180.0f) * 0.3183098861837907);
        float matrix[16];
        BuildRotationMatrix(widget->rotation, matrix);
        // Starts as the current rotation, so that the angles keep their orientation if GL writes
        // nothing into it.
        float result[16];
        for (int i = 0; i < 16; ++i)
            result[i] = matrix[i];
        widget->MakeCurrent();
        ::glMatrixMode(GL_MODELVIEW);
        ::glPushMatrix();
        ::glLoadIdentity();
        ::glRotatef(degrees, axis.x, axis.y, axis.z);
        ::glMultMatrixf(matrix);
        ::glGetFloatv(GL_MODELVIEW_MATRIX, result);
        // The GL calls computed turn * matrix: the new turn acts after the existing rotation,
        // about the eye's axes, so the scene follows the mouse however it is already turned.
        const CVector3 angles = ExtractRotation(result);
        // Stored directly, as these are radians and SetRotation takes degrees. All three are in
        // place before the first notification, so a listener reading another angle gets the new
        // one.
        widget->rotation[0] = angles.x;
        widget->rotation[1] = angles.y;
        widget->rotation[2] = angles.z;
        ::glPopMatrix();
        widget->DoneCurrent();
        widget->InvalidateAll();
        for (Core::CEventProvider& events : widget->rotationEvents)
            events.Notify();
    }
    lastPoint = current;
}

void COpenGLWidget::CMouseTarget::OnWheel(const IMouseWheelEvent& event)
{
    widget->capture.Capture();
    const float step = event.IsModifierDown(ModifierShift) ? 0.03f : 0.3f;
    // A positive delta moves the scene away from the eye: from z = -5, a delta of 1 gives -5.3, or
    // -5.03 with Shift.
    float z = widget->translation[2] - static_cast<float>(event.GetDelta()) * step;
    if (z <= -10.0f)
        z = -10.0f;
    if (z >= 0.0f)
        z = 0.0f;
    // At either limit a further step is clamped back to the same value and causes neither a redraw
    // nor a notification.
    if (z < widget->translation[2] || z > widget->translation[2]) {
        widget->translation[2] = z;
        widget->InvalidateAll();
        widget->translationEvents[2].Notify();
    }
    widget->capture.Release();
}

COpenGLWidget::CVector3 COpenGLWidget::CMouseTarget::MapToSphere(const Core::C2DPoint& point,
                                                                 const CVector3& centre) const
{
    const Core::C2DSize size = widget->GetSize();
    // Half the widget's width is one sphere radius: at width 201 with the centre at x = 100, a
    // point at x = 150 gives 0.5. The factor for y is negative to make it point upwards.
    const float x = (static_cast<float>(point.x) - centre.x) * 2.0f / static_cast<float>(size.width - 1);
    const float y = (static_cast<float>(point.y) - centre.y) * -2.0f / static_cast<float>(size.height - 1);
    const float d = 1.0f - x * x - y * y;
    // Points outside the unit circle get z = 0 and are pulled back to its rim by the normalization
    // below, so dragging out there turns the scene about the viewing axis.
    const float z = d > 0.0f ? std::sqrt(d) : 0.0f;
    const float length = std::sqrt(x * x + y * y + z * z);
    if (static_cast<double>(length) > Epsilon) {
        const float inverse = 1.0f / length;
        return {x * inverse, y * inverse, z * inverse};
    }
    return {0.0f, 0.0f, 0.0f};
}

COpenGLWidget::CVector3 COpenGLWidget::CMouseTarget::UnprojectPoint(const Core::C2DPoint& point, const int viewport[4],
                                                                    const double projection[16]) const
{
    double nx = 0.0, ny = 0.0, nz = 0.0, fx = 0.0, fy = 0.0, fz = 0.0;
    const double px = static_cast<float>(point.x);
    const double py = static_cast<float>(point.y);
    ::gluUnProject(px, py, 0.0, IdentityMatrix, projection, viewport, &nx, &ny, &nz);
    ::gluUnProject(px, py, 1.0, IdentityMatrix, projection, viewport, &fx, &fy, &fz);
    const float depth = widget->translation[2];
    CVector3 result{0.0f, 0.0f, depth};
    // Intersects the line from the near to the far plane with z = depth. With near -0.1, far -100
    // and depth -10, t is 9.9 / 99.9, about 0.099. If the ends have equal z, x and y stay 0, so
    // two such points give no pan.
    if (nz < fz || nz > fz) {
        const float t = static_cast<float>((nz - depth) / (nz - fz));
        result.x = static_cast<float>((fx - nx) * t + nx);
        result.y = static_cast<float>((fy - ny) * t + ny);
    }
    return result;
}

COpenGLWidget::CVector3 COpenGLWidget::CMouseTarget::ExtractRotation(const float m[16])
{
    CVector3 angles;
    if (m[8] != -1.0f && m[8] != 1.0f) {
        // In the matrix of BuildRotationMatrix, m[8] is -sin y, m[9] and m[10] are sin x and cos x
        // times cos y, and m[4] and m[0] are sin z and cos z times cos y. The factor k cancels the
        // sign of cos y.
        angles.y = -std::asin(m[8]);
        const float k = std::cos(angles.y) >= 0.0f ? 1.0f : -1.0f;
        angles.x = std::atan2(k * m[9], k * m[10]);
        angles.z = std::atan2(k * m[4], k * m[0]);
    } else {
        // Gimbal lock: the rotation about z is folded into the one about x.
        angles.z = 0.0f;
        angles.y = static_cast<float>(-static_cast<double>(m[8]) * Pi * 0.5);
        // With y at +90 degrees just x - z can be recovered, at -90 degrees just x + z. For
        // example x = 50, y = 90, z = 20 comes back as x = 30, y = 90, z = 0, which is the same
        // orientation.
        angles.x = m[8] == -1.0f ? std::atan2(m[1], m[2]) : std::atan2(-m[1], -m[2]);
    }
    return angles;
}

} // namespace Pellit::GUI::OpenGL
