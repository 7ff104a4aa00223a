#pragma once
// Where stored data may load native code from: a stored plug-in path is used only when, with links, "."
// and ".." resolved, it lies inside one of the plug-in folders. Any thread.

#include <string>
#include <vector>

namespace Pellit::Audio::PluginHost {

// The path with every link, "." and ".." resolved; empty when it does not exist.
std::string ResolvedPath(const std::string& path);

// True when the path exists and lies strictly inside one of the existing folders.
bool IsInsideFolders(const std::string& path, const std::vector<std::string>& folders);

} // namespace Pellit::Audio::PluginHost
