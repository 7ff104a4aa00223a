#pragma once

#include "Common/Pellit/Audio/DSP/Filter.h"
#include "Common/Pellit/Audio/DSP/PluginCreationInfo.h"
#include "Common/Pellit/Audio/Plugin/CaptureObjectFactory.h"
#include "Common/Pellit/Audio/Plugin/FrameValues.h"
#include "Common/Pellit/Audio/Plugin/Preset.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"
#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::AppEngine {
class ISkinModel;
class ISkinModelExposure;
} // namespace Pellit::AppEngine

namespace Pellit::Audio::Plugin {

class IAudioPluginDataPath;
class IAudioPluginDefaultSettings;
class IAudioPluginModel;
class IMIDIController;
class IPackageInfo;
class IPresetsManager;

using IHostOutputParam = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;
using IHostOutputParams = Containers::IConstVector<IHostOutputParam>;

// The frame's fixed settings as the editor sees them: saveState, the undo history's depth
// (undoHistoryDepth) and the six options, indexed by PluginStaticSettings::Option (option1 to option4
// passed through, then refreshInputsOnGUICommand and stateChangesOnGUICommand, which the frame reads for
// the work of its GUI refresh command). Of these the editor reads only saveState.
using PluginStaticSettings = DSP::CAudioPluginFrameSettings;

// Everything the frame publishes to an editor. Every getter hands out an object the frame keeps (null when
// the frame has none), except GetStaticSettings, which hands a copy. GUI thread, as every operation.
class IPluginGUIConnections
{
public:
    virtual const DSP::IConstFilterProductInfo* GetProductInfo() const = 0;
    virtual const IPackageInfo* GetPackageInfo() const = 0;
    // The current I/O configuration and the supported ones.
    virtual const DSP::IProcessInfo* GetIOConfigurations() const = 0;
    // The values below notify from whatever thread the frame sets them on.
    virtual CMTIntValue* GetConnectedInputsCount() const = 0;
    virtual CMTIntValue* GetConnectedOutputsCount() const = 0;
    virtual CMTIntValue* GetInputBussesCount() const = 0;
    virtual CMTIntValue* GetOutputBussesCount() const = 0;
    virtual IHostInputParams* GetInputParams() const = 0;
    virtual CMTInputStrings* GetInputStrings() const = 0;
    virtual CMTInputCurves* GetInputCurves() const = 0;
    virtual CMTInputSurfaces* GetInputSurfaces() const = 0;
    virtual CMTInputCustomProperties* GetInputCustomProperties() const = 0;
    virtual const IHostOutputParams* GetOutputParams() const = 0;
    virtual CMTCaptureParams* GetPrivateOutputParams() const = 0;
    virtual CMTOutputStrings* GetOutputStrings() const = 0;
    virtual CMTOutputCurves* GetOutputCurves() const = 0;
    virtual CMTOutputSurfaces* GetOutputSurfaces() const = 0;
    virtual CMTOutputCustomProperties* GetOutputCustomProperties() const = 0;
    // The plug-in model, whose event providers the editor listens to.
    virtual IAudioPluginModel* GetListenerSource() const = 0;
    // The plug-in state as one object: what preset load, save, copy and paste read and write.
    virtual Serialization::ISerializable* GetCurrentPreset() const = 0;
    virtual Serialization::IHistoryManager* GetHistory() const = 0;
    virtual IMIDIController* GetMIDIController() const = 0;
    virtual IAudioPluginDefaultSettings* GetGlobalDefaultSettings() const = 0;
    // True while the preset follows the global default MIDI input (output) settings.
    virtual CMTBoolValue* GetMIDIInputDefault() const = 0;
    virtual CMTBoolValue* GetMIDIOutputDefault() const = 0;
    virtual IPresetsManager* GetPresetsManager() const = 0;
    virtual const IAudioPluginDataPath* GetFilePaths() const = 0;
    virtual CMTDoubleValue* GetSampleRate() const = 0;
    virtual CMTDoubleValue* GetMaxBlockSize() const = 0;
    virtual PluginStaticSettings GetStaticSettings() const = 0;
    // The command the editor runs on its 100 ms timer while connected; null when the frame needs none.
    virtual Core::ICommand* GetGUIRefreshCommand() const = 0;
    virtual ~IPluginGUIConnections() = default;
};

// The plain holder: one borrowed pointer per getter, the settings record by value. It owns nothing and
// frees nothing; a copy copies the pointers. The frame fills the members directly; everything is valid
// until the frame hands null connections. GUI thread (the frame fills its own on the thread that attaches
// the host).
struct CGUIConnections : public virtual IPluginGUIConnections
{
    CGUIConnections() = default;
    CGUIConnections(const CGUIConnections&) = default;
    CGUIConnections& operator=(const CGUIConnections&) = default;
    ~CGUIConnections() override = default;

