#pragma once

#include "Common/Pellit/Audio/PluginHost/AudioPluginPropertyValue.h"
#include "Common/Pellit/Audio/PluginHost/PluginFolders.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"
#include "Common/Pellit/Audio/VSTHost/VSTStateData.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/System/CriticalSection.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Pellit::Audio::VSTHost {

// A channel slot's VST 2 plug-in: the module path, the plug-in's ID and name, and the plug-in's last
// state while its module cannot be loaded, so that a missing plug-in loses nothing when saved again.
// Stored paths load native code only from the plug-in folders (the preference, ~/.vst, /usr/lib/vst,
// /usr/lib/lxvst), after "..", "." and links are resolved; anything else stays missing.
// Loaded, read and written on the host or GUI thread (a state load, the slot's action), never during processing.
class CVSTPluginPropertyValue : public PluginHost::CAudioPluginPropertyValue
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CVSTPluginPropertyValue;
    static constexpr const char* PreferenceName = "vst_plugins_path";
    static constexpr const char* ModuleExtension = "so";

    CVSTPluginPropertyValue();
    CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other);
    ~CVSTPluginPropertyValue() override;

    const void* GetObject(const char* id) const override;
    void* GetObject(const char* id) override;
    const char* GetClassID() const override { return ClassId; }
    IDynamicPropertyValue* Clone() const override { return new CVSTPluginPropertyValue(*this); }
    bool IsEqual(const IDynamicPropertyValue& other) const override;

    // Host or GUI thread: takes "vst_plugins_path" (else its "_x64" form) once, and again once disconnected.
    void ConnectPreferences(Runtime::INamedObjectsFactory& factory) override;
    void DisconnectPreferences() override;

    Core::CCharString& GetPluginName(Core::CCharString& name) const override;
    // The folder stored paths are relative to, normalised.
    std::string GetPluginsFolder() const;
    // Every folder native code may come from: the plug-ins folder, ~/.vst, /usr/lib/vst, /usr/lib/lxvst.
    std::vector<std::string> GetAllowedFolders() const;

    // Host or GUI thread. A module the user chose: loads it and installs the plug-in (or the missing state).
    bool LoadPlugin(const char* modulePath, int32_t pluginID);
    // Points the value at a moved module of the same plug-in ID; false changes nothing.
    bool ReloadPlugin(const char* modulePath);

    // "ioMap", "type", "path", "pluginID", "savedState", "plugin"+ID, "pluginName".
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    const Core::CCharString& GetPath() const noexcept { return path; }
    int32_t GetPluginID() const noexcept { return pluginID; }
    bool HasKeptState() const noexcept { return keptState != nullptr; }
    CVSTPluginAdapter* GetAdapter() const noexcept;
    // Why the last load gave no plug-in ("" after success).
    const std::string& GetLoadError() const noexcept { return loadError; }

private:
    // The folder preference's mirror, shared by the value that connected it and every clone of it. A mirror
    // of the frame's global model must end before that model does, while clones of the value may live on
    // (held by processing or awaiting collection): disconnecting any of them ends the mirror for all.
    class CPreferenceLink
    {
    public:
        explicit CPreferenceLink(DataModel::Objects::IConstCaptureString* mirror) : mirror(mirror) {}
        // Any thread: the preference's text, or nothing once disconnected.
        std::optional<std::string> Read() const;
        // Any thread.
        bool IsConnected() const;
        // Any thread but the model's: the mirror disconnects on the model's thread and waits for it.
        void Disconnect();

    private:
        mutable System::CCriticalSection lock;
        std::unique_ptr<DataModel::Objects::IConstCaptureString> mirror; // under lock
    };

    void InstallPlugin(CVSTPluginAdapter* adapter, const char* modulePath, int32_t id);
    bool ReadState(Serialization::IReadDataStream& stream);
    // Why the stored state under storedID does not fit the loaded plug-in ("" when it does).
    std::string StateMisfit(Serialization::IReadDataStream& stream, int32_t storedID) const;

    Core::CCharString path;
    Core::CCharString name;
    int32_t pluginID = 0;
    std::shared_ptr<CPreferenceLink> preference; // under lock
    mutable System::CCriticalSection lock;
    std::unique_ptr<CVSTStateData> keptState;
    std::string loadError;
};

// Path texts of stored values, with "/" separators. "." and ".." resolve lexically.
std::string NormalizeModulePath(const std::string& path);
// Relative to the folder when inside it (compared in lower case), without the extension.
std::string StoredModulePath(const std::string& absolutePath, const std::string& folder);
// The stored form made absolute against the folder, with "." and the extension appended.
std::string AbsoluteModulePath(const std::string& stored, const std::string& folder);
using PluginHost::IsInsideFolders;

} // namespace Pellit::Audio::VSTHost
