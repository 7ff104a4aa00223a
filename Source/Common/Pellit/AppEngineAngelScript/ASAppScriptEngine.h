#pragma once

#include "Common/Pellit/AngelScriptEngine/ASEngine.h"
#include "Common/Pellit/AppEngineAngelScript/ASProxies.h"
#include "Common/Pellit/AppEngineAngelScript/ASScriptObjectModel.h"
#include "Common/Pellit/AppEngineAngelScript/ScriptLoader.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Pellit::AppEngineAngelScript {

class CASPendingCommand;

// The script engine of one skin model: script files and snippets while the skin loads, the script
// object model when the model is complete, and commands that run compiled snippets. GUI thread only.
class CASAppScriptEngine : public virtual AppEngine::IAppScriptEngine,
                           public virtual AppEngine::IScriptFileFolders,
                           public virtual AppEngine::IScriptMessageLog
{
public:
    // log (borrowed, may be null) receives what commands raise between the loader's calls.
    explicit CASAppScriptEngine(Core::IMessageLog* log);
    CASAppScriptEngine(const CASAppScriptEngine&) = delete;
    CASAppScriptEngine& operator=(const CASAppScriptEngine&) = delete;
    ~CASAppScriptEngine() override;

    // GUI thread: a ready engine with the plain proxy types; false when it cannot be set up.
    bool Init();

    bool AddScriptFile(const char* path, Core::IMessageLog* log) override;
    bool AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log) override;
    bool RequireLibrary(const char* name) override;
    Core::ICommand* CreateScriptCommand(const char* code, const char* thisName, const char* sectionName,
                                        int line) override;
    bool CompileScripts(Core::IMessageLog* log) override;
    // GUI thread: the skin model's dictionaries; the one given to BuildScriptModel is read again whenever a
    // collection changes its count, until Disconnect.
    bool PrepareScriptModel(AppEngine::IConstSkinDynamicObjectsDictionary& objects) override;
    bool BuildScriptModel(AppEngine::IConstSkinDynamicObjectsDictionary& objects) override;
    // GUI thread: the same over any source (borrowed likewise).
    bool PrepareScriptModel(const IScriptObjectSource& objects);
    bool BuildScriptModel(const IScriptObjectSource& objects);
    // GUI thread: pending commands lose their code, proxies are detached, then the engine is reset.
    void Disconnect() override;

    // GUI thread: the folders the skin's scripts may open files in (its own folder, the user data folder),
    // in the skin's path form or the system's.
    void SetFileFolders(std::vector<std::string> folders) override;
    // GUI thread: the log that receives what commands raise between the loader's calls.
    void SetScriptMessageLog(Core::IMessageLog* log) override { engine.SetMessageLog(log); }
    // GUI thread: the line budget of one script call (0: unbounded).
    void SetExecutionBudget(uint64_t lines) { engine.SetExecutionBudget(lines); }

    AngelScriptEngine::CASEngine& GetEngine() noexcept { return engine; }

private:
    friend class CASPendingCommand;
    struct SPending
    {
        std::string code;
        std::string sectionName;
        int line;
        CASPendingCommand* command;
    };

    void Forget(CASPendingCommand* command) noexcept;

    // Reads a skin model's dictionary as an object source.
    class CDictionarySource : public IScriptObjectSource
    {
    public:
        // GUI thread.
        void GetEntries(CScriptObjectEntries& entries) const override;
        AppEngine::IConstSkinDynamicObjectsDictionary* dictionary = nullptr;
    };

    // A member that a script type gains after scripts were compiled with it: a property accessor that
    // finds the member's proxy by the address of its owner's proxy (a type may be shared by several
    // objects; an owner without the member raises a script exception).
    struct SAccessor
    {
        asITypeInfo* memberType = nullptr;
        // A member read and written as its value has no members of its own to reach.
        bool byValue = false;
        CASAddedMembers members;
    };
    // Where an id under a known first segment leaves what the script types reach: the owner's proxy and
    // type, the member's key, and the id up to that member, whose objects a later model builds under
    // the top-level key root.
    struct SAttachment
    {
        std::string prefix;
        std::string key;
        std::string root;
        asITypeInfo* ownerType = nullptr;
        void* owner = nullptr;
    };
    // Reads a dictionary without the ids under a first segment that the scripts reach already; those
    // under a new member of a known object come under their attachment's root.
    class CLaterSource : public IScriptObjectSource
    {
    public:
        // GUI thread.
        void GetEntries(CScriptObjectEntries& entries) const override;
        // GUI thread: the attachment whose prefix id is or lies under, or null.
        const SAttachment* FindUnder(const std::string& id) const;
        CDictionarySource all;
        std::set<std::string> known;
        // By prefix.
        std::map<std::string, SAttachment> attachments;
    };
    // The objects of a later close of the same load, under new first segments or as new members of
    // known objects: a model of their own, so that the proxies the compiled scripts hold stay as they are.
    struct SLaterModel
    {
        CLaterSource source;
        CASScriptObjectModel model;
    };
    std::set<std::string> KnownRoots(const CScriptObjectEntries& entries);
    // GUI thread, with "Pl" as the engine's default namespace.
    bool FindAttachment(const std::string& id, SAttachment& attachment) const;
    // GUI thread: the accessors of the attachments that later's Build placed.
    void Attach(SLaterModel& later);

    AngelScriptEngine::CASEngine engine;
    CASScriptObjectModel objectModel;
    CDictionarySource builtSource;
    std::unique_ptr<SLaterModel> preparedLater;
    std::list<std::unique_ptr<SLaterModel>> laterModels;
    // By owner type name and member key; kept until the engine is reset.
    std::map<std::pair<std::string, std::string>, std::unique_ptr<SAccessor>> accessors;
    std::list<SPending> pending;
    bool built = false;
};

// The factory that skin models use: one new engine per top-level model. Its one process-wide instance is
// installed as the skin models' default factory when the module loads.
class CASAppScriptEngineFactory : public virtual AppEngine::IAppScriptEngineFactory
{
public:
    // GUI thread: a new engine owned by the caller, or null when it cannot be set up.
    static AppEngine::IAppScriptEngine* Create();
    // GUI thread: the same, for the skin model.
    AppEngine::IAppScriptEngine* CreateScriptEngine() override { return Create(); }

    // Any thread: the process-wide instance, made on first use.
    static CASAppScriptEngineFactory& GetInstance();
};

// Replaces every whole-word "this" of code by thisName; identifier characters are letters, digits
// and '_'. Purely textual (string literals and comments included).
std::string SubstituteThis(const std::string& code, const std::string& thisName);

} // namespace Pellit::AppEngineAngelScript
