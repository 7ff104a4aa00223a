#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Audio/Plugin/Preset.h"
#include "Common/Pellit/Audio/Plugin/XMLPresetFile.h"
#include "Common/Pellit/Containers/Folder.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/MTEventProvider.h"

namespace Pellit::Serialization {
class CXmlDataObject;
class IReadDataStream;
class IWriteDataStream;
} // namespace Pellit::Serialization

namespace Pellit::Audio::Plugin {

using CPresetFolder = Containers::Folder<int32_t, int32_t>;
using IPresetFolder = Containers::IFolder<int32_t>;

// Factory and user presets with their menu trees, the current preset, and preset files. GUI thread,
// or for a program change the message-loop thread.
class IPresetsManager
{
public:
    virtual IPresets& GetFactoryPresets() = 0;
    virtual const IPresetFolder& GetFactoryFolder() = 0;
    virtual IPresets& GetUserPresets() = 0;
    virtual const IPresetFolder& GetUserFolder() = 0;
    // Rescans the user presets; pointers into the user list and folder die with it.
    virtual void RefreshPresets() = 0;
    // Valid until the name changes.
    virtual const char* GetCurrentPresetName() = 0;
    virtual const char* GetCurrentPresetPath() = 0;
    virtual void PreviousPreset() = 0;
    virtual void NextPreset() = 0;
    // Fired when the current preset or the lists change; any thread.
    virtual Core::IEventProvider& GetPresetsEventProvider() = 0;
    virtual bool SavePreset(const char* path) = 0;
    // False, with state, name and path untouched, when the file is not a readable preset document.
    virtual bool LoadPreset(const char* path) = 0;
    virtual bool SaveDefaultPreset() = 0;
    virtual bool LoadDefaultPreset() = 0;
    virtual void DeleteDefaultPreset() = 0;
    virtual ~IPresetsManager() = default;
};

// Adds the presets of folderPath to list and node, the sub-folders' first (depth first), then the folder's
// own ".preset" files. Global indices start at firstIndex. With bankStarts, the global index of the first
// preset of every direct sub-folder and of the loose files is appended. Returns the count added.
int32_t ScanPresetsFolder(const char* folderPath, CPresetFolder& node, CXMLPresetFiles& list, IPresetOwner* owner,
                          int32_t firstIndex, std::vector<int32_t>* bankStarts);

// What the presets manager needs of the frame.
// Called with the presets manager, on the host thread or the GUI thread.
class IPresetsManagerHost
{
public:
    // The plug-in state, written and read as a preset file holds it.
    virtual bool WritePresetState(Serialization::IWriteDataStream& stream) = 0;
    // False when the state was refused (it belongs to another product) and nothing changed.
    virtual bool ReadPresetState(Serialization::IReadDataStream& stream) = 0;
    virtual bool IsSaveStateEnabled() const = 0;
    // Every input to its description's default.
    virtual void ResetToDefaults() = 0;
    virtual const DSP::ILegacyPresets* GetLegacyPresets() = 0;
    virtual IHostInputParams* GetHostInputParams() = 0;
    virtual ~IPresetsManagerHost() = default;
};

class CPresetsManager : public virtual IPresetsManager, public virtual IPresetOwner
{
public:
    static constexpr const char* kRootName = "Preset";

    // host is borrowed and must outlive the manager; the folders are the data paths' (with or without
    // a trailing separator).
    CPresetsManager(IPresetsManagerHost& host, const char* factoryPresetsFolder, const char* userPresetsFolder);
    CPresetsManager(const CPresetsManager&) = delete;
    CPresetsManager& operator=(const CPresetsManager&) = delete;
    ~CPresetsManager() override;

    // Set-up, once: the factory list (the filter's legacy presets when it has any, else the factory
    // folder's files), then RefreshPresets.
    void Setup();

    IPresets& GetFactoryPresets() override { return *factoryPresets; }
    const IPresetFolder& GetFactoryFolder() override { return factoryFolder; }
    IPresets& GetUserPresets() override { return userPresets; }
    const IPresetFolder& GetUserFolder() override { return userFolder; }
    void RefreshPresets() override;
    const char* GetCurrentPresetName() override { return currentName.c_str(); }
    const char* GetCurrentPresetPath() override { return currentPath.c_str(); }
    void PreviousPreset() override { Step(-1); }
    void NextPreset() override { Step(1); }
    Core::IEventProvider& GetPresetsEventProvider() override { return presetsChanged; }
    bool SavePreset(const char* path) override;
    bool LoadPreset(const char* path) override;
    bool SaveDefaultPreset() override;
    bool LoadDefaultPreset() override;
    void DeleteDefaultPreset() override;

    void SetCurrentPresetIndex(int32_t index) override;
    const DSP::ILegacyPresets* GetLegacyPresets() override { return host.GetLegacyPresets(); }
    IHostInputParams* GetHostInputParams() override { return host.GetHostInputParams(); }

    // Bank 0 is the factory presets, bank n the user bank n; program is the index within the bank.
    void SelectPreset(int32_t bank, int32_t program);
    void LoadCurrentPreset();

    // For the state and the program change; the name, path, index and bank are guarded by the lock.
    System::CCriticalSection& GetPresetsLock() { return presetsLock; }
    void SetCurrentPresetName(const char* name) { currentName = name; }
    void SetCurrentPresetPath(const char* path) { currentPath = path; }
    int32_t GetCurrentPresetIndex() const { return currentIndex; }
    int32_t& CurrentBank() { return currentBank; }
    void NotifyPresetsChanged() { presetsChanged.Notify(); }
    IPreset* GetDefaultPreset() { return defaultPreset; }
    const std::vector<int32_t>& GetUserBankStarts() const { return userBankStarts; }
    char* GetDefaultPresetPath() const;

private:
    int32_t GetFactoryCount() const { return factoryPresets->GetCount(); }
    IPreset* GetPresetAt(int32_t globalIndex);
    void Step(int32_t delta);

    IPresetsManagerHost& host;
    Core::CCharString factoryPresetsFolder;
    Core::CCharString userPresetsFolder;
    std::unique_ptr<IPresets> factoryPresets;
    CPresetFolder factoryFolder{"Factory Presets"};
    CXMLPresetFiles userPresets;
    CPresetFolder userFolder{"User Presets"};
    std::vector<int32_t> userBankStarts;
    IPreset* defaultPreset = nullptr;
    Core::CCharString currentName{"Default Settings"};
    Core::CCharString currentPath;
    int32_t currentIndex = -1;
    int32_t currentBank = 0;
    System::CCriticalSection presetsLock;
    System::CMTEventProvider presetsChanged;
};

// Reads a preset document (root "Preset") from a file; false for a missing or malformed file and for a
// document with another root.
bool LoadPresetDocument(Serialization::CXmlDataObject& document, const char* path);
// Writes the document beside path and renames it over path, so a failed save keeps the old file.
bool SaveDocumentReplacing(const Serialization::CXmlDataObject& document, const char* path);

} // namespace Pellit::Audio::Plugin
