/*
 * Saves the plug-in state as keyed values in a data stream and restores it from one.
 * WritePluginState and ReadPluginState mirror each other, so a key changed in one must change in
 * the other. A read first checks the product name, then announces the restore, loads presets, MIDI
 * settings, parameters, other inputs, internal state, model and editor, and finally announces the
 * end. A key missing from an incremental stream mostly leaves the current value alone, while in a
 * full stream most inputs fall back to their defaults. ReadPluginStateFromXml parses text and then
 * runs the same read.
 */
#include "Common/Pellit/Audio/Plugin/PluginState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"
#include "Common/Pellit/Serialization/VectorSerializer.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

namespace Pellit::Audio::Plugin {

namespace {

using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;

// Key("p", 3) gives "p3".
std::string Key(const char* prefix, int32_t index) { return std::string(prefix) + std::to_string(index); }

// Lets a lambda serve as the object a stream writes. The lambda is copied, but what it captures by
// reference must outlive the stream call.
template <class Lambda>
class CWriter : public virtual Serialization::ISerialize
{
public:
    explicit CWriter(Lambda body) : body(body) {}
    bool Serialize(IWriteDataStream& stream) const override { return body(stream); }

private:
    Lambda body;
};

template <class Lambda>
class CReader : public virtual Serialization::IDeSerialize
{
public:
    explicit CReader(Lambda body) : body(body) {}
    bool DeSerialize(IReadDataStream& stream) override { return body(stream); }

private:
    Lambda body;
};

template <class Lambda>
bool WriteNested(IWriteDataStream& stream, const char* key, Lambda body)
{
    CWriter<Lambda> writer(body);
    return stream.WriteObject(key, &writer);
}

template <class Lambda>
bool ReadNested(IReadDataStream& stream, const char* key, Lambda body)
{
    CReader<Lambda> reader(body);
    return stream.ReadObject(key, &reader);
}

// "count", then "p0"... in the parameters' own units. No parameter: no key.
bool WriteInputParams(IWriteDataStream& stream, const IHostInputParams& params)
{
    const int32_t count = params.GetCount();
    if (count == 0)
        return true;
    bool ok = stream.WriteInt32("count", count);
    for (int32_t i = 0; i < count; ++i) {
        const double value = params.GetItem(i)->GetValue();
        // The write stands left of && so that it runs even after an earlier failure; the other way
        // round, one failed value would drop all those after it.
        ok = stream.WriteDouble(Key("p", i).c_str(), value) && ok;
    }
    return ok;
}

// A stored value as the parameter can take it: inside its range, a NaN replaced by the default.
double StoredParamValue(const IHostInputParam& param, int32_t index, double value, Core::IMessageLog* log)
{
    const auto& info = param.GetInfo();
    // Copes with a description whose limits are reversed; std::clamp below needs low not to be
    // above high.
    const double low = std::min(info.GetMin(), info.GetMax());
    const double high = std::max(info.GetMin(), info.GetMax());
    if (value >= low && value <= high)
        return value;
    // With a range of 0 to 10, a stored 12 becomes 10. A NaN fails both comparisons above, so it
    // also arrives here and becomes the default.
    const double taken = std::isnan(value) ? info.GetDefault() : std::clamp(value, low, high);
    if (log != nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "Stored value of parameter %d (%s) replaced by %.17g", static_cast<int>(index),
                      std::isnan(value) ? "not a number" : "out of range", taken);
        log->AddMessage(Core::IMessageLog::Warning, text, 0);
    }
    return taken;
}

// Every parameter changes inside one gesture, so that a host records the whole load as one edit.
bool ReadInputParams(IReadDataStream& stream, IHostInputParams& params, Core::IMessageLog* log)
{
    const int32_t count = params.GetCount();
    if (count == 0)
        return true;
    int32_t storedCount = 0;
    // Only the presence of the count matters, not its number: if two values were stored for three
    // parameters, p2 is missing and takes its default in a full load.
    const bool countRead = stream.ReadInt32("count", &storedCount);
    for (int32_t i = 0; i < count; ++i)
        params.GetItem(i)->Capture();
    for (int32_t i = 0; i < count; ++i) {
        IHostInputParam& param = *params.GetItem(i);
        double value = 0.0;
        if (stream.ReadDouble(Key("p", i).c_str(), &value))
            param.SetValue(StoredParamValue(param, i, value, log));
        else if (!stream.IsIncremental())
            param.SetValue(param.GetInfo().GetDefault());
    }
    for (int32_t i = 0; i < count; ++i)
        params.GetItem(i)->Release();
    return countRead || stream.IsIncremental();
}

bool WriteInputStrings(IWriteDataStream& stream, const CMTInputStrings& strings)
{
    const int32_t count = strings.GetCount();
    if (count == 0)
        return true;
    bool ok = stream.WriteInt32("count", count);
    for (int32_t i = 0; i < count; ++i) {
        // GetValue returns an array that the caller owns, hence the delete[] below; a null is
        // written as an empty string.
        char* text = strings[i].GetValue();
        ok = stream.WriteString(Key("s", i).c_str(), text != nullptr ? text : "") && ok;
        delete[] text;
    }
    return ok;
}

// Strings missing from a full stream take their defaults; ReadPluginState passes an empty data
// object for this when the whole section is missing.
bool ReadInputStrings(IReadDataStream& stream, CMTInputStrings& strings)
{
    for (int32_t i = 0; i < strings.GetCount(); ++i) {
        char* text = nullptr;
        if (stream.ReadString(Key("s", i).c_str(), &text)) {
            strings[i].SetValue(text);
            Serialization::ReleaseString(text);
        } else if (!stream.IsIncremental()) {
            strings[i].SetValue(strings[i].GetInfo().GetDefault());
        }
    }
    return true;
}

// One name for the three kinds of default lets the templates below work with curves, surfaces and
// custom properties alike. The result is borrowed from the description, so callers clone it.
inline const Math::IFunction& DefaultObject(const DataModel::Objects::IConstCurveInfo& info)
{
    return info.GetDefaultFunction();
}
inline const Math::IBinaryFunction& DefaultObject(const DataModel::Objects::IConstSurfaceInfo& info)
{
    return info.GetDefaultFunction();
}
inline const DataModel::Objects::IDynamicPropertyValue&
DefaultObject(const DataModel::Objects::IConstCustomPropertyInfo& info)
{
    return info.GetDefaultValue();
}

// "count", then "obj0"..., each a typed record of the current value.
template <class Factories>
bool WriteInputObjects(IWriteDataStream& stream, Factories& factories)
{
    const int32_t count = factories.GetCount();
    if (count == 0)
        return true;
    bool ok = stream.WriteInt32("count", count);
    for (int32_t i = 0; i < count; ++i) {
        auto& factory = factories[i];
        typename std::remove_reference_t<decltype(factory)>::Item* item = nullptr;
        {
            // The lock covers only fetching the item and adding a reference. The reference then
            // keeps the item alive while it is written without this lock, so a slow write does not
            // hold up others who need the factory.
            Core::CAutoLock scope(factory);
            item = factory.GetCurrentItem();
            if (item != nullptr)
                item->AddRef();
        }
        Serialization::CTypeSerializer writer(item != nullptr ? &item->GetValue() : nullptr);
        ok = stream.WriteObject(Key("obj", i).c_str(), &writer) && ok;
        if (item != nullptr)
            item->Release();
    }
    return ok;
}

// Only custom property observers want the description of the values they will see.
template <class Observer, class Info>
void ConnectObserver(Observer*, const Info&)
{}

// As a non-template, this overload wins over the empty template above when both argument types
// match exactly.
void ConnectObserver(ICustomPropertyCreated* created, const DataModel::Objects::IConstCustomPropertyInfo& info)
{
    if (created != nullptr)
        created->Connect(&info);
}

// Loads each object into the existing one where the stored type is the same, else into a new one.
// The object from GetValue belongs to this function and is held by either target or current, not
// both; in the end it is adopted by the factory or deleted.
template <class Factories, class Observer>
bool ReadInputObjects(IReadDataStream& stream, Factories& factories, Observer* created)
{
    using X = std::remove_pointer_t<decltype(factories[0].GetValue())>;
    for (int32_t i = 0; i < factories.GetCount(); ++i) {
        auto& factory = factories[i];
        ConnectObserver(created, factory.GetInfo());
        const std::string key = Key("obj", i);
        X* current = factory.GetValue();
        X* target = nullptr;
        // A first read of the same key only finds out the stored type, since an object can be
        // reused only for a record of its own class.
        Serialization::CTypeDeSerializerTester probe;
        if (current != nullptr && stream.ReadObject(key.c_str(), &probe) && !probe.IsNull() &&
            current->GetClassID() != nullptr && probe.GetType() == current->GetClassID()) {
            target = current;
            // Gives up the second pointer, so that the delete below does not free the object while
            // it serves as the target.
            current = nullptr;
        }
        X* const reused = target;
        Serialization::TRuntimeDeSerializer<X> reader(&target, created);
        const bool read = stream.ReadObject(key.c_str(), &reader) && target != nullptr;
        // The reader may leave a different object in target; the one offered for reuse is then
        // freed here.
        if (reused != nullptr && target != reused)
            delete reused;
        delete current;
        if (read) {
            // Ownership passes to the factory, so target is not deleted on this path.
            factory.AdoptValue(*target);
        } else {
            delete target;
            if (!stream.IsIncremental()) {
                X* fresh = DefaultObject(factory.GetInfo()).Clone();
                // A clone does not pass through the reader, which was given the observer, so the
                // observer has to be told here.
                if (created != nullptr)
                    created->OnObjectCreated(fresh);
                factory.AdoptValue(*fresh);
            }
        }
    }
    return true;
}

template <class Factories, class Observer>
void ResetObjects(Factories* factories, Observer* created)
{
    if (factories == nullptr)
        return;
    using X = std::remove_pointer_t<decltype((*factories)[0].GetValue())>;
    for (int32_t i = 0; i < factories->GetCount(); ++i) {
        auto& factory = (*factories)[i];
        ConnectObserver(created, factory.GetInfo());
        X* fresh = DefaultObject(factory.GetInfo()).Clone();
        if (created != nullptr)
            created->OnObjectCreated(fresh);
        factory.AdoptValue(*fresh);
    }
}

template <class Settings>
bool WriteCCSettings(IWriteDataStream& stream, const char* key, const Settings& settings)
{
    Serialization::TVectorSerializer<decltype(settings.storage)> writer(&settings.storage, "setting");
    return stream.WriteObject(key, &writer);
}

template <class Settings>
void ReadCCSettings(IReadDataStream& stream, const char* key, Settings& settings)
{
    Serialization::TVectorDeSerializer<decltype(settings.storage)> reader(&settings.storage, "setting");
    stream.ReadObject(key, &reader);
}

// The stream's list is used only when the flag is off. When it is on, the list comes from the
// defaults object, which matches WritePluginState writing no list in that case.
void ReadMIDIDefault(IReadDataStream& stream, const char* defaultKey, const char* settingsKey, CMTBoolValue* flag,
                     auto& settings, IAudioPluginDefaultSettings* defaults, bool input)
{
    if (flag == nullptr)
        return;
    // Starts from the current flag, so a state without the key leaves it as it is, in a full load
    // too.
    bool value = flag->GetValue();
    if (stream.ReadBool(defaultKey, &value))
        flag->SetValue(value);
    if (!flag->GetValue()) {
        ReadCCSettings(stream, settingsKey, settings);
    } else if (defaults != nullptr) {
        if (input)
            defaults->GetInputCCSettings(settings);
        else
            defaults->GetOutputCCSettings(settings);
    }
}

// In a full load, a missing key is replaced by an empty data object, so the object runs its normal
// reading code and applies its own handling of absent values. An incremental load leaves it
// untouched.
bool ReadOrReset(IReadDataStream& stream, const char* key, Serialization::IDeSerialize* object)
{
    if (stream.ReadObject(key, object))
        return true;
    if (stream.IsIncremental())
        return false;
    Serialization::CMemDataObject empty;
    return object->DeSerialize(empty);
}

} // namespace

