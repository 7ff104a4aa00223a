#pragma once

#include <cstdint>
#include <mutex>
#include <utility>

#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Core/CharString.h"

namespace Pellit::Audio::Plugin {

class IPackageInfo;

// What every plug-in instance shares with the others of its kind: the data paths and the global default
// settings. The frame's set-up receives it.
class IStaticSettings
{
public:
    // Only the first call of a configuration takes effect: it hands the descriptions to the default
    // settings and loads the global settings file. Any thread.
    virtual void Init(const IConstParamInfos& inputs, const IConstParamInfos& outputs) = 0;
    virtual CAudioPluginDefaultSettings& GetDefaultSettings() = 0;
    virtual IAudioPluginDataPath& GetDataPath() = 0;
    virtual ~IStaticSettings() = default;
};

// The data paths and the default settings built on them. Destroying it destroys the defaults, then the
// paths.
template <class TPaths>
class TAudioPluginConfig : public virtual IStaticSettings
{
public:
    template <class... PathArgs>
    explicit TAudioPluginConfig(PathArgs&&... pathArgs) : paths(std::forward<PathArgs>(pathArgs)...),
                                                          defaults(&paths)
    {}
    TAudioPluginConfig(const TAudioPluginConfig&) = delete;
    TAudioPluginConfig& operator=(const TAudioPluginConfig&) = delete;

    // Guarded: instances may be set up on several host threads at once.
    void Init(const IConstParamInfos& inputs, const IConstParamInfos& outputs) override
    {
        std::lock_guard<std::mutex> lock(initLock);
        if (initialised)
            return;
        defaults.SetParamInfos(inputs, outputs);
        defaults.Load();
        initialised = true;
    }
    CAudioPluginDefaultSettings& GetDefaultSettings() override { return defaults; }
    IAudioPluginDataPath& GetDataPath() override { return paths; }
    TPaths& GetPaths() { return paths; }
    bool IsInitialised()
    {
        std::lock_guard<std::mutex> lock(initLock);
        return initialised;
    }

private:
    std::mutex initLock;
    bool initialised = false;
    TPaths paths;
    CAudioPluginDefaultSettings defaults;
};

using CAudioPluginDllConfig = TAudioPluginConfig<CAudioPluginDllFilePaths>;
using CAudioPluginSharedConfig = TAudioPluginConfig<CAudioPluginDummyFilePaths>;

// The process-wide configuration of the module's frames: built on first use (the data paths from the
// package description given then), destroyed when the module is unloaded. Thread-safe.
CAudioPluginDllConfig& GetModuleConfiguration(const IPackageInfo* package);

// One configuration per plug-in name and edition, shared by reference count among the holders of the
// process that have the same key. The registry is guarded, so holders may come and go on any thread.
class CAudioPluginConfigHolder
{
public:
    // package may be null; executablePath (tests) defaults to the running executable.
    CAudioPluginConfigHolder(const char* name, const IPackageInfo* package, const char* executablePath = nullptr);
    CAudioPluginConfigHolder(const CAudioPluginConfigHolder&) = delete;
    CAudioPluginConfigHolder& operator=(const CAudioPluginConfigHolder&) = delete;
    virtual ~CAudioPluginConfigHolder();

    // Null after release.
    IStaticSettings* GetStaticSettings() const { return config; }
    const char* GetKey() const { return key.c_str(); }

    // Holders of that key in the process (0 when none).
    static uint32_t CountHolders(const char* key);

private:
    void Release();

    Core::CCharString name;
    Core::CCharString key;
    CAudioPluginSharedConfig* config = nullptr;
};

} // namespace Pellit::Audio::Plugin
