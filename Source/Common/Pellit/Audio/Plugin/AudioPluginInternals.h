#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Audio/DSP/FilterBypassManager.h"
#include "Common/Pellit/Audio/DSP/FilterInitSettings.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "Common/Pellit/Audio/DSP/PluginCreationInfo.h"
#include "Common/Pellit/Audio/Plugin/AudioPluginModel.h"
#include "Common/Pellit/Audio/Plugin/CaptureObjectFactory.h"
#include "Common/Pellit/Audio/Plugin/FrameValues.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Audio/Plugin/OutputDataSync.h"
#include "Common/Pellit/Audio/Plugin/PackageInfo.h"
#include "Common/Pellit/Audio/Plugin/PluginGUI.h"
#include "Common/Pellit/Audio/Plugin/PluginState.h"
#include "Common/Pellit/Audio/Plugin/PresetsManager.h"
#include "Common/Pellit/Audio/Plugin/StaticSettings.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"
#include "Common/Pellit/CoreUtilities/Collection.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/MessageLoop.h"

namespace Pellit::Audio::MIDI {
class IConstMIDIEvent;
class IMIDIEvent;
} // namespace Pellit::Audio::MIDI

namespace Pellit::Audio::Plugin {

// The record a product hands to the host adapter and the adapter to the frame (one record for both).
using CAudioPluginDescription = DSP::CAudioPluginCreationInfo;
using CAudioPluginSettings = DSP::CAudioPluginFrameSettings;

// What a hosted plug-in value needs to prepare its own processing (the hosting layer's set-up record).
using CHostedProcessingConfig = DSP::CAudioInitSettings;

// The format-independent plug-in: owns the filter and the editor, shows the filter's inputs and outputs as
// thread-safe objects, runs the processing configuration and the per-block work, keeps state, presets and
// MIDI assignments, and publishes all of it to the editor. One per plug-in instance; the host adapter owns
// it.
//
// Threads: the host thread (set-up, AttachHost, DetachHost, presets), the audio thread
// (BeginBlock .. AfterBlock), the message-loop thread (its timers) and the idle thread.
// Locks, outermost first: processing, presets, then inputs or outputs (never both), filter state, the
// input factories' garbage locks. The message-loop thread only ever tries the processing lock; the audio
// thread never waits for the outputs lock.
class CAudioPluginInternalsBase : public virtual Serialization::ISerializable,
                                  public virtual IPresetsManager,
                                  protected virtual IPresetsManagerHost
{
public:
    using IStaticSettings = Plugin::IStaticSettings;

    // Takes the filter and the editor of the description (ownership); copies the rest. staticSettings
    // live for the process. timers: null runs the timers on the frame's own message loop; tests hand a
    // provider they drive.
    CAudioPluginInternalsBase(const CAudioPluginDescription& description, IStaticSettings& staticSettings,
                              System::ITimerProvider* timers = nullptr);
    CAudioPluginInternalsBase(const CAudioPluginInternalsBase&) = delete;
    CAudioPluginInternalsBase& operator=(const CAudioPluginInternalsBase&) = delete;
    ~CAudioPluginInternalsBase() override;

    // Host binding. inputs: "Bypass" at 0, the filter's parameter i at i + 1; outputs: one per filter output
    // parameter; both borrowed until DetachHost. The change listener (may be null) hears every change of an
    // input object; the output command (may be null) publishes the output parameters to the host.
    void AttachHost(IHostInputParams* inputs, const IHostOutputParams* outputs, Core::INotify* hostChangeListener,
                    Core::ICommand* hostOutputCommand);
    // Stops the timers and the message-loop thread, withdraws the connections and destroys the filter. Again: nothing.
    void DetachHost();
    bool IsAttached() const noexcept { return hostInputs != nullptr; }
    bool IsDetached() const noexcept { return detached; }

    // State: the host's project stream and the undo history. SaveState writes nothing (and succeeds) when
    // the settings say so.
    bool SaveState(Serialization::IWriteDataStream& stream);
    bool LoadState(Serialization::IReadDataStream& stream);
    bool WriteState(Serialization::IWriteDataStream& stream) const;
    bool ReadState(Serialization::IReadDataStream& stream);
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return WriteState(stream); }
    bool DeSerialize(Serialization::IReadDataStream& stream) override { return ReadState(stream); }
    // Host or GUI thread: the current state becomes a new undo step (the redo tail is dropped, the
    // oldest step goes beyond the settings' depth). Undo and redo read the steps back through ReadState.
    void StoreUndoState() { history.StoreState(); }
    Serialization::CIncrementalHistoryManager& GetUndoHistory() noexcept { return history; }

