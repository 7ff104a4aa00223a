#pragma once

#include <angelscript.h>

namespace Pellit::AngelScriptEngine {

// Registers the script "array<T>" (also the default array type "T[]") over the add-on's array class,
// whose buffers the engine's memory account counts (ScriptMemory.h). Inserting one element grows the
// buffer geometrically, so a loop of insertLast stays linear. GUI thread.
bool RegisterScriptArrayType(AngelScript::asIScriptEngine* engine);

// The capacity an array of size elements of elementSize bytes reserves to take extra more: the next
// power of two (at least 8), or exactly what it needs when the doubled buffer would pass available bytes
// or the largest array. Any thread.
AngelScript::asUINT GrownCapacity(AngelScript::asUINT size, AngelScript::asUINT extra, size_t elementSize,
                                  size_t available);

} // namespace Pellit::AngelScriptEngine
