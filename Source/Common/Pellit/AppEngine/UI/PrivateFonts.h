#pragma once

// Font files that a skin installs for this process only; nothing is visible to other programs and the
// skin removes them again when it is cleared. GUI thread only.

namespace Pellit::AppEngine {

// Installs the fonts of the file for this process; true when at least one font was added.
bool AddPrivateFontFile(const char* path);
// Removes one installation of the file; removing a file that is not installed is harmless.
void RemovePrivateFontFile(const char* path);

} // namespace Pellit::AppEngine
