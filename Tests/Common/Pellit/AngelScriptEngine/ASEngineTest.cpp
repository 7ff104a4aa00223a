/*
 * Tests the script engine from the outside: scripts are compiled and run, and the checks look at
 * return values, global script variables and the text that reaches a message log. Scripts hand
 * results back through globals declared in a module or through a returned any value that
 * EvaluateToDouble reads. The later tests set execution, time and memory budgets, let scripts run
 * past them, and in most cases then run a small script to show that the engine still works.
 */
#include "Common/Pellit/AngelScriptEngine/ASEngine.h"
#include "Common/Pellit/AngelScriptEngine/ASCommand.h"

#include "Common/Pellit/AngelScriptEngine/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

using Pellit::AngelScriptEngine::CASCommand;
using Pellit::AngelScriptEngine::CASEngine;
using Pellit::AngelScriptEngine::IASScript;
using Pellit::AngelScriptEngine::WrapExpression;
using ZMTest::EvaluateToDouble;
using ZMTest::TextLog;

namespace {

// The test framework builds a new fixture for each test, so no script globals, budgets or log
// entries carry over from one test to the next.
class ASEngineTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running on an engine that did not start.
    void SetUp() override { ASSERT_TRUE(engine.Initialize(nullptr)); }

    // Runs code through the script API's exec, from a compiled script, and answers exec's result.
    bool Exec(const std::string& code, TextLog* into = nullptr)
    {
        // The caller of CompileScript owns the script, hence the unique_ptr. Code that does not
        // compile gives a null script and so false, the same answer as a run that fails; tests
        // that care about the difference look at the log.
        std::unique_ptr<IASScript> script(engine.CompileScript(code.c_str(), into));
        return script && script->Execute(into);
    }

    CASEngine engine;
    TextLog log;
};

TEST_F(ASEngineTest, ExpressionWrappingFollowsTheReturnAndSemicolonRule)
{
    struct Case
    {
        const char* code;
        const char* wrapped;
    };
    // One semicolon is dropped only when it is the very last character. In "x = 4; " the last
    // character is a space, so the semicolon stays inside the any(...) call. Text containing
    // "return" anywhere, even in a string literal or a longer word, is left unwrapped.
    const Case cases[] = {
        {"1+2", "return any(1+2);"},
        {"x = 4;", "return any(x = 4);"},
        {"x = 4; ", "return any(x = 4; );"},
        {"return any(7);", "return any(7);"},
        {"s = \"no returns here\"", "s = \"no returns here\""}, // a plain substring search
        {"returned", "returned"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapExpression(c.code), c.wrapped) << c.code;
}

TEST_F(ASEngineTest, EvalReturnsTheExpressionsValueOrNull)
{
    // The evaluated snippets assign to x, which therefore has to exist in a built module before
    // any of them is compiled.
    ASSERT_TRUE(engine.AddScriptSection("globals", "double x = 0;", nullptr));
    ASSERT_TRUE(engine.BuildModule(nullptr));
    struct Case
    {
        const char* code;
        bool hasValue;
        double value;
    };
    const Case cases[] = {
        {"return eval(\"1+2\");", true, 3.0},
        {"return eval(\"return any(5);\");", true, 5.0},
        {"return eval(\"x = 4.5;\");", true, 4.5},
        {"return eval(\"x = 4.5; \");", false, 0.0}, // the kept semicolon does not compile
        {"return eval(compileEval(\"2*8\"));", true, 16.0},
        {"return eval(compile(\"x = 1;\"));", false, 0.0}, // a function returning nothing
        {"return eval(\"1 +\");", false, 0.0},
    };
    for (const Case& c : cases) {
        // The start value of -1 matches no expected result, so a value that was never written
        // cannot pass for a right one.
        double value = -1.0;
        EXPECT_EQ(EvaluateToDouble(engine, c.code, value), c.hasValue) << c.code;
        if (c.hasValue) {
            EXPECT_EQ(value, c.value) << c.code;
        }
    }
}

TEST_F(ASEngineTest, MessagesCarryPrefixLevelAndPosition)
{
    std::unique_ptr<IASScript> broken(engine.CompileScript("int a = ;", &log));
    EXPECT_EQ(broken, nullptr);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.front().level, Pellit::Core::IMessageLog::Error);
    EXPECT_EQ(log.entries.front().text.rfind("Error: ", 0), 0u) << log.All();
    EXPECT_TRUE(log.Contains(" in _LocalScript_(1:")) << log.All();

    log.entries.clear();
    // A lossy conversion is only a warning: the script is still produced, and the log entry
    // carries the lower level and its own prefix.
    std::unique_ptr<IASScript> lossy(engine.CompileScript("int i = 1.5;", &log));
    EXPECT_NE(lossy, nullptr);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.front().level, Pellit::Core::IMessageLog::Warning);
    EXPECT_EQ(log.entries.front().text.rfind("Warning: ", 0), 0u) << log.All();
}

