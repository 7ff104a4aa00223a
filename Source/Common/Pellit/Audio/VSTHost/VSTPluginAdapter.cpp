/*
 * Loads VST 2 modules, wraps their effects in adapters, saves and restores their state and answers
 * the plug-ins' calls to the host. CreateVSTPluginAdapter loads a module, runs its entry and hands
 * effect and module handle to an adapter, whose destructor closes both. Calls from a plug-in enter
 * through VSTHostCallback, which finds the adapter through the effect's resvd1 and the table of
 * live adapters. They reach it only between the end of its construction and the start of its
 * destruction; outside that span they get default answers. Load errors are kept per thread, so
 * they must be read on the thread that loaded.
 */
#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"

#include "Common/Pellit/Serialization/DataStream.h"
#include "Platform/Kernel/OSPath.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace Pellit::Audio::VSTHost {

namespace {

// Global rather than held by an adapter, because a shell asks for the ID from inside its entry,
// before any adapter exists.
std::atomic<int32_t> currentShellPluginID{0};
thread_local std::string lastLoadError;

// Adapters that the callback may serve. A plug-in's resvd1 is taken as an adapter only when it is one
// of these, so an effect that never had its fields cleared cannot send the callback into stray memory.
// Each entry counts the callbacks inside it: an adapter going away retires its entry and waits for them,
// so a plug-in thread's call that found the adapter never outlives it.
constexpr int32_t MaxLiveAdapters = 1024;
std::atomic<CVSTPluginAdapter*> liveAdapters[MaxLiveAdapters];
std::atomic<int32_t> liveCalls[MaxLiveAdapters];
// An entry whose adapter is going away: it matches no effect and is not taken by another adapter.
CVSTPluginAdapter* const RetiringEntry = reinterpret_cast<CVSTPluginAdapter*>(alignof(CVSTPluginAdapter));

// When every entry is taken the adapter stays unlisted, and its plug-in's callbacks are answered
// as if there were no adapter.
void AddLive(CVSTPluginAdapter* adapter)
{
    for (auto& slot : liveAdapters) {
        // Reset for each entry: a failed exchange overwrites expected with what it found there.
        CVSTPluginAdapter* expected = nullptr;
        if (slot.compare_exchange_strong(expected, adapter))
            return;
    }
}

void RetireLive(CVSTPluginAdapter* adapter)
{
    for (int32_t i = 0; i < MaxLiveAdapters; ++i) {
        CVSTPluginAdapter* expected = adapter;
        // Swapped for the marker rather than null, so the entry's call count cannot mix with that
        // of a new adapter while old calls drain.
        if (!liveAdapters[i].compare_exchange_strong(expected, RetiringEntry))
            continue;
        // Waits for the callbacks already inside. An adapter must therefore not be destroyed from
        // within one of its own callbacks: that call's count would never drop and the loop would
        // never end.
        while (liveCalls[i].load() != 0)
            std::this_thread::yield();
        liveAdapters[i].store(nullptr);
        return;
    }
}

// One host callback's hold on the adapter of its effect (null when it has none that is ready).
class CAdapterCall
{
public:
    explicit CAdapterCall(AEffect* effect) noexcept
    {
        if (!effect || effect->resvd1 == 0)
            return;
        // Until it matches a live entry this is only a number to compare; it is not dereferenced
        // before that.
        auto* candidate = reinterpret_cast<CVSTPluginAdapter*>(effect->resvd1);
        for (int32_t i = 0; i < MaxLiveAdapters; ++i) {
            if (liveAdapters[i].load() != candidate)
                continue;
            liveCalls[i].fetch_add(1);
            // Counted before the second look: an adapter retiring from here on waits for this call.
            if (liveAdapters[i].load() == candidate && candidate->IsReady() && candidate->GetEffect() == effect) {
                // Only a call that passed the second look records its entry, so the destructor
                // gives back exactly the counts still held.
                entry = i;
                adapter = candidate;
            } else {
                // Given back at once; otherwise the retiring adapter would wait for a call that
                // never took hold of it.
                liveCalls[i].fetch_sub(1);
            }
            return;
        }
    }
    ~CAdapterCall()
    {
        if (entry >= 0)
            liveCalls[entry].fetch_sub(1);
    }
    CAdapterCall(const CAdapterCall&) = delete;
    CAdapterCall& operator=(const CAdapterCall&) = delete;

