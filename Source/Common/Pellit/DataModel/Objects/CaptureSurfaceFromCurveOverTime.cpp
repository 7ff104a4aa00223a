#include "Common/Pellit/DataModel/Objects/CaptureSurfaceFromCurveOverTime.h"

#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/DataModel/Objects/CurveFromParamOverTime.h"
#include "Common/Pellit/Math/ConstantFunction.h"

namespace Pellit::DataModel::Objects {

CCaptureSurfaceFromCurveOverTime::CCaptureSurfaceFromCurveOverTime(IConstCaptureCurve* curve,
                                                                   System::ITimerProvider* timerProvider,
                                                                   IStopwatch* clock)
    : CCaptureObjectOverTime(timerProvider, clock, MaxSamples)
{
    refreshPeriod = 100.0;
    SetCurve(curve);
    SetRefreshTime(100);
    SetDuration(10000);
    StartClock();
}

CCaptureSurfaceFromCurveOverTime::~CCaptureSurfaceFromCurveOverTime()
{
    if (curve != nullptr)
        curve->GetInfo().GetEventProvider().RemoveNotify(&infoListener);
    curve = nullptr;
    StopTimer();
}

void CCaptureSurfaceFromCurveOverTime::SetCurve(IConstCaptureCurve* newCurve)
{
    Disconnect();
    curve = newCurve;
    if (curve == nullptr)
        return;
    OnCurveInfoChanged();
    curve->GetInfo().GetEventProvider().AddNotify(&infoListener);
}

void CCaptureSurfaceFromCurveOverTime::Disconnect()
{
    if (curve != nullptr)
        curve->GetInfo().GetEventProvider().RemoveNotify(&infoListener);
    curve = nullptr;
    history.SetDefaultFunction(Math::CConstantFunction(0.0));
    valueEvents.Notify();
}

void CCaptureSurfaceFromCurveOverTime::SetDuration(int32_t milliseconds)
{
    durationSeconds = DurationSeconds(milliseconds);
    history.SetDuration(durationSeconds);
    ResetHistory(SampleCount(durationSeconds * 1000.0));
    description.SetXInfo(MakeTimeAxisInfo(milliseconds));
    valueEvents.Notify();
}

int32_t CCaptureSurfaceFromCurveOverTime::GetDuration() const
{
    return Core::SaturateToInt32(durationSeconds * 1000.0);
}

void CCaptureSurfaceFromCurveOverTime::Tick()
{
    if (!running || curve == nullptr)
        return;
    history.AddPoint(Now(), curve->GetValue());
    valueEvents.Notify();
}

void CCaptureSurfaceFromCurveOverTime::OnCurveInfoChanged()
{
    if (curve == nullptr)
        return;
    const IConstCurveInfo& info = curve->GetInfo();
    history.SetDefaultFunction(Math::CConstantFunction(info.GetYInfo().GetDefault()));
    description.SetYInfo(info.GetXInfo());
    description.SetZInfo(info.GetYInfo());
}

} // namespace Pellit::DataModel::Objects
