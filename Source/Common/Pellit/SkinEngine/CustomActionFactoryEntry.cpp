#include "Common/Pellit/SkinEngine/CustomActionFactoryEntry.h"

#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/SkinEngine/CustomActionWrapper.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include <memory>
#include <string>

namespace Pellit::AppEngine {

namespace {

// Gives the action another log for the scope and the previous one back afterwards.
class CLogSwap
{
public:
    CLogSwap(ICustomAction& action, Core::IMessageLog* log) : action(action), previous(action.SetMessageLog(log)) {}
    CLogSwap(const CLogSwap&) = delete;
    CLogSwap& operator=(const CLogSwap&) = delete;
    ~CLogSwap() { action.SetMessageLog(previous); }

private:
    ICustomAction& action;
    Core::IMessageLog* previous;
};

System::IThreadInvoker* InvokerOf(CSkinModelFactory& factory)
{
    return factory.GetModel() != nullptr ? factory.GetModel()->GetThreadInvoker() : nullptr;
}

System::ITimerProvider* TimersOf(CSkinModelFactory& factory)
{
    return factory.GetModel() != nullptr ? factory.GetModel()->GetTimerProvider() : nullptr;
}

} // namespace

Runtime::IDynamicObject* CPreProAppModel::FindObject(const char* id)
{
    if (id != nullptr)
        factory.GetRequiredSet().Expose(id);
    return nullptr;
}

System::IThreadInvoker* CPreProAppModel::GetThreadInvoker() { return InvokerOf(factory); }

System::ITimerProvider* CPreProAppModel::GetTimerProvider() { return TimersOf(factory); }

Runtime::IDynamicObject* CLinkAppModel::FindObject(const char* id)
{
    return id != nullptr ? factory.GetObjectDictionary().Find(id) : nullptr;
}

System::IThreadInvoker* CLinkAppModel::GetThreadInvoker() { return InvokerOf(factory); }

System::ITimerProvider* CLinkAppModel::GetTimerProvider() { return TimersOf(factory); }

CCustomActionFactoryEntry::CCustomActionFactoryEntry(CSkinModelFactory& modelFactory, const char* type,
                                                     std::shared_ptr<ICustomActionFactory> factory)
    : typeName(type),
      factory(std::move(factory)),
      modelFactory(modelFactory)
{}

std::shared_ptr<ICustomActionFactory> CCustomActionTypes::Find(const std::string& type) const
{
    for (const CCustomActionTypes* types = this; types != nullptr; types = types->inherited.get()) {
        const auto found = types->own.find(type);
        if (found != types->own.end())
            return found->second;
    }
    return nullptr;
}

bool CCustomActionFactoryEntry::PreParse(const Containers::IConstNamedAttributes& attributes)
{
    if (!factory)
        return false;
    std::unique_ptr<ICustomAction> action(factory->Create(attributes));
    if (action == nullptr)
        return false;
    {
        // Every look-up misses in this pass, so none is worth a message.
        const CLogSwap silent(*action, nullptr);
        CPreProAppModel recorder(modelFactory);
        action->Connect(recorder);
        action->Disconnect();
    }
    return true;
}

bool CCustomActionFactoryEntry::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    if (!factory)
        return false;
    std::unique_ptr<ICustomAction> action(factory->Create(attributes));
    if (action == nullptr)
        return false;
    const char* id = attributes.GetValue("id");
    if (id == nullptr || id[0] == '\0') {
        if (Core::IMessageLog* log = modelFactory.GetMessageLog()) {
            const std::string text =
                std::string("Cannot create action of type ") + typeName.c_str() + ": id field is empty.";
            log->AddMessage(Core::IMessageLog::Error, text.c_str(), 0);
        }
        return false;
    }
    ISkinModel* model = modelFactory.GetModel();
    if (model == nullptr || !modelFactory.GetRequiredSet().IsExposed(id))
        return true;
    ICustomAction& connected = *action;
    auto* wrapper = new CCustomActionWrapper(action.release());
    modelFactory.BindNameAndComment(&wrapper->GetActionInfo(), attributes);
    // Owned by the model also when the id is refused, so the queued connection never outlives the action;
    // a refused one is still cut loose with the others, before the objects it connected to go.
    if (!model->AddDisconnectableAction(id, wrapper, &modelFactory.GetRequiredSet(), 1))
        model->AddConnection(wrapper, 0);
    // Published after the action was handed over: the model destroys the last handed over first, so the
    // published flag lets go of the action while it still exists, also when its id is refused.
    modelFactory.BindEnabledAttribute(wrapper, attributes);
    modelFactory.AddLinkCommand(new CCustomActionConnect(modelFactory, connected));
    return true;
}

bool CCustomActionConnect::Execute()
{
    const CLogSwap reporting(action, modelFactory.GetMessageLog());
    CLinkAppModel finder(modelFactory);
    return action.Connect(finder);
}

} // namespace Pellit::AppEngine
