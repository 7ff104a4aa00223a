#pragma once

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamTimeLink.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

namespace Pellit::DataModel::Objects {

// A parameter that animates a real one: a write to the animation glides the real parameter to the
// written value over the duration, on the timer's ticks; changes of the real parameter from elsewhere
// are mirrored back, which ends a running glide there. The description copies the real parameter's.
// Owns nothing it is connected to; runs on the model thread the timer provider ticks on.
class CCaptureParamAnimation : public virtual TICaptureObjectWrapper<double, IConstParamInfo>,
                               public virtual Core::TIConnect<ICaptureParam>,
                               public virtual Core::IEnable,
                               public virtual IDisconnectAndPause,
                               public virtual Core::IRefreshTime
{
public:
    // The timer provider must outlive the animation; the stopwatch (not owned) is for tests.
    explicit CCaptureParamAnimation(System::ITimerProvider* timerProvider, ICaptureParam* param = nullptr,
                                    IStopwatch* clock = nullptr);
    CCaptureParamAnimation(const CCaptureParamAnimation&) = delete;
    CCaptureParamAnimation& operator=(const CCaptureParamAnimation&) = delete;
    ~CCaptureParamAnimation() override;

    // Takes the parameter's description and value, then drives it.
    void Connect(ICaptureParam* param);
    // Called on the model thread by the deferred commands that bind the animation once its parameter exists.
    void Connect(ICaptureParam& param) override { Connect(&param); }
    // Keeps the value and the description.
    void Disconnect() override;
    ICaptureParam* GetParam() const noexcept { return timeLink.GetTarget(); }

    // The animation's own value: the end point of the glides, not clamped.
    double GetValue() const override { return value; }
    void SetValue(double newValue) override;
    Core::IEventProvider& GetValueChangedEventProvider() override { return valueEvents; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return captured; }
    void Capture() override;
    void Release() override;
    const IConstParamInfo& GetInfo() const override { return description; }
    const IConstParamInfo& GetInfo() override { return description; }

    // Disabled, writes reach the real parameter at once.
    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEventProvider() override { return enableEvents; }
    void SetEnabled(bool enable) override;

    void SetDuration(uint32_t milliseconds);
    uint32_t GetDuration() const noexcept { return duration; }
    void SetPaused(bool paused) override { timeLink.SetPaused(paused); }
    void SetRefreshTime(unsigned int milliseconds) override { timeLink.SetRefreshTime(milliseconds); }
    unsigned int GetRefreshTime() const override { return timeLink.GetRefreshTime(); }

    const CCaptureParamTimeLink& GetTimeLink() const noexcept { return timeLink; }

private:
    void OnParamValueChanged();
    void OnParamInfoChanged();

    double value = 0.0;
    bool captured = false;
    bool enabled = true;
    uint32_t duration = 250;
    Core::CEventProvider valueEvents;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    Core::CEventProvider enableEvents;
    CCaptureParamTimeLink timeLink;
    CParamInfo description;
    Core::TCommand<CCaptureParamAnimation> paramValueListener{this, &CCaptureParamAnimation::OnParamValueChanged};
    Core::TCommand<CCaptureParamAnimation> paramInfoListener{this, &CCaptureParamAnimation::OnParamInfoChanged};
    bool setting = false;
};

} // namespace Pellit::DataModel::Objects
