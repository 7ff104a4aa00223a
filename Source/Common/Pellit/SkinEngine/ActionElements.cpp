/*
 * Turns the action, script, trigger and timer elements of a skin into objects of the model being
 * built. Registration ties each tag to a handler, which checks the attributes, reports what is
 * missing and hands the new objects to the model. References by id are not resolved in the
 * handlers: they queue link commands that search the object dictionary later, so an element can
 * name one that is declared after it. The handlers that deal with script code get the engine
 * through one shared method, which also sets the folders scripts may use. A script or function
 * action is built only when the required set exposes its id.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include "Common/Pellit/AppEngine/Model/ConnectCommands.h"
#include "Common/Pellit/AppEngine/Model/ModelRuntimeObjects.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/Formula.h"
#include "Common/Pellit/SkinEngine/ParametrizedCaptureObject.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/System/Files.h"
#include "Common/Pellit/System/Path.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Pellit::AppEngine {

namespace {

using DataModel::Objects::CAction;

// A missing attribute comes as null, from which a std::string must not be built. Here it becomes
// empty, so missing and empty look the same to the callers; where a handler needs to tell them
// apart, as for src and arg_url, it tests the raw pointer.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Takes the log as an argument and drops the text when there is none, so LoadScriptFile can be
// called without a log.
void Report(Core::IMessageLog* log, uint32_t level, const std::string& text)
{
    if (log != nullptr)
        log->AddMessage(level, text.c_str(), 0);
}

// Larger script files are refused: the whole file is held in memory twice while it is preprocessed.
constexpr size_t kMaxScriptFileBytes = 16u << 20;

// The length test comes first: front() and back() need a character, and a lone quote would pass as
// both its own start and end. So 'a' and '' are literals, while a single ' is not.
bool IsQuotedLiteral(const std::string& text)
{
    return text.size() >= 2 && text.front() == '\'' && text.back() == '\'';
}

} // namespace

// Only open handlers are registered here, so each one has to complete its element from the
// attributes alone.
void CSkinModelFactory::RegisterActionHandlers()
{
    AddOpenHandler("ACTION", &CSkinModelFactory::OnAction);
    AddOpenHandler("FUNCTION_INVOKE_ACTION", &CSkinModelFactory::OnFunctionInvokeAction);
    AddOpenHandler("SCRIPT", &CSkinModelFactory::OnScript);
    AddOpenHandler("ACTION_TRIGGER", &CSkinModelFactory::OnActionTrigger);
    AddOpenHandler("TIMER", &CSkinModelFactory::OnTimer);
}

// Gives null when there is no effective model or the model has no engine, so callers test the
// result before creating a command. The script folders are set only while the skin folder is still
// empty and the parser knows its root path; a folder given earlier stays in force.
IAppScriptEngine* CSkinModelFactory::TakeScriptEngine()
{
    ISkinModel* effective = GetEffectiveModel();
    if (effective == nullptr)
        return nullptr;
    // Scripts open files only in the skin's own folder and the user data folder.
    if (*effective->GetSkinFolder() == 0 && parser != nullptr && *parser->GetRootFilePath() != 0)
        effective->SetScriptFolders(parser->GetRootFilePath(), effective->GetUserDataFolder());
    return effective->GetScriptEngine();
}

// Type "Script" is built here, and any other type goes to the custom factory entry found for it. A
// script action whose id is not required is skipped and still counts as success.
bool CSkinModelFactory::OnAction(const Containers::IConstNamedAttributes& attributes)
{
    const char* type = attributes.GetValue("type");
    const std::string id = Text(attributes.GetValue("id"));
    if (Text(type) == "Script") {
        IAppScriptEngine* engine = TakeScriptEngine();
        if (engine == nullptr) {
            Message(Core::IMessageLog::Error, "no script engine available, cannot use script actions.");
            return false;
        }
        if (id.empty()) {
            Message(Core::IMessageLog::Error, "cannot create script action, id field is empty");
            return false;
        }
        // The ids the script depends on are exposed even when the action itself turns out not to
        // be required below.
        ExposeIdList(attributes.GetValue("requires"), exposedSet);
        if (requiredSet->IsExposed(id.c_str())) {
            Core::ICommand* command = nullptr;
            if (!itemFlag)
                command = engine->CreateScriptCommand(Text(attributes.GetValue("script")).c_str(), id.c_str(),
                                                      parser->GetCurrentFilePath(), parser->GetCurrentLine() - 1);
            auto* action = new CAction(command, true);
            BindNameAndComment(&action->GetActionInfo(), attributes);
            // A refused action stays the model's and is cut loose with the connections; its published
            // flag comes after it, so the flag lets go of it first.
            if (!model->AddDisconnectableAction(id.c_str(), action, requiredSet, 1))
                model->AddConnection(action, 0);
            BindEnabledAttribute(action, attributes);
            ReadPersistenceFlags(id.c_str(), attributes);
        }
        return true;
    }
    // The result is false both when no entry is found for the type and when the entry fails to
    // create the action. The persistence flags are read in either case.
    CCustomActionFactoryEntry* custom = FindCustomActionEntry(type);
    const bool result = custom != nullptr && custom->CreateAction(attributes);
    ReadPersistenceFlags(id.c_str(), attributes);
    if (custom == nullptr)
        Message(Core::IMessageLog::Error, Text(type) + ": unkown action type");
    return result;
}

// Builds an action around the one function known here, OpenUrl. An id that is not required ends
// the handler with success before function and arg_url are looked at, so mistakes in those two are
// reported only for actions that are wanted.
bool CSkinModelFactory::OnFunctionInvokeAction(const Containers::IConstNamedAttributes& attributes)
{
    const std::string id = Text(attributes.GetValue("id"));
    if (id.empty()) {
        Message(Core::IMessageLog::Error, "Cannot create action, id field is empty.");
        return false;
    }
    if (!requiredSet->IsExposed(id.c_str()))
        return true;
    const std::string function = Text(attributes.GetValue("function"));
    if (function.empty()) {
        Message(Core::IMessageLog::Error, "Cannot create action, 'function' field is empty.");
        return false;
    }
    if (function != "OpenUrl") {
        Message(Core::IMessageLog::Error, function + ": unkown function");
        return false;
    }
    const char* url = attributes.GetValue("arg_url");
    if (url == nullptr) {
        Message(Core::IMessageLog::Error, "Cannot create action, 'arg_url' field is empty.");
        return false;
    }
    auto* command = new COpenUrlFunctionWrapperCommand(log);
    // The command goes to the model before its string is known. The lookup below holds it by plain
    // pointer, so it must still exist when the link commands run.
    model->AddConnection(command, 0);
    const std::string target = url;
    // A quoted value is the URL itself; other text is the id of a string object. For 'abc' the
    // length is 5, so substr(1, 3) drops the quotes and leaves abc.
    if (IsQuotedLiteral(target)) {
        auto* literal = new DataModel::Objects::CConstCaptureString(target.substr(1, target.size() - 2).c_str());
        AddOwnedToModel(*model, literal);
        command->Connect(*literal);
    } else {
        // The string object may not exist yet, so the connection is left to the link command.
        AddLinkCommand(MakeLookupCommand<DataModel::Objects::IConstCaptureString>(
            *objectDictionary, target.c_str(),
            [command](DataModel::Objects::IConstCaptureString& string) { command->Connect(string); }));
    }
    model->AddAction(id.c_str(), new CAction(command, true), requiredSet, 1);
    return true;
}

// Returns true only after a complete read into text. A file that cannot be opened gets its own
// message; every other outcome short of a complete read shares the second one.
bool CSkinModelFactory::LoadScriptFile(const char* path, std::string& text, Core::IMessageLog* messageLog)
{
    const std::string shown = Text(path);
    // Devices, FIFOs and folders are refused before anything is read from them.
    const System::EReadFile read = System::ReadRegularFile(shown.c_str(), kMaxScriptFileBytes, text);
    if (read == System::EReadFile::CannotOpen) {
        Report(messageLog, Core::IMessageLog::Error, "Failed to open file '" + shown + "'");
        return false;
    }
    if (read != System::EReadFile::Read) {
        Report(messageLog, Core::IMessageLog::Error, "Failed to load file '" + shown + "'");
        return false;
    }
    return true;
}

// A script reaches the engine in one of two ways: by its path, or, with preprocess set to "true",
// as a named section of text that is loaded and expanded here.
bool CSkinModelFactory::OnScript(const Containers::IConstNamedAttributes& attributes)
{
    const char* source = attributes.GetValue("src");
    if (source == nullptr) {
        Message(Core::IMessageLog::Error, "SCRIPT: missing mandatory src attribute.");
        return false;
    }
    IAppScriptEngine* engine = TakeScriptEngine();
    if (engine == nullptr) {
        Message(Core::IMessageLog::Warning, "SCRIPT: current engine does not supports scripts.");
        return false;
    }
    if (parentModel != nullptr) {
        Message(Core::IMessageLog::Error, "cannot use SCRIPT tag inside of a collection - tag is ignored.");
        return false;
    }
    ExposeIdList(attributes.GetValue("requires"), exposedSet);
    // src is resolved from the parser's root path, not from the file being parsed at the moment.
    System::CPath path(parser->GetRootFilePath());
    path.Append(source);
    if (Text(attributes.GetValue("preprocess")) != "true")
        return engine->AddScriptFile(path.c_str(), log);
    std::string text;
    // LoadScriptFile has done the reporting by now, and the element counts as handled.
    if (!LoadScriptFile(path.c_str(), text, log))
        return true;
    char* expanded = nullptr;
    parser->PreprocessText(text.c_str(), &expanded);
    // Takes over the expanded text so that it is freed on return, after AddScriptSection has used
    // it.
    const std::unique_ptr<char[]> owned(expanded);
    // The same file may be added more than once, and the count keeps the section names apart: the
    // first use of main.txt ends in main.txt#1, the next in main.txt#2.
    const int count = ++scriptSourceCounts[path.c_str()];
    const std::string section = std::string(path.c_str()) + "#" + std::to_string(count);
    // If the preprocessor gave no text, the file goes in as it was read.
    return engine->AddScriptSection(section.c_str(), expanded != nullptr ? expanded : text.c_str(), log);
}

// Makes one trigger per listed event. They share a single script action and a single condition;
// without a script action, each finds its action through action_id. For event_ids "a;b" two
// triggers are built, one looking up event a and the other event b.
bool CSkinModelFactory::OnActionTrigger(const Containers::IConstNamedAttributes& attributes)
{
    const char* script = attributes.GetValue("script");
    const std::string actionId = Text(attributes.GetValue("action_id"));
    if (actionId.empty() && Text(script).empty()) {
        Message(Core::IMessageLog::Error, "Cannot create action trigger: empty 'action_id' and 'script' attributes.");
        return false;
    }
    const std::string eventIds = Text(attributes.GetValue("event_ids"));
    const std::string eventId = Text(attributes.GetValue("event_id"));
    if (eventIds.empty() && eventId.empty()) {
        Message(Core::IMessageLog::Error, "Cannot create action trigger: 'event_id' field is empty.");
        return false;
    }
    bool result = true;

    CAction* scriptAction = nullptr;
    if (script != nullptr) {
        IAppScriptEngine* engine = TakeScriptEngine();
        if (engine == nullptr) {
            Message(Core::IMessageLog::Error, "no script engine available, cannot use script actions.");
        } else {
            ExposeIdList(attributes.GetValue("requires"), exposedSet);
            Core::ICommand* command = nullptr;
            if (!itemFlag)
                command = engine->CreateScriptCommand(script, nullptr, parser->GetCurrentFilePath(),
                                                      parser->GetCurrentLine() - 1);
            scriptAction = new CAction(command, true);
            // Handed to the model once, before the loop, because several triggers may be given
            // this same action.
            model->AddConnection(scriptAction, 1);
        }
    }

    // Shared rather than owned by one trigger, since each trigger made below gets the same
    // condition.
    std::shared_ptr<DataModel::Objects::CParametrizedCaptureParam> condition;
    if (const char* formula = attributes.GetValue("condition_formula")) {
        Math::TIParametrizedFunction<Math::IConstant>* built = ParseParametrizedConstantFormula(formula);
        if (built == nullptr) {
            Message(Core::IMessageLog::Error, "Cannot create action trigger, invalid condition formula.");
            result = false;
        } else {
            condition = std::make_shared<DataModel::Objects::CParametrizedCaptureParam>(built);
            // The commands bind into the condition, which the triggers keep alive until the model goes.
            DataModel::Objects::AddFormulaBindCommands(*condition, *objectDictionary, linkCommands);
        }
    }

    const bool async = Text(attributes.GetValue("async")) == "true";
    ISkinModel* effective = GetEffectiveModel();
    // event_ids wins when both are given. The chosen value is split either way, so event_id may
    // hold a list too.
    for (const std::string& entry : SplitIdList((!eventIds.empty() ? eventIds : eventId).c_str())) {
        auto* trigger = new CActionTrigger(effective->GetThreadInvoker(), skinCapture);
        // The model gets the trigger before the lookups are queued. Their lambdas hold it by plain
        // pointer, so it must outlive the link commands.
        model->AddLink(trigger, 1);
        trigger->SetAsync(async);
        if (condition)
            trigger->SetCondition(condition);
        if (scriptAction != nullptr) {
            // With a script action at hand nothing has to be looked up, and action_id is not used.
            trigger->SetAction(scriptAction);
        } else {
            AddLinkCommand(MakeLookupCommand<DataModel::Objects::IConstAction>(
                *objectDictionary, actionId.c_str(),
                [trigger](DataModel::Objects::IConstAction& action) { trigger->SetAction(&action); }));
        }
        AddLinkCommand(MakeLookupCommand<Core::IEventProvider>(
            *objectDictionary, entry.c_str(),
            [trigger](Core::IEventProvider& events) { trigger->SetEventProvider(&events); }));
    }
    return result;
}

// An id is mandatory because the timer's event is published under a name made from it.
bool CSkinModelFactory::OnTimer(const Containers::IConstNamedAttributes& attributes)
{
    const std::string id = Text(attributes.GetValue("id"));
    if (id.empty()) {
        Message(Core::IMessageLog::Error, "Cannot create timer, id field is empty.");
        return false;
    }
    auto* timer = new CAppEngineTimer(model->GetTimerProvider());
    // Handed over before its published flags, which the model may keep (even when it refuses their
    // id) and destroys first: they let go of the timer while it still exists.
    AddOwnedToModel(*model, timer);
    BindEnabledAttribute(timer, attributes);
    BindRefreshTimeAttribute(timer, attributes);
    // A timer with the id blink publishes its event as blink.elapsed, the form a trigger's
    // event_ids would name.
    model->AddEvent((id + ".elapsed").c_str(), &timer->GetElapsedEvent(), requiredSet, 0);
    return true;
}

} // namespace Pellit::AppEngine