    CVSTPluginAdapter* Get() const noexcept { return adapter; }

private:
    CVSTPluginAdapter* adapter = nullptr;
    int32_t entry = -1;
};

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f)
{
    return effect && effect->dispatcher ? effect->dispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

// File name without directory and last extension: "/vst/Big.Synth.so" gives "Big.Synth". Both
// kinds of slash separate directories.
Core::CCharString ModuleTitle(const char* path)
{
    std::string p = path ? path : "";
    const size_t slash = p.find_last_of("/\\");
    if (slash != std::string::npos)
        p = p.substr(slash + 1);
    const size_t dot = p.find_last_of('.');
    if (dot != std::string::npos)
        p = p.substr(0, dot);
    return Core::CCharString(p.c_str());
}

void CopyText(void* ptr, const char* text)
{
    if (!ptr)
        return;
    char* out = static_cast<char*>(ptr);
    // strncpy pads a shorter text with zeros, so all 64 bytes are written and the plug-in's buffer
    // must hold that many.
    std::strncpy(out, text, 63);
    out[63] = 0;
}

struct CLoadedModule
{
    void* handle = nullptr;
    VSTPluginMainProc entry = nullptr;
};

bool LoadModule(const char* path, CLoadedModule& module)
{
    lastLoadError.clear();
    if (!path || !*path) {
        lastLoadError = "no module path";
        return false;
    }
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a later call.
    // RTLD_LOCAL keeps the exports of one module from resolving symbols of another, which matters
    // as they share names.
    module.handle = dlopen(ZMPathToSystem(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module.handle) {
        // Read once into a variable, since dlerror clears its message when asked.
        const char* why = dlerror();
        lastLoadError = std::string("cannot load the module: ") + (why ? why : path);
        return false;
    }
    module.entry = reinterpret_cast<VSTPluginMainProc>(dlsym(module.handle, "VSTPluginMain"));
    if (!module.entry)
        module.entry = reinterpret_cast<VSTPluginMainProc>(dlsym(module.handle, "main"));
    if (!module.entry) {
        lastLoadError = "the module exports neither \"VSTPluginMain\" nor \"main\"";
        dlclose(module.handle);
        module.handle = nullptr;
        return false;
    }
    return true;
}

// The entry's effect, or null (module freed) when it gives none or not a VST 2 effect.
AEffect* CallEntry(CLoadedModule& module)
{
    // The entry may call the host back before it returns, so the callback has to cope with an
    // effect that is null or has no adapter.
    AEffect* effect = module.entry(&VSTHostCallback);
    if (!effect)
        lastLoadError = "the module's entry returned no plug-in";
    else if (effect->magic != kEffectMagic || !effect->dispatcher)
        lastLoadError = "the module's entry returned no VST 2 plug-in (bad magic)";
    else
        return effect;
    dlclose(module.handle);
    module.handle = nullptr;
    return nullptr;
}

} // namespace

int32_t GetCurrentShellPluginID() noexcept { return currentShellPluginID.load(std::memory_order_relaxed); }

const char* GetLastVSTLoadError() noexcept { return lastLoadError.c_str(); }

// Returns the framework's own category numbers. Categories without a case, kPlugCategShell among
// them, give 14.
int32_t MapVSTCategory(VstIntPtr category) noexcept
{
    switch (category) {
    case kPlugCategUnknown:
        return 13;
    case kPlugCategEffect:
        return 2;
    case kPlugCategSynth:
        return 10;
    case kPlugCategAnalysis:
        return 0;
    case kPlugCategMastering:
        return 1;
    case kPlugCategRoomFx:
        return 7;
    case kPlugCategGenerator:
        return 11;
    default:
        return 14;
    }
}

const char* CVSTPreset::GetName() const
{
    // The text is kept in the preset, so the returned pointer holds only until the next GetName on
    // the same preset.
    name = effect && texts ? texts->Ask(effect, effGetProgramNameIndexed, index) : Core::CCharString("");
    return name.c_str();
}

void CVSTPreset::Load()
{
    // numPrograms is read at each load, as the plug-in may have changed it since the presets were
    // listed.
    if (!effect || index >= effect->numPrograms)
        return;
    Dispatch(effect, effSetProgram, 0, index);
}

CVSTPluginAdapter::CVSTPluginAdapter(AEffect* effect, void* module, const char* moduleTitle)
    : productInfo(nullptr, nullptr, nullptr, nullptr, nullptr, 13, nullptr),
      module(module),
      effect(effect)
{
    // The link and the table entry are in place before effOpen, yet callbacks made during
    // construction still find no adapter, because ready is not set.
    effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
    effect->resvd2 = 0;
    AddLive(this);
    Dispatch(effect, effOpen);
    processor = std::make_unique<CVSTAudioProcessor>(effect, &VSTHostCallback);
    // These texts belong to the processor and are shared by the presets, so the presets must not
    // ask for names once the processor is gone.
    CPluginTexts& texts = processor->GetTexts();
    Core::CCharString text = texts.Ask(effect, effGetEffectName);
    productInfo.SetName(text.IsEmpty() ? moduleTitle : text.c_str());
    text = texts.Ask(effect, effGetVendorString);
    productInfo.SetMaker(text.c_str());
    productInfo.SetComment(text.c_str());
    text = texts.Ask(effect, effGetProductString);
    productInfo.SetShortName(text.c_str());
    int32_t category = MapVSTCategory(Dispatch(effect, effGetPlugCategory));
    // The synth flag wins over the reported category: an effect that calls itself kPlugCategEffect
    // but carries the flag gets 10, not 2.
    if (effect->flags & effFlagsIsSynth)
        category = 10;
    productInfo.SetCategory(category);
    if (effect->flags & effFlagsHasEditor)
        editor = std::make_unique<CVSTEditorAdapter>(effect);
    const int32_t n = std::clamp<int32_t>(effect->numPrograms, 0, MaxPrograms);
    programs.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        programs.emplace_back(i, effect, &texts);
    // The names are asked for now, though GetName asks again later, so that a plug-in writing past
    // its text buffer shows it while loading and CreateVSTPluginAdapter can refuse it.
    for (const CVSTPreset& program : programs)
        program.GetName();
    texts.Ask(effect, effGetProgramName);
    // Published whole: a thread of the plug-in's may call the host from effOpen on, and its calls reach
    // the adapter only from here.
    ready.store(true, std::memory_order_release);
}

CVSTPluginAdapter::~CVSTPluginAdapter()
{
    // No callback reaches the adapter from here on, and the ones inside it have returned. resvd1 stays:
    // the plug-in's threads may read it until effClose, and the effect is the plug-in's after that.
    ready.store(false, std::memory_order_release);
    RetireLive(this);
    // The editor goes first, while the effect can still take effEditClose, and processing is
    // suspended before effClose. The module is unloaded last, since all these calls run its code.
    editor.reset();
    processor->Suspend();
    Dispatch(effect, effClose);
    processor.reset();
    if (module)
        dlclose(module);
}

bool CVSTPluginAdapter::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt32("version", 2);
    // Each write stands before "&& ok", so one that fails does not keep the later ones from being
    // tried.
    ok = stream.WriteBool("bypassed", processor->IsBypassed()) && ok;
    ok = stream.WriteInt32("uniqueID", effect->uniqueID) && ok;
    if (effect->flags & effFlagsProgramChunks) {
        void* data = nullptr;
        const VstIntPtr size = Dispatch(effect, effGetChunk, 0, 0, &data);
        // A size the plug-in cannot mean is a failed save, never a read past its memory.
        const bool sane = size >= 0 && size <= MaxChunkSize && (data || size == 0);
        // With a size of -1 an empty chunk is written and the save returns false, while the fields
        // after it are still written.
        const uint32_t bytes = data && sane ? static_cast<uint32_t>(size) : 0u;
        ok = stream.WriteData("chunk", data, bytes) && sane && ok;
    } else {
        const Plugin::IProcessorParams& params = *processor->GetParams();
        // Without chunks each parameter is stored under its index, as p0, p1 and so on, which is
        // how DeSerialize looks them up.
        for (int32_t i = 0; i < params.GetCount(); ++i)
            ok = stream.WriteDouble(("p" + std::to_string(i)).c_str(), params.GetItem(i)->GetValue()) && ok;
    }
    ok = stream.WriteInt32("programNumber", static_cast<int32_t>(Dispatch(effect, effGetProgram))) && ok;
    ok = stream.WriteString("programName", processor->GetTexts().Ask(effect, effGetProgramName).c_str()) && ok;
    return ok;
}

