/*
 * Lists one folder through readdir, producing "." and ".." itself before the folder's other
 * entries. First ends any earlier pass, opens the folder and reads an entry; Next reads on until
 * the entries run out, when ReadEntry closes the handle. A null handle is what marks the end, and
 * also a folder that could not be opened.
 */
#include "Common/Pellit/System/DirectoryWalker.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "Common/Pellit/System/Path.h"
#include "Platform/Kernel/OSPath.h"

namespace Pellit::System {

namespace {

std::string OSForm(const char* path) { return ZMSystemPath(path); }

} // namespace

CDirectoryWalker::CDirectoryWalker(const char* folder) : folder(folder) {}

CDirectoryWalker::CDirectoryWalker(const CDirectoryWalker& other)
    : Containers::IConstValueIterator<const char*>(),
      folder(other.folder)
{}

CDirectoryWalker::~CDirectoryWalker() { Close(); }

void CDirectoryWalker::Close()
{
    if (handle != nullptr)
        ::closedir(static_cast<DIR*>(handle));
    handle = nullptr;
    // Back to 0, so that the next pass starts with "." again.
    position = 0;
    name.Clear();
    isFolder = false;
}

void CDirectoryWalker::First()
{
    Close();
    std::string os = OSForm(folder.c_str());
    if (os.empty())
        return;
    handle = ::opendir(os.c_str());
    if (handle == nullptr)
        return;
    ReadEntry();
}

void CDirectoryWalker::Next()
{
    if (handle == nullptr)
        return;
    ReadEntry();
}

void CDirectoryWalker::ReadEntry()
{
    if (position == 0 || position == 1) {
        name = position == 0 ? "." : "..";
        isFolder = true;
        ++position;
        return;
    }
    for (;;) {
        dirent* entry = ::readdir(static_cast<DIR*>(handle));
        if (entry == nullptr) {
            Close();
            return;
        }
        // Both were already handed out for positions 0 and 1.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // Names come in the code page of the system's texts.
        name = ZMPathFromSystem(entry->d_name).c_str();
        // Some file systems leave the type unset. lstat then describes a link itself, so a link to
        // a folder counts as no folder, just as it does in the DT_DIR test.
        if (entry->d_type == DT_UNKNOWN) {
            CPath child(folder.c_str());
            child.Append(name.c_str());
            struct stat st;
            std::string os = OSForm(child.c_str());
            isFolder = ::lstat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        } else {
            isFolder = entry->d_type == DT_DIR;
        }
        return;
    }
}

} // namespace Pellit::System