    const DSP::IConstFilterProductInfo* productInfo = nullptr;
    const IPackageInfo* packageInfo = nullptr;
    const DSP::IProcessInfo* ioConfigurations = nullptr;
    CMTIntValue* inputChannelCount = nullptr;
    CMTIntValue* outputChannelCount = nullptr;
    CMTIntValue* inputBusCount = nullptr;
    CMTIntValue* outputBusCount = nullptr;
    IHostInputParams* inputParams = nullptr;
    CMTInputStrings* inputStrings = nullptr;
    CMTInputCurves* inputCurves = nullptr;
    CMTInputSurfaces* inputSurfaces = nullptr;
    CMTInputCustomProperties* inputCustomProperties = nullptr;
    const IHostOutputParams* outputParams = nullptr;
    CMTCaptureParams* privateOutputParams = nullptr;
    CMTOutputStrings* outputStrings = nullptr;
    CMTOutputCurves* outputCurves = nullptr;
    CMTOutputSurfaces* outputSurfaces = nullptr;
    CMTOutputCustomProperties* outputCustomProperties = nullptr;
    IAudioPluginModel* model = nullptr;
    Serialization::ISerializable* state = nullptr;
    Serialization::IHistoryManager* undoHistory = nullptr;
    IMIDIController* midiController = nullptr;
    IAudioPluginDefaultSettings* defaultSettings = nullptr;
    CMTBoolValue* midiInputDefault = nullptr;
    CMTBoolValue* midiOutputDefault = nullptr;
    const IAudioPluginDataPath* dataPath = nullptr;
    IPresetsManager* presetsManager = nullptr;
    CMTDoubleValue* sampleRate = nullptr;
    CMTDoubleValue* maxBlockSize = nullptr;
    PluginStaticSettings settings;
    // Set only when one of the frame's idle options is on; the editor must then run it regularly.
    Core::ICommand* idleCommand = nullptr;

    // Calls each of the source's getters once and keeps what they give; null resets every member (nothing
    // is released either way). GUI thread, from the editor's attach and the frame's plug-in model.
    void Assign(const IPluginGUIConnections* source);

    const DSP::IConstFilterProductInfo* GetProductInfo() const override { return productInfo; }
    const IPackageInfo* GetPackageInfo() const override { return packageInfo; }
    const DSP::IProcessInfo* GetIOConfigurations() const override { return ioConfigurations; }
    CMTIntValue* GetConnectedInputsCount() const override { return inputChannelCount; }
    CMTIntValue* GetConnectedOutputsCount() const override { return outputChannelCount; }
    CMTIntValue* GetInputBussesCount() const override { return inputBusCount; }
    CMTIntValue* GetOutputBussesCount() const override { return outputBusCount; }
    IHostInputParams* GetInputParams() const override { return inputParams; }
    CMTInputStrings* GetInputStrings() const override { return inputStrings; }
    CMTInputCurves* GetInputCurves() const override { return inputCurves; }
    CMTInputSurfaces* GetInputSurfaces() const override { return inputSurfaces; }
    CMTInputCustomProperties* GetInputCustomProperties() const override { return inputCustomProperties; }
    const IHostOutputParams* GetOutputParams() const override { return outputParams; }
    CMTCaptureParams* GetPrivateOutputParams() const override { return privateOutputParams; }
    CMTOutputStrings* GetOutputStrings() const override { return outputStrings; }
    CMTOutputCurves* GetOutputCurves() const override { return outputCurves; }
    CMTOutputSurfaces* GetOutputSurfaces() const override { return outputSurfaces; }
    CMTOutputCustomProperties* GetOutputCustomProperties() const override { return outputCustomProperties; }
    IAudioPluginModel* GetListenerSource() const override { return model; }
    Serialization::ISerializable* GetCurrentPreset() const override { return state; }
    Serialization::IHistoryManager* GetHistory() const override { return undoHistory; }
    IMIDIController* GetMIDIController() const override { return midiController; }
    IAudioPluginDefaultSettings* GetGlobalDefaultSettings() const override { return defaultSettings; }
    CMTBoolValue* GetMIDIInputDefault() const override { return midiInputDefault; }
    CMTBoolValue* GetMIDIOutputDefault() const override { return midiOutputDefault; }
    IPresetsManager* GetPresetsManager() const override { return presetsManager; }
    const IAudioPluginDataPath* GetFilePaths() const override { return dataPath; }
    CMTDoubleValue* GetSampleRate() const override { return sampleRate; }
    CMTDoubleValue* GetMaxBlockSize() const override { return maxBlockSize; }
    PluginStaticSettings GetStaticSettings() const override { return settings; }
    Core::ICommand* GetGUIRefreshCommand() const override { return idleCommand; }

    // Publishes the source model's exposed objects into the target model, each behind a thread-safe proxy
    // (owned by the target) that crosses between the source's and the target's thread invokers, under the
    // source's name, ".", and the object's id (the plain id for an unnamed source). Only ids the filter
    // exposes (null: all); an object offering no live-value face is skipped. True when every registration
    // succeeded, also when there was none. Target's thread (the GUI thread), with the source's thread
    // running its invoker.
    static bool CreateMTProxies(AppEngine::ISkinModel& target, AppEngine::ISkinModel& source,
                                AppEngine::ISkinModelExposure* filter = nullptr);
};

} // namespace Pellit::Audio::Plugin
