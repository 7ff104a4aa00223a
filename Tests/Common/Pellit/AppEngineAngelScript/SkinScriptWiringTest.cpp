// Skin model documents whose scripts run in the real script engine that the model makes through the
// installed default factory.

#include "Common/Pellit/AppEngineAngelScript/ASAppScriptEngine.h"

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace Pellit;
using AppEngine::CSkinModel;
using AppEngine::CSkinModelFactory;
using AppEngine::CSkinParser;
using AppEngineAngelScript::CASAppScriptEngine;

// Gives each test one model with its parser and factory, working in a private folder. The model
// starts with gain at 1, level at 0 and the event tick; tests parse a document, run its actions by
// id and read the parameters.
class SkinScriptWiringTest : public ::testing::Test
{
protected:
    SkinScriptWiringTest() : root(ZMTest::MakePrivateFolder("wiring")), skin(root / "skin"), user(root / "user")
    {
        std::filesystem::create_directories(skin);
        std::filesystem::create_directories(user);
        // This file sits in the parent of both data folders, so `../outside.txt` seen from the
        // skin folder names it.
        std::ofstream(root / "outside.txt") << "secret";
        std::ofstream(skin / "data.txt") << "skin data";
        std::ofstream(user / "settings.txt") << "user data";
        gain = AddParam("gain", 1.0);
        level = AddParam("level", 0.0);
        model.AddEvent("tick", &tick, nullptr, 0);
    }

    // The range 0 to 10 holds every number the tests expect, so the limits play no part in their
    // results. The model gets the object as a plain pointer and nothing here deletes it; the
    // returned pointer lets the test read and set the value.
    DataModel::Objects::CCaptureParam* AddParam(const char* id, double value)
    {
        auto* param = new DataModel::Objects::CCaptureParam();
        param->GetParamInfo().SetMin(0.0);
        param->GetParamInfo().SetMax(10.0);
        param->SetValue(value);
        model.AddCaptureParam(id, param, nullptr, 1);
        return param;
    }

    // Writes the document into the skin folder and parses it from there.
    bool Parse(const std::string& content)
    {
        std::ofstream(skin / "model.xml") << "<MODEL>\n" << content << "\n</MODEL>";
        return factory.ParseModelFile(ZMTest::SystemPath(skin / "model.xml").c_str(), false);
    }

    // Null when the model has no engine yet or one of another type, as dynamic_cast of null gives
    // null; tests check the result before using it.
    CASAppScriptEngine* Engine() { return dynamic_cast<CASAppScriptEngine*>(model.GetExistingScriptEngine()); }

    // A missing action fails the test, but the ASSERT returns from Run alone, so the lines after
    // the call are still executed.
    void Run(const char* id)
    {
        auto* action = Runtime::GetDynamicInterface<DataModel::Objects::IConstAction>(model.GetObjects().Find(id));
        ASSERT_NE(action, nullptr) << id;
        action->Execute();
    }

    void Expose(const char* id) { ASSERT_TRUE(model.AddExposedObject(id, model.GetObjects().Find(id))) << id; }

    bool HasErrors() const
    {
        for (int32_t i = 0; i < log.GetRecordCount(); ++i)
            if (log.GetRecord(i).level == Core::IMessageLog::Error)
                return true;
        return false;
    }

    std::string All() const
    {
        std::string text;
        for (int32_t i = 0; i < log.GetRecordCount(); ++i)
            text += std::string(log.GetRecord(i).text.c_str()) + "\n";
        return text;
    }

    // Declaration order matters: skin and user are initialized from root, and the parser, model
    // and factory take the addresses of members declared before them.
    std::filesystem::path root, skin, user;
    CoreUtilities::CMemMessageLog log;
    Core::CEventProvider tick;
    CSkinParser parser{&log};
    CSkinModel model{nullptr, nullptr, &log};
    CSkinModelFactory factory{&log, &parser, &model};
    DataModel::Objects::CCaptureParam* gain = nullptr;
    DataModel::Objects::CCaptureParam* level = nullptr;
};