TEST_F(ASEngineTest, TheFirstLineOfLocalCodeReportsAsLinePlusOne)
{
    // With a line argument of 10 the first line of code reports as 11, so the error on the second
    // line reports as 12.
    std::unique_ptr<IASScript> broken(engine.CompileScript("int a = 0;\nint b = ;", &log, "skin.xml", 10));
    EXPECT_EQ(broken, nullptr);
    EXPECT_TRUE(log.Contains(" in skin.xml(12:")) << log.All();

    log.entries.clear();
    // This code compiles and fails only when run, because index 3 is past the end of an empty
    // array. The exception has to report the same shifted line as a compile error does.
    std::unique_ptr<IASScript> throwing(engine.CompileScript("int[] a;\na[3] = 1;", &log, "skin.xml", 10));
    ASSERT_NE(throwing, nullptr);
    EXPECT_FALSE(throwing->Execute(&log));
    EXPECT_TRUE(log.Contains("Exception: Index out of bounds in skin.xml(12:")) << log.All();
}

TEST_F(ASEngineTest, ACallsLogIsRestoredAfterTheCall)
{
    TextLog permanent;
    engine.SetMessageLog(&permanent);
    // The log given to the call takes its messages, and the permanent one must stay empty. The
    // second call passes no log, so its error goes to the permanent one.
    EXPECT_FALSE(Exec("int a = ;", &log));
    EXPECT_TRUE(log.Contains("Error: "));
    EXPECT_EQ(engine.GetMessageLog(), &permanent);
    EXPECT_TRUE(permanent.entries.empty());
    EXPECT_FALSE(Exec("int a = ;"));
    EXPECT_TRUE(permanent.Contains("Error: "));
}

TEST_F(ASEngineTest, RandStaysWithinItsBounds)
{
    // The extremes live in globals because variables local to a script are gone when the later
    // evaluations read them.
    ASSERT_TRUE(engine.AddScriptSection("globals", "double lo, hi;", nullptr));
    ASSERT_TRUE(engine.BuildModule(nullptr));
    struct Case
    {
        const char* call;
        double low;
        double high;
    };
    // The last case passes its bounds in reverse order, and the results must still lie between 1
    // and 2.
    const Case cases[] = {{"rand()", 0.0, 1.0}, {"rand(5, 5)", 5.0, 5.0}, {"rand(2, 1)", 1.0, 2.0}};
    for (const Case& c : cases) {
        // lo starts very high and hi very low, so the first draw replaces both and 500 draws
        // narrow down the real extremes.
        const std::string code = std::string("lo = 1e9; hi = -1e9; for (int i = 0; i < 500; ++i) { double r = ") +
                                 c.call + "; if (r < lo) lo = r; if (r > hi) hi = r; }";
        ASSERT_TRUE(Exec(code)) << c.call;
        double low = 0.0;
        double high = 0.0;
        ASSERT_TRUE(EvaluateToDouble(engine, "return any(lo);", low));
        ASSERT_TRUE(EvaluateToDouble(engine, "return any(hi);", high));
        EXPECT_GE(low, c.low) << c.call;
        EXPECT_LE(high, c.high) << c.call;
        // For equal bounds low must be 5 while high is at most 5, so every draw was 5. Otherwise
        // the two extremes must differ, which a constant result would not satisfy.
        if (c.low == c.high) {
            EXPECT_EQ(low, c.low) << c.call;
        } else {
            EXPECT_LT(low, high) << c.call;
        }
    }
}

