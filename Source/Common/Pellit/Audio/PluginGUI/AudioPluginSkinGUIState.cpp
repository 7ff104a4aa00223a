// The editor's part of the plug-in state: the changed mark, the stored form, and the states read on other
// threads that wait for the GUI thread.

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUIHelpers.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/Serialization/DataStream.h"

namespace Pellit::Audio::Plugin {

using EditorDetail::MakeCall;
using EditorDetail::TakeText;

namespace {

constexpr int32_t kSkinStateVersion = 1;

// Reads the child "skin" of a state over a skin widget state, as the widget itself does.
class CSkinStateReader : public virtual Serialization::IDeSerialize
{
public:
    CSkinStateReader(AppEngine::CModelState& state, bool incremental) noexcept : state(state), incremental(incremental)
    {}
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    AppEngine::CModelState& state;
    bool incremental;
};

// Writes a skin widget state in the widget's own stored form.
class CSkinStateWriter : public virtual Serialization::ISerialize
{
public:
    explicit CSkinStateWriter(const AppEngine::CModelState& state) noexcept : state(state) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return AppEngine::CGUISkinWidget::WriteState(stream, state);
    }

private:
    const AppEngine::CModelState& state;
};

// A read stream that answers the incremental flag it is given and forwards everything else.
class CReadView : public virtual Serialization::IReadDataStream
{
public:
    CReadView(Serialization::IReadDataStream& stream, bool incremental) noexcept
        : stream(stream),
          incremental(incremental)
    {}
    bool IsIncremental() const override { return incremental; }
    bool ReadObject(const char* key, Serialization::IDeSerialize* object) override
    {
        return stream.ReadObject(key, object);
    }
    bool ReadData(const char* key, void** data, size_t* size) override { return stream.ReadData(key, data, size); }
    bool ReadData(const char* key, void** data, uint32_t* size) override { return stream.ReadData(key, data, size); }
    bool ReadString(const char* key, char** text) override { return stream.ReadString(key, text); }
    bool ReadDouble(const char* key, double* value) override { return stream.ReadDouble(key, value); }
    bool ReadFloat(const char* key, float* value) override { return stream.ReadFloat(key, value); }
    bool ReadInt64(const char* key, int64_t* value) override { return stream.ReadInt64(key, value); }
    bool ReadInt32(const char* key, int32_t* value) override { return stream.ReadInt32(key, value); }
    bool ReadBool(const char* key, bool* value) override { return stream.ReadBool(key, value); }
    bool ReadDataInto(const char* key, void* buffer, size_t* size) override
    {
        return stream.ReadDataInto(key, buffer, size);
    }
    const Containers::IConstNamedAttributes* GetContext() const override { return stream.GetContext(); }
    int64_t GetEntriesCount() const override { return stream.GetEntriesCount(); }

private:
    Serialization::IReadDataStream& stream;
    bool incremental;
};

bool CSkinStateReader::DeSerialize(Serialization::IReadDataStream& stream)
{
    CReadView view(stream, incremental);
    AppEngine::CGUISkinWidget::ReadStateInto(view, state);
    return true;
}

} // namespace

void CAudioPluginSkinGUI::OnSkinModelChanged()
{
    if (auto* capture = dynamic_cast<const Core::IConstCapture*>(&skinWidget.GetSkinUI());
        capture != nullptr && capture->IsCaptured())
        SetChanged(true);
    modifiedEvents.Notify();
}

void CAudioPluginSkinGUI::OnSkinStateChanged() { SetChanged(true); }

void CAudioPluginSkinGUI::SetChanged(bool changed)
{
    {
        const Core::CAutoLock hold(lock);
        if (changed == changedSincePresetLoaded)
            return;
        changedSincePresetLoaded = changed;
    }
    changedEvents.Notify();
}

bool CAudioPluginSkinGUI::IsChanged() const
{
    const Core::CAutoLock hold(lock);
    return changedSincePresetLoaded;
}

bool CAudioPluginSkinGUI::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Core::CAutoLock hold(lock);
    SaveSkinState(stream);
    return true;
}

bool CAudioPluginSkinGUI::DeSerialize(Serialization::IReadDataStream& stream)
{
    if (QueueState(stream))
        return true;
    ApplyPendingStates();
    LoadSkinState(stream);
    return true;
}

