/*
 * Wraps one AngelScript engine: it builds a module from files and text sections, compiles snippets
 * into script objects and runs them under line, time and memory budgets. Initialize comes first;
 * sections are then added and BuildModule compiles them, while snippets pass through CompileLocal
 * and Run. The current log and the budget counters belong to the engine and are shared by nested
 * calls, so small scope objects set them on entry and undo that on exit. The library calls back
 * into static functions that receive the CASEngine as their param. Script objects are listed in
 * liveScripts, which lets Reset cut them off before the library engine goes.
 */
#include "Common/Pellit/AngelScriptEngine/ASEngine.h"

#include "Common/Pellit/AngelScriptEngine/ConfinedFile.h"
#include "Common/Pellit/AngelScriptEngine/OpenGLBinding.h"
#include "Common/Pellit/AngelScriptEngine/ScriptMemory.h"
#include "Common/Pellit/AngelScriptEngine/ScriptReferences.h"
#include "Common/Pellit/AngelScriptEngine/ScriptText.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/Core/RefCountItem.h"
#include "Platform/Kernel/OSPath.h"

#include "Common/Pellit/AngelScriptEngine/ScriptArray.h"
#include "Common/Pellit/AngelScriptEngine/ScriptDictionary.h"

#include <scriptany.h>
#include <scriptbuilder.h>
#include <scripthandle.h>
#include <scriptmath.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace Pellit::AngelScriptEngine {

namespace {

using Bytecode = Core::RefCountItem<IASScript&, Core::OwnedPtr<IASScript>>;

void BytecodeAddRef(Bytecode* bytecode) { bytecode->AddRef(); }

void BytecodeRelease(Bytecode* bytecode) { bytecode->Release(); }

// Runs once per process however many engines are initialized, also when several threads arrive
// together. The matching asUnprepareMultithread waits for process exit, since engines may come and
// go until then.
void PrepareLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ScriptMemory::Install();
        asPrepareMultithread();
        std::atexit([] { asUnprepareMultithread(); });
    });
}

constexpr const char* BudgetExceededText = "Script execution budget exceeded";
constexpr const char* MemoryExceededText = "Script memory budget exceeded";

} // namespace

// Installs a call's log for the duration of the call and restores the previous one on every path.
class CASEngine::CLogScope
{
public:
    // A null log keeps the one already in place. Calls made from inside a script pass null and so
    // report to the log of the call that started the script.
    CLogScope(CASEngine& engine, Core::IMessageLog* log)
        : engine(engine),
          previous(engine.messageLog),
          memory(engine.memoryAccount)
    {
        if (log != nullptr)
            engine.messageLog = log;
    }
    CLogScope(const CLogScope&) = delete;
    CLogScope& operator=(const CLogScope&) = delete;
    ~CLogScope() { engine.messageLog = previous; }

private:
    CASEngine& engine;
    Core::IMessageLog* previous;
    ScriptMemory::CCurrent memory;
};

// One outermost call's share of the budget: the first scope of a nesting starts the budget again.
class CASEngine::CBudgetScope
{
public:
    explicit CBudgetScope(CASEngine& engine) : engine(engine), memory(engine.memoryAccount) { engine.EnterBudget(); }
    CBudgetScope(const CBudgetScope&) = delete;
    CBudgetScope& operator=(const CBudgetScope&) = delete;
    ~CBudgetScope() { engine.LeaveBudget(); }

private:
    CASEngine& engine;
    ScriptMemory::CCurrent memory;
};

// Only the outermost entry refills the budget. When a script calls exec, the depth goes from 1 to
// 2 and linesLeft and deadline stay as they are, so nested code spends what its caller has left
// and cannot renew it. A timeBudgetMs of 0 gives a deadline of now, which LineCallback then
// ignores.
void CASEngine::EnterBudget()
{
    if (budgetDepth++ > 0)
        return;
    linesLeft = executionBudget;
    linesSinceClock = 0;
    budgetExceeded = false;
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeBudgetMs);
    ScriptMemory::ClearOver(memoryAccount);
}

// Counts one message and tells whether it may be logged. With a limit of 3, messages 1 to 3 pass,
// the fourth is replaced by the notice that messages stopped, and later ones return at the first
// test. The counter therefore rests at limit plus one and the notice comes once. Initialize starts
// the count again.
bool CASEngine::TakeMessage()
{
    if (messagesAdded > MaxScriptMessages)
        return false;
    if (++messagesAdded <= MaxScriptMessages)
        return true;
    if (messageLog != nullptr)
        messageLog->AddMessage(Core::IMessageLog::Error,
                               ("Script messages stopped: more than " + std::to_string(MaxScriptMessages)).c_str(), 0);
    return false;
}

