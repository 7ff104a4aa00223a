#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"

namespace Pellit::Core {
class IMessageLog;
}

namespace Pellit::Runtime {
class IDynamicObject;
}

namespace Pellit::System {
class IThreadInvoker;
class ITimerProvider;
} // namespace Pellit::System

namespace Pellit::AppEngine {

// What a custom action sees of the model while it connects: the pre-parse answers every look-up with
// null and records the id as required, the link step answers with the objects.
class IAppModelConnect
{
public:
    // Called on the model thread from ICustomAction::Connect. Not owned by the caller.
    virtual Runtime::IDynamicObject* FindObject(const char* id) = 0;
    // Called on the model thread; the model's, borrowed.
    virtual System::IThreadInvoker* GetThreadInvoker() = 0;
    // Called on the model thread; the model's, borrowed.
    virtual System::ITimerProvider* GetTimerProvider() = 0;
    virtual ~IAppModelConnect() = default;
};

// An action of a custom ACTION type (dialogs, opening, object load and save): it finds the model objects
// it needs by id when connected and runs on demand.
class ICustomAction
{
public:
    // Called on the model thread; null silences the action. Returns the previous log.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    // Called on the model thread: looks its objects up through model, reporting missing ids in its log.
    virtual bool Connect(IAppModelConnect& model) = 0;
    // Called on the GUI thread: forgets the objects found by Connect.
    virtual void Disconnect() = 0;
    // Called on the GUI thread.
    virtual void Execute() = 0;
    virtual ~ICustomAction() = default;
};

// Makes the actions of one custom ACTION type. Called on the model thread.
class ICustomActionFactory
{
public:
    // Returns the previous log.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    // A new action owned by the caller, or null.
    virtual ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const = 0;
    virtual ~ICustomActionFactory() = default;
};

} // namespace Pellit::AppEngine
