#pragma once

#include "Common/Pellit/Core/CharString.h"

namespace Pellit::Audio::Plugin {

class IPackageInfo;

// Where the plug-in's files are. Every text is the stored one (never null; "" when not set); folders end
// with a backslash, files do not. Computed once, read from any thread afterwards.
class IAudioPluginDataPath
{
public:
    virtual const char* GetModelFilePath() const = 0;
    virtual const char* GetSharedModelFilePath() const = 0;
    virtual const char* GetGlobalModelFilePath() const = 0;
    virtual const char* GetManualFilePath() const = 0;
    virtual const char* GetAboutSkinFilePath() const = 0;
    virtual const char* GetDefaultSkinFilePath() const = 0;
    virtual const char* GetFactoryPresetsFolder() const = 0;
    virtual const char* GetFactorySkinsFolder() const = 0;
    virtual const char* GetLegalFolder() const = 0;
    virtual const char* GetGlobalSettingsFilePath() const = 0;
    virtual const char* GetGlobalDataFolder() const = 0;
    virtual const char* GetUserDataFolder() const = 0;
    virtual const char* GetUserPresetsFolder() const = 0;
    virtual const char* GetUserSkinsFolder() const = 0;
    virtual ~IAudioPluginDataPath() = default;
};

class CAudioPluginFilePathsBase : public virtual IAudioPluginDataPath
{
public:
    enum ESlot
    {
        ModelFile,
        SharedModelFile,
        GlobalModelFile,
        ManualFile,
        AboutSkinFile,
        DefaultSkinFile,
        FactoryPresetsFolder,
        FactorySkinsFolder,
        LegalFolder,
        GlobalSettingsFile,
        GlobalDataFolder,
        UserDataFolder,
        UserPresetsFolder,
        UserSkinsFolder,
        SlotCount
    };

    const char* GetModelFilePath() const override { return paths[ModelFile].c_str(); }
    const char* GetSharedModelFilePath() const override { return paths[SharedModelFile].c_str(); }
    const char* GetGlobalModelFilePath() const override { return paths[GlobalModelFile].c_str(); }
    const char* GetManualFilePath() const override { return paths[ManualFile].c_str(); }
    const char* GetAboutSkinFilePath() const override { return paths[AboutSkinFile].c_str(); }
    const char* GetDefaultSkinFilePath() const override { return paths[DefaultSkinFile].c_str(); }
    const char* GetFactoryPresetsFolder() const override { return paths[FactoryPresetsFolder].c_str(); }
    const char* GetFactorySkinsFolder() const override { return paths[FactorySkinsFolder].c_str(); }
    const char* GetLegalFolder() const override { return paths[LegalFolder].c_str(); }
    const char* GetGlobalSettingsFilePath() const override { return paths[GlobalSettingsFile].c_str(); }
    const char* GetGlobalDataFolder() const override { return paths[GlobalDataFolder].c_str(); }
    const char* GetUserDataFolder() const override { return paths[UserDataFolder].c_str(); }
    const char* GetUserPresetsFolder() const override { return paths[UserPresetsFolder].c_str(); }
    const char* GetUserSkinsFolder() const override { return paths[UserSkinsFolder].c_str(); }

    // Only while the paths are being built.
    void SetPath(ESlot slot, const char* path) { paths[slot] = path; }

private:
    Core::CCharString paths[SlotCount];
};

// The layout of a plug-in module: factory files in the data folder beside the module, the global settings
// in the user's application data, user presets and skins under the user's documents.
class CAudioPluginDllFilePaths : public CAudioPluginFilePathsBase
{
public:
    // package may be null. modulePath (system form) defaults to the module that holds this code.
    explicit CAudioPluginDllFilePaths(const IPackageInfo* package, const char* modulePath = nullptr);
};

// Filled afterwards, by BuildSharedDataPaths.
class CAudioPluginDummyFilePaths : public CAudioPluginFilePathsBase
{};

// The layout of a host application that carries the framework itself, derived from its executable
// (executablePath, system form, defaults to the running executable). package may be null.
void BuildSharedDataPaths(CAudioPluginDummyFilePaths& paths, const char* name, const IPackageInfo* package,
                          const char* executablePath = nullptr);

} // namespace Pellit::Audio::Plugin
