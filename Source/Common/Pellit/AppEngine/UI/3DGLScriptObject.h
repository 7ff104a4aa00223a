#pragma once

#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/GUI/OpenGL/3DObjectBase.h"

namespace Pellit::AppEngine {

// An object of the 3D view drawn by a skin's render script, inside the object's own transform; the
// script issues the OpenGL calls itself. GUI thread only: the view draws it inside its paint with its
// context current.
class C3DGLScriptObject : public GUI::OpenGL::C3DObjectBase, public virtual Core::IDisconnect
{
public:
    // The command is borrowed (the skin model keeps it) until Disconnect; null draws nothing but the
    // children.
    explicit C3DGLScriptObject(Core::ICommand* renderScript) : renderScript(renderScript) {}

    // Called by the skin model before the command goes: the object draws nothing of its own from then on.
    void Disconnect() override { renderScript = nullptr; }
    // Called by "<id>.Invalidate": the view draws the scene again.
    void Invalidate() { OnChanged(); }

protected:
    // A script that leaves matrices pushed or another matrix mode selected does not move what the view
    // draws after it.
    void DrawContent() override;

private:
    Core::ICommand* renderScript;
};

} // namespace Pellit::AppEngine
