// The script string, array and dictionary types: their script interface, their growth and their place
// in the engine's memory budget.
#include "Common/Pellit/AngelScriptEngine/ASEngine.h"
#include "Common/Pellit/AngelScriptEngine/ScriptArray.h"

#include "Common/Pellit/AngelScriptEngine/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using Pellit::AngelScriptEngine::CASEngine;
using Pellit::AngelScriptEngine::GrownCapacity;
using Pellit::AngelScriptEngine::IASScript;
using ZMTest::EvaluateToDouble;
using ZMTest::TextLog;

namespace {

// One engine and one log for each test. Tests that declare script functions under the same names
// for several cases initialize the engine again for each case.
class ScriptTypesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(engine.Initialize(nullptr)); }

    // False covers both a compile error and an exception while running, so tests that expect a
    // refusal also look for its text in the log.
    bool Exec(const std::string& code)
    {
        std::unique_ptr<IASScript> script(engine.CompileScript(code.c_str(), &log));
        return script && script->Execute(&log);
    }

    CASEngine engine;
    TextLog log;
};

// Each expression must hold; the table covers what skins write with the three types.
TEST_F(ScriptTypesTest, TheTypesBehaveAsTheirScriptInterfaceSays)
{
    // Each entry is the body of a bool function without its last semicolon. For example, {1, 2, 3,
    // 4, 5} becomes {2, 3, 4, 5} after removeAt(0), {2, 3, 4} after removeLast and {3, 4} after
    // removeRange(0, 1), hence length 2 and a first element of 3. In the parseInt case, n receives
    // the number of characters used: "-42x" stops at the x, after 3.
    const char* const holds[] = {
        // string
        "string s = \"abc\"; s += \"def\"; return s == \"abcdef\" && s.length() == 6",
        "string s = \"x\"; s = s + 1 + \" \" + 2.5 + \" \" + true + \" \" + uint64(7); return s == \"x1 2.5 true 7\"",
        "return (1 + string(\"a\")) == \"1a\" && (0.5f + string(\"\")) == \"0.5\"",
        "string s = \"hello\"; s[0] = 72; return s == \"Hello\" && s[4] == 111",
        "return string(\"abcdef\").substr(2, 2) == \"cd\" && string(\"abc\").substr(1) == \"bc\" && "
        "string(\"abc\").substr(9) == \"\"",
        "string s = \"abcabc\"; return s.findFirst(\"bc\") == 1 && s.findFirst(\"bc\", 2) == 4 && s.findLast(\"bc\") "
        "== 4 "
        "&& s.findFirst(\"x\") == -1 && s.findFirstOf(\"cb\") == 1 && s.findLastOf(\"a\") == 3 && "
        "s.findFirstNotOf(\"ab\") == 2 && s.findLastNotOf(\"c\") == 4",
        "string s = \"ad\"; s.insert(1, \"bc\"); s.erase(0, 1); return s == \"bcd\"",
        "string s = \"abc\"; s.resize(5); return s.length() == 5 && s[4] == 0 && !s.isEmpty() && string().isEmpty()",
        "return string(\"b\") > string(\"a\") && string(\"a\") < string(\"ab\") && string(\"a\") != string(\"b\")",
        "array<string>@ p = string(\"a,b,,c\").split(\",\"); return p.length() == 4 && p[2] == \"\" && "
        "join(p, \"-\") == \"a-b--c\"",
        "return string(\"abc\").split(\"\").length() == 1",
        "uint n = 0; return parseInt(\"-42x\", 10, n) == -42 && n == 3 && parseInt(\"ff\", 16) == 255 && "
        "parseUInt(\"12\") == 12 && parseFloat(\"2.5e1\") == 25",
        "return formatInt(42, \"0\", 5) == \"00042\" && formatInt(255, \"H\") == \"FF\" && formatInt(7, \"l\", 3) == "
        "\"7  \" "
        "&& formatFloat(3.14159, \"\", 0, 2) == \"3.14\" && formatUInt(9, \"+\") == \"9\"",
        // array
        "array<int> a = {3, 1, 2}; a.sortAsc(); return a[0] == 1 && a[2] == 3 && a.find(2) == 1 && a.find(9) == -1",
        "array<int> a = {1, 2, 3, 4, 5}; a.removeAt(0); a.removeLast(); a.removeRange(0, 1); return a.length() == 2 "
        "&& a[0] == 3",
        "array<int> a = {1, 4}; array<int> b = {2, 3}; a.insertAt(1, b); a.insertAt(0, 0); return a == array<int> = "
        "{0, 1, 2, 3, 4}",
        "int[] a(3, 7); a.reverse(); a.resize(4); return a.length() == 4 && a[0] == 7 && a[3] == 0 && !a.isEmpty()",
        "array<string> a = {\"b\", \"a\"}; a.sortDesc(); return a[0] == \"b\" && a.find(\"a\") == 1",
        "array<double> a = {1, 3, 2}; a.sort(function(x, y) { return x > y; }); return a[0] == 3 && a[2] == 1",
        "array<array<int>@> a; a.insertLast(array<int> = {1}); a.insertLast(a[0]); a[1][0] = 5; return a[0][0] == 5",
        // dictionary
        "dictionary d; d.set(\"a\", 1); d.set(\"b\", 2.5); d.set(\"c\", \"text\"); int64 i = 0; double x = 0; "
        "string s; return d.get(\"a\", i) && i == 1 && d.get(\"b\", x) && x == 2.5 && d.get(\"c\", s) && s == \"text\" "
        "&& !d.get(\"c\", i) && d.getSize() == 3",
        "dictionary d = {{\"one\", true}, {\"two\", 2}, {\"three\", \"3\"}}; return d.exists(\"one\") && "
        "int(d[\"two\"]) == 2 && string(d[\"three\"]) == \"3\" && bool(d[\"one\"])",
        "dictionary d; d[\"x\"] = 4; d[\"y\"] = d[\"x\"]; d.delete(\"x\"); array<string>@ k = d.getKeys(); "
        "return k.length() == 1 && k[0] == \"y\" && int(d[\"y\"]) == 4",
        "dictionary d; array<int> a = {1}; d.set(\"h\", @a); array<int>@ b; d.get(\"h\", @b); b[0] = 9; "
        "return a[0] == 9",
        "dictionary d = {{\"k\", 1}}; dictionary e; e = d; d.deleteAll(); return d.isEmpty() && e.getSize() == 1",
        "dictionary d; dictionary@ h = d; d[\"self\"] = @h; return d.exists(\"self\")",
    };
    for (const char* code : holds) {
        // Every entry defines Check anew, so each one gets a newly initialized engine.
        ASSERT_TRUE(engine.Initialize(nullptr));
        log.entries.clear();
        // The wrapper adds the semicolon that the entries leave out.
        ASSERT_TRUE(engine.AddScriptSection("check", (std::string("bool Check() { ") + code + "; }").c_str(), &log));
        ASSERT_TRUE(engine.BuildModule(&log)) << code << "\n" << log.All();
        double value = 0.0;
        // EvaluateToDouble reads a number out of the any, so the bool is turned into 1 or 0 first.
        ASSERT_TRUE(EvaluateToDouble(engine, "return any(Check() ? 1 : 0);", value, &log)) << code << "\n" << log.All();
        EXPECT_EQ(value, 1.0) << code;
    }
}

