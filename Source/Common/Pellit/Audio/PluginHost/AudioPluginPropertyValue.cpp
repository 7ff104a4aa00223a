/*
 * Keeps the audio set-up, I/O map, channel mapper and plug-in reference of a hosted plug-in value,
 * and derives the processor's configuration from them. Init and SetIOMap store their input first
 * and then call Reinitialise, so settings that arrive before a plug-in are kept for later.
 * Replacing the mapper or the plug-in item only swaps references and prepares nothing by itself.
 * Copies share the plug-in and the mapper through reference counts, while each has its own set-up
 * and map.
 */
#include "Common/Pellit/Audio/PluginHost/AudioPluginPropertyValue.h"

#include "Common/Pellit/Audio/DSP/IOConfiguration.h"
#include "Common/Pellit/Runtime/NamedObjectsFactory.h"

#include <algorithm>
#include <cstring>

namespace Pellit::Audio::PluginHost {

bool operator==(const DSP::CAudioInitInfo& a, const DSP::CAudioInitInfo& b) noexcept
{
    return a.sampleRate == b.sampleRate && a.maxBlockSize == b.maxBlockSize && a.inputsCount == b.inputsCount &&
           a.outputsCount == b.outputsCount && a.inputBusesCount == b.inputBusesCount &&
           a.outputBusesCount == b.outputBusesCount;
}

CAudioPluginPropertyValue::CAudioPluginPropertyValue() = default;

// The two connection links are deliberately absent from the list: their default initialisers bind
// them to the new object, so a copy's links call the copy and not its source.
CAudioPluginPropertyValue::CAudioPluginPropertyValue(const CAudioPluginPropertyValue& other)
    : IDynamicObject(other),
      ISerialize(other),
      IDeSerialize(other),
      ISerializable(other),
      ITypeSerializable(other),
      IDynamicPropertyValue(other),
      IAudioInit(other),
      IAudioPluginPropertyValue(other),
      audioInit(other.audioInit),
      plugin(other.plugin),
      ioMap(other.ioMap),
      initConfig(other.initConfig)
{
    // The pointers were copied as they are, so the copy takes its own references here to match the
    // releases in the destructor.
    if (plugin)
        plugin->AddRef();
    if (initConfig)
        initConfig->AddRef();
}

CAudioPluginPropertyValue::~CAudioPluginPropertyValue()
{
    if (plugin)
        plugin->Release();
    if (initConfig)
        initConfig->Release();
}

// Serves both GetObject overloads, hence the cast. The result is a bare void pointer, so each
// branch first converts to the exact type the id stands for; a caller must cast back to that same
// type, or the address may be wrong under virtual inheritance.
void* CAudioPluginPropertyValue::FindObject(const char* id) const
{
    auto* self = const_cast<CAudioPluginPropertyValue*>(this);
    if (id == nullptr)
        return nullptr;
    if (std::strcmp(id, ObjectId) == 0)
        return self;
    if (std::strcmp(id, IAudioPluginPropertyValue::InterfaceId) == 0)
        return static_cast<IAudioPluginPropertyValue*>(self);
    if (std::strcmp(id, DSP::IAudioInit::InterfaceId) == 0)
        return static_cast<DSP::IAudioInit*>(self);
    if (std::strcmp(id, Plugin::IPreferencesConnect::InterfaceId) == 0)
        return static_cast<Plugin::IPreferencesConnect*>(&self->preferencesLink);
    if (std::strcmp(id, Plugin::IMetadataConnect::InterfaceId) == 0)
        return static_cast<Plugin::IMetadataConnect*>(&self->metadataLink);
    if (std::strcmp(id, DSP::HostedPluginObjectId) == 0)
        return GetPluginObject();
    // An unset map is reported as null, so callers can tell it from a map that holds counts.
    if (std::strcmp(id, DSP::ProcessorIOMapObjectId) == 0)
        return ioMap.IsSet() ? &self->ioMap : nullptr;
    return nullptr;
}

const void* CAudioPluginPropertyValue::GetObject(const char* id) const { return FindObject(id); }

void* CAudioPluginPropertyValue::GetObject(const char* id) { return FindObject(id); }

bool CAudioPluginPropertyValue::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    (void)other.GetObject(ObjectId);
    return false;
}