void CASEngine::SetMemoryBudget(size_t bytes) noexcept { ScriptMemory::SetLimit(memoryAccount, bytes); }

size_t CASEngine::GetMemoryUsed() const noexcept { return ScriptMemory::GetUsed(memoryAccount); }

// Turns an expression into a function body returning an any: "1+2;" loses its semicolon and
// becomes "return any(1+2);". Code that contains "return" is taken as a complete body and passes
// unchanged, so it has to give a value that fits the any@ return type itself.
std::string WrapExpression(const std::string& code)
{
    if (code.find("return") != std::string::npos)
        return code;
    std::string text = "return any(" + code;
    if (!text.empty() && text.back() == ';')
        text.pop_back();
    return text + ");";
}

// Takes over the caller's reference to the function; Detach gives it back.
CASEngine::CASScript::CASScript(CASEngine& owner, asIScriptFunction* function) : owner(&owner), function(function)
{
    owner.liveScripts.push_back(this);
}

// A script may outlive its engine's Reset. The owner is null then, so the list it was once in is
// not touched.
CASEngine::CASScript::~CASScript()
{
    if (owner != nullptr)
        owner->ForgetScript(this);
    Detach();
}

// May be called twice: Reset detaches first and the destructor again later, when the null function
// makes it do nothing.
void CASEngine::CASScript::Detach()
{
    if (function != nullptr)
        function->Release();
    function = nullptr;
}

bool CASEngine::CASScript::Execute(Core::IMessageLog* log) { return Evaluate(nullptr, 0, log); }

// A null result runs the script for its effects alone. After Reset the owner and function are null
// and the call fails without running anything. When a handle is copied out, it carries a reference
// that the caller has to release.
bool CASEngine::CASScript::Evaluate(void* result, int typeId, Core::IMessageLog* log)
{
    if (owner == nullptr || function == nullptr)
        return false;
    CLogScope scope(*owner, log);
    if (owner->context == nullptr)
        return false;
    if (result != nullptr && function->GetReturnTypeId() != typeId) {
        // Runs, but the value is not of the asked type: nothing is copied.
        owner->Run(function, nullptr, 0);
        return false;
    }
    return owner->Run(function, result, typeId) == asEXECUTION_FINISHED;
}

CASEngine::CASEngine()
    : random(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)) % 4294967295ull)),
      memoryAccount(ScriptMemory::NewAccount(DefaultMemoryBudget))
{}

CASEngine::~CASEngine()
{
    // Reset comes first because its cleanup still runs script code on the memory account released
    // next.
    Reset();
    ScriptMemory::ReleaseAccount(memoryAccount);
}

// Automatic collection is switched off in Initialize, so objects in reference cycles stay until
// this or CollectGarbage is called. Collecting can run script destructors, hence the budget.
void CASEngine::CollectGarbageStep()
{
    CBudgetScope budget(*this);
    if (engine != nullptr)
        engine->GarbageCollect(asGC_ONE_STEP);
}

void CASEngine::CollectGarbage()
{
    CBudgetScope budget(*this);
    if (engine != nullptr)
        engine->GarbageCollect(asGC_FULL_CYCLE);
}

void CASEngine::ForgetScript(CASScript* script) noexcept
{
    // A script that is not in the list is ignored.
    auto found = std::find(liveScripts.begin(), liveScripts.end(), script);
    if (found != liveScripts.end())
        liveScripts.erase(found);
}