// The comparison is exact and case-sensitive; no context or no such attribute counts as not undo.
bool IsUndoContext(const Containers::IConstNamedAttributes* context)
{
    if (context == nullptr)
        return false;
    const char* value = context->GetValue("ApplicativeContext");
    return value != nullptr && std::strcmp(value, "Undo") == 0;
}

bool WritePluginState(const CAudioPluginStateParts& parts, IWriteDataStream& stream)
{
    bool ok = stream.WriteInt32("version", kPluginStateVersion);
    if (parts.productName != nullptr)
        ok = stream.WriteString("product", parts.productName) && ok;
    if (parts.presets != nullptr) {
        // Held across both reads so that name and path are taken under the same lock.
        Core::CAutoLock scope(parts.presets->GetPresetsLock());
        ok = stream.WriteString("progName", parts.presets->GetCurrentPresetName()) && ok;
        // Ordinary states carry no path; ReadPluginState clears it for them.
        if (IsUndoContext(stream.GetContext()))
            ok = stream.WriteString("currentPresetFilePath", parts.presets->GetCurrentPresetPath()) && ok;
    }
    if (parts.midi != nullptr && parts.midiInputDefault != nullptr) {
        const bool inputDefault = parts.midiInputDefault->GetValue();
        ok = stream.WriteBool("MIDIInputDefault", inputDefault) && ok;
        if (!inputDefault)
            ok = WriteCCSettings(stream, "MIDIInputSettings", parts.midi->GetInputSettings()) && ok;
    }
    if (parts.midi != nullptr && parts.midiOutputDefault != nullptr) {
        const bool outputDefault = parts.midiOutputDefault->GetValue();
        ok = stream.WriteBool("MIDIOutputDefault", outputDefault) && ok;
        if (!outputDefault)
            ok = WriteCCSettings(stream, "MIDIOutputSettings", parts.midi->GetOutputSettings()) && ok;
    }
    if (parts.hostParams != nullptr)
        ok = WriteNested(stream, "inputParams",
                         [&](IWriteDataStream& s) { return WriteInputParams(s, *parts.hostParams); }) &&
             ok;
    // This section and the three after it are written even when their part is null, as a record
    // without entries.
    ok = WriteNested(
             stream, "inputStrings",
             [&](IWriteDataStream& s) { return parts.strings == nullptr || WriteInputStrings(s, *parts.strings); }) &&
         ok;
    ok = WriteNested(
             stream, "inputCurves",
             [&](IWriteDataStream& s) { return parts.curves == nullptr || WriteInputObjects(s, *parts.curves); }) &&
         ok;
    ok = WriteNested(
             stream, "inputSurfaces",
             [&](IWriteDataStream& s) { return parts.surfaces == nullptr || WriteInputObjects(s, *parts.surfaces); }) &&
         ok;
    ok = WriteNested(stream, "inputCustomProperties",
                     [&](IWriteDataStream& s) {
                         return parts.customProperties == nullptr || WriteInputObjects(s, *parts.customProperties);
                     }) &&
         ok;
    if (parts.internalState != nullptr) {
        Detail::COptionalLock scope(parts.filterStateLock);
        ok = stream.WriteObject("internalDSPState", parts.internalState) && ok;
    }
    if (parts.model != nullptr)
        ok = stream.WriteObject("model", parts.model) && ok;
    if (parts.editor != nullptr)
        ok = stream.WriteObject("GUI", parts.editor) && ok;
    return ok;
}

