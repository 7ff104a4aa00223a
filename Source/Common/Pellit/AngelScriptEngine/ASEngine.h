#pragma once

#include "Common/Pellit/AngelScriptEngine/ScriptString.h"

#include <angelscript.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace AngelScript {
class CScriptBuilder;
}

namespace Pellit::Core {
class IMessageLog;
}

namespace Pellit::AngelScriptEngine {

class CScriptMemoryAccount;

// The script library's names, which Debian's build keeps in a namespace of their own.
using namespace AngelScript;

class CASEngine;

// One compiled script. GUI thread only, like the engine that compiled it.
class IASScript
{
public:
    // True only when the code ran to its end.
    virtual bool Execute(Core::IMessageLog* log) = 0;
    // Runs the code; when it ran to its end and returns a value of typeId, copies that value to result.
    virtual bool Evaluate(void* result, int typeId, Core::IMessageLog* log) = 0;
    virtual ~IASScript() = default;
};

// Wraps one script engine for the skin side: configuration, add-ons, the global script API, one
// execution context and one script builder. Everything runs on the thread that owns the skin.
class CASEngine
{
public:
    // A script that holds a reference to a compiled function of this engine. The engine drops every
    // such reference before it goes, so a script that outlives it is inert, not dangling.
    class CASScript : public IASScript
    {
    public:
        CASScript(CASEngine& owner, asIScriptFunction* function);
        CASScript(const CASScript&) = delete;
        CASScript& operator=(const CASScript&) = delete;
        ~CASScript() override;

        // GUI thread.
        bool Execute(Core::IMessageLog* log) override;
        // GUI thread.
        bool Evaluate(void* result, int typeId, Core::IMessageLog* log) override;

        asIScriptFunction* GetFunction() const noexcept { return function; }

    private:
        friend class CASEngine;
        void Detach();

        CASEngine* owner;
        asIScriptFunction* function;
    };

    // The largest number of line callbacks (loop turns and calls) one outermost call may take before it is
    // aborted with an exception message.
    static constexpr uint64_t DefaultExecutionBudget = 50'000'000;
    // The longest time one outermost call may take, in milliseconds: loop turns that do much native work
    // (growing arrays, compiling) are cheap for the line count.
    static constexpr uint32_t DefaultTimeBudgetMs = 10'000;
    // The memory the engine's scripts and compiled code may hold. Array buffers past it are refused (the
    // script gets "Out of memory"); other allocations past it end the call.
    static constexpr size_t DefaultMemoryBudget = 256u << 20;
    // The objects the garbage collector may track: its work to free a long chain of them grows with the
    // square of their number, at every collection and at teardown.
    static constexpr asUINT MaxCollectedObjects = 10000;
    // The messages (print, exceptions, compiler messages) one engine adds to logs; past them one message
    // says so and later ones are dropped.
    static constexpr uint32_t MaxScriptMessages = 10000;
    // The script stack of one context, in bytes, and its depth of nested script calls. The library's
    // stack grows in doubling blocks up to twice the size, so a stack full of handles stays far below
    // the million references at which the library ends the process.
    static constexpr asUINT MaxScriptStackBytes = 1u << 20;
    static constexpr asUINT MaxScriptCallDepth = 10000;

    CASEngine();
    CASEngine(const CASEngine&) = delete;
    CASEngine& operator=(const CASEngine&) = delete;
    virtual ~CASEngine();

    // GUI thread: one incremental step of the engine's garbage collector.
    virtual void CollectGarbageStep();
    // GUI thread: one full garbage-collection cycle.
    virtual void CollectGarbage();

    // GUI thread: (re)creates and configures the engine; false when it cannot be set up.
    bool Initialize(Core::IMessageLog* log);
    // GUI thread: back to the empty state; scripts still alive lose their functions first.
    void Reset();
    asIScriptEngine* GetEngine() const noexcept { return engine; }
    // GUI thread: the log that messages go to between calls (not owned; null drops them).
    void SetMessageLog(Core::IMessageLog* newLog) noexcept { messageLog = newLog; }
    Core::IMessageLog* GetMessageLog() const noexcept { return messageLog; }

    // GUI thread: true only for "OpenGL", once per engine.
    bool RequireLibrary(const char* name);
    // GUI thread.
    bool EnsureModule();
    // GUI thread: the builder reads the file and follows its include directives.
    bool AddScriptFile(const char* path, Core::IMessageLog* log);
    // GUI thread.
    bool AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log);
    // GUI thread: false when the build reports an error.
    bool BuildModule(Core::IMessageLog* log);
    // GUI thread: the code as a local function returning nothing; null on failure; owned by the caller.
    IASScript* CompileScript(const char* code, Core::IMessageLog* log, const char* sectionName = nullptr, int line = 0);
    // GUI thread: the same with a return type.
    IASScript* CompileTypedScript(const char* code, int returnTypeId, Core::IMessageLog* log);

