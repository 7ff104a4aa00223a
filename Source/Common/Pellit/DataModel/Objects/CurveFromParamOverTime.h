#pragma once

#include "Common/Pellit/DataModel/Objects/CaptureObjectOverTime.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/Math/SweptValues.h"

namespace Pellit::DataModel::Objects {

// A read-only curve of a parameter's recent past: x is time in seconds (-duration .. 0, 0 the newest
// sample), y the value recorded at every refresh period. Never captured. Runs on the thread of its
// timer provider, which must outlive it; the parameter is not owned.
class CCurveFromParamOverTime : public virtual IConstCaptureCurve,
                                public virtual Core::IDisconnect,
                                public CCaptureObjectOverTime
{
public:
    // Refresh 50 ms, duration 10000 ms.
    CCurveFromParamOverTime(IConstCaptureParam* param, System::ITimerProvider* timerProvider,
                            IStopwatch* clock = nullptr);
    ~CCurveFromParamOverTime() override;

    // Keeps the samples; fires nothing.
    void SetParam(IConstCaptureParam* newParam);
    IConstCaptureParam* GetParam() const noexcept { return param; }
    // Starts an empty history; negative counts as 0.
    void SetDuration(int32_t milliseconds);
    int32_t GetDuration() const;

    // Keeps the samples; beyond the oldest one the curve then gives 0.
    void Disconnect() override;

    // The history, valid while the object lives; changes at every tick.
    const Math::IFunction& GetValue() const override { return history; }
    Core::IEventProvider& GetValueChangedEventProvider() override { return valueEvents; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return false; }
    const IConstCurveInfo& GetInfo() const override { return description; }
    const IConstCurveInfo& GetInfo() override { return description; }
    // The description, for the creator's name and comment.
    CCurveInfo& GetCurveInfo() noexcept { return description; }

    const Math::CSweptValues& GetHistory() const noexcept { return history; }

    void Tick() override;

    static constexpr uint32_t MaxSamples = uint32_t(1) << 16;

protected:
    void ResetHistory(uint32_t samples) override { history.SetCapacity(samples); }

private:
    void OnParamInfoChanged();

    IConstCaptureParam* param = nullptr;
    Core::CEventProvider valueEvents;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    Math::CSweptValues history;
    CCurveInfo description;
    Core::TCommand<CCurveFromParamOverTime> infoListener{this, &CCurveFromParamOverTime::OnParamInfoChanged};
};

// The time axis of the recorders: real, -duration .. 0 seconds, named "time", unit "s".
CParamInfo MakeTimeAxisInfo(int32_t milliseconds);

} // namespace Pellit::DataModel::Objects