// What a script holds in the three types counts against the budget: a refused allocation ends the call
// with the budget's exception, the engine gives the memory back and goes on.
TEST_F(ScriptTypesTest, EachTypeIsRefusedPastTheMemoryBudget)
{
    // Strings and dictionaries report the budget by name, while arrays report "Out of memory", so
    // each case carries its own text. The budget set below is 2^25 bytes: the doubling string
    // reaches that length after 25 rounds, and 100000 strings of 1000 characters would need about
    // three times as much, so the last case is stopped within its first pass over the array.
    struct Case
    {
        const char* code;
        const char* exception;
    } cases[] = {
        {"string s; s.resize(2000000000); s[1999999999] = 1;", "Exception: Script memory budget exceeded"},
        {"string s = \"x\"; while (true) s += s;", "Exception: Script memory budget exceeded"},
        {"array<int> a; a.resize(500000000);", "Exception: Out of memory"},
        {"array<double> a; while (true) a.insertLast(1);", "Exception: Out of memory"},
        {"dictionary d; for (int i = 0; ; ++i) d.set(\"some longer key number \" + i, i);",
         "Exception: Script memory budget exceeded"},
        {"array<string> a(100000); for (uint i = 0; ; ++i) a[i % 100000].resize(1000);",
         "Exception: Script memory budget exceeded"},
    };
    engine.SetMemoryBudget(32u << 20);
    // Measured after Initialize, so the engine's own memory is part of the baseline and the check
    // below sees just what the scripts left behind.
    const size_t before = engine.GetMemoryUsed();
    for (const Case& c : cases) {
        log.entries.clear();
        EXPECT_FALSE(Exec(c.code)) << c.code;
        EXPECT_TRUE(log.Contains(c.exception)) << c.code << "\n" << log.All();
        // The endless loops must be stopped by the memory they take, not by the limit on how long
        // a script may run.
        EXPECT_FALSE(log.Contains("Script execution budget exceeded")) << c.code;
        // Objects held by the library's garbage collector can outlive the call that made them, so
        // they are collected before memory is measured. The comparison leaves 1 MiB of slack for
        // what the engine keeps.
        engine.CollectGarbage();
        EXPECT_LT(engine.GetMemoryUsed(), before + (1u << 20)) << c.code;
        // Runs in the same engine, with neither a reset nor a new budget, and uses all three types
        // again.
        EXPECT_TRUE(Exec("string s = \"still\"; s += \" going\"; array<int> a(100); dictionary d = {{\"a\", 1}};"))
            << c.code << "\n"
            << log.All();
    }
}

