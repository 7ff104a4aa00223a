#include "Common/Pellit/AppEngine/Model/ModelRuntimeObjects.h"

#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/System/ThreadInvoker.h"
#include "Common/Pellit/System/TimerProvider.h"
#include "Platform/Shell/ShellExecute.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <strings.h>

namespace Pellit::AppEngine {

namespace {

int32_t TimerPeriod(uint32_t period)
{
    return period > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                               : static_cast<int32_t>(period);
}

// The queued firing of an async trigger: it reaches the trigger only while the trigger lives.
class CQueuedFire : public Core::ICommand
{
public:
    explicit CQueuedFire(std::shared_ptr<std::atomic<CActionTrigger*>> target) : target(std::move(target)) {}

    // The invoker's thread.
    void Execute() override
    {
        if (CActionTrigger* trigger = target->load())
            trigger->Fire();
    }

private:
    std::shared_ptr<std::atomic<CActionTrigger*>> target;
};

} // namespace

CAppEngineTimer::CAppEngineTimer(System::ITimerProvider* timerProvider) : timerProvider(timerProvider) {}

CAppEngineTimer::~CAppEngineTimer()
{
    if (enabled) {
        enabled = false;
        if (timerProvider != nullptr)
            timerProvider->RemoveTimer(this, false);
        enableChanged.Notify();
    }
}

void CAppEngineTimer::SetEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    if (timerProvider != nullptr) {
        if (on)
            timerProvider->AddTimer(TimerPeriod(period), this);
        else
            timerProvider->RemoveTimer(this, false);
    }
    enableChanged.Notify();
}

void CAppEngineTimer::SetRefreshTime(unsigned int milliseconds)
{
    if (milliseconds == period)
        return;
    period = milliseconds;
    if (enabled && timerProvider != nullptr) {
        timerProvider->RemoveTimer(this, false);
        timerProvider->AddTimer(TimerPeriod(period), this);
    }
}

void CAppEngineTimer::Execute() { elapsed.Notify(); }

CActionTrigger::CActionTrigger(System::IThreadInvoker* threadInvoker, Core::ICapture* skinCapture)
    : threadInvoker(threadInvoker),
      skinCapture(skinCapture),
      alive(std::make_shared<Alive>())
{
    alive->trigger.store(this);
}

CActionTrigger::~CActionTrigger()
{
    alive->trigger.store(nullptr);
    // Queued firings will not run: leave the gestures they would have left.
    if (skinCapture != nullptr)
        for (; captureCount > 0; --captureCount)
            skinCapture->Release();
}

void CActionTrigger::SetEventProvider(Core::IEventProvider* provider)
{
    if (eventProvider != nullptr)
        eventProvider->RemoveNotify(static_cast<Core::INotify*>(this));
    eventProvider = provider;
    if (eventProvider != nullptr)
        eventProvider->AddNotify(static_cast<Core::INotify*>(this));
}

void CActionTrigger::SetCondition(std::shared_ptr<ITriggerCondition> newCondition)
{
    condition = std::move(newCondition);
}

void CActionTrigger::Execute()
{
    if (paused) {
        pending = true;
        return;
    }
    if (skinCapture != nullptr && skinCapture->IsCaptured()) {
        ++captureCount;
        skinCapture->Capture();
    }
    if (async && threadInvoker != nullptr) {
        std::shared_ptr<std::atomic<CActionTrigger*>> target(alive, &alive->trigger);
        threadInvoker->InvokeAsync(new CQueuedFire(std::move(target)), true);
    } else {
        Fire();
    }
}

void CActionTrigger::Fire()
{
    if (paused) {
        // The replay on resume joins the gesture again if it is still open; the one joined for this firing
        // is left now, so that none stays counted after its gesture ended.
        pending = true;
    } else if (action != nullptr) {
        bool run = true;
        if (condition != nullptr) {
            const double value = condition->GetValue();
            run = !(value == 0.0 || std::isnan(value));
        }
        if (run)
            action->Execute();
    }
    if (skinCapture != nullptr && captureCount > 0) {
        --captureCount;
        skinCapture->Release();
    }
}

void CActionTrigger::SetPaused(bool newPaused)
{
    if (newPaused == paused)
        return;
    paused = newPaused;
    if (!paused && pending) {
        pending = false;
        Execute();
    }
}

void CActionTrigger::Disconnect()
{
    if (eventProvider != nullptr)
        eventProvider->RemoveNotify(static_cast<Core::INotify*>(this));
    eventProvider = nullptr;
    action = nullptr;
    if (condition != nullptr)
        condition->Disconnect();
}

CEventConnector::CEventConnector(Core::IEventProvider* provider, Core::INotify* listener)
    : provider(provider),
      listener(listener)
{
    if (provider != nullptr && listener != nullptr)
        provider->AddNotify(listener);
}

void CEventConnector::Disconnect()
{
    if (provider != nullptr && listener != nullptr)
        provider->RemoveNotify(listener);
    provider = nullptr;
    listener = nullptr;
}

bool COpenUrlFunctionWrapperCommand::IsOpenableUrl(const char* url)
{
    if (url == nullptr)
        return false;
    size_t schemeLength = 0;
    if (strncasecmp(url, "http://", 7) == 0)
        schemeLength = 7;
    else if (strncasecmp(url, "https://", 8) == 0)
        schemeLength = 8;
    else
        return false;
    if (url[schemeLength] == '\0')
        return false;
    for (const char* c = url; *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
            return false;
    return true;
}

void COpenUrlFunctionWrapperCommand::Execute()
{
    if (string == nullptr)
        return;
    const char* url = string->GetValue();
    if (!IsOpenableUrl(url)) {
        if (log != nullptr)
            log->AddMessage(Core::IMessageLog::Error, "Only http and https addresses can be opened", 0);
        return;
    }
    ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace Pellit::AppEngine
