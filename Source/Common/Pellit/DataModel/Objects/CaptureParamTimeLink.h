#pragma once

#include "Common/Pellit/DataModel/Objects/CaptureObjectTimeLink.h"
#include "Common/Pellit/DataModel/Objects/ParamLinkMapping.h"

namespace Pellit::DataModel::Objects {

// A time link between parameters: target = s + (e - s) * min(1, t / duration) at the timer ticks, with
// s the target's value when the source changed and e the source's new value.
class CCaptureParamTimeLink : public TCaptureObjectTimeLink<IConstCaptureParam, ICaptureParam>
{
    using Base = TCaptureObjectTimeLink<IConstCaptureParam, ICaptureParam>;

public:
    CCaptureParamTimeLink(System::ITimerProvider* timerProvider, IConstCaptureParam* source = nullptr,
                          ICaptureParam* target = nullptr, IStopwatch* clock = nullptr);
    ~CCaptureParamTimeLink() override;

protected:
    bool StartGlide() override;
    bool StepGlide(double progress) override;

private:
    double glideStart = 0.0;
    double glideEnd = 0.0;
};

} // namespace Pellit::DataModel::Objects
