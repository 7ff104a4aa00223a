/*
 * Finds, loads and unloads the Linux shared object behind a VST3 path. Load resolves the bundle,
 * runs the module's entry, fetches its factory and hands both to a CVST3Module, whose destructor
 * undoes this in reverse. A failing step cleans up and leaves its reason in a per-thread string.
 */
#include "Common/Pellit/Audio/VST3Host/VST3Module.h"
#include "Platform/Kernel/OSPath.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace Pellit::Audio::VST3Host {

namespace {

// The pointer from GetLastVST3LoadError refers to this string, so the next Load on the same thread
// can invalidate it.
thread_local std::string lastLoadError;

bool IsDirectory(const std::string& path)
{
    struct stat info
    {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string ResolveVST3ModuleFile(const std::string& path)
{
    std::string bundle = path;
    // Trailing slashes would leave an empty title; a lone "/" is kept.
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    if (!IsDirectory(bundle))
        return path;
    const size_t slash = bundle.find_last_of('/');
    std::string title = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    // Only the last extension goes: "/a/My.Synth.vst3/" gives
    // "/a/My.Synth.vst3/Contents/x86_64-linux/My.Synth.so".
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos)
        title.resize(dot);
    return bundle + "/Contents/x86_64-linux/" + title + ".so";
}

std::vector<std::string> DefaultVST3Folders()
{
    std::vector<std::string> folders;
    // An unset or empty HOME drops the per-user folder and leaves the two system ones.
    if (const char* home = std::getenv("HOME"); home && *home)
        folders.push_back(std::string(home) + "/.vst3");
    folders.emplace_back("/usr/lib/vst3");
    folders.emplace_back("/usr/local/lib/vst3");
    return folders;
}

std::unique_ptr<CVST3Module> CVST3Module::Load(const std::string& path)
{
    lastLoadError.clear();
    const std::string file = ResolveVST3ModuleFile(ZMPathToSystem(path.c_str()));
    // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
    // the module's symbols from resolving those of modules loaded afterwards.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        lastLoadError = why ? why : "the module cannot be loaded";
        return nullptr;
    }
    // Both exports are optional: a module without ModuleEntry goes straight on to its factory.
    auto entry = reinterpret_cast<Steinberg::ModuleEntryProc>(dlsym(handle, "ModuleEntry"));
    auto exit = reinterpret_cast<Steinberg::ModuleExitProc>(dlsym(handle, "ModuleExit"));
    if (entry && !entry(handle)) {
        if (exit)
            exit();
        dlclose(handle);
        lastLoadError = "the module's entry refused to start";
        return nullptr;
    }
    auto getFactory = reinterpret_cast<Steinberg::GetFactoryProc>(dlsym(handle, "GetPluginFactory"));
    Steinberg::IPluginFactory* factory = getFactory ? getFactory() : nullptr;
    if (!factory) {
        if (exit)
            exit();
        dlclose(handle);
        lastLoadError = getFactory ? "the module gives no factory" : "the module exports no GetPluginFactory";
        return nullptr;
    }
    return std::unique_ptr<CVST3Module>(new CVST3Module(handle, factory));
}

CVST3Module::~CVST3Module()
{
    // The factory's code lives in the module, so it must be released before ModuleExit and
    // dlclose.
    factory->release();
    if (auto exit = reinterpret_cast<Steinberg::ModuleExitProc>(dlsym(handle, "ModuleExit")))
        exit();
    dlclose(handle);
}

const char* GetLastVST3LoadError() noexcept { return lastLoadError.c_str(); }

} // namespace Pellit::Audio::VST3Host
