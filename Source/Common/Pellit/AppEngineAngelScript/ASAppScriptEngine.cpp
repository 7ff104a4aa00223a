/*
 * Compiles the script snippets of a skin against proxies of the skin's objects and keeps commands,
 * proxies and engine consistent while a skin is loaded in steps. Commands are created first and
 * wait in pending; the script model is prepared and built, and CompileScripts then builds the
 * module once and gives each waiting command its script. The flag built splits the work: before it
 * is set the one main model is made, and after it each further load gets an additional model,
 * because compiled scripts already point into the earlier ones. Disconnect takes everything down
 * in a fixed order and allows a fresh start.
 */
#include "Common/Pellit/AppEngineAngelScript/ASAppScriptEngine.h"

#include "Common/Pellit/AngelScriptEngine/ASCommand.h"
#include "Common/Pellit/AppEngine/Model/ModelObjectKinds.h"
#include "Common/Pellit/AppEngineAngelScript/ASProxies.h"
#include "Common/Pellit/Runtime/StaticFactory.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Pellit::AppEngineAngelScript {

// A command created for a snippet: until it is compiled the engine keeps it in its pending list, and
// either side going first tells the other, so neither is left with a dangling pointer.
class CASPendingCommand : public AngelScriptEngine::CASCommand
{
public:
    // Starts without a script; CompileScripts supplies it later.
    explicit CASPendingCommand(CASAppScriptEngine& owner) : CASCommand(nullptr, 1, nullptr), owner(&owner) {}
    // The pending list knows a command by its address, so a copy would have an owner but no entry
    // there.
    CASPendingCommand(const CASPendingCommand&) = delete;
    CASPendingCommand& operator=(const CASPendingCommand&) = delete;
    ~CASPendingCommand() override
    {
        // A command deleted while it still waits clears its entry, so CompileScripts does not
        // write to freed memory.
        if (owner != nullptr)
            owner->Forget(this);
    }

    void Orphan() noexcept { owner = nullptr; }

private:
    // Borrowed. Null once the engine has dropped the command's entry or compiled it.
    CASAppScriptEngine* owner;
};

// Replaces "this" where it stands as a whole word. With the name knob, "this.x + thisOne" becomes
// "knob.x + thisOne": the first match is followed by a dot, the second by the letter O. It works
// on plain text and does not parse the script.
std::string SubstituteThis(const std::string& code, const std::string& thisName)
{
    static const char* const identifier = "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM_1234567890";
    // The test for 0 is needed because strchr also finds the terminating zero of the list and
    // would count it as an identifier character.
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
        // The search goes on in the original text and not in the result, so a name that itself
        // contains "this" is not replaced again.
        from = at + 4;
    }
    // Adds the rest after the last match, which is the whole text when there was none.
    result.append(code, from, std::string::npos);
    return result;
}

CASAppScriptEngine::CASAppScriptEngine(Core::IMessageLog* log) { engine.SetMessageLog(log); }

CASAppScriptEngine::~CASAppScriptEngine() { Disconnect(); }

bool CASAppScriptEngine::Init()
{
    // Makes Init repeatable: whatever an earlier use left is taken down before the engine is
    // initialized anew.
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

// Nothing is compiled here, so errors in the code show up in CompileScripts. The caller gets the
// command to own, while the pending entry merely points to it. A null or empty thisName leaves the
// code unchanged.
Core::ICommand* CASAppScriptEngine::CreateScriptCommand(const char* code, const char* thisName, const char* sectionName,
                                                        int line)
{
    auto* command = new CASPendingCommand(*this);
    std::string text = code != nullptr ? code : "";
    if (thisName != nullptr && *thisName != 0)
        text = SubstituteThis(text, thisName);
    // Section name and line are kept with the text because CompileScript needs them later. Null
    // strings are stored as empty ones.
    pending.push_back({std::move(text), sectionName != nullptr ? sectionName : "", line, command});
    return command;
}

// Clears the pointer but keeps the entry, so a command that goes away while CompileScripts walks
// the list does not invalidate the loop.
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
        // Set even when the build failed, so a second call goes straight to the snippets, which
        // are still pending because of the early return below.
        built = true;
        if (!ok)
            return false;
    }
    bool result = true;
    for (SPending& entry : pending) {
        // Passes over entries whose command has been deleted and commands that have a script
        // already.
        if (entry.command == nullptr || entry.command->HasScript())
            continue;
        AngelScriptEngine::IASScript* script =
            engine.CompileScript(entry.code.c_str(), log, entry.sectionName.c_str(), entry.line);
        // A snippet that fails gives its command a null script and the loop goes on, so one bad
        // snippet does not keep the others from being compiled.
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

// Pairs ids with objects by walking two iterators side by side, which relies on both giving the
// same order. Without a dictionary, or without one of the iterators, the list comes out empty.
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
    // Ends with the shorter of the two, so no id is read without its object.
    for (; !objects->IsDone() && !ids->IsDone(); objects->Next(), ids->Next())
        entries.emplace_back(ids->GetValue(), objects->GetCurrent());
}