// Takes the engine back to its state before Initialize; the order of the steps matters. Scripts
// still held elsewhere stay valid objects, but their calls answer false from here on.
void CASEngine::Reset()
{
    // Compiled functions must go before the engine that made them.
    for (CASScript* script : liveScripts) {
        script->Detach();
        // Without this the script's destructor would later call ForgetScript on an engine that may
        // be gone.
        script->owner = nullptr;
    }
    liveScripts.clear();
    if (context != nullptr)
        context->Release();
    context = nullptr;
    {
        // Destructors of globals run here, under one budget.
        CBudgetScope budget(*this);
        // ReturnContext now releases contexts instead of keeping them for reuse, so none is added
        // to spareContexts after that list has been emptied.
        shuttingDown = true;
        // The shutdown itself runs what is left on contexts of the library's own, without a budget, so
        // the modules (their globals) and the garbage go first.
        if (engine != nullptr) {
            // Each Discard shortens the module list, so the last index is read anew on every turn.
            while (engine->GetModuleCount() > 0)
                engine->GetModuleByIndex(engine->GetModuleCount() - 1)->Discard();
            engine->GarbageCollect(asGC_FULL_CYCLE);
        }
        for (asIScriptContext* spare : spareContexts)
            spare->Release();
        spareContexts.clear();
        if (engine != nullptr)
            engine->ShutDownAndRelease();
        shuttingDown = false;
    }
    engine = nullptr;
    // The constants went with the engine's modules.
    DeleteStringFactory(stringFactory);
    stringFactory = nullptr;
    builder.reset();
    module = nullptr;
    openGLRegistered = false;
    anyHandleTypeId = 0;
    asThreadCleanup();
}

// Starts over on every call: the old module goes and earlier scripts are cut off. On failure it
// returns with what was made so far, which the next Reset clears. The builder is made last and
// EnsureModule needs it, so after a failed call adding sections, building and compiling all fail
// too.
bool CASEngine::Initialize(Core::IMessageLog* log)
{
    PrepareLibraryOnce();
    // Set before Reset, so that messages from the old globals' destructors reach the new log. They
    // count against the old message limit, which starts again after Reset.
    CLogScope scope(*this, log);
    Reset();
    messagesAdded = 0;

    engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (engine == nullptr)
        return false;
    // Installed before the registrations below, so that their errors reach the log.
    if (engine->SetMessageCallback(asFUNCTION(MessageCallback), this, asCALL_CDECL) < 0)
        return false;
    if (engine->SetContextCallbacks(RequestContext, ReturnContext, this) < 0)
        return false;
    engine->SetUserData(this);
    ScriptReferences::Attach(engine);

    engine->SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, 0);
    engine->SetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES, 1);
    // Without line cues the line callback still comes at every loop turn and call, which is what the
    // run-time budget counts. There is no native-code compiler here, so no JIT instructions either.
    engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, 1);
    engine->SetEngineProperty(asEP_OPTIMIZE_BYTECODE, 1);
    // A skin's runaway recursion ends with a stack overflow exception instead of taking the memory; the
    // call depth is bounded too, since unwinding a very deep call stack takes the library long.
    engine->SetEngineProperty(asEP_MAX_STACK_SIZE, MaxScriptStackBytes);
    engine->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, MaxScriptCallDepth);
    // A single-quoted character in a script is then a number, not a string.
    if (engine->SetEngineProperty(asEP_USE_CHARACTER_LITERALS, 1) < 0)
        return false;

    // The order follows the declarations: strings come first, the string utilities need strings
    // and arrays, and the functions in RegisterScriptApi name string and any. A type has to be
    // registered before a declaration can use it.
    stringFactory = NewStringFactory();
    if (!RegisterScriptString(engine, stringFactory) || !RegisterScriptArrayType(engine) ||
        !RegisterScriptStringUtilities(engine))
        return false;
    RegisterScriptMath(engine);
    RegisterConfinedFile(engine);
    RegisterScriptHandle(engine);
    RegisterScriptAny(engine);
    if (!RegisterScriptDictionaryType(engine))
        return false;

    // Type ids belong to one library engine, so this one is looked up again after each Initialize
    // and cleared by Reset.
    anyHandleTypeId = engine->GetTypeIdByDecl("any@");

    if (!RegisterScriptApi())
        return false;

    // The context kept for outermost runs; nested runs share the context that is already active.
    context = engine->CreateContext();
    if (context == nullptr)
        return false;
    InstallCallbacks(context);

    builder = std::make_unique<AngelScript::CScriptBuilder>();
    builder->SetIncludeCallback(IncludeCallback, this);
    return true;
}