    // GUI thread: the folders (in the layer's form) that the script file type and the builder's includes
    // may reach. A script
    // opening a file anywhere else gets a script exception; with no folder every file is refused.
    void SetFileFolders(std::vector<std::string> folders);
    const std::vector<std::string>& GetFileFolders() const noexcept { return fileFolders; }

    // GUI thread: the line-callback budget of one outermost call (0: unbounded). An outermost call is a
    // call from outside any script of this engine, including the engine's own runs of global
    // initializers (one budget for a whole build), destructors and garbage collection (one budget for a
    // collection or a reset).
    void SetExecutionBudget(uint64_t lines) noexcept { executionBudget = lines; }
    uint64_t GetExecutionBudget() const noexcept { return executionBudget; }
    // GUI thread: the time budget of one outermost call, in milliseconds (0: unbounded).
    void SetTimeBudget(uint32_t milliseconds) noexcept { timeBudgetMs = milliseconds; }
    // GUI thread: the memory budget in bytes.
    void SetMemoryBudget(size_t bytes) noexcept;
    // Any thread: the bytes the engine's library blocks and arrays hold.
    size_t GetMemoryUsed() const noexcept;

    int GetAnyHandleTypeId() const noexcept { return anyHandleTypeId; }

    // The engine's default module name for code compiled without a module.
    static constexpr const char* LocalScriptName = "_LocalScript_";

private:
    class CLogScope;
    class CBudgetScope;
    friend class CASScript;
    friend class CLogScope;
    friend class CBudgetScope;

    static void MessageCallback(const asSMessageInfo* message, void* param);
    static void ExceptionCallback(asIScriptContext* context, void* param);
    static void LineCallback(asIScriptContext* context, void* param);
    // The contexts the library asks for to initialize globals, destroy objects and collect garbage.
    static asIScriptContext* RequestContext(asIScriptEngine* engine, void* param);
    static void ReturnContext(asIScriptEngine* engine, asIScriptContext* context, void* param);
    void EnterBudget();
    // False once the engine has added MaxScriptMessages messages (the first refusal says so).
    bool TakeMessage();
    void LeaveBudget() noexcept { --budgetDepth; }
    static int IncludeCallback(const char* include, const char* from, AngelScript::CScriptBuilder* builder,
                               void* param);

    bool RegisterScriptApi();
    // Reads a checked script file (ScriptText.h) into the builder under its path; includedFrom names the
    // including section in the message of a refusal.
    bool AddCheckedFile(const std::string& path, const char* includedFrom);
    // False, with an error message of the section, when the code nests too deeply to compile.
    bool CheckNesting(const char* sectionName, const char* code, size_t length);
    void InstallCallbacks(asIScriptContext* context);
    asIScriptFunction* CompileLocal(const char* code, int returnTypeId, const char* sectionName, int line);
    // Runs a function; returns the execution result (asEXECUTION_FINISHED when it ran to its end), -1
    // when it could not run. Copies a result of resultTypeId to result when given.
    int Run(asIScriptFunction* function, void* result, int resultTypeId);
    void CopyResult(asIScriptContext* context, void* result, int typeId);

    // The script API, called with this engine as object.
    void ScriptPrint(ScriptStringArgument text);
    double ScriptRand(double min, double max);
    bool ScriptExec(ScriptStringArgument code);
    bool ScriptExecBytecode(const void* bytecode);
    void* ScriptCompile(ScriptStringArgument code);
    void* ScriptEval(ScriptStringArgument code);
    void* ScriptEvalBytecode(const void* bytecode);
    void* ScriptCompileEval(ScriptStringArgument code);

    void ForgetScript(CASScript* script) noexcept;

    asIScriptEngine* engine = nullptr;
    asIScriptContext* context = nullptr;
    asIScriptModule* module = nullptr;
    std::unique_ptr<AngelScript::CScriptBuilder> builder;
    Core::IMessageLog* messageLog = nullptr;
    bool openGLRegistered = false;
    int anyHandleTypeId = 0;
    std::mt19937 random;
    std::vector<std::string> fileFolders;
    std::vector<CASScript*> liveScripts;
    uint64_t executionBudget = DefaultExecutionBudget;
    uint32_t timeBudgetMs = DefaultTimeBudgetMs;
    uint64_t linesLeft = 0;
    uint32_t linesSinceClock = 0;
    std::chrono::steady_clock::time_point deadline;
    bool budgetExceeded = false;
    // Outermost calls in progress: the budget starts again only when none is.
    int32_t budgetDepth = 0;
    std::vector<asIScriptContext*> spareContexts;
    bool shuttingDown = false;
    CScriptMemoryAccount* memoryAccount = nullptr;
    asIStringFactory* stringFactory = nullptr;
    uint32_t messagesAdded = 0;
};

// Wraps the expression code so that it returns an any handle: unchanged when it contains "return",
// otherwise "return any(" + code + ");" with one trailing semicolon of the code dropped.
std::string WrapExpression(const std::string& code);

} // namespace Pellit::AngelScriptEngine
