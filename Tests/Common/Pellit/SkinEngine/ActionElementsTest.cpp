/*
 * Feeds short skin model snippets to a model factory and checks what the action, trigger, timer
 * and script elements build, log and run. Commands and the recording script engine append to one
 * shared journal, so a test parses, notifies an event, ticks the timers or executes an action, and
 * then compares the journal with the runs it expects. Refusals show up in the parse result and in
 * the message log instead. The fixture registers a few events and objects before any snippet is
 * parsed, and the snippets refer to them by id. The later tests add a custom action type and
 * models read from disk with their scripts beside them.
 */
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/ModelRuntimeObjects.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/RecordingScriptEngine.h"
#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"
#include "Support/TestPaths.h"

using namespace Pellit;
using namespace Pellit::AppEngine;
using DataModel::Objects::CAction;

namespace {

using ZMTest::CJournalCommand;
using ZMTest::CRecordingEngine;
using ZMTest::CRecordingFactory;
using ZMTest::Journal;

// The engine and the objects the elements refer to; a base of the fixture so that they outlive the model.
struct ActionElementsObjects
{
    // Declared first because the engine factory below is built from it, and members are
    // initialised in declaration order.
    Journal journal;
    CRecordingFactory engines{journal};
    Core::CEventProvider a, b, c;
    // Both pointers stay null until the fixture's constructor body has run; nothing here deletes
    // the objects.
    DataModel::Objects::CCaptureParam* p = nullptr;
    DataModel::Objects::CCaptureString* url = nullptr;
};

// The order of the bases matters: they are destroyed in reverse, so the model in the second base
// goes while the journal and the events are still there. Swapping them would leave the model
// pointing at dead events.
class ActionElementsTest : public ActionElementsObjects, public ZMTest::SkinModelFactoryFixture
{
protected:
    ActionElementsTest()
    {
        for (auto [id, events] : {std::pair{"a", &a}, std::pair{"b", &b}, std::pair{"c", &c}})
            model.AddEvent(id, events, nullptr, 0);
        // Each run of this action appends "act" to the journal, which is how the tests count runs.
        model.AddAction("act", new CAction(new CJournalCommand(journal, "act"), true), nullptr, 1);
        // As left here, p satisfies a condition formula of just 'p'; a test has to set it to 0 to
        // block the trigger.
        p = AddParam("p", -10.0, 10.0, 1.0);
        url = AddString("url", "ftp://from.string");
    }

    // A test has no script engine unless it calls this before parsing, and some tests depend on
    // its absence.
    void UseRecordingEngine() { factory.SetScriptEngineFactory(&engines); }

    // Hides the inherited Parse to empty the log first, so that Messages() afterwards covers this
    // parse alone. The model is not cleared here; tests that need that call model.Clear()
    // themselves.
    bool Parse(const std::string& content)
    {
        log.Clear();
        return TSkinModelFactoryFixture::Parse(content);
    }

