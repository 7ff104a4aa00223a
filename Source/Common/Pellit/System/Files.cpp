/*
 * Does file and folder work for callers that use backslash paths, converting them with OSForm
 * right before the POSIX or std::filesystem call. Tree copies and deletes recurse through
 * CDirectoryWalker and build child paths with CPath. File system errors come back as results
 * rather than exceptions, because the std::filesystem calls are given an error_code. The folder
 * getters mainly choose a shell folder or a module and leave the work to ShellFolder, AppFolder or
 * DataFolderText.
 */
#include "Common/Pellit/System/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "Common/Pellit/System/DirectoryWalker.h"
#include "Common/Pellit/System/ModulePath.h"
#include "Common/Pellit/System/Path.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/OSPath.h"
#include "Platform/Shell/ShellExecute.h"
#include "Platform/Shell/ShellFolders.h"

namespace Pellit::System {

namespace {

constexpr int kMaxPath = 260;

std::string OSForm(const char* path) { return ZMSystemPath(path); }

// Swaps the slashes after the conversion, so no forward slash is left whatever ZMPathFromSystem
// returns.
std::string SystemForm(std::string s)
{
    s = ZMPathFromSystem(s.c_str());
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// Copies the terminator too. The caller owns the array and frees it with delete[].
char* NewText(const std::string& s)
{
    char* out = new char[s.size() + 1];
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

bool IsDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Hands out a buffer on failure as well, holding an empty text, so the caller must free it either
// way. The create flag asks the shell to make a folder that does not exist yet.
bool ShellFolder(int csidl, char** path)
{
    char* buffer = new char[kMaxPath];
    buffer[0] = '\0';
    const bool ok = SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer) == S_OK;
    if (!ok)
        buffer[0] = '\0';
    *path = buffer;
    return ok;
}

// Cuts out the file name first, so that GetTitle sees no folder part. The caller frees the result.
char* TitleOf(const char* path)
{
    CPath p(path);
    char* name = p.GetFileName();
    CPath fileName(name);
    delete[] name;
    return fileName.GetTitle();
}

// Builds on the shell folder, adds company only when one is given and leaves name to
// MakeFolderPath. When the shell folder is unknown, *path still receives an empty text that the
// caller must free.
bool AppFolder(int csidl, const char* company, const char* name, char** path)
{
    char* shell = nullptr;
    const bool ok = ShellFolder(csidl, &shell);
    if (!ok) {
        delete[] shell;
        *path = NewText("");
        return false;
    }
    CPath base(shell);
    delete[] shell;
    if (company != nullptr && *company != '\0')
        base.Append(company);
    *path = CPath::MakeFolderPath(base.c_str(), nullptr, name);
    return true;
}

bool AppFolderForModule(int csidl, const char* company, const CModulePath& module, char** path)
{
    char* title = TitleOf(module.GetPath());
    const bool ok = AppFolder(csidl, company, title, path);
    delete[] title;
    return ok;
}

// Joins the title straight onto the folder text, so the separator has to come from GetFolder:
// "C:\Plug\" and "Foo" give "C:\Plug\Foo data".
std::string DataFolderText(const char* modulePath)
{
    CPath path(modulePath);
    char* folder = path.GetFolder();
    char* title = path.GetTitle();
    std::string out = std::string(folder) + title + " data";
    delete[] folder;
    delete[] title;
    return out;
}

// Tries the whole path first; only when that fails does it make the parent by recursion and try
// once more. For a\b\c the attempts climb from c to b to a, and the folders are then made on the
// way back down.
bool CreateFolderTreeFrom(const char* path, int depth)
{
    if (path == nullptr)
        return false;
    if (FileExists(path))
        return true;
    CPath p(path);
    p.Normalize();
    p.EnsureTrailingSeparator();
    if (p.IsEmpty())
        return false;
    if (CreateFolder(p.c_str()))
        return true;
    // Climb only while a real parent exists: no ".." steps, no growing path, a bounded depth.
    CPath parent(p);
    parent.GoToParent();
    char* last = parent.GetFileName();
    const bool climbable = std::strcmp(last, "..") != 0 && parent.GetLength() < p.GetLength() && depth < 512;
    delete[] last;
    if (!climbable || !CreateFolderTreeFrom(parent.c_str(), depth + 1))
        return false;
    return CreateFolder(p.c_str());
}

} // namespace

// Follows symbolic links and ignores the type: a folder counts, a link whose target is gone does
// not.
bool FileExists(const char* path)
{
    if (path == nullptr)
        return false;
    return ::access(OSForm(path).c_str(), F_OK) == 0;
}

bool IsFolder(const char* path)
{
    if (path == nullptr)
        return false;
    std::error_code error;
    return std::filesystem::is_directory(OSForm(path), error);
}

bool CopyFileTo(const char* source, const char* destination)
{
    if (source == nullptr || destination == nullptr)
        return false;
    std::error_code error;
    // Refuses folders and devices, and also a FIFO, which could otherwise block the copy.
    if (!std::filesystem::is_regular_file(OSForm(source), error))
        return false;
    return std::filesystem::copy_file(OSForm(source), OSForm(destination),
                                      std::filesystem::copy_options::overwrite_existing, error) &&
           !error;
}

bool CopyFolderTree(const char* source, const char* destination)
{
    if (source == nullptr || !IsFolder(source) || destination == nullptr)
        return false;
    // The result is not needed, as the test that follows covers both a new and an existing
    // destination.
    CreateFolder(destination);
    if (!IsFolder(destination))
        return false;
    bool all = true;
    CDirectoryWalker walker(source);
    for (walker.First(); !walker.IsDone(); walker.Next()) {
        if (IsDot(walker.GetValue()))
            continue;
        CPath from(source), to(destination);
        from.Append(walker.GetValue());
        to.Append(walker.GetValue());
        // A link is no folder entry. One to a file is copied as that file's contents; one to a
        // folder goes to CopyFileTo, is refused there and makes the whole result false.
        const bool ok =
            walker.IsFolderEntry() ? CopyFolderTree(from.c_str(), to.c_str()) : CopyFileTo(from.c_str(), to.c_str());
        all = all && ok;
    }
    return all;
}

bool CreateFolder(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    std::error_code error;
    const std::string os = OSForm(path);
    // create_directories answers false for a folder that already exists, so is_directory gives the
    // verdict instead.
    std::filesystem::create_directories(os, error);
    return std::filesystem::is_directory(os, error);
}

bool CreateFolderTree(const char* path) { return CreateFolderTreeFrom(path, 0); }

bool DeleteFileAt(const char* path)
{
    if (path == nullptr)
        return false;
    // Removes a link itself, not its target; on POSIX systems std::remove also takes an empty
    // folder.
    return std::remove(OSForm(path).c_str()) == 0;
}

bool WriteFileReplacing(const char* path, const void* data, size_t size)
{
    if (path == nullptr || *path == '\0' || (data == nullptr && size != 0))
        return false;
    const std::string target = OSForm(path);
    // The temporary file sits in the target's own folder, because rename cannot move a file across
    // file systems.
    std::string temporary = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // mkstemp creates the file for its owner alone, so the mode is set by hand: that of the file
    // being replaced, or 0644 when there is none.
    struct stat existing;
    ::fchmod(fd, ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    bool ok = true;
    // write may take fewer bytes than offered. With 10 bytes and a first write of 6, the next call
    // offers 4 from offset 6. An interrupted call is repeated; any other result without progress
    // ends the loop as a failure.
    while (ok && written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n > 0)
            written += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    // fsync and close stand left of && so that they run even after a failed write; otherwise the
    // descriptor would leak. Syncing before the rename keeps the new name from pointing at data
    // that is not yet on disk.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

EReadFile ReadRegularFile(const char* path, size_t maxBytes, std::string& text)
{
    text.clear();
    if (path == nullptr || *path == '\0')
        return EReadFile::CannotOpen;
    // Opening a FIFO for reading would wait for a writer; the check below refuses it.
    const int fd = ::open(OSForm(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return EReadFile::CannotOpen;
    struct stat status;
    EReadFile result = EReadFile::Read;
    // Asks the open descriptor, not the path, so the file that is checked is the one that is read.
    // A size equal to maxBytes is accepted.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        result = EReadFile::NotRegular;
    else if (static_cast<unsigned long long>(status.st_size) > maxBytes)
        result = EReadFile::TooLarge;
    if (result == EReadFile::Read) {
        text.resize(static_cast<size_t>(status.st_size));
        size_t done = 0;
        bool failed = false;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else if (n < 0 && errno == EINTR)
                continue;
            else {
                // Zero means the file ended early, which still counts as Read with a shorter text.
                failed = n < 0;
                break;
            }
        }
        // A file that shrank meanwhile is read as far as it goes; one that grew is cut at its checked size.
        text.resize(done);
        if (failed)
            result = EReadFile::ReadFailed;
    }
    ::close(fd);
    // Drops a partial text, so callers find bytes only together with Read.
    if (result != EReadFile::Read)
        text.clear();
    return result;
}

bool DeleteFolder(const char* path)
{
    if (path == nullptr)
        return false;
    return ::rmdir(OSForm(path).c_str()) == 0;
}

// Removes the children before the folder, since rmdir takes only empty ones. A child that cannot
// be removed leaves its parent folders standing, and the caller is not told.
void DeleteFolderTree(const char* path)
{
    if (path == nullptr)
        return;
    struct stat st;
    // lstat also turns away a path that is itself a link, so the tree behind it stays untouched.
    if (::lstat(OSForm(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    CDirectoryWalker walker(path);
    for (walker.First(); !walker.IsDone(); walker.Next()) {
        if (IsDot(walker.GetValue()))
            continue;
        CPath child(path);
        child.Append(walker.GetValue());
        if (walker.IsFolderEntry())
            DeleteFolderTree(child.c_str());
        else
            DeleteFileAt(child.c_str());
    }
    DeleteFolder(path);
}

// Puts the target in quotes unless it already starts with one: "explorer.exe" and C:\a b give
// /select,"C:\a b". The program name is compared exactly, so a full path or other letter case gets
// no /select. The caller frees the result, even an empty one.
char* MakeRevealParameters(const char* target, const char* program)
{
    if (program == nullptr || *program == '\0' || target == nullptr || *target == '\0')
        return NewText("");
    std::string params = std::strcmp(program, "explorer.exe") == 0 ? "/select," : "";
    if (target[0] == '"')
        params += target;
    else
        params += std::string("\"") + target + "\"";
    return NewText(params);
}

bool RevealInExplorer(const char* target, const char* program)
{
    if (program != nullptr && *program != '\0') {
        char* params = MakeRevealParameters(target, program);
        // An empty text means there is no target; the program then starts without parameters.
        ShellExecuteA(nullptr, "open", program, *params != '\0' ? params : nullptr, nullptr, SW_SHOWNORMAL);
        delete[] params;
    } else if (target != nullptr) {
        ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
    }
    return false;
}

bool GetCommonAppDataFolder(char** path) { return ShellFolder(CSIDL_COMMON_APPDATA, path); }
bool GetUserAppDataFolder(char** path) { return ShellFolder(CSIDL_APPDATA, path); }
bool GetUserDocumentsFolder(char** path) { return ShellFolder(CSIDL_PERSONAL, path); }
bool GetProgramFilesFolder(char** path) { return ShellFolder(CSIDL_PROGRAM_FILES, path); }
// This module always runs as 64-bit code.
bool GetProgramFiles64Folder(char** path) { return ShellFolder(CSIDL_PROGRAM_FILES, path); }
bool GetProgramFiles32Folder(char** path) { return ShellFolder(CSIDL_PROGRAM_FILESX86, path); }

// On failure *path is null, unlike the shell folder getters, which hand out an empty text.
bool GetTempFolder(char** path)
{
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error || temp.empty()) {
        *path = nullptr;
        return false;
    }
    std::string s = SystemForm(temp.string());
    if (s.back() != '\\')
        s.push_back('\\');
    *path = NewText(s);
    return true;
}

bool MakeTempFileName(const char* prefix, char** path)
{
    *path = nullptr;
    char* folder = nullptr;
    if (!GetTempFolder(&folder))
        return false;
    // Skipped characters do not count towards the three: "a-b_cd" gives "abc".
    std::string safePrefix;
    for (const char* p = prefix; p != nullptr && *p != '\0' && safePrefix.size() < 3; ++p)
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9'))
            safePrefix.push_back(*p);
    std::string pattern = OSForm(folder) + safePrefix + "XXXXXX.tmp";
    delete[] folder;
    // Turns down an overlong path before anything is created on disk.
    if (pattern.size() >= static_cast<std::size_t>(kMaxPath))
        return false;
    // The 4 is the length of ".tmp", which mkstemps leaves alone while it replaces the X's. The
    // file stays on disk to reserve its name, so the caller has to delete it.
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        return false;
    ::close(fd);
    char* out = new char[kMaxPath];
    std::strcpy(out, SystemForm(pattern).c_str());
    *path = out;
    return true;
}

// The ForHost getters take the title from a default CModulePath and the ForModule ones from
// FromAddress(nullptr); otherwise they work alike.
bool GetUserAppDataFolderForHost(const char* company, char** path)
{
    return AppFolderForModule(CSIDL_APPDATA, company, CModulePath(), path);
}
bool GetUserAppDataFolderForModule(const char* company, char** path)
{
    return AppFolderForModule(CSIDL_APPDATA, company, CModulePath::FromAddress(nullptr), path);
}
bool GetCommonAppDataFolderNamed(const char* company, const char* name, char** path)
{
    return AppFolder(CSIDL_COMMON_APPDATA, company, name, path);
}
bool GetCommonAppDataFolderForModule(const char* company, char** path)
{
    return AppFolderForModule(CSIDL_COMMON_APPDATA, company, CModulePath::FromAddress(nullptr), path);
}
bool GetCommonAppDataFolderForHost(const char* company, char** path)
{
    return AppFolderForModule(CSIDL_COMMON_APPDATA, company, CModulePath(), path);
}
bool GetDocumentsFolderNamed(const char* company, const char* name, char** path)
{
    return AppFolder(CSIDL_PERSONAL, company, name, path);
}
bool GetDocumentsFolderForHost(const char* company, char** path)
{
    return AppFolderForModule(CSIDL_PERSONAL, company, CModulePath(), path);
}
bool GetDocumentsFolderForModule(const char* company, char** path)
{
    return AppFolderForModule(CSIDL_PERSONAL, company, CModulePath::FromAddress(nullptr), path);
}

void GetModuleDataFolder(char** path) { *path = GetModuleDataFolder(); }
char* GetModuleDataFolder() { return NewText(DataFolderText(CModulePath::FromAddress(nullptr).GetPath())); }
void GetHostDataFolder(char** path) { *path = NewText(DataFolderText(CModulePath().GetPath())); }
void GetDataFolderOf(const char* modulePath, char** path) { *path = NewText(DataFolderText(modulePath)); }

void GetContentsDataFolderOf(const char* folderPath, char** path)
{
    CPath folder(folderPath);
    // Read before the appends, which would make "Resources" the last part of the path.
    char* title = folder.GetTitle();
    std::string last = std::string(title) + " data";
    delete[] title;
    folder.Append("Contents");
    folder.Append("Resources");
    folder.Append(last.c_str());
    *path = NewText(folder.c_str());
}

bool IsWindows7OrLater()
{
    // The low byte is the major version and the next one the minor: 0x0106 is 6.1 and passes,
    // 0x0006 is 6.0 and does not, 0x000A is 10.0 and passes on its major number alone.
    const DWORD version = GetVersion();
    const unsigned major = version & 0xFF, minor = (version >> 8) & 0xFF;
    return major > 6 || (major == 6 && minor >= 1);
}

} // namespace Pellit::System