// Boost is defined in the library file and called from an action, and the trigger sees what the
// action wrote: gain is 1 + 2 = 3, then tick sets level to 3 * 2 = 6. The library has to be on
// disk before Parse, which reads it through `src`.
TEST_F(SkinScriptWiringTest, ScriptsOfTheDocumentDriveParametersAndReactToEvents)
{
    std::ofstream(skin / "lib.as") << "void Boost(double by) { gain = gain + by; }\n";
    ASSERT_TRUE(Parse("<SCRIPT src='lib.as' requires='gain;level'/>\n"
                      "<ACTION type='Script' id='boost' script='Boost(2);'/>\n"
                      "<ACTION_TRIGGER event_id='tick' script='level = gain * 2;'/>"))
        << All();
    ASSERT_NE(Engine(), nullptr);
    EXPECT_FALSE(HasErrors()) << All();
    Run("boost");
    EXPECT_EQ(gain->GetValue(), 3.0);
    tick.Notify();
    EXPECT_EQ(level->GetValue(), 6.0);
}

// The action stays in the model although its script failed, since Run finds it; executing it must
// leave gain at its first value, 1.
TEST_F(SkinScriptWiringTest, AScriptThatDoesNotCompileIsReportedWithItsPlaceAndDoesNothing)
{
    EXPECT_FALSE(Parse("<ACTION type='Script' id='bad' script='gain = ;' requires='gain'/>"));
    EXPECT_NE(All().find("Error: "), std::string::npos) << All();
    EXPECT_NE(All().find("model.xml(2:"), std::string::npos) << All();
    Run("bad");
    EXPECT_EQ(gain->GetValue(), 1.0);
}

// The numbers tell the branches apart. steal would leave 9 if the file opened and 8 if the open
// returned an error code; climb would leave 7 if it went on after the open. With gain still at 1,
// the exception ended both scripts at that call.
TEST_F(SkinScriptWiringTest, HostileScriptsEndAndReachOnlyTheSkinAndUserDataFolders)
{
    model.SetScriptFolders("", ZMTest::SystemPath(user).c_str());
    const std::string userFile = (user / "settings.txt").string();
    const std::string outside = (root / "outside.txt").string();
    ASSERT_TRUE(
        Parse("<ACTION type='Script' id='hang' script='while (true) { gain += 0; }' requires='gain;level'/>\n"
              "<ACTION type='Script' id='steal' script='file f; if (f.open(\"" +
              outside +
              "\", \"r\") >= 0) gain = 9; else gain = 8;'/>\n"
              "<ACTION type='Script' id='climb' script='file f; f.open(\"../outside.txt\", \"r\"); gain = 7;'/>\n"
              "<ACTION type='Script' id='own' script='file f; if (f.open(\"data.txt\", \"r\") >= 0) gain = 4;'/>\n"
              "<ACTION type='Script' id='user' script='file f; if (f.open(\"" +
              userFile +
              "\", \"r\") >= 0) level = 5;'/>\n"
              "<ACTION type='Script' id='fine' script='level = level + 1;'/>"))
        << All();
    ASSERT_NE(Engine(), nullptr);
    EXPECT_EQ(std::string(model.GetSkinFolder()), ZMTest::SystemPath(skin) + "\\");
    // Set once the engine is known to exist. It bounds the endless loop of hang, which would
    // otherwise not return.
    Engine()->SetExecutionBudget(200000);

    // What the actions raise goes to the model's log.
    log.Clear();
    Run("hang");
    EXPECT_NE(All().find("Exception: Script execution budget exceeded"), std::string::npos) << All();
    // An interrupted script must leave the engine usable: the next action runs normally and takes
    // level from 0 to 1.
    Run("fine");
    EXPECT_EQ(level->GetValue(), 1.0);
    log.Clear();
    Run("steal");
    Run("climb");
    EXPECT_EQ(gain->GetValue(), 1.0); // both ended at the refused open
    // The log was cleared just before the two runs, so this is one record for each of them.
    EXPECT_EQ(log.GetRecordCount(), 2) << All();
    EXPECT_NE(All().find("Exception: File access outside the allowed folders"), std::string::npos) << All();
    Run("own");
    EXPECT_EQ(gain->GetValue(), 4.0);
    Run("user");
    EXPECT_EQ(level->GetValue(), 5.0);
}

