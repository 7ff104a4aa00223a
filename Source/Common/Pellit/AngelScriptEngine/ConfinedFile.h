#pragma once

#include <angelscript.h>

#include <string>
#include <vector>

namespace Pellit::AngelScriptEngine {

// The script library's names, which Debian's build keeps in a namespace of their own.
using namespace AngelScript;

// Resolves path (relative ones against the first folder) with ".." and links followed, and answers
// whether the result lies inside one of the folders, resolved the same way. An empty list allows nothing,
// and neither does a path that ends in a link leading nowhere.
bool ResolveConfinedPath(const std::string& path, const std::vector<std::string>& folders, std::string& resolved);

// Registers the script type "file" with the interface of the library's file add-on, whose open reaches
// only regular files inside the folders of the engine's CASEngine (its user data), opened without
// following a final link and checked again as opened; any other path raises a script exception.
void RegisterConfinedFile(asIScriptEngine* engine);

} // namespace Pellit::AngelScriptEngine