bool CVSTPluginAdapter::DeSerialize(Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsIncremental();
    // An incremental stream without a version keeps the one read before; a full stream without it
    // is taken for version 1.
    int32_t version = stateVersion;
    if (stream.ReadInt32("version", &version))
        stateVersion = version;
    else if (!partial)
        stateVersion = 1;
    bool bypass = false;
    const bool hasBypass = stream.ReadBool("bypassed", &bypass);
    if (hasBypass)
        processor->SetBypass(bypass);
    int32_t id = 0;
    const bool hasID = stream.ReadInt32("uniqueID", &id);
    // State saved by another plug-in is refused before its chunk, program or parameters reach this
    // effect.
    if (hasID && id != effect->uniqueID)
        return false;
    bool hasChunk = false;
    if (effect->flags & effFlagsProgramChunks) {
        void* data = nullptr;
        uint32_t size = 0;
        hasChunk = stream.ReadData("chunk", &data, &size);
        if (hasChunk && size > 0 && data) {
            // Some plug-ins read a text chunk up to its terminator: one zero byte follows the data.
            std::vector<char> terminated(static_cast<size_t>(size) + 1, 0);
            std::memcpy(terminated.data(), data, size);
            // In VST 2 an index of 1 marks the chunk of a single program and 0 that of the whole
            // bank. Serialize asks for the bank and writes version 2, so only version 1 state is
            // handed over as a program.
            Dispatch(effect, effSetChunk, stateVersion < 2 ? 1 : 0, static_cast<VstIntPtr>(size), terminated.data());
        }
        Serialization::ReleaseData(data);
    }
    if (stateVersion > 1) {
        int32_t program = 0;
        // After a chunk, selecting the program it already holds would reload that program over it.
        const bool chunked = (effect->flags & effFlagsProgramChunks) && hasChunk;
        // If the chunk left program 3 selected and the stream says 3, nothing is sent; if it says
        // 5, program 5 is selected.
        if (stream.ReadInt32("programNumber", &program) && !(chunked && program == Dispatch(effect, effGetProgram)))
            Dispatch(effect, effSetProgram, 0, program);
        char* name = nullptr;
        if (stream.ReadString("programName", &name) && name) {
            // Plug-ins copy program names into buffers of the interface's small fixed size.
            char bounded[24] = {};
            // Copies at most 23 characters, and the zeroed array supplies the terminator. The name
            // is set after the program is selected, because effSetProgramName renames the current
            // one.
            std::strncpy(bounded, name, sizeof(bounded) - 1);
            Dispatch(effect, effSetProgramName, 0, 0, bounded);
        }
        Serialization::ReleaseString(name);
    }
    // A full load counts as complete only with bypass, ID and chunk all present; an incremental
    // one may leave out any of them.
    if (effect->flags & effFlagsProgramChunks)
        return (hasBypass && hasID && hasChunk) || partial;
    // Parameters follow the program selection, which would otherwise replace the restored values
    // with the program's own. One missing from the stream keeps its value, and the rest are still
    // applied.
    Plugin::IProcessorParams& params = *processor->GetParams();
    bool all = true;
    for (int32_t i = 0; i < params.GetCount(); ++i) {
        double v = 0.0;
        if (stream.ReadDouble(("p" + std::to_string(i)).c_str(), &v))
            params.GetItem(i)->SetValue(v);
        else
            all = false;
    }
    return (hasBypass && hasID && all) || partial;
}