// Binds the functions scripts can call to this object, so it must stay at its address while the
// library engine lives. The bytecode type and its reference counting come before the functions
// that take or return it. A function declared to return a handle passes one reference to the
// script.
bool CASEngine::RegisterScriptApi()
{
    engine->RegisterGlobalFunction("void print(const string &in)", asMETHOD(CASEngine, ScriptPrint),
                                   asCALL_THISCALL_ASGLOBAL, this);
    engine->RegisterGlobalFunction("double rand(double min=0,double max=1)", asMETHOD(CASEngine, ScriptRand),
                                   asCALL_THISCALL_ASGLOBAL, this);
    engine->RegisterObjectType("bytecode", 0, asOBJ_REF);
    engine->RegisterObjectBehaviour("bytecode", asBEHAVE_ADDREF, "void f()", asFUNCTION(BytecodeAddRef),
                                    asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour("bytecode", asBEHAVE_RELEASE, "void f()", asFUNCTION(BytecodeRelease),
                                    asCALL_CDECL_OBJLAST);
    engine->RegisterGlobalFunction("bool exec(const string &in)", asMETHOD(CASEngine, ScriptExec),
                                   asCALL_THISCALL_ASGLOBAL, this);
    engine->RegisterGlobalFunction("bool exec(const bytecode &in)", asMETHOD(CASEngine, ScriptExecBytecode),
                                   asCALL_THISCALL_ASGLOBAL, this);
    engine->RegisterGlobalFunction("bytecode@ compile(const string &in)", asMETHOD(CASEngine, ScriptCompile),
                                   asCALL_THISCALL_ASGLOBAL, this);
    engine->RegisterGlobalFunction("any@ eval(const string &in)", asMETHOD(CASEngine, ScriptEval),
                                   asCALL_THISCALL_ASGLOBAL, this);
    engine->RegisterGlobalFunction("any@ eval(const bytecode &in)", asMETHOD(CASEngine, ScriptEvalBytecode),
                                   asCALL_THISCALL_ASGLOBAL, this);
    return engine->RegisterGlobalFunction("bytecode@ compileEval(const string &in)",
                                          asMETHOD(CASEngine, ScriptCompileEval), asCALL_THISCALL_ASGLOBAL, this) >= 0;
}

// Needed on each context made here: the budgets are enforced in the line callback, and a context
// without it would run unlimited.
void CASEngine::InstallCallbacks(asIScriptContext* newContext)
{
    newContext->SetExceptionCallback(asFUNCTION(ExceptionCallback), this, asCALL_CDECL);
    newContext->SetLineCallback(asFUNCTION(LineCallback), this, asCALL_CDECL);
}

// Answers true just once after each Initialize, for "OpenGL". A second request, another name, null
// or a missing library engine gives false.
bool CASEngine::RequireLibrary(const char* name)
{
    if (name == nullptr || std::strcmp(name, "OpenGL") != 0 || openGLRegistered || engine == nullptr)
        return false;
    openGLRegistered = true;
    RegisterOpenGLBinding(engine);
    return true;
}

// Starts the module on first use. Files, sections and snippets then share it until Reset, which is
// how a snippet sees the module's globals and functions.
bool CASEngine::EnsureModule()
{
    if (module != nullptr)
        return true;
    if (builder == nullptr || engine == nullptr)
        return false;
    if (builder->StartNewModule(engine, "") < 0)
        return false;
    module = builder->GetModule();
    return module != nullptr;
}

bool CASEngine::AddScriptFile(const char* path, Core::IMessageLog* log)
{
    CLogScope scope(*this, log);
    if (path == nullptr || !EnsureModule())
        return false;
    const std::string osPath = ZMSystemPath(path);
    // Named as the builder names a file it reads, so that its includes resolve and repeat the same way.
    std::error_code error;
    // Normalizing works on the text alone: /skins/a/../b.as becomes /skins/b.as. Two spellings of
    // one path then give the same section name, which the builder uses to recognize a repeat. If
    // no absolute path can be made, the converted path is used as it is.
    const std::filesystem::path absolute = std::filesystem::absolute(osPath, error).lexically_normal();
    return AddCheckedFile(error ? osPath : absolute.string(), nullptr);
}

// Adds a file's text under its path as the section name. A read failure is sent through the
// library's message channel, so it arrives in the log by way of MessageCallback, placed in the
// including file when there is one. The library engine must exist.
bool CASEngine::AddCheckedFile(const std::string& path, const char* includedFrom)
{
    std::string code;
    std::string error;
    if (!ReadScriptFile(path, code, error)) {
        engine->WriteMessage(includedFrom != nullptr ? includedFrom : "", 0, 0, asMSGTYPE_ERROR,
                             (error + ": " + path).c_str());
        return false;
    }
    // The builder answers 0 for a section name it has already taken and skips the text; that
    // counts as success, so two files may include the same third one.
    return builder->AddSectionFromMemory(path.c_str(), code.c_str(), static_cast<unsigned int>(code.size()), 0) >= 0;
}

// Refuses text before the library's recursive parser sees it. A depth equal to the limit still
// passes.
bool CASEngine::CheckNesting(const char* sectionName, const char* code, size_t length)
{
    if (ScriptNestingDepth(code, length) <= MaxScriptNesting)
        return true;
    engine->WriteMessage(sectionName, 0, 0, asMSGTYPE_ERROR,
                         ("Script code nested deeper than " + std::to_string(MaxScriptNesting) + " levels").c_str());
    return false;
}

// Fails on null code, while a null name becomes the empty one. The builder tells sections apart by
// name, so different texts need different names.
bool CASEngine::AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log)
{
    CLogScope scope(*this, log);
    if (code == nullptr || !EnsureModule())
        return false;
    const size_t length = std::strlen(code);
    const char* section = sectionName != nullptr ? sectionName : "";
    if (!CheckNesting(section, code, length))
        return false;
    return builder->AddSectionFromMemory(section, code, static_cast<unsigned int>(length), 0) >= 0;
}

