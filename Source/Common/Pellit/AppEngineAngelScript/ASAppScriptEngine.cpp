#include "Common/Pellit/AppEngineAngelScript/ASAppScriptEngine.h"

#include "Common/Pellit/AngelScriptEngine/ASCommand.h"
#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"
#include "Common/Pellit/AppEngineAngelScript/ASProxies.h"
#include "Common/Pellit/Runtime/StaticFactory.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Pellit::AppEngineAngelScript {

// A command created for a snippet: until it is compiled the engine keeps it in its pending list, and
// either side going first tells the other, so neither is left with a dangling pointer.
class CASPendingCommand : public AngelScriptEngine::CASCommand
{
public:
    explicit CASPendingCommand(CASAppScriptEngine& owner) : CASCommand(nullptr, 1, nullptr), owner(&owner) {}
    CASPendingCommand(const CASPendingCommand&) = delete;
    CASPendingCommand& operator=(const CASPendingCommand&) = delete;
    ~CASPendingCommand() override
    {
        if (owner != nullptr)
            owner->Forget(this);
    }

    void Orphan() noexcept { owner = nullptr; }

private:
    CASAppScriptEngine* owner;
};

std::string SubstituteThis(const std::string& code, const std::string& thisName)
{
    static const char* const identifier = "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM_1234567890";
    auto isIdentifier = [](char c) { return c != 0 && std::strchr(identifier, c) != nullptr; };
    std::string result;
    size_t from = 0;
    for (;;) {
        const size_t at = code.find("this", from);
        if (at == std::string::npos)
            break;
        const bool startsWord = at == 0 || !isIdentifier(code[at - 1]);
        const bool endsWord = at + 4 >= code.size() || !isIdentifier(code[at + 4]);
        result.append(code, from, at - from);
        result += startsWord && endsWord ? thisName : std::string("this");
        from = at + 4;
    }
    result.append(code, from, std::string::npos);
    return result;
}

CASAppScriptEngine::CASAppScriptEngine(Core::IMessageLog* log) { engine.SetMessageLog(log); }

CASAppScriptEngine::~CASAppScriptEngine() { Disconnect(); }

bool CASAppScriptEngine::Init()
{
    Disconnect();
    if (!engine.Initialize(nullptr))
        return false;
    return RegisterPlainProxyTypes(engine.GetEngine());
}

bool CASAppScriptEngine::AddScriptFile(const char* path, Core::IMessageLog* log)
{
    return engine.AddScriptFile(path, log);
}

bool CASAppScriptEngine::AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log)
{
    return engine.AddScriptSection(sectionName, code, log);
}

bool CASAppScriptEngine::RequireLibrary(const char* name) { return engine.RequireLibrary(name); }

Core::ICommand* CASAppScriptEngine::CreateScriptCommand(const char* code, const char* thisName, const char* sectionName,
                                                        int line)
{
    auto* command = new CASPendingCommand(*this);
    std::string text = code != nullptr ? code : "";
    if (thisName != nullptr && *thisName != 0)
        text = SubstituteThis(text, thisName);
    pending.push_back({std::move(text), sectionName != nullptr ? sectionName : "", line, command});
    return command;
}

void CASAppScriptEngine::Forget(CASPendingCommand* command) noexcept
{
    for (SPending& entry : pending)
        if (entry.command == command)
            entry.command = nullptr;
}

bool CASAppScriptEngine::CompileScripts(Core::IMessageLog* log)
{
    if (!built) {
        const bool ok = engine.BuildModule(log);
        built = true;
        if (!ok)
            return false;
    }
    bool result = true;
    for (SPending& entry : pending) {
        if (entry.command == nullptr || entry.command->HasScript())
            continue;
        AngelScriptEngine::IASScript* script =
            engine.CompileScript(entry.code.c_str(), log, entry.sectionName.c_str(), entry.line);
        entry.command->SetScript(script, 1);
        entry.command->Orphan();
        if (script == nullptr)
            result = false;
    }
    // Commands whose entries go now no longer need the engine to know them.
    for (SPending& entry : pending)
        if (entry.command != nullptr)
            entry.command->Orphan();
    pending.clear();
    return result;
}

void CASAppScriptEngine::CDictionarySource::GetEntries(CScriptObjectEntries& entries) const
{
    entries.clear();
    if (dictionary == nullptr)
        return;
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject*>> objects(dictionary->GetIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(dictionary->GetIdsIterator());
    if (!objects || !ids)
        return;
    objects->First();
    ids->First();
    for (; !objects->IsDone() && !ids->IsDone(); objects->Next(), ids->Next())
        entries.emplace_back(ids->GetValue(), objects->GetCurrent());
}

bool CASAppScriptEngine::PrepareScriptModel(AppEngine::IConstSkinDynamicObjectsDictionary& objects)
{
    // Compiled scripts hold the proxies of the model built before: a later close of the same load (a skin
    // closes its model again after the user interface) keeps them.
    if (built)
        return true;
    CDictionarySource source;
    source.dictionary = &objects;
    return PrepareScriptModel(source);
}

bool CASAppScriptEngine::BuildScriptModel(AppEngine::IConstSkinDynamicObjectsDictionary& objects)
{
    if (built)
        return true;
    builtSource.dictionary = &objects;
    return BuildScriptModel(builtSource);
}

void CASAppScriptEngine::SetFileFolders(std::vector<std::string> folders)
{
    for (std::string& folder : folders)
        std::replace(folder.begin(), folder.end(), '\\', '/');
    engine.SetFileFolders(std::move(folders));
}

bool CASAppScriptEngine::PrepareScriptModel(const IScriptObjectSource& objects)
{
    return objectModel.Prepare(engine.GetEngine(), objects);
}

bool CASAppScriptEngine::BuildScriptModel(const IScriptObjectSource& objects)
{
    return objectModel.Build(engine.GetEngine(), objects);
}

void CASAppScriptEngine::Disconnect()
{
    built = false;
    for (SPending& entry : pending) {
        if (entry.command != nullptr) {
            entry.command->SetScript(nullptr, 1);
            entry.command->Orphan();
        }
    }
    pending.clear();
    // Proxies go before the engine; the engine's variables point into their blocks until it is reset.
    objectModel.Disconnect();
    builtSource.dictionary = nullptr;
    engine.Reset();
    objectModel.ReleaseRetired();
}

AppEngine::IAppScriptEngine* CASAppScriptEngineFactory::Create()
{
    auto* scriptEngine = new CASAppScriptEngine(nullptr);
    if (!scriptEngine->Init()) {
        delete scriptEngine;
        return nullptr;
    }
    return scriptEngine;
}

CASAppScriptEngineFactory& CASAppScriptEngineFactory::GetInstance()
{
    static CASAppScriptEngineFactory factory;
    return factory;
}

namespace {

[[maybe_unused]] const bool installed =
    (AppEngine::SetDefaultScriptEngineFactory(&CASAppScriptEngineFactory::GetInstance()), true);

} // namespace

} // namespace Pellit::AppEngineAngelScript

PELLIT_REGISTRATIONS_ANCHOR(ZMAppEngineAngelScript)