namespace {

// The first segment of an id: up to the first "." or "[".
std::string RootOf(const std::string& id) { return id.substr(0, id.find_first_of(".[")); }

// The fields of an id between its dots.
std::vector<std::string> Segments(const std::string& id)
{
    // For example "a.b[2].c" gives "a", "b[2]" and "c". An empty id gives one empty segment, so
    // callers may read the first element without a test.
    std::vector<std::string> segments;
    size_t start = 0;
    for (;;) {
        const size_t dot = id.find('.', start);
        segments.push_back(id.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return segments;
        start = dot + 1;
    }
}

} // namespace

// Reduces the whole dictionary to what a later model has to contain. Ids with a new root pass
// unchanged, ids under an attachment have its prefix replaced by its root, and the remaining known
// ids are left out. With the prefix "knob.extra" and the root "#0", "knob.extra.value" becomes
// "#0.value".
void CASAppScriptEngine::CLaterSource::GetEntries(CScriptObjectEntries& entries) const
{
    all.GetEntries(entries);
    CScriptObjectEntries kept;
    for (auto& [id, object] : entries) {
        if (known.count(RootOf(id)) == 0) {
            // Attachment roots cannot meet a skin's own key: none of them is an identifier.
            if (!id.empty() && id[0] != '#')
                kept.emplace_back(std::move(id), object);
            continue;
        }
        if (const SAttachment* attachment = FindUnder(id))
            kept.emplace_back(attachment->root + id.substr(attachment->prefix.size()), object);
    }
    entries = std::move(kept);
}

// Tries the prefixes of the id from the shortest up, cut at each "." or "[", and the full id last.
// For "knob.extra[3]" these are "knob", "knob.extra" and the id itself, so an attachment
// "knob.extra" does not catch "knob.extra2". The result points into attachments.
const CASAppScriptEngine::SAttachment* CASAppScriptEngine::CLaterSource::FindUnder(const std::string& id) const
{
    if (attachments.empty())
        return nullptr;
    for (size_t end = id.find_first_of(".["); end != std::string::npos; end = id.find_first_of(".[", end + 1)) {
        auto found = attachments.find(id.substr(0, end));
        if (found != attachments.end())
            return &found->second;
    }
    auto found = attachments.find(id);
    return found != attachments.end() ? &found->second : nullptr;
}

// Follows the id through the script types already registered and stops at the first member they
// lack. True gives its owner, key and prefix, and the caller still has to set the root. False
// means that the whole id is known or that nothing can be added at that place. The lookup of the
// first segment uses the engine's default namespace, which the caller sets to "Pl" beforehand.
bool CASAppScriptEngine::FindAttachment(const std::string& id, SAttachment& attachment) const
{
    asIScriptEngine* scriptEngine = engine.GetEngine();
    const std::vector<std::string> segments = Segments(id);
    if (scriptEngine == nullptr || segments[0].find('[') != std::string::npos)
        return false;
    const int index = scriptEngine->GetGlobalPropertyIndexByName(segments[0].c_str());
    int typeId = 0;
    void* address = nullptr;
    if (index < 0 || scriptEngine->GetGlobalPropertyByIndex(static_cast<asUINT>(index), nullptr, nullptr, &typeId,
                                                            nullptr, nullptr, &address) < 0)
        return false;
    asITypeInfo* type = scriptEngine->GetTypeInfoById(typeId);
    std::string prefix = segments[0];
    for (size_t at = 1; at < segments.size(); ++at) {
        const std::string& segment = segments[at];
        const size_t bracket = segment.find('[');
        std::string key = segment.substr(0, bracket);
        // Two spellings are kept: scripts use key, because "default" is a reserved word there,
        // while the prefix keeps the skin's own spelling so that FindUnder can match it with ids.
        const std::string name = key;
        if (key == "default")
            key = "defaultValue";
        asUINT length = 0;
        // The key must be one whole identifier. For "a b" the parser finds an identifier of length
        // 1, which is shorter than the key of 3 characters, so the id is refused.
        if (type == nullptr || address == nullptr || key.empty() ||
            scriptEngine->ParseToken(key.c_str(), key.size(), &length) != asTC_IDENTIFIER || length != key.size())
            return false;
        asITypeInfo* memberType = nullptr;
        void* member = nullptr;
        for (asUINT property = 0; property < type->GetPropertyCount(); ++property) {
            const char* propertyName = nullptr;
            int propertyType = 0;
            int offset = 0;
            if (type->GetProperty(property, &propertyName, &propertyType, nullptr, nullptr, &offset) >= 0 &&
                propertyName != nullptr && key == propertyName) {
                memberType = scriptEngine->GetTypeInfoById(propertyType);
                // A registered property lies at a fixed offset from the address of its owner.
                member = static_cast<char*>(address) + offset;
                break;
            }
        }
        if (member == nullptr) {
            // Members added by an earlier Attach are accessors and not properties. They are looked
            // up by type name and key, then by the owner's address, since another object of the
            // same type may have the member while this one lacks it.
            auto accessor = accessors.find({type->GetName(), key});
            if (accessor != accessors.end()) {
                auto found = accessor->second->members.find(address);
                if (found != accessor->second->members.end()) {
                    // A value has no members to reach.
                    if (accessor->second->byValue)
                        return false;
                    memberType = accessor->second->memberType;
                    member = found->second;
                }
            }
        }
        // This is the first member the scripts do not know. The prefix leaves out an index, so
        // "knob.list[0].x" and "knob.list[1].x" both give "knob.list" and share one attachment.
        if (member == nullptr) {
            attachment.prefix = prefix + "." + name;
            attachment.key = key;
            attachment.ownerType = type;
            attachment.owner = address;
            return true;
        }
        // The elements of a known collection follow its count: no member is added to them.
        if (bracket != std::string::npos)
            return false;
        prefix += "." + segment;
        type = memberType;
        address = member;
    }
    // Each segment was found, so there is nothing to add.
    return false;
}

// Makes the new members reachable from the owners' existing script types. It has to run after the
// later model is built, because it looks up that model's top-level objects by attachment root; an
// attachment without one is passed over.
void CASAppScriptEngine::Attach(SLaterModel& later)
{
    asIScriptEngine* scriptEngine = engine.GetEngine();
    if (scriptEngine == nullptr)
        return;
    // The default namespace is engine-wide state, so it is noted here and put back at the end.
    const std::string previous = scriptEngine->GetDefaultNamespace();
    scriptEngine->SetDefaultNamespace("Pl");
    for (const auto& [prefix, attachment] : later.source.attachments) {
        const CASScriptObjectModel::STopLevel* top = later.model.FindTopLevel(attachment.root);
        asITypeInfo* memberType = top != nullptr ? scriptEngine->GetTypeInfoByName(top->type.c_str()) : nullptr;
        if (memberType == nullptr)
            continue;
        // A script type is shared by its objects, so an accessor is registered once per type and
        // key. Its members map then picks the right proxy by the owner's address.
        const std::pair<std::string, std::string> name{attachment.ownerType->GetName(), attachment.key};
        auto existing = accessors.find(name);
        if (existing == accessors.end()) {
            // A name the type has already stays its own.
            const std::string getter = "get_" + attachment.key;
            bool taken = attachment.ownerType->GetMethodByName(getter.c_str()) != nullptr;
            for (asUINT property = 0; !taken && property < attachment.ownerType->GetPropertyCount(); ++property) {
                const char* propertyName = nullptr;
                taken = attachment.ownerType->GetProperty(property, &propertyName) >= 0 && propertyName != nullptr &&
                        attachment.key == propertyName;
            }
            if (taken)
                continue;
            // Kept even when the registration fails half-way: the engine may hold its address already.
            existing = accessors.emplace(name, std::make_unique<SAccessor>()).first;
            SAccessor& accessor = *existing->second;
            const int kind = static_cast<CASProxyBase*>(top->address)->GetKind();
            // The engine is given the address of the members map, and the heap-allocated SAccessor
            // keeps that address fixed while accessors grows. The memberType is set only after a
            // successful registration, and the test below adds a member only when the types agree.
            if (RegisterAddedMember(scriptEngine, name.first.c_str(), attachment.key.c_str(), kind, top->type.c_str(),
                                    &accessor.members, accessor.byValue))
                accessor.memberType = memberType;
        }
        // A member of another type under the same name on a shared type stays out of reach.
        if (existing->second->memberType == memberType)
            existing->second->members.emplace(attachment.owner, top->address);
    }
    scriptEngine->SetDefaultNamespace(previous.c_str());
}

// Collects the first segments that are already global script variables. Without an engine the set
// is empty, so all ids count as new.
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
        // first segments get a model of their own for the snippets compiled after. A new member of an
        // object the scripts know comes in the same model and joins its owner's script type as an
        // accessor; members of collection elements follow the collection's count instead.
        preparedLater.reset();
        auto later = std::make_unique<SLaterModel>();
        // The dictionary has to be set before the first GetEntries, which here lists all objects
        // unfiltered; known and attachments are worked out from that list.
        later->source.all.dictionary = &objects;
        CScriptObjectEntries entries;
        later->source.all.GetEntries(entries);
        later->source.known = KnownRoots(entries);
        if (asIScriptEngine* scriptEngine = engine.GetEngine()) {
            const std::string previous = scriptEngine->GetDefaultNamespace();
            scriptEngine->SetDefaultNamespace("Pl");
            for (const auto& entry : entries) {
                SAttachment attachment;
                // Passes over ids with a new root, which need no attachment, ids covered by an
                // attachment found earlier in this loop, and ids that offer no place to attach to.
                if (later->source.known.count(RootOf(entry.first)) == 0 ||
                    later->source.FindUnder(entry.first) != nullptr || !FindAttachment(entry.first, attachment))
                    continue;
                // The number is the count before insertion, so the roots run "#0", "#1" and so on
                // within one later model.
                attachment.root = "#" + std::to_string(later->source.attachments.size());
                // Copied first, because the attachment is moved in the same call that needs its
                // prefix as the key.
                const std::string prefix = attachment.prefix;
                later->source.attachments.emplace(prefix, std::move(attachment));
            }
            scriptEngine->SetDefaultNamespace(previous.c_str());
        }
        // With known and attachments filled in, this second listing is the filtered one. If it is
        // empty, preparedLater stays null and BuildScriptModel has nothing to do.
        later->source.GetEntries(entries);
        if (entries.empty())
            return true;
        // The counter goes on from the newest model, so a later model in the same engine does not
        // start counting again.
        later->model.SetClassCounter(laterModels.empty() ? objectModel.GetClassCounter()
                                                         : laterModels.back()->model.GetClassCounter());
        const bool ok = later->model.Prepare(engine.GetEngine(), later->source);
        // The dictionary is used only during this call; BuildScriptModel sets it again from its
        // own argument.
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
        // No later model was prepared, so there are no new objects to build.
        if (preparedLater == nullptr)
            return true;
        std::unique_ptr<SLaterModel> later = std::move(preparedLater);
        later->source.all.dictionary = &objects;
        const bool ok = later->model.Build(engine.GetEngine(), later->source);
        // Attaching and storing follow even when Build reports a failure: the engine may already
        // refer to parts of the model, so it has to live until Disconnect.
        Attach(*later);
        laterModels.push_back(std::move(later));
        return ok;
    }
    // A member is used here and not a local source as in the preparation, so the source outlives
    // this call; Disconnect clears its dictionary.
    builtSource.dictionary = &objects;
    return BuildScriptModel(builtSource);
}

