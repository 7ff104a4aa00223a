/*
 * Turns PARAM, FORMULA_PARAM and PARAM_ANIMATOR elements into model objects: a settable parameter,
 * a read-only one computed by a formula, and one that animates another parameter. The first two
 * share ReadParamInfo, which fills in type, range, default and enumeration texts. Other objects
 * may not exist yet while an element is read, so formula bindings and the animator's target are
 * queued as link commands and resolved later. When the model refuses an object, its handler stops
 * before reading flags or queuing commands that would refer to it.
 */
#include "Common/Pellit/AppEngine/Model/ModelRuntimeObjects.h"
#include "Common/Pellit/AppEngine/Model/ScriptEngine.h"
#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamAnimation.h"
#include "Common/Pellit/DataModel/Objects/ParamTextEnumValueBuilderString.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/Formula.h"
#include "Common/Pellit/SkinEngine/Keywords.h"
#include "Common/Pellit/SkinEngine/ParametrizedCaptureObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/System/TimerProvider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <string>

namespace Pellit::AppEngine {

namespace {

using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureParamAnimation;
using DataModel::Objects::CParametrizedCaptureParam;
using DataModel::Objects::CParamTextEnumValueBuilderString;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::ICaptureParam;
using DataModel::Objects::IConstStringInfo;
using DataModel::Objects::IParamInfo;

// A missing attribute arrives as null, from which a std::string must not be built; it becomes an
// empty string.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// A range bound or default that is not finite would carry NaN into every mapping over the range: it
// reads as unreadable, so the current value stays.
double GetFiniteDouble(const Containers::IConstNamedAttributes& attributes, const std::string& name, double current)
{
    const double value = GetDouble(attributes, name.c_str(), current);
    return std::isfinite(value) ? value : current;
}

// The enumeration builder as the model registers strings that can be cut loose.
class CEnumValuesString final : public CParamTextEnumValueBuilderString,
                                public virtual DataModel::TICaptureObjectWrapper<const char*, IConstStringInfo>
{
public:
    using CParamTextEnumValueBuilderString::CParamTextEnumValueBuilderString;
};

// Runs a value-changed script; the model owns it, the command with it. Notified on the thread that
// changes the parameter (the model's).
class CScriptNotify final : public Core::INotify, public Core::IDestroy
{
public:
    explicit CScriptNotify(Core::ICommand* command) : command(command) {}
    void Notify() override { command->Execute(); }

private:
    std::unique_ptr<Core::ICommand> command;
};

// Stands in for the timers of a model that has none: nothing ticks, so an animator there writes at once.
class CNoTimers final : public System::ITimerProvider
{
public:
    void AddTimer(int32_t, Core::ICommand*) override {}
    // AddTimer keeps nothing, so there is no entry to take out; the command is deleted only when
    // the caller gives it up through destroy.
    void RemoveTimer(Core::ICommand* command, bool destroy) override
    {
        if (destroy)
            delete command;
    }
};

System::ITimerProvider& NoTimers()
{
    // One instance can serve all animations because it holds no state.
    static CNoTimers none;
    return none;
}

// Connects the animation to the parameter that param_id names once every object exists; a missing or
// read-only parameter is reported by the look-up. Run at the close of MODEL on the model thread.
class CConnectAnimationCommand final : public Core::TIReturnCommand<bool>
{
public:
    // Animation and dictionary are held by reference and must still exist when the command runs;
    // the id is copied, so the attribute text need not last that long.
    CConnectAnimationCommand(CCaptureParamAnimation& animation, const IConstSkinDynamicObjectsDictionary& dictionary,
                             const char* id)
        : animation(animation),
          dictionary(dictionary),
          id(id)
    {}