CVSTPluginAdapter* CreateVSTPluginAdapter(const char* modulePath, int32_t requestedID)
{
    CLoadedModule module;
    if (!LoadModule(modulePath, module))
        return nullptr;
    // Set only around the entry call, so audioMasterCurrentId answers 0 at any other time.
    currentShellPluginID.store(requestedID, std::memory_order_relaxed);
    AEffect* effect = CallEntry(module);
    currentShellPluginID.store(0, std::memory_order_relaxed);
    if (!effect)
        return nullptr;
    if (effect->numParams > CVSTHostParamsAdapter::MaxParams) {
        lastLoadError = "the plug-in announces " + std::to_string(effect->numParams) + " parameters, more than the " +
                        std::to_string(CVSTHostParamsAdapter::MaxParams) + " the host takes";
        // Closed unopened, as a shell's list closes the effects it only asks.
        Dispatch(effect, effClose);
        dlclose(module.handle);
        return nullptr;
    }
    // From here on the adapter owns effect and module, so a refusal deletes it instead of closing
    // them by hand.
    auto* adapter = new CVSTPluginAdapter(effect, module.handle, ModuleTitle(modulePath).c_str());
    if (adapter->HasWrittenPastText()) {
        lastLoadError = CPluginTexts::OverrunMessage;
        delete adapter;
        return nullptr;
    }
    return adapter;
}

