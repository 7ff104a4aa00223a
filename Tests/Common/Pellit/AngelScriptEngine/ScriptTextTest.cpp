/*
 * Checks what is refused before script text reaches the compiler: code nested too deeply, and
 * files of the wrong kind or size. The nesting counter is first tested alone on short strings;
 * then the fixture sends code that is too deep through direct compilation, the script API,
 * sections, files and includes. DeepParentheses and ConditionalChain build code whose depth equals
 * their argument, so both the counter's test and the refusal test can use them. Script files are
 * written to a private folder that is made for each test and removed after it.
 */
#include "Common/Pellit/AngelScriptEngine/ASEngine.h"
#include "Common/Pellit/AngelScriptEngine/ScriptText.h"

#include "Common/Pellit/AngelScriptEngine/ScriptTestSupport.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using Pellit::AngelScriptEngine::CASEngine;
using Pellit::AngelScriptEngine::IASScript;
using Pellit::AngelScriptEngine::MaxScriptNesting;
using Pellit::AngelScriptEngine::ScriptNestingDepth;
using ZMTest::TextLog;

namespace {

size_t Depth(const std::string& code) { return ScriptNestingDepth(code.data(), code.size()); }

std::string Repeat(const std::string& part, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

// Parentheses that overflowed the compiler's stack, and a chain of conditionals whose compilation took
// minutes.
std::string DeepParentheses(size_t levels) { return "double x = " + Repeat("(", levels) + "1" + Repeat(")", levels) + ";"; }
// Each conditional lies in the else branch of the one before, so the chain nests length levels
// deep without a single bracket.
std::string ConditionalChain(size_t length) { return "int x = 1; x = " + Repeat("x > 0 ? 1 : ", length) + "1;"; }

TEST(ScriptNestingTest, CountsBracketsAndConditionalsOutsideCommentsAndLiterals)
{
    struct Case
    {
        std::string code;
        size_t depth;
    };
    // Brackets and open conditionals add up: in "f(a ? b : c, d ? e : f);" the parenthesis is one
    // level and each conditional a second, because the comma ends the first before the next
    // begins. A semicolon ends a conditional too, so two statements in a row stay at 1. Surplus
    // closing brackets do not take the count below zero, and brackets never closed still count.
    const Case cases[] = {
        {"", 0},
        {"int a = 1;", 0},
        {"f(g(h[1]));", 3},
        {"void f() { if (a) { b(); } }", 3},
        {"x = a ? b : c ? d : e;", 2},
        {"x = a ? b : c; y = d ? e : f;", 1},
        {"f(a ? b : c, d ? e : f);", 2},
        {"x = (a ? b : c) + 1;", 2},
        {"s = \"((((\"; t = '(';", 0},
        {"s = \"\\\"(((\";", 0},
        {"s = \"\"\"((( \" ((\"\"\";", 0},
        {"// (((\n/* ((( */ f();", 1},
        {")))) f();", 1},
        {"f(((", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Depth(c.code), c.depth) << c.code;
    EXPECT_EQ(Depth(DeepParentheses(5000)), 5000u);
    EXPECT_EQ(Depth(ConditionalChain(1000)), 1000u);
}

class ScriptTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = ZMTest::MakePrivateFolder("scripttext");
        ASSERT_TRUE(engine.Initialize(nullptr));
        engine.SetFileFolders({folder.string()});
    }
    void TearDown() override { fs::remove_all(folder); }

    bool Run(const std::string& code)
    {
        std::unique_ptr<IASScript> script(engine.CompileScript(code.c_str(), &log));
        return script && script->Execute(&log);
    }

    // The stream is a temporary, so the file is flushed and closed before the path is returned and
    // the engine can read it at once.
    fs::path Write(const char* name, const std::string& code)
    {
        std::ofstream(folder / name) << code;
        return folder / name;
    }

    fs::path folder;
    CASEngine engine;
    TextLog log;
};

TEST_F(ScriptTextTest, DeepCodeIsRefusedWhereverItIsCompiled)
{
    const std::string nested = "Script code nested deeper than 128 levels";
    // The braces are never closed, so the depth has to be judged from the opening ones alone.
    const std::string deep[] = {DeepParentheses(5000), ConditionalChain(1000), Repeat("{", 10000)};
    for (const std::string& code : deep) {
        log.entries.clear();
        EXPECT_EQ(engine.CompileScript(code.c_str(), &log), nullptr);
        EXPECT_TRUE(log.Contains(nested)) << log.All();
    }
    // Through the script API, from a running script.
    log.entries.clear();
    // Twelve doublings make s 4096 opening parentheses. Within a script the refusal is a plain
    // result: exec gives false, eval and compile give null, and the script goes on. If one of them
    // accepted the text, the division by zero would raise an exception and Run would return false.
    EXPECT_TRUE(Run("string s = \"(\"; for (int i = 0; i < 12; ++i) s += s; bool ran = exec(s);"
                    "any@ a = eval(s); bytecode@ b = compile(s); if (ran || a !is null || b !is null) { int z = 0; z /= z; }"))
        << log.All();
    EXPECT_TRUE(log.Contains(nested)) << log.All();
    // As a section and as a file, included or not.
    log.entries.clear();
    EXPECT_FALSE(engine.AddScriptSection("deep", DeepParentheses(5000).c_str(), &log));
    EXPECT_TRUE(log.Contains("Error: " + nested + " in deep")) << log.All();
    Write("deep.as", "void F() { " + DeepParentheses(5000) + " }");
    // main.as is shallow itself, so its refusal can only come from the file it includes.
    const fs::path main = Write("main.as", "#include \"deep.as\"\nvoid G() {}\n");
    log.entries.clear();
    EXPECT_FALSE(engine.AddScriptFile(main.c_str(), &log));
    EXPECT_TRUE(log.Contains(nested)) << log.All();
    log.entries.clear();
    EXPECT_FALSE(engine.AddScriptFile((folder / "deep.as").c_str(), &log));
    EXPECT_TRUE(log.Contains(nested)) << log.All();
    // The nesting allowed still compiles and runs.
    EXPECT_TRUE(Run(DeepParentheses(MaxScriptNesting))) << log.All();
    // The parentheses above reach the limit exactly, which shows that the limit itself is still
    // allowed; this chain stays one level below it.
    EXPECT_TRUE(Run(ConditionalChain(MaxScriptNesting - 1))) << log.All();
}

TEST_F(ScriptTextTest, ScriptFilesAreRegularFilesOfBoundedSize)
{
    const fs::path fifo = folder / "fifo.as";
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so the test
    // would hang if the engine opened the file in the ordinary blocking way.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path large = folder / "large.as";
    // Extends the empty file to one byte past the limit without writing its contents.
    fs::resize_file(Write("large.as", ""), Pellit::AngelScriptEngine::MaxScriptFileBytes + 1);
    struct Case
    {
        std::string path;
        std::string message;
    };
    // /dev/zero would never come to an end if it were read, and its reported size gives no warning
    // of that, so the kind of file has to be checked as well as the size.
    const Case cases[] = {
        {fifo.string(), "The script file is not a regular file"},
        {"/dev/zero", "The script file is not a regular file"},
        {folder.string(), "The script file is not a regular file"},
        {large.string(), "The script file is larger than 16 MiB"},
        {(folder / "missing.as").string(), "Cannot open the script file"},
    };
    for (const Case& c : cases) {
        log.entries.clear();
        EXPECT_FALSE(engine.AddScriptFile(c.path.c_str(), &log)) << c.path;
        EXPECT_TRUE(log.Contains(c.message + ": ")) << c.path << "\n" << log.All();
    }
    // An include is checked the same way.
    const fs::path main = Write("main.as", "#include \"fifo.as\"\nvoid G() {}\n");
    log.entries.clear();
    EXPECT_FALSE(engine.AddScriptFile(main.c_str(), &log));
    EXPECT_TRUE(log.Contains("The script file is not a regular file")) << log.All();
    // A good file with an include builds.
    ASSERT_TRUE(engine.Initialize(nullptr));
    // The folders are set again after the second Initialize, as in SetUp, before the good files
    // are loaded.
    engine.SetFileFolders({folder.string()});
    Write("lib.as", "int Twice(int a) { return 2 * a; }\n");
    const fs::path good = Write("good.as", "#include \"lib.as\"\nint Four() { return Twice(2); }\n");
    EXPECT_TRUE(engine.AddScriptFile(good.c_str(), &log)) << log.All();
    EXPECT_TRUE(engine.BuildModule(&log)) << log.All();
    // Four comes from good.as and calls Twice from lib.as, so a result of 4 shows that both files
    // were built into the module. Another result would end the script with a division by zero.
    EXPECT_TRUE(Run("if (Four() != 4) { int z = 0; z /= z; }")) << log.All();
}

} // namespace
