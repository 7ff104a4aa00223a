#pragma once

#include <cstdint>
#include <string>

#include "Common/Pellit/Audio/DSP/Filter.h"
#include "Common/Pellit/Audio/DSP/FilterBypassManager.h"
#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/PellitExt/DXPlugin/ParamRamp.h"

namespace Pellit::Audio::Plugin {
class IMIDICCSetting;
struct CGUIConnections;
class IPluginGUI;
class IPreset;
} // namespace Pellit::Audio::Plugin

namespace Pellit::Audio::MIDI {
class IConstMIDIEvent;
class CMIDIEvent;
} // namespace Pellit::Audio::MIDI

namespace PellitExt::DXPlugin {

// What the DirectX adapter asks of the plug-in frame that owns the product's filter: the processing
// block and its locks, the bypass manager, the block's input ramps, the processing configuration, the
// state text, the default preset and the output hand-over. The frame owns the filter; the adapter owns
// the frame. "Host thread" is whichever thread the host creates, connects, saves and loads the filter
// on; "audio thread" is the one that delivers the media samples.
class IDXPluginFrame
{
public:
    using IFilter = Pellit::Audio::DSP::IFilter;
    using IConstParamInfos = Pellit::Audio::DSP::IConstParamInfos;
    using IConstFilterPropertiesVariations = Pellit::Audio::DSP::IConstFilterPropertiesVariations;

    virtual ~IDXPluginFrame() = default;

    // Host and audio threads: null when the frame holds no filter.
    virtual IFilter* GetFilter() noexcept = 0;
    // Audio thread, under the processing lock.
    virtual Pellit::Audio::DSP::CFilterBypassManagerBase& GetBypassManager() noexcept = 0;

    // Host thread, while the adapter is built: input parameters with the frame's own "Bypass" first;
    // their MIDI CC settings (may be null).
    virtual const IConstParamInfos& GetInputParamsInfo() const = 0;
    virtual Pellit::Containers::IVector<Pellit::Audio::Plugin::IMIDICCSetting>* GetInputCCSettings() = 0;
    // Host thread, while the adapter is built: one per output parameter of the filter (may be null).
    virtual Pellit::Containers::IVector<Pellit::Audio::Plugin::IMIDICCSetting>* GetOutputCCSettings()
    {
        return nullptr;
    }

    // Host thread: when the adapter's parameter adapters are made, and before they are destroyed.
    virtual void
    AttachHost(Pellit::Containers::IVector<Pellit::DataModel::Objects::ICaptureParam>& inputs,
               Pellit::Containers::IConstVector<Pellit::DataModel::Objects::IConstCaptureParam>& outputs) = 0;
    virtual void DetachHost() = 0;
    // Host thread. The command the frame runs (on its message-loop thread) to publish the output
    // parameters when it refreshes them outside the stream (idle updates); set before AttachHost,
    // borrowed until DetachHost. Frames without idle updates ignore it.
    virtual void SetHostOutputCommand(Pellit::Core::ICommand*) noexcept {}

    // Audio thread. BeginBlock takes the processing lock until AfterBlock; Lock and Unlock guard
    // each filter call.
    virtual void BeginBlock() noexcept = 0;
    virtual void EndBlock(int32_t frames) noexcept = 0;
    virtual void AfterBlock() noexcept = 0;
    virtual void Lock() noexcept = 0;
    virtual void Unlock() noexcept = 0;

    // Audio thread, inside the block: the block's changed inputs with linear ramps, or null when
    // nothing changed.
    virtual const IConstFilterPropertiesVariations* GetChangedInputs(int32_t frames) noexcept = 0;
    // Audio thread, inside the block: the curved course of filter parameter i (input parameter i + 1)
    // over the block; jumping parameters get a ramp without increments. Ends with FinishParamRamps, which
    // gives the block's inputs.
    virtual void SetParamRamp(int32_t filterParam, const CParamRamp& ramp) noexcept = 0;
    virtual const IConstFilterPropertiesVariations* FinishParamRamps(int32_t frames) noexcept = 0;
    // Audio thread, after EndBlock: the changed values become the current ones.
    virtual void CommitChanges() noexcept = 0;

    // Host thread, when the pins connect: the largest block the host's buffers hold, told before
    // SetProcessingConfig so that the frame sizes the filter for it (0: unknown).
    virtual void SetHostBufferSize(int32_t) noexcept {}
    // Host thread, when the pins connect or streaming starts; outside streaming.
    virtual void SetProcessingConfig(double sampleRate, const Pellit::Audio::DSP::CFilterInitSettings& settings) = 0;
    // Host thread, at the end of a flush (no sample is being processed): the filter starts from rest.
    virtual void ResetProcessing() {}

    // Audio thread, after each block. Output hand-over: true (and acknowledged) when a refresh is
    // due; whether the output parameter object i asks for updates through its own operation;
    // FlushOutputs is false while incomplete.
    virtual bool TakeOutputRefresh() noexcept = 0;
    virtual bool IsOutputParamFlagged(int32_t i) const = 0;
    virtual bool FlushOutputs(bool wait) = 0;
    // Audio thread, once the post-block work is done (outside the processing lock): what it handed over
    // comes before the idle updates that take the outputs over when the host stops streaming.
    virtual void EndPostBlock() noexcept {}

    // Host thread, under the filter lock: state as the XML text of the "Preset" document; the undo
    // state stored after a load or a host save.
    virtual bool SaveState(std::string& text) = 0;
    virtual bool LoadState(const std::string& text) = 0;
    virtual void StoreUndoState() = 0;
    // Host thread, once, when the filter is created.
    virtual bool LoadDefaultPreset() = 0;
    // Host thread: the factory presets the host may list and apply; null when there are none.
    virtual Pellit::Containers::IVector<Pellit::Audio::Plugin::IPreset>* GetFactoryPresets() { return nullptr; }

    // Host's GUI thread, from the property page: what it reaches through the filter; borrowed, null
    // without an editor.
    virtual const Pellit::Audio::Plugin::CGUIConnections* GetGUIConnections() const { return nullptr; }
    virtual Pellit::Audio::Plugin::IPluginGUI* GetEditor() { return nullptr; }

    // Audio thread (the host's MIDI delivery), under the filter lock: true when the frame took the
    // event as a control change. CommitMIDIInput follows a batch in which some event was taken (it
    // updates the last-message record).
    virtual bool ProcessMIDIInput(const Pellit::Audio::MIDI::IConstMIDIEvent&) noexcept { return false; }
    virtual void CommitMIDIInput() noexcept {}
    // Audio thread, after a block: the controller message of output parameter i, when its MIDI
    // output is enabled and its value changed.
    virtual bool GetMIDIOutput(int32_t, Pellit::Audio::MIDI::CMIDIEvent&) noexcept { return false; }
};

} // namespace PellitExt::DXPlugin