bool CASEngine::BuildModule(Core::IMessageLog* log)
{
    CLogScope scope(*this, log);
    // The globals' initializers run inside the build, under one budget.
    CBudgetScope budget(*this);
    if (!EnsureModule())
        return false;
    return builder->BuildModule() >= 0;
}

// Replaces the whole list. The folders go through the same path conversion as include names, so
// that both are compared in one form.
void CASEngine::SetFileFolders(std::vector<std::string> folders)
{
    for (std::string& folder : folders)
        folder = ZMSystemPath(folder.c_str());
    fileFolders = std::move(folders);
}

// Called by the builder for each #include it finds; a negative answer makes adding the including
// section fail. With "b.as" included from /skins/a/main.as the target is /skins/a/b.as, and with
// no folders set /skins/a is the one folder allowed. This relies on sections being named by full
// path.
int CASEngine::IncludeCallback(const char* include, const char* from, AngelScript::CScriptBuilder*, void* param)
{
    auto* self = static_cast<CASEngine*>(param);
    const std::string name = ZMSystemPath(include);
    std::filesystem::path target(name);
    if (target.is_relative() && from != nullptr)
        target = std::filesystem::path(from).parent_path() / target;
    // Includes reach the allowed folders only, or, with none set, the including file's own folder.
    std::vector<std::string> folders = self->fileFolders;
    if (folders.empty() && from != nullptr)
        folders.push_back(std::filesystem::path(from).parent_path().string());
    std::string resolved;
    if (!ResolveConfinedPath(target.string(), folders, resolved)) {
        self->engine->WriteMessage(from != nullptr ? from : "", 0, 0, asMSGTYPE_ERROR,
                                   ("Include outside the allowed folders: " + std::string(include)).c_str());
        return -1;
    }
    return self->AddCheckedFile(resolved, from) ? 0 : -1;
}

// Compiles code as the body of a function without parameters and returns it with one reference for
// the caller to release, or null on failure. A returnTypeId of 0 means void.
asIScriptFunction* CASEngine::CompileLocal(const char* code, int returnTypeId, const char* sectionName, int line)
{
    if (engine == nullptr || context == nullptr || code == nullptr)
        return nullptr;
    std::string declaration = returnTypeId == 0 ? "void" : engine->GetTypeDeclaration(returnTypeId, true);
    // The newline before the closing part keeps a trailing // comment in the code from swallowing
    // the brace, and the semicolon ends a last statement written without one.
    std::string text = declaration + " _LocalScript_() {\n" + code + "\n;}";
    // Held while the target module is found, because asGM_ALWAYS_CREATE discards an existing
    // module of the same name.
    asITypeInfo* type = (returnTypeId & asTYPEID_MASK_OBJECT) != 0 ? engine->GetTypeInfoById(returnTypeId) : nullptr;
    if (type != nullptr)
        type->AddRef();
    asIScriptModule* target = module != nullptr ? module : engine->GetModule(LocalScriptName, asGM_ALWAYS_CREATE);
    if (type != nullptr)
        type->Release();
    if (target == nullptr)
        return nullptr;
    const char* section = sectionName != nullptr && *sectionName != 0 ? sectionName : LocalScriptName;
    if (!CheckNesting(section, code, std::strlen(code)))
        return nullptr;
    asIScriptFunction* function = nullptr;
    if (target->CompileFunction(section, text.c_str(), line - 1, 0, &function) < 0) {
        if (function != nullptr)
            function->Release();
        return nullptr;
    }
    return function;
}

