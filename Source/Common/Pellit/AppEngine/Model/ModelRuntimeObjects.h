#pragma once
// The small run-time objects that skin model elements create and the model owns: a periodic timer, a
// trigger that runs an action when an event fires, a connector that keeps one listener on one event, and a
// command that opens a web page named by a string object.

#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/Capture.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectLink.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Pellit::Core {
class IMessageLog;
}
namespace Pellit::System {
class ITimerProvider;
class IThreadInvoker;
} // namespace Pellit::System
namespace Pellit::DataModel::Objects {
class IConstAction;
}

namespace Pellit::AppEngine {

// A periodic event. It ticks only while enabled; every change of the enabled state is announced, also the
// stop at destruction. All operations are called on the model thread, except Execute.
class CAppEngineTimer : public virtual Core::IRefreshTime, public virtual Core::IEnable, private virtual Core::ICommand
{
public:
    // The timer provider is borrowed and may be null (the timer then never ticks).
    explicit CAppEngineTimer(System::ITimerProvider* timerProvider);
    CAppEngineTimer(const CAppEngineTimer&) = delete;
    CAppEngineTimer& operator=(const CAppEngineTimer&) = delete;
    ~CAppEngineTimer() override;

    // Model thread. Fired on every tick.
    virtual Core::IEventProvider& GetElapsedEvent() { return elapsed; }

    // Model thread.
    void SetEnabled(bool enabled) override;
    // Any thread.
    bool IsEnabled() const override { return enabled; }
    // Model thread. Fired after the enabled state changed.
    Core::IEventProvider& GetEventProvider() override { return enableChanged; }

    // Model thread. An unchanged period does not restart the timer.
    void SetRefreshTime(unsigned int milliseconds) override;
    // Any thread.
    unsigned int GetRefreshTime() const override { return period; }

private:
    // Model thread, on every tick.
    void Execute() override;

    Core::CEventProvider enableChanged;
    Core::CEventProvider elapsed;
    System::ITimerProvider* timerProvider;
    uint32_t period = 0;
    bool enabled = false;
};

// The read-only parameter that decides whether a trigger runs its action, shared by the triggers of one
// element; the last holder destroys it.
using ITriggerCondition = DataModel::TIConstCaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>;

// Runs an action when an event fires, when its condition (if any) is neither 0 nor NaN, inside the skin's
// edit gesture when one is open. While paused it remembers one missed firing. With async the action runs
// later on the thread invoker; a queued firing that finds the trigger gone does nothing, and the gestures
// it joined are left when the trigger is destroyed.
class CActionTrigger : public virtual DataModel::IDisconnectAndPause, private virtual Core::INotify
{
public:
    // Both are borrowed and may be null.
    CActionTrigger(System::IThreadInvoker* threadInvoker, Core::ICapture* skinCapture);
    CActionTrigger(const CActionTrigger&) = delete;
    CActionTrigger& operator=(const CActionTrigger&) = delete;
    // Cancels queued firings and leaves the gestures still joined; the owner disconnects it first.
    ~CActionTrigger() override;

    // Model thread. Moves the listener from the previous provider to this one (null allowed).
    void SetEventProvider(Core::IEventProvider* provider);
    // Model thread. The action is borrowed.
    void SetAction(DataModel::Objects::IConstAction* action) { this->action = action; }
    // Model thread. Gives up the previous condition.
    void SetCondition(std::shared_ptr<ITriggerCondition> condition);
    // Model thread.
    void SetAsync(bool async) { this->async = async; }

    // The thread that notifies the event: the listener.
    void Execute();
    // The invoker's thread when async, else the notifying thread. Runs the action.
    void Fire();

    // Model thread.
    void SetPaused(bool paused) override;
    // Model thread.
    void Disconnect() override;

    // Any thread. Gestures joined by Execute and not yet left by Fire.
    int32_t GetCaptureCount() const noexcept { return captureCount; }
    // Model thread. Whether a firing missed while paused waits for the resume.
    bool IsPending() const noexcept { return pending; }

private:
    // The event's thread.
    void Notify() override { Execute(); }

    // Reaches the trigger from queued firings; cleared when the trigger goes.
    struct Alive
    {
        std::atomic<CActionTrigger*> trigger;
    };

    Core::IEventProvider* eventProvider = nullptr;
    DataModel::Objects::IConstAction* action = nullptr;
    bool paused = false;
    bool pending = false;
    bool async = false;
    System::IThreadInvoker* threadInvoker;
    std::shared_ptr<ITriggerCondition> condition;
    Core::ICapture* skinCapture;
    int32_t captureCount = 0;
    std::shared_ptr<Alive> alive;
};

// Keeps one listener on one event until disconnected. Destroying the connector leaves the listener in
// place; both are borrowed.
class CEventConnector : public virtual Core::IDisconnect
{
public:
    // Model thread.
    CEventConnector(Core::IEventProvider* provider, Core::INotify* listener);
    CEventConnector(const CEventConnector&) = delete;
    CEventConnector& operator=(const CEventConnector&) = delete;

    // Model thread.
    void Disconnect() override;

private:
    Core::IEventProvider* provider;
    Core::INotify* listener;
};

// Opens the web page whose address a string object holds, through the launch service. Only http and https
// addresses are opened; anything else is refused with a message to the log.
class COpenUrlFunctionWrapperCommand : public virtual Core::ICommand,
                                       public virtual Core::IDisconnect,
                                       public virtual Core::TIConnect<DataModel::Objects::IConstCaptureString>
{
public:
    // The log is borrowed and may be null.
    explicit COpenUrlFunctionWrapperCommand(Core::IMessageLog* log = nullptr) : log(log) {}

    // Model thread. The string is borrowed.
    void Connect(DataModel::Objects::IConstCaptureString& string) override { this->string = &string; }
    // Model thread.
    void Disconnect() override { string = nullptr; }
    // GUI thread. Nothing happens without a connected string.
    void Execute() override;

    // Whether the address is one that may be opened: http:// or https://, without control characters.
    static bool IsOpenableUrl(const char* url);

private:
    DataModel::Objects::IConstCaptureString* string = nullptr;
    Core::IMessageLog* log;
};

} // namespace Pellit::AppEngine
