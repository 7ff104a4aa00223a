#pragma once

#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"
#include "Common/Pellit/Audio/Plugin/Preset.h"
#include "Common/Pellit/Audio/VSTHost/VSTAudioProcessor.h"
#include "Common/Pellit/Audio/VSTHost/VSTEditorAdapter.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Platform/VST/VSTInterface.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Pellit::Audio::VSTHost {

// One program of a hosted plug-in as a preset.
class CVSTPreset : public virtual Plugin::IPreset
{
public:
    CVSTPreset(int32_t index = 0, AEffect* effect = nullptr, CPluginTexts* texts = nullptr)
        : index(index),
          effect(effect),
          texts(texts)
    {}

    // Caller's thread: the plug-in's name of the program, "" when it gives none.
    const char* GetName() const override;
    // Caller's thread: makes it the current program; an index past the programs does nothing.
    void Load() override;

private:
    int32_t index;
    AEffect* effect;
    CPluginTexts* texts;
    mutable Core::CCharString name;
};

// An opened VST 2 effect as the framework's hosted plug-in: product texts, processor, editor, programs and
// its state. Owns the module and the editor adapter; destroying the adapter closes the editor and the
// effect and unloads the module. Created, read, written and destroyed on the host or GUI thread; its
// processor runs on the audio thread, its editor on the GUI thread.
class CVSTPluginAdapter : public virtual Plugin::IAudioPlugin, public virtual Serialization::ISerializable
{
public:
    // The programs past this index of a plug-in announcing more are not listed.
    static constexpr int32_t MaxPrograms = 65536;
    // The largest chunk a plug-in may hand over (256 MiB); a larger or negative size fails the save.
    static constexpr VstIntPtr MaxChunkSize = VstIntPtr{1} << 28;

    // Host or GUI thread. Takes ownership of the module handle; sends effOpen and reads the texts (every text
    // the host asks for is asked once here, so a plug-in that writes past a text buffer shows at once:
    // HasWrittenPastText).
    CVSTPluginAdapter(AEffect* effect, void* module, const char* moduleTitle);
    CVSTPluginAdapter(const CVSTPluginAdapter&) = delete;
    CVSTPluginAdapter& operator=(const CVSTPluginAdapter&) = delete;
    ~CVSTPluginAdapter() override;

    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return productInfo; }
    Plugin::IAudioProcessor* GetProcessor() override { return &*processor; }
    Plugin::IPresets* GetPresets() override { return &programsView; }
    // GUI thread: null when the plug-in has no editor (effFlagsHasEditor clear).
    Plugin::IPluginEditor* GetEditor() override { return editor.get(); }

    // Host or GUI thread: the VST 2 state record ("version", "bypassed", "uniqueID", "chunk" or "p0"..,
    // "programNumber", "programName").
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    int32_t GetUniqueID() const noexcept { return effect->uniqueID; }
    // Any thread: the plug-in wrote past a text buffer; it is no longer called.
    bool HasWrittenPastText() const noexcept { return processor->GetTexts().HasOverrun(); }
    // Any thread (the host callback): true once construction has finished.
    bool IsReady() const noexcept { return ready.load(std::memory_order_acquire); }
    AEffect* GetEffect() const noexcept { return effect; }
    CVSTAudioProcessor& GetVSTProcessor() noexcept { return *processor; }
    // GUI thread and the host callback: null when the plug-in has no editor.
    CVSTEditorAdapter* GetVSTEditor() noexcept { return editor.get(); }

private:
    class CPrograms : public virtual Plugin::IPresets
    {
    public:
        explicit CPrograms(std::vector<CVSTPreset>& items) : items(items) {}
        int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
        const Plugin::IPreset* GetItem(int32_t i) const override
        {
            return i >= 0 && i < GetCount() ? &items[static_cast<size_t>(i)] : nullptr;
        }
        Plugin::IPreset* GetItem(int32_t i) override
        {
            return i >= 0 && i < GetCount() ? &items[static_cast<size_t>(i)] : nullptr;
        }

    private:
        std::vector<CVSTPreset>& items;
    };

    std::atomic<bool> ready{false};
    DSP::CFilterProductInfo productInfo;
    void* module;
    AEffect* effect;
    std::unique_ptr<CVSTAudioProcessor> processor;
    std::unique_ptr<CVSTEditorAdapter> editor;
    int32_t stateVersion = 2;
    std::vector<CVSTPreset> programs;
    CPrograms programsView{programs};
};

// The product description's category for a VST 2 category.
int32_t MapVSTCategory(VstIntPtr category) noexcept;

// Why the last CreateVSTPluginAdapter or ListVSTPlugins on this thread gave nothing ("" after success).
const char* GetLastVSTLoadError() noexcept;

// Host or GUI thread. Loads the module and opens the plug-in of the requested ID (a shell's sub-plug-in;
// other modules ignore it). Null when the module cannot be loaded, exports neither "VSTPluginMain" nor
// "main", its entry gives no effect or one without the effect magic, the effect announces more than
// CVSTHostParamsAdapter::MaxParams parameters or writes past a text buffer while it opens. The caller
// owns the adapter.
CVSTPluginAdapter* CreateVSTPluginAdapter(const char* modulePath, int32_t requestedID);

struct VSTShellPluginInfo
{
    int32_t id = 0;
    Core::CCharString name;
};

// Host or GUI thread. The plug-ins of a module (one entry with ID 0 for a plain module), empty when the
// module cannot be used.
std::vector<VSTShellPluginInfo> ListVSTPlugins(const char* modulePath);

// The host callback every hosted VST 2 plug-in receives. Any thread.
VstIntPtr VSTHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

// The ID the callback reports as audioMasterCurrentId: set only while an entry function runs.
int32_t GetCurrentShellPluginID() noexcept;

} // namespace Pellit::Audio::VSTHost
