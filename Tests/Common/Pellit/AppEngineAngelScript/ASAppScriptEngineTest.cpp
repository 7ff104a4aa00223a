/*
 * Checks the life of script snippets that a skin engine turns into commands. A snippet's "this" is
 * replaced by the id of its object, and the command does nothing until the model is prepared and
 * built and the scripts are compiled. Snippets created later wait for another compile, and
 * Disconnect makes existing commands inert, though their callers still own them. Failures at
 * compile time or run time stay with the snippet that caused them.
 */
#include "Common/Pellit/AppEngineAngelScript/ASAppScriptEngine.h"

#include "Common/Pellit/AppEngineAngelScript/ScriptModelFixture.h"

#include <memory>

namespace {

using Pellit::AppEngineAngelScript::CASAppScriptEngine;
using Pellit::AppEngineAngelScript::CASAppScriptEngineFactory;
using Pellit::AppEngineAngelScript::SubstituteThis;
using ZMTest::CountingCommand;

TEST(SubstituteThisTest, ReplacesOnlyWholeWords)
{
    struct Case
    {
        const char* code;
        const char* expected;
    };
    // The replacement works on text alone, so strings and comments change too. A letter, digit or
    // underscore next to the word blocks it, as in this_1, while the "+" in "this+1" ends the word
    // and lets it through.
    const Case cases[] = {
        {"this = 0.5;", "knob1 = 0.5;"},
        {"thisValue = myThis + this_1;", "thisValue = myThis + this_1;"},
        {"this.inner = this+1;", "knob1.inner = knob1+1;"},
        {"print(\"this\"); // this", "print(\"knob1\"); // knob1"},
        {"thisthis this", "thisthis knob1"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituteThis(c.code, "knob1"), c.expected) << c.code;
}

TEST(ASAppScriptEngineFactoryTest, CreatesAReadyEngine)
{
    std::unique_ptr<Pellit::AppEngine::IAppScriptEngine> created(CASAppScriptEngineFactory::Create());
    ASSERT_NE(created, nullptr);
    // The engine accepts a library without a call to Init here, unlike the fixture's engine, which
    // is initialised in SetUp.
    EXPECT_TRUE(created->RequireLibrary("OpenGL"));
}

class ASAppScriptEngineTest : public ZMTest::ScriptModelFixture
{
protected:
    void SetUp() override
    {
        ZMTest::ScriptModelFixture::SetUp();
        ASSERT_TRUE(skin.Init());
    }
    void TearDown() override
    {
        skin.Disconnect();
        ZMTest::ScriptModelFixture::TearDown();
    }

    // The order matters: the model's types and objects must be known to the script engine before
    // snippets naming them can compile. A failed ASSERT leaves this helper but not the test that
    // called it.
    void CompleteModel()
    {
        ASSERT_TRUE(skin.PrepareScriptModel(*this));
        ASSERT_TRUE(skin.BuildScriptModel(*this));
        ASSERT_TRUE(skin.CompileScripts(&log)) << log.All();
    }

    CASAppScriptEngine skin{&log};
};

TEST_F(ASAppScriptEngineTest, SnippetsDriveTheModelOnceCompiled)
{
    auto& knob = AddParam("knob1");
    auto& other = AddParam("other");
    CountingCommand command;
    AddAction("act", command);
    ASSERT_TRUE(skin.AddScriptSection("skin.as#1", "void Nudge(Pl::Param@ p) { p += 1; }", &log));
    std::unique_ptr<Pellit::Core::ICommand> set(skin.CreateScriptCommand("this = 0.5; act();", "knob1", "skin.xml", 9));
    // An empty id suits a snippet that does not use "this".
    std::unique_ptr<Pellit::Core::ICommand> nudge(skin.CreateScriptCommand("Nudge(other);", "", "skin.xml", 12));
    set->Execute(); // before the compile it does nothing
    EXPECT_EQ(knob.GetValue(), 0.0);
    CompleteModel();
    set->Execute();
    nudge->Execute();
    nudge->Execute();
    EXPECT_EQ(knob.GetValue(), 0.5);
    // Two runs of Nudge add 1 each through the handle, so the script function changes the model's
    // own parameter.
    EXPECT_EQ(other.GetValue(), 2.0);
    EXPECT_EQ(command.runs, 1);
}

TEST_F(ASAppScriptEngineTest, LaterSnippetsWaitForTheNextCompileAndTheModuleBuildsOnce)
{
    auto& knob = AddParam("knob1");
    CompleteModel();
    // Created after the compile, so it stays inert until CompileScripts is called again.
    std::unique_ptr<Pellit::Core::ICommand> later(skin.CreateScriptCommand("this = 3;", "knob1", "skin.xml", 20));
    later->Execute();
    EXPECT_EQ(knob.GetValue(), 0.0);
    // A section added after the build is never built: a snippet calling it does not compile.
    ASSERT_TRUE(skin.AddScriptSection("late.as", "void Late() { knob1 = 9; }", &log));
    std::unique_ptr<Pellit::Core::ICommand> late(skin.CreateScriptCommand("Late();", "", "skin.xml", 21));
    EXPECT_FALSE(skin.CompileScripts(&log));
    EXPECT_TRUE(log.Contains("skin.xml(22:")) << log.All();
    // The failed compile of one snippet does not hold back the other: this one now sets 3, while
    // the uncompiled one leaves the value alone instead of setting 9.
    later->Execute();
    late->Execute();
    EXPECT_EQ(knob.GetValue(), 3.0);
}

TEST_F(ASAppScriptEngineTest, CommandsOutlivingOrPrecedingTheEngineAreSafe)
{
    auto& knob = AddParam("knob1");
    std::unique_ptr<Pellit::Core::ICommand> dropped(skin.CreateScriptCommand("this = 1;", "knob1", "s", 1));
    // The engine must keep nothing that points to a command deleted while its compile is pending.
    dropped.reset(); // the caller drops it before the compile
    std::unique_ptr<Pellit::Core::ICommand> pendingOne(skin.CreateScriptCommand("this = 2;", "knob1", "s", 2));
    skin.Disconnect();
    pendingOne->Execute();
    EXPECT_EQ(knob.GetValue(), 0.0);

    // The same engine object can be initialised again after Disconnect. TearDown disconnects it
    // once more, so a repeated call has to be harmless.
    ASSERT_TRUE(skin.Init());
    std::unique_ptr<Pellit::Core::ICommand> compiled(skin.CreateScriptCommand("this = 4;", "knob1", "s", 3));
    CompleteModel();
    compiled->Execute();
    EXPECT_EQ(knob.GetValue(), 4.0);
    // Reset so that a run after Disconnect would show up as 4.
    knob.SetValue(0.0);
    skin.Disconnect();
    compiled->Execute(); // its engine is gone: nothing runs
    EXPECT_EQ(knob.GetValue(), 0.0);
}

TEST_F(ASAppScriptEngineTest, AHostileSnippetEndsAndTheSkinKeepsWorking)
{
    auto& knob = AddParam("knob1");
    // A small budget makes the endless loop below stop quickly.
    skin.SetExecutionBudget(200000);
    // Adding 0 keeps the knob at 0, so the later check on its value shows whether the file snippet
    // reached its assignment.
    std::unique_ptr<Pellit::Core::ICommand> hang(
        skin.CreateScriptCommand("while (true) { this += 0; }", "knob1", "s", 1));
    std::unique_ptr<Pellit::Core::ICommand> steal(
        skin.CreateScriptCommand("file f; f.open(\"/etc/passwd\", \"r\"); this = 5;", "knob1", "s", 2));
    std::unique_ptr<Pellit::Core::ICommand> fine(skin.CreateScriptCommand("this = 1;", "knob1", "s", 3));
    CompleteModel();
    hang->Execute();
    EXPECT_TRUE(log.Contains("Exception: Script execution budget exceeded")) << log.All();
    // The exception is raised at the open call, which ends the snippet before "this = 5".
    steal->Execute();
    EXPECT_TRUE(log.Contains("Exception: File access outside the allowed folders")) << log.All();
    EXPECT_EQ(knob.GetValue(), 0.0);
    // An exception ends the one run it happened in; the engine and its other commands carry on.
    fine->Execute();
    EXPECT_EQ(knob.GetValue(), 1.0);
}

} // namespace
