#pragma once

#include "Common/Pellit/Audio/PluginHost/PluginFolders.h"
#include "Platform/VST3/VST3Interface.h"

#include <memory>
#include <string>
#include <vector>

namespace Pellit::Audio::VST3Host {

// The shared object a path names: a bundle "X.vst3" (folder) gives X.vst3/Contents/x86_64-linux/X.so,
// any other path is returned unchanged.
std::string ResolveVST3ModuleFile(const std::string& path);

// The folders stored plug-in paths may load from: ~/.vst3, /usr/lib/vst3 and /usr/local/lib/vst3.
std::vector<std::string> DefaultVST3Folders();

using PluginHost::IsInsideFolders;

// A loaded VST3 module with its factory. Host or GUI thread: Load, destruction (ModuleExit, then unload).
class CVST3Module
{
public:
    // Null when the file cannot be loaded, ModuleEntry refuses, or the module has no factory.
    static std::unique_ptr<CVST3Module> Load(const std::string& path);
    CVST3Module(const CVST3Module&) = delete;
    CVST3Module& operator=(const CVST3Module&) = delete;
    // Releases the factory, calls ModuleExit when exported, then unloads.
    ~CVST3Module();

    Steinberg::IPluginFactory* GetFactory() const noexcept { return factory; }
    void* GetHandle() const noexcept { return handle; }

private:
    CVST3Module(void* handle, Steinberg::IPluginFactory* factory) : handle(handle), factory(factory) {}

    void* handle;
    Steinberg::IPluginFactory* factory;
};

// Why the last Load on this thread failed ("" after success).
const char* GetLastVST3LoadError() noexcept;

} // namespace Pellit::Audio::VST3Host
