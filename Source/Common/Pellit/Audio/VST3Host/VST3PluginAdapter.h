#pragma once

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"
#include "Common/Pellit/Audio/Plugin/Preset.h"
#include "Common/Pellit/Audio/VST3Host/VST3AudioProcessor.h"
#include "Common/Pellit/Audio/VST3Host/VST3EditorAdapter.h"
#include "Common/Pellit/Audio/VST3Host/VST3HostApplication.h"
#include "Common/Pellit/Audio/VST3Host/VST3Module.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Platform/VST3/VST3Interface.h"

#include <memory>
#include <string>
#include <vector>

namespace Pellit::Audio::VST3Host {

// One program of the root unit's program list: selecting it sets the program-change parameter on the
// controller and, through the component handler, on the processor. Caller's thread (host or editor).
class CVST3Preset : public virtual Plugin::IPreset
{
public:
    CVST3Preset(const char* name, Steinberg::int32 paramId, double value, Steinberg::Vst::IEditController* controller,
                CVST3ComponentHandler* handler)
        : name(name),
          paramId(paramId),
          value(value),
          controller(controller),
          handler(handler)
    {}
    const char* GetName() const override { return name.c_str(); }
    void Load() override;
    double GetValue() const noexcept { return value; }

private:
    Core::CCharString name;
    Steinberg::int32 paramId;
    double value;
    Steinberg::Vst::IEditController* controller;
    CVST3ComponentHandler* handler;
};

struct VST3ClassEntry
{
    Steinberg::FUID classId;
    Core::CCharString name;
};

// One audio class of a VST3 module as the framework's hosted plug-in. Owns the module, the component,
// the controller (which may be the component itself), the host context, the processor wrapper, the
// editor adapter and the component handler; destroying it terminates the plug-in and then unloads the
// module. Created and destroyed on the host or GUI thread; its processor runs on the audio thread, its editor
// on the GUI thread.
class CVST3PluginAdapter : public virtual Plugin::IAudioPlugin, public virtual Serialization::ISerializable
{
public:
    // Host or GUI thread. Takes ownership of the module, the host context's reference and its own
    // references on component, processor and controller. ownController: the controller is the
    // component itself, so it is neither initialised nor terminated a second time.
    CVST3PluginAdapter(std::unique_ptr<CVST3Module> module, Steinberg::Vst::IComponent* component,
                       Steinberg::Vst::IAudioProcessor* processor, Steinberg::Vst::IEditController* controller,
                       bool ownController, CVST3HostApplication* hostContext, const DSP::CFilterProductInfo& info,
                       System::ITimerProvider* timers = nullptr);
    CVST3PluginAdapter(const CVST3PluginAdapter&) = delete;
    CVST3PluginAdapter& operator=(const CVST3PluginAdapter&) = delete;
    ~CVST3PluginAdapter() override;

    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return productInfo; }
    Plugin::IAudioProcessor* GetProcessor() override { return processor.get(); }
    Plugin::IPresets* GetPresets() override { return &programsView; }
    // GUI thread: null when the controller offers no view that takes this platform's windows.
    Plugin::IPluginEditor* GetEditor() override { return editor; }

    // Host or GUI thread: the state record "version" 1, "bypassed", "chunk" (the component's state) and
    // "controllerChunk" (the controller's). True when the first three were written or read; a partial
    // stream reads what it holds and reports its partial flag.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    CVST3AudioProcessor& GetVST3Processor() noexcept { return *processor; }
    Steinberg::Vst::IComponent* GetComponent() const noexcept { return component; }
    Steinberg::Vst::IEditController* GetController() const noexcept { return controller; }
    CVST3ComponentHandler* GetComponentHandler() const noexcept { return handler; }
    // GUI thread: null without an editor.
    CVST3EditorAdapter* GetVST3Editor() const noexcept { return editor; }

private:
    class CPrograms : public virtual Plugin::IPresets
    {
    public:
        explicit CPrograms(std::vector<CVST3Preset>& items) : items(items) {}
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
        std::vector<CVST3Preset>& items;
    };

    void Connect(bool on);
    void BuildPrograms();

    DSP::CFilterProductInfo productInfo;
    std::unique_ptr<CVST3Module> module;
    Steinberg::Vst::IComponent* component;
    Steinberg::Vst::IEditController* controller;
    bool ownController;
    CVST3HostApplication* hostContext;
    std::unique_ptr<CVST3AudioProcessor> processor;
    CVST3ComponentHandler* handler = nullptr;
    CVST3EditorAdapter* editor = nullptr;
    std::vector<CVST3Preset> programs;
    CPrograms programsView{programs};
};

// The product description's category for a class's sub-categories text.
int32_t MapVST3SubCategories(const char* subCategories) noexcept;

// Host or GUI thread. The module's audio classes in factory order; empty when it cannot be loaded. The
// module is unloaded again before the call returns.
std::vector<VST3ClassEntry> ListVST3Classes(const char* modulePath);

// Host or GUI thread. Loads the module (a bundle or its shared object) and creates the class; null when
// any step fails, with everything released and the module unloaded. The caller owns the adapter. The
// processor's idle timer runs on timers (borrowed, must outlive the adapter), else on the shared
// message-loop thread.
CVST3PluginAdapter* CreateVST3PluginAdapter(const char* modulePath, const Steinberg::FUID& classId,
                                            System::ITimerProvider* timers = nullptr);

} // namespace Pellit::Audio::VST3Host