    bool Execute() override
    {
        ICaptureParam* param = FindTypedObject<ICaptureParam>(dictionary, id.c_str(), true);
        if (param == nullptr)
            return false;
        animation.Connect(*param);
        return true;
    }

private:
    CCaptureParamAnimation& animation;
    const IConstSkinDynamicObjectsDictionary& dictionary;
    std::string id;
};

} // namespace

void CSkinModelFactory::RegisterParamHandlers()
{
    AddOpenHandler("PARAM", &CSkinModelFactory::OnParam);
    AddOpenHandler("FORMULA_PARAM", &CSkinModelFactory::OnFormulaParam);
    AddOpenHandler("PARAM_ANIMATOR", &CSkinModelFactory::OnParamAnimator);
}

// The prefix, where null means none, goes before the attribute names of the description: with "x_"
// the maximum is read from "x_max". The id, case_sensitive and the value format are read without
// it. False means that the name and comment could not be bound or the enumeration string was
// refused; the rest of the description is filled in all the same.
bool CSkinModelFactory::ReadParamInfo(IParamInfo& info, const Containers::IConstNamedAttributes& attributes,
                                      const char* prefix)
{
    const std::string p = Text(prefix);
    auto name = [&p](const char* attribute) { return p + attribute; };

    const int32_t type = ParseParamTypeKeyword(attributes, name("type").c_str());
    info.SetType(type);
    // Set before the bounds are read, because each read below falls back to the value already in
    // the description: a boolean without min and max keeps 0 to 1, while given bounds still
    // replace it.
    if (type == DataModel::Objects::ParamTypeBoolean) {
        info.SetMin(0.0);
        info.SetMax(1.0);
    }
    // The order max, min, default is the one skins rely on.
    const bool hasMax = attributes.GetValue(name("max").c_str()) != nullptr;
    info.SetMax(GetFiniteDouble(attributes, name("max"), info.GetMax()));
    info.SetMin(GetFiniteDouble(attributes, name("min"), info.GetMin()));
    info.SetDefault(GetFiniteDouble(attributes, name("default"), info.GetDefault()));
    info.SetUnit(attributes.GetValue(name("unit").c_str()));
    bool result = BindNameAndComment(&info, attributes, prefix);

    auto* valueToText = new CParamValueToText("%.1f", false, "{value}");
    ParseValueFormat(valueToText, attributes);
    // The builder refers to info by address, so it is registered with the model on every path
    // below, to be cut loose before the described object goes.
    auto* builder = new CEnumValuesString(&info, valueToText);
    builder->SetCaseSensitive(GetBool(attributes, "case_sensitive", "true"));

    const char* typeText = attributes.GetValue(name("type").c_str());
    const char* list = attributes.GetValue(name("enum_values").c_str());
    if (list != nullptr && typeText != nullptr && std::strcmp(typeText, "enumeration") == 0) {
        // Counts separators, which is one less than the number of texts: "Off;Low;High" gives 2,
        // so with a minimum of 0 the maximum becomes 2 and the range has one whole number per
        // text.
        const double count = static_cast<double>(std::count(list, list + std::strlen(list), ';'));
        // Only a maximum written in the element can contradict the list, so a default range gives
        // no warning. The list wins either way.
        if (hasMax && info.GetMax() - info.GetMin() != count)
            Message(Core::IMessageLog::Warning,
                    "the number of values in the enumeration list is different from specified min/max range");
        info.SetMax(info.GetMin() + count);
        builder->GetStringInfo().SetDefault(list);
        builder->SetValue(list);
    }
    builder->GetStringInfo().SetName("Enum Values");

    const std::string id = Text(attributes.GetValue("id"));
    // For the id "gain" without a prefix the texts are published as "gain.enum_values"; the prefix
    // keeps several descriptions under one id apart.
    const std::string published = id + "." + p + "enum_values";
    if (!id.empty() && requiredSet->IsExposed(published.c_str())) {
        const bool added = model->AddStringWrapper(published.c_str(), builder, requiredSet, 1);
        // A refused string is still owned by the model; it must let go of the description before the
        // described object is destroyed.
        if (!added)
            model->AddConnection(builder, 0);
        result = added && result;
    } else {
        model->AddConnection(builder, 1);
    }
    return result;
}

// Only ever adds to the sets: an id already listed by a persistence or exposure element stays
// there whatever the flags say.
void CSkinModelFactory::ReadPersistenceFlags(const char* id, const Containers::IConstNamedAttributes& attributes)
{
    if (IsEmpty(id))
        return;
    if (GetBool(attributes, "persistent", "true"))
        persistentSet.Expose(id);
    if (GetBool(attributes, "exposed", "true"))
        exposedSet->Expose(id);
}

void CSkinModelFactory::AddValueChangedScript(const char* id, Core::IEventProvider& valueChanged, const char* script)
{
    if (itemFlag)
        return;
    IAppScriptEngine* engine = TakeScriptEngine();
    if (engine == nullptr)
        return;
    const char* path = parser != nullptr ? parser->GetCurrentFilePath() : "";
    const int32_t line = parser != nullptr ? std::max(parser->GetCurrentLine() - 1, 0) : 0;
    Core::ICommand* command = engine->CreateScriptCommand(script, id, path, line);
    if (command == nullptr)
        return;
    auto* runner = new CScriptNotify(command);
    // The runner goes to the model before the connector that points to it is made; the runner in
    // turn owns the command.
    model->AddOwnedObject(runner);
    model->AddConnection(new CEventConnector(&valueChanged, runner), 1);
}

bool CSkinModelFactory::OnParam(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsEmpty(id)) {
        Message(Core::IMessageLog::Error, "Cannot create parameter, id field is empty.");
        return false;
    }
    if (!requiredSet->IsExposed(id))
        return true;
    auto* param = new CCaptureParam();
    const bool described = ReadParamInfo(param->GetParamInfo(), attributes, nullptr);
    // Needs the default that ReadParamInfo has just read. The script is attached further down, so
    // this first assignment does not run it.
    param->SetValue(param->GetInfo().GetDefault());
    if (!model->AddCaptureParam(id, param, requiredSet, 1))
        return false;
    ReadPersistenceFlags(id, attributes);
    const char* script = attributes.GetValue("on_value_changed_script");
    // A faulty description costs the parameter its script and makes the element fail, but the
    // parameter itself stays in the model.
    if (described && script != nullptr)
        AddValueChangedScript(id, param->GetValueChangedEventProvider(), script);
    return described;
}

