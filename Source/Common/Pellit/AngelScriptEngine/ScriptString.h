#pragma once

#include <string>

namespace Pellit::AngelScriptEngine {

// A "const string &in" argument of a native function as the script library passes it. The library keeps
// value-type locals on its script stack at 4-byte boundaries, so the string may sit where a reference to
// it would be misaligned; native functions take this instead and read the text through ScriptString.
using ScriptStringArgument = const void*;

// The text of the string at argument (null reads as empty). Any thread.
std::string ScriptString(ScriptStringArgument argument);

} // namespace Pellit::AngelScriptEngine
