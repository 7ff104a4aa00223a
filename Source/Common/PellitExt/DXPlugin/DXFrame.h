/*
 * Adapts the plug-in's internals object to the interface the DirectX side calls: the overrides
 * mostly forward to the owned frame, turning references into pointers or unpacking a structure
 * where the signatures differ. Two members carry state between calls. The output command is stored
 * first and handed over when the host is attached; the last control change is filled while MIDI
 * events are processed and passed on by CommitMIDIInput. Presets cross this boundary as text.
 */
#pragma once

#include <memory>

#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/Pellit/Audio/Plugin/AudioPluginInternals.h"
#include "Common/PellitExt/DXPlugin/DXPluginFrame.h"

namespace PellitExt::DXPlugin {

// The plug-in frame seen through what the DirectX adapter asks of it.
class CDXFrame final : public IDXPluginFrame
{
public:
    // The frame must not be null, because the forwarding calls dereference it without a check. The
    // initialiser moves from the parameter of the same name, which is empty afterwards.
    explicit CDXFrame(std::unique_ptr<Pellit::Audio::Plugin::CAudioPluginInternalsBase> frame) noexcept
        : frame(std::move(frame))
    {}

    IFilter* GetFilter() noexcept override { return frame->GetFilter(); }
    Pellit::Audio::DSP::CFilterBypassManagerBase& GetBypassManager() noexcept override
    {
        return frame->GetBypassManager();
    }
    const IConstParamInfos& GetInputParamsInfo() const override { return frame->GetInputParamInfos(); }
    // The host's automation follows each parameter's CC range and curve, as MIDI does.
    Pellit::Containers::IVector<Pellit::Audio::Plugin::IMIDICCSetting>* GetInputCCSettings() override
    {
        // The address of a reference, so the result is not null; the caller works on the frame's
        // own list.
        return &frame->GetMIDIController().GetInputCCSettings();
    }
    Pellit::Containers::IVector<Pellit::Audio::Plugin::IMIDICCSetting>* GetOutputCCSettings() override
    {
        return &frame->GetMIDIController().GetOutputCCSettings();
    }
    void AttachHost(Pellit::Containers::IVector<Pellit::DataModel::Objects::ICaptureParam>& inputs,
                    Pellit::Containers::IConstVector<Pellit::DataModel::Objects::IConstCaptureParam>& outputs) override
    {
        // Reads the command stored by SetHostOutputCommand, so that has to be called before
        // attaching; a later change is passed on only by the next AttachHost.
        frame->AttachHost(&inputs, &outputs, nullptr, outputCommand);
    }
    void SetHostOutputCommand(Pellit::Core::ICommand* command) noexcept override { outputCommand = command; }
    void DetachHost() override { frame->DetachHost(); }

    // An exception that left the frame in this or another noexcept override would end in
    // std::terminate instead of reaching the caller.
    void BeginBlock() noexcept override { frame->BeginBlock(); }
    void EndBlock(int32_t frames) noexcept override { frame->EndBlock(frames); }
    void AfterBlock() noexcept override { frame->AfterBlock(); }
    void Lock() noexcept override { frame->Lock(); }
    void Unlock() noexcept override { frame->Unlock(); }
    const IConstFilterPropertiesVariations* GetChangedInputs(int32_t frames) noexcept override
    {
        return frame->GetChangedInputs(frames);
    }
    void SetParamRamp(int32_t filterParam, const CParamRamp& ramp) noexcept override
    {
        frame->SetParamRamp(filterParam, ramp.end, ramp.first, ramp.second);
    }
    const IConstFilterPropertiesVariations* FinishParamRamps(int32_t frames) noexcept override
    {
        return frame->FinishParamRamps(frames);
    }
    void CommitChanges() noexcept override { frame->CommitChanges(); }
    void SetHostBufferSize(int32_t frames) noexcept override { frame->SetHostBufferSize(frames); }
    void SetProcessingConfig(double sampleRate, const Pellit::Audio::DSP::CFilterInitSettings& settings) override
    {
        frame->SetProcessingConfig(sampleRate, settings);
    }

    void ResetProcessing() override { frame->ResetProcessing(); }

    bool TakeOutputRefresh() noexcept override;
    // An output whose setting has automation enabled is recorded by the host: captured while streaming,
    // its values pushed through the capture.
    bool IsOutputParamFlagged(int32_t i) const override
    {
        auto& settings = frame->GetMIDIController().GetOutputCCSettings();
        // An index outside the list gives null and so false: with 3 settings, -1 and 3 are both
        // answered without calling GetItem. A null item also gives false.
        const Pellit::Audio::Plugin::IMIDICCSetting* setting =
            i >= 0 && i < settings.GetCount() ? settings.GetItem(i) : nullptr;
        return setting && setting->IsAutomationEnabled();
    }
    bool FlushOutputs(bool wait) override { return frame->FlushOutputs(wait); }
    void EndPostBlock() noexcept override { frame->EndPostBlock(); }

    bool SaveState(std::string& text) override;
    bool LoadState(const std::string& text) override;
    void StoreUndoState() override;
    bool LoadDefaultPreset() override { return frame->LoadDefaultPreset(); }
    Pellit::Containers::IVector<Pellit::Audio::Plugin::IPreset>* GetFactoryPresets() override
    {
        return &frame->GetFactoryPresets();
    }
    const Pellit::Audio::Plugin::CGUIConnections* GetGUIConnections() const override
    {
        return &frame->GetConnections();
    }
    Pellit::Audio::Plugin::IPluginGUI* GetEditor() override { return frame->GetEditor(); }

    bool ProcessMIDIInput(const Pellit::Audio::MIDI::IConstMIDIEvent& event) noexcept override
    {
        // The events of a batch share one lastInput, so a later control change replaces an earlier
        // one and CommitMIDIInput passes on what is left.
        return frame->ProcessMIDIInput(event, lastInput);
    }
    void CommitMIDIInput() noexcept override;
    bool GetMIDIOutput(int32_t outputParam, Pellit::Audio::MIDI::CMIDIEvent& event) noexcept override
    {
        return frame->GetMIDIOutput(outputParam, event);
    }

    // Borrowed: the reference is valid while this object lives, since the frame is not released or
    // replaced.
    Pellit::Audio::Plugin::CAudioPluginInternalsBase& Frame() noexcept { return *frame; }

private:
    std::unique_ptr<Pellit::Audio::Plugin::CAudioPluginInternalsBase> frame;
    // The last control change of the batch being delivered; MIDI learn sees it once per batch.
    Pellit::Audio::Plugin::CMIDICCMessage lastInput;
    // Null until SetHostOutputCommand is called, in which case AttachHost passes null; this class
    // does not delete it.
    Pellit::Core::ICommand* outputCommand = nullptr;
};

} // namespace PellitExt::DXPlugin
