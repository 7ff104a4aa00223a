#pragma once
// The launch service. It opens only http(s) and mailto URLs, existing folders and existing documents (.pdf, .htm,
// .html, .txt files), with the desktop's opener and without a shell; anything else is refused. "explorer.exe" with
// "/select,<path>" opens the folder that holds the path. The opener can be replaced, so that tests see what would be
// started.
#include "Platform/Win32/WinTypes.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

// Returns a value above 32 on success, an SE_ERR_ code otherwise.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);

// An http or https URL with a host, or a mailto URL with an address (schemes in any case), without blanks or
// control characters: what the launch service opens as a URL. Any thread.
bool ZMIsWebUrl(const char* url);

// The opener receives the URL or the folder in the operating system's form and returns whether it started.
using ZMShellLauncher = bool (*)(const char* target, void* context);
// Null restores the default opener (xdg-open, started directly, not through a shell).
void ZMSetShellLauncher(ZMShellLauncher launcher, void* context);

// Process-wide, for a tool that renders skins: while set, every custom action type that a skin registers, in
// every module of the process, makes actions that connect as usual and do nothing when run. Any thread.
void ZMSetSkinActionsInert(bool inert);
bool ZMSkinActionsInert();