    // Processing. The adapter passes no maximum block size (-1): it tells the frame the host's buffer
    // size first, so that the filter and the bypass manager are sized before streaming.
    void SetHostBufferSize(int32_t frames) noexcept { hostBufferFrames = frames; }
    void SetProcessingConfig(double sampleRate, const DSP::CFilterInitSettings& config);
    // Host thread, outside streaming (a flush): the filter starts from rest, its delays, states, meters
    // and hosted plug-ins cleared, and the outputs show it.
    void ResetProcessing();
    // Around each filter call; they take the filter state lock only when the filter has a state.
    void Lock() noexcept;
    void Unlock() noexcept;
    // The processing lock is held from BeginBlock to AfterBlock, on the audio thread.
    void BeginBlock() noexcept;
    void EndBlock(int32_t frames) noexcept;
    void AfterBlock() noexcept;
    // Audio thread, after the work a host adapter does past AfterBlock (its output hand-over): marks
    // the activity again, so that the watchdog's idle updates are ordered after that work.
    void EndPostBlock() noexcept { blockActivity = true; }
    // The block's input values with their per-sample ramps (over frames) when any input changed, else
    // null. Allocates nothing once SetProcessingConfig ran. The values stay valid until the next call or
    // AfterBlock.
    const DSP::IConstFilterPropertiesVariations* GetChangedInputs(int32_t frames) noexcept;
    // Curved courses instead of linear ramps: the adapter gives filter parameter i (input parameter i + 1)
    // its end value with its first- and second-order increments per frame, for any number of parameters,
    // then FinishParamRamps collects every other change as GetChangedInputs does and hands both. Allocates
    // nothing.
    void SetParamRamp(int32_t filterParam, double endValue, double firstIncrement, double secondIncrement) noexcept;
    const DSP::IConstFilterPropertiesVariations* FinishParamRamps(int32_t frames) noexcept;
    // The values handed out become the current ones (AfterBlock does it too).
    void CommitChanges() noexcept;
    DSP::IOutputDataSync& GetOutputDataSync() noexcept;
    // True when the outputs were handed over (or there was nothing to hand); false when the outputs lock
    // was busy and wait was false.
    bool FlushOutputs(bool wait) noexcept;
    void CommitInputs() noexcept;
    void GetProcessingConfig(CHostedProcessingConfig& config) const noexcept;

    // MIDI. ProcessMIDIInput: audio thread; true for a control change while the host is attached (record
    // then holds it). GetMIDIOutput: true when output i's control change was built.
    bool ProcessMIDIInput(const MIDI::IConstMIDIEvent& message, CMIDICCMessage& record) noexcept;
    bool GetMIDIOutput(int32_t index, MIDI::IMIDIEvent& event) noexcept;

    // Timer and idle work (the message-loop thread; OnHostIdle on the idle thread).
    void PurgeInputValues();
    void OnIdleTick() noexcept;
    void OnProgramChangeTimer();
    void OnHostIdle();

    // Accessors.
    const DSP::IConstFilterProductInfo& GetProductInfo() const;
    const CAudioPluginSettings& GetSettings() const noexcept { return settings; }
    System::CMessageLoop& GetMessageLoop() noexcept { return messageLoop; }
    System::ITimerProvider& GetTimerProvider() noexcept { return *timerProvider; }
    bool IsLoadingState() const noexcept { return loadingState.load(); }
    // The problems the last state load met (stored values it replaced). Thread of the state calls.
    const CoreUtilities::CMemMessageLog& GetStateLog() const noexcept { return stateLog; }
    bool IsConfigured() const noexcept { return configured.load(); }