TEST_F(SkinScriptWiringTest, ClearingTheModelTearsTheScriptsDownBeforeTheEngine)
{
    ASSERT_TRUE(Parse("<ACTION type='Script' id='set' script='gain = 2;' requires='gain'/>"));
    // Fetched before DisconnectAll and used between it and Clear, while the model still holds the
    // action.
    auto* action = Runtime::GetDynamicInterface<DataModel::Objects::IConstAction>(model.GetObjects().Find("set"));
    ASSERT_NE(action, nullptr);
    model.DisconnectAll();
    action->Execute(); // the engine is reset: the command has no script left
    EXPECT_EQ(gain->GetValue(), 1.0);
    model.Clear();
    EXPECT_EQ(model.GetExistingScriptEngine(), nullptr);
    EXPECT_STREQ(model.GetSkinFolder(), "");

    // The same model builds and runs scripts again.
    gain = AddParam("gain", 1.0);
    level = AddParam("level", 0.0);
    ASSERT_TRUE(Parse("<ACTION type='Script' id='set' script='gain = 2;' requires='gain'/>")) << All();
    Run("set");
    EXPECT_EQ(gain->GetValue(), 2.0);
}

TEST_F(SkinScriptWiringTest, ClosingTheModelAgainForLaterSnippetsKeepsTheEarlierScriptsBound)
{
    // A skin closes its model once at the MODEL element and again after its user interface.
    ASSERT_TRUE(Parse("<PARAM id='red' min='0' max='1' default='1'/>\n"
                      "<ACTION type='Script' id='copy' requires='red;gain' script='gain = red;'/>"))
        << All();
    ASSERT_NE(Engine(), nullptr);
    // The snippet is created after the first close and bound by the CloseModel below; it then
    // gives 1 * 4 = 4. As a local it is destroyed before the fixture's model and engine.
    std::unique_ptr<Core::ICommand> later(Engine()->CreateScriptCommand("gain = red * 4;", nullptr, "skin.xml", 9));
    ASSERT_TRUE(factory.CloseModel()) << All();
    Run("copy");
    EXPECT_EQ(gain->GetValue(), 1.0) << All();
    later->Execute();
    EXPECT_EQ(gain->GetValue(), 4.0) << All();
    EXPECT_FALSE(HasErrors()) << All();
}

// knob.visible at 3 gives gain 3 + 1 = 4, and once it is set to 6, without another close, gain
// becomes 7: a script reads the live value at each run. red.pushed at 5 gives level 6 and is then
// written as 2.
TEST_F(SkinScriptWiringTest, LaterSnippetsSeeObjectsExposedAfterTheFirstClose)
{
    ASSERT_TRUE(Parse("<PARAM id='red' min='0' max='1' default='1'/>\n"
                      "<ACTION type='Script' id='copy' requires='red;gain;level' script='gain = red;'/>"))
        << All();
    ASSERT_NE(Engine(), nullptr);
    // The user interface publishes its own objects, a new root and one under a root the scripts know.
    DataModel::Objects::CCaptureParam* late = AddParam("knob.visible", 3.0);
    DataModel::Objects::CCaptureParam* nested = AddParam("red.pushed", 5.0);
    Expose("knob.visible");
    Expose("red.pushed");
    std::unique_ptr<Core::ICommand> later(
        Engine()->CreateScriptCommand("gain = knob.visible + 1;", nullptr, "skin.xml", 9));
    std::unique_ptr<Core::ICommand> under(
        Engine()->CreateScriptCommand("level = red.pushed + 1; red.pushed = 2;", nullptr, "skin.xml", 10));
    ASSERT_TRUE(factory.CloseModel()) << All();
    EXPECT_FALSE(HasErrors()) << All();
    later->Execute();
    EXPECT_EQ(gain->GetValue(), 4.0) << All();
    late->SetValue(6.0);
    later->Execute();
    EXPECT_EQ(gain->GetValue(), 7.0) << All();
    under->Execute();
    EXPECT_EQ(level->GetValue(), 6.0) << All();
    EXPECT_EQ(nested->GetValue(), 2.0);
    // gain was 7, so a 1 has to come from copy reading red again: writing red.pushed did not touch
    // red itself.
    Run("copy");
    EXPECT_EQ(gain->GetValue(), 1.0) << All();
}

