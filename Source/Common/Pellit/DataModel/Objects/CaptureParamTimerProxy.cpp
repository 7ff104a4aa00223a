#include "Common/Pellit/DataModel/Objects/CaptureParamTimerProxy.h"

#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/DataModel/Objects/TimerPeriod.h"

namespace Pellit::DataModel::Objects {

using Listener = Core::TCommand<CConstCaptureParamTimerProxy>;

CConstCaptureParamTimerProxy::CConstCaptureParamTimerProxy(IConstCaptureParam* source,
                                                           System::ITimerProvider* timerProvider)
    : source(source),
      timerProvider(timerProvider)
{
    cachedValue = source->GetValue();
    auto* onValue = new Listener(this, &CConstCaptureParamTimerProxy::OnSourceValueChanged);
    auto* onCapture = new Listener(this, &CConstCaptureParamTimerProxy::OnSourceCapture);
    auto* onRelease = new Listener(this, &CConstCaptureParamTimerProxy::OnSourceRelease);
    valueListener = onValue;
    captureListener = onCapture;
    releaseListener = onRelease;
    source->GetValueChangedEventProvider().AddNotify(valueListener);
    source->GetCaptureEventProvider().AddNotify(captureListener);
    source->GetReleaseEventProvider().AddNotify(releaseListener);
    timerCommand = new Listener(this, &CConstCaptureParamTimerProxy::OnTimer);
    timerProvider->AddTimer(ToTimerPeriod(refreshTime.load()), timerCommand);
    const bool captured = source->IsCaptured();
    reportedCaptured.store(captured);
    seenCaptured.store(captured);
}

CConstCaptureParamTimerProxy::~CConstCaptureParamTimerProxy()
{
    source->GetValueChangedEventProvider().RemoveNotify(valueListener, true);
    source->GetCaptureEventProvider().RemoveNotify(captureListener, true);
    source->GetReleaseEventProvider().RemoveNotify(releaseListener, true);
    timerProvider->RemoveTimer(timerCommand, true);
    timerCommand = nullptr;
}

double CConstCaptureParamTimerProxy::GetValue() const
{
    Core::CAutoLock hold(lock);
    return cachedValue;
}

void CConstCaptureParamTimerProxy::SetRefreshTime(unsigned int milliseconds)
{
    timerProvider->RemoveTimer(timerCommand, true);
    timerCommand = new Listener(this, &CConstCaptureParamTimerProxy::OnTimer);
    timerProvider->AddTimer(ToTimerPeriod(milliseconds), timerCommand);
    refreshTime.store(milliseconds);
}

void CConstCaptureParamTimerProxy::OnTimer()
{
    if (!active.load())
        return;
    const bool now = seenCaptured.load();
    // Read first: at most ticks nothing changed, and the exchange is a locked write.
    const bool changed = reportedCaptured.load() != now && reportedCaptured.exchange(now) != now;
    if (changed && now)
        captureEvents.Notify();
    UpdateValue();
    if (changed && !reportedCaptured.load())
        releaseEvents.Notify();
}

void CConstCaptureParamTimerProxy::UpdateValue()
{
    // At most ticks nothing is pending: those take no lock. A change announced after this test stays pending.
    if (!changePending.load() && !polling.load())
        return;
    bool notify = false;
    {
        Core::CAutoLock hold(lock);
        const bool poll = polling.load();
        if (!updatesEnabled || !(changePending.load() || poll))
            return;
        // Cleared before the read: a change announced after it stays pending for the next tick.
        changePending.store(false);
        const double v = source->GetValue();
        notify = Differs(v, cachedValue) || !poll;
        cachedValue = v;
    }
    // Outside the lock: a listener may write a proxy that waits for a thread switching these updates off.
    if (notify)
        valueEvents.Notify();
}

void CConstCaptureParamTimerProxy::EnableUpdates(bool enable)
{
    Core::CAutoLock hold(lock);
    updatesEnabled = enable;
}

CCaptureParamTimerProxy::CCaptureParamTimerProxy(ICaptureParam* target, System::ITimerProvider* timerProvider)
    : CConstCaptureParamTimerProxy(target, timerProvider),
      target(target)
{}

void CCaptureParamTimerProxy::SetValue(double value)
{
    // An announced change not reported yet is reported now, with the write.
    const bool forced = changePending.load();
    // Written outside the lock: the target's listeners must not run under it.
    target->SetValue(value);
    bool notify = false;
    {
        Core::CAutoLock hold(lock);
        // Our own write announced itself through the value listener; clearing before reading back
        // keeps a change that another thread makes after this point pending for the next tick.
        changePending.store(false);
        const double actual = target->GetValue();
        notify = Differs(actual, cachedValue) || forced;
        cachedValue = actual;
    }
    if (notify)
        valueEvents.Notify();
}

void CCaptureParamTimerProxy::Capture()
{
    const bool was = reportedCaptured.exchange(true);
    target->Capture();
    if (!was)
        captureEvents.Notify();
}

void CCaptureParamTimerProxy::Release()
{
    const bool was = reportedCaptured.exchange(false);
    target->Release();
    if (was)
        releaseEvents.Notify();
}

} // namespace Pellit::DataModel::Objects