// The caller owns the returned script and may delete it before or after the engine is reset. Null
// means that there was no module or the code did not compile.
IASScript* CASEngine::CompileScript(const char* code, Core::IMessageLog* log, const char* sectionName, int line)
{
    CLogScope scope(*this, log);
    if (!EnsureModule())
        return nullptr;
    asIScriptFunction* function = CompileLocal(code, 0, sectionName, line);
    return function != nullptr ? new CASScript(*this, function) : nullptr;
}

IASScript* CASEngine::CompileTypedScript(const char* code, int returnTypeId, Core::IMessageLog* log)
{
    CLogScope scope(*this, log);
    if (!EnsureModule())
        return nullptr;
    asIScriptFunction* function = CompileLocal(code, returnTypeId, nullptr, 0);
    return function != nullptr ? new CASScript(*this, function) : nullptr;
}

// Copies the return value out while the context still holds it, so it must run before PopState or
// Unprepare. A handle gets a reference of its own, since the context drops its one. An object is
// assigned, so result must point to a constructed object of that type. A primitive is copied by
// size, 8 bytes for a double. Handles are tested first because their type ids carry object bits
// too.
void CASEngine::CopyResult(asIScriptContext* runContext, void* result, int typeId)
{
    void* returned = runContext->GetAddressOfReturnValue();
    if ((typeId & asTYPEID_OBJHANDLE) != 0) {
        void* handle = returned != nullptr ? *static_cast<void**>(returned) : nullptr;
        *static_cast<void**>(result) = handle;
        if (handle != nullptr)
            engine->AddRefScriptObject(handle, engine->GetTypeInfoById(typeId));
    } else if ((typeId & asTYPEID_MASK_OBJECT) != 0) {
        if (returned != nullptr)
            engine->AssignScriptObject(result, returned, engine->GetTypeInfoById(typeId));
    } else if (returned != nullptr) {
        std::memcpy(result, returned, static_cast<size_t>(engine->GetSizeOfPrimitiveType(typeId)));
    }
}

// Runs a compiled function and returns the library's execution state, or -1 if it could not be
// started. The result is written only when the function finished; after an exception or abort it
// keeps what the caller put there.
int CASEngine::Run(asIScriptFunction* function, void* result, int resultTypeId)
{
    if (engine == nullptr || function == nullptr)
        return -1;
    asIScriptContext* runContext = nullptr;
    bool pushed = false;
    bool fresh = false;
    asIScriptContext* active = asGetActiveContext();
    if (active != nullptr && active->GetEngine() == engine) {
        // Called from a running script of this engine: its state is pushed and the same context
        // runs the inner function, so the outer call can go on afterwards.
        if (active->PushState() < 0)
            return -1;
        runContext = active;
        pushed = true;
    } else if (context != nullptr) {
        runContext = context;
    } else {
        runContext = engine->CreateContext();
        if (runContext == nullptr)
            return -1;
        InstallCallbacks(runContext);
        fresh = true;
    }
    // Entered after the early returns and held until the context is cleaned up, so that
    // destructors run by the cleanup are counted too.
    CBudgetScope budget(*this);

    int outcome = runContext->Prepare(function);
    if (outcome >= 0) {
        outcome = runContext->Execute();
        if (outcome == asEXECUTION_FINISHED && result != nullptr && resultTypeId != 0 && resultTypeId != asTYPEID_VOID)
            CopyResult(runContext, result, resultTypeId);
    } else {
        outcome = -1;
    }
    if (pushed) {
        runContext->PopState();
        // The outer call is out of budget as well: it ends at its next line.
    } else if (fresh) {
        runContext->Release();
    } else {
        // Drops the references the finished call still held but keeps the context for the next
        // run.
        runContext->Unprepare();
    }
    return outcome;
}

// Turns a library message into one log line, such as "Error: text in main.as(3:5)" with row and
// column. Information gets no prefix, and the position is left out without a section name. Without
// a log nothing is counted against the message limit.
void CASEngine::MessageCallback(const asSMessageInfo* message, void* param)
{
    auto* self = static_cast<CASEngine*>(param);
    if (self->messageLog == nullptr || !self->TakeMessage())
        return;
    if (message == nullptr) {
        self->messageLog->AddMessage(Core::IMessageLog::Info, "Unknown Error", 0);
        return;
    }
    std::string text;
    uint32_t level = Core::IMessageLog::Info;
    if (message->type == asMSGTYPE_WARNING) {
        text = "Warning: ";
        level = Core::IMessageLog::Warning;
    } else if (message->type == asMSGTYPE_ERROR) {
        text = "Error: ";
        level = Core::IMessageLog::Error;
    }
    text += message->message != nullptr ? message->message : "";
    if (message->section != nullptr && *message->section != 0)
        text += " in " + std::string(message->section) + "(" + std::to_string(message->row) + ":" +
                std::to_string(message->col) + ")";
    self->messageLog->AddMessage(level, text.c_str(), 0);
}

