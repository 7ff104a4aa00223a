/*
 * Moves the target in a straight line from its value at StartGlide() to the source's value at that
 * moment, one StepGlide() per progress value.
 */
#include "Common/Pellit/DataModel/Objects/CaptureParamTimeLink.h"

namespace Pellit::DataModel::Objects {

CCaptureParamTimeLink::CCaptureParamTimeLink(System::ITimerProvider* timerProvider, IConstCaptureParam* source,
                                             ICaptureParam* target, IStopwatch* clock)
    : Base(timerProvider, clock)
{
    SetSource(source);
    SetTarget(target);
}

CCaptureParamTimeLink::~CCaptureParamTimeLink() { DetachAll(); }

bool CCaptureParamTimeLink::StartGlide()
{
    if (target == nullptr || source == nullptr)
        return false;
    glideStart = target->GetValue();
    glideEnd = source->GetValue();
    // Equal ends leave nothing to glide, and a NaN on either side also gives false.
    return glideStart < glideEnd || glideStart > glideEnd;
}

bool CCaptureParamTimeLink::StepGlide(double progress)
{
    if (target == nullptr)
        return true;
    if (target->GetValue() == glideEnd)
        return false;
    // Computed from the fixed start, so steps do not accumulate: from 2 to 10, progress 0.25 gives
    // 4.
    target->SetValue((glideEnd - glideStart) * progress + glideStart);
    return target->GetValue() != glideEnd;
}

} // namespace Pellit::DataModel::Objects