TEST_F(ASEngineTest, ExecRunsNestedAndReturnsToTheCaller)
{
    ASSERT_TRUE(engine.AddScriptSection("globals", "int counter = 0;", nullptr));
    ASSERT_TRUE(engine.BuildModule(nullptr));
    double value = 0.0;
    // The nested code adds 1 before the caller adds 10, giving 11; a nested run that failed would
    // give -1.
    ASSERT_TRUE(EvaluateToDouble(
        engine, "bool ok = exec(\"counter += 1;\"); counter += 10; return any(ok ? counter : -1);", value));
    EXPECT_EQ(value, 11.0);
    // Nested code that does not compile makes exec answer false and leaves the calling script
    // running, so the evaluation itself succeeds with 0.
    ASSERT_TRUE(EvaluateToDouble(engine, "bool ok = exec(\"counter +=;\"); return any(ok ? 1 : 0);", value));
    EXPECT_EQ(value, 0.0);
    ASSERT_TRUE(
        EvaluateToDouble(engine, "bytecode@ b = compile(\"counter = 100;\"); exec(b); return any(counter);", value));
    EXPECT_EQ(value, 100.0);
    // Native functions called from nested code get their arguments whole.
    log.entries.clear();
    EXPECT_TRUE(Exec("string s = \"nested \"; exec(\"print(\\\"inner\\\"); print(\" + \"\\\"\" + s + \"x\\\");\");"
                     "any@ a = eval(\"1\"); print(\"outer\");",
                     &log))
        << log.All();
    EXPECT_EQ(log.All(), "inner\nnested x\nouter\n");
    log.entries.clear();
    // The nested code has locals of its own beside the caller's, and joins strings with numbers. A
    // mix-up between the two runs would show in the printed text.
    EXPECT_TRUE(Exec(
        "int a = 1; exec(\"int b = 2; string t = \\\"local\\\"; print(t); int c = 3; string u = t + c; print(u);\");"
        "exec(\"print(\\\"x\\\" + 1);\");",
        &log))
        << log.All();
    EXPECT_EQ(log.All(), "local\nlocal3\nx1\n");
}

TEST_F(ASEngineTest, ExecOfASyntaxErrorNamesTheLocalSection)
{
    double value = -1.0;
    // The evaluation succeeds although exec fails, and the nested compile error still reaches the
    // log given to the outer call.
    ASSERT_TRUE(EvaluateToDouble(engine, "return any(exec(\"int = ;\") ? 1 : 0);", value, &log));
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(log.Contains(" in _LocalScript_(")) << log.All();
}

TEST_F(ASEngineTest, RequireLibraryAnswersOpenGLOnceUntilReset)
{
    // The name must match exactly, including case and the absence of a trailing space. Refused
    // requests do not use up the single positive answer.
    EXPECT_FALSE(engine.RequireLibrary(nullptr));
    EXPECT_FALSE(engine.RequireLibrary("opengl"));
    EXPECT_FALSE(engine.RequireLibrary("OpenGL "));
    EXPECT_TRUE(engine.RequireLibrary("OpenGL"));
    EXPECT_FALSE(engine.RequireLibrary("OpenGL"));
    ASSERT_TRUE(engine.Initialize(nullptr));
    EXPECT_TRUE(engine.RequireLibrary("OpenGL"));
}

TEST_F(ASEngineTest, PrintGoesToTheLogOrToStandardOutput)
{
    EXPECT_TRUE(Exec("print(\"to the log\");", &log));
    // Stops the test before entries[0] is read from an empty log.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, Pellit::Core::IMessageLog::Info);
    EXPECT_EQ(log.entries[0].text, "to the log");

    ::testing::internal::CaptureStdout();
    // Printing an empty string adds nothing, and neither call adds a line break, so the captured
    // text is exactly "out".
    EXPECT_TRUE(Exec("print(\"\");"));
    EXPECT_TRUE(Exec("print(\"out\");"));
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "out");
}

TEST_F(ASEngineTest, ARunawayScriptEndsWithAnExceptionAndTheEngineGoesOn)
{
    engine.SetExecutionBudget(100000);
    // The third script loops again inside its catch block and the fourth starts endless nested
    // code in an endless loop; neither catching the exception nor nesting may get a script past
    // the budget.
    const char* runaways[] = {
        "while (true) {}",
        "for (;;) { int a = 1; }",
        "try { while (true) {} } catch { while (true) {} }",
        "while (true) { exec(\"while (true) {}\"); }",
    };
    for (const char* code : runaways) {
        log.entries.clear();
        EXPECT_FALSE(Exec(code, &log)) << code;
        EXPECT_TRUE(log.Contains("Exception: Script execution budget exceeded")) << code << "\n" << log.All();
        // Runs under the same budget right after it was used up, so a new call must start with a
        // fresh allowance.
        EXPECT_TRUE(Exec("int a = 1; a += 1;", &log)) << code;
    }
}

TEST_F(ASEngineTest, RunawayRecursionEndsWithAStackOverflow)
{
    // The recursion has no end condition, so the call stack runs out first. No budget is set in
    // this test, and the expected message differs from the budget one.
    ASSERT_TRUE(engine.AddScriptSection("deep", "void Down(int n) { Down(n + 1); }", nullptr));
    ASSERT_TRUE(engine.BuildModule(nullptr));
    EXPECT_FALSE(Exec("Down(0);", &log));
    EXPECT_TRUE(log.Contains("Exception: Stack overflow")) << log.All();
    EXPECT_TRUE(Exec("int a = 1;", &log));
}