// Reports a script exception in the same form as MessageCallback, with the position taken from the
// context where it was raised.
void CASEngine::ExceptionCallback(asIScriptContext* exceptionContext, void* param)
{
    auto* self = static_cast<CASEngine*>(param);
    if (self->messageLog == nullptr || !self->TakeMessage())
        return;
    const char* exception = exceptionContext->GetExceptionString();
    std::string text = "Exception: " + std::string(exception != nullptr ? exception : "");
    int column = 0;
    const char* section = nullptr;
    const int line = exceptionContext->GetExceptionLineNumber(&column, &section);
    if (section != nullptr && *section != 0)
        text += " in " + std::string(section) + "(" + std::to_string(line) + ":" + std::to_string(column) + ")";
    self->messageLog->AddMessage(Core::IMessageLog::Error, text.c_str(), 0);
}

// The library asks here when it needs a context itself, for instance to run a script destructor.
// Spare contexts are reused and already have their callbacks.
asIScriptContext* CASEngine::RequestContext(asIScriptEngine* scriptEngine, void* param)
{
    auto* self = static_cast<CASEngine*>(param);
    asIScriptContext* requested = nullptr;
    if (!self->spareContexts.empty()) {
        requested = self->spareContexts.back();
        self->spareContexts.pop_back();
    } else {
        requested = scriptEngine->CreateContext();
        if (requested == nullptr)
            return nullptr;
        self->InstallCallbacks(requested);
    }
    // Matched by LeaveBudget in ReturnContext. A failed creation returns before this point, so the
    // depth stays balanced.
    self->EnterBudget();
    return requested;
}

void CASEngine::ReturnContext(asIScriptEngine*, asIScriptContext* returned, void* param)
{
    auto* self = static_cast<CASEngine*>(param);
    if (returned == nullptr)
        return;
    self->LeaveBudget();
    // Unpreparing frees what the last call left in the context before it waits for reuse.
    returned->Unprepare();
    if (self->shuttingDown)
        returned->Release();
    else
        self->spareContexts.push_back(returned);
}

// Stops a script that has used up a budget. Once budgetExceeded is set, later calls skip the
// checks and abort at once, so one overrun gives one message. The flag holds until the next
// outermost EnterBudget.
void CASEngine::LineCallback(asIScriptContext* lineContext, void* param)
{
    auto* self = static_cast<CASEngine*>(param);
    if (!self->budgetExceeded) {
        bool over = false;
        // A budget of 0 means no line limit. With a budget of 3 the first three calls bring
        // linesLeft to 0 and the fourth is over.
        if (self->executionBudget != 0) {
            if (self->linesLeft > 0)
                --self->linesLeft;
            else
                over = true;
        }
        bool collected = false;
        bool referencesOver = false;
        // The clock, the collector's statistics and the reference count are read on every
        // sixteenth call, which keeps their cost off most lines. A time overrun is thus noticed up
        // to 15 calls late.
        if (!over && ++self->linesSinceClock >= 16) {
            self->linesSinceClock = 0;
            over = self->timeBudgetMs != 0 && std::chrono::steady_clock::now() > self->deadline;
            asUINT tracked = 0;
            self->engine->GetGCStatistics(&tracked);
            collected = tracked > MaxCollectedObjects;
            // Script class instances are made by the script's own code, between these checks; a few
            // loop turns add far fewer than the margin below the library's limit.
            referencesOver = ScriptReferences::InUse(self->engine) > ScriptReferences::MaxPlaces;
        }
        // Unlike the clock, the memory account is asked on each call that is not already over. Too
        // many objects tracked by the collector are reported as a memory overrun as well.
        const bool memoryOver = !over && (collected || ScriptMemory::IsOver(self->memoryAccount));
        if (!over && !memoryOver && !referencesOver)
            return;
        if (self->messageLog != nullptr && self->TakeMessage()) {
            int column = 0;
            const char* section = nullptr;
            const int line = lineContext->GetLineNumber(0, &column, &section);
            const char* exceeded = over         ? BudgetExceededText
                                   : memoryOver ? MemoryExceededText
                                                : ScriptReferences::ExceededText;
            std::string text = "Exception: " + std::string(exceeded);
            if (section != nullptr && *section != 0)
                text += " in " + std::string(section) + "(" + std::to_string(line) + ":" + std::to_string(column) + ")";
            self->messageLog->AddMessage(Core::IMessageLog::Error, text.c_str(), 0);
        }
    }
    // Set for each kind of overrun, so that the outer calls of a nested run stop at their next
    // line without a further message.
    self->budgetExceeded = true;
    // An abort cannot be caught by the script, and every outer call of a nested one ends the same way.
    lineContext->Abort();
}

