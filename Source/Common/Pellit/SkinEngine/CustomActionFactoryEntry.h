#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/SkinEngine/CustomAction.h"

#include <memory>
#include <string>
#include <unordered_map>

// How a custom action type takes part in the two model passes: in the pre-parse a temporary action
// declares the ids it needs, in the parse its action joins the model and connects at MODEL close. All of
// it runs on the model thread.

namespace Pellit::AppEngine {

class CSkinModelFactory;

// The pre-parse view of the model: every id asked for becomes required, and nothing is found.
class CPreProAppModel : public IAppModelConnect
{
public:
    explicit CPreProAppModel(CSkinModelFactory& factory) noexcept : factory(factory) {}
    // Called on the model thread; always null.
    Runtime::IDynamicObject* FindObject(const char* id) override;
    System::IThreadInvoker* GetThreadInvoker() override;
    System::ITimerProvider* GetTimerProvider() override;

private:
    CSkinModelFactory& factory;
};

// The link-step view of the model: ids are found in the effective model's objects.
class CLinkAppModel : public IAppModelConnect
{
public:
    explicit CLinkAppModel(CSkinModelFactory& factory) noexcept : factory(factory) {}
    // Called on the model thread; null for an unknown id.
    Runtime::IDynamicObject* FindObject(const char* id) override;
    System::IThreadInvoker* GetThreadInvoker() override;
    System::ITimerProvider* GetTimerProvider() override;

private:
    CSkinModelFactory& factory;
};

// One registered custom action type of a model factory.
class CCustomActionFactoryEntry
{
public:
    // The factory is shared with the registry that offers it; the model factory is borrowed and outlives
    // the entry.
    CCustomActionFactoryEntry(CSkinModelFactory& modelFactory, const char* type,
                              std::shared_ptr<ICustomActionFactory> factory);
    CCustomActionFactoryEntry(const CCustomActionFactoryEntry&) = delete;
    CCustomActionFactoryEntry& operator=(const CCustomActionFactoryEntry&) = delete;

    const char* GetTypeName() const noexcept { return typeName.c_str(); }
    ICustomActionFactory* GetFactory() const noexcept { return factory.get(); }

    // Called by the pre-parse handler of ACTION: a silenced temporary action connects to the recording
    // view, so every id it looks up becomes required. False when the factory makes no action.
    bool PreParse(const Containers::IConstNamedAttributes& attributes);
    // Called by the parse handler of ACTION: the action of a required id joins the model, wrapped, and is
    // connected at MODEL close. False when the factory makes no action or the id is empty.
    bool CreateAction(const Containers::IConstNamedAttributes& attributes);

private:
    Core::CCharString typeName;
    std::shared_ptr<ICustomActionFactory> factory;
    CSkinModelFactory& modelFactory;
};

// The custom action types a model factory offers the builds nested in its document (collection items,
// sub-skins at any depth): its own, then those it inherits. Shared, so that a nested build made later
// still finds them, and an unregistered type is gone for every build. Model thread.
struct CCustomActionTypes
{
    // The factory of the type, or null.
    std::shared_ptr<ICustomActionFactory> Find(const std::string& type) const;

    std::unordered_map<std::string, std::shared_ptr<ICustomActionFactory>> own;
    std::shared_ptr<const CCustomActionTypes> inherited;
};

// The link-time connection of one custom action, queued on the model factory's link command list.
class CCustomActionConnect : public Core::TIReturnCommand<bool>
{
public:
    // Both borrowed: the action belongs to its wrapper in the model.
    CCustomActionConnect(CSkinModelFactory& modelFactory, ICustomAction& action) noexcept
        : modelFactory(modelFactory),
          action(action)
    {}
    // Called on the model thread at MODEL close: connects with the skin's log, so the action reports
    // the ids it cannot find there.
    bool Execute() override;

private:
    CSkinModelFactory& modelFactory;
    ICustomAction& action;
};

} // namespace Pellit::AppEngine