bool CAudioPluginSkinGUI::QueueState(Serialization::IReadDataStream& stream)
{
    const Core::CAutoLock hold(lock);
    if (OnGUIThread())
        return false;
    // The skin widget and the changed flag's listeners belong to the GUI thread: the record waits for it
    // (the posted command, the next Close or Open), and Serialize reads through it meanwhile.
    auto state = std::make_unique<CTempState>();
    state->reload = ReadSkinState(stream, state.get());
    state->incremental = stream.IsIncremental();
    state->skinState = PendingSkinState();
    CSkinStateReader reader(state->skinState, state->incremental);
    state->hasSkin = stream.ReadObject("skin", &reader);
    pendingStates.push_back(std::move(state));
    if (isolation.GetHandle() != nullptr)
        Post(MakeCall([this] { ApplyPendingStates(); }));
    return true;
}

void CAudioPluginSkinGUI::ApplyPendingStates()
{
    for (;;) {
        CTempState* state = nullptr;
        {
            const Core::CAutoLock hold(lock);
            // A record stays listed while it is applied, so that Serialize still reads through it; a
            // skin reload can run the message loop, and with it the next posted command, which takes the
            // next record.
            for (const std::unique_ptr<CTempState>& pending : pendingStates)
                if (!pending->taken) {
                    state = pending.get();
                    break;
                }
            if (state == nullptr)
                return;
            state->taken = true;
        }
        ApplyTempState(*state);
        const Core::CAutoLock hold(lock);
        for (auto at = pendingStates.begin(); at != pendingStates.end(); ++at)
            if (at->get() == state) {
                pendingStates.erase(at);
                break;
            }
    }
}

void CAudioPluginSkinGUI::ApplyTempState(CTempState& state)
{
    if (state.hasChanged)
        SetChanged(state.changed);
    if (skinWidget.GetHandle() != nullptr && state.reload)
        LoadSkinWithFallback();
    if (state.hasSkin)
        skinWidget.RestoreModelState(state.skinState, state.incremental);
}

AppEngine::CModelState CAudioPluginSkinGUI::PendingSkinState() const
{
    for (auto at = pendingStates.rbegin(); at != pendingStates.rend(); ++at)
        if ((*at)->hasSkin)
            return (*at)->skinState;
    return skinWidget.GetStateSnapshot();
}

void CAudioPluginSkinGUI::SaveSkinState(Serialization::IWriteDataStream& stream) const
{
    // The skin widget's published state with the states still waiting for the GUI thread read over it,
    // so that a save right after a load gives back what was loaded.
    bool changed = changedSincePresetLoaded;
    for (const std::unique_ptr<CTempState>& pending : pendingStates)
        if (pending->hasChanged)
            changed = pending->changed;
    const AppEngine::CModelState skinState = PendingSkinState();
    stream.WriteInt32("version", kSkinStateVersion);
    stream.WriteBool("useDefault", useDefault);
    if (!useDefault)
        stream.WriteString("skinFile", StoredSkinFile().c_str());
    stream.WriteBool("changedSincePresetLoaded", changed && !savingPreset);
    const CSkinStateWriter skin(skinState);
    stream.WriteObject("skin", &skin);
}

bool CAudioPluginSkinGUI::ReadSkinState(Serialization::IReadDataStream& stream, CTempState* record)
{
    const std::string before = skinFilePath.c_str();
    const bool usedDefault = useDefault;
    int32_t version = 0;
    stream.ReadInt32("version", &version);
    const bool named = stream.ReadBool("useDefault", &useDefault);
    if (named || stream.IsIncremental()) {
        char* stored = nullptr;
        if (!useDefault && stream.ReadString("skinFile", &stored))
            skinFilePath = ExpandedSkinFile(TakeText(stored)).c_str();
        else
            delete[] stored;
    }
    if (useDefault && connections.defaultSettings != nullptr) {
        char* global = nullptr;
        connections.defaultSettings->GetSkinFile(&global);
        skinFilePath = TakeText(global).c_str();
    }
    if (version >= 1 || stream.IsIncremental()) {
        bool changed = changedSincePresetLoaded;
        if (stream.ReadBool("changedSincePresetLoaded", &changed)) {
            if (record != nullptr) {
                record->hasChanged = true;
                record->changed = changed;
            } else {
                SetChanged(changed);
            }
        }
    }
    return skinWidget.GetHandle() != nullptr && (usedDefault != useDefault || before != skinFilePath.c_str());
}

void CAudioPluginSkinGUI::LoadSkinState(Serialization::IReadDataStream& stream)
{
    CTempState read;
    {
        const Core::CAutoLock hold(lock);
        read.reload = ReadSkinState(stream, &read);
    }
    if (read.hasChanged)
        SetChanged(read.changed);
    if (read.reload)
        LoadSkinWithFallback();
    stream.ReadObject("skin", &skinWidget);
}

} // namespace Pellit::Audio::Plugin
