#include "Common/Pellit/GUI/OpenGL/3DObjectBase.h"

#include <GL/gl.h>

#include <algorithm>

namespace Pellit::GUI::OpenGL {

namespace {

// The product of the opacities of the objects being drawn on this thread, outermost to current.
thread_local float drawnOpacity = 1.0f;

} // namespace

float C3DObjectBase::GetDrawnOpacity() noexcept { return drawnOpacity; }

C3DObjectBase::C3DObjectBase() : childChanged(this, &C3DObjectBase::OnChanged) {}

C3DObjectBase::~C3DObjectBase()
{
    for (I3DObject* child : children) {
        child->GetChangeEvents().RemoveNotify(&childChanged);
        delete child;
    }
}

void C3DObjectBase::SetVisible(bool value)
{
    if (value == visible)
        return;
    visible = value;
    changeEvents.Notify();
}

void C3DObjectBase::SetOpacity(float value)
{
    // Equal and unordered values (NaN on either side) change nothing.
    if (!(value < opacity || value > opacity))
        return;
    opacity = value;
    if (visible)
        changeEvents.Notify();
}

void C3DObjectBase::SetPosition(const float value[3])
{
    std::copy(value, value + 3, position);
    changeEvents.Notify();
}

void C3DObjectBase::Draw()
{
    const float outer = drawnOpacity;
    drawnOpacity = outer * opacity;
    ::glPushMatrix();
    ::glTranslatef(position[0], position[1], position[2]);
    DrawContent();
    for (I3DObject* child : children)
        if (child->IsVisible())
            child->Draw();
    ::glPopMatrix();
    drawnOpacity = outer;
}

void C3DObjectBase::AddChild(I3DObject* child)
{
    if (child == nullptr || child == static_cast<I3DObject*>(this) ||
        std::find(children.begin(), children.end(), child) != children.end())
        return;
    children.push_back(child);
    child->GetChangeEvents().AddNotify(&childChanged);
    changeEvents.Notify();
}

void C3DObjectBase::OnChanged()
{
    if (visible)
        changeEvents.Notify();
}

} // namespace Pellit::GUI::OpenGL
