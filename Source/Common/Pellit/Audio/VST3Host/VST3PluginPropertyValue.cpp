/*
 * Keeps a slot's plug-in in one of two forms: a live adapter held through the base class, or a
 * kept state record that stands in when no adapter could be created. Loading, reloading and
 * reading a changed path or id go through InstallPlugin, which replaces adapter, path and class id
 * together and carries state from one form to the other. Serialize writes whichever form exists
 * under a key made from the class id. DeSerialize therefore settles path and id first and only
 * then reads the state.
 */
#include "Common/Pellit/Audio/VST3Host/VST3PluginPropertyValue.h"

#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/Pellit/Serialization/DataStream.h"

#include <cstring>

namespace Pellit::Audio::VST3Host {

namespace {

// The last path component without its final extension: "/usr/lib/vst3/Foo.Bar.vst3" gives
// "Foo.Bar". A name without a dot comes back whole.
std::string Title(const std::string& p)
{
    const size_t slash = p.find_last_of('/');
    std::string title = slash == std::string::npos ? p : p.substr(slash + 1);
    const size_t dot = title.rfind('.');
    return dot == std::string::npos ? title : title.substr(0, dot);
}

std::string AbsolutePath(const std::string& stored, const std::string& folder)
{
    std::string p = VSTHost::NormalizeModulePath(stored);
    // A relative path hangs off the folder and the extension is added last: "Sub/Foo" under
    // "/usr/lib/vst3" becomes "/usr/lib/vst3/Sub/Foo.vst3".
    if (p.empty() || p[0] != '/')
        p = VSTHost::NormalizeModulePath(folder + "/" + p);
    return p + "." + CVST3PluginPropertyValue::ModuleExtension;
}

std::string Text(const Steinberg::FUID& id)
{
    // Room for 32 hexadecimal digits and the terminating null.
    char text[33];
    id.ToString(text);
    return text;
}

} // namespace

// The interfaces are virtual bases, which the most derived class must construct itself, hence
// their place in the list. The kept state is copied deeply, so that a clone and its source never
// share a record.
CVST3PluginPropertyValue::CVST3PluginPropertyValue(const CVST3PluginPropertyValue& other)
    : IDynamicObject(other),
      ISerialize(other),
      IDeSerialize(other),
      ISerializable(other),
      ITypeSerializable(other),
      CAudioPluginPropertyValue(other),
      path(other.path),
      name(other.name),
      classId(other.classId),
      keptState(other.keptState ? std::make_unique<CVST3StateData>(*other.keptState) : nullptr)
{}

const void* CVST3PluginPropertyValue::GetObject(const char* id) const
{
    // The pointer leaves as void*, so it must be exactly this type: IsEqual casts it straight back
    // to CVST3PluginPropertyValue.
    if (id && std::strcmp(id, ClassId) == 0)
        return this;
    return CAudioPluginPropertyValue::GetObject(id);
}

void* CVST3PluginPropertyValue::GetObject(const char* id)
{
    if (id && std::strcmp(id, ClassId) == 0)
        return this;
    return CAudioPluginPropertyValue::GetObject(id);
}

bool CVST3PluginPropertyValue::IsEqual(const IDynamicPropertyValue& other) const
{
    const bool base = CAudioPluginPropertyValue::IsEqual(other);
    // Null for a value of another class, which then compares unequal. The kept state and the name
    // are not compared here.
    const auto* vst3 = static_cast<const CVST3PluginPropertyValue*>(other.GetObject(ClassId));
    return base && vst3 && vst3->classId == classId && std::strcmp(vst3->path.c_str(), path.c_str()) == 0;
}

Core::CCharString& CVST3PluginPropertyValue::GetPluginName(Core::CCharString& out) const
{
    if (Plugin::IAudioPlugin* plugin = GetPluginObject())
        out = plugin->GetProductInfo().GetName();
    else if (!name.IsEmpty())
        out = name;
    else
        out = Title(VSTHost::NormalizeModulePath(path.c_str())).c_str();
    return out;
}

std::string CVST3PluginPropertyValue::GetDefaultPluginsFolder() { return "/usr/lib/vst3"; }

CVST3PluginAdapter* CVST3PluginPropertyValue::GetAdapter() const noexcept
{
    // The adapter inherits IAudioPlugin virtually, so static_cast cannot go down to it. Gives null
    // when no plug-in is installed.
    return dynamic_cast<CVST3PluginAdapter*>(GetPluginObject());
}

bool CVST3PluginPropertyValue::LoadPlugin(const char* modulePath, const Steinberg::FUID& requested)
{
    CVST3PluginAdapter* adapter = CreateVST3PluginAdapter(modulePath, requested);
    // State kept for another class must not reach the new adapter; InstallPlugin would restore it
    // if the record were still there.
    if (adapter && !(requested == classId))
        keptState.reset();
    if (!(requested == classId))
        name.Clear();
    // Called for a null adapter too, so that the requested path and id are remembered although
    // nothing was loaded.
    InstallPlugin(adapter, modulePath, requested);
    return GetPluginObject() != nullptr;
}

bool CVST3PluginPropertyValue::ReloadPlugin(const char* modulePath)
{
    // Created before any member is touched, so that a failure leaves path, plug-in and kept state
    // as they were.
    CVST3PluginAdapter* adapter = CreateVST3PluginAdapter(modulePath, classId);
    if (!adapter)
        return false;
    InstallPlugin(adapter, modulePath, classId);
    return true;
}

void CVST3PluginPropertyValue::InstallPlugin(CVST3PluginAdapter* adapter, const char* modulePath,
                                             const Steinberg::FUID& id)
{
    // The loaded plug-in must write its state before SetPluginItem(nullptr) below lets go of it.
    // Its state is taken only when the class stays the same; the record exists afterwards in
    // either case, which gives DeSerialize a place to read into.
    if (!adapter) {
        if (!keptState)
            keptState = std::make_unique<CVST3StateData>();
        if (CVST3PluginAdapter* loaded = GetAdapter(); loaded && id == classId)
            loaded->Serialize(keptState->GetData());
    }
    path = modulePath ? modulePath : "";
    classId = id;
    SetPluginItem(nullptr);
    if (!adapter)
        return;
    // Remembered so that GetPluginName still has an answer once the plug-in is gone.
    name = adapter->GetProductInfo().GetName();
    SetPluginItem(new PluginHost::CAudioPluginItem(static_cast<Plugin::IAudioPlugin*>(adapter)));
    if (GetAudioInit().sampleRate > 0.0)
        Reinitialise(true);
    // The adapter takes over the kept state. The record then goes, since from here on Serialize
    // asks the adapter.
    if (keptState) {
        adapter->DeSerialize(keptState->GetData());
        keptState.reset();
    }
}

std::string CVST3PluginPropertyValue::StateKey() const { return "plugin" + Text(classId); }

bool CVST3PluginPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    stream.WriteObject("ioMap", &GetIOMap());
    stream.WriteString("type", "vst3");
    stream.WriteString("path", VSTHost::StoredModulePath(path.c_str(), GetDefaultPluginsFolder()).c_str());
    stream.WriteString("pluginID", Text(classId).c_str());
    CVST3PluginAdapter* adapter = GetAdapter();
    // An empty kept record is no state: written, it would fail the next read of this very record.
    const bool kept = keptState != nullptr && !keptState->IsEmpty();
    stream.WriteBool("savedState", adapter != nullptr || kept);
    if (adapter)
        stream.WriteObject(StateKey().c_str(), static_cast<const Serialization::ISerialize*>(adapter));
    else if (kept)
        stream.WriteObject(StateKey().c_str(), keptState.get());
    Core::CCharString shown;
    stream.WriteString("pluginName", GetPluginName(shown).c_str());
    return true;
}

