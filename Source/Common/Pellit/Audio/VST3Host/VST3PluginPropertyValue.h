#pragma once

#include "Common/Pellit/Audio/PluginHost/AudioPluginPropertyValue.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginAdapter.h"
#include "Common/Pellit/Audio/VST3Host/VST3StateData.h"

#include <memory>
#include <string>
#include <vector>

namespace Pellit::Audio::VST3Host {

// A channel slot's VST3 plug-in: the bundle path, the audio class id and name, and the plug-in's last
// state while its module cannot be loaded, so that a missing plug-in loses nothing when saved again.
// Stored paths load native code only from the VST3 folders (~/.vst3, /usr/lib/vst3,
// /usr/local/lib/vst3), after "..", "." and links are resolved; anything else stays missing.
// Loaded, read and written on the host or GUI thread (a state load, the slot's action), never during processing.
class CVST3PluginPropertyValue : public PluginHost::CAudioPluginPropertyValue
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CVST3PluginPropertyValue;
    static constexpr const char* ModuleExtension = "vst3";

    CVST3PluginPropertyValue() = default;
    CVST3PluginPropertyValue(const CVST3PluginPropertyValue& other);

    const void* GetObject(const char* id) const override;
    void* GetObject(const char* id) override;
    const char* GetClassID() const override { return ClassId; }
    IDynamicPropertyValue* Clone() const override { return new CVST3PluginPropertyValue(*this); }
    bool IsEqual(const IDynamicPropertyValue& other) const override;
    // The VST3 folders are fixed: preferences change nothing.
    void ConnectPreferences(Runtime::INamedObjectsFactory&) override {}
    void DisconnectPreferences() override {}
    Core::CCharString& GetPluginName(Core::CCharString& name) const override;

    // The folder stored paths are relative to.
    static std::string GetDefaultPluginsFolder();

    // Host or GUI thread. A bundle the user chose: loads the class and installs it (or the missing state).
    bool LoadPlugin(const char* modulePath, const Steinberg::FUID& classId);
    // Points the value at a moved bundle of the same class; false changes nothing.
    bool ReloadPlugin(const char* modulePath);

    // "ioMap", "type" "vst3", "path", "pluginID" (class id text), "savedState", "plugin"+id, "pluginName".
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    const Core::CCharString& GetPath() const noexcept { return path; }
    const Steinberg::FUID& GetClassIdentifier() const noexcept { return classId; }
    bool HasKeptState() const noexcept { return keptState != nullptr; }
    CVST3PluginAdapter* GetAdapter() const noexcept;

private:
    void InstallPlugin(CVST3PluginAdapter* adapter, const char* modulePath, const Steinberg::FUID& id);
    std::string StateKey() const;

    Core::CCharString path;
    Core::CCharString name;
    Steinberg::FUID classId;
    std::unique_ptr<CVST3StateData> keptState;
};

} // namespace Pellit::Audio::VST3Host
