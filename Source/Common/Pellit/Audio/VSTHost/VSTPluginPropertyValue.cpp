/*
 * Keeps a slot's plug-in in one of two forms, a running adapter or a kept state record, and moves
 * between them as modules load, fail or go missing. A state load in DeSerialize makes the stored
 * path absolute, checks it against the allowed folders and goes through LoadPlugin or
 * InstallPlugin; ReadState then hands the stored state to whichever form is present. InstallPlugin
 * changes path, ID, plug-in and kept state together, so the order of its steps matters to every
 * loading method. The folder preference is guarded by the lock and shared with clones through one
 * link.
 */
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"

#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/Runtime/NamedObjectsFactory.h"
#include "Common/Pellit/Serialization/DataStream.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Pellit::Audio::VSTHost {

namespace {

// Changes ASCII letters only, so the text keeps its length: StoredModulePath compares lowered
// texts but cuts the prefix from the original one.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

const char* DefaultPluginsFolder() { return "/usr/lib/vst"; }

// The file name without its last extension: "/a/Comp.v2.so" gives "Comp.v2", and a name without a
// dot comes back whole.
std::string Title(const std::string& p)
{
    const size_t slash = p.find_last_of('/');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The path's text, "." and ".." resolved, names a file below one of the folders.
bool NamedInside(const std::string& path, const std::vector<std::string>& folders)
{
    // Works on the text alone, so it can answer for a file that does not exist; links are not
    // followed here.
    const std::filesystem::path file = std::filesystem::path(NormalizeModulePath(path)).lexically_normal();
    for (const std::string& folder : folders) {
        std::string base = NormalizeModulePath(folder);
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        const std::filesystem::path inside = file.lexically_relative(std::filesystem::path(base).lexically_normal());
        // Against "/usr/lib/vst", the file "/usr/lib/vst/a/b.so" gives "a/b.so" and is inside,
        // while "/usr/lib/vst2/b.so" gives "../vst2/b.so" and the folder itself gives "."; both
        // are refused. An empty result means that no relative path exists, as between an absolute
        // and a relative one.
        if (!inside.empty() && *inside.begin() != ".." && *inside.begin() != ".")
            return true;
    }
    return false;
}

} // namespace

std::string NormalizeModulePath(const std::string& path)
{
    std::string s = path;
    for (char& c : s)
        if (c == '\\')
            c = '/';
    const bool absolute = !s.empty() && s[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    // Start may equal the size, so a trailing separator yields one last empty part, which is
    // dropped. After the final part start is size + 1 and the loop ends.
    while (start <= s.size()) {
        size_t end = s.find('/', start);
        if (end == std::string::npos)
            end = s.size();
        const std::string part = s.substr(start, end - start);
        if (part == "..") {
            // ".." takes back the part before it. With none left, a relative path keeps it and an
            // absolute one drops it: "a/../../b" gives "../b", "/a/../../b" gives "/b".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += '/';
        result += parts[i];
    }
    return result;
}

std::string StoredModulePath(const std::string& absolutePath, const std::string& folder)
{
    std::string p = NormalizeModulePath(absolutePath);
    std::string base = NormalizeModulePath(folder);
    // The closing separator keeps a sibling such as "/usr/lib/vst2/a.so" from counting as inside
    // "/usr/lib/vst".
    if (!base.empty() && base.back() != '/')
        base += '/';
    if (!base.empty() && Lower(p).rfind(Lower(base), 0) == 0)
        p = p.substr(base.size());
    // With the folder "/usr/lib/vst", "/usr/lib/vst/Sub/Comp.so" is stored as "Sub/Comp";
    // "/opt/Comp.so" lies outside and is stored as "/opt/Comp". The folder part is split off first
    // because Title drops it.
    const size_t slash = p.find_last_of('/');
    const std::string folderPart = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    return folderPart + Title(p);
}

std::string AbsoluteModulePath(const std::string& stored, const std::string& folder)
{
    std::string p = NormalizeModulePath(stored);
    // A leading "/" marks a path stored from outside the folder. The extension is appended without
    // looking for one, the reverse of StoredModulePath: "Comp.v2" becomes
    // "/usr/lib/vst/Comp.v2.so".
    if (p.empty() || p[0] != '/')
        p = NormalizeModulePath(folder + "/" + p);
    return p + "." + CVSTPluginPropertyValue::ModuleExtension;
}

CVSTPluginPropertyValue::CVSTPluginPropertyValue() = default;

CVSTPluginPropertyValue::CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other)
    : IDynamicObject(other),
      ISerialize(other),
      IDeSerialize(other),
      ISerializable(other),
      ITypeSerializable(other),
      IDynamicPropertyValue(other),
      IAudioInit(other),
      IAudioPluginPropertyValue(other),
      CAudioPluginPropertyValue(other),
      path(other.path),
      name(other.name),
      pluginID(other.pluginID),
      keptState(other.keptState ? std::make_unique<CVSTStateData>(*other.keptState) : nullptr),
      loadError(other.loadError)
{
    // Assigned in the body, not in the initialiser list, so that the other value's lock is held
    // while its pointer is copied. The clone shares the link but has its own lock and its own copy
    // of the kept state.
    Core::CAutoLock scope(other.lock);
    preference = other.preference;
}

CVSTPluginPropertyValue::~CVSTPluginPropertyValue() = default;

std::optional<std::string> CVSTPluginPropertyValue::CPreferenceLink::Read() const
{
    Core::CAutoLock scope(lock);
    if (!mirror)
        return std::nullopt;
    // The text is copied under the lock, since Disconnect may take the mirror away as soon as the
    // lock is free. A connected mirror without text gives "", which callers can tell from the
    // disconnected nullopt.
    const char* text = mirror->GetValue();
    return std::string(text ? text : "");
}

bool CVSTPluginPropertyValue::CPreferenceLink::IsConnected() const
{
    Core::CAutoLock scope(lock);
    return mirror != nullptr;
}

void CVSTPluginPropertyValue::CPreferenceLink::Disconnect()
{
    // Takes over the mirror and destroys it when the method ends; a second call finds nothing to
    // take.
    std::unique_ptr<DataModel::Objects::IConstCaptureString> gone;
    {
        Core::CAutoLock scope(lock);
        gone = std::move(mirror);
    }
    // Outside the lock: the mirror waits for the model's thread, which may be reading the folder.
}

// Hands out a pointer of exactly this class, which lets IsEqual cast it back from void; other IDs
// go to the base.
const void* CVSTPluginPropertyValue::GetObject(const char* id) const
{
    if (id && std::strcmp(id, ClassId) == 0)
        return this;
    return CAudioPluginPropertyValue::GetObject(id);
}

void* CVSTPluginPropertyValue::GetObject(const char* id)
{
    if (id && std::strcmp(id, ClassId) == 0)
        return this;
    return CAudioPluginPropertyValue::GetObject(id);
}

bool CVSTPluginPropertyValue::IsEqual(const IDynamicPropertyValue& other) const
{
    const bool base = CAudioPluginPropertyValue::IsEqual(other);
    // Null when the other value is of another class, which makes the two unequal. Paths are
    // compared with case, and neither name nor kept state takes part here.
    const auto* vst = static_cast<const CVSTPluginPropertyValue*>(other.GetObject(ClassId));
    return base && vst && vst->pluginID == pluginID && std::strcmp(vst->path.c_str(), path.c_str()) == 0;
}

void CVSTPluginPropertyValue::ConnectPreferences(Runtime::INamedObjectsFactory& factory)
{
    {
        Core::CAutoLock scope(lock);
        // A live link is kept, so repeated calls create no second mirror.
        if (preference && preference->IsConnected())
            return;
    }
    using DataModel::Objects::IConstCaptureString;
    // The object is created without holding the lock, which is taken again only to put the
    // finished link in place.
    void* made = factory.CreateObject(PreferenceName, Runtime::InterfaceIds::IConstCaptureString);
    if (!made)
        made = factory.CreateObject((std::string(PreferenceName) + "_x64").c_str(),
                                    Runtime::InterfaceIds::IConstCaptureString);
    if (!made)
        return;
    // A link its clones disconnected stays theirs: this value gets one of its own.
    auto link = std::make_shared<CPreferenceLink>(static_cast<IConstCaptureString*>(made));
    Core::CAutoLock scope(lock);
    preference = std::move(link);
}

void CVSTPluginPropertyValue::DisconnectPreferences()
{
    std::shared_ptr<CPreferenceLink> held;
    {
        Core::CAutoLock scope(lock);
        // Takes this value's reference under the lock and ends the mirror after releasing it.
        // Clones still holding the link then read nullopt and fall back to the default folder.
        held = std::move(preference);
    }
    if (held)
        held->Disconnect();
}

std::string CVSTPluginPropertyValue::GetPluginsFolder() const
{
    std::shared_ptr<CPreferenceLink> link;
    {
        Core::CAutoLock scope(lock);
        // The copied pointer keeps the link alive while it is read without this value's lock, even
        // if another thread disconnects meanwhile.
        link = preference;
    }
    std::optional<std::string> folder = link ? link->Read() : std::nullopt;
    // The default stands in only for a missing or disconnected preference; an empty one stays ""
    // and GetAllowedFolders leaves it out.
    return NormalizeModulePath(folder ? *folder : DefaultPluginsFolder());
}

std::vector<std::string> CVSTPluginPropertyValue::GetAllowedFolders() const
{
    std::vector<std::string> folders;
    const std::string preferred = GetPluginsFolder();
    if (!preferred.empty())
        folders.push_back(preferred);
    // An unset or empty HOME is skipped, as it would otherwise turn into "/.vst".
    if (const char* home = std::getenv("HOME"); home && *home)
        folders.push_back(std::string(home) + "/.vst");
    folders.emplace_back("/usr/lib/vst");
    folders.emplace_back("/usr/lib/lxvst");
    return folders;
}

CVSTPluginAdapter* CVSTPluginPropertyValue::GetAdapter() const noexcept
{
    // Needs dynamic_cast because the adapter derives virtually from IAudioPlugin, which
    // static_cast cannot undo. Gives null when no plug-in is loaded.
    return dynamic_cast<CVSTPluginAdapter*>(GetPluginObject());
}

Core::CCharString& CVSTPluginPropertyValue::GetPluginName(Core::CCharString& out) const
{
    // The running plug-in's own name comes first, then the stored one, then the module's file
    // name, so a missing plug-in can still be shown.
    if (Plugin::IAudioPlugin* plugin = GetPluginObject())
        out = plugin->GetProductInfo().GetName();
    else if (!name.IsEmpty())
        out = name;
    else
        out = Title(NormalizeModulePath(path.c_str())).c_str();
    return out;
}

bool CVSTPluginPropertyValue::LoadPlugin(const char* modulePath, int32_t requestedID)
{
    CVSTPluginAdapter* adapter = CreateVSTPluginAdapter(modulePath, requestedID);
    loadError = adapter ? "" : GetLastVSTLoadError();
    int32_t effective = requestedID;
    if (adapter) {
        // The ID the plug-in reports replaces the requested one: a request for 0 answered by
        // plug-in 1234 makes 1234 the effective ID. A kept state survives only if that equals the
        // value's present ID, since InstallPlugin would otherwise apply another plug-in's state.
        effective = adapter->GetUniqueID();
        if (effective != pluginID)
            keptState.reset();
    }
    // Must come before InstallPlugin, which overwrites pluginID.
    if (effective != pluginID)
        name.Clear();
    InstallPlugin(adapter, modulePath, effective);
    return GetPluginObject() != nullptr;
}

bool CVSTPluginPropertyValue::ReloadPlugin(const char* modulePath)
{
    // The new module is opened and checked before the present plug-in is touched; on failure only
    // loadError changes.
    CVSTPluginAdapter* adapter = CreateVSTPluginAdapter(modulePath, pluginID);
    if (!adapter) {
        loadError = GetLastVSTLoadError();
        return false;
    }
    if (adapter->GetUniqueID() != pluginID) {
        // Not installed yet, so the adapter is still owned here; deleting it closes the effect and
        // unloads its module.
        delete adapter;
        loadError = "the module holds another plug-in";
        return false;
    }
    loadError.clear();
    InstallPlugin(adapter, modulePath, pluginID);
    return true;
}

void CVSTPluginPropertyValue::InstallPlugin(CVSTPluginAdapter* adapter, const char* modulePath, int32_t id)
{
    if (!adapter) {
        // Created even when there is nothing to save, because ReadState needs a record to fill
        // while no plug-in is loaded.
        if (!keptState)
            keptState = std::make_unique<CVSTStateData>();
        // Saves the running plug-in before SetPluginItem(nullptr) below drops it, and only under
        // an unchanged ID, as its state would mean nothing to another plug-in.
        if (CVSTPluginAdapter* loaded = GetAdapter(); loaded && id == pluginID)
            loaded->Serialize(keptState->GetData());
    }
    path = modulePath ? modulePath : "";
    pluginID = id;
    SetPluginItem(nullptr);
    if (!adapter)
        return;
    pluginID = adapter->GetUniqueID();
    name = adapter->GetProductInfo().GetName();
    SetPluginItem(new PluginHost::CAudioPluginItem(static_cast<Plugin::IAudioPlugin*>(adapter)));
    // A sample rate above 0 shows that audio was already initialised, so the new plug-in has to
    // catch up; otherwise this step is skipped.
    if (GetAudioInit().sampleRate > 0.0)
        Reinitialise(true);
    // The kept state is applied after the initialisation and then dropped, as from here on
    // Serialize takes the state from the adapter.
    if (keptState) {
        adapter->DeSerialize(keptState->GetData());
        keptState.reset();
    }
}

bool CVSTPluginPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    stream.WriteObject("ioMap", &GetIOMap());
    stream.WriteString("type", "vst");
    stream.WriteString("path", StoredModulePath(path.c_str(), GetPluginsFolder()).c_str());
    stream.WriteInt32("pluginID", pluginID);
    CVSTPluginAdapter* adapter = GetAdapter();
    // An empty kept record is no state: written, it would fail the next read of this very record.
    const bool kept = keptState != nullptr && !keptState->IsEmpty();
    stream.WriteBool("savedState", adapter != nullptr || kept);
    // The ID is written unsigned, so -1 gives "plugin4294967295". StateMisfit and ReadState build
    // the same key; a change here must be made there too.
    const std::string key = "plugin" + std::to_string(static_cast<uint32_t>(pluginID));
    if (adapter)
        stream.WriteObject(key.c_str(), static_cast<const Serialization::ISerialize*>(adapter));
    else if (kept)
        stream.WriteObject(key.c_str(), keptState.get());
    Core::CCharString shown;
    stream.WriteString("pluginName", GetPluginName(shown).c_str());
    return true;
}

namespace {

// Reads a stored state record without applying it: why it cannot be the state of the effect ("" when
// it can be). The record's own ID and the form of its state (a chunk, or parameter values) tell.
class CStateFit : public virtual Serialization::IDeSerialize
{
public:
    explicit CStateFit(const AEffect& effect) : effect(effect) {}

    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        int32_t id = 0;
        // A record without an ID passes this test and is judged by its form alone.
        if (stream.ReadInt32("uniqueID", &id) && id != effect.uniqueID) {
            why = "the module now holds another plug-in (ID " + std::to_string(effect.uniqueID) +
                  ", the slot's state is for ID " + std::to_string(id) + ")";
            return true;
        }
        void* chunk = nullptr;
        uint32_t size = 0;
        const bool hasChunk = stream.ReadData("chunk", &chunk, &size);
        // Only the chunk's presence matters, so the data is released at once.
        Serialization::ReleaseData(chunk);
        const bool chunks = (effect.flags & effFlagsProgramChunks) != 0;
        if (chunks && !hasChunk)
            why = "the plug-in keeps its state in a chunk, the slot's state holds parameter values";
        else if (!chunks && hasChunk)
            why = "the plug-in keeps its state in parameter values, the slot's state holds a chunk";
        // The verdict is in why; a misfit still counts as a successful read.
        return true;
    }

