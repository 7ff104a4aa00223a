#pragma once
// Paths of the host's own test plug-ins and access to what each one logged.

#include "TestPlugins/TestPluginLog.h"

#include <dlfcn.h>

#include <string>

namespace ZMTest {

inline std::string TestPluginFolder() { return ZM_TEST_VST_DIR; }

inline std::string TestPluginPath(const char* name) { return TestPluginFolder() + "/" + name + ".so"; }

// An export of a test module that is loaded at the moment; null otherwise.
template <typename Function>
Function TestPluginExport(const char* name, const char* symbol)
{
    void* handle = dlopen(TestPluginPath(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    auto function = reinterpret_cast<Function>(dlsym(handle, symbol));
    dlclose(handle);
    return function;
}

// The log of a module that is loaded at the moment; null otherwise.
inline ZMTestVSTLog* TestPluginLog(const char* name)
{
    auto get = TestPluginExport<ZMTestVSTGetLogProc>(name, "ZMTestVSTGetLog");
    return get ? get() : nullptr;
}

// Holds ZMTestHostile loaded and its record of misbehaviour reset, so that a test sets the record before
// the host opens the plug-in.
class CHostileModule
{
public:
    static constexpr const char* Name = "ZMTestHostile";

    CHostileModule() : handle(dlopen(TestPluginPath(Name).c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        auto get = handle ? reinterpret_cast<ZMTestVSTGetHostileProc>(dlsym(handle, "ZMTestVSTGetHostile")) : nullptr;
        record = get ? get() : nullptr;
        if (record)
            *record = ZMTestVSTHostile{};
    }
    ~CHostileModule()
    {
        if (handle)
            dlclose(handle);
    }
    CHostileModule(const CHostileModule&) = delete;
    CHostileModule& operator=(const CHostileModule&) = delete;

    ZMTestVSTLog* Log() const { return TestPluginLog(Name); }

    void* handle;
    ZMTestVSTHostile* record = nullptr;
};

} // namespace ZMTest