    // Executes an action directly, without a trigger. It returns false only when no action has the
    // id, so a missing action cannot be mistaken for one that ran without effect.
    bool Run(const char* id)
    {
        auto* action = Find<DataModel::Objects::IConstAction>(id);
        if (action == nullptr)
            return false;
        action->Execute();
        return true;
    }
};

TEST_F(ActionElementsTest, EachRefusedElementLogsItsOwnTextAndFailsThePass)
{
    struct Case
    {
        const char* content;
        // Whether an engine is set for the case. A script action with an id but no engine is
        // refused for the lack of an engine, so the cases about its other attributes need one.
        bool engine;
        // The severity at which the text must appear. A SCRIPT element without an engine only logs
        // a warning, yet the parse still fails.
        uint32_t level;
        const char* text;
    };
    const uint32_t error = Core::IMessageLog::Error;
    // Type and function names are matched by exact case: 'script' and 'openurl' are refused where
    // 'Script' and 'OpenUrl' get further. The refused name is put before the colon, so an ACTION
    // without a type gives a text that starts with the colon.
    const Case cases[] = {
        {"<ACTION type='script' id='x'/>", true, error, "script: unkown action type"},
        {"<ACTION id='x'/>", true, error, ": unkown action type"},
        {"<ACTION type='Script' id='x'/>", false, error, "no script engine available, cannot use script actions."},
        {"<ACTION type='Script' script='p = 1;'/>", true, error, "cannot create script action, id field is empty"},
        {"<FUNCTION_INVOKE_ACTION function='OpenUrl' arg_url='u'/>", false, error,
         "Cannot create action, id field is empty."},
        {"<FUNCTION_INVOKE_ACTION id='x' arg_url='u'/>", false, error,
         "Cannot create action, 'function' field is empty."},
        {"<FUNCTION_INVOKE_ACTION id='x' function='openurl' arg_url='u'/>", false, error, "openurl: unkown function"},
        {"<FUNCTION_INVOKE_ACTION id='x' function='OpenUrl'/>", false, error,
         "Cannot create action, 'arg_url' field is empty."},
        {"<SCRIPT preprocess='true'/>", true, error, "SCRIPT: missing mandatory src attribute."},
        {"<SCRIPT src='s.as'/>", false, Core::IMessageLog::Warning,
         "SCRIPT: current engine does not supports scripts."},
        {"<ACTION_TRIGGER event_id='a' action_id='' script=''/>", true, error,
         "Cannot create action trigger: empty 'action_id' and 'script' attributes."},
        {"<ACTION_TRIGGER action_id='act' event_ids=''/>", true, error,
         "Cannot create action trigger: 'event_id' field is empty."},
        {"<ACTION_TRIGGER action_id='act' event_id='a' condition_formula='p +'/>", true, error,
         "Cannot create action trigger, invalid condition formula."},
        {"<TIMER refresh_time_ms='20'/>", false, error, "Cannot create timer, id field is empty."},
    };
    for (const Case& c : cases) {
        // Several cases reuse the id 'x', so each one starts from a cleared model.
        model.Clear();
        // Null takes the engine away again; otherwise one set for an earlier case would still be
        // there.
        factory.SetScriptEngineFactory(c.engine ? &engines : nullptr);
        EXPECT_FALSE(Parse(c.content)) << c.content;
        const auto texts = Messages(c.level);
        // Looks for the text anywhere in the list, so further messages at the same level do not
        // fail the case.
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end()) << c.content;
    }
    // An action of no known type still applies its persistence flags.
    EXPECT_FALSE(Parse("<ACTION id='kept' exposed='true'/>"));
    EXPECT_TRUE(model.GetExposedSet().IsExposed("kept"));
}

// Follows one script action from its attributes through the engine's build steps to its execution.
TEST_F(ActionElementsTest, AScriptActionRunsTheEngineCommandForItsIdAndCarriesItsAttributes)
{
    UseRecordingEngine();
    ASSERT_TRUE(Parse("\n\n<ACTION type='Script' id='go' script='this = 1;' requires='p;url' name='Go' comment='c' "
                      "enabled='false' exposed='true' persistent='true'/>"));
    CRecordingEngine* engine = engines.last;
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->snippets.size(), 1u);
    EXPECT_EQ(engine->snippets[0].code, "this = 1;");
    EXPECT_EQ(engine->snippets[0].thisName, "go");
    EXPECT_EQ(engine->snippets[0].line, 2); // zero-based: the element is on the third line
    // The ids in 'requires' are split at ';' and each named object becomes exposed, here p and
    // url.
    EXPECT_TRUE(model.GetExposedSet().IsExposed("p"));
    EXPECT_TRUE(model.GetExposedSet().IsExposed("url"));
    EXPECT_NE(model.GetExposedObjects().Find("go"), nullptr);
    EXPECT_NE(model.GetPersistentObjects().Find("go"), nullptr);
    // One parse takes the engine through each of the three steps exactly once.
    EXPECT_EQ(engine->prepares, 1);
    EXPECT_EQ(engine->builds, 1);
    EXPECT_EQ(engine->compiles, 1);
    const auto infos = Messages(Core::IMessageLog::Info);
    for (const char* step : {"Pre-Compiling Script Model...", "Building Script Model...", "Compiling Scripts..."})
        EXPECT_NE(std::find(infos.begin(), infos.end(), step), infos.end()) << step;

    auto* action = Find<DataModel::Objects::IConstAction>("go");
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(action->GetInfo().GetName(), "Go");
    EXPECT_FALSE(action->IsEnabled());
    // A cast to a reference throws std::bad_cast instead of giving null, so an action that lacks
    // this interface fails the test here.
    dynamic_cast<DataModel::Objects::IAction&>(*action).SetEnabled(true);
    action->Execute();
    // The recorded engine command journals the code of its snippet, which ties the executed action
    // to the script it was parsed with.
    EXPECT_EQ(journal, Journal{"this = 1;"});
}

