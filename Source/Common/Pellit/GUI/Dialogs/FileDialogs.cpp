#include "Common/Pellit/GUI/Dialogs/FileDialogs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "Common/Pellit/System/Path.h"
#include "Platform/COM/Com.h"
#include "Platform/Controls/WinCommonDialogs.h"

namespace Pellit::GUI::Dialogs {

namespace {

char* CopyText(const char* text)
{
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

// Cuts the text to what the buffer holds and always terminates it.
void CopyInto(char* buffer, size_t size, const char* text)
{
    const size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

} // namespace

void CFileDialog::SetTitle(const char* text)
{
    hasTitle = text != nullptr;
    title = text ? text : "";
}

void CFileDialog::SetInitialDirectory(const char* path)
{
    if (!path) {
        initialDirectory = "";
        return;
    }
    System::CPath normalised(path);
    normalised.Normalize();
    normalised.RemoveTrailingSeparators();
    initialDirectory = normalised;
}

void CFileDialog::SetFileName(const char* path)
{
    if (!path) {
        fileName = "";
        return;
    }
    System::CPath normalised(path);
    normalised.Normalize();
    fileName = normalised;
}

void CFileDialog::AddFilter(const char* description, const char* pattern)
{
    filters.emplace_back(description ? description : "", pattern ? pattern : "");
}

void CFileDialog::SetDefaultExtension(const char* extension) { defaultExtension = extension ? extension : ""; }

bool CFileDialog::Run(HWND owner, char** path)
{
    if (!path)
        return false;
    *path = nullptr;
    char file[BufferLength] = {};
    char fileTitle[BufferLength] = {};
    OPENFILENAMEA request{};
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = owner;
    request.lpstrFile = file;
    request.nMaxFile = BufferLength;
    request.lpstrFileTitle = fileTitle;
    request.nMaxFileTitle = BufferLength;
    request.nFilterIndex = 1;
    request.Flags = OFN_HIDEREADONLY | (fileMustExist ? OFN_FILEMUSTEXIST : 0);
    if (!defaultExtension.IsEmpty())
        request.lpstrDefExt = defaultExtension.c_str();
    if (!initialDirectory.IsEmpty())
        request.lpstrInitialDir = initialDirectory.c_str();

    std::unique_ptr<char[]> folder;
    if (!fileName.IsEmpty()) {
        std::string proposed = fileName.c_str();
        if (proposed.back() == '\\' || proposed.back() == '/')
            proposed += '.';
        CopyInto(file, sizeof file, proposed.c_str());
        const size_t separator = proposed.find_last_of("\\/");
        if (separator != std::string::npos && separator >= 1) {
            folder.reset(System::CPath(fileName).GetFolder());
            if (folder)
                request.lpstrInitialDir = folder.get();
        }
    }
    if (hasTitle)
        request.lpstrTitle = title.c_str();

    std::string filter;
    for (const auto& [description, pattern] : filters) {
        filter.append(description.c_str(), static_cast<size_t>(description.GetLength()) + 1);
        filter.append(pattern.c_str(), static_cast<size_t>(pattern.GetLength()) + 1);
    }
    if (!filters.empty()) {
        filter.append(2, '\0');
        request.lpstrFilter = filter.data();
    }

    if (!Show(&request))
        return false;
    file[BufferLength - 1] = '\0';
    *path = CopyText(file);
    return true;
}

bool CFileOpenDialog::Show(OPENFILENAMEA* request) { return GetOpenFileNameA(request) != FALSE; }

bool CFileSaveDialog::Show(OPENFILENAMEA* request)
{
    request->Flags |= OFN_OVERWRITEPROMPT;
    return GetSaveFileNameA(request) != FALSE;
}

void CFolderSelectDialog::SetInitialFolder(const char* path)
{
    if (!path) {
        initialFolder = "";
        return;
    }
    System::CPath normalised(path);
    normalised.Normalize();
    initialFolder = normalised;
}

int CFolderSelectDialog::BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED && data)
        ::SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

bool CFolderSelectDialog::Run(HWND owner, char** path)
{
    if (!path)
        return false;
    *path = nullptr;
    const bool comReady = CoInitialize(nullptr) >= 0;
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = &CFolderSelectDialog::BrowseCallback;
    info.lParam = initialFolder.IsEmpty() ? 0 : reinterpret_cast<LPARAM>(initialFolder.c_str());
    if (PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&info)) {
        char chosen[MAX_PATH] = {};
        if (SHGetPathFromIDListA(list, chosen)) {
            chosen[MAX_PATH - 1] = '\0';
            *path = CopyText(chosen);
        }
        CoTaskMemFree(list);
    }
    if (comReady)
        CoUninitialize();
    return *path != nullptr;
}

} // namespace Pellit::GUI::Dialogs
