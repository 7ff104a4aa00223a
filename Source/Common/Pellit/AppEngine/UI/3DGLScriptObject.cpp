#include "Common/Pellit/AppEngine/UI/3DGLScriptObject.h"

#include <GL/gl.h>

namespace Pellit::AppEngine {

void C3DGLScriptObject::DrawContent()
{
    if (renderScript == nullptr)
        return;
    GLint mode = GL_MODELVIEW;
    ::glGetIntegerv(GL_MATRIX_MODE, &mode);
    ::glMatrixMode(GL_MODELVIEW);
    ::glPushMatrix();
    GLint depth = 0;
    ::glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    renderScript->Execute();
    ::glMatrixMode(GL_MODELVIEW);
    GLint after = depth;
    ::glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
    // Popping our own push too leaves the stack as the view handed it over.
    for (; after >= depth && after > 1; --after)
        ::glPopMatrix();
    ::glMatrixMode(static_cast<GLenum>(mode));
}

} // namespace Pellit::AppEngine