    std::string why;

private:
    const AEffect& effect;
};

} // namespace

std::string CVSTPluginPropertyValue::StateMisfit(Serialization::IReadDataStream& stream, int32_t storedID) const
{
    CVSTPluginAdapter* adapter = GetAdapter();
    if (!adapter)
        return {};
    CStateFit fit(*adapter->GetEffect());
    const std::string key = "plugin" + std::to_string(static_cast<uint32_t>(storedID));
    // Tries the key with the ID, then plain "plugin", as ReadState does. If neither is found, why
    // stays empty and the IDs alone decide.
    if (!stream.ReadObject(key.c_str(), &fit))
        stream.ReadObject("plugin", &fit);
    // A state stored under another ID than the module's plug-in answers is another plug-in's (0: a
    // record that names no ID).
    if (fit.why.empty() && storedID != 0 && adapter->GetUniqueID() != storedID)
        return "the module now holds another plug-in (ID " + std::to_string(adapter->GetUniqueID()) +
               ", the slot's state is for ID " + std::to_string(storedID) + ")";
    return fit.why;
}

bool CVSTPluginPropertyValue::ReadState(Serialization::IReadDataStream& stream)
{
    // Uses the value's present ID, so pluginID must be settled before this call. The adapter takes
    // precedence over a kept record; with neither there is nowhere to read to and the result is
    // false.
    const std::string key = "plugin" + std::to_string(static_cast<uint32_t>(pluginID));
    Serialization::IDeSerialize* reader = nullptr;
    if (CVSTPluginAdapter* adapter = GetAdapter())
        reader = adapter;
    else if (keptState)
        reader = keptState.get();
    if (!reader)
        return false;
    return stream.ReadObject(key.c_str(), reader) || stream.ReadObject("plugin", reader);
}