void CASAppScriptEngine::SetFileFolders(std::vector<std::string> folders)
{
    // Brings the folders to one separator, so skins\main becomes skins/main.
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

// Callable at any time and more than once; Init and the destructor both rely on it. Commands that
// still wait lose their link to the engine but are not deleted, since they belong to others.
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
    // The proxies are disconnected by now, but their memory must outlast this reset. The
    // accessors, the retired blocks and the later models are therefore released after it, as the
    // engine holds addresses inside them until then.
    engine.Reset();
    accessors.clear();
    objectModel.ReleaseRetired();
    laterModels.clear();
}

// The caller owns the engine returned. Null means that the engine could not be initialized or its
// proxy types not registered.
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
    // Created on the first call, so it exists even when that call comes from the initializer of a
    // global, as it does below.
    static CASAppScriptEngineFactory factory;
    return factory;
}

namespace {

// Runs during static initialization and makes this factory the default one. The comma expression
// yields true just to give the constant a value; the call is what counts.
[[maybe_unused]] const bool installed =
    (AppEngine::SetDefaultScriptEngineFactory(&CASAppScriptEngineFactory::GetInstance()), true);

} // namespace

} // namespace Pellit::AppEngineAngelScript

PELLIT_REGISTRATIONS_ANCHOR(ZMAppEngineAngelScript)
