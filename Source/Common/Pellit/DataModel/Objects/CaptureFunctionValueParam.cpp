/*
 * Computes a parameter's value from a curve or surface and its input parameters at each read,
 * storing no result. Each input has a CSource that passes value changes straight to the owner's
 * listeners and records whether that input is being edited. Capture and release events are
 * announced only when the combined state from IsCaptured flips. The setters move the
 * subscriptions, and clearing them all through Disconnect leaves the description's default as the
 * value.
 */
#include "Common/Pellit/DataModel/Objects/CaptureFunctionValueParam.h"

namespace Pellit::DataModel::Objects {

bool CCaptureFunctionValueParam::IsCaptured() const
{
    int count = 0;
    const CSource* const* sources = GetSources(count);
    for (int i = 0; i < count; ++i)
        if (sources[i]->captured)
            return true;
    return false;
}

CCaptureFunctionValueParam::CSource::CSource(CCaptureFunctionValueParam* owner) noexcept : owner(owner) {}

void CCaptureFunctionValueParam::CSource::Subscribe(Core::IValueChangedEventProvider& newValues,
                                                    Core::IConstCapture& newGestures)
{
    values = &newValues;
    gestures = &newGestures;
    values->GetValueChangedEventProvider().AddNotify(&owner->valueListener);
    gestures->GetCaptureEventProvider().AddNotify(&captureListener);
    gestures->GetReleaseEventProvider().AddNotify(&releaseListener);
}

// A source that goes while it is being edited ends its part of the gesture, so the object is never
// left captured by a source it no longer hears.
void CCaptureFunctionValueParam::CSource::Detach()
{
    if (values == nullptr)
        return;
    values->GetValueChangedEventProvider().RemoveNotify(&owner->valueListener);
    gestures->GetCaptureEventProvider().RemoveNotify(&captureListener);
    gestures->GetReleaseEventProvider().RemoveNotify(&releaseListener);
    // Cleared before OnRelease notifies, so a listener that leads back into Detach returns at the
    // first check.
    values = nullptr;
    gestures = nullptr;
    if (captured)
        OnRelease();
}

void CCaptureFunctionValueParam::CSource::OnCapture()
{
    // Taken before the flag is set: if x is captured and then the curve, only the first is
    // announced.
    const bool was = owner->IsCaptured();
    captured = true;
    if (!was)
        owner->captureEvents.Notify();
}

void CCaptureFunctionValueParam::CSource::OnRelease()
{
    const bool was = owner->IsCaptured();
    captured = false;
    // Requiring was keeps a source attached in mid-gesture, whose capture was never heard, from
    // announcing a release without a capture.
    if (was && !owner->IsCaptured())
        owner->releaseEvents.Notify();
}

CCaptureCurveValueParam::CCaptureCurveValueParam(IConstCaptureCurve* curve, IConstCaptureParam* param)
{
    SetCurve(curve);
    SetXParam(param);
}

CCaptureCurveValueParam::~CCaptureCurveValueParam()
{
    // Must happen in this destructor, not the base's: Detach may call IsCaptured, which needs this
    // class's GetSources.
    SetCurve(nullptr);
    SetXParam(nullptr);
}

void CCaptureCurveValueParam::SetCurve(IConstCaptureCurve* newCurve)
{
    if (curve != nullptr)
        curve->GetInfo().GetEventProvider().RemoveNotify(&infoListener);
    // Detach may announce a release; curve still names the old source then, so a listener reading
    // the value gets the old curve.
    curveSource.Detach();
    curve = newCurve;
    // A null curve leaves the last description in place, so GetValue goes on returning that
    // curve's default.
    if (curve == nullptr)
        return;
    description.CopyFrom(curve->GetInfo().GetYInfo());
    curveSource.Attach(curve);
    curve->GetInfo().GetEventProvider().AddNotify(&infoListener);
}

void CCaptureCurveValueParam::SetXParam(IConstCaptureParam* newParam)
{
    // Unlike in SetCurve, the new parameter is already in place when Attach detaches the old one.
    param = newParam;
    paramSource.Attach(param);
}

double CCaptureCurveValueParam::GetValue() const
{
    if (curve == nullptr || param == nullptr || evaluating)
        return description.GetDefault();
    // If x depends on this value, the inner read gives the default: with a default of 0.5, the
    // outer read returns the curve at the x derived from 0.5. The guard clears the flag even if an
    // evaluation throws.
    const CEvaluation evaluation(evaluating);
    return curve->GetValue().Evaluate(param->GetValue());
}

void CCaptureCurveValueParam::Disconnect()
{
    SetCurve(nullptr);
    SetXParam(nullptr);
}

void CCaptureCurveValueParam::OnFunctionInfoChanged()
{
    if (curve != nullptr)
        description.CopyFrom(curve->GetInfo().GetYInfo());
}

const CCaptureFunctionValueParam::CSource* const* CCaptureCurveValueParam::GetSources(int& count) const
{
    count = 2;
    return all;
}

CCaptureSurfaceValueParam::CCaptureSurfaceValueParam(IConstCaptureSurface* surface, IConstCaptureParam* x,
                                                     IConstCaptureParam* y)
{
    SetSurface(surface);
    SetXParam(x);
    SetYParam(y);
}

// In a destructor this call reaches this class's Disconnect, never an override in a derived class.
CCaptureSurfaceValueParam::~CCaptureSurfaceValueParam() { Disconnect(); }

void CCaptureSurfaceValueParam::SetSurface(IConstCaptureSurface* newSurface)
{
    if (surface != nullptr)
        surface->GetInfo().GetEventProvider().RemoveNotify(&infoListener);
    // Same order as in SetCurve: the old surface stays readable until its part of the gesture has
    // ended.
    surfaceSource.Detach();
    surface = newSurface;
    if (surface == nullptr)
        return;
    description.CopyFrom(surface->GetInfo().GetZInfo());
    surfaceSource.Attach(surface);
    surface->GetInfo().GetEventProvider().AddNotify(&infoListener);
}

void CCaptureSurfaceValueParam::SetXParam(IConstCaptureParam* newParam)
{
    xParam = newParam;
    xSource.Attach(xParam);
}

void CCaptureSurfaceValueParam::SetYParam(IConstCaptureParam* newParam)
{
    yParam = newParam;
    ySource.Attach(yParam);
}

double CCaptureSurfaceValueParam::GetValue() const
{
    if (surface == nullptr || xParam == nullptr || yParam == nullptr || evaluating)
        return description.GetDefault();
    // One flag covers both inputs, so a loop through either x or y stops at the default.
    const CEvaluation evaluation(evaluating);
    return surface->GetValue().Evaluate(xParam->GetValue(), yParam->GetValue());
}

void CCaptureSurfaceValueParam::Disconnect()
{
    SetSurface(nullptr);
    SetXParam(nullptr);
    SetYParam(nullptr);
}

void CCaptureSurfaceValueParam::OnFunctionInfoChanged()
{
    if (surface != nullptr)
        description.CopyFrom(surface->GetInfo().GetZInfo());
}

const CCaptureFunctionValueParam::CSource* const* CCaptureSurfaceValueParam::GetSources(int& count) const
{
    // Must equal the length of all, since IsCaptured reads that many entries.
    count = 3;
    return all;
}

} // namespace Pellit::DataModel::Objects
