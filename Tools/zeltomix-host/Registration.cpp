/*
 * Finds, adds and removes the plug-in classes of a module in the file-based registry. Lookups
 * start from the ids under DXPlugins or CLSID, read the server path from the class's
 * InprocServer32 key and compare it with the module's resolved path. Register and Unregister check
 * that the registry can be written, run the module's own entry point and then read the registry
 * back, since a success code alone does not show that the change arrived. ResolveClassForRun may
 * point ZM_REGISTRY_FILE at a temporary copy, and RegistryFile returns that copy from then on.
 */
#include "Registration.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "HResults.h"
#include "Platform/Registry/Registry.h"

using namespace DirectShowHost;

namespace ZeltomixHost {

namespace {

// Gives an empty string for a missing value, for one that is not text and for one that does not
// fit into 4095 bytes, so callers cannot tell these from an empty text.
std::string ReadString(HKEY key, const char* name)
{
    char buf[4096];
    DWORD size = sizeof buf - 1, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    // A stored text need not carry its NUL.
    return std::string(buf, strnlen(buf, size));
}

std::vector<std::string> SubKeys(const char* path)
{
    std::vector<std::string> names;
    HKEY root = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &root) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        // Set anew in each round, because the call replaces the buffer size with the length of the
        // name it returned.
        DWORD cch = sizeof name;
        if (RegEnumKeyExA(root, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, cch);
    }
    RegCloseKey(root);
    return names;
}

// A null name reads the key's default value, which for InprocServer32 is the module's path. A
// missing key reads as empty.
std::string ReadKeyString(const std::string& path, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    std::string text = ReadString(key, name);
    RegCloseKey(key);
    return text;
}

bool KeyExists(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::string RealPath(const std::string& path)
{
    char real[PATH_MAX];
    // realpath fails for a file that no longer exists; the path is then compared as written, so a
    // class whose module was deleted can still be matched by the same text.
    return realpath(path.c_str(), real) ? std::string(real) : path;
}

// The classes whose server is this module, registered as DirectX plug-ins or only as COM classes.
std::vector<std::string> ClassesOf(const std::string& modulePath)
{
    const std::string path = RealPath(modulePath);
    std::vector<std::string> ids;
    for (const auto& id : SubKeys("CLSID"))
        if (RealPath(ReadKeyString("CLSID\\" + id + "\\InprocServer32", nullptr)) == path)
            ids.push_back(id);
    return ids;
}

// The registry is rewritten as a whole (a new file renamed over the old one): its folder must take new
// files, and an existing file must be writable.
bool CheckWritable(std::string& error)
{
    const std::string file = RegistryFile();
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::error_code ec;
    // Climbs to the nearest folder that exists, since missing ones would have to be created in it:
    // without ~/.config/ZeltoMix, ~/.config is tested. A relative path may run out of parents,
    // which means the current folder.
    while (!folder.empty() && !std::filesystem::exists(folder, ec))
        folder = folder.parent_path();
    if (folder.empty())
        folder = ".";
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "cannot write the registry '" + file + "': '" + folder.string() + "' is not a folder";
        return false;
    }
    const bool fileOk = !std::filesystem::exists(file, ec) || ::access(file.c_str(), W_OK) == 0;
    // Adding or renaming a file needs both write and search permission on the folder, whatever the
    // rights on the file itself.
    if (!fileOk || ::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write the registry '" + file + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

std::string RegistryFile()
{
    // The environment is read on each call, so the setenv in ResolveClassForRun takes effect at
    // once. A variable that is set but empty counts as unset; with none of the three set, the file
    // lies under /tmp.
    if (const char* f = std::getenv("ZM_REGISTRY_FILE"); f && *f)
        return f;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = "/tmp";
    return base + "/ZeltoMix/registry.txt";
}

std::vector<CPluginEntry> ListPlugins()
{
    std::vector<CPluginEntry> entries;
    // A plug-in without a description or server is still listed, with that field empty; FindClass
    // passes over entries that have no server.
    for (const auto& id : SubKeys("DXPlugins"))
        entries.push_back({id, ReadKeyString("DXPlugins\\" + id, "Description"),
                           ReadKeyString("CLSID\\" + id + "\\InprocServer32", nullptr)});
    return entries;
}

std::string ClassName(const CLSID& clsid)
{
    std::string name;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToString(clsid)).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return name;
    // Zeroed and offered one byte short, so the text ends in a NUL even when the stored value has
    // none.
    char value[260] = {};
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
        name = value;
    RegCloseKey(key);
    return name;
}

std::string FrameTitle(const std::string& className) { return className.empty() ? "ZeltoMix" : className; }

bool FindClass(const std::string& modulePath, CLSID& clsid)
{
    const std::string path = RealPath(modulePath);
    for (const auto& e : ListPlugins())
        if (!e.server.empty() && RealPath(e.server) == path && GuidFromString(e.clsid, &clsid))
            return true;
    return false;
}

bool Register(CModule& module, std::string& error)
{
    if (!CheckWritable(error))
        return false;
    const HRESULT hr = module.Register();
    if (hr == E_NOTIMPL) {
        error = "module '" + module.Path() + "' has no DllRegisterServer entry point";
        return false;
    }
    if (FAILED(hr)) {
        error = "registration failed: " + DescribeHResult(hr) + " (registry '" + RegistryFile() + "')";
        return false;
    }
    CLSID clsid;
    // Only a class under DXPlugins counts here: a module that registers nothing but COM classes is
    // reported as failed.
    if (!FindClass(module.Path(), clsid)) {
        error = "the registration of '" + module.Path() + "' did not reach the registry '" + RegistryFile() + "'";
        return false;
    }
    return true;
}

bool Unregister(CModule& module, std::string& error)
{
    if (!CheckWritable(error))
        return false;
    // Has to be taken before the module runs: once the CLSID keys are gone, nothing links a
    // leftover DXPlugins entry to this module any more.
    const std::vector<std::string> before = ClassesOf(module.Path());
    const HRESULT hr = module.Unregister();
    if (hr == E_NOTIMPL) {
        error = "module '" + module.Path() + "' has no DllUnregisterServer entry point";
        return false;
    }
    if (FAILED(hr)) {
        error = "unregistration failed: " + DescribeHResult(hr) + " (registry '" + RegistryFile() + "')";
        return false;
    }
    CLSID clsid;
    // Three traces count as left over: a plug-in entry that still leads to the module, a CLSID key
    // naming it as server, and a DXPlugins key of an id it served before.
    bool left = FindClass(module.Path(), clsid) || !ClassesOf(module.Path()).empty();
    for (const auto& id : before)
        left = left || KeyExists("DXPlugins\\" + id);
    if (left) {
        error = "the unregistration of '" + module.Path() + "' did not reach the registry '" + RegistryFile() + "'";
        return false;
    }
    return true;
}

bool ResolveClassForRun(CModule& module, const std::string& given, CLSID& clsid, bool& temporary,
                        std::unique_ptr<CTempFolder>& scratch, std::string& error)
{
    temporary = false;
    // A given id is only checked for its form, not for whether this module serves it, and the
    // registry is not consulted.
    if (!given.empty()) {
        if (GuidFromString(given, &clsid))
            return true;
        error = "invalid class id '" + given + "' (expected the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX})";
        return false;
    }
    if (FindClass(module.Path(), clsid))
        return true;

    // A copy keeps what the module may read of the user's other settings; the original stays untouched.
    auto folder = std::make_unique<CTempFolder>();
    if (!folder->Create(error))
        return false;
    const std::string copy = folder->Path() + "/registry.txt";
    folder->Track(copy);
    folder->Track(copy + ".lock");
    // The registry writes a whole new file under this name and renames it.
    folder->Track(copy + ".tmp" + std::to_string(::getpid()));
    std::error_code ec;
    // Must be asked before the setenv below, after which RegistryFile would name the copy itself.
    const std::string original = RegistryFile();
    if (std::filesystem::exists(original, ec))
        std::filesystem::copy_file(original, copy, ec);
    ::setenv("ZM_REGISTRY_FILE", copy.c_str(), 1);
    // The caller gets the folder before the outcome is known, because ZM_REGISTRY_FILE keeps
    // naming the copy after a failure too. The guard has to outlive the registry access of the
    // run.
    scratch = std::move(folder);
    const HRESULT hr = module.Register();
    if (FAILED(hr) || !FindClass(module.Path(), clsid)) {
        error = "module '" + module.Path() + "' registers no DirectX plug-in class" +
                (FAILED(hr) ? std::string(" (its DllRegisterServer failed)") : std::string()) +
                "; pass --clsid to pick a class";
        return false;
    }
    temporary = true;
    return true;
}

} // namespace ZeltomixHost
