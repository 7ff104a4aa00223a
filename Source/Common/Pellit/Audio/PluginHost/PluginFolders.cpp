/*
 * Resolves both the path and each folder through realpath before comparing them as text, so links
 * and ".." cannot disguise where a file lies.
 */
#include "Common/Pellit/Audio/PluginHost/PluginFolders.h"
#include "Platform/Kernel/OSPath.h"

#include <climits>
#include <cstdlib>

namespace Pellit::Audio::PluginHost {

std::string ResolvedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(ZMPathToSystem(path.c_str()).c_str(), resolved) ? std::string(resolved) : std::string();
}

bool IsInsideFolders(const std::string& path, const std::vector<std::string>& folders)
{
    const std::string resolved = ResolvedPath(path);
    if (resolved.empty())
        return false;
    for (const std::string& folder : folders) {
        const std::string base = ResolvedPath(folder);
        if (base.empty())
            continue;
        // The character after the prefix must be a slash: "/a/vst" does not contain "/a/vst2/x". A
        // base of "/" already ends in one.
        if (resolved.size() > base.size() && resolved.compare(0, base.size(), base) == 0 &&
            (base.back() == '/' || resolved[base.size()] == '/'))
            return true;
    }
    return false;
}

} // namespace Pellit::Audio::PluginHost