bool CVSTPluginPropertyValue::DeSerialize(Serialization::IReadDataStream& stream)
{
    // An incremental stream holds changes only: absent keys keep their present values, while in a
    // full record they fall back to defaults.
    const bool partial = stream.IsIncremental();
    DSP::CProcessorIOMap map = GetIOMap();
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
    // A full record without an ID asks for 0, a partial one for the present plug-in.
    int32_t storedID = partial ? pluginID : 0;
    const bool hasID = stream.ReadInt32("pluginID", &storedID);
    text = nullptr;
    const bool hasPath = stream.ReadString("path", &text);
    std::string absolute = path.c_str();
    if (hasPath)
        absolute = AbsoluteModulePath(text ? text : "", GetPluginsFolder());
    Serialization::ReleaseString(text);
    bool loaded = false;
    // An unchanged path and ID leave the running plug-in in place, and just its state is read
    // below.
    if ((hasPath || hasID) && (absolute != path.c_str() || storedID != pluginID)) {
        if (IsInsideFolders(absolute, GetAllowedFolders())) {
            LoadPlugin(absolute.c_str(), storedID);
        } else {
            // Stored data names the module: native code outside the plug-in folders is never loaded.
            if (storedID != pluginID)
                name.Clear();
            if (storedID != pluginID)
                keptState.reset();
            InstallPlugin(nullptr, absolute.c_str(), storedID);
            // A file that is gone cannot be followed through links: named inside the folders, it is missing.
            std::error_code ignored;
            // The text check only picks the message; it does not let the module load.
            const bool gone = !std::filesystem::exists(absolute, ignored) && NamedInside(absolute, GetAllowedFolders());
            loadError = gone ? "the module's file is missing" : "the module lies outside the plug-in folders";
        }
        loaded = true;
        // InstallPlugin has already initialised a newly loaded plug-in, after the new map was set.
        reinitialise = false;
    }
    bool saved = false;
    const bool hasSaved = stream.ReadBool("savedState", &saved);
    if (loaded && !partial && hasSaved && saved && GetAdapter()) {
        // A state the plug-in now in the module cannot take is kept as it is, as for a missing module.
        if (std::string misfit = StateMisfit(stream, storedID); !misfit.empty()) {
            // The plug-in has to go first, as ReadState prefers an adapter. With the stored ID
            // back in pluginID, it then finds the record under its own key and reads it into the
            // empty kept state.
            SetPluginItem(nullptr);
            keptState = std::make_unique<CVSTStateData>();
            pluginID = storedID;
            loadError = std::move(misfit);
        }
    }
    bool stateOk = true;
    // An incremental stream may carry the plug-in's record without "savedState", so the read is
    // tried then too; a stored false skips it.
    if ((hasSaved && saved) || (!hasSaved && partial))
        stateOk = ReadState(stream);
    text = nullptr;
    if (stream.ReadString("pluginName", &text))
        name = text ? text : "";
    else if (!partial)
        name.Clear();
    Serialization::ReleaseString(text);
    // Reached when only the map changed; a load has cleared the flag.
    if (reinitialise && !loaded && GetAudioInit().sampleRate > 0.0)
        Reinitialise(false);
    // A full record needs its path, "savedState" and a readable state. A module that failed to
    // load does not by itself fail the read; loadError tells of it.
    return (hasPath && hasSaved && stateOk) || partial;
}

} // namespace Pellit::Audio::VSTHost
