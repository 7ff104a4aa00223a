/*
 * Opens a web address, folder or document on the desktop in answer to ShellExecuteA. The request
 * is first reduced to one target string that passes ZMIsWebUrl, ExistingFolder or
 * ExistingDocument; anything else is refused with an SE_ERR_ code. The target then goes to the
 * launcher set through ZMSetShellLauncher, or to StartOpener when none is set. A mutex guards the
 * launcher and its context as a pair, while the skin flag at the end is a separate atomic.
 */
#include "Platform/Shell/ShellExecute.h"

#include "Platform/Kernel/OSPath.h"
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

std::mutex& LauncherMutex()
{
    static std::mutex m;
    return m;
}
ZMShellLauncher g_launcher = nullptr;
void* g_launcherContext = nullptr;

// True means that xdg-open was started, not that it managed to show the target. No shell is
// involved, so the target reaches it as a single argument.
bool StartOpener(const char* target, void*)
{
    char program[] = "xdg-open";
    // argv needs writable char pointers, hence the copy and the array above.
    std::string argument(target);
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // Reap the opener when it ends so that it leaves no zombie behind.
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
    return true;
}

// Only text is folded, so prefix must be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    std::size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::string OSPath(const std::string& path) { return ZMSystemPath(path.c_str()); }

// The absolute form of an existing item of the kind asked for, so that the opener can never read it as an
// option.
bool ExistingItem(const std::string& path, bool folder, std::filesystem::path& out)
{
    if (path.empty())
        return false;
    std::error_code error;
    out = std::filesystem::absolute(OSPath(path), error);
    if (error)
        return false;
    // Both tests follow symbolic links and answer false on an error. out is filled in even when
    // the answer is false.
    return folder ? std::filesystem::is_directory(out, error) : std::filesystem::is_regular_file(out, error);
}

bool ExistingFolder(const std::string& path, std::string& out)
{
    std::filesystem::path p;
    if (!ExistingItem(path, true, p))
        return false;
    out = p.lexically_normal().string();
    return true;
}

// A document the desktop shows rather than runs (a manual or a help page).
bool ExistingDocument(const std::string& path, std::string& out)
{
    std::filesystem::path p;
    if (!ExistingItem(path, false, p))
        return false;
    std::string extension = p.extension().string();
    // "Manual.PDF" is compared as ".pdf". The cast to unsigned char is needed because tolower is
    // undefined for negative values.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".pdf" && extension != ".htm" && extension != ".html" && extension != ".txt")
        return false;
    out = p.lexically_normal().string();
    return true;
}

// Removes one pair of quotes; the size test keeps a lone quote from counting as both ends.
std::string Unquoted(std::string text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// ShellExecute reports through a fake HINSTANCE: values above 32 mean success, the SE_ERR_ codes
// lie below.
HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(code)); }

} // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, INT)
{
    if (file == nullptr || *file == '\0')
        return Result(SE_ERR_FNF);
    // A null verb means open. The comparison is exact, so "Open" is refused.
    if (verb != nullptr && std::strcmp(verb, "open") != 0)
        return Result(SE_ERR_NOASSOC);
    std::string program(file);
    std::string params = parameters != nullptr ? parameters : "";
    std::string target;
    if (program == "explorer.exe") {
        // Revealing an item opens the folder that holds it; an item of its own is opened when it is a folder.
        std::string item = Unquoted(params.rfind("/select,", 0) == 0 ? params.substr(8) : params);
        std::error_code error;
        std::filesystem::path p(OSPath(item));
        if (params.rfind("/select,", 0) == 0 && !std::filesystem::is_directory(p, error))
            p = p.parent_path();
        if (!ExistingFolder(p.string(), target))
            return Result(SE_ERR_FNF);
    } else {
        // The launcher takes a target and nothing else, so parameters are refused rather than
        // dropped.
        if (!params.empty())
            return Result(SE_ERR_ACCESSDENIED);
        if (ZMIsWebUrl(program.c_str()))
            target = program;
        else if (!ExistingFolder(program, target) && !ExistingDocument(program, target))
            return Result(SE_ERR_ACCESSDENIED);
    }
    ZMShellLauncher launcher;
    void* context;
    {
        // Copies the pair under the lock and calls after releasing it, so a launcher may itself
        // call ZMSetShellLauncher without a deadlock.
        std::lock_guard<std::mutex> lock(LauncherMutex());
        launcher = g_launcher != nullptr ? g_launcher : &StartOpener;
        context = g_launcherContext;
    }
    return launcher(target.c_str(), context) ? Result(42) : Result(SE_ERR_NOASSOC);
}

bool ZMIsWebUrl(const char* url)
{
    if (url == nullptr)
        return false;
    const std::string text = url;
    std::size_t rest;
    if (StartsWithNoCase(text, "http://"))
        rest = 7;
    else if (StartsWithNoCase(text, "https://"))
        rest = 8;
    else if (StartsWithNoCase(text, "mailto:"))
        rest = 7;
    else
        return false;
    // Nothing after the scheme may read as an option of the opener.
    if (text.size() <= rest || text[rest] == '/' || text[rest] == '-')
        return false;
    // Refuses spaces and control characters anywhere in the address; bytes from 0x80 up are let
    // through.
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

namespace {
// Atomic, so it can be set and read from different threads without the launcher mutex.
// ShellExecuteA does not look at it.
std::atomic<bool> g_skinActionsInert{false};
} // namespace

void ZMSetSkinActionsInert(bool inert) { g_skinActionsInert = inert; }

bool ZMSkinActionsInert() { return g_skinActionsInert; }

void ZMSetShellLauncher(ZMShellLauncher launcher, void* context)
{
    // A null launcher brings StartOpener back. The context is not owned here, and a call already
    // under way may still use the old one after this returns.
    std::lock_guard<std::mutex> lock(LauncherMutex());
    g_launcher = launcher;
    g_launcherContext = context;
}
