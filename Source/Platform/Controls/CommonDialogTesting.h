#pragma once
// Test controls of the common dialogs: scripted answers and a record of every call. Production code never
// calls these.

#include "Platform/Controls/WinCommonDialogs.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Controls::Testing {

struct FileDialogCall
{
    bool save = false;
    DWORD structSize = 0;
    HWND owner = nullptr;
    std::string filter; // every byte up to and including the closing double terminator
    DWORD filterIndex = 0;
    std::string file; // the proposed name
    DWORD maxFile = 0;
    DWORD maxFileTitle = 0;
    std::string initialDir;
    bool hasInitialDir = false;
    std::string title;
    bool hasTitle = false;
    DWORD flags = 0;
    std::string defaultExtension;
    bool hasDefaultExtension = false;
};

struct FolderDialogCall
{
    HWND owner = nullptr;
    UINT flags = 0;
    // What the callback selected with BFFM_SETSELECTIONA while the browser initialised.
    std::string selection;
    bool hasSelection = false;
};

// The chosen path, or nothing for Cancel.
void SetFileDialogScript(std::function<std::optional<std::string>(const FileDialogCall&)> script);
void SetFolderDialogScript(std::function<std::optional<std::string>(const FolderDialogCall&)> script);
std::vector<FileDialogCall> FileDialogCalls();
std::vector<FolderDialogCall> FolderDialogCalls();
// Clears both scripts and records.
void ResetCommonDialogs();

} // namespace Controls::Testing
