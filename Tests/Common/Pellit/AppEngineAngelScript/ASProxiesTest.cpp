/*
 * Runs short scripts against the proxies that stand for model objects and checks the effect on the
 * objects themselves. Parameters, strings, curves, surfaces, actions and events are added first,
 * then the model is built, and after that sections with script globals or callbacks can be added
 * and built as a module. Values held by the module last from one Run to the next, which lets tests
 * count callbacks and keep handles. A proxy cut off from its object raises a script exception when
 * used.
 */
#include "Common/Pellit/AppEngineAngelScript/ScriptModelFixture.h"

#include <cmath>

namespace {

using ZMTest::CountingCommand;

class ASProxiesTest : public ZMTest::ScriptModelFixture
{};

TEST_F(ASProxiesTest, ParamOperatorsWriteThroughTheModelObject)
{
    auto& p = AddParam("p", 0.0, 10.0);
    BuildModel();
    struct Case
    {
        const char* code;
        double expected;
    };
    // Each snippet assigns p before using it, so no case depends on the one before. For example, 2
    // / 4 gives 0.5, and 20 is cut to the upper bound of 10.
    const Case cases[] = {
        {"p = 0.5;", 0.5},
        {"p = true;", 1.0},
        {"p = false;", 0.0},
        {"p = 2; p += 0.5;", 2.5},
        {"p = 2; p -= 0.5;", 1.5},
        {"p = 2; p *= 3;", 6.0},
        {"p = 2; p /= 4;", 0.5},
        {"p = 2; p++;", 3.0},
        {"p = 2; p--;", 1.0},
        {"p = 20;", 10.0},          // the parameter clamps to its range
        {"(p = 2.0) += 1.0;", 3.0}, // assignments return the proxy itself
        {"p = 4; p = p + 1;", 5.0}, // reading goes through the implicit conversion
        {"p = 4; double d = p * 2; p = d;", 8.0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Run(c.code)) << c.code << log.All();
        EXPECT_EQ(p.GetValue(), c.expected) << c.code;
    }
}

TEST_F(ASProxiesTest, ReadOnlyKindsCannotBeAssigned)
{
    // The last argument makes the parameter read-only for scripts; C++ code can still set it, as
    // the next line does.
    auto& cp = AddParam("cp", 0.0, 10.0, true);
    cp.SetValue(3.0);
    AddString("s");
    BuildModel();
    EXPECT_FALSE(Run("cp = 1;"));
    EXPECT_FALSE(Run("cp += 1;"));
    EXPECT_EQ(cp.GetValue(), 3.0);
    double value = 0.0;
    // Reading stays allowed: 3.0 / 0.0 gives infinity as a floating-point result, not a script
    // exception.
    ASSERT_TRUE(ZMTest::EvaluateToDouble(engine, "return any(cp / 0.0);", value, &log)) << log.All();
    EXPECT_TRUE(std::isinf(value));
    EXPECT_FALSE(log.Contains("Exception"));
}

TEST_F(ASProxiesTest, StringsCurvesAndActions)
{
    auto& s = AddString("s");
    auto& t = AddString("t");
    auto& c = AddCurve("c", 2.5);
    AddCurve("d", 7.0);
    CountingCommand command;
    AddAction("act", command);
    BuildModel();
    // Traced: s becomes "ab", then "abc"; t copies "abc" and appends s to give "abcabc"; only then
    // does s become "abc!". So t holds its own text and does not follow s.
    ASSERT_TRUE(Run("s = \"ab\"; s += \"c\"; t = s; t += s; s = s + \"!\"; act(); act();")) << log.All();
    EXPECT_STREQ(s.GetValue(), "abc!");
    EXPECT_STREQ(t.GetValue(), "abcabc");
    EXPECT_EQ(command.runs, 2);
    double value = 0.0;
    ASSERT_TRUE(ZMTest::EvaluateToDouble(engine, "return any(c(100));", value, &log)) << log.All();
    EXPECT_EQ(value, 2.5);
    // Assignment replaces the function held by c, so the C++ side sees 7 from then on.
    ASSERT_TRUE(Run("c = d;")) << log.All();
    EXPECT_EQ(c.GetValue().Evaluate(0.0), 7.0);
}

TEST_F(ASProxiesTest, SurfacesEvaluateAndCopy)
{
    auto& average = AddSurface("avg", *Pellit::Math::FunctionsLibrary::AverageFunction());
    const Pellit::Math::CConstantBinaryFunction constant(4.0);
    AddSurface("flat", constant);
    BuildModel();
    double value = 0.0;
    ASSERT_TRUE(ZMTest::EvaluateToDouble(engine, "return any(avg(2, 5));", value, &log)) << log.All();
    // The average of 2 and 5 is 3.5, so both arguments reach the function.
    EXPECT_EQ(value, 3.5);
    ASSERT_TRUE(Run("avg = flat;")) << log.All();
    // After the copy the surface is constant: the average of 1 and 9 would have been 5.
    EXPECT_EQ(average.GetValue().Evaluate(1.0, 9.0), 4.0);
}

TEST_F(ASProxiesTest, EventCallbacksRunNestedAndOnlyWhileAScriptRuns)
{
    auto& event = AddEvent("changed");
    CountingCommand notifier;
    // Running the command raises the event, so fire() brings the callbacks in while the calling
    // script is still on the stack.
    notifier.notify = &event;
    AddAction("fire", notifier);
    BuildModel();
    ASSERT_TRUE(engine.AddScriptSection("cb", "int calls = 0; void cb() { calls++; }", &log));
    ASSERT_TRUE(engine.BuildModule(&log)) << log.All();
    // Adding the same function twice registers it twice, so one event gives two calls.
    ASSERT_TRUE(Run("changed += cb; changed += cb; fire();")) << log.All();
    double calls = 0.0;
    ASSERT_TRUE(ZMTest::EvaluateToDouble(engine, "return any(calls);", calls));
    EXPECT_EQ(calls, 2.0);
    event.Notify(); // no script runs: no callback
    ASSERT_TRUE(ZMTest::EvaluateToDouble(engine, "return any(calls);", calls));
    EXPECT_EQ(calls, 2.0);
    // Removal takes away one of the two registrations, so this event adds a single call: 2 + 1 =
    // 3.
    ASSERT_TRUE(Run("changed -= cb; fire();")) << log.All();
    ASSERT_TRUE(ZMTest::EvaluateToDouble(engine, "return any(calls);", calls));
    EXPECT_EQ(calls, 3.0);
}

TEST_F(ASProxiesTest, AThrowingCallbackEndsAloneAndTheRestRun)
{
    auto& event = AddEvent("changed");
    CountingCommand notifier;
    notifier.notify = &event;
    AddAction("fire", notifier);
    BuildModel();
    // The array is empty, so a[1] throws before 100 is added.
    ASSERT_TRUE(engine.AddScriptSection(
        "cb", "int calls = 0; void bad() { int[] a; a[1] = 0; calls += 100; } void good() { calls++; }", &log));
    ASSERT_TRUE(engine.BuildModule(&log)) << log.All();
    ASSERT_TRUE(Run("changed += bad; changed += good; fire(); calls += 10;")) << log.All();
    double calls = 0.0;
    ASSERT_TRUE(ZMTest::EvaluateToDouble(engine, "return any(calls);", calls));
    // One from good plus 10 from the calling script: neither the second callback nor the caller is
    // stopped by the exception in bad.
    EXPECT_EQ(calls, 11.0);
    EXPECT_TRUE(log.Contains("Exception: Index out of bounds")) << log.All();
}

TEST_F(ASProxiesTest, RemovingADelegateRemovesThatObjectsDelegate)
{
    AddEvent("changed");
    CountingCommand notifier;
    notifier.notify = &events.back();
    AddAction("fire", notifier);
    BuildModel();
    // Both delegates use the same method of the same class, so removal must compare the object as
    // well.
    ASSERT_TRUE(engine.AddScriptSection("cb",
                                        "class Counter { int calls = 0; void cb() { calls++; } }\n"
                                        "Counter first; Counter second;",
                                        &log));
    ASSERT_TRUE(engine.BuildModule(&log)) << log.All();
    // The delegate given to "-=" is a new one made from second.cb, so a match depends on object
    // and method, not on the delegate's own identity.
    ASSERT_TRUE(Run("changed += Pl::CallbackFunc(first.cb); changed += Pl::CallbackFunc(second.cb);"
                    "changed -= Pl::CallbackFunc(second.cb); fire();"))
        << log.All();
    double first = 0.0;
    double second = 0.0;
    ASSERT_TRUE(ZMTest::EvaluateToDouble(engine, "return any(first.calls);", first));
    ASSERT_TRUE(ZMTest::EvaluateToDouble(engine, "return any(second.calls);", second));
    EXPECT_EQ(first, 1.0);
    EXPECT_EQ(second, 0.0);
}

TEST_F(ASProxiesTest, DetachedProxiesRaiseDeadObjectAccessAndWriteNothing)
{
    auto& p = AddParam("p");
    p.SetValue(2.0);
    AddEvent("changed");
    BuildModel();
    // Handles in module globals outlive the Run that stores them, which lets them be used after
    // the detach.
    ASSERT_TRUE(engine.AddScriptSection("keep", "Pl::Param@ kept; Pl::Event@ keptEvent; void cb() {}", &log));
    ASSERT_TRUE(engine.BuildModule(&log)) << log.All();
    ASSERT_TRUE(Run("@kept = p; @keptEvent = changed;")) << log.All();
    model.GetBlock()->DetachAll();
    // Covers a compound write, a plain write, a read and an event subscription.
    const char* uses[] = {"kept += 0.5;", "kept = 1;", "double d = kept;", "keptEvent += cb;"};
    for (const char* code : uses) {
        // Cleared on each pass, so a message left by an earlier snippet cannot satisfy the check.
        log.entries.clear();
        EXPECT_FALSE(Run(code)) << code;
        EXPECT_TRUE(log.Contains("Exception: Dead object access")) << code << log.All();
    }
    EXPECT_EQ(p.GetValue(), 2.0);
}

} // namespace
