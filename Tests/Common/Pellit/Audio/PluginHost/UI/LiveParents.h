#pragma once
// A private X server whose one window stands in for the display's X window at an editor window's client
// area: while it lives, hosted editors built for X11 open in that window, $DISPLAY names the server and
// the home folder is a private one (plug-ins keep settings there).

#include "Common/Pellit/Audio/PluginHost/NativeEditorParent.h"
#include "Support/TestPaths.h"
#include "Support/XTestClient.h"
#include "Support/XvfbServer.h"

#include <cstdlib>

#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZMTest {

// Debian's modules, and what their editors load, stay mapped for the whole run: what they keep in their
// statics stays theirs, and the leak checker can name them.
inline void PinDebianEditorModule(const char* path)
{
    static const bool pinned = [] {
        for (const char* library : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                    "/usr/lib/vst/lsp-plugins/lsp-plugins-vst2-1.2.5.so"})
            dlopen(library, RTLD_NOW | RTLD_LOCAL);
        return true;
    }();
    (void)pinned;
    dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

class CLiveParents
{
public:
    CLiveParents()
    {
        if (!server.Ready())
            return;
        for (const char* name : {"DISPLAY", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("DISPLAY", server.Name().c_str(), 1);
        home = MakePrivateFolder("zm-live-editors");
        setenv("HOME", home.c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            unsetenv(name);
        client = std::make_unique<CXTestClient>(server.Name());
        if (!client->Ready())
            return;
        window = client->CreateWindow(0, 0, 1200, 900);
        acquired = 0;
        released = 0;
        Pellit::Audio::PluginHost::SetNativeParentSource(&source);
    }
    ~CLiveParents()
    {
        Pellit::Audio::PluginHost::SetNativeParentSource(nullptr);
        client.reset();
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ignored;
        if (!home.empty())
            std::filesystem::remove_all(home, ignored);
    }
    CLiveParents(const CLiveParents&) = delete;
    CLiveParents& operator=(const CLiveParents&) = delete;

    bool Ready() const { return window != 0; }

    CXvfbServer server{1280, 1024};
    std::unique_ptr<CXTestClient> client;
    // The X window every editor gets, and how often it was asked for and let go.
    static inline xcb_window_t window = 0;
    static inline int acquired = 0;
    static inline int released = 0;
    static inline HWND lastAsked = nullptr;

private:
    static std::uint32_t Acquire(HWND asked)
    {
        lastAsked = asked;
        ++acquired;
        return window;
    }
    static void Release(HWND) { ++released; }
    static constexpr Pellit::Audio::PluginHost::SNativeParentSource source{&Acquire, &Release};

    std::filesystem::path home;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace ZMTest
