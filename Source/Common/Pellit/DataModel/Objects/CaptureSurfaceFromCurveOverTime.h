#pragma once

#include "Common/Pellit/DataModel/Objects/CaptureObjectOverTime.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"
#include "Common/Pellit/Math/SweptValues.h"

namespace Pellit::DataModel::Objects {

// A read-only surface of a curve's recent past: x is time in seconds (-duration .. 0), (y, z) the
// (x, y) of the curve recorded at every refresh period (each record an owned copy). Never captured.
// Runs on the thread of its timer provider, which must outlive it; the curve is not owned.
class CCaptureSurfaceFromCurveOverTime : public virtual IConstCaptureSurface,
                                         public virtual Core::IDisconnect,
                                         public CCaptureObjectOverTime
{
public:
    // Refresh 100 ms, duration 10000 ms.
    CCaptureSurfaceFromCurveOverTime(IConstCaptureCurve* curve, System::ITimerProvider* timerProvider,
                                     IStopwatch* clock = nullptr);
    ~CCaptureSurfaceFromCurveOverTime() override;

    // Keeps the records; fires the value notifier.
    void SetCurve(IConstCaptureCurve* newCurve);
    IConstCaptureCurve* GetCurve() const noexcept { return curve; }
    // Starts an empty history and fires the value notifier; negative counts as 0.
    void SetDuration(int32_t milliseconds);
    int32_t GetDuration() const;

    // Keeps the records (beyond the oldest one the surface then gives 0) and fires the value notifier.
    void Disconnect() override;

    const Math::IBinaryFunction& GetValue() const override { return history; }
    Core::IEventProvider& GetValueChangedEventProvider() override { return valueEvents; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return false; }
    const IConstSurfaceInfo& GetInfo() const override { return description; }
    const IConstSurfaceInfo& GetInfo() override { return description; }
    // The description, for the creator's name and comment.
    CSurfaceInfo& GetSurfaceInfo() noexcept { return description; }

    const Math::CSweptCurvesFunction& GetHistory() const noexcept { return history; }

    void Tick() override;

    // Each record is a whole curve, so fewer of them.
    static constexpr uint32_t MaxSamples = uint32_t(1) << 10;

protected:
    void ResetHistory(uint32_t samples) override { history.SetCapacity(samples); }

private:
    void OnCurveInfoChanged();

    IConstCaptureCurve* curve = nullptr;
    Core::CEventProvider valueEvents;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    Math::CSweptCurvesFunction history;
    CSurfaceInfo description;
    Core::TCommand<CCaptureSurfaceFromCurveOverTime> infoListener{
        this, &CCaptureSurfaceFromCurveOverTime::OnCurveInfoChanged};
};

} // namespace Pellit::DataModel::Objects
