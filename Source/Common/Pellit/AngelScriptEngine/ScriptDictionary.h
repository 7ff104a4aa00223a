#pragma once

#include <angelscript.h>

namespace Pellit::AngelScriptEngine {

// Registers the script "dictionary" and "dictionaryValue" (string keys to values of any type, with the
// add-on's script interface) over the engine's memory account (ScriptMemory.h): the dictionary, its
// entries and their keys are counted, and an entry past the budget raises the budget's exception. After
// "string" and "array". GUI thread.
bool RegisterScriptDictionaryType(AngelScript::asIScriptEngine* engine);

} // namespace Pellit::AngelScriptEngine
