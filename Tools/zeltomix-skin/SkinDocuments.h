#pragma once
// The skin tool's commands over SKIN documents: check builds the skin as the plug-in's skin widget does,
// render also draws it into a PNG. Main thread.

#include <string>
#include <utility>
#include <vector>

namespace SkinTool {

struct CRunOptions
{
    const char* file = nullptr;
    // --module M: the module whose editor builds the skin.
    const char* module = nullptr;
    bool objects = false;
    const char* stateIn = nullptr;
    const char* stateOut = nullptr;
    const char* png = nullptr;
    // --set ID=VALUE, in the order given.
    std::vector<std::pair<std::string, std::string>> sets;
    int ticks = 0;
};

// True when the first element of the file is SKIN (a missing or unreadable file is no skin).
bool IsSkinDocument(const char* path);

// Loads the skin in a headless window (with a module: in the module's editor, its objects published and its
// action types registered, opened in its property page as a host opens it) and prints the load's messages (and the
// model's objects, the state files as for MODEL documents); the exit code, 1 when the load failed.
int CheckSkin(const CRunOptions& options);

// Loads the skin, writes the --set values, runs the ticks and saves what the skin shows as options.png,
// the only file it writes, and only after a good load; the exit code.
int RenderSkin(const CRunOptions& options);

} // namespace SkinTool