// Growing one element at a time doubles the buffer, so a long loop of insertLast ends well inside the
// time bound.
TEST_F(ScriptTypesTest, ALongLoopOfInsertLastFinishes)
{
    // From a capacity of 8, fifteen doublings reach 262144 and so hold the 200000 numbers; growing
    // by one place at a time would move the buffer at nearly every insertion.
    double length = 0.0;
    ASSERT_TRUE(EvaluateToDouble(engine,
                                 "array<double> a; for (int i = 0; i < 200000; ++i) a.insertLast(i); "
                                 "array<string> s; for (int i = 0; i < 100000; ++i) s.insertLast(\"x\"); "
                                 "return any(a.length() + s.length() + a[199999]);",
                                 length, &log))
        << log.All();
    // The last term is the value of a[199999], so the sum also shows that the final element was
    // stored where it belongs.
    EXPECT_EQ(length, 200000.0 + 100000.0 + 199999.0);
}

// The library ends the process once a count of its own reaches a million: every way a short script
// could hold that many references ends with the reference budget's exception, and the engine, with
// every place given back, runs the next script.
TEST_F(ScriptTypesTest, HoldingTooManyReferencesEndsTheScript)
{
    // Wide has 200 handle members, and its constructor points each of them at the same Blob. The
    // 5000 instances in the case below would therefore add 5000 * 200 = 1000000 references to one
    // object, although no array in it is that long.
    std::string wide = "class Wide { ";
    std::string fill;
    for (int n = 0; n < 200; ++n) {
        wide += "Blob@ m" + std::to_string(n) + "; ";
        fill += "@m" + std::to_string(n) + " = b; ";
    }
    wide += "Wide(Blob@ b) { " + fill + "} } ";
    // Each call of Deep holds its argument in 100 local handles, c0 to c99, and then calls itself
    // without end, so the references to one object grow with the depth of the stack.
    std::string deep = "void Deep(Blob@ b) { Blob@ c0 = b";
    for (int n = 1; n < 100; ++n)
        deep += ", c" + std::to_string(n) + " = b";
    deep += "; Deep(b); } ";
    const char* const references = "Exception: Script reference budget exceeded";
    // The collector's tracked objects have a bound of their own.
    const char* const tracked = "Exception: Script memory budget exceeded";
    // Apart from the Wide and Deep cases, a case either asks for 1100000 places, more than the
    // million, or loops without end, so that only an exception can stop it. The array of nulls
    // inserted into itself and the bare resize set no handle at all, yet they must end in the same
    // way, so empty places count too: 1000 places doubled ten times are 1024000.
    const struct
    {
        std::string declarations, code;
        const char* exception;
    } cases[] = {
        // one object in handles
        {"", "array<Blob@> all(1100000); Blob b; for (uint i = 0; i < all.length(); ++i) @all[i] = b;", references},
        {"", "array<Blob@> all; Blob b; while (true) all.insertLast(b);", references},
        {"", "array<Blob@> all(1000, null); Blob b; while (true) all.insertAt(0, all);", references},
        {"", "array<Blob@> all; all.resize(1100000);", references},
        {"", "array<ref> all(1100000); Blob b; for (uint i = 0; i < all.length(); ++i) @all[i] = b;", references},
        {"", "array<any@> all; Blob b; while (true) all.insertLast(any(@b));", tracked},
        {"", "dictionary d; Blob b; for (int i = 0; ; ++i) d.set(formatInt(i), @b);", references},
        {"", "dictionary d; Blob b; for (int i = 0; ; ++i) @d[formatInt(i)] = b;", references},
        {"", "array<F@> all(1100000); for (uint i = 0; i < all.length(); ++i) @all[i] = f;", references},
        // distinct objects, whose type counts them
        {"", "array<Blob> all(1100000);", references},
        {"", "array<array<int>@> all; while (true) all.insertLast(array<int>());", references},
        {"", "array<Blob@> all = {Blob(), Blob()}; while (true) { array<Blob@> copy = all; all.insertAt(0, copy); }",
         references},
        // one object in the members of many instances
        {wide, "array<Wide@> all(5000); Blob b; for (uint i = 0; i < all.length(); ++i) @all[i] = Wide(b);",
         references},
        // one object in the variables of deep calls, which the stack's size bounds
        {deep, "array<Blob@> all(199000); Blob b; for (uint i = 0; i < all.length(); ++i) @all[i] = b; Deep(b);",
         "Exception: Stack overflow"},
    };
    const std::string prelude = "class Blob { int a; } funcdef void F(); void f() {} ";
    // Takes 150000 handles to one object plus a dictionary entry, fewer than the 199000 that the
    // Deep case holds before its calls. It is meant to succeed once the places of the stopped
    // script have been given back.
    const std::string after = "array<Blob@> all(150000); Blob b; for (uint i = 0; i < all.length(); ++i) @all[i] = b; "
                              "dictionary d; d.set(\"b\", @b);";
    for (const auto& c : cases) {
        log.entries.clear();
        // The names in the prelude, Run and After are declared again for each case, so each case
        // starts from a new module.
        ASSERT_TRUE(engine.Initialize(nullptr));
        ASSERT_TRUE(engine.AddScriptSection(
            "refs", (prelude + c.declarations + "void Run() { " + c.code + " } void After() { " + after + " }").c_str(),
            &log));
        ASSERT_TRUE(engine.BuildModule(&log)) << c.code << "\n" << log.All();
        EXPECT_FALSE(Exec("Run();")) << c.code;
        // The text matters as much as the failure: it shows which of the limits ended the script.
        EXPECT_TRUE(log.Contains(c.exception)) << c.code << "\n" << log.All();
        // Collected first, so that objects the stopped script left to the garbage collector no
        // longer hold places when After runs in the same engine.
        engine.CollectGarbage();
        log.entries.clear();
        EXPECT_TRUE(Exec("After();")) << c.code << "\n" << log.All();
    }
}