bool CVST3PluginPropertyValue::DeSerialize(Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsIncremental();
    DSP::CProcessorIOMap map = GetIOMap();
    // A full stream without the map means the default map; a partial one leaves the current map
    // alone.
    if (!stream.ReadObject("ioMap", &map) && !partial)
        map = DSP::CProcessorIOMap();
    bool reinitialise = false;
    if (map != GetIOMap()) {
        GetMutableIOMap() = map;
        reinitialise = true;
    }
    char* text = nullptr;
    stream.ReadString("type", &text);
    Serialization::ReleaseString(text);
    // A partial stream may carry only the path, so the id starts from the current one; in a full
    // stream a missing id counts as an empty one.
    Steinberg::FUID storedId = partial ? classId : Steinberg::FUID();
    text = nullptr;
    const bool hasID = stream.ReadString("pluginID", &text);
    if (hasID)
        storedId.FromString(text);
    Serialization::ReleaseString(text);
    text = nullptr;
    const bool hasPath = stream.ReadString("path", &text);
    std::string absolute = path.c_str();
    if (hasPath)
        absolute = AbsolutePath(text ? text : "", GetDefaultPluginsFolder());
    Serialization::ReleaseString(text);
    bool loaded = false;
    // Reading back an unchanged path and id keeps the running plug-in and only updates its state
    // below.
    if ((hasPath || hasID) && (absolute != path.c_str() || !(storedId == classId))) {
        std::vector<std::string> folders = DefaultVST3Folders();
        folders.push_back(GetDefaultPluginsFolder());
        if (IsInsideFolders(absolute, folders)) {
            LoadPlugin(absolute.c_str(), storedId);
        } else {
            // Stored data names the module: native code outside the VST3 folders is never loaded.
            if (!(storedId == classId)) {
                // Another class's name and state must not be carried over to the new id. With the
                // same id, InstallPlugin saves the loaded plug-in's state instead.
                name.Clear();
                keptState.reset();
            }
            InstallPlugin(nullptr, absolute.c_str(), storedId);
        }
        loaded = true;
        reinitialise = false;
    }
    bool saved = false;
    const bool hasSaved = stream.ReadBool("savedState", &saved);
    bool stateOk = true;
    // A partial stream may hold state changes without repeating the flag, so the state is looked
    // for then as well.
    if ((hasSaved && saved) || (!hasSaved && partial)) {
        Serialization::IDeSerialize* reader = nullptr;
        if (CVST3PluginAdapter* adapter = GetAdapter())
            reader = adapter;
        else if (keptState)
            reader = keptState.get();
        // The key uses the class id set by the installation above, so this cannot move ahead of
        // it. The plain "plugin" key is tried second.
        stateOk = reader && (stream.ReadObject(StateKey().c_str(), reader) || stream.ReadObject("plugin", reader));
    }
    text = nullptr;
    if (stream.ReadString("pluginName", &text))
        name = text ? text : "";
    else if (!partial)
        name.Clear();
    Serialization::ReleaseString(text);
    // After an installation this is skipped, because InstallPlugin has already initialised the new
    // plug-in with the new map.
    if (reinitialise && !loaded && GetAudioInit().sampleRate > 0.0)
        Reinitialise(false);
    // A plug-in that failed to load does not by itself make the read fail: its state went into the
    // kept record.
    return (hasPath && hasSaved && stateOk) || partial;
}

} // namespace Pellit::Audio::VST3Host
