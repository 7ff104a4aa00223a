#pragma once
// Paths of the host's own VST3 test bundles, and a hold on a bundle's module so that its log stays
// readable after the host has unloaded it.

#include "Platform/VST3/VST3Interface.h"
#include "TestPlugins/TestVST3PluginLog.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace ZMTest {

inline std::string TestVST3Folder() { return ZM_TEST_VST3_DIR; }

inline std::string TestVST3Bundle(const char* name) { return TestVST3Folder() + "/" + name + ".vst3"; }

// The class of the gain test plug-in, ZMTestVST3Gain.
inline const Steinberg::FUID kVST3GainClass(0x5A4D3301, 0x11111111, 0x22222222, 0x33333333);

inline std::string TestVST3Binary(const char* name)
{
    return TestVST3Bundle(name) + "/Contents/x86_64-linux/" + name + ".so";
}

// Keeps the module loaded for the test's length and clears its log.
class CHeldVST3Module
{
public:
    explicit CHeldVST3Module(const char* name) : handle(dlopen(TestVST3Binary(name).c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (handle)
            if (auto get = reinterpret_cast<ZMTestVST3GetLogProc>(dlsym(handle, "ZMTestVST3GetLog"))) {
                log = get();
                std::memset(log, 0, sizeof(*log));
            }
    }
    ~CHeldVST3Module()
    {
        if (handle)
            dlclose(handle);
    }
    CHeldVST3Module(const CHeldVST3Module&) = delete;
    CHeldVST3Module& operator=(const CHeldVST3Module&) = delete;

    ZMTestVST3Log* log = nullptr;

private:
    void* handle;
};

} // namespace ZMTest
