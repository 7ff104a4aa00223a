#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterInitSettings.h"
#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"
#include "Common/Pellit/Audio/DSP/IOConfiguration.h"
#include "Common/Pellit/Audio/DSP/LegacyPresets.h"
#include "Common/Pellit/Audio/DSP/ParamsValues.h"
#include "Common/Pellit/Audio/MIDI/MIDITarget.h"
#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/Core/Dirty.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::Audio::DSP {

// The host's tempo and position, owned by the format adapter; filters only pass it on.
class ITransportInfo;
// An output-data synchronisation a filter may bring; the frame uses its own otherwise.
class IOutputDataSync;
class IConstFilterProperties;
class IConstFilterPropertiesVariations;

using IConstParamInfos = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;
using IConstStringInfos = Containers::IConstVector<DataModel::Objects::IConstStringInfo>;
using IConstCurveInfos = Containers::IConstVector<DataModel::Objects::IConstCurveInfo>;
using IConstSurfaceInfos = Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>;
using IConstCustomPropertyInfos = Containers::IConstVector<DataModel::Objects::IConstCustomPropertyInfo>;

// Output values of the kinds other than parameters; each element has one change flag.
using IConstTextValues = Containers::IConstValueVector<const char*>;
using IConstFunctionValues = Containers::IConstValueVector<const Math::IFunction&>;
using IConstBinaryFunctionValues = Containers::IConstValueVector<const Math::IBinaryFunction&>;
using IConstPropertyValues = Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>;
// The filter raises a flag when it changes the element; the reader clears it after copying.
using IDirtyFlags = Containers::IVector<Core::IDirty>;
using IConstDirtyFlags = Containers::IConstVector<Core::IDirty>;

using IConstMIDIEvents = Containers::IConstVector<MIDI::IConstMIDIEvent>;

// One block as a filter receives it. The callee never changes it; it works on a copy where it needs
// other values.
struct CProcessContext
{
    const IConstAudioStreams* inputs = nullptr;
    IAudioStreams* outputs = nullptr;
    int32_t framesCount = 0;
    // The input values at the start and end of the block with their per-sample variations, or null.
    const IConstFilterPropertiesVariations* variations = nullptr;
    // Sorted by time.
    const IConstMIDIEvents* midiInput = nullptr;
    MIDI::IMIDITarget* midiOutput = nullptr;
    ITransportInfo* transportInfo = nullptr;
};

// The contract between every audio processor and whatever drives it. Always inherited virtually.
// The owner serialises every call under its processing lock. Vectors and interfaces handed out belong
// to the filter and stay valid while it lives (descriptions until the filter changes them).
// Threads: "host thread" is whichever thread the host creates, configures, saves and loads the plug-in
// on; "audio thread" is the thread the host streams on; the frame's shared message-loop thread refreshes
// outputs while the host does not stream.
class IFilter
{
public:
    // Host thread: a new filter equal to this one, in the same state; the caller owns it.
    virtual IFilter* Clone() const = 0;
    // Any thread; constant.
    virtual const IConstFilterProductInfo& GetProductInfo() const = 0;
    // Host thread, outside streaming, under the processing lock; may allocate.
    virtual void Init(double sampleRate, const CFilterInitSettings& settings) = 0;
    // Host thread: leaves the processing state and frees what Init allocated.
    virtual void Uninit() = 0;

    // Host thread; the descriptions change only in Init.
    virtual const IConstParamInfos& GetInputParamsInfo() const = 0;
    virtual const IConstStringInfos& GetInputStringsInfo() const = 0;
    virtual const IConstCurveInfos& GetInputCurvesInfo() const = 0;
    virtual const IConstSurfaceInfos& GetInputSurfacesInfo() const = 0;
    virtual const IConstCustomPropertyInfos& GetInputCustomPropertiesInfo() const = 0;
    // Host thread, and the audio thread around blocks: applies the inputs whose change flags are raised.
    virtual void SetParamsValues(const IConstFilterProperties& properties) = 0;

    // Host thread: the default configuration with the alternatives; may be null.
    virtual const IProcessInfo* GetIOConfigurations() const = 0;
    // Host thread: the configuration chosen at Init; null only without a process info.
    virtual const IIOConfiguration* GetCurrentIOConfiguration() const = 0;
    // Host and audio threads: samples of output after the end of the input; -1 is endless.
    virtual int32_t GetTailLength() const noexcept = 0;
    // Host and audio threads.
    virtual int32_t GetLatency() const noexcept = 0;

    // Audio thread: one block.
    virtual void Process(const CProcessContext& context) noexcept = 0;
    // Audio thread: one block of silent or absent input; true when the filter ran.
    virtual bool ProcessSilence(const CProcessContext& context) noexcept = 0;
    // Host thread (streaming stopped or restarted): clears delays, envelopes and meters.
    virtual void Reset() = 0;
    // Host and audio threads; constant after Init.
    virtual bool HandlesBypass() const noexcept = 0;
    // Audio thread, every block: the current bypass state, changed or not.
    virtual void SetBypass(bool bypass) noexcept = 0;

    // Host thread: stored by the frame with the plug-in state; null when there is none.
    virtual Serialization::ISerializable* GetInternalState() = 0;
    // Host thread, while the frame is built.
    virtual IOutputDataSync* GetOutputDataSync() = 0;
    // Output refresh, under the processing lock, on the audio thread after a block, on the host thread
    // after Init and on the message-loop thread while the host does not stream: output values, then
    // output objects and their flags.
    virtual void UpdateOutputs() = 0;
    virtual void UpdateOutputObjects() = 0;

    // The output descriptions: host thread, while the frame is built.
    // The output values and objects with their flags: the threads of UpdateOutputs, right after it.
    virtual const IConstParamInfos& GetOutputParamsInfo() const = 0;
    // No change flags: the owner compares the values.
    virtual const IConstParamsValues& GetOutputParamsValues() const = 0;
    // Shown to the editor only, never to the host.
    virtual const IConstParamInfos& GetPrivateOutputParamsInfo() const = 0;
    virtual const IConstParamsValues& GetPrivateOutputParamsValues() const = 0;
    virtual const IConstStringInfos& GetOutputStringsInfo() const = 0;
    virtual const IConstTextValues& GetOutputStringsValues() const = 0;
    virtual IDirtyFlags& GetOutputStringsDirty() = 0;
    virtual const IConstCurveInfos& GetOutputCurvesInfo() const = 0;
    virtual const IConstFunctionValues& GetOutputCurvesValues() const = 0;
    virtual IDirtyFlags& GetOutputCurvesDirty() = 0;
    virtual const IConstSurfaceInfos& GetOutputSurfacesInfo() const = 0;
    virtual const IConstBinaryFunctionValues& GetOutputSurfacesValues() const = 0;
    virtual IDirtyFlags& GetOutputSurfacesDirty() = 0;
    virtual const IConstCustomPropertyInfos& GetOutputCustomPropertiesInfo() const = 0;
    virtual const IConstPropertyValues& GetOutputCustomPropertiesValues() const = 0;
    virtual IDirtyFlags& GetOutputCustomPropertiesDirty() = 0;

    // Host thread, when presets are listed or a legacy preset is loaded.
    virtual const ILegacyPresets& GetLegacyPresets() const = 0;
    // Fixed answers (null, -1); no thread calls them.
    virtual void* ReservedObject() { return nullptr; }
    virtual int32_t ReservedValue() const { return -1; }

    virtual ~IFilter() = default;
};

} // namespace Pellit::Audio::DSP
