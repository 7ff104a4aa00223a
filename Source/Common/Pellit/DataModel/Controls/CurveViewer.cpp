#include "Common/Pellit/DataModel/Controls/CurveViewer.h"

#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Controls {

CCurveViewer::CCurveViewer(Objects::IConstCaptureCurve& curve)
    : curve(&curve),
      xConfig(curve.GetInfo().GetXInfo()),
      yConfig(curve.GetInfo().GetYInfo())
{
    for (CParamViewerConfig* config : {&xConfig, &yConfig}) {
        config->GetConfigurationEventProvider().AddNotify(axisListener);
        config->GetZoomEventProvider().AddNotify(zoomListener);
    }
    Subscribe();
    changedEvents.Notify();
}

CCurveViewer::~CCurveViewer()
{
    Unsubscribe();
    for (CParamViewerConfig* config : {&xConfig, &yConfig}) {
        config->GetConfigurationEventProvider().RemoveNotify(&axisListener);
        config->GetZoomEventProvider().RemoveNotify(&zoomListener);
    }
}

void CCurveViewer::Subscribe()
{
    curve->GetValueChangedEventProvider().AddNotify(valueListener);
    curve->GetCaptureEventProvider().AddNotify(captureRelay);
    curve->GetReleaseEventProvider().AddNotify(releaseRelay);
}

void CCurveViewer::Unsubscribe()
{
    curve->GetValueChangedEventProvider().RemoveNotify(&valueListener);
    curve->GetCaptureEventProvider().RemoveNotify(&captureRelay);
    curve->GetReleaseEventProvider().RemoveNotify(&releaseRelay);
}

void CCurveViewer::SetCurve(Objects::IConstCaptureCurve& newCurve)
{
    Unsubscribe();
    curve = &newCurve;
    Subscribe();
    xConfig.SetParamInfo(curve->GetInfo().GetXInfo());
    yConfig.SetParamInfo(curve->GetInfo().GetYInfo());
    changedEvents.Notify();
}

void CCurveViewer::SetVertical(bool newVertical)
{
    if (newVertical == vertical)
        return;
    vertical = newVertical;
    OnAxisChanged();
}

void CCurveViewer::OnAxisChanged()
{
    axesEvents.Notify();
    changedEvents.Notify();
}

double CCurveViewer::GetYPosition(double xPosition, bool clamp) const
{
    const double x = xConfig.GetValueFromPosition(xPosition);
    const double y = curve->GetValue().Evaluate(x);
    return yConfig.GetPositionFromValue(y, clamp);
}

void CCurveViewer::ResetPositionsCounts()
{
    xConfig.ResetPositionsCount();
    yConfig.ResetPositionsCount();
}

CSurfaceViewer::CSurfaceViewer(Objects::IConstCaptureSurface& surface)
    : surface(&surface),
      xConfig(surface.GetInfo().GetXInfo()),
      yConfig(surface.GetInfo().GetYInfo()),
      zConfig(surface.GetInfo().GetZInfo())
{
    for (CParamViewerConfig* config : {&xConfig, &yConfig, &zConfig}) {
        config->GetConfigurationEventProvider().AddNotify(axisListener);
        config->GetZoomEventProvider().AddNotify(zoomListener);
    }
    Subscribe();
}

CSurfaceViewer::~CSurfaceViewer()
{
    Unsubscribe();
    for (CParamViewerConfig* config : {&xConfig, &yConfig, &zConfig}) {
        config->GetConfigurationEventProvider().RemoveNotify(&axisListener);
        config->GetZoomEventProvider().RemoveNotify(&zoomListener);
    }
}

void CSurfaceViewer::Subscribe()
{
    surface->GetValueChangedEventProvider().AddNotify(valueListener);
    surface->GetCaptureEventProvider().AddNotify(captureRelay);
    surface->GetReleaseEventProvider().AddNotify(releaseRelay);
}

void CSurfaceViewer::Unsubscribe()
{
    surface->GetValueChangedEventProvider().RemoveNotify(&valueListener);
    surface->GetCaptureEventProvider().RemoveNotify(&captureRelay);
    surface->GetReleaseEventProvider().RemoveNotify(&releaseRelay);
}

void CSurfaceViewer::SetSurface(Objects::IConstCaptureSurface& newSurface)
{
    Unsubscribe();
    surface = &newSurface;
    Subscribe();
    xConfig.SetParamInfo(surface->GetInfo().GetXInfo());
    yConfig.SetParamInfo(surface->GetInfo().GetYInfo());
    zConfig.SetParamInfo(surface->GetInfo().GetZInfo());
}

void CSurfaceViewer::OnAxisChanged()
{
    axesEvents.Notify();
    changedEvents.Notify();
}

double CSurfaceViewer::GetZPosition(double xPosition, double yPosition, bool clamp) const
{
    const double x = xConfig.GetValueFromPosition(xPosition);
    const double y = yConfig.GetValueFromPosition(yPosition);
    const double z = surface->GetValue().Evaluate(x, y);
    return zConfig.GetPositionFromValue(z, clamp);
}

void CSurfaceViewer::ResetPositionsCounts()
{
    xConfig.ResetPositionsCount();
    yConfig.ResetPositionsCount();
    zConfig.ResetPositionsCount();
}

} // namespace Pellit::DataModel::Controls
