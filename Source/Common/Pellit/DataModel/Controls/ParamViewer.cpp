/*
 * Keeps a parameter's value as a cached position between 0 and 1, and lets controls write
 * positions back as values. A write goes to the parameter alone; the cache follows through the
 * value listener, and configuration changes recompute it too. Fine mode works by changing the
 * positions count of the inherited configuration.
 */
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Pellit::DataModel::Controls {

CBaseParamViewer::CBaseParamViewer(Objects::IConstCaptureParam& param)
    : CParamViewerConfig(param.GetInfo()),
      param(&param)
{
    GetConfigurationEventProvider().AddNotify(configurationListener);
    SetParam(param);
}

CBaseParamViewer::~CBaseParamViewer()
{
    param->GetValueChangedEventProvider().RemoveNotify(&valueListener);
    param->GetCaptureEventProvider().RemoveNotify(&paramCaptureListener);
    param->GetReleaseEventProvider().RemoveNotify(&paramReleaseListener);
    // The provider belongs to the base class, which is destroyed after this listener, so the
    // listener has to be removed here.
    GetConfigurationEventProvider().RemoveNotify(&configurationListener);
}

void CBaseParamViewer::SetParam(Objects::IConstCaptureParam& newParam)
{
    param->GetValueChangedEventProvider().RemoveNotify(&valueListener);
    param->GetCaptureEventProvider().RemoveNotify(&paramCaptureListener);
    param->GetReleaseEventProvider().RemoveNotify(&paramReleaseListener);
    param = &newParam;
    param->GetValueChangedEventProvider().AddNotify(valueListener);
    param->GetCaptureEventProvider().AddNotify(paramCaptureListener);
    param->GetReleaseEventProvider().AddNotify(paramReleaseListener);
    // The new descriptor comes first, so that the position is computed against the new parameter's
    // range.
    SetParamInfo(param->GetInfo());
    UpdatePosition();
}

void CBaseParamViewer::UpdatePosition()
{
    const double p = GetPositionFromValue(param->GetValue(), true);
    if (p == position)
        return;
    position = p;
    positionEvents.Notify();
}

CParamControl::CParamControl(Objects::ICaptureParam& param) : CBaseParamViewer(param), controlledParam(&param) {}

void CParamControl::Connect(Objects::ICaptureParam& newParam)
{
    controlledParam = &newParam;
    SetParam(newParam);
}

void CParamControl::Capture()
{
    // Gestures are not counted: after two captures a single release ends the gesture. The flag
    // changes before the events, so a listener calling back in returns here.
    if (captured)
        return;
    captured = true;
    captureEvents.Notify();
    controlledParam->Capture();
}

void CParamControl::Release()
{
    if (!captured)
        return;
    captured = false;
    releaseEvents.Notify();
    controlledParam->Release();
}

void CParamControl::SetPosition(double p)
{
    // NaN is tested before limiting because comparisons with it are false, and min and max would
    // pass it through to the parameter.
    if (!IsEnabled() || std::isnan(p))
        return;
    p = std::max(std::min(p, 1.0), 0.0);
    controlledParam->SetValue(GetValueFromPosition(p));
}

void CParamControl::ResetToDefault()
{
    if (!IsEnabled())
        return;
    controlledParam->SetValue(controlledParam->GetInfo().GetDefault());
}

void CParamControl::SetFineMode(bool fine)
{
    if (fine == fineMode)
        return;
    fineMode = fine;
    const int32_t count = GetPositionsCount();
    if (count == -1)
        return;
    // The steps between positions are multiplied, not the positions: 11 positions at ratio 10
    // become 10 * 10 + 1 = 101, and leaving gives 100 / 10 + 1 = 11 again.
    if (fine) {
        // A skin's fine ratio and count can exceed the int32 range together.
        const int64_t wanted64 = static_cast<int64_t>(count - 1) * fineRatio + 1;
        const int32_t wanted = static_cast<int32_t>(std::min<int64_t>(wanted64, std::numeric_limits<int32_t>::max()));
        SetPositionsCount(wanted);
        // A count that was not accepted, or that had to be capped at the int32 maximum, could not
        // be divided back to the old one, so the old count returns and fine mode stays off.
        if (GetPositionsCount() != wanted || wanted64 != wanted) {
            SetPositionsCount(count);
            fineMode = false;
        }
    } else {
        // Through SetPositionsCount, so that the cached position and the published count follow.
        SetPositionsCount((count - 1) / fineRatio + 1);
    }
}

void CParamControl::SetFineRatio(int32_t ratio)
{
    ratio = std::max(ratio, 1);
    if (ratio == fineRatio)
        return;
    // The old ratio must be divided out before the new one applies: going from 10 to 5 takes 101
    // positions back to 11, then to 51.
    if (fineMode) {
        SetFineMode(false);
        fineRatio = ratio;
        SetFineMode(true);
    } else {
        fineRatio = ratio;
    }
}

} // namespace Pellit::DataModel::Controls
