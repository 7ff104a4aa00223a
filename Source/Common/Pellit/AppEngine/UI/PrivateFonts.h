#pragma once

// Font files that a skin installs for this process only; nothing is visible to other programs and the
// skin removes them again when it is cleared. GUI thread only.

namespace Pellit::Core {
class IMessageLog;
}

namespace Pellit::AppEngine {

class ISkinUI;

// Installs the fonts of the file for this process; true when at least one font was added.
bool AddPrivateFontFile(const char* path);
// Removes one installation of the file; removing a file that is not installed is harmless.
void RemovePrivateFontFile(const char* path);

// A font file that a skin loads: its faces are installed once however often skins of the process load
// it, each successful load is registered with the skin, and clearing the skin removes its own loads only,
// so a file that another skin still shows keeps its faces. A file that cannot be installed is logged as
// an error (log may be null) and not registered. True when the file's fonts were added.
bool LoadPrivateFont(const char* path, ISkinUI& skin, Core::IMessageLog* log);

} // namespace Pellit::AppEngine
