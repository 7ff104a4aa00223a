#pragma once

#include <angelscript.h>

namespace Pellit::AngelScriptEngine {

// The script library's names, which Debian's build keeps in a namespace of their own.
using namespace AngelScript;

// GUI thread: registers the immediate-mode GL 1.1 interface (types, tokens, scalar entry points and
// the four light and material setters over arrays) into the engine's current default namespace. The
// functions act on whatever rendering context is current on the calling thread. Does nothing when
// the script library was built without native calling conventions.
void RegisterOpenGLBinding(asIScriptEngine* engine);

} // namespace Pellit::AngelScriptEngine
