#pragma once
// Everything drawn in the 3D view: a tree of objects, each drawing itself into the current GL context.
// Every operation: GUI thread (drawing inside the view's paint, with its context current).

#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::GUI::OpenGL {

class I3DObject
{
public:
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // The alpha of the object's colours: 1 opaque, 0 transparent; not clamped.
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    // Translation relative to the parent, {x, y, z}.
    virtual void SetPosition(const float position[3]) = 0;
    // Draws the object and its visible children; the caller tests the object's own visibility.
    virtual void Draw() = 0;
    // Hands the child over: the object deletes it.
    virtual void AddChild(I3DObject* child) = 0;
    // Notified when the object, or something below it, changed.
    virtual Core::IEventProvider& GetChangeEvents() = 0;
    virtual ~I3DObject() = default;
};

} // namespace Pellit::GUI::OpenGL
