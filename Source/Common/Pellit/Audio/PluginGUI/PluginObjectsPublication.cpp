/*
 * Turns the plug-in's connections into named objects of a skin model: frame rates and counts,
 * indexed families of parameters, curves, strings, surfaces and properties, and MIDI settings. A
 * load runs in a fixed order: the defines are set, a pre-parse finds which ids the file refers to,
 * those ids filter what is published, and the full parse then meets the objects already in place.
 * Plug-in values reach the model through timer proxies, so changes are seen on the model's timer.
 * Helper objects are tied to the model's life, while the plug-in's own objects are only referenced
 * and must outlive it.
 */
#include "Common/Pellit/Audio/PluginGUI/PluginObjectsPublication.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "Common/Pellit/AppEngine/Model/ModelImports.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"
#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"
#include "Common/Pellit/Audio/DSP/IOConfiguration.h"
#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Audio/PluginGUI/MIDICCMessageTimerProxy.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/Capture/CaptureObjectTimerProxy.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueWrapper.h"
#include "Common/Pellit/DataModel/Capture/DestroyWithModel.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/System/Files.h"
#include "Platform/Kernel/OSPath.h"

namespace Pellit::Audio::Plugin {

namespace {

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::ParamTypeBoolean;
using DataModel::Objects::ParamTypeInteger;
using DataModel::Objects::ParamTypeReal;
using DataModel::Objects::ParamTypeTrigger;

// Upper bound for a count that no configuration describes. An int32_t maximum converts to double
// exactly, so it can serve as a parameter's range end.
constexpr int32_t kUnknownCountLimit = std::numeric_limits<int32_t>::max();

// A description made as a real one and typed afterwards: it keeps the real "%.2f" display, so a count
// shows 2.00 and a switch 0.00 or 1.00.
CParamInfo TypedReal(int32_t type, double min, double max, const char* name)
{
    CParamInfo info(ParamTypeReal, min, max, 0.0, name);
    info.SetType(type);
    return info;
}

// A command run by an event provider for as long as this object lives; the model destroys it with itself,
// which detaches the command.
class CAttachedCommand : public virtual Core::INotify
{
public:
    // Both references must stay valid until the destructor has run: the provider is needed once
    // more to unregister, and the command is run at each notification until then.
    CAttachedCommand(Core::IEventProvider& provider, Core::ICommand& command) : provider(provider), command(command)
    {
        provider.AddNotify(this);
    }
    // A copy would not be registered with the provider, yet its destructor would still unregister,
    // so copying is ruled out.
    CAttachedCommand(const CAttachedCommand&) = delete;
    CAttachedCommand& operator=(const CAttachedCommand&) = delete;
    ~CAttachedCommand() override { provider.RemoveNotify(this); }

