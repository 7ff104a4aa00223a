#pragma once

#include <atomic>
#include <cstdint>

#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/Audio/Plugin/CaptureObjectFactory.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Audio/Plugin/FrameValues.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Audio/Plugin/PresetsManager.h"
#include "Common/Pellit/Serialization/RuntimeDeSerializer.h"

namespace Pellit::Containers {
class IConstNamedAttributes;
}

// The plug-in state: the record that the host keeps in its project, a preset file holds, the undo
// history stores and the clipboard carries. Keys, in the order written: "version" (4), "progName",
// "currentPresetFilePath" (undo only), "MIDIInputDefault", "MIDIInputSettings" (when not default),
// "MIDIOutputDefault", "MIDIOutputSettings", "inputParams" (when a host is attached), "inputStrings",
// "inputCurves", "inputSurfaces", "inputCustomProperties", "internalDSPState" (filters with a state),
// "model", "GUI" (with an editor).

namespace Pellit::Audio::Plugin {

// Told around a state load (the model and the editor).
// Called on the thread that loads the state: the host's GUI thread or the editor's (presets, undo).
class IStateRestoreEvents
{
public:
    virtual void BeginStateRestore() = 0;
    virtual void EndStateRestore() = 0;
    virtual ~IStateRestoreEvents() = default;
};

// Prepares the custom property values that a read creates: told the property's description first, then
// every value made for that property.
// Called on the thread that reads the state: the host's GUI thread or the editor's.
class ICustomPropertyCreated
    : public virtual Serialization::TIRuntimeObjectObserver<DataModel::Objects::IDynamicPropertyValue>
{
public:
    virtual void Connect(const DataModel::Objects::IConstCustomPropertyInfo* info) = 0;
};

// The frame's parts that its state covers; all borrowed. A null part is absent from the state.
struct CAudioPluginStateParts
{
    CPresetsManager* presets = nullptr;
    CMIDIController* midi = nullptr;
    CMTBoolValue* midiInputDefault = nullptr;
    CMTBoolValue* midiOutputDefault = nullptr;
    IAudioPluginDefaultSettings* defaults = nullptr;
    // Null until a host attaches.
    IHostInputParams* hostParams = nullptr;
    CMTInputStrings* strings = nullptr;
    CMTInputCurves* curves = nullptr;
    CMTInputSurfaces* surfaces = nullptr;
    CMTInputCustomProperties* customProperties = nullptr;
    // Prepares every custom property value that a read creates.
    ICustomPropertyCreated* customPropertyCreated = nullptr;
    Serialization::ISerializable* internalState = nullptr;
    Core::ILock* filterStateLock = nullptr;
    Serialization::ISerializable* model = nullptr;
    IStateRestoreEvents* modelEvents = nullptr;
    Serialization::ISerializable* editor = nullptr;
    IStateRestoreEvents* editorEvents = nullptr;
    // Notified after an internal DSP state was read.
    Core::INotify* hostChangeListener = nullptr;
    // One per output parameter; all -1 after a load.
    int32_t* lastSentCC = nullptr;
    int32_t lastSentCCCount = 0;
    std::atomic<bool>* loadingState = nullptr;
    // The product whose parameter layout the state holds, written as "product"; null writes none.
    const char* productName = nullptr;
    // Told of every stored value a load had to replace (out of range or NaN); may be null.
    Core::IMessageLog* log = nullptr;
};

constexpr int32_t kPluginStateVersion = 4;

// True when the stream's context says "ApplicativeContext" = "Undo".
bool IsUndoContext(const Containers::IConstNamedAttributes* context);

// True when every key written was written.
bool WritePluginState(const CAudioPluginStateParts& parts, Serialization::IWriteDataStream& stream);
// False, with nothing changed, for a state of another product ("product" names another, as the
// other build's would: its values belong to another parameter layout); otherwise true: missing keys
// reset (complete stream) or keep (incremental stream) their values. A stored parameter value outside
// its range is clamped into it and a NaN gives the default, each with a warning in the parts' log.
bool ReadPluginState(CAudioPluginStateParts& parts, Serialization::IReadDataStream& stream);

// Every host input parameter to its description's default.
void ResetInputParams(IHostInputParams& params);
// Every input string, curve, surface and custom property to its description's default.
void ResetNonParamInputs(CAudioPluginStateParts& parts);

// Reads a host state or clipboard document: refuses (false, state untouched) a text that is not XML
// or whose root is not "Preset".
bool ReadPluginStateFromXml(CAudioPluginStateParts& parts, const char* text, size_t length);

} // namespace Pellit::Audio::Plugin