TEST_F(ActionElementsTest, AnUnreferencedScriptActionIsNotMadeAndAModelWithoutScriptsNeverMakesAnEngine)
{
    UseRecordingEngine();
    // With true as the second argument, a script action that nothing refers to is left out of the
    // model. The engine is still made, but it receives no snippet.
    ASSERT_TRUE(factory.ParseModelBuffer("<MODEL><ACTION type='Script' id='lonely' script='x'/></MODEL>", true));
    EXPECT_EQ(model.GetObjects().Find("lonely"), nullptr);
    ASSERT_NE(engines.last, nullptr);
    EXPECT_TRUE(engines.last->snippets.empty());

    // A separate model and factory, so that nothing from the first parse counts. The factory holds
    // the model's address and is declared after it, so it is destroyed first.
    CSkinModel plain(&timers, nullptr, &log);
    CSkinModelFactory plainFactory(&log, &parser, &plain);
    plainFactory.SetScriptEngineFactory(&engines);
    // Reset so that a pointer found here after the next parse could only come from that parse.
    engines.last = nullptr;
    log.Clear();
    ASSERT_TRUE(plainFactory.ParseModelBuffer("<MODEL><TIMER id='t'/></MODEL>", false));
    EXPECT_EQ(engines.last, nullptr);
    const auto infos = Messages(Core::IMessageLog::Info);
    EXPECT_EQ(std::find(infos.begin(), infos.end(), "Compiling Scripts..."), infos.end());
}

TEST_F(ActionElementsTest, TriggersOfSeveralEventsShareOneConditionAndRunTheAction)
{
    // Both event attributes are given, but only a and b are wired up: the three notifications
    // below produce two runs.
    ASSERT_TRUE(Parse("<ACTION_TRIGGER action_id='act' event_id='c' event_ids='a;b' condition_formula='p'/>"));
    a.Notify();
    b.Notify();
    c.Notify(); // event_ids wins over event_id
    EXPECT_EQ(journal, (Journal{"act", "act"}));
    // The condition holds for any value tried here except zero: 0.5 lets a's notification through
    // as the third run, and 0.0 then blocks b's.
    p->SetValue(0.5);
    a.Notify();
    p->SetValue(0.0);
    b.Notify();
    EXPECT_EQ(journal, (Journal{"act", "act", "act"}));
}

TEST_F(ActionElementsTest, AScriptTriggerUsesTheScriptWithoutThisAndIgnoresTheActionId)
{
    UseRecordingEngine();
    ASSERT_TRUE(Parse("<ACTION_TRIGGER action_id='act' event_id='a' script=''/>"));
    ASSERT_NE(engines.last, nullptr);
    ASSERT_EQ(engines.last->snippets.size(), 1u);
    // A trigger's script belongs to no action, so it is recorded without a name for 'this',
    // whereas a script action passes its own id.
    EXPECT_EQ(engines.last->snippets[0].thisName, "(null)");
    a.Notify();
    // One notification gives one entry. Had the action run as well, or instead, "act" would be in
    // the journal.
    EXPECT_EQ(journal, Journal{""});
}

