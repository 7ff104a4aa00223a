/*
 * Adapts a custom action to the model's action type: the base class gets a command bound to the
 * action's Execute, while the kept pointer serves to disconnect it and finally delete it.
 */
#include "Common/Pellit/SkinEngine/CustomActionWrapper.h"

#include "Common/Pellit/Core/Command.h"

namespace Pellit::AppEngine {

CCustomActionWrapper::CCustomActionWrapper(ICustomAction* action)
    : CAction(action != nullptr ? new Core::TCommand<ICustomAction>(action, &ICustomAction::Execute) : nullptr, true),
      action(action)
{}

CCustomActionWrapper::~CCustomActionWrapper()
{
    // The command refers to the action: it goes first.
    CAction::Disconnect();
    delete action;
}

void CCustomActionWrapper::Disconnect()
{
    if (action != nullptr)
        action->Disconnect();
    CAction::Disconnect();
}

} // namespace Pellit::AppEngine
