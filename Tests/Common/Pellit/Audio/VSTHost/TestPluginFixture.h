#pragma once
// Paths of the host's own test plug-ins and access to what each one logged.

#include "TestPlugins/TestPluginLog.h"

#include <dlfcn.h>

#include <string>

namespace ZMTest {

inline std::string TestPluginFolder() { return ZM_TEST_VST_DIR; }

inline std::string TestPluginPath(const char* name) { return TestPluginFolder() + "/" + name + ".so"; }

// The log of a module that is loaded at the moment; null otherwise.
inline ZMTestVSTLog* TestPluginLog(const char* name)
{
    void* handle = dlopen(TestPluginPath(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    auto get = reinterpret_cast<ZMTestVSTGetLogProc>(dlsym(handle, "ZMTestVSTGetLog"));
    dlclose(handle);
    return get ? get() : nullptr;
}

} // namespace ZMTest