TEST_F(ASEngineTest, ScriptsOutlivingAResetAreInert)
{
    std::unique_ptr<IASScript> script(engine.CompileScript("int a = 1;", nullptr));
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->Execute(nullptr));
    // The command holds a script from before the reset too. Its Execute returns nothing to check,
    // so the test only requires that the call comes back.
    CASCommand command(engine.CompileScript("int b = 2;", nullptr), 1, nullptr);
    engine.Reset();
    EXPECT_FALSE(script->Execute(nullptr));
    command.Execute();
    ASSERT_TRUE(engine.Initialize(nullptr));
    // Initializing the engine again must not bring the old script back to life.
    EXPECT_FALSE(script->Execute(nullptr));
}

TEST_F(ASEngineTest, ACommandRunsItsScriptAndNothingWithout)
{
    ASSERT_TRUE(engine.AddScriptSection("globals", "int runs = 0;", nullptr));
    ASSERT_TRUE(engine.BuildModule(nullptr));
    // A command may be built without a script; running it then does nothing, and SetScript can
    // supply one later.
    CASCommand command(nullptr, 1, nullptr);
    EXPECT_FALSE(command.HasScript());
    command.Execute();
    command.SetScript(engine.CompileScript("runs += 1;", nullptr), 1);
    ASSERT_TRUE(command.HasScript());
    command.Execute();
    command.Execute();
    double runs = 0.0;
    // Two runs after SetScript give 2, so the earlier run without a script left the counter alone.
    ASSERT_TRUE(EvaluateToDouble(engine, "return any(runs);", runs));
    EXPECT_EQ(runs, 2.0);
}

} // namespace

// Code the library runs on its own contexts (global initializers at a build, destructors of globals
// at a reset and of objects at a collection) has the same budget as a call.
TEST_F(ASEngineTest, InitializersDestructorsAndCollectionsRunUnderTheBudget)
{
    // The budget has to be in place before the build, because the global initializer runs inside
    // BuildModule.
    engine.SetExecutionBudget(100000);
    ASSERT_TRUE(
        engine.AddScriptSection("init", "int Forever() { while (true) {} return 0; } int g = Forever();", &log));
    EXPECT_FALSE(engine.BuildModule(&log));
    EXPECT_TRUE(log.Contains("Exception: Script execution budget exceeded")) << log.All();

    // Ten loops in ten initializers share the build's budget, so the build ends after the first.
    ASSERT_TRUE(engine.Initialize(nullptr));
    // Set again after each Initialize, so the test does not depend on whether the budget survives
    // one.
    engine.SetExecutionBudget(100000);
    // One loop has 60000 turns, less than the budget of 100000, but the ten together have 600000.
    // The build can fail only if the initializers draw on a common budget.
    std::string many = "int Spin() { for (int i = 0; i < 60000; ++i) {} return 0; }";
    for (int i = 0; i < 10; ++i)
        many += " int g" + std::to_string(i) + " = Spin();";
    ASSERT_TRUE(engine.AddScriptSection("many", many.c_str(), nullptr));
    log.entries.clear();
    EXPECT_FALSE(engine.BuildModule(&log));
    EXPECT_TRUE(log.Contains("Exception: Script execution budget exceeded")) << log.All();

    ASSERT_TRUE(engine.Initialize(nullptr));
    engine.SetExecutionBudget(100000);
    // CollectGarbage and Reset take no log argument, so their messages need the engine's permanent
    // log.
    engine.SetMessageLog(&log);
    ASSERT_TRUE(engine.AddScriptSection("dtor",
                                        "class Stuck { ~Stuck() { while (true) {} } } Stuck global;"
                                        "class Node { Node@ next; ~Node() { while (true) {} } }",
                                        nullptr));
    ASSERT_TRUE(engine.BuildModule(nullptr));
    log.entries.clear();
    // The two nodes refer to each other, so their reference counts do not drop to zero when the
    // script ends. Their endless destructors run only in the collection below, which is why this
    // call succeeds.
    EXPECT_TRUE(Exec("Node a; Node b; @a.next = b; @b.next = a;", &log)) << log.All();
    engine.CollectGarbage();
    EXPECT_TRUE(log.Contains("Exception: Script execution budget exceeded")) << log.All();
    log.entries.clear();
    // Destroys the global Stuck object, whose destructor never ends by itself. The log was cleared
    // just before, so the message must come from this step.
    engine.Reset();
    EXPECT_TRUE(log.Contains("Exception: Script execution budget exceeded")) << log.All();
}