    // Whatever thread the provider notifies on.
    void Notify() override { command.Execute(); }

private:
    Core::IEventProvider& provider;
    Core::ICommand& command;
};

// Ties a listener to a provider for the model's life. A null command means that nobody listens,
// and nothing is allocated.
void Attach(AppEngine::ISkinModel& model, Core::IEventProvider& provider, Core::ICommand* command)
{
    if (command != nullptr)
        DataModel::DestroyWithModel(model, new CAttachedCommand(provider, *command));
}

// A null filter lets every id through; otherwise the filter decides for the exact id, so a
// companion or a field is asked for separately from its parent.
bool Allowed(const AppEngine::ISkinModelExposure* filter, const std::string& id)
{
    return filter == nullptr || filter->IsExposed(id.c_str());
}

// Puts no separator before the number: the prefix "midi.input", index 2 and suffix "." give
// "midi.input2.", to which a field name can be added.
std::string Indexed(const char* prefix, int32_t index, const char* suffix = "")
{
    return prefix + std::to_string(index) + suffix;
}

// The configuration the filter runs in: the process info itself for the default one, null for an index
// outside the list.
const DSP::IIOConfiguration* CurrentConfiguration(const DSP::IProcessInfo* info)
{
    if (info == nullptr)
        return nullptr;
    // A negative index means the default configuration, which the process info describes itself.
    // With two listed configurations, -1 returns info, 0 and 1 return list items, and 2 returns
    // null.
    const int32_t index = info->GetCurrentConfigurationIndex();
    if (index < 0)
        return info;
    const Containers::IVector<DSP::IIOConfiguration>& list = info->GetConfigurations();
    return index < list.GetCount() ? list.GetItem(index) : nullptr;
}

// The largest bus count over the default, the current and every supported configuration.
template <class Count>
int32_t LargestBusCount(const DSP::IProcessInfo& info, Count count)
{
    // Starting from the default configuration gives a valid result even for an empty list. A
    // default with 1 bus and listed configurations with 2 and 4 give 4.
    int32_t largest = count(info);
    if (const DSP::IIOConfiguration* current = CurrentConfiguration(&info))
        largest = std::max(largest, count(*current));
    const Containers::IVector<DSP::IIOConfiguration>& list = info.GetConfigurations();
    // Null list entries are skipped, so they do not affect the maximum.
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (const DSP::IIOConfiguration* configuration = list.GetItem(i))
            largest = std::max(largest, count(*configuration));
    return largest;
}

// Each limit starts as unknown, so a count that cannot be determined leaves a very wide range
// instead of a range of zero.
struct CCountLimits
{
    int32_t inputChannels = kUnknownCountLimit;
    int32_t outputChannels = kUnknownCountLimit;
    int32_t inputBuses = kUnknownCountLimit;
    int32_t outputBuses = kUnknownCountLimit;
};

// Channel limits follow the current configuration only, while bus limits are the largest over all
// configurations. Without process info all four stay unknown; with an index outside the list only
// the two channel limits do.
CCountLimits CountLimits(const DSP::IProcessInfo* info)
{
    CCountLimits limits;
    if (info == nullptr)
        return limits;
    if (const DSP::IIOConfiguration* current = CurrentConfiguration(info)) {
        limits.inputChannels = current->GetInputs().GetCount();
        limits.outputChannels = current->GetOutputs().GetCount();
    }
    limits.inputBuses =
        LargestBusCount(*info, [](const DSP::IIOConfiguration& c) { return c.GetInputBuses().GetCount(); });
    limits.outputBuses =
        LargestBusCount(*info, [](const DSP::IIOConfiguration& c) { return c.GetOutputBuses().GetCount(); });
    return limits;
}

// What every publication of one model shares.
struct CPublication
{
    // The model and timers are held by reference, so this struct must not be kept longer than they
    // live.
    AppEngine::ISkinModel& model;
    AppEngine::ISkinModelExposure* filter;
    System::ITimerProvider& timers;
    // Either listener may be null; Attach then leaves it out.
    Core::ICommand* changeListener;
    Core::ICommand* stateListener;
    // Handed to SetPolling for frame values and for the "dsp." parameter families. The fields of
    // MIDI settings poll whatever it says.
    bool poll;
};

// A rate or count of the frame as a read-only parameter behind a polled timer proxy.
template <class Value>
void PublishFrameValue(const CPublication& at, const char* id, Value* value, const CParamInfo& info)
{
    // The check comes before any allocation, so a missing value or an id that is filtered out
    // leaves nothing to release.
    if (value == nullptr || !Allowed(at.filter, id))
        return;
    using CWrapper = DataModel::TConstCaptureValueWrapper<Value, IConstParamInfo, CParamInfo,
                                                          decltype(std::declval<Value&>().GetValue())>;
    // The wrapper reads through the value's getter and is given the value's own change event,
    // unlike the wrappers of MIDI setting fields, which get no event.
    auto* wrapper = new CWrapper(value, &Value::GetValue, &value->GetValueChangedEventProvider(), nullptr, nullptr);
    // The description is a temporary at the call sites, so its contents are copied into the
    // wrapper.
    wrapper->GetInfoObject().CopyFrom(info);
    // The model takes the wrapper by itself, because the proxy made next goes on reading through
    // it after this function returns.
    DataModel::DestroyWithModel(at.model, wrapper);
    auto* proxy = new DataModel::Objects::CConstCaptureParamTimerProxy(wrapper, &at.timers);
    proxy->SetPolling(at.poll);
    at.model.AddConstParamTimerProxy(id, proxy, at.filter, 1);
}

// The id.paused companion of a published object: reading gives the proxy's paused state, writing pauses
// or resumes it.
template <class Proxy>
void PublishPausedCompanion(const CPublication& at, const std::string& id, Proxy* proxy)
{
    const std::string companion = id + ".paused";
    // The companion is checked under its own id: a filter that exposes "dsp.input0" but not
    // "dsp.input0.paused" gets the parameter alone.
    if (!Allowed(at.filter, companion))
        return;
    using CWrapper = DataModel::TCaptureValueWrapper<Proxy, IConstParamInfo, CParamInfo, bool>;
    // The casts pick the overload with exactly this signature and make Proxy the class of the
    // member pointer, also where a base class declares the function.
    auto* wrapper = new CWrapper(proxy, static_cast<bool (Proxy::*)() const>(&Proxy::IsPaused),
                                 static_cast<void (Proxy::*)(bool)>(&Proxy::SetPaused), nullptr, nullptr, nullptr,
                                 nullptr, nullptr);
    wrapper->GetInfoObject().CopyFrom(TypedReal(ParamTypeBoolean, 0.0, 1.0, companion.c_str()));
    // Added as a plain wrapper, without a timer proxy of its own and without the change and state
    // listeners.
    at.model.AddParamWrapper(companion.c_str(), wrapper, at.filter, 1);
}

template <class T>
bool IsTriggerParam(const T& object)
{
    // Decided at compile time, because only objects described by IConstParamInfo have a parameter
    // type to compare. For curves, strings and the other kinds the first branch is discarded, so
    // their info needs no matching GetType.
    if constexpr (std::is_same_v<std::decay_t<decltype(object.GetInfo())>, IConstParamInfo>)
        return object.GetInfo().GetType() == ParamTypeTrigger;
    else
        return false;
}

// One indexed family: for each item allowed by the filter a timer proxy (made by make, registered by
// add), the listeners of writable families, and the companion.
template <class Items, class Make, class Add>
void PublishFamily(const CPublication& at, const char* prefix, Items* items, bool writable, Make make, Add add)
{
    // A family that the plug-in does not have is null and publishes nothing.
    if (items == nullptr)
        return;
    for (int32_t i = 0; i < items->GetCount(); ++i) {
        auto* item = items->GetItem(i);
        // The number is the item's index in the list, not a running count of published items. If
        // item 1 is null or filtered out, items 0 and 2 still become "dsp.input0" and
        // "dsp.input2", which keeps ids in step with the plug-in's own indexes.
        const std::string id = Indexed(prefix, i);
        // Skipping the item skips its companion as well, so a companion is published only along
        // with its object.
        if (item == nullptr || !Allowed(at.filter, id))
            continue;
        // The proxy is made and added to the model first; the listeners and the companion below
        // then refer to that same proxy.
        auto* proxy = make(item);
        add(id.c_str(), proxy);
        if (writable) {
            // Listening on the proxy, not on the plug-in's item, means that the listener runs when
            // the proxy reports the change.
            Attach(at.model, proxy->GetValueChangedEventProvider(), at.changeListener);
            // A trigger runs the change listener but not the state listener; the other writable
            // items run both.
            if (!IsTriggerParam(*proxy))
                Attach(at.model, proxy->GetValueChangedEventProvider(), at.stateListener);
        }
        // Read-only families get a companion too, since pausing acts on the proxy and does not
        // write to the item.
        PublishPausedCompanion(at, id, proxy);
    }
}

// T is the captured type as it is handed out, such as a reference to a function or a string
// pointer, and Info is the interface that describes it.
template <class T, class Info>
using TConstObjectProxy =
    DataModel::TConstCaptureObjectTimerProxy<T, Info, DataModel::TIConstCaptureObjectFactory<T, Info>>;
// The writable form names two factories, the const one and the writable one, where the read-only
// form needs just the const one.
template <class T, class Info>
using TObjectProxy = DataModel::TCaptureObjectTimerProxy<T, Info, DataModel::TIConstCaptureObjectFactory<T, Info>,
                                                         DataModel::TICaptureObjectFactory<T, Info>>;

// A writable object family of factories (curves, strings, surfaces, custom properties).
template <class T, class Info, class Items, class Add>
void PublishWritableObjects(const CPublication& at, const char* prefix, Items* items, Add add)
{
    using Factory = DataModel::TICaptureObjectFactory<T, Info>;
    // The true marks the family as writable, which makes PublishFamily attach the change and state
    // listeners to each proxy.
    PublishFamily(
        at, prefix, items, true,
        [&at](Factory* item) {
            // No SetPolling call is made here, so the publication's poll flag has no effect on
            // object proxies; the same goes for the read-only objects below.
            auto* proxy = new TObjectProxy<T, Info>(item, &at.timers);
            return proxy;
        },
        add);
}

template <class T, class Info, class Items, class Add>
void PublishConstObjects(const CPublication& at, const char* prefix, Items* items, Add add)
{
    using Factory = DataModel::TIConstCaptureObjectFactory<T, Info>;
    // The false leaves out both listeners. Ids, filtering and the paused companion work as in the
    // writable families.
    PublishFamily(
        at, prefix, items, false,
        [&at](Factory* item) {
            auto* proxy = new TConstObjectProxy<T, Info>(item, &at.timers);
            return proxy;
        },
        add);
}

// One field of a MIDI CC setting as a writable parameter behind a timer proxy. The setting's events fire
// on the thread that changed it (the host's in a state load, the message loop's at a program change), so
// the wrapper does not forward them: the proxy reads the setting's atomic fields at every tick on the
// model's timer and notifies on a difference.
template <class G>
void PublishSettingField(const CPublication& at, const std::string& id, IMIDICCSetting& setting,
                         G (IMIDICCSetting::*getter)() const, void (IMIDICCSetting::*setter)(G), const CParamInfo& info,
                         Core::ICommand* midiListener)
{
    // Each field is filtered by itself, so a file that names only "midi.input0.cc" gets no objects
    // for the other four fields.
    if (!Allowed(at.filter, id))
        return;
    using CWrapper = DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo, G>;
    // The getter and setter work directly on the setting, so a write from the model changes the
    // plug-in's setting itself and not a copy.
    auto* wrapper = new CWrapper(&setting, getter, setter, nullptr, nullptr, nullptr, nullptr, nullptr);
    wrapper->GetInfoObject().CopyFrom(info);
    DataModel::DestroyWithModel(at.model, wrapper);
    auto* proxy = new DataModel::Objects::CCaptureParamTimerProxy(wrapper, &at.timers);
    // Polling must be on regardless of the poll flag: the wrapper has no change event, so reading
    // at each tick is how a change is found.
    proxy->SetPolling(true);
    at.model.AddParamTimerProxy(id.c_str(), proxy, at.filter, 1);
    // Up to three commands hang on the one provider, and null ones are skipped. The last is
    // specific to the direction, input or output, and is null when a model file is loaded.
    Attach(at.model, proxy->GetValueChangedEventProvider(), at.changeListener);
    Attach(at.model, proxy->GetValueChangedEventProvider(), at.stateListener);
    Attach(at.model, proxy->GetValueChangedEventProvider(), midiListener);
}

// Keeps the whole description apart from the name: "Cutoff" with " min" becomes "Cutoff min". A
// null name counts as empty, since a std::string cannot be built from null.
CParamInfo NamedCopy(const IConstParamInfo& source, const char* suffix)
{
    CParamInfo copy(source);
    const char* name = source.GetName();
    copy.SetName((std::string(name != nullptr ? name : "") + suffix).c_str());
    return copy;
}

// The five objects of each setting of one direction, paired with the parameter of the same index (the
// settings past the parameters have none to describe them and are left out).
template <class Params>
void PublishSettings(const CPublication& at, const char* prefix, Containers::IVector<IMIDICCSetting>& settings,
                     const Params* params, Core::ICommand* midiListener)
{
    // Without parameters there is nothing to name or give a range to the settings, so none are
    // published.
    if (params == nullptr)
        return;
    // With 8 settings and 5 parameters the count is 5, and indexes 0 to 4 are published.
    const int32_t count = std::min(settings.GetCount(), params->GetCount());
    for (int32_t i = 0; i < count; ++i) {
        IMIDICCSetting* setting = settings.GetItem(i);
        const auto* param = params->GetItem(i);
        // A gap in either list drops that index alone; later settings keep their numbers.
        if (setting == nullptr || param == nullptr)
            continue;
        const IConstParamInfo& description = param->GetInfo();
        const std::string name = description.GetName() != nullptr ? description.GetName() : "";
        // The id ends in a dot, so index 0 of the inputs gives "midi.input0." and the first field
        // becomes "midi.input0.channel".
        const std::string id = Indexed(prefix, i, ".");
        // The range starts at 0 here, while the channel of the last received message below starts
        // at 1.
        PublishSettingField<int32_t>(
            at, id + "channel", *setting, &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel,
            CParamInfo(ParamTypeInteger, 0.0, 16.0, 0.0, (name + " Channel").c_str()), midiListener);
        PublishSettingField<int32_t>(at, id + "cc", *setting, &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber,
                                     CParamInfo(ParamTypeInteger, 0.0, 127.0, 65.0, (name + " CC").c_str()),
                                     midiListener);
        // The limits copy the parameter's own description, so they are edited in the same range
        // and display as the parameter that the controller drives.
        PublishSettingField<double>(at, id + "min", *setting, &IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin,
                                    NamedCopy(description, " min"), midiListener);
        PublishSettingField<double>(at, id + "max", *setting, &IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax,
                                    NamedCopy(description, " max"), midiListener);
        PublishSettingField<bool>(at, id + "enabled", *setting, &IMIDICCSetting::IsMIDIEnabled,
                                  &IMIDICCSetting::SetMIDIEnabled,
                                  CParamInfo(ParamTypeBoolean, 0.0, 1.0, 0.0, (name + " Enabled").c_str(), nullptr,
                                             nullptr, new DataModel::Objects::CEnumToText("Off;On")),
                                  midiListener);
    }
}

void PublishMIDIObjects(const CPublication& at, IMIDIController& controller, const IPluginGUIConnections& connections,
                        Core::ICommand* midiInputListener, Core::ICommand* midiOutputListener)
{
    // One proxy of the last message serves the refresh entry and both value fields, so all three
    // follow the same timer-driven copy of the message.
    auto* message = new CConstMIDICCMessageTimerProxy(controller.GetLastCCMessage(), at.timers);
    DataModel::DestroyWithModel(at.model, message);
    auto* entry = new Runtime::CDynamicObject();
    entry->AddRefreshTime<Core::IRefreshTime>(message, false);
    // This entry is added without asking the filter; only the two fields below are checked against
    // it.
    at.model.GetObjects().Add("midi.last_message", entry, true);

    using CMessageValue =
        DataModel::TConstCaptureValueWrapper<CConstMIDICCMessageTimerProxy, IConstParamInfo, CParamInfo, int32_t>;
    // Pairs an id with a getter of the message proxy and a description, so that one loop can
    // publish both fields.
    struct CField
    {
        const char* id;
        int32_t (CConstMIDICCMessageTimerProxy::*getter)() const;
        CParamInfo info;
    };
    const CField fields[] = {
        {"midi.last_message.channel", &CConstMIDICCMessageTimerProxy::GetChannel,
         CParamInfo(ParamTypeInteger, 1.0, 16.0, 1.0, "Channel")},
        {"midi.last_message.cc", &CConstMIDICCMessageTimerProxy::GetNumber,
         CParamInfo(ParamTypeInteger, 0.0, 127.0, 0.0, "CC")},
    };
    for (const CField& field : fields) {
        if (!Allowed(at.filter, field.id))
            continue;
        // Both wrappers get the proxy's single change event, which does not tell channel and
        // number apart. Their getters point at the proxy, not at the controller's message.
        auto* wrapper = new CMessageValue(message, field.getter, &message->GetChangedEvents(), nullptr, nullptr);
        wrapper->GetInfoObject().CopyFrom(field.info);
        at.model.AddConstParamWrapper(field.id, wrapper, at.filter, 1);
    }

    // Settings are matched with parameters by index within one direction. Outputs use the public
    // output parameters; the private ones are not passed and get no MIDI objects.
    PublishSettings(at, "midi.input", controller.GetInputCCSettings(), connections.GetInputParams(), midiInputListener);
    PublishSettings(at, "midi.output", controller.GetOutputCCSettings(), connections.GetOutputParams(),
                    midiOutputListener);
}

template <class Items>
int32_t CountOf(const Items* items)
{
    // A null list counts as zero, so the count defines are set even for a family that the plug-in
    // lacks.
    return items != nullptr ? items->GetCount() : 0;
}

// The frame's paths keep the backslash form; the file system wants its own.
std::string SystemPath(const char* path) { return ZMSystemPath(path); }

} // namespace

// Fills in the names that a model file can use for counts, product texts and folders. It has to
// run before the pre-parse, because the file is read from then on.
void SetSkinDefines(const IPluginGUIConnections& connections, Containers::INamedAttributes& defines)
{
    auto setCount = [&defines](const char* name, int32_t count) {
        defines.SetValue(name, std::to_string(count).c_str());
    };
    // Without a current configuration these two defines are left unset, unlike the family counts
    // below, which fall back to 0.
    if (const DSP::IIOConfiguration* current = CurrentConfiguration(connections.GetIOConfigurations())) {
        setCount("PLUGIN_AUDIO_INPUTS_COUNT", current->GetInputs().GetCount());
        setCount("PLUGIN_AUDIO_OUTPUTS_COUNT", current->GetOutputs().GetCount());
    }
    // The four product texts are likewise set only if the plug-in supplies product info.
    if (const DSP::IConstFilterProductInfo* product = connections.GetProductInfo()) {
        defines.SetValue("PLUGIN_NAME", product->GetName());
        defines.SetValue("PLUGIN_VERSION", product->GetVersion());
        defines.SetValue("PLUGIN_COPYRIGHT", product->GetLegalNotice());
        defines.SetValue("PLUGIN_MANUFACTURER", product->GetMaker());
    }
    // The folder name is an array that this function has to free. A null result gives an empty
    // define, and delete[] accepts null, so the release needs no check.
    char* dataFolder = System::GetModuleDataFolder();
    defines.SetValue("PLUGIN_DATA_PATH", dataFolder != nullptr ? dataFolder : "");
    delete[] dataFolder;
    if (const IAudioPluginDataPath* paths = connections.GetFilePaths()) {
        // This string stays with the data path object and must not be freed here.
        const char* documents = paths->GetUserDataFolder();
        defines.SetValue("PLUGIN_USER_DOCUMENTS_PATH", documents != nullptr ? documents : "");
    }
    // The counts are list sizes with null items included. A count of 4 covers indexes 0 to 3, even
    // if one of them has no item and so no published object.
    setCount("PLUGIN_INPUT_PARAMS_COUNT", CountOf(connections.GetInputParams()));
    setCount("PLUGIN_INPUT_CURVES_COUNT", CountOf(connections.GetInputCurves()));
    setCount("PLUGIN_INPUT_SURFACES_COUNT", CountOf(connections.GetInputSurfaces()));
    setCount("PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT", CountOf(connections.GetInputCustomProperties()));
    setCount("PLUGIN_OUTPUT_PARAMS_COUNT", CountOf(connections.GetOutputParams()));
    setCount("PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT", CountOf(connections.GetPrivateOutputParams()));
    setCount("PLUGIN_OUTPUT_CURVES_COUNT", CountOf(connections.GetOutputCurves()));
    setCount("PLUGIN_OUTPUT_SURFACES_COUNT", CountOf(connections.GetOutputSurfaces()));
    setCount("PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT", CountOf(connections.GetOutputCustomProperties()));
}

// Publishes one set of connections into one model. The filter limits which ids are made, and each
// listener may be null. The connections' objects are referenced from the model afterwards, so they
// have to stay alive as long as it does.
void PublishObjects(const IPluginGUIConnections& connections, AppEngine::ISkinModel& model,
                    AppEngine::ISkinModelExposure* filter, Core::ICommand* changeListener,
                    Core::ICommand* stateListener, Core::ICommand* midiInputListener,
                    Core::ICommand* midiOutputListener, bool poll)
{
    System::ITimerProvider* timers = model.GetTimerProvider();
    // The proxies need a timer provider to run on, so a model without one gets no objects at all.
    if (timers == nullptr)
        return;
    // The lambdas below capture this local by reference. That holds because PublishFamily calls
    // them before it returns and does not store them.
    const CPublication at{model, filter, *timers, changeListener, stateListener, poll};

    const CCountLimits limits = CountLimits(connections.GetIOConfigurations());
    // Sample rate and block size have no limit to take from a configuration, so their range ends
    // at the largest double.
    constexpr double largest = std::numeric_limits<double>::max();
    PublishFrameValue(at, "dsp.sample_rate", connections.GetSampleRate(),
                      CParamInfo(ParamTypeReal, 0.0, largest, 0.0, "Sample Rate", "Hz"));
    PublishFrameValue(at, "dsp.max_block_size", connections.GetMaxBlockSize(),
                      CParamInfo(ParamTypeReal, 0.0, largest, 0.0, "Max Block Size", "samples"));
    // The range ends at the channel count of the current configuration: with two input channels
    // the parameter runs from 0 to 2.
    PublishFrameValue(at, "dsp.connected_inputs_count", connections.GetConnectedInputsCount(),
                      TypedReal(ParamTypeInteger, 0.0, limits.inputChannels, "Connected Audio Inputs"));
    PublishFrameValue(at, "dsp.connected_outputs_count", connections.GetConnectedOutputsCount(),
                      TypedReal(ParamTypeInteger, 0.0, limits.outputChannels, "Connected Audio Outputs"));
    // The bus range covers every supported configuration, so it still fits after a switch to one
    // with more buses.
    PublishFrameValue(at, "dsp.input_busses_count", connections.GetInputBussesCount(),
                      TypedReal(ParamTypeInteger, 0.0, limits.inputBuses, "Audio Input Busses"));
    PublishFrameValue(at, "dsp.output_busses_count", connections.GetOutputBussesCount(),
                      TypedReal(ParamTypeInteger, 0.0, limits.outputBuses, "Audio Output Busses"));

    // Input parameters need no wrapper, since the proxy is built on the plug-in's item itself. The
    // family is writable, so changes reach the listeners.
    PublishFamily(
        at, "dsp.input", connections.GetInputParams(), true,
        [&at](IHostInputParam* item) {
            auto* proxy = new DataModel::Objects::CCaptureParamTimerProxy(item, &at.timers);
            proxy->SetPolling(at.poll);
            return proxy;
        },
        [&at](const char* id, DataModel::Objects::CCaptureParamTimerProxy* proxy) {
            at.model.AddParamTimerProxy(id, proxy, at.filter, 1);
        });
    // Shared by the public and private outputs. The list hands out const items while the proxy is
    // built from a non-const pointer, hence the cast; the proxy type is the const one, which
    // publishes the value for reading.
    auto constParam = [&at](const IConstOutputParam* item) {
        auto* proxy =
            new DataModel::Objects::CConstCaptureParamTimerProxy(const_cast<IConstOutputParam*>(item), &at.timers);
        proxy->SetPolling(at.poll);
        return proxy;
    };
    auto addConstParam = [&at](const char* id, DataModel::Objects::CConstCaptureParamTimerProxy* proxy) {
        at.model.AddConstParamTimerProxy(id, proxy, at.filter, 1);
    };
    PublishFamily(at, "dsp.output", connections.GetOutputParams(), false, constParam, addConstParam);
    // The private outputs have their own prefix, so index 0 of both lists can exist side by side
    // as "dsp.output0" and "dsp.private_output0".
    PublishFamily(at, "dsp.private_output", connections.GetPrivateOutputParams(), false, constParam, addConstParam);

    // The captured type and its info are named explicitly because they choose the factory
    // interface that each item must convert to; the list type and the lambda are deduced. The auto
    // parameter is the proxy type made from the same pair.
    PublishWritableObjects<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>(
        at, "dsp.input_curve", connections.GetInputCurves(),
        [&at](const char* id, auto* proxy) { at.model.AddCurveTimerProxy(id, proxy, at.filter, 1); });
    // The read-only families differ from the writable ones above them in the proxy type, the add
    // method of the model and the absence of listeners.
    PublishConstObjects<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>(
        at, "dsp.output_curve", connections.GetOutputCurves(),
        [&at](const char* id, auto* proxy) { at.model.AddConstCurveTimerProxy(id, proxy, at.filter, 1); });
    PublishWritableObjects<const char*, DataModel::Objects::IConstStringInfo>(
        at, "dsp.input_string", connections.GetInputStrings(),
        [&at](const char* id, auto* proxy) { at.model.AddStringTimerProxy(id, proxy, at.filter, 1); });
    PublishConstObjects<const char*, DataModel::Objects::IConstStringInfo>(
        at, "dsp.output_string", connections.GetOutputStrings(),
        [&at](const char* id, auto* proxy) { at.model.AddConstStringTimerProxy(id, proxy, at.filter, 1); });
    PublishWritableObjects<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>(
        at, "dsp.input_surface", connections.GetInputSurfaces(),
        [&at](const char* id, auto* proxy) { at.model.AddSurfaceTimerProxy(id, proxy, at.filter, 1); });
    PublishConstObjects<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>(
        at, "dsp.output_surface", connections.GetOutputSurfaces(),
        [&at](const char* id, auto* proxy) { at.model.AddConstSurfaceTimerProxy(id, proxy, at.filter, 1); });
    // The ids say "property", as in "dsp.input_property0", although the matching define is called
    // PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT.
    PublishWritableObjects<const DataModel::Objects::IDynamicPropertyValue&,
                           DataModel::Objects::IConstCustomPropertyInfo>(
        at, "dsp.input_property", connections.GetInputCustomProperties(),
        [&at](const char* id, auto* proxy) { at.model.AddCustomPropertyTimerProxy(id, proxy, at.filter, 1); });
    PublishConstObjects<const DataModel::Objects::IDynamicPropertyValue&, DataModel::Objects::IConstCustomPropertyInfo>(
        at, "dsp.output_property", connections.GetOutputCustomProperties(),
        [&at](const char* id, auto* proxy) { at.model.AddConstCustomPropertyTimerProxy(id, proxy, at.filter, 1); });

    // A plug-in without a MIDI controller gets none of the "midi." objects.
    if (IMIDIController* controller = connections.GetMIDIController())
        PublishMIDIObjects(at, *controller, connections, midiInputListener, midiOutputListener);
}

// Loads one plug-in model file in two passes over the same file with one factory. The result is
// false if the pre-parse fails, and otherwise whatever the full parse returns. Both further models
// and the log may be null.
bool LoadPluginModelFile(const char* path, AppEngine::ISkinModel& model, const IPluginGUIConnections& connections,
                         Core::IMessageLog* log, Core::ICommand* changeListener, Core::ICommand* stateListener,
                         AppEngine::ISkinModel* first, AppEngine::ISkinModel* second)
{
    const std::string file = SystemPath(path);
    AppEngine::CSkinParser parser(log);
    AppEngine::CSkinModelFactory factory(log, &parser, &model);
    // The defines go in before the first pass, so both passes read the file with the same values.
    SetSkinDefines(connections, factory.GetDefines());
    // A failure here ends the load before any plug-in object is published or any further model is
    // imported.
    if (!factory.PreParseModelFile(file.c_str())) {
        if (log != nullptr)
            log->AddMessage(Core::IMessageLog::Error, "Fatal error: model parsing failed", 0);
        return false;
    }
    // The set belongs to the local factory, so the reference is good for this call only. It serves
    // as the filter for the plug-in's objects and for both imports.
    AppEngine::ISkinModelExposure& referenced = factory.GetRequiredSet();
    // No MIDI listeners are given, so a changed setting runs just the change and state listeners.
    // Polling is off for frame values and parameters.
    PublishObjects(connections, model, &referenced, changeListener, stateListener, nullptr, nullptr, false);
    // The plug-in's own objects are already in the model when the imports begin, and first is
    // imported before second.
    for (AppEngine::ISkinModel* further : {first, second})
        if (further != nullptr)
            AppEngine::ImportModelObjects(model, *further, &referenced);
    // The full parse comes last, because the elements it builds look for objects that must be in
    // the model by then.
    return factory.ParseModelFile(file.c_str(), true);
}

} // namespace Pellit::Audio::Plugin