void CAudioPluginPropertyValue::Init(const DSP::CAudioInitInfo& info)
{
    // Repeating the same set-up returns here, which spares the running plug-in a needless new
    // configuration.
    if (info == audioInit)
        return;
    audioInit = info;
    Reinitialise(false);
}

void CAudioPluginPropertyValue::ConnectMetadata(Runtime::INamedObjectsFactory& metadata)
{
    // The old mapper goes first, so when the factory makes none the member stays null and
    // Reinitialise uses the stored set-up unadapted.
    DisconnectMetadata();
    void* made = metadata.CreateObject(DSP::AudioInitConfigName, DSP::AudioInitConfigInterfaceId);
    if (made)
        initConfig = new CAudioInitConfigItem(static_cast<DSP::IAudioInitConfig*>(made));
}

void CAudioPluginPropertyValue::DisconnectMetadata()
{
    IAudioInitConfigItem* held = initConfig;
    // Cleared before the release, so the member never points to an item whose last reference has
    // just gone.
    initConfig = nullptr;
    if (held)
        held->Release();
}

void CAudioPluginPropertyValue::SetIOMap(const DSP::CProcessorIOMap& map)
{
    if (map == ioMap)
        return;
    ioMap = map;
    Reinitialise(false);
}

// Adds no reference of its own. Passing the item already held works too: the caller's reference
// replaces the old one, which is released.
void CAudioPluginPropertyValue::SetPluginItem(IAudioPluginItem* item)
{
    IAudioPluginItem* old = plugin;
    plugin = item;
    if (old)
        old->Release();
}

// Later steps override earlier ones: stored set-up, mapper, I/O map, then the plug-in's limits.
// With 2 outputs stored, no mapper, a map asking for 6 and a plug-in offering 4, the count goes
// from 2 to 6 to 4.
void CAudioPluginPropertyValue::Reinitialise(bool newPlugin)
{
    Plugin::IAudioPlugin* hosted = GetPluginObject();
    Plugin::IAudioProcessor* processor = hosted ? hosted->GetProcessor() : nullptr;
    if (!processor)
        return;
    const DSP::IProcessInfo* info = processor->GetIOConfigurations();
    // Works on a copy, so audioInit keeps what the host asked for and the next call does not start
    // from already reduced counts.
    DSP::CAudioInitInfo r = audioInit;
    if (initConfig && initConfig->GetValue() && info)
        r = initConfig->GetValue()->AdaptInitSettings(*info, audioInit);
    if (ioMap.IsSet()) {
        // A negative count in the map leaves that direction as the set-up or mapper decided; the
        // bus counts are never taken from the map.
        if (ioMap.GetInputsCount() >= 0)
            r.inputsCount = ioMap.GetInputsCount();
        if (ioMap.GetOutputsCount() >= 0)
            r.outputsCount = ioMap.GetOutputsCount();
    }
    // Without configuration info the limits are 0, so a positive request drops to 0, and the
    // configuration index below becomes -1. A request of -1 passes through unclamped.
    const int32_t fullInputs = info ? info->GetInputs().GetCount() : 0;
    const int32_t fullOutputs = info ? info->GetOutputs().GetCount() : 0;
    if (r.inputsCount != -1)
        r.inputsCount = std::min(r.inputsCount, fullInputs);
    if (r.outputsCount != -1)
        r.outputsCount = std::min(r.outputsCount, fullOutputs);
    DSP::CFilterInitSettings settings;
    // Only a newly loaded plug-in asks for this; Init and SetIOMap pass false.
    settings.setDefaultInputs = newPlugin ? 1 : 0;
    settings.maxBlockSize = r.maxBlockSize;
    settings.variationsCapacity = 2;
    settings.ioConfigurationIndex =
        info ? DSP::FindBestIOConfiguration(*info, r.inputsCount, r.outputsCount, r.inputBusesCount, r.outputBusesCount)
             : -1;
    settings.inputsCount = r.inputsCount;
    settings.outputsCount = r.outputsCount;
    processor->SetProcessingConfig(r.sampleRate, settings);
}

} // namespace Pellit::Audio::PluginHost