// Native work per loop turn makes lines cheap; the time bound ends such a loop.
TEST_F(ASEngineTest, ALoopOfNativeWorkEndsAtTheTimeBudget)
{
    // A budget of 0 does not stop scripts, as the last call of this test shows, so the endless
    // loop is left to the time budget.
    engine.SetExecutionBudget(0);
    engine.SetTimeBudget(200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Exec("array<int> a; while (true) { a.resize(100000); a.resize(0); }", &log));
    EXPECT_TRUE(log.Contains("Exception: Script execution budget exceeded")) << log.All();
    // The limit is far wider than the budget, so a slow machine does not fail the test while a
    // loop that is not stopped in time does.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(Exec("int a = 1;", &log));
}

// Each engine has a memory budget of its own: one that fills its budget ends its calls, and another
// engine goes on. Messages are bounded too.
TEST_F(ASEngineTest, EachEngineKeepsWithinItsMemoryBudgetAndMessageBound)
{
    // This is 32 MiB, and it applies to this engine alone.
    engine.SetMemoryBudget(32u << 20);
    const size_t before = engine.GetMemoryUsed();
    EXPECT_GT(before, 0u);
    // Each array holds 65536 ints of 4 bytes, or 256 KiB, so about 128 of them fill the budget.
    EXPECT_FALSE(Exec("array<array<int>@> all; while (true) { array<int> a(1 << 16); all.insertLast(a); }", &log));
    EXPECT_TRUE(log.Contains("Exception: Out of memory")) << log.All();
    log.entries.clear();
    // A single request of 256 MiB, eight times the budget, has to fail as well as many small ones.
    EXPECT_FALSE(Exec("array<int> a(1 << 26);", &log));
    EXPECT_TRUE(log.Contains("Exception: Out of memory")) << log.All();
    // What the script held is given back, and the engine goes on.
    EXPECT_LT(engine.GetMemoryUsed(), before + (1u << 20));
    EXPECT_TRUE(Exec("array<int> a(1000); a[999] = 1;", &log)) << log.All();

    // The library's own allocations past the budget end the call.
    log.entries.clear();
    // Blobs of 800 bytes fill the budget with fewer of them than the engine's bound on references.
    std::string blob = "class Blob { int64 b0";
    // Starts at 1 because b0 is already in the text; b0 to b99 make 100 members of 8 bytes each.
    for (int n = 1; n < 100; ++n)
        blob += ", b" + std::to_string(n);
    ASSERT_TRUE(engine.AddScriptSection("list", (blob + "; } class Node { Node@ next; }").c_str(), nullptr));
    ASSERT_TRUE(engine.BuildModule(nullptr));
    // At 800 bytes each, fewer than 42000 blobs fit into 32 MiB, so the budget ends the loop well
    // before i reaches the 100000 handles of the array.
    EXPECT_FALSE(Exec("array<Blob@> all(100000); for (uint i = 0; ; ++i) @all[i] = Blob();", &log));
    EXPECT_TRUE(log.Contains("Exception: Script memory budget exceeded")) << log.All();
    // Objects that the collector tracks are bounded by number: freeing a long chain of them takes the
    // collector time growing with the square of its length.
    log.entries.clear();
    const auto start = std::chrono::steady_clock::now();
    // Each new node holds the previous one, so the whole chain stays alive through head and grows
    // until the engine stops it.
    EXPECT_FALSE(Exec("Node@ head; while (true) { Node n; @n.next = head; @head = n; }", &log));
    EXPECT_TRUE(log.Contains("Exception: Script memory budget exceeded")) << log.All();
    engine.CollectGarbage();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    CASEngine other;
    ASSERT_TRUE(other.Initialize(nullptr));
    // The array takes 16 MiB in an engine for which no budget was set here.
    std::unique_ptr<IASScript> script(other.CompileScript("array<int> a(1 << 22); a[0] = 1;", &log));
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->Execute(&log)) << log.All();

    log.entries.clear();
    script.reset(other.CompileScript("for (int i = 0; i < 20000; ++i) print(\"x\");", &log));
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->Execute(&log));
    // The extra entry is the notice that messages have stopped. The script itself runs to its end
    // and succeeds.
    EXPECT_EQ(log.entries.size(), CASEngine::MaxScriptMessages + 1);
    EXPECT_TRUE(log.Contains("Script messages stopped: more than 10000")) << log.entries.back().text;
}
