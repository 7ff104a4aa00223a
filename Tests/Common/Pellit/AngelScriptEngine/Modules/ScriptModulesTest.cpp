// Both plug-in modules in one process, each with its own copy of the script engine code over the one
// script library, and a user of that library of its own.
#include <angelscript.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

using namespace AngelScript;

using RunScript = bool (*)(const char* code, size_t budget, char* message, size_t capacity);

RunScript Load(const char* path)
{
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << dlerror();
    return module != nullptr ? reinterpret_cast<RunScript>(dlsym(module, "ZMTestRunScript")) : nullptr;
}

struct Outcome
{
    bool finished;
    std::string message;
};

Outcome RunIn(RunScript run, const char* code, size_t budget = 256u << 20)
{
    char message[512] = {};
    const bool finished = run(code, budget, message, sizeof message);
    return {finished, message};
}

// Script objects are the library's own allocations, made through whichever module's hooks it holds;
// 2^17 of 64 doubles each pass a 16 MiB budget long before the array is full.
std::string Hungry()
{
    std::string members;
    for (int i = 0; i < 64; ++i)
        members += (i > 0 ? ", m" : " m") + std::to_string(i);
    return "class Blob { double" + members +
           "; }\n"
           "void Run() { array<Blob@> all(1 << 17); for (uint i = 0; ; ++i) @all[i] = Blob(); }";
}
constexpr const char* Modest = "void Run() { array<int> a(1000); string s = \"x\"; s += \"y\"; }";

// The foreign user's blocks come from the library before either module installs its hooks and go back
// through whichever module's hooks it holds then; each module's engines keep their own budget whichever
// module installed its hooks last.
TEST(ScriptModulesTest, BothModulesCountTheirEnginesAndLeaveForeignBlocksAlone)
{
    asIScriptEngine* foreign = asCreateScriptEngine();
    ASSERT_NE(foreign, nullptr);
    asIScriptModule* module = foreign->GetModule("foreign", asGM_ALWAYS_CREATE);
    ASSERT_GE(
        module->AddScriptSection("s", "class Item { int x; } Item@ kept = Item(); int Twice(int v) { return 2 * v; }"),
        0);
    ASSERT_GE(module->Build(), 0);

    RunScript first = Load(ZM_SCRIPT_MODULE_A);
    RunScript second = Load(ZM_SCRIPT_MODULE_B);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    EXPECT_TRUE(RunIn(first, Modest).finished);
    EXPECT_TRUE(RunIn(second, Modest).finished);
    for (RunScript run : {first, second, first}) {
        const Outcome outcome = RunIn(run, Hungry().c_str(), 16u << 20);
        EXPECT_FALSE(outcome.finished);
        EXPECT_NE(outcome.message.find("Script memory budget exceeded"), std::string::npos) << outcome.message;
    }

    // The foreign engine still runs, and its blocks made before the hooks go back to the system's heap.
    asIScriptContext* context = foreign->CreateContext();
    ASSERT_GE(context->Prepare(module->GetFunctionByName("Twice")), 0);
    context->SetArgDWord(0, 21);
    ASSERT_EQ(context->Execute(), asEXECUTION_FINISHED);
    EXPECT_EQ(context->GetReturnDWord(), 42u);
    context->Release();
    module->Discard();
    foreign->ShutDownAndRelease();
    EXPECT_TRUE(RunIn(second, Modest).finished);
}

} // namespace
