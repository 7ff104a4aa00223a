/*
 * Sets the parameter's value and its captured state, and notifies listeners only when one of them
 * really changes.
 */
#include "Common/Pellit/Audio/Plugin/MTCaptureParam.h"

#include <algorithm>

namespace Pellit::DataModel::Objects {

CMTCaptureParam::CMTCaptureParam(const CMTCaptureParam& source)
    : IValueChangedEventProvider(source),
      TIConstValue<double>(source),
      IConstCapture(source),
      TIConstCaptureValue<double>(source),
      TIConstCaptureObject<double, IConstParamInfo>(source),
      TIValue<double>(source),
      ICapture(source),
      TICaptureValue<double>(source),
      TICaptureObject<double, IConstParamInfo>(source),
      info(source.info),
      value(source.GetValue())
{}

void CMTCaptureParam::SetValue(double newValue)
{
    // std::max returns its first argument when the comparison is false, so a NaN becomes the
    // minimum. With a range of 0 to 1, 1.5 is stored as 1 and a following 1.7 notifies nobody.
    double v = std::max(info.GetMin(), newValue);
    v = std::min(info.GetMax(), v);
    if (v == value.load(std::memory_order_relaxed))
        return;
    value.store(v, std::memory_order_relaxed);
    valueChanged.Notify();
}

void CMTCaptureParam::Capture()
{
    // Captures are not counted: after two Capture calls, one Release ends the gesture.
    if (!captured.exchange(true))
        capturedEvents.Notify();
}

void CMTCaptureParam::Release()
{
    if (captured.exchange(false))
        releasedEvents.Notify();
}

} // namespace Pellit::DataModel::Objects
