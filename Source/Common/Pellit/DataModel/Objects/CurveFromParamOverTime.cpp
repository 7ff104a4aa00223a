#include "Common/Pellit/DataModel/Objects/CurveFromParamOverTime.h"

#include <cmath>

#include "Common/Pellit/Core/SaturatingCast.h"

namespace Pellit::DataModel::Objects {

CParamInfo MakeTimeAxisInfo(int32_t milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0;
    return CParamInfo(ParamTypeReal, -(milliseconds * 0.001), 0.0, 0.0, "time", "s");
}

CCurveFromParamOverTime::CCurveFromParamOverTime(IConstCaptureParam* param, System::ITimerProvider* timerProvider,
                                                 IStopwatch* clock)
    : CCaptureObjectOverTime(timerProvider, clock, MaxSamples)
{
    SetParam(param);
    SetRefreshTime(50);
    SetDuration(10000);
    StartClock();
}

CCurveFromParamOverTime::~CCurveFromParamOverTime()
{
    Disconnect();
    StopTimer();
}

void CCurveFromParamOverTime::SetParam(IConstCaptureParam* newParam)
{
    Disconnect();
    param = newParam;
    if (param == nullptr)
        return;
    description.SetYInfo(param->GetInfo());
    history.SetDefaultValue(param->GetInfo().GetDefault());
    param->GetInfo().GetEventProvider().AddNotify(&infoListener);
}

void CCurveFromParamOverTime::Disconnect()
{
    if (param != nullptr)
        param->GetInfo().GetEventProvider().RemoveNotify(&infoListener);
    param = nullptr;
    history.SetDefaultValue(0.0);
}

void CCurveFromParamOverTime::SetDuration(int32_t milliseconds)
{
    durationSeconds = DurationSeconds(milliseconds);
    history.SetDuration(durationSeconds);
    ResetHistory(SampleCount(durationSeconds * 1000.0));
    description.SetXInfo(MakeTimeAxisInfo(milliseconds));
}

int32_t CCurveFromParamOverTime::GetDuration() const { return Core::SaturateToInt32(durationSeconds * 1000.0); }

void CCurveFromParamOverTime::Tick()
{
    if (!running || param == nullptr)
        return;
    // A sample not later than the newest one is dropped by the history; the tick is announced anyway.
    history.AddPoint(Now(), param->GetValue());
    valueEvents.Notify();
}

void CCurveFromParamOverTime::OnParamInfoChanged()
{
    if (param == nullptr)
        return;
    description.SetYInfo(param->GetInfo());
    history.SetDefaultValue(param->GetInfo().GetDefault());
}

} // namespace Pellit::DataModel::Objects