bool ReadPluginState(CAudioPluginStateParts& parts, IReadDataStream& stream)
{
    if (parts.productName != nullptr) {
        // Checked before any part is touched, so a refused state leaves the plug-in as it was. A
        // state without a product name is accepted.
        char* product = nullptr;
        const bool named = stream.ReadString("product", &product);
        const bool foreign = named && product != nullptr && std::strcmp(product, parts.productName) != 0;
        Serialization::ReleaseString(product);
        if (foreign)
            return false;
    }
    if (parts.loadingState != nullptr)
        parts.loadingState->store(true);
    // -1 lies outside the CC range 0 to 127, so a comparison with the last CC sent, as in
    // BuildMIDIOutput, finds a change and the value goes out again.
    for (int32_t i = 0; i < parts.lastSentCCCount; ++i)
        parts.lastSentCC[i] = -1;
    if (parts.editorEvents != nullptr)
        parts.editorEvents->BeginStateRestore();
    if (parts.modelEvents != nullptr)
        parts.modelEvents->BeginStateRestore();

    const bool incremental = stream.IsIncremental();
    // Stays 0 if the key is missing, so a full state without a version is treated as older than 3.
    int32_t version = 0;
    stream.ReadInt32("version", &version);

    if (parts.presets != nullptr) {
        {
            // This lock ends with the block, before NotifyPresetsChanged, so it is not held here
            // while listeners run.
            Core::CAutoLock scope(parts.presets->GetPresetsLock());
            char* text = nullptr;
            if (stream.ReadString("progName", &text))
                parts.presets->SetCurrentPresetName(text);
            else if (!incremental)
                parts.presets->SetCurrentPresetName("Default");
            Serialization::ReleaseString(text);
            // Cleared so that a failed path read below does not release the name a second time.
            text = nullptr;
            if (IsUndoContext(stream.GetContext())) {
                if (stream.ReadString("currentPresetFilePath", &text))
                    parts.presets->SetCurrentPresetPath(text);
                else if (!incremental)
                    parts.presets->SetCurrentPresetPath("");
                Serialization::ReleaseString(text);
            } else {
                // The path is cleared even in an incremental load, as only an undo state carries
                // it.
                parts.presets->SetCurrentPresetPath("");
            }
        }
        parts.presets->NotifyPresetsChanged();
    }

    if (parts.midi != nullptr) {
        ReadMIDIDefault(stream, "MIDIInputDefault", "MIDIInputSettings", parts.midiInputDefault,
                        parts.midi->GetInputSettings(), parts.defaults, true);
        ReadMIDIDefault(stream, "MIDIOutputDefault", "MIDIOutputSettings", parts.midiOutputDefault,
                        parts.midi->GetOutputSettings(), parts.defaults, false);
    }

    if (parts.hostParams != nullptr) {
        IHostInputParams& params = *parts.hostParams;
        if (!ReadNested(stream, "inputParams",
                        [&](IReadDataStream& s) { return ReadInputParams(s, params, parts.log); }) &&
            !incremental)
            ResetInputParams(params);
    }

    // Full states below version 3 get default strings, curves, surfaces and custom properties
    // without a look for stored ones. Version 2 ends up here, version 3 in the branch below.
    if (version < 3 && !incremental) {
        ResetNonParamInputs(parts);
    } else {
        if (parts.strings != nullptr) {
            CMTInputStrings& strings = *parts.strings;
            if (!ReadNested(stream, "inputStrings", [&](IReadDataStream& s) { return ReadInputStrings(s, strings); }) &&
                !incremental) {
                Serialization::CMemDataObject empty;
                ReadInputStrings(empty, strings);
            }
        }
        auto readObjects = [&](const char* key, auto* factories, auto* created) {
            if (factories == nullptr)
                return;
            if (!ReadNested(stream, key,
                            [&](IReadDataStream& s) { return ReadInputObjects(s, *factories, created); }) &&
                !incremental) {
                Serialization::CMemDataObject empty;
                ReadInputObjects(empty, *factories, created);
            }
        };
        // The cast gives the null observer a type, which the lambda's auto* parameter needs; a
        // bare nullptr could not be deduced.
        readObjects("inputCurves", parts.curves,
                    static_cast<Serialization::TIRuntimeObjectObserver<Math::IFunction>*>(nullptr));
        readObjects("inputSurfaces", parts.surfaces,
                    static_cast<Serialization::TIRuntimeObjectObserver<Math::IBinaryFunction>*>(nullptr));
        readObjects("inputCustomProperties", parts.customProperties, parts.customPropertyCreated);
    }

    bool internalRead = false;
    // A full state needs version 4 or later: for version 3 the inputs are read above, but the
    // internal state is skipped here and stays as it is. An incremental state is read whatever its
    // version.
    if (parts.internalState != nullptr && (version > 3 || incremental)) {
        Detail::COptionalLock scope(parts.filterStateLock);
        internalRead = stream.ReadObject("internalDSPState", parts.internalState);
    }
    if (parts.model != nullptr)
        ReadOrReset(stream, "model", parts.model);
    if (parts.editor != nullptr)
        ReadOrReset(stream, "GUI", parts.editor);

    // Ended in the reverse order of the Begin calls, so the model's restore lies inside the
    // editor's and the editor hears the end once the model is done.
    if (parts.modelEvents != nullptr)
        parts.modelEvents->EndStateRestore();
    if (parts.editorEvents != nullptr)
        parts.editorEvents->EndStateRestore();
    // Runs after both End calls but before loadingState is cleared, so a listener called from here
    // still sees the load as in progress.
    if (internalRead && parts.hostChangeListener != nullptr)
        parts.hostChangeListener->Notify();
    if (parts.loadingState != nullptr)
        parts.loadingState->store(false);
    return true;
}

