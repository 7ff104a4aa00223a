#pragma once

#include <angelscript.h>

#include <cstdint>

namespace Pellit::AngelScriptEngine {

// The places a script fills that can each hold a counted reference: elements of arrays of handles or
// objects, dictionary values that hold an object, members of that kind of script class instances, and
// the instances themselves. The library ends the process once any count of its own reaches a million,
// so the engine keeps their number well below: a stack full of handles and every place together stay
// under that count.
namespace ScriptReferences {

constexpr int64_t MaxPlaces = 200000;
constexpr const char* ExceededText = "Script reference budget exceeded";

// Gives engine its count of places. The engine's thread, before scripts run.
void Attach(AngelScript::asIScriptEngine* engine);
// Whether a place of this type holds a counted reference (handles, reference types, and values the
// collector tracks). The script's thread.
bool Counts(AngelScript::asIScriptEngine* engine, int typeId) noexcept;
// Takes count places, or raises the budget's exception on the active context and takes none. The
// script's thread.
bool Take(AngelScript::asIScriptEngine* engine, int64_t count) noexcept;
// Gives count places back. The script's thread.
void Give(AngelScript::asIScriptEngine* engine, int64_t count) noexcept;
// The places taken, and those of the instances of script classes with their members. The script's thread.
int64_t InUse(AngelScript::asIScriptEngine* engine) noexcept;

} // namespace ScriptReferences

} // namespace Pellit::AngelScriptEngine
