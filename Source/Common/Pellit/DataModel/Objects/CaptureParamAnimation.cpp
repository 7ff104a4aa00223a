/*
 * Turns writes to its own value into glides of a real parameter: SetValue notifies, the time link
 * hears this object as its source, and timer ticks then move the parameter. Changes of the
 * parameter come back through two listeners, and the setting and inStep flags keep the two
 * directions from looping. The link's target is the only record of which parameter is connected.
 */
#include "Common/Pellit/DataModel/Objects/CaptureParamAnimation.h"

#include <cstdint>

namespace Pellit::DataModel::Objects {

namespace {

int ToLinkDuration(uint32_t milliseconds) noexcept
{
    // 3000000000 becomes 2147483647 instead of a negative number, which the link would treat as no
    // duration at all.
    return milliseconds > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(milliseconds);
}

} // namespace

CCaptureParamAnimation::CCaptureParamAnimation(System::ITimerProvider* timerProvider, ICaptureParam* param,
                                               IStopwatch* clock)
    : timeLink(timerProvider, nullptr, nullptr, clock)
{
    // The link stays enabled from here on; SetEnabled of the animation changes only the link's
    // duration.
    timeLink.SetEnabled(true);
    if (param != nullptr)
        Connect(param);
}

CCaptureParamAnimation::~CCaptureParamAnimation() { Disconnect(); }

void CCaptureParamAnimation::Connect(ICaptureParam* param)
{
    Disconnect();
    if (param == nullptr)
        return;
    description.CopyFrom(param->GetInfo());
    timeLink.SetTarget(param);
    // Done before the link listens to this object, so it starts with source and target equal and
    // has no distance to glide.
    SetValue(param->GetValue());
    timeLink.SetSource(this);
    param->GetValueChangedEventProvider().AddNotify(&paramValueListener);
    param->GetInfo().GetEventProvider().AddNotify(&paramInfoListener);
}

void CCaptureParamAnimation::Disconnect()
{
    // Read before the link disconnects, which clears the target. The parameter must still exist
    // here, as the listeners are removed from it.
    ICaptureParam* param = timeLink.GetTarget();
    if (param != nullptr) {
        param->GetValueChangedEventProvider().RemoveNotify(&paramValueListener);
        param->GetInfo().GetEventProvider().RemoveNotify(&paramInfoListener);
    }
    timeLink.Disconnect();
}

void CCaptureParamAnimation::SetValue(double newValue)
{
    setting = true;
    if (newValue < value || newValue > value) {
        value = newValue;
        valueEvents.Notify();
    }
    setting = false;
}

void CCaptureParamAnimation::Capture()
{
    if (captured)
        return;
    captured = true;
    captureEvents.Notify();
}

void CCaptureParamAnimation::Release()
{
    if (!captured)
        return;
    captured = false;
    releaseEvents.Notify();
}

void CCaptureParamAnimation::SetEnabled(bool enable)
{
    if (enable == enabled)
        return;
    enabled = enable;
    // Dropping to 0 makes an unpaused link tick at once, so a running glide jumps to its end.
    timeLink.SetDuration(enable ? ToLinkDuration(duration) : 0);
    enableEvents.Notify();
}

void CCaptureParamAnimation::SetDuration(uint32_t milliseconds)
{
    duration = milliseconds;
    // While disabled the duration is only stored, and SetEnabled(true) applies it.
    if (enabled)
        timeLink.SetDuration(ToLinkDuration(milliseconds));
}

// A change that the animation's own write or a glide step caused is not echoed back.
void CCaptureParamAnimation::OnParamValueChanged()
{
    ICaptureParam* param = timeLink.GetTarget();
    if (param == nullptr || setting || timeLink.inStep)
        return;
    SetValue(param->GetValue());
}

void CCaptureParamAnimation::OnParamInfoChanged()
{
    if (ICaptureParam* param = timeLink.GetTarget())
        description.CopyFrom(param->GetInfo());
}

} // namespace Pellit::DataModel::Objects
