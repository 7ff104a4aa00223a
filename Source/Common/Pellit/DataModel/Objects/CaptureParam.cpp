/*
 * Keeps a double inside the range of its own description: SetValue clamps what comes in, and a
 * listener on the description clamps the stored value again when the range changes.
 */
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"

namespace Pellit::DataModel::Objects {

CCaptureParam::CCaptureParam()
    : description(ParamTypeReal, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr, nullptr, nullptr),
      descriptionListener(this, &CCaptureParam::OnInfoChanged)
{
    description.GetEventProvider().AddNotify(&descriptionListener);
}

CCaptureParam::CCaptureParam(const CCaptureParam& source)
    : Core::IValueChangedEventProvider(source),
      Core::IConstCapture(source),
      description(source.description),
      descriptionListener(this, &CCaptureParam::OnInfoChanged),
      value(source.value)
{
    description.GetEventProvider().AddNotify(&descriptionListener);
}

CCaptureParam::~CCaptureParam() { description.GetEventProvider().RemoveNotify(&descriptionListener); }

double CCaptureParam::Clamp(double v) const
{
    // With min 5 and max 2, a value of 3 is raised to 5 and then lowered to 2.
    const double min = description.GetMin();
    if (min > v)
        v = min;
    const double max = description.GetMax();
    if (v > max)
        v = max;
    return v;
}

void CCaptureParam::SetValue(double newValue)
{
    const double v = Clamp(newValue);
    // NaN passes through Clamp and fails both comparisons, so the old value stays.
    if (v < value || v > value) {
        value = v;
        notifiers.valueChanged.Notify();
    }
    setNotifier.Notify();
}

void CCaptureParam::OnInfoChanged()
{
    // If the max drops to 4 while the value is 7, 4 is stored and value-changed fires, but the set
    // notifier does not.
    const double v = Clamp(value);
    if (v < value || v > value) {
        value = v;
        notifiers.valueChanged.Notify();
    }
}

} // namespace Pellit::DataModel::Objects
