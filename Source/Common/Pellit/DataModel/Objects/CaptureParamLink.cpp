/*
 * Update() reads the source, passes the value through Map() and writes the result to the target.
 * The setters run it again through Reapply() unless triggerOnModify is set. lastSourceValue is
 * shared state: the baseline for differential steps and the test for an unmodified source.
 */
#include "Common/Pellit/DataModel/Objects/CaptureParamLink.h"

#include "Common/Pellit/Math/ResponseFunctions.h"

namespace Pellit::DataModel::Objects {

// The objects are set in the body because virtual calls made during the base constructor would not
// reach this class's overrides.
CCaptureParamLink::CCaptureParamLink(IConstCaptureParam* source, ICaptureParam* target)
    : Base(nullptr, nullptr),
      responseCurve(GetResponseCurveFunction(Math::ResponseCurveLinear), 0)
{
    SetSource(source);
    SetTarget(target);
}

CCaptureParamLink::~CCaptureParamLink() { DetachAll(); }

void CCaptureParamLink::SetResponseCurve(int curve)
{
    responseCurve.Reset(GetResponseCurveFunction(curve), 0);
    Reapply();
}

void CCaptureParamLink::SetResponseCurve(const Math::IFunction* curve, bool owned)
{
    // The linear fallback is not ours to delete, so the caller's ownership flag is dropped with
    // the null curve.
    if (curve == nullptr)
        curve = GetResponseCurveFunction(Math::ResponseCurveLinear), owned = false;
    responseCurve.Reset(curve, owned ? 1 : 0);
    Reapply();
}

void CCaptureParamLink::SetNormalized(bool normalize)
{
    if (normalize == normalized)
        return;
    normalized = normalize;
    Reapply();
}

void CCaptureParamLink::SetDifferential(bool differentialMode)
{
    if (differentialMode == differential)
        return;
    differential = differentialMode;
    if (!differential)
        Reapply();
}

void CCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == reversed)
        return;
    reversed = reverse;
    Reapply();
    reverseEvents.Notify();
}

// Needs both source and target; Update() checks them before calling.
double CCaptureParamLink::Map(double x) const
{
    const IConstParamInfo& s = source->GetInfo();
    const IConstParamInfo& t = target->GetInfo();
    return MapLinkValue(x, s.GetMin(), s.GetMax(), t.GetMin(), t.GetMax(), *responseCurve.Get(), normalized, reversed);
}

void CCaptureParamLink::Update()
{
    if (source == nullptr)
        return;
    const double v = source->GetValue();
    if (triggerOnModify && v == lastSourceValue)
        return;
    if (target != nullptr) {
        // If the old value maps to 0.25, the new one to 0.75 and the target stands at 0.5, it is
        // sent 1.0.
        if (differential) {
            const double a = Map(lastSourceValue);
            const double b = Map(v);
            const double t = target->GetValue();
            target->SetValue((t + b) - a);
        } else {
            target->SetValue(Map(v));
        }
    }
    // Moves on even without a target, so a target attached later does not receive the earlier
    // movement as a difference.
    lastSourceValue = v;
}

void CCaptureParamLink::OnEnable()
{
    if (source != nullptr)
        lastSourceValue = source->GetValue();
}

// Runs while target is still the old one, undoing the registration made in OnTargetChanged().
void CCaptureParamLink::OnTargetChanging()
{
    if (target != nullptr)
        target->GetInfo().GetEventProvider().RemoveNotify(&infoListener);
}

void CCaptureParamLink::OnTargetChanged()
{
    if (target != nullptr)
        target->GetInfo().GetEventProvider().AddNotify(&infoListener);
}

void CCaptureParamLink::OnTargetInfoChanged()
{
    if (!triggerOnModify)
        OnSourceValueChanged();
}

} // namespace Pellit::DataModel::Objects