TEST_F(ActionElementsTest, AScriptTriggerWithoutEngineFallsBackToTheActionAndUnknownIdsFailAtClose)
{
    // With no engine set, the script attribute does not fail the parse; the trigger uses its
    // action_id instead.
    EXPECT_TRUE(Parse("<ACTION_TRIGGER action_id='act' event_id='a' script='x'/>"));
    a.Notify();
    EXPECT_EQ(journal, Journal{"act"});

    model.Clear();
    // The id is well formed but names no object, so the trigger cannot be resolved and the whole
    // parse fails.
    EXPECT_FALSE(Parse("<ACTION_TRIGGER action_id='none' event_id='a'/>"));
    const auto errors = Messages(Core::IMessageLog::Error);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "none: Unknown identifier (object does not exist)."),
              errors.end());
}

TEST_F(ActionElementsTest, AnOpenUrlActionFollowsItsLiteralOrItsStringObject)
{
    // The inner quotes decide the meaning of arg_url: a quoted value is the address itself, an
    // unquoted one is the id of a string object.
    ASSERT_TRUE(Parse("<FUNCTION_INVOKE_ACTION id='lit' function='OpenUrl' arg_url=\"'ftp://literal'\"/>"
                      "<FUNCTION_INVOKE_ACTION id='obj' function='OpenUrl' arg_url='url'/>"));
    // Neither address is one the launch service may open, so each run shows up as one refusal.
    log.Clear();
    ASSERT_TRUE(Run("lit"));
    ASSERT_TRUE(Run("obj"));
    EXPECT_EQ(Messages(Core::IMessageLog::Error).size(), 2u);
    // Once disconnected, the action is still found and executed, but it logs no refusal any more.
    model.DisconnectAll();
    log.Clear();
    ASSERT_TRUE(Run("obj"));
    EXPECT_TRUE(Messages(Core::IMessageLog::Error).empty());
}

TEST_F(ActionElementsTest, ADisabledTimerTicksOnlyOnceItsPublishedFlagTurnsItOn)
{
    ASSERT_TRUE(Parse("<TIMER id='t' refresh_time_ms='25' enabled='false'/>"
                      "<ACTION_TRIGGER action_id='act' event_id='t.elapsed'/>"));
    // Being disabled, the timer has not been registered with the timer service, although its
    // 'enabled' and 'elapsed' objects can already be referred to.
    EXPECT_TRUE(timers.timers.empty());
    auto* enabled = Find<DataModel::Objects::ICaptureParam>("t.enabled");
    ASSERT_NE(enabled, nullptr);
    // Writing to the published parameter is enough to register the timer, with the period taken
    // from refresh_time_ms.
    enabled->SetValue(1.0);
    ASSERT_EQ(timers.timers.size(), 1u);
    EXPECT_EQ(timers.timers[0].period, 25);
    timers.Tick();
    timers.Tick();
    EXPECT_EQ(journal, (Journal{"act", "act"}));
}

TEST_F(ActionElementsTest, ATimerUnderADuplicateIdOutlivesItsRefusedFlagsAtClear)
{
    // Under ASan: the refused "t.enabled" of the second timer is kept by the model and must let go of
    // its timer before the timer goes.
    Parse("<TIMER id='t' refresh_time_ms='25'/><TIMER id='t' refresh_time_ms='30' enabled='true'/>");
    // The parse result is left unchecked; the logged error shows that the duplicate was noticed.
    EXPECT_FALSE(Messages(Core::IMessageLog::Error).empty());
    // Both timers are running, the second one too, even though its id was already taken.
    EXPECT_EQ(timers.timers.size(), 2u);
    model.Clear();
    EXPECT_TRUE(timers.timers.empty());
}

TEST_F(ActionElementsTest, ATimerNothingRefersToIsStillMadeAndRuns)
{
    // The same true argument that leaves out an unreferenced script action does not leave out a
    // timer.
    ASSERT_TRUE(factory.ParseModelBuffer("<MODEL><TIMER id='u' refresh_time_ms='30'/></MODEL>", true));
    ASSERT_EQ(timers.timers.size(), 1u);
    EXPECT_EQ(timers.timers[0].period, 30);
    EXPECT_NE(model.GetObjects().Find("u.elapsed"), nullptr);
}