    DSP::IFilter* GetFilter() const noexcept { return filter; }
    IPluginGUI* GetEditor() const noexcept { return editor; }
    DSP::CFilterBypassManager& GetBypassManager() noexcept { return bypassManager; }
    const IConstParamInfos& GetInputParamInfos() const noexcept { return inputParamInfos; }
    const IConstParamInfos& GetOutputParamInfos() const noexcept { return *outputParamInfos; }
    IHostInputParams* GetHostInputParams() override { return hostInputs; }
    const IHostOutputParams* GetHostOutputParams() const noexcept { return hostOutputs; }
    CMTInputStrings& GetInputStrings() noexcept { return inputStrings; }
    CMTInputCurves& GetInputCurves() noexcept { return inputCurves; }
    CMTInputSurfaces& GetInputSurfaces() noexcept { return inputSurfaces; }
    CMTInputCustomProperties& GetInputCustomProperties() noexcept { return inputCustomProperties; }
    CMTCaptureParams& GetPrivateOutputParams() noexcept { return privateOutputParams; }
    CMTOutputStrings& GetOutputStrings() noexcept { return outputStrings; }
    CMTOutputCurves& GetOutputCurves() noexcept { return outputCurves; }
    CMTOutputSurfaces& GetOutputSurfaces() noexcept { return outputSurfaces; }
    CMTOutputCustomProperties& GetOutputCustomProperties() noexcept { return outputCustomProperties; }
    CMIDIController& GetMIDIController() noexcept { return midiController; }
    CMTBoolValue& GetMIDIInputDefault() noexcept { return midiInputDefault; }
    CMTBoolValue& GetMIDIOutputDefault() noexcept { return midiOutputDefault; }
    CMTIntValue& GetInputChannelCount() noexcept { return inputChannelCount; }
    CMTIntValue& GetOutputChannelCount() noexcept { return outputChannelCount; }
    CMTIntValue& GetInputBusCount() noexcept { return inputBusCount; }
    CMTIntValue& GetOutputBusCount() noexcept { return outputBusCount; }
    CMTDoubleValue& GetSampleRate() noexcept { return sampleRate; }
    CMTDoubleValue& GetMaxBlockSize() noexcept { return maxBlockSize; }
    IStaticSettings& GetStaticSettings() noexcept { return staticSettings; }
    CAudioPluginModel& GetModel() noexcept { return model; }
    CPresetsManager& GetPresets() noexcept { return *presets; }
    const CGUIConnections& GetConnections() const noexcept { return connections; }
    // Fired when an input object, the editor or the model changed the state.
    Core::IEventProvider& GetStateChangedEvent() noexcept { return stateChanged; }
    Core::ICommand& GetIdleCommand() noexcept { return idleCommand; }
    System::CCriticalSection& GetInputsLock() noexcept { return inputsLock; }
    System::CCriticalSection& GetOutputsLock() noexcept { return outputsLock; }
    System::CCriticalSection& GetFilterStateLock() noexcept { return filterStateLock; }
    System::CCriticalSection& GetProcessingLock() noexcept { return processingLock; }
    bool IsHostProcessing() const noexcept { return hostProcessing.load(); }
    int32_t GetIdleTicks() const noexcept { return idleTicks; }
    bool IsFlushPending() const noexcept { return flushPending; }
    const std::vector<int32_t>& GetLastSentCC() const noexcept { return lastSentCC; }

    // Presets (forwarded to the frame's presets manager).
    IPresets& GetFactoryPresets() override { return presets->GetFactoryPresets(); }
    const IPresetFolder& GetFactoryFolder() override { return presets->GetFactoryFolder(); }
    IPresets& GetUserPresets() override { return presets->GetUserPresets(); }
    const IPresetFolder& GetUserFolder() override { return presets->GetUserFolder(); }
    void RefreshPresets() override { presets->RefreshPresets(); }
    const char* GetCurrentPresetName() override { return presets->GetCurrentPresetName(); }
    const char* GetCurrentPresetPath() override { return presets->GetCurrentPresetPath(); }
    void PreviousPreset() override { presets->PreviousPreset(); }
    void NextPreset() override { presets->NextPreset(); }
    Core::IEventProvider& GetPresetsEventProvider() override { return presets->GetPresetsEventProvider(); }
    bool SavePreset(const char* path) override { return presets->SavePreset(path); }
    bool LoadPreset(const char* path) override { return presets->LoadPreset(path); }
    bool SaveDefaultPreset() override { return presets->SaveDefaultPreset(); }
    bool LoadDefaultPreset() override { return presets->LoadDefaultPreset(); }
    void DeleteDefaultPreset() override { presets->DeleteDefaultPreset(); }

private:
    // The presets manager's view of the frame.
    bool WritePresetState(Serialization::IWriteDataStream& stream) override;
    bool ReadPresetState(Serialization::IReadDataStream& stream) override;
    bool IsSaveStateEnabled() const override { return settings.saveState; }
    void ResetToDefaults() override;
    const DSP::ILegacyPresets* GetLegacyPresets() override;