// Printed text counts against the same limit as errors, with or without a log. Without one it goes
// to standard output, where the "%s" format keeps percent signs in the text as they are.
void CASEngine::ScriptPrint(ScriptStringArgument argument)
{
    const std::string text = ScriptString(argument);
    if (!TakeMessage())
        return;
    if (messageLog != nullptr) {
        messageLog->AddMessage(Core::IMessageLog::Info, text.c_str(), 0);
        return;
    }
    if (!text.empty())
        std::printf("%s", text.c_str());
}

double CASEngine::ScriptRand(double min, double max)
{
    // For rand(2, 4) a draw of 0 gives 2 and a draw of 4294967295 gives 4, so both ends can occur.
    const double r = static_cast<double>(random()) / 4294967295.0;
    return min + (max - min) * r;
}

// Compiles and runs code within the calling script's context, log and budget. False covers code
// that does not compile as well as an exception or abort while running.
bool CASEngine::ScriptExec(ScriptStringArgument argument)
{
    const std::string code = ScriptString(argument);
    if (!EnsureModule())
        return false;
    asIScriptFunction* function = CompileLocal(code.c_str(), 0, nullptr, 0);
    if (function == nullptr)
        return false;
    const int outcome = Run(function, nullptr, 0);
    function->Release();
    return outcome == asEXECUTION_FINISHED;
}

bool CASEngine::ScriptExecBytecode(const void* bytecode)
{
    if (bytecode == nullptr)
        return false;
    // The null log leaves the calling script's log in place.
    return static_cast<const Bytecode*>(bytecode)->GetValue().Execute(nullptr);
}

void* CASEngine::ScriptCompile(ScriptStringArgument argument)
{
    const std::string code = ScriptString(argument);
    IASScript* script = CompileScript(code.c_str(), nullptr, nullptr, 0);
    if (script == nullptr)
        return nullptr;
    // The bytecode object takes ownership of the script, which goes when the last script handle to
    // it is released.
    return new Bytecode(script);
}

// eval("1+2") compiles "return any(1+2);" and answers an any holding 3. The reference added by
// CopyResult passes to the calling script with the returned handle, so it is not released here.
void* CASEngine::ScriptEval(ScriptStringArgument argument)
{
    const std::string code = ScriptString(argument);
    if (!EnsureModule())
        return nullptr;
    asIScriptFunction* function = CompileLocal(WrapExpression(code).c_str(), anyHandleTypeId, nullptr, 0);
    if (function == nullptr)
        return nullptr;
    void* any = nullptr;
    if (Run(function, &any, anyHandleTypeId) != asEXECUTION_FINISHED)
        any = nullptr;
    function->Release();
    return any;
}

// Meant for bytecode from compileEval. Bytecode from compile returns void, so it does run, but its
// type differs from any@ and the script gets a null handle.
void* CASEngine::ScriptEvalBytecode(const void* bytecode)
{
    if (bytecode == nullptr)
        return nullptr;
    void* any = nullptr;
    if (!static_cast<const Bytecode*>(bytecode)->GetValue().Evaluate(&any, anyHandleTypeId, nullptr))
        return nullptr;
    return any;
}

// Wraps the code as eval does but keeps the compiled function, so that a script can evaluate it
// repeatedly without compiling again.
void* CASEngine::ScriptCompileEval(ScriptStringArgument argument)
{
    const std::string code = ScriptString(argument);
    IASScript* script = CompileTypedScript(WrapExpression(code).c_str(), anyHandleTypeId, nullptr);
    if (script == nullptr)
        return nullptr;
    return new Bytecode(script);
}

} // namespace Pellit::AngelScriptEngine
