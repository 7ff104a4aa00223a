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

namespace {

// The first segment of an id: up to the first "." or "[".
std::string RootOf(const std::string& id) { return id.substr(0, id.find_first_of(".[")); }

} // namespace

void CASAppScriptEngine::CLaterSource::GetEntries(CScriptObjectEntries& entries) const
{
    all.GetEntries(entries);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [this](const auto& entry) { return known.count(RootOf(entry.first)) != 0; }),
                  entries.end());
}

std::set<std::string> CASAppScriptEngine::KnownRoots(const CScriptObjectEntries& entries)
{
    std::set<std::string> known;
    asIScriptEngine* scriptEngine = engine.GetEngine();
    if (scriptEngine == nullptr)
        return known;
    const std::string previous = scriptEngine->GetDefaultNamespace();
    scriptEngine->SetDefaultNamespace("Pl");
    for (const auto& entry : entries) {
        const std::string root = RootOf(entry.first);
        if (scriptEngine->GetGlobalPropertyIndexByName(root.c_str()) >= 0)
            known.insert(root);
    }
    scriptEngine->SetDefaultNamespace(previous.c_str());
    return known;
}

bool CASAppScriptEngine::PrepareScriptModel(AppEngine::IConstSkinDynamicObjectsDictionary& objects)
{
    if (built) {
        // Compiled scripts hold the proxies of the model built before: a later close of the same load (a
        // skin closes its model again after the user interface) keeps them, and the objects under new
        // first segments get a model of their own for the snippets compiled after. Objects under a
        // first segment the scripts know stay out of reach: its script type cannot change.
        preparedLater.reset();
        auto later = std::make_unique<SLaterModel>();
        later->source.all.dictionary = &objects;
        CScriptObjectEntries entries;
        later->source.all.GetEntries(entries);
        later->source.known = KnownRoots(entries);
        later->source.GetEntries(entries);
        if (entries.empty())
            return true;
        later->model.SetClassCounter(laterModels.empty() ? objectModel.GetClassCounter()
                                                         : laterModels.back()->model.GetClassCounter());
        const bool ok = later->model.Prepare(engine.GetEngine(), later->source);
        later->source.all.dictionary = nullptr;
        preparedLater = std::move(later);
        return ok;
    }
    CDictionarySource source;
    source.dictionary = &objects;
    return PrepareScriptModel(source);
}

bool CASAppScriptEngine::BuildScriptModel(AppEngine::IConstSkinDynamicObjectsDictionary& objects)
{
    if (built) {
        if (preparedLater == nullptr)
            return true;
        std::unique_ptr<SLaterModel> later = std::move(preparedLater);
        later->source.all.dictionary = &objects;
        const bool ok = later->model.Build(engine.GetEngine(), later->source);
        laterModels.push_back(std::move(later));
        return ok;
    }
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
    preparedLater.reset();
    for (const std::unique_ptr<SLaterModel>& later : laterModels)
        later->model.Disconnect();
    objectModel.Disconnect();
    builtSource.dictionary = nullptr;
    engine.Reset();
    objectModel.ReleaseRetired();
    laterModels.clear();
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
