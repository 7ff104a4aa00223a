#pragma once
// Presets from the command line, as the editor's presets menu loads them: a factory preset by the name
// the module lists, or a preset file (a user preset, NAME.preset) given as the state it holds. Main thread.

#include <string>
#include <vector>

#include "Platform/DirectShow/TestHost.h"

namespace ZeltomixHost {

// The module's factory presets in its own order; false when the filter has no preset list.
bool FactoryPresetNames(DirectShowHost::CFilterHost& host, std::vector<std::string>& names);

// Loads NAME (a factory preset, compared without case) or FILE (a preset file: a path with a '/' or
// ending in ".preset"). False with a reason naming the accepted forms; the filter is then as it was.
bool LoadPreset(DirectShowHost::CFilterHost& host, const std::string& preset, std::string& error);

// 'info MODULE --presets': one "index<TAB>name" line per factory preset.
bool PrintFactoryPresets(DirectShowHost::CFilterHost& host, std::string& error);

} // namespace ZeltomixHost
