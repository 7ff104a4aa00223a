#pragma once
// The registry side of the tool: where the registry file is, the classes a module serves, registering and
// unregistering with a read-back check, and a run-only registration in a private copy of the registry.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Platform/DirectShow/TestHost.h"
#include "TempFiles.h"

namespace ZeltomixHost {

// The file the platform registry uses: $ZM_REGISTRY_FILE, else $XDG_CONFIG_HOME/ZeltoMix/registry.txt,
// else ~/.config/ZeltoMix/registry.txt.
std::string RegistryFile();

// The registered DirectX plug-in classes (registry form of the id, description) in registry order.
struct CPluginEntry
{
    std::string clsid, description, server;
};
std::vector<CPluginEntry> ListPlugins();

// The first registered DirectX plug-in class served by the module at path; false when there is none.
bool FindClass(const std::string& modulePath, CLSID& clsid);

// The name a class is registered under (its key's default value), as a host titles the class's windows;
// empty when it has none.
std::string ClassName(const CLSID& clsid);
// The title of a frame around a property page: the class's name, else "ZeltoMix".
std::string FrameTitle(const std::string& className);
inline std::string FrameTitle(const CLSID& clsid) { return FrameTitle(ClassName(clsid)); }

// Runs the module's own registration and checks in the registry file that it arrived (or, for
// unregistration, that no class of the module is left). False with a one-line reason.
bool Register(DirectShowHost::CModule& module, std::string& error);
bool Unregister(DirectShowHost::CModule& module, std::string& error);

// The class to create for a run: --clsid when given; else the module's registered class; else the module
// is registered into a private copy of the registry that lives as long as the returned guard (the user's
// registry file is not written). `temporary` tells which case it was.
bool ResolveClassForRun(DirectShowHost::CModule& module, const std::string& given, CLSID& clsid, bool& temporary,
                        std::unique_ptr<CTempFolder>& scratch, std::string& error);

} // namespace ZeltomixHost