void ResetInputParams(IHostInputParams& params)
{
    for (int32_t i = 0; i < params.GetCount(); ++i) {
        IHostInputParam& param = *params.GetItem(i);
        param.SetValue(param.GetInfo().GetDefault());
    }
}

// Host parameters and MIDI settings are left alone.
void ResetNonParamInputs(CAudioPluginStateParts& parts)
{
    if (parts.strings != nullptr)
        for (int32_t i = 0; i < parts.strings->GetCount(); ++i)
            (*parts.strings)[i].SetValue((*parts.strings)[i].GetInfo().GetDefault());
    ResetObjects(parts.curves, static_cast<Serialization::TIRuntimeObjectObserver<Math::IFunction>*>(nullptr));
    ResetObjects(parts.surfaces, static_cast<Serialization::TIRuntimeObjectObserver<Math::IBinaryFunction>*>(nullptr));
    ResetObjects(parts.customProperties, parts.customPropertyCreated);
}

// Text that is null, does not parse or has another root name is turned down before parts is
// touched. The product check in ReadPluginState still follows.
bool ReadPluginStateFromXml(CAudioPluginStateParts& parts, const char* text, size_t length)
{
    Serialization::CXmlDataObject document(CPresetsManager::kRootName);
    if (text == nullptr || !document.Parse(text, length))
        return false;
    const char* root = document.GetRootName();
    if (root == nullptr || std::strcmp(root, CPresetsManager::kRootName) != 0)
        return false;
    return ReadPluginState(parts, document);
}

} // namespace Pellit::Audio::Plugin
