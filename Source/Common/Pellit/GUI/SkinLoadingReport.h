#pragma once
// What the skin loader logged, shown to the user in one system message box after a skin was built.

#include "Platform/Win32/WinTypes.h"

namespace Pellit::CoreUtilities {
class CMemMessageLog;
}

namespace Pellit::GUI {

// Errors are always shown (with the warnings and infos that are asked for); without errors, warnings
// when asked for; otherwise the log gains "Skin loading successful" and the infos are shown when asked
// for. Returns once the box is closed. The path may be null or empty.
void ReportSkinLoadingMessages(CoreUtilities::CMemMessageLog& log, HWND owner, bool showWarnings, bool showInfo,
                               const char* path);

} // namespace Pellit::GUI
