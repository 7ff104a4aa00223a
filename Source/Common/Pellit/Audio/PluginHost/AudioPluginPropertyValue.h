#pragma once

#include "Common/Pellit/Audio/DSP/AudioInit.h"
#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "Common/Pellit/Audio/DSP/ProcessorIOMap.h"
#include "Common/Pellit/Audio/Plugin/HostedValueConnect.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/RefCountItem.h"
#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"

namespace Pellit::Audio::PluginHost {

// The hosted plug-in, shared by a value and its copies; the last holder destroys it.
using IAudioPluginItem = Core::IRefCountItem<Plugin::IAudioPlugin*>;
using CAudioPluginItem = Core::MTRefCountItem<Plugin::IAudioPlugin*, Core::OwnedPtr<Plugin::IAudioPlugin>>;
using IAudioInitConfigItem = Core::IRefCountItem<DSP::IAudioInitConfig*>;
using CAudioInitConfigItem = Core::MTRefCountItem<DSP::IAudioInitConfig*, Core::OwnedPtr<DSP::IAudioInitConfig>>;

// The value of a channel slot's custom property that holds a hosted plug-in. Its preferences and
// metadata connections share their operations' names, so GetObject hands them out as sub-objects.
class IAudioPluginPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue,
                                  public virtual DSP::IAudioInit
{
public:
    static constexpr const char* InterfaceName = "IAudioPluginPropertyValue";
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IAudioPluginPropertyValue;

    // Host or GUI thread. Writes the display name into name and returns it.
    virtual Core::CCharString& GetPluginName(Core::CCharString& name) const = 0;
    // Any thread holding the value. Null while no plug-in is loaded.
    virtual IAudioPluginItem* GetPlugin() const = 0;
    virtual const DSP::CProcessorIOMap& GetIOMap() const = 0;
    // Loading or GUI thread, never while the audio thread processes this value's plug-in.
    virtual void SetIOMap(const DSP::CProcessorIOMap& map) = 0;
};

// What the VST 2 and VST3 values share: the plug-in reference, the slot's I/O map, the last audio set-up
// and the automatic channel mapper of the slot, and the re-initialisation when any of them changes.
// Takes no lock: the owner keeps its calls apart from processing.
class CAudioPluginPropertyValue : public virtual IAudioPluginPropertyValue
{
public:
    static constexpr const char* ObjectId = "{5E522DDD-C426-466f-ACBD-6CBAA35C2FE6}";

    // The copy shares the source's plug-in and mapper: both drive the same plug-in instance.
    CAudioPluginPropertyValue(const CAudioPluginPropertyValue& other);
    CAudioPluginPropertyValue& operator=(const CAudioPluginPropertyValue&) = delete;
    ~CAudioPluginPropertyValue() override;

    // Caller's thread. Exact, case-sensitive lookup of the shared faces.
    const void* GetObject(const char* id) const override;
    void* GetObject(const char* id) override;
    // Hosted values never compare equal, so that every write of a slot installs the new value.
    bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;

    // Host or GUI thread: re-initialises the plug-in when the set-up changed.
    void Init(const DSP::CAudioInitInfo& info) override;
    // Host or GUI thread: takes the slot's "AudioInitConfig" mapper; the next re-initialisation uses it.
    void ConnectMetadata(Runtime::INamedObjectsFactory& metadata);
    void DisconnectMetadata();
    // Host or GUI thread: the format's preferences (its plug-in folders).
    virtual void ConnectPreferences(Runtime::INamedObjectsFactory& preferences) = 0;
    virtual void DisconnectPreferences() = 0;

    IAudioPluginItem* GetPlugin() const override { return plugin; }
    const DSP::CProcessorIOMap& GetIOMap() const override { return ioMap; }
    void SetIOMap(const DSP::CProcessorIOMap& map) override;

    const DSP::CAudioInitInfo& GetAudioInit() const noexcept { return audioInit; }

protected:
    CAudioPluginPropertyValue();

    // Host or GUI thread. Prepares the plug-in's processor for the stored set-up through the mapper and the
    // I/O map; without a plug-in it does nothing.
    void Reinitialise(bool newPlugin);
    // Takes over the caller's reference (null: no plug-in); the previous plug-in loses this value's.
    void SetPluginItem(IAudioPluginItem* item);
    Plugin::IAudioPlugin* GetPluginObject() const noexcept { return plugin ? plugin->GetValue() : nullptr; }
    DSP::CProcessorIOMap& GetMutableIOMap() noexcept { return ioMap; }

private:
    class CMetadataLink : public Plugin::IMetadataConnect
    {
    public:
        explicit CMetadataLink(CAudioPluginPropertyValue& owner) : owner(owner) {}
        void Connect(Runtime::INamedObjectsFactory& metadata) override { owner.ConnectMetadata(metadata); }
        void Disconnect() override { owner.DisconnectMetadata(); }

    private:
        CAudioPluginPropertyValue& owner;
    };
    class CPreferencesLink : public Plugin::IPreferencesConnect
    {
    public:
        explicit CPreferencesLink(CAudioPluginPropertyValue& owner) : owner(owner) {}
        void Connect(Runtime::INamedObjectsFactory& preferences) override { owner.ConnectPreferences(preferences); }
        void Disconnect() override { owner.DisconnectPreferences(); }

    private:
        CAudioPluginPropertyValue& owner;
    };

    void* FindObject(const char* id) const;

    DSP::CAudioInitInfo audioInit{0.0, 0, -1, -1, 0, 0};
    IAudioPluginItem* plugin = nullptr;
    DSP::CProcessorIOMap ioMap;
    IAudioInitConfigItem* initConfig = nullptr;
    CMetadataLink metadataLink{*this};
    CPreferencesLink preferencesLink{*this};
};

// Equal in all six fields.
bool operator==(const DSP::CAudioInitInfo& a, const DSP::CAudioInitInfo& b) noexcept;

} // namespace Pellit::Audio::PluginHost