// The capacity is the next power of two that holds size + extra, and at least 8: 5 + 100 = 105
// gives 128, and 1000 + 1 gives 1024. When that buffer does not fit, the exact size is taken: 1024
// + 1 would double to 2048 * 8 = 16384 bytes, but only 1025 * 8 = 8200 are available, so the
// result is 1025.
TEST(ScriptArrayGrowthTest, CapacityDoublesUnlessOnlyTheExactSizeFits)
{
    struct Case
    {
        unsigned size, extra;
        // Both are in bytes, whereas size, extra and capacity count elements.
        size_t elementSize, available;
        unsigned capacity;
    } cases[] = {
        {0, 1, 4, SIZE_MAX, 8},
        {8, 1, 4, SIZE_MAX, 16},
        {1000, 1, 8, SIZE_MAX, 1024},
        {1024, 1, 8, SIZE_MAX, 2048},
        {5, 100, 1, SIZE_MAX, 128},
        {1024, 1, 8, 1025 * 8, 1025},                 // the budget takes no doubled buffer
        {(1u << 29), 1, 8, SIZE_MAX, (1u << 29) + 1}, // nor does the largest array
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrownCapacity(c.size, c.extra, c.elementSize, c.available), c.capacity) << c.size << " + " << c.extra;
}

} // namespace