TEST_F(SkinScriptWiringTest, IdsPublishedLaterUnderKnownObjectsAreReachedAtEveryLaterClose)
{
    ASSERT_TRUE(Parse("<PARAM id='red' min='0' max='1' default='1'/>\n"
                      "<PARAM id='blue' min='0' max='1' default='0'/>\n"
                      "<PARAM id='panel.width' min='0' max='10' default='3'/>\n"
                      "<ACTION type='Script' id='copy' requires='red;blue;panel.width;gain;level' "
                      "script='gain = red + blue + panel.width;'/>"))
        << All();
    ASSERT_NE(Engine(), nullptr);
    // Two objects of one shared script type gain the same member; an object gains a member with
    // members of its own, and a string.
    DataModel::Objects::CCaptureParam* redPushed = AddParam("red.pushed", 5.0);
    AddParam("blue.pushed", 7.0);
    AddParam("panel.frame.width", 4.0);
    auto* title = new DataModel::Objects::CCaptureString();
    title->SetValue("old");
    ASSERT_TRUE(model.AddString("panel.title", title, nullptr, 1));
    // The ids are exposed before the snippets that name them are created, and both happen before
    // the close that compiles them.
    for (const char* id : {"red.pushed", "blue.pushed", "panel.frame.width", "panel.title"})
        Expose(id);
    // level = 5 + 7 - 4 = 8, then red.pushed = 5 + 2 = 7. red and blue share a script type, yet
    // each `pushed` has to be read from its own object.
    std::unique_ptr<Core::ICommand> second(
        Engine()->CreateScriptCommand("level = red.pushed + blue.pushed - panel.frame.width; red.pushed += 2; "
                                      "panel.title = panel.title + \"er\";",
                                      nullptr, "skin.xml", 9));
    ASSERT_TRUE(factory.CloseModel()) << All();
    second->Execute();
    EXPECT_EQ(level->GetValue(), 8.0) << All();
    EXPECT_EQ(redPushed->GetValue(), 7.0);
    EXPECT_STREQ(title->GetValue(), "older");

    // A third close reaches below the member the second one added.
    DataModel::Objects::CCaptureParam* depth = AddParam("panel.frame.depth", 2.0);
    Expose("panel.frame.depth");
    // level = 2 + 4 = 6: panel.frame.width came with the second close and panel.frame.depth comes
    // with this one, under the same panel.frame. The script then sets depth to 1.
    std::unique_ptr<Core::ICommand> third(Engine()->CreateScriptCommand(
        "level = panel.frame.depth + panel.frame.width; panel.frame.depth = 1;", nullptr, "skin.xml", 10));
    // An object of the shared type without the member ends the script without touching anything.
    std::unique_ptr<Core::ICommand> stranger(
        Engine()->CreateScriptCommand("level = gain.pushed;", nullptr, "skin.xml", 11));
    ASSERT_TRUE(factory.CloseModel()) << All();
    // Checked before stranger runs: that snippet compiles, because gain has the type that gained
    // `pushed`, and it fails at run time instead. level then keeps the 6 that third wrote.
    EXPECT_FALSE(HasErrors()) << All();
    third->Execute();
    EXPECT_EQ(level->GetValue(), 6.0) << All();
    EXPECT_EQ(depth->GetValue(), 1.0);
    stranger->Execute();
    EXPECT_EQ(level->GetValue(), 6.0) << All();

    // The first scripts keep their proxies.
    Run("copy");
    // 1 + 0 + 3 = 4: red, blue and panel.width as the document set them, unchanged by the two
    // later closes.
    EXPECT_EQ(gain->GetValue(), 4.0) << All();
}

} // namespace
