/*
 * Resolves a shell folder number to the path of an existing directory. Known takes the first
 * non-empty candidate from environment variables, the home directory or a fixed default;
 * SHGetFolderPathA strips the flag bits, creates the directory on request, checks it and converts
 * the path. An empty string means "not available" throughout, so unset and empty variables both
 * fall through to the next candidate.
 */
#include "Platform/Shell/ShellFolders.h"

#include "Platform/Kernel/OSPath.h"
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string Home()
{
    std::string home = Env("HOME");
    if (!home.empty())
        return home;
    // Without HOME, the password entry of the real user id supplies the directory.
    if (const passwd* entry = ::getpwuid(::getuid()))
        return entry->pw_dir != nullptr ? entry->pw_dir : "";
    return std::string();
}

std::string UnderHome(const char* sub)
{
    // Stays empty without a home, so that FirstOf skips it instead of accepting "/.config" at the
    // root.
    std::string home = Home();
    return home.empty() ? std::string() : home + "/" + sub;
}

std::string FirstOf(std::initializer_list<std::string> choices)
{
    for (const std::string& c : choices)
        if (!c.empty())
            return c;
    return std::string();
}

bool Known(int folder, std::string& out)
{
    switch (folder) {
    case CSIDL_APPDATA:
        out = FirstOf({Env("XDG_CONFIG_HOME"), UnderHome(".config")});
        return true;
    case CSIDL_PERSONAL:
        out = FirstOf({Env("XDG_DOCUMENTS_DIR"), UnderHome("Documents")});
        return true;
    case CSIDL_COMMON_APPDATA:
        out = FirstOf({Env("ZM_COMMON_APPDATA"), Env("XDG_DATA_HOME"), UnderHome(".local/share")});
        return true;
    case CSIDL_PROGRAM_FILES:
        out = FirstOf({Env("ZM_PROGRAM_FILES"), "/opt"});
        return true;
    case CSIDL_PROGRAM_FILESX86:
        out = FirstOf({Env("ZM_PROGRAM_FILES_X86"), Env("ZM_PROGRAM_FILES"), "/opt"});
        return true;
    case CSIDL_PROGRAM_FILES_COMMON:
        out = FirstOf({Env("ZM_PROGRAM_FILES_COMMON"), "/usr/lib"});
        return true;
    default:
        return false;
    }
}

} // namespace

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path)
{
    if (path == nullptr)
        return E_INVALIDARG;
    path[0] = '\0';
    std::string found;
    if (!Known(folder & ~CSIDL_FLAG_MASK, found))
        return E_INVALIDARG;
    if (found.empty() || found.size() >= MAX_PATH)
        return E_FAIL;
    // "/opt//" becomes "/opt", while "/" alone is kept.
    while (found.size() > 1 && found.back() == '/')
        found.pop_back();
    // A failed creation is not reported here; the directory check that follows decides.
    std::error_code error;
    if ((folder & CSIDL_FLAG_CREATE) != 0)
        std::filesystem::create_directories(found, error);
    if (!std::filesystem::is_directory(found, error))
        return E_FAIL;
    found = ZMPathFromSystem(found.c_str());
    // Checked again on the converted text, since this is what gets copied: 259 characters plus the
    // terminator fill MAX_PATH.
    if (found.size() >= MAX_PATH)
        return E_FAIL;
    for (char& c : found)
        if (c == '/')
            c = '\\';
    std::memcpy(path, found.c_str(), found.size() + 1);
    return S_OK;
}