    // Hosted custom property values follow a new configuration (a clone each, under the inputs lock).
    void ConfigureHostedValues(double rate);
    // Hosted values let go of their ties to this instance.
    void ReleaseHostedValueLinks();
    // The state's parts as they stand now.
    CAudioPluginStateParts StateParts() const;

    void OnStateChanged();
    void OnInputCCDefaultsChanged();
    void OnOutputCCDefaultsChanged();
    void OnOutputRefreshRateChanged();

    bool CollectInputChanges() noexcept;
    // Replaces a ramp that would leave the parameter's range over the block with the straight one.
    void KeepRampInRange(const DataModel::Objects::IConstParamInfo& info, int32_t param, int32_t frames, double& first,
                         double& second) noexcept;
    void SettleOutstanding() noexcept;
    void IdleUpdate() noexcept;
    void BindCustomPropertyCollectors(bool bind);
    bool HasInputObjects() const noexcept;
    bool HasOutputObjects() const noexcept;
    // Adds (true) or removes (false) the listener on the notifier of every input object.
    void ListenToInputObjects(Core::INotify* listener, bool add);
    bool IsOptionSet(CAudioPluginSettings::Option option) const noexcept { return settings.options[option]; }

    DSP::IFilter* filter;
    IPluginGUI* editor;
    DSP::CFilterBypassManager bypassManager;
    CParamInfoList ownParams;
    // Stands in for the filter's descriptions once the filter is gone.
    CParamInfoList noParams;
    CParamInfosMux inputParamInfos;
    const IConstParamInfos* outputParamInfos;
    CGUIConnections connections;
    CAudioPluginModel model{GetPluginModelServices()};
    std::unique_ptr<DSP::CFilterProductInfo> productInfoCopy;
    CMIDIController midiController;
    CMTBoolValue midiInputDefault{true};
    CMTBoolValue midiOutputDefault{true};
    CMTIntValue inputChannelCount{0};
    CMTIntValue outputChannelCount{0};
    CMTIntValue inputBusCount{0};
    CMTIntValue outputBusCount{0};
    CMTDoubleValue sampleRate{0.0};
    CMTDoubleValue maxBlockSize{0.0};
    std::vector<int32_t> lastSentCC;
    IStaticSettings& staticSettings;
    // The pending and current input values, with the ramps of one block.
    DSP::CFilterPropertiesVariations filterProperties;
    bool flushPending = false;
    CPackageInfo packageInfoCopy;
    System::CCriticalSection inputsLock;
    System::CCriticalSection filterStateLock;
    bool filterHasState = false;
    System::CCriticalSection outputsLock;
    CMTInputCurves inputCurves;
    CMTInputStrings inputStrings;
    CMTInputSurfaces inputSurfaces;
    CMTInputCustomProperties inputCustomProperties;
    CMTCaptureParams privateOutputParams;
    CMTOutputCurves outputCurves;
    CMTOutputStrings outputStrings;
    CMTOutputSurfaces outputSurfaces;
    CMTOutputCustomProperties outputCustomProperties;
    Core::INotify* hostChangeListener = nullptr;
    IHostInputParams* hostInputs = nullptr;
    const IHostOutputParams* hostOutputs = nullptr;
    DSP::COutputDataSync outputDataSync;
    std::unique_ptr<CPresetsManager> presets;
    CMIDIProgramChange programChange;
    bool inputsPushed = false;
    // Set while GetChangedInputs' values are out with the filter: they become current before the next
    // collection.
    bool changesOutstanding = false;
    // Per filter parameter, sized by SetProcessingConfig: a course set by SetParamRamp for this block.
    std::vector<uint8_t> ramped;
    std::vector<double> rampFirst;
    std::vector<double> rampSecond;
    bool anyRamped = false;
    // Counts the host inputs' value changes (any thread), so that a block in which none changed skips
    // comparing every parameter: the pending values matched the host's at the last full comparison
    // (inputsInStep) and only a ramp or a new configuration moves them apart.
    class CHostInputChanges final : public Core::INotify
    {
    public:
        // Whichever thread changes a host input's value.
        void Notify() override { count.fetch_add(1, std::memory_order_release); }
        std::atomic<uint32_t> count{0};
    };
    CHostInputChanges hostInputChanges;
    uint32_t collectedInputChanges = 0;
    bool inputsInStep = false;
    void ListenToHostInputs(bool add);
    // The filter's views of the input curves, surfaces and custom properties.
    struct CInputViews;
    std::unique_ptr<CInputViews> inputViews;
    CAudioPluginSettings settings;
    Serialization::CIncrementalHistoryManager history{this};
    System::CMessageLoop messageLoop;
    System::ITimerProvider* timerProvider;
    Core::TCommand<CAudioPluginInternalsBase> purgeTimer{this, &CAudioPluginInternalsBase::PurgeInputValues};
    Core::TCommand<CAudioPluginInternalsBase> idleTickTimer{this, &CAudioPluginInternalsBase::OnIdleTick};
    Core::TCommand<CAudioPluginInternalsBase> programChangeTimer{this,
                                                                 &CAudioPluginInternalsBase::OnProgramChangeTimer};
    bool hasPurgeTimer = false;
    bool hasIdleTickTimer = false;
    bool hasProgramChangeTimer = false;
    Core::TCommand<CAudioPluginInternalsBase> idleCommand{this, &CAudioPluginInternalsBase::OnHostIdle};
    Core::TCommand<CAudioPluginInternalsBase> stateChangedCommand{this, &CAudioPluginInternalsBase::OnStateChanged};
    Core::TCommand<CAudioPluginInternalsBase> inputCCDefaultsListener{
        this, &CAudioPluginInternalsBase::OnInputCCDefaultsChanged};
    Core::TCommand<CAudioPluginInternalsBase> outputCCDefaultsListener{
        this, &CAudioPluginInternalsBase::OnOutputCCDefaultsChanged};
    Core::TCommand<CAudioPluginInternalsBase> refreshRateListener{
        this, &CAudioPluginInternalsBase::OnOutputRefreshRateChanged};
    System::CMTEventProvider stateChanged;
    // Plain flags: the watchdog reads them without the lock and re-checks after taking it.
    std::atomic<bool> blockActivity{false};
    System::CCriticalSection processingLock;
    // Under processingLock when written; true: the host is streaming.
    std::atomic<bool> hostProcessing{true};
    int32_t idleTicks = 0;
    // Read by the worker's idle tick, set by AttachHost and DetachHost.
    std::atomic<Core::ICommand*> hostOutputCommand{nullptr};
    std::atomic<bool> loadingState{false};
    CoreUtilities::CMemMessageLog stateLog;
    std::atomic<bool> configured{false};
    bool detached = false;
    int32_t hostBufferFrames = 0;
    // The block size the filter was sized for by the last configuration.
    int32_t blockFramesInUse = 0;
};

// The frame the adapter creates: its static settings are the module's process-wide configuration.
class CAudioPluginInternals : public CAudioPluginInternalsBase
{
public:
    explicit CAudioPluginInternals(const CAudioPluginDescription& description,
                                   System::ITimerProvider* timers = nullptr);
};

// The frame of a plug-in built directly from a DSP core: its configuration is shared by every instance of
// the process with the same plug-in name and edition, and outlives the frame.
class CSharedAudioPluginInternals : private CAudioPluginConfigHolder, public CAudioPluginInternalsBase
{
public:
    CSharedAudioPluginInternals(const char* name, const CAudioPluginDescription& description,
                                System::ITimerProvider* timers = nullptr);
    ~CSharedAudioPluginInternals() override;

    const char* GetConfigurationKey() const { return GetKey(); }
};

// existing when given (the description is then left untouched); else a new shared frame that the caller owns.
CAudioPluginInternalsBase* CreateSharedInternals(const char* name, const CAudioPluginDescription& description,
                                                 CAudioPluginInternalsBase* existing);

} // namespace Pellit::Audio::Plugin
