#pragma once
// The file open and save dialogs and the folder browser. A dialog is filled with setters and run; the
// chosen path comes back as a new[] text that the caller frees with delete[]. Run blocks the calling GUI
// thread until the user answers.

#include <utility>
#include <vector>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/GUI/Object.h"
#include "Platform/Win32/WinTypes.h"

struct OPENFILENAMEA;

namespace Pellit::GUI::Dialogs {

class CFileDialog
{
public:
    static constexpr uint32_t BufferLength = 520;

    virtual ~CFileDialog() = default;

    // Null clears the title (the dialog then shows its own).
    void SetTitle(const char* title);
    // Normalised, without trailing separators; null clears it.
    void SetInitialDirectory(const char* path);
    // Normalised, a trailing separator kept (the dialog then opens inside that folder); null clears it.
    // Its folder, when it has one, overrides the initial directory.
    void SetFileName(const char* path);
    // For example ("Presets Files (*.preset)", "*.preset"); shown in the order added.
    void AddFilter(const char* description, const char* pattern);
    void SetFileMustExist(bool mustExist) { fileMustExist = mustExist; }
    // Without the dot.
    void SetDefaultExtension(const char* extension);

    // *path receives the chosen full path, or stays null on Cancel or error. The owner may be null.
    bool Run(HWND owner, char** path);
    bool Run(IWidget* owner, char** path) { return Run(owner ? owner->GetHandle() : nullptr, path); }

protected:
    virtual bool Show(OPENFILENAMEA* request) = 0;

private:
    Core::CCharString initialDirectory;
    Core::CCharString fileName;
    Core::CCharString title;
    Core::CCharString defaultExtension;
    bool hasTitle = false;
    bool fileMustExist = true;
    std::vector<std::pair<Core::CCharString, Core::CCharString>> filters;
};

class CFileOpenDialog : public CFileDialog
{
protected:
    bool Show(OPENFILENAMEA* request) override;
};

// Asks before it returns an existing file.
class CFileSaveDialog : public CFileDialog
{
protected:
    bool Show(OPENFILENAMEA* request) override;
};

class CFolderSelectDialog
{
public:
    virtual ~CFolderSelectDialog() = default;

    // The folder the browser opens on; normalised, null clears it.
    void SetInitialFolder(const char* path);
    // *path receives the chosen file-system folder, or stays null. Initialises COM on the calling thread
    // for the duration of the call.
    bool Run(HWND owner, char** path);
    bool Run(IWidget* owner, char** path) { return Run(owner ? owner->GetHandle() : nullptr, path); }

private:
    static int BrowseCallback(HWND window, UINT message, LPARAM lParam, LPARAM data);

    Core::CCharString initialFolder;
};

} // namespace Pellit::GUI::Dialogs
