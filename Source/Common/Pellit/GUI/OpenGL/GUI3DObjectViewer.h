#pragma once
// The skin's 3D view: an OpenGL widget with camera and mouse navigation whose scene is a tree of 3D
// objects under one root it owns. It draws the tree on every paint and redraws whenever the tree reports a
// change, so objects bound to the model follow it live. GUI thread only.

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/GUI/OpenGL/3DObject.h"
#include "Common/Pellit/GUI/OpenGL/OpenGLWidget.h"

namespace Pellit::GUI::OpenGL {

class CGUI3DObjectViewer : public COpenGLWidget
{
public:
    // GUI thread. Takes ownership of the root, which must not be null.
    explicit CGUI3DObjectViewer(I3DObject* root);
    // GUI thread. Stops listening, then deletes the root and with it the whole tree.
    ~CGUI3DObjectViewer() override;
    CGUI3DObjectViewer(const CGUI3DObjectViewer&) = delete;
    CGUI3DObjectViewer& operator=(const CGUI3DObjectViewer&) = delete;

    // GUI thread.
    I3DObject& GetRoot() { return *root; }

protected:
    // GUI thread, inside the paint: the root when it is visible.
    void DrawScene() override;

private:
    void OnRootChanged() { InvalidateAll(); }

    I3DObject* root;
    Core::TCommand<CGUI3DObjectViewer> changed;
};

} // namespace Pellit::GUI::OpenGL