std::vector<VSTShellPluginInfo> ListVSTPlugins(const char* modulePath)
{
    std::vector<VSTShellPluginInfo> list;
    CLoadedModule module;
    if (!LoadModule(modulePath, module))
        return list;
    AEffect* effect = CallEntry(module);
    if (!effect)
        return list;
    // Cleared so that callbacks made while listing find no adapter and get the default answers.
    effect->resvd1 = 0;
    effect->resvd2 = 0;
    if (Dispatch(effect, effGetPlugCategory) == kPlugCategShell) {
        // A shell that never ends its list stops here.
        constexpr int32_t MaxShellPlugins = 4096;
        CPluginTexts texts;
        for (int32_t n = 0; n < MaxShellPlugins; ++n) {
            VstIntPtr id = 0;
            Core::CCharString name = texts.Ask(effect, effShellGetNextPlugin, 0, &id);
            if (texts.HasOverrun()) {
                lastLoadError = CPluginTexts::OverrunMessage;
                // After an overrun none of the names gathered so far is kept, and the caller gets
                // an empty list.
                list.clear();
                break;
            }
            if (id == 0)
                break;
            list.push_back({static_cast<int32_t>(id), name});
        }
    } else {
        // A module that is no shell is listed as one plug-in with ID 0, under its file's title.
        Dispatch(effect, effOpen);
        list.push_back({0, ModuleTitle(modulePath)});
    }
    Dispatch(effect, effClose);
    dlclose(module.handle);
    return list;
}

VstIntPtr VSTHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    (void)opt;
    if (opcode > 46)
        return 0;
    // Held until the callback returns, so the adapter's destructor waits for whatever is done with
    // it below.
    const CAdapterCall call(effect);
    CVSTPluginAdapter* adapter = call.Get();
    // Null both without a ready adapter and for an index the effect does not have, so the cases
    // below need only one test.
    auto param = [&]() -> CVSTHostParamAdapter* {
        return adapter ? adapter->GetVSTProcessor().GetParamsAdapter().GetAdapter(index) : nullptr;
    };
    switch (opcode) {
    case audioMasterAutomate:
        // Edits made through a parameter's SetValue arrive here too, since its host callback is
        // this function; listeners thus hear of both kinds in one way.
        if (CVSTHostParamAdapter* p = param())
            p->NotifyAutomated();
        return 0;
    case audioMasterVersion:
        return 2400;
    case audioMasterCurrentId:
        return GetCurrentShellPluginID();
    case audioMasterGetTime:
        return adapter ? reinterpret_cast<VstIntPtr>(adapter->GetVSTProcessor().GetTimeInfo()) : 0;
    case audioMasterProcessEvents:
        return adapter ? adapter->GetVSTProcessor().ReceivePluginEvents(static_cast<const VstEvents*>(ptr)) : 0;
    case audioMasterSizeWindow:
        if (CVSTEditorAdapter* editor = adapter ? adapter->GetVSTEditor() : nullptr) {
            editor->SetSelfResizing(true);
            // The width comes in index and the height in value, which is pointer-sized: 3000000000
            // is limited to 2147483647 rather than wrapping to a negative height.
            const auto height = static_cast<int32_t>(std::clamp<VstIntPtr>(value, 0, INT32_MAX));
            editor->SetSize(index, height);
        }
        return 1;
    case audioMasterGetSampleRate:
        return adapter ? static_cast<VstIntPtr>(static_cast<float>(adapter->GetVSTProcessor().GetSampleRate())) : 44100;
    case audioMasterGetBlockSize:
        return adapter ? adapter->GetVSTProcessor().GetMaxBlockSize() : 512;
    case audioMasterGetVendorString:
        CopyText(ptr, "Quillfen Audio");
        return 0;
    case audioMasterGetProductString:
        CopyText(ptr, "Quillfen's VST Host");
        return 0;
    case audioMasterGetVendorVersion:
        return 1000;
    case audioMasterCanDo: {
        if (!ptr)
            return 0;
        const char* what = static_cast<const char*>(ptr);
        static constexpr const char* yes[] = {"sizeWindow",          "sendVstEvents",    "sendVstMidiEvent",
                                              "receiveVstMidiEvent", "receiveVstEvents", "shellCategory",
                                              "sendVstTimeInfo"};
        for (const char* y : yes)
            if (std::strcmp(what, y) == 0) {
                // Comparing pointers is enough, as y was taken from this very array. Asking about
                // "sizeWindow" already counts as a sign that the plug-in reports its own size.
                if (y == yes[0])
                    if (CVSTEditorAdapter* editor = adapter ? adapter->GetVSTEditor() : nullptr)
                        editor->SetSelfResizing(true);
                return 1;
            }
        return 0;
    }
    case audioMasterGetLanguage:
        return kVstLangEnglish;
    case audioMasterBeginEdit:
        if (CVSTHostParamAdapter* p = param())
            p->NotifyBeginEdit();
        return 0;
    case audioMasterEndEdit:
        if (CVSTHostParamAdapter* p = param())
            p->NotifyEndEdit();
        return 0;
    default:
        return 0;
    }
}

} // namespace Pellit::Audio::VSTHost
