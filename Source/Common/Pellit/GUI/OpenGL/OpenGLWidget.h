#pragma once
// The OpenGL widget with a camera: a perspective projection set up on every resize and a model transform
// of translation, rotation (three Euler angles) and scale applied on every paint around DrawScene.
// Translation and rotation have defaults and a reset, one event provider per component, and share one
// edit-gesture object, so that parameters bound to them see every change and each gesture's start and
// end. Its mouse controller rotates (left drag, as a trackball), pans (Ctrl or both buttons), moves the
// scene in depth (wheel) and resets the view (right button). GUI thread only.

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/OpenGL/OpenGLWidgetBase.h"

namespace Pellit::GUI::OpenGL {

class COpenGLWidget : public COpenGLWidgetBase
{
public:
    // The three components of a point or a direction.
    struct CVector3
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    // Turns mouse gestures into changes of the widget's transform; every other event goes to the widget's
    // own default target. Lives as a member of the widget.
    class CMouseTarget : public GUI::CMouseTarget
    {
    public:
        explicit CMouseTarget(COpenGLWidget& widget);

        // GUI thread, from the widget's window procedure.
        void OnLeftDown(const IMouseEvent& event) override;
        // GUI thread, from the widget's window procedure.
        void OnLeftUp(const IMouseEvent& event) override;
        // GUI thread, from the widget's window procedure: resets the view, also during a drag.
        void OnRightDown(const IMouseEvent& event) override;
        // GUI thread, from the widget's window procedure: rotates, or pans with Ctrl or both buttons.
        void OnDrag(const IMouseEvent& event) override;
        // GUI thread, from the widget's window procedure: moves the scene in depth within [-10, 0].
        void OnWheel(const IMouseWheelEvent& event) override;

        // GUI thread. A window point on the unit trackball around a centre in window coordinates.
        CVector3 MapToSphere(const Core::C2DPoint& point, const CVector3& centre) const;
        // GUI thread. The point under a window point on the plane of the scene's depth, in eye coordinates.
        CVector3 UnprojectPoint(const Core::C2DPoint& point, const int viewport[4], const double projection[16]) const;
        // Any thread. The Euler angles (radians) of a rotation matrix built as the widget builds it.
        static CVector3 ExtractRotation(const float matrix[16]);

        bool IsDragging() const noexcept { return dragging; }

    private:
        bool dragging = false;
        Core::C2DPoint lastPoint{0, 0};
        COpenGLWidget* widget;
    };

    COpenGLWidget();
    ~COpenGLWidget() override;

    // GUI thread. Each setter of a transform value does nothing for an equal or unordered (NaN) value;
    // otherwise it stores, redraws and, for translation and rotation, notifies that component's events.
    void SetScaleX(float factor) { SetScale(0, factor); }
    void SetScaleY(float factor) { SetScale(1, factor); }
    void SetScaleZ(float factor) { SetScale(2, factor); }
    float GetScaleX() const { return scale[0]; }
    float GetScaleY() const { return scale[1]; }
    float GetScaleZ() const { return scale[2]; }

    // GUI thread. Defaults are only stored; ResetView applies them.
    void SetDefaultTranslationX(float value) { defaultTranslation[0] = value; }
    void SetDefaultTranslationY(float value) { defaultTranslation[1] = value; }
    void SetDefaultTranslationZ(float value) { defaultTranslation[2] = value; }
    // GUI thread. In degrees.
    void SetDefaultRotationX(float degrees) { defaultRotation[0] = DegreesToRadians(degrees); }
    void SetDefaultRotationY(float degrees) { defaultRotation[1] = DegreesToRadians(degrees); }
    void SetDefaultRotationZ(float degrees) { defaultRotation[2] = DegreesToRadians(degrees); }

    void SetTranslationX(float value) { SetTranslation(0, value); }
    void SetTranslationY(float value) { SetTranslation(1, value); }
    void SetTranslationZ(float value) { SetTranslation(2, value); }
    float GetTranslationX() const { return translation[0]; }
    float GetTranslationY() const { return translation[1]; }
    float GetTranslationZ() const { return translation[2]; }
    Core::IEventProvider& GetTranslationXEvents() { return translationEvents[0]; }
    Core::IEventProvider& GetTranslationYEvents() { return translationEvents[1]; }
    Core::IEventProvider& GetTranslationZEvents() { return translationEvents[2]; }

    // GUI thread. In degrees; the change test compares the converted radians.
    void SetRotationX(float degrees) { SetRotation(0, degrees); }
    void SetRotationY(float degrees) { SetRotation(1, degrees); }
    void SetRotationZ(float degrees) { SetRotation(2, degrees); }
    float GetRotationX() const { return RadiansToDegrees(rotation[0]); }
    float GetRotationY() const { return RadiansToDegrees(rotation[1]); }
    float GetRotationZ() const { return RadiansToDegrees(rotation[2]); }
    Core::IEventProvider& GetRotationXEvents() { return rotationEvents[0]; }
    Core::IEventProvider& GetRotationYEvents() { return rotationEvents[1]; }
    Core::IEventProvider& GetRotationZEvents() { return rotationEvents[2]; }

    // GUI thread. The edit gesture shared by the six transform values.
    Core::ICapture& GetCapture() { return capture; }
    // GUI thread. Restores the default translation and rotation, redraws, then notifies all six providers
    // (translation x, y, z, rotation x, y, z), whether or not anything changed.
    void ResetView();

    // GUI thread, from the widget's window procedure.
    IMouseTarget* GetMouseTarget() override { return &mouseController; }

    // The 16 floats (GL's column order) of the rotation by the three angles in radians.
    static void BuildRotationMatrix(const float angles[3], float matrix[16]);
    static float DegreesToRadians(float degrees);
    static float RadiansToDegrees(float radians);

protected:
    // GUI thread, with the context current.
    void InitGL() override;
    // GUI thread, with the context current.
    void RenderFrame() override;
    // GUI thread, inside RenderFrame: the scene in model coordinates. This one draws a test scene.
    virtual void DrawScene();

private:
    void SetScale(int axis, float factor);
    void SetTranslation(int axis, float value);
    void SetRotation(int axis, float degrees);

    float translation[3] = {0.0f, 0.0f, 0.0f};
    float defaultTranslation[3] = {0.0f, 0.0f, 0.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    float defaultRotation[3] = {0.0f, 0.0f, 0.0f};
    CMouseTarget mouseController;
    Core::CEventProvider translationEvents[3];
    Core::CEventProvider rotationEvents[3];
    Core::CCapture capture;
};

} // namespace Pellit::GUI::OpenGL