// A custom action that records what it found when connected and counts its runs.
class CRecordingCustomAction : public ICustomAction
{
public:
    // Keeps only a reference, so the journal must outlive every action made with it.
    explicit CRecordingCustomAction(Journal& journal) : journal(journal) {}
    // Hands back the log it replaces, which is null on the first call.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* newLog) override
    {
        Core::IMessageLog* previous = log;
        log = newLog;
        return previous;
    }
    // Succeeds only if the model it is connected to contains "p". The journal entry tells the two
    // outcomes apart.
    bool Connect(IAppModelConnect& connect) override
    {
        const bool found = connect.FindObject("p") != nullptr;
        journal.push_back(found ? "connected" : "missing");
        return found;
    }
    void Disconnect() override { journal.push_back("disconnected"); }
    void Execute() override { journal.push_back("custom"); }

private:
    Journal& journal;
    Core::IMessageLog* log = nullptr;
};

class CRecordingCustomFactory : public ICustomActionFactory
{
public:
    explicit CRecordingCustomFactory(Journal& journal) : journal(journal) {}
    Core::IMessageLog* SetMessageLog(Core::IMessageLog*) override { return nullptr; }
    // Ignores the attributes. The id, name and flags the test checks are therefore applied by the
    // model factory, not by the custom action.
    ICustomAction* Create(const Containers::IConstNamedAttributes&) const override
    {
        return new CRecordingCustomAction(journal);
    }
    Journal& journal;
};

TEST_F(ActionElementsTest, ACustomActionTypeMakesItsActionThroughTheRegisteredFactory)
{
    ASSERT_TRUE(factory.RegisterCustomActionFactory("dialog", new CRecordingCustomFactory(journal), true));
    ASSERT_TRUE(Parse("<ACTION type='dialog' id='open' name='Open' persistent='true' exposed='true'/>"));
    EXPECT_EQ(journal, Journal{"connected"});
    EXPECT_NE(model.GetExposedObjects().Find("open"), nullptr);
    // Drops the "connected" entry so that the run below stands alone.
    journal.clear();
    ASSERT_TRUE(Run("open"));
    EXPECT_EQ(journal, Journal{"custom"});
    EXPECT_STREQ(Find<DataModel::Objects::IConstAction>("open")->GetInfo().GetName(), "Open");

    EXPECT_FALSE(Parse("<ACTION type='dialog'/>"));
    const auto errors = Messages(Core::IMessageLog::Error);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Cannot create action of type dialog: id field is empty."),
              errors.end());
    // The model is cleared before the journal, so that whatever the old action journals while
    // going away is wiped too.
    model.Clear();
    journal.clear();
    ASSERT_TRUE(factory.ParseModelBuffer("<MODEL><ACTION type='dialog' id='unused'/></MODEL>", true));
    EXPECT_EQ(model.GetObjects().Find("unused"), nullptr);
    // Only the pre-parse's throw-away action looked its objects up, and it let go of them.
    EXPECT_EQ(journal, (Journal{"missing", "disconnected"}));
}

// A model file with its scripts beside it, parsed from disk.
class ScriptElementTest : public ActionElementsTest
{
protected:
    ScriptElementTest() : folder(ZMTest::MakePrivateFolder("scripts"))
    {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before any parse. With V defined as 7, preprocessing turns it into "int v = 7;".
        std::ofstream(folder / "lib.as") << "int v = $V$;";
        factory.GetDefines().SetValue("V", "7");
        UseRecordingEngine();
    }

    // Writes the model next to the scripts, so a relative src is looked up in the same folder.
    // Each call overwrites the previous model file.
    bool ParseFile(const std::string& content)
    {
        std::ofstream(folder / "model.xml") << "<MODEL>" << content << "</MODEL>";
        log.Clear();
        return factory.ParseModelFile(ZMTest::SystemPath(folder / "model.xml").c_str(), false);
    }

