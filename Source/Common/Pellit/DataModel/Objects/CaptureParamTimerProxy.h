#pragma once

#include <atomic>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjectProxy.h"
#include "Common/Pellit/DataModel/Objects/ParamLinkMapping.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/TimerProvider.h"

namespace Pellit::DataModel::Objects {

// Mirrors a parameter and reports its changes only at the ticks of a timer, on the model thread that its timer ticks
// on, at most once per tick and in the order capture, value, release. The source may notify on any thread: its
// listeners only set atomic flags. The source and the timer provider must outlive the proxy.
class CConstCaptureParamTimerProxy : public virtual TIConstCaptureObjectTimerProxy<IConstCaptureParam>
{
public:
    // The source must not be null.
    CConstCaptureParamTimerProxy(IConstCaptureParam* source, System::ITimerProvider* timerProvider);
    CConstCaptureParamTimerProxy(const CConstCaptureParamTimerProxy&) = delete;
    CConstCaptureParamTimerProxy& operator=(const CConstCaptureParamTimerProxy&) = delete;
    ~CConstCaptureParamTimerProxy() override;

    double GetValue() const override;
    bool IsCaptured() const override { return reportedCaptured.load(); }
    Core::IEventProvider& GetValueChangedEventProvider() override { return valueEvents; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    const IConstParamInfo& GetInfo() const override { return source->GetInfo(); }
    const IConstParamInfo& GetInfo() override { return source->GetInfo(); }

    // Always replaces the timer command, also with the current period.
    void SetRefreshTime(unsigned int milliseconds) override;
    unsigned int GetRefreshTime() const override { return refreshTime.load(); }

    void UpdateValue() override;
    void EnableUpdates(bool enable) override;

    void SetPaused(bool paused) noexcept { active.store(!paused); }
    bool IsPaused() const noexcept { return !active.load(); }
    // With polling the source is read at every tick and a notification follows only a difference;
    // without, the source is read after it announced a change and the proxy then always notifies.
    void SetPolling(bool poll) noexcept { polling.store(poll); }
    bool IsPolling() const noexcept { return polling.load(); }

    // Run by the timer command.
    virtual void OnTimer();

protected:
    static bool Differs(double a, double b) noexcept { return a < b || a > b; }

    Core::CEventProvider valueEvents;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    std::atomic<bool> reportedCaptured{false};
    std::atomic<bool> seenCaptured{false};
    std::atomic<bool> changePending{false};
    double cachedValue = 0.0; // under lock
    IConstCaptureParam* source;
    System::ITimerProvider* timerProvider;
    mutable System::CCriticalSection lock;

private:
    void OnSourceValueChanged() { changePending.store(true); }
    void OnSourceCapture() { seenCaptured.store(true); }
    void OnSourceRelease() { seenCaptured.store(false); }

    Core::INotify* valueListener = nullptr;
    Core::ICommand* timerCommand = nullptr;
    Core::INotify* captureListener = nullptr;
    Core::INotify* releaseListener = nullptr;
    std::atomic<bool> active{true};
    std::atomic<unsigned int> refreshTime{50};
    bool updatesEnabled = true; // under lock
    std::atomic<bool> polling{false};
};

// The writable proxy: writes and edit gestures go through to the target at once, on the caller's
// thread, and are reported at once.
class CCaptureParamTimerProxy : public CConstCaptureParamTimerProxy,
                                public virtual TICaptureObjectTimerProxy<IConstCaptureParam, ICaptureParam>
{
public:
    CCaptureParamTimerProxy(ICaptureParam* target, System::ITimerProvider* timerProvider);

    // Reports the value the target holds after the write (it may clamp), and keeps a change that
    // another thread announces meanwhile pending for the next tick.
    void SetValue(double value) override;
    void Capture() override;
    void Release() override;

private:
    ICaptureParam* target;
};

} // namespace Pellit::DataModel::Objects
