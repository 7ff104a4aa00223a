#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Graphics/Color.h"

#include <cstdint>
#include <string>
#include <vector>

// Typed readers of element attributes. A missing or unreadable value gives the caller's default (null for
// paths); nothing is reported. Stateless: called on the thread that runs the parse, numbers read in the
// "C" locale whatever the thread's locale.
namespace Pellit::AppEngine {

// True when the attribute is exactly word.
bool GetBool(const Containers::IConstNamedAttributes& attributes, const char* name, const char* word);
// A leading number (strtod; "1e3" is 1000), else the default.
float GetFloat(const Containers::IConstNamedAttributes& attributes, const char* name, float defaultValue);
double GetDouble(const Containers::IConstNamedAttributes& attributes, const char* name, double defaultValue);
// A leading decimal integer ("12px" is 12), saturated at the 32-bit limits, else the default.
int32_t GetInt(const Containers::IConstNamedAttributes& attributes, const char* name, int32_t defaultValue);
// The hex digits after the value's first '#' as RRGGBB ("#FFF" is 0x000FFF); the default when there is no
// '#' or no hex digit right after it.
Graphics::CColor GetColor(const Containers::IConstNamedAttributes& attributes, const char* name,
                          Graphics::CColor defaultValue);
// The attribute as a normalised path (backslashes, "." and ".." resolved), joined to baseFolder unless
// absolute; a new[] text the caller frees, or null when the attribute is missing.
char* GetFilePath(const Containers::IConstNamedAttributes& attributes, const char* name, const char* baseFolder);

// The fields of a ';' id list with the empty ones kept: "a;;b" has three, "" and null have none.
std::vector<std::string> SplitIdList(const char* text);

// path with '/' turned into '\', runs of separators collapsed (a leading "\\" stays), "." and ".."
// resolved; ".." never climbs above an absolute path's root.
Core::CCharString NormalizeFilePath(const char* path);

} // namespace Pellit::AppEngine
