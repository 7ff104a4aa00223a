#pragma once

#include <atomic>
#include <cstdint>

#include "Common/Pellit/Audio/DSP/Filter.h"
#include "Common/Pellit/Audio/DSP/PluginCreationInfo.h"
#include "Common/Pellit/Audio/Plugin/CaptureObjectFactory.h"
#include "Common/Pellit/Audio/Plugin/FrameValues.h"
#include "Common/Pellit/Audio/Plugin/PluginState.h"
#include "Common/Pellit/Audio/Plugin/Preset.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"
#include "Common/Pellit/Serialization/Serializable.h"

// The editor as the frame sees it. The editor itself lives in the GUI layer above the frame; this is the
// least the frame calls, and the editor implements it.

namespace Pellit::Audio::Plugin {

class IAudioPluginDataPath;
class IAudioPluginDefaultSettings;
class IAudioPluginModel;
class IMIDIController;
class IPackageInfo;
class IPresetsManager;

using IHostOutputParam = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;
using IHostOutputParams = Containers::IConstVector<IHostOutputParam>;

// Everything the frame publishes to the editor and the model; all borrowed from the frame, valid until the
// frame hands null connections. A null member is absent (the package info, the idle command, the host's
// parameters before AttachHost).
struct CGUIConnections
{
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
    DSP::CAudioPluginFrameSettings settings;
    // Set only when one of the idle options is on; the editor must then run it regularly on its thread.
    Core::ICommand* idleCommand = nullptr;

    // Copies every member of other; null resets them all.
    void Assign(const CGUIConnections* other) { *this = other != nullptr ? *other : CGUIConnections{}; }
};

// The editor's state travels with the plug-in state (key "GUI"); it is told around a state load.
class IPluginGUI : public virtual IStateRestoreEvents, public virtual Serialization::ISerializable
{
public:
    // Null detaches the editor from the frame.
    virtual void SetConnections(const CGUIConnections* connections) = 0;
    // Fired when the editor's own state changes (it becomes part of the plug-in state).
    virtual Core::IEventProvider& GetChangeEventProvider() = 0;
    ~IPluginGUI() override = default;
};

} // namespace Pellit::Audio::Plugin
