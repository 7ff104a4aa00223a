#pragma once

#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/SkinEngine/CustomAction.h"

namespace Pellit::AppEngine {

// The model action over a custom action: executing it runs the custom action, unless disabled or
// disconnected. GUI thread, like the action it runs.
class CCustomActionWrapper : public DataModel::Objects::CAction
{
public:
    // Takes ownership of the action.
    explicit CCustomActionWrapper(ICustomAction* action);
    CCustomActionWrapper(const CCustomActionWrapper&) = delete;
    CCustomActionWrapper& operator=(const CCustomActionWrapper&) = delete;
    ~CCustomActionWrapper() override;

    ICustomAction* GetCustomAction() const noexcept { return action; }
    // Called on the GUI thread (the model's DisconnectAll): the custom action forgets its objects too.
    void Disconnect() override;

private:
    ICustomAction* action;
};

} // namespace Pellit::AppEngine