bool CSkinModelFactory::OnFormulaParam(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsEmpty(id)) {
        Message(Core::IMessageLog::Error, "Cannot create param, id field is empty.");
        return false;
    }
    // Parsed ahead of the requiredSet check, so an invalid formula is reported even for an id
    // nobody requires. Until release below, the early returns free it.
    std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> formula(
        ParseParametrizedConstantFormula(attributes.GetValue("formula")));
    if (!formula) {
        Message(Core::IMessageLog::Error, "Cannot create param, invalid formula.");
        return false;
    }
    if (!requiredSet->IsExposed(id))
        return true;
    // The object takes over the formula and uses it at once in its constructor, hence the null
    // check above.
    auto* object = new CParametrizedCaptureParam(formula.release());
    const bool described = ReadParamInfo(object->GetParamInfo(), attributes, nullptr);
    if (!model->AddConstParamWrapper(id, object, requiredSet, 1))
        return false;
    ReadPersistenceFlags(id, attributes);
    std::list<Core::TIReturnCommand<bool>*> bindings;
    // One command per id the formula names. The list only carries them: each is handed on to the
    // link queue, and when it runs the formula takes the bound object's current value.
    DataModel::Objects::AddFormulaBindCommands(*object, GetObjectDictionary(), bindings);
    for (Core::TIReturnCommand<bool>* command : bindings)
        AddLinkCommand(command);
    return described;
}

bool CSkinModelFactory::OnParamAnimator(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    const char* paramId = attributes.GetValue("param_id");
    if (IsEmpty(id) || IsEmpty(paramId)) {
        Message(Core::IMessageLog::Error, "Cannot create parameter animator, id or param_id field is empty.");
        return false;
    }
    if (!requiredSet->IsExposed(id))
        return true;
    System::ITimerProvider* timers = model->GetTimerProvider();
    auto* animation = new CCaptureParamAnimation(timers != nullptr ? timers : &NoTimers());
    if (!model->AddParamWrapper(id, animation, requiredSet, 1))
        return false;
    ReadPersistenceFlags(id, attributes);
    model->AddLink(animation, 0);
    // Queued here but run later, so the refresh time, enabled state and duration below are already
    // set when the animation is connected.
    AddLinkCommand(new CConnectAnimationCommand(*animation, GetObjectDictionary(), paramId));
    // Both results are kept in variables, so a bad refresh time does not stop the enabled
    // attribute from being read.
    const bool refresh = BindRefreshTimeAttribute(animation, attributes);
    const bool enabled = BindEnabledAttribute(animation, attributes);
    // The fallback -1 stands for a missing attribute and leaves the animation's own duration
    // alone. Otherwise 250 is set as 250, and -5 as 0.
    const int32_t duration = GetInt(attributes, "duration_ms", -1);
    // Below zero the glide ends at once, as a duration of 0 does; the unsigned duration would wrap to weeks.
    if (timers == nullptr)
        animation->SetDuration(0);
    else if (duration != -1)
        animation->SetDuration(static_cast<uint32_t>(std::max(duration, 0)));
    return refresh && enabled;
}

} // namespace Pellit::AppEngine
