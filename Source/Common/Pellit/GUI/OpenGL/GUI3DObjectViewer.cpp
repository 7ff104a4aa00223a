#include "Common/Pellit/GUI/OpenGL/GUI3DObjectViewer.h"

namespace Pellit::GUI::OpenGL {

CGUI3DObjectViewer::CGUI3DObjectViewer(I3DObject* root) : root(root), changed(this, &CGUI3DObjectViewer::OnRootChanged)
{
    root->GetChangeEvents().AddNotify(&changed);
}

CGUI3DObjectViewer::~CGUI3DObjectViewer()
{
    root->GetChangeEvents().RemoveNotify(&changed);
    delete root;
}

void CGUI3DObjectViewer::DrawScene()
{
    if (root->IsVisible())
        root->Draw();
}

} // namespace Pellit::GUI::OpenGL
