#pragma once

#include <vector>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/GUI/OpenGL/3DObject.h"

namespace Pellit::GUI::OpenGL {

// All of a 3D object but its own geometry. Changes below a hidden object stop there, so hidden subtrees
// cause no redraws; showing or hiding an object always tells its parent.
// GUI thread: the view's thread, which draws it.
class C3DObjectBase : public virtual I3DObject
{
public:
    C3DObjectBase();
    C3DObjectBase(const C3DObjectBase&) = delete;
    C3DObjectBase& operator=(const C3DObjectBase&) = delete;
    // Deletes the children, in order.
    ~C3DObjectBase() override;

    void SetVisible(bool visible) override;
    bool IsVisible() const override { return visible; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return opacity; }
    void SetPosition(const float position[3]) override;
    void Draw() override;
    // Null, the object itself and a child it holds already are refused: each would end in a double delete
    // or an endless draw.
    void AddChild(I3DObject* child) override;
    Core::IEventProvider& GetChangeEvents() override { return changeEvents; }

protected:
    // The object's own geometry, in its local coordinates.
    virtual void DrawContent() = 0;
    // While DrawContent runs: the alpha to draw with, the object's opacity times that of every drawing
    // ancestor, so that an object fades with the group it sits in.
    static float GetDrawnOpacity() noexcept;
    // For a change of the object's own properties or below it: passed on while the object is visible.
    void OnChanged();

private:
    Core::TCommand<C3DObjectBase> childChanged;
    float opacity = 1.0f;
    bool visible = true;
    float position[3] = {0.0f, 0.0f, 0.0f};
    Core::CEventProvider changeEvents;
    std::vector<I3DObject*> children;
};

// The content-less object: the view's root and a group of objects.
class C3DCompositeObject : public C3DObjectBase
{
protected:
    void DrawContent() override {}
};

} // namespace Pellit::GUI::OpenGL
