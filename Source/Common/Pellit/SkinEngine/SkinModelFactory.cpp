/*
 * Turns a skin document into a linked, running model. Parse can go over the source twice, first
 * with the pre-parse handlers and then with the building ones, and the work that must wait for the
 * whole document is queued as commands. CloseModel ends the build: it runs those queues in a fixed
 * order, with script preparation and the storing of persistent and exposed objects between them,
 * and enables the model last. The required set, which belongs to the effective model, decides
 * which flags and refresh times become parameters of their own. Collection items use the same open
 * and close steps with a parent model set.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include "Common/Pellit/AppEngine/Model/DerivedModelValues.h"
#include "Common/Pellit/AppEngine/Model/ModelObjectsDictionary.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/Core/StringTokenizer.h"
#include "Common/Pellit/CoreUtilities/StringUtilities.h"
#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Platform/Shell/ShellExecute.h"
#include "Common/Pellit/SkinEngine/SkinModelCollectionItemFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Pellit::AppEngine {

namespace {

using DataModel::Objects::CParamInfo;

// An action that is built and connected as the real one (so the load logs what it logs) and does nothing
// when run.
class CInertAction : public ICustomAction
{
public:
    // Takes ownership of the real action, which must not be null because the calls below forward
    // to it unchecked.
    explicit CInertAction(ICustomAction* real) : real(real) {}
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return real->SetMessageLog(log); }
    bool Connect(IAppModelConnect& model) override { return real->Connect(model); }
    void Disconnect() override { real->Disconnect(); }
    void Execute() override {}

private:
    std::unique_ptr<ICustomAction> real;
};

// Wraps each action the real factory creates. RegisterCustomActionFactory puts it around a factory
// when ZMSkinActionsInert() holds.
class CInertActionFactory : public ICustomActionFactory
{
public:
    explicit CInertActionFactory(std::shared_ptr<ICustomActionFactory> real) : real(std::move(real)) {}
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override { return real->SetMessageLog(log); }
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override
    {
        ICustomAction* action = real->Create(attributes);
        // A null from the real factory is handed on as null, so callers still see that nothing was
        // created.
        return action != nullptr ? new CInertAction(action) : nullptr;
    }

private:
    std::shared_ptr<ICustomActionFactory> real;
};

// Constructing a std::string from a null pointer is undefined, and attribute lookups here may give
// null for a missing attribute.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Widths and precisions a value format may ask for; larger ones only make huge texts.
constexpr int kMaxFormatWidth = 64;
constexpr int kMaxFormatPrecision = 32;

// A value_format value: the characters of a width and precision, checked by shape and size.
bool IsUsableValueFormat(const std::string& value, const std::string& format)
{
    // The caller puts "%" before the value and "f" after it. Without letters, "%" or "*" in the
    // value, it can neither start a second conversion nor ask for a further argument.
    if (value.find_first_not_of(".#+- 0123456789") != std::string::npos)
        return false;
    if (!CoreUtilities::IsSafeFloatFormat(format.c_str()))
        return false;
    const size_t digits = value.find_first_of("0123456789");
    const size_t point = value.find('.');
    // Stops growing once n is above 1000, so a long run of digits cannot overflow: "99999999" ends
    // at 9999, still far over both limits.
    auto number = [&value](size_t from) {
        int n = 0;
        for (size_t i = from; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
            n = n > 1000 ? n : n * 10 + (value[i] - '0');
        return n;
    };
    // Digits count as a width only when they come before the point. "8.3" gives width 8 and
    // precision 3 and passes; "100.2" fails on the width, and ".40" has no width but fails on the
    // precision.
    if (digits != std::string::npos && (point == std::string::npos || digits < point) &&
        number(digits) > kMaxFormatWidth)
        return false;
    return point == std::string::npos || number(point + 1) <= kMaxFormatPrecision;
}

} // namespace

CSkinModelFactory::CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model,
                                     ISkinModel* parentModel)
    : log(log),
      parser(parser),
      model(model)
{
    // Comes first because it sets the dictionary and the exposure sets, which point into the
    // effective model.
    SetParentModel(parentModel);
    // Root models make their script engine through the one the script layer installed, if any.
    if (parentModel == nullptr && model != nullptr)
        if (IAppScriptEngineFactory* scripts = GetDefaultScriptEngineFactory())
            model->SetScriptEngineFactory(scripts);
    if (parser != nullptr) {
        Containers::INamedAttributes& parserDefines = parser->GetDefines();
        // Keeps a copy of the parser's defines, because ApplyDefines sets them again after each
        // parser reset.
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(parserDefines.GetNames());
        if (names) {
            for (names->First(); !names->IsDone(); names->Next()) {
                const char* name = names->GetValue();
                defines.SetValue(name, parserDefines.GetValue(name));
            }
        }
    }
    // DBL_MAX printed with "%f" has 309 digits, a point and 6 decimals, 316 characters in all, so
    // 400 bytes hold it with its terminator.
    char largest[400];
    std::snprintf(largest, sizeof largest, "%f", DBL_MAX);
    defines.SetValue("_PARAM_MAX_", largest);
    // Needed here as well as in Parse: a collection item replays its content straight into the
    // parser and never calls Parse.
    RegisterHandlers();
}

CSkinModelFactory::~CSkinModelFactory()
{
    Reset();
    // Reset leaves the post-build commands alone, so they are deleted separately.
    Destroy(postBuildCommands);
}

IAppScriptEngineFactory* CSkinModelFactory::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    ISkinModel* effective = GetEffectiveModel();
    return effective != nullptr ? effective->SetScriptEngineFactory(factory) : nullptr;
}

IAppScriptEngine* CSkinModelFactory::GetScriptEngine()
{
    ISkinModel* effective = GetEffectiveModel();
    // Can be null even when there is a model; CloseModel tests the same call before it uses the
    // engine.
    return effective != nullptr ? effective->GetExistingScriptEngine() : nullptr;
}

void CSkinModelFactory::SetParentModel(ISkinModel* parent)
{
    parentModel = parent;
    ISkinModel* effective = GetEffectiveModel();
    if (effective == nullptr)
        return;
    // These three pointers are borrowed from the effective model and must be taken again whenever
    // the parent changes. Without an effective model they keep their former values.
    objectDictionary = &effective->GetObjects();
    requiredSet = &effective->GetRequiredSet();
    exposedSet = &effective->GetExposedSet();
}

void CSkinModelFactory::ApplyDefines()
{
    if (parser == nullptr)
        return;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(defines.GetNames());
    if (!names)
        return;
    for (names->First(); !names->IsDone(); names->Next()) {
        const char* name = names->GetValue();
        parser->SetDefine(name, defines.GetValue(name));
    }
}

// Deletes the commands without running them. The lists hold owning raw pointers, so clearing a
// list directly would leak its commands.
void CSkinModelFactory::Destroy(CommandList& list)
{
    while (!list.empty()) {
        delete list.front();
        list.pop_front();
    }
}

bool CSkinModelFactory::RunAndDestroy(CommandList& list, bool run)
{
    bool ok = true;
    // Taken out first: a command may queue more, which run in the same pass.
    while (!list.empty()) {
        std::unique_ptr<Core::TIReturnCommand<bool>> command(list.front());
        list.pop_front();
        // Execute stands left of the &&, so a failure does not stop the rest: results of true,
        // false, true run all three commands and return false. With run false the commands are
        // just deleted.
        if (run)
            ok = command->Execute() && ok;
    }
    return ok;
}

// Drops the state of an unfinished build. The registered action types, the collections and the
// post-build commands stay.
void CSkinModelFactory::Reset()
{
    persistentSet.Clear();
    recordedAttributes.clear();
    preParsed = false;
    Destroy(preLinkCommands);
    Destroy(collectionCountCommands);
    Destroy(linkCommands);
}

// The command holds a plain pointer to this factory, so the parser must not parse or replay
// through these handlers after the factory is gone.
void CSkinModelFactory::AddOpenHandler(const char* element, OpenHandler member)
{
    parser->RegisterOpenHandler(
        element,
        new Core::TArgReturnCommand<CSkinModelFactory, bool, const Containers::IConstNamedAttributes&>(this, member));
}

void CSkinModelFactory::AddCloseHandler(const char* element, CloseHandler member)
{
    parser->RegisterCloseHandler(element, new Core::TReturnCommand<CSkinModelFactory, bool>(this, member));
}

void CSkinModelFactory::RegisterHandlers()
{
    // The helpers below use the parser unchecked, so a factory without one stops here.
    if (parser == nullptr)
        return;
    AddOpenHandler("MODEL", &CSkinModelFactory::OpenModelHandler);
    AddCloseHandler("MODEL", &CSkinModelFactory::CloseModel);
    RegisterParamHandlers();
    RegisterCurveHandlers();
    RegisterObjectHandlers();
    RegisterLinkHandlers();
    RegisterCollectionHandlers();
    RegisterActionHandlers();
}

void CSkinModelFactory::Message(uint32_t level, const std::string& text)
{
    if (log != nullptr)
        log->AddMessage(level, text.c_str(), 0);
}

void CSkinModelFactory::Info(const char* text) { Message(Core::IMessageLog::Info, text); }

bool CSkinModelFactory::PreParse(const char* source, bool file)
{
    if (parser == nullptr)
        return false;
    // Root name, handlers and defines are set after the reset and before the parse, in the same
    // order as in Parse.
    parser->Reset();
    parser->SetRootElementName("MODEL");
    Info("Pre-Parsing the model...");
    RegisterPreParseHandlers();
    ApplyDefines();
    preParsed = file ? parser->ParseFile(source) : parser->ParseBuffer(source);
    return preParsed;
}

bool CSkinModelFactory::PreParseModelFile(const char* path) { return PreParse(path, true); }

bool CSkinModelFactory::PreParseModelBuffer(const char* text) { return PreParse(text, false); }

bool CSkinModelFactory::Parse(const char* source, bool file, bool preParse)
{
    if (parser == nullptr || model == nullptr)
        return false;
    // A pre-parse already done through PreParseModelFile or PreParseModelBuffer is not repeated;
    // CloseModel clears the flag again. If the first pass fails, the building pass does not start.
    if (!preParsed && preParse) {
        if (!PreParse(source, file)) {
            Message(Core::IMessageLog::Error, "Fatal error: model parsing failed");
            return false;
        }
    } else {
        requiredSet->Expose("*");
    }
    if (!file)
        preParsed = preParse;
    Info("Parsing the model...");
    parser->Reset();
    parser->SetRootElementName("MODEL");
    // The pre-parse pass registered its own handlers, so the building ones must be put back before
    // the second pass.
    RegisterHandlers();
    ApplyDefines();
    const bool result = file ? parser->ParseFile(source) : parser->ParseBuffer(source);
    if (!result)
        Message(Core::IMessageLog::Error, "Fatal error: model parsing failed");
    return result;
}

bool CSkinModelFactory::ParseModelFile(const char* path, bool preParse) { return Parse(path, true, preParse); }

bool CSkinModelFactory::ParseModelBuffer(const char* text, bool preParse) { return Parse(text, false, preParse); }

bool CSkinModelFactory::OnModelPreOpen(const Containers::IConstNamedAttributes& attributes)
{
    // Only the name is set here; the enabled state and the refresh times are left to OpenModel.
    model->SetName(attributes.GetValue("id"));
    return true;
}

bool CSkinModelFactory::OpenModel(const Containers::IConstNamedAttributes& attributes, bool item)
{
    // Kept for CloseModel, which takes no arguments as a close handler. True marks a pre-compile
    // item, not just any collection item.
    itemFlag = item;
    // The model stays disabled while it is being built; CloseModel enables it as its last step,
    // except for a pre-compile item.
    model->SetEnabled(false);
    const int32_t period = GetInt(attributes, "refresh_time_ms", -1);
    ISkinDynamicObjectsDictionary& own = model->GetObjects();
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject*>> objects(own.GetIterator());
    // Ids and objects come from two iterators over one dictionary, which must advance together for
    // each id to match its object.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(own.GetIdsIterator());
    objects->First();
    ids->First();
    for (; !objects->IsDone() && !ids->IsDone(); objects->Next(), ids->Next()) {
        auto* refresh = Runtime::GetDynamicInterface<Core::IRefreshTime>(objects->GetCurrent());
        if (refresh == nullptr)
            continue;
        // An object's own attribute wins over the general one. With refresh_time_ms 1000 and
        // cpu_refresh_time 250, the object "cpu" gets 250 and the others 1000; -1 stands for an
        // attribute that is not given.
        const int32_t own = GetInt(attributes, (Text(ids->GetValue()) + "_refresh_time").c_str(), -1);
        if (own != -1)
            refresh->SetRefreshTime(static_cast<unsigned int>(own));
        else if (period != -1)
            refresh->SetRefreshTime(static_cast<unsigned int>(period));
    }
    // Released before PublishAlive, which removes and adds objects in the dictionary they walk.
    objects.reset();
    ids.reset();
    model->SetName(attributes.GetValue("id"));
    // Published for a root model only, and only when something requires it. Items of a collection
    // have a parent and get no flag of their own.
    if (requiredSet->IsExposed("alive") && parentModel == nullptr)
        PublishAlive();
    return true;
}

// Publishes an on/off state as a boolean parameter from 0 to 1, with the two words in texts for
// its values. Getter and setter are kept in the parameter, so whatever they capture must live as
// long as it does.
bool CSkinModelFactory::PublishFlag(const std::string& id, const char* texts, double value,
                                    Core::IEventProvider* events, std::function<double()> getter,
                                    std::function<void(double)> setter)
{
    auto* wrapper = new CDerivedParam(std::move(getter), std::move(setter), events);
    CParamInfo description(DataModel::Objects::ParamTypeBoolean, 0.0, 1.0, value, id.c_str(), nullptr, nullptr,
                           new DataModel::Objects::CEnumToText(texts));
    wrapper->GetDescription().CopyFrom(description);
    return model->AddParamWrapper(id.c_str(), wrapper, requiredSet, 1);
}

void CSkinModelFactory::PublishAlive()
{
    // A model parsed again still holds the flag of the previous parse, and with it the sub-objects it
    // published as "alive.<name>"; they all go, or the new flag's sub-objects clash with them.
    std::vector<std::string> previous;
    {
        ISkinDynamicObjectsDictionary& own = model->GetObjects();
        std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(own.GetIdsIterator());
        // The ids are gathered first and removed after the iterator is gone, as removal would
        // change the dictionary during the walk.
        for (ids->First(); !ids->IsDone(); ids->Next()) {
            const std::string id = Text(ids->GetValue());
            // rfind from position 0 is a prefix test: "alive.x" matches, while "alive2" does not.
            if (id == "alive" || id.rfind("alive.", 0) == 0)
                previous.push_back(id);
        }
    }
    for (const std::string& id : previous)
        model->RemoveObject(id.c_str());
    // The lambdas capture the model's pointer and not this factory, because the model outlives the
    // factory, as in LoadSkinModelFile.
    ISkinModel* target = model;
    PublishFlag(
        "alive", "asleep;alive", 1.0, &target->GetEventProvider(), [target] { return target->IsEnabled() ? 1.0 : 0.0; },
        [target](double value) { target->SetEnabled(value != 0.0); });
}

bool CSkinModelFactory::CloseModel()
{
    // The items this sequence builds report into this factory's log.
    const std::shared_ptr<CCollectionItemContext> items = GetCollectionItemContext();
    // Close sequences nest: an item built here runs its own CloseModel with its own log. The
    // destructor of restore puts the outer log back on every way out, so the item's problems then
    // go to the enclosing builder.
    Core::IMessageLog* const itemsLog = items->log;
    items->log = log;
    struct CRestore
    {
        CCollectionItemContext& context;
        Core::IMessageLog* log;
        ~CRestore() { context.log = log; }
    } restore{*items, itemsLog};

    ISkinModel* effective = GetEffectiveModel();
    const bool hasParent = parentModel != nullptr;
    const bool item = itemFlag;
    bool ok = true;
    auto forEachOwn = [this](auto visit) {
        ISkinDynamicObjectsDictionary& own = model->GetObjects();
        std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject*>> objects(own.GetIterator());
        std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(own.GetIdsIterator());
        objects->First();
        ids->First();
        for (; !objects->IsDone() && !ids->IsDone(); objects->Next(), ids->Next())
            visit(ids->GetValue(), objects->GetCurrent());
    };

    // Ids the parent refused (it holds another object under them) are the parent's: the item's objects
    // under them are never stored as persistent or exposed.
    std::unordered_set<std::string> refused;
    if (hasParent) {
        forEachOwn([&](const char* id, Runtime::IDynamicObject* object) {
            // The item's objects must be in the parent before the commands below run. A refused id
            // does not stop the build, but it makes ok false, and the collection counts further
            // down are then not set up.
            if (!parentModel->GetObjects().Add(id, object, false)) {
                refused.emplace(id);
                ok = false;
            }
        });
    }
    Info("Pre-Linking objects (managing dynamic collections)...");
    ok = RunAndDestroy(preLinkCommands, true) && ok;
    // True for a root model and for a pre-compile item. An ordinary item skips this, as its root
    // has already gone through it.
    if (!hasParent || item) {
        Info("Pre-Compiling Collections...");
        for (IModelCollectionPreCompile* collection : collections)
            ok = collection->PreCompile() && ok;
        IAppScriptEngine* engine = effective->GetExistingScriptEngine();
        // Only the root prepares the script model, while the pre-compile items still exist. The
        // dictionary gathers the objects whose ids are exposed, then those already stored as
        // exposed.
        if (engine != nullptr && !hasParent) {
            Info("Pre-Compiling Script Model...");
            CModelObjectsDictionary visible;
            std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject*>> objects(
                effective->GetObjects().GetIterator());
            std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(effective->GetObjects().GetIdsIterator());
            objects->First();
            ids->First();
            for (; !objects->IsDone() && !ids->IsDone(); objects->Next(), ids->Next()) {
                if (exposedSet->IsExposed(ids->GetValue()))
                    visible.Add(ids->GetValue(), objects->GetCurrent(), false);
            }
            objects.reset(effective->GetExposedObjects().GetIterator());
            ids.reset(effective->GetExposedObjects().GetIdsIterator());
            objects->First();
            ids->First();
            for (; !objects->IsDone() && !ids->IsDone(); objects->Next(), ids->Next())
                visible.Add(ids->GetValue(), objects->GetCurrent(), false);
            ok = engine->PrepareScriptModel(visible) && ok;
        }
        if (!item) {
            // All pre-compile items are disconnected before the first is destroyed, so none is
            // still connected while another is being destroyed. A pre-compile item skips this and
            // keeps its own nested ones.
            for (IModelCollectionPreCompile* collection : collections)
                collection->DisconnectPreCompileItem();
            for (IModelCollectionPreCompile* collection : collections)
                collection->DestroyPreCompileItem();
            collections.clear();
        }
    }
    // A pre-compile item leaves nothing behind in the effective model's persistent and exposed
    // objects and compiles no scripts.
    if (!item) {
        Info("Storing objects information...");
        forEachOwn([&](const char* id, Runtime::IDynamicObject* object) {
            if (refused.count(id) != 0)
                return;
            if (persistentSet.IsExposed(id))
                effective->AddPersistentObject(id, object, true);
            if (exposedSet->IsExposed(id))
                effective->AddExposedObject(id, object);
        });
        // The root builds the script model from the exposed objects just stored, so this follows
        // the storing. An item with a parent only compiles its scripts.
        if (IAppScriptEngine* engine = effective->GetExistingScriptEngine()) {
            if (!hasParent) {
                Info("Building Script Model...");
                ok = engine->BuildScriptModel(effective->GetExposedObjects()) && ok;
            }
            Info("Compiling Scripts...");
            ok = engine->CompileScripts(log) && ok;
        }
    }
    Info("Setting up collections count...");
    // Counts are set only if every step so far succeeded and this is no pre-compile item;
    // otherwise the commands are deleted without running.
    RunAndDestroy(collectionCountCommands, !item && ok);
    Info("Linking objects...");
    // Linking comes after the counts, when the collections have their items. It runs even after an
    // earlier failure, so that its problems are logged too.
    ok = RunAndDestroy(linkCommands, true) && ok;
    Info("Executing Post Build Commands");
    ok = RunAndDestroy(postBuildCommands, true) && ok;
    Info("Cleaning...");
    // The exposed and required sets belong to the effective model and are kept; only the factory's
    // own state is cleared.
    persistentSet.Clear();
    preParsed = false;
    scriptSourceCounts.clear();
    // The runs above emptied these lists. What is found here was queued by a later command into an
    // earlier list, and it is dropped without running.
    Destroy(preLinkCommands);
    Destroy(collectionCountCommands);
    Destroy(linkCommands);
    // Done after linking and post-build commands, and also when ok is false: a model with errors
    // still starts.
    if (!item)
        model->SetEnabled(true);
    return ok;
}

bool CSkinModelFactory::BindEnabledAttribute(Core::IEnable* object, const Containers::IConstNamedAttributes& attributes,
                                             const char* prefix)
{
    // Having no object to bind counts as success, so callers can pass the result of an interface
    // lookup straight in.
    if (object == nullptr)
        return true;
    const std::string name = Text(prefix) + "enabled";
    object->SetEnabled(!GetBool(attributes, name.c_str(), "false"));
    const std::string id = Text(attributes.GetValue("id"));
    // For id "fan" and prefix "led_" the parameter is called "fan.led_enabled". It is made only
    // when the required set asks for that name, and an element without an id has none to publish.
    if (id.empty() || !requiredSet->IsExposed((id + "." + name).c_str()))
        return true;
    // The lambdas hold the bare object pointer, so the object must live as long as the published
    // parameter.
    return PublishFlag(
        id + "." + name, "disabled;enabled", object->IsEnabled() ? 1.0 : 0.0, &object->GetEventProvider(),
        [object] { return object->IsEnabled() ? 1.0 : 0.0; }, [object](double v) { object->SetEnabled(v != 0.0); });
}

bool CSkinModelFactory::BindReverseAttribute(DataModel::IReverse* object,
                                             const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    if (object == nullptr)
        return true;
    const std::string name = Text(prefix) + "reverse";
    object->SetReverse(GetBool(attributes, name.c_str(), "true"));
    const std::string id = Text(attributes.GetValue("id"));
    if (id.empty() || !requiredSet->IsExposed((id + "." + name).c_str()))
        return true;
    // Works as in BindEnabledAttribute: the parameter reads and writes the live object through a
    // borrowed pointer.
    return PublishFlag(
        id + "." + name, "normal;reverse", object->IsReverse() ? 1.0 : 0.0, &object->GetEventProvider(),
        [object] { return object->IsReverse() ? 1.0 : 0.0; }, [object](double v) { object->SetReverse(v != 0.0); });
}

bool CSkinModelFactory::BindRefreshTimeAttribute(Core::IRefreshTime* object,
                                                 const Containers::IConstNamedAttributes& attributes, const char* name)
{
    if (object == nullptr)
        return true;
    const std::string attribute = name != nullptr ? name : "refresh_time_ms";
    const unsigned int before = object->GetRefreshTime();
    // The unsigned period has to fit the signed default of GetInt, so 4294967295 becomes
    // 2147483647 instead of a negative number.
    const int32_t current = before > INT32_MAX ? INT32_MAX : static_cast<int32_t>(before);
    const int32_t period = GetInt(attributes, attribute.c_str(), current);
    // A negative period would wrap to weeks.
    object->SetRefreshTime(static_cast<unsigned int>(period < 0 ? 0 : period));
    const std::string id = Text(attributes.GetValue("id"));
    const std::string published = id + "." + attribute;
    if (id.empty() || !requiredSet->IsExposed(published.c_str()))
        return true;
    auto* wrapper = new CDerivedParam([object] { return static_cast<double>(object->GetRefreshTime()); },
                                      [object](double v) {
                                          // Values outside 0 to 1000000 ms are ignored, not
                                          // clamped. The test also rejects NaN, whose conversion
                                          // to unsigned would be undefined.
                                          if (v >= 0.0 && v <= 1000000.0)
                                              object->SetRefreshTime(static_cast<unsigned int>(v));
                                      },
                                      nullptr);
    wrapper->GetDescription().CopyFrom(
        CParamInfo(DataModel::Objects::ParamTypeInteger, 0.0, 1000000.0, before, published.c_str(), "ms"));
    return model->AddParamWrapper(published.c_str(), wrapper, requiredSet, 1);
}

bool CSkinModelFactory::ParseValueFormat(DataModel::Objects::CParamValueToText* valueToText,
                                         const Containers::IConstNamedAttributes& attributes)
{
    if (valueToText == nullptr)
        return true;
    if (const char* value = attributes.GetValue("value_format")) {
        // A value of "5.1" becomes "%5.1f". An unusable one costs a warning, and the format
        // already set stays.
        const std::string format = "%" + std::string(value) + "f";
        if (IsUsableValueFormat(value, format)) {
            valueToText->SetFormat(format.c_str());
        } else {
            const char* element = parser != nullptr ? parser->GetCurrentElementName() : "";
            Message(Core::IMessageLog::Warning,
                    Text(element) + ", '" + value + "' : Invalid value format. Using default.");
        }
    }
    // The template is replaced only when the attribute is present, whereas the four settings below
    // are written on every call.
    if (const char* content = attributes.GetValue("content"))
        valueToText->SetTemplate(content);
    valueToText->SetValueSuffix(GetBool(attributes, "value_suffix", "true"));
    valueToText->SetDropTrailingZeros(GetBool(attributes, "drop_trailing_zeros", "true"));
    valueToText->SetSignificantDigits(GetInt(attributes, "significant_digits", -1));
    valueToText->SetAddSpaceAfterValue(GetBool(attributes, "add_space_after_value", "true"));
    return true;
}

bool CSkinModelFactory::BindNameAndComment(DataModel::IObjectInfo* description,
                                           const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    if (description == nullptr)
        return true;
    // A missing attribute is written as an empty text, so a name or comment set earlier does not
    // survive this call.
    description->SetName(Text(attributes.GetValue((Text(prefix) + "name").c_str())).c_str());
    description->SetComment(Text(attributes.GetValue((Text(prefix) + "comment").c_str())).c_str());
    return true;
}

// Exposes the attribute's value, which is the id it refers to, and not the attribute's name.
void CSkinModelFactory::ExposeAttributeValue(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    if (const char* value = attributes.GetValue(name))
        requiredSet->Expose(value);
}

void CSkinModelFactory::ExposeIdList(const char* text, ISkinModelExposure* exposure)
{
    // Without an explicit target the ids go to the required set. Empty fields, as between two
    // separators, are skipped.
    ISkinModelExposure* target = exposure != nullptr ? exposure : requiredSet;
    for (const std::string& field : SplitIdList(text))
        if (!field.empty())
            target->Expose(field.c_str());
}

// Takes ownership of the command, as the three methods after it do. Null is dropped here because
// RunAndDestroy executes entries unchecked.
void CSkinModelFactory::AddPreLinkCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
        preLinkCommands.push_back(command);
}

// These commands run only if the build has succeeded up to the counts, so work that must always
// happen belongs in another list.
void CSkinModelFactory::AddCollectionCountCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
        collectionCountCommands.push_back(command);
}

void CSkinModelFactory::AddLinkCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
        linkCommands.push_back(command);
}

// These run last, just before the cleanup in CloseModel, and they are the only commands that
// survive a Reset.
void CSkinModelFactory::AddPostBuildCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
        postBuildCommands.push_back(command);
}

// The pointer is borrowed and used in CloseModel, so the collection must stay alive until then.
void CSkinModelFactory::AddCollection(IModelCollectionPreCompile* collection)
{
    if (collection != nullptr)
        collections.push_back(collection);
}

bool CSkinModelFactory::RegisterCustomActionFactory(const char* type, ICustomActionFactory* factory, bool owned)
{
    // Held first: an owned factory is destroyed on every refusal.
    std::shared_ptr<ICustomActionFactory> held =
        owned ? std::shared_ptr<ICustomActionFactory>(factory)
              : std::shared_ptr<ICustomActionFactory>(factory, [](ICustomActionFactory*) {});
    // The first registration of a type stands; a second one is refused until the type is
    // unregistered. A factory that is not owned has an empty deleter and is left untouched.
    if (type == nullptr || factory == nullptr || customActions.count(type) != 0)
        return false;
    factory->SetMessageLog(log);
    if (ZMSkinActionsInert())
        held = std::make_shared<CInertActionFactory>(std::move(held));
    // The type goes into two tables: the one other factories can inherit from, and this factory's
    // own entries. UnregisterCustomActionFactory has to clear both.
    actionTypes->own.emplace(type, held);
    customActions.emplace(type, std::make_unique<CCustomActionFactoryEntry>(*this, type, std::move(held)));
    return true;
}

bool CSkinModelFactory::UnregisterCustomActionFactory(const char* type)
{
    if (type == nullptr || customActions.empty())
        return false;
    actionTypes->own.erase(type);
    return customActions.erase(type) != 0;
}

void CSkinModelFactory::InheritCustomActionTypes(std::shared_ptr<const CCustomActionTypes> types)
{
    // Inheriting from itself would make the table hold a shared pointer to itself, so it would
    // never be freed.
    if (types.get() != actionTypes.get())
        actionTypes->inherited = std::move(types);
}

CCustomActionFactoryEntry* CSkinModelFactory::FindCustomActionEntry(const char* type) const
{
    if (type == nullptr)
        return nullptr;
    // The factory's own types come first and hide an inherited type of the same name.
    auto found = customActions.find(type);
    if (found != customActions.end())
        return found->second.get();
    // An inherited type gets an entry of this factory, made again whenever the registry's factory changed.
    std::shared_ptr<ICustomActionFactory> factory =
        actionTypes->inherited != nullptr ? actionTypes->inherited->Find(type) : nullptr;
    auto cached = inheritedActions.find(type);
    // The type is no longer in the inherited table, so the cached entry goes too, and pointers to
    // it handed out earlier become invalid.
    if (factory == nullptr) {
        if (cached != inheritedActions.end())
            inheritedActions.erase(cached);
        return nullptr;
    }
    // The entry is reused while it still wraps the same factory. Replacing it destroys the old
    // one, so callers should look the entry up again instead of keeping the pointer.
    if (cached == inheritedActions.end() || cached->second->GetFactory() != factory.get())
        cached = inheritedActions
                     .insert_or_assign(type, std::make_unique<CCustomActionFactoryEntry>(
                                                 const_cast<CSkinModelFactory&>(*this), type, std::move(factory)))
                     .first;
    return cached->second.get();
}

const ICustomActionFactory* CSkinModelFactory::FindCustomActionFactory(const char* type) const
{
    const CCustomActionFactoryEntry* entry = FindCustomActionEntry(type);
    return entry != nullptr ? entry->GetFactory() : nullptr;
}

bool LoadSkinModelFile(const char* path, ISkinModel& model, Core::IMessageLog* log)
{
    // The parser is declared before the factory that borrows it, so it is destroyed after it. The
    // model belongs to the caller and stays.
    CSkinParser parser(log);
    CSkinModelFactory factory(log, &parser, &model);
    return factory.ParseModelFile(path, true);
}

} // namespace Pellit::AppEngine