    std::string Path(const char* name) { return ZMTest::SystemPath(folder / name); }

    std::filesystem::path folder;
};

TEST_F(ScriptElementTest, PreprocessedSourcesCountTheirInclusionsAndPlainOnesGoToTheEngine)
{
    ASSERT_TRUE(ParseFile("<SCRIPT src='lib.as' preprocess='true' requires='p'/>"
                          "<SCRIPT src='lib.as' preprocess='true'/><SCRIPT src='lib.as' preprocess='true'/>"
                          "<SCRIPT src='lib.as'/>"));
    CRecordingEngine* engine = engines.last;
    ASSERT_NE(engine, nullptr);
    const std::string path = Path("lib.as");
    // A section is recorded as path, '#', inclusion number, '=' and code. Three preprocessed
    // inclusions of one file thus give #1 to #3, while the plain element hands the engine just the
    // path.
    EXPECT_EQ(engine->sections,
              (std::vector<std::string>{path + "#1=int v = 7;", path + "#2=int v = 7;", path + "#3=int v = 7;"}));
    EXPECT_EQ(engine->files, std::vector<std::string>{path});
    EXPECT_TRUE(model.GetExposedSet().IsExposed("p"));
    EXPECT_EQ(std::string(model.GetSkinFolder()), ZMTest::SystemPath(folder) + "\\");

    // A second parse counts from 1 again; the engine's answer is the plain element's result.
    engine->fileResult = false;
    // The same engine serves the next parse and keeps what it recorded, so the old sections must
    // go first.
    engine->sections.clear();
    EXPECT_FALSE(ParseFile("<SCRIPT src='lib.as' preprocess='true'/><SCRIPT src='lib.as'/>"));
    EXPECT_EQ(engine->sections, std::vector<std::string>{path + "#1=int v = 7;"});
}

TEST_F(ScriptElementTest, AMissingPreprocessedSourceIsReportedButDoesNotFail)
{
    EXPECT_TRUE(ParseFile("<SCRIPT src='gone.as' preprocess='true'/>"));
    const auto errors = Messages(Core::IMessageLog::Error);
    EXPECT_EQ(errors, std::vector<std::string>{"Failed to open file '" + Path("gone.as") + "'"});
    // A folder in place of the file gets past opening and fails at reading, which has its own
    // message.
    std::filesystem::create_directories(folder / "sub.as");
    EXPECT_TRUE(ParseFile("<SCRIPT src='sub.as' preprocess='true'/>"));
    const auto loadErrors = Messages(Core::IMessageLog::Error);
    EXPECT_NE(std::find(loadErrors.begin(), loadErrors.end(), "Failed to load file '" + Path("sub.as") + "'"),
              loadErrors.end());
    std::ofstream(folder / "empty.as").flush();
    EXPECT_TRUE(ParseFile("<SCRIPT src='empty.as' preprocess='true'/>"));
    // An empty file still yields a section with no code, while the two sources that failed left
    // none.
    EXPECT_EQ(engines.last->sections, std::vector<std::string>{Path("empty.as") + "#1="});
}

TEST_F(ScriptElementTest, ACollectionItemRefusesScripts)
{
    CSkinModel item(&timers, nullptr, &log);
    CSkinParser itemParser(&log);
    // The fourth argument, the outer model, makes this the factory of a collection item. No engine
    // is set either, yet the error is about the collection, so that check comes before the one for
    // an engine.
    CSkinModelFactory itemFactory(&log, &itemParser, &item, &model);
    log.Clear();
    EXPECT_FALSE(itemFactory.ParseModelBuffer("<MODEL><SCRIPT src='lib.as'/></MODEL>", false));
    const auto errors = Messages(Core::IMessageLog::Error);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "cannot use SCRIPT tag inside of a collection - tag is ignored."),
              errors.end());
}

} // namespace
