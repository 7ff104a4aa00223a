#pragma once
// Adapters between curves or surfaces and the widgets that plot them: one configuration per axis, single
// point evaluation in normalised positions, and the object's and axes' changes gathered into changed, axes
// and zoom events. Created, called and notified on the editor's GUI thread; the object is borrowed and
// must outlive the viewer.

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Controls/ControlInterfaces.h"
#include "Common/Pellit/DataModel/Controls/ParamViewerConfig.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"

namespace Pellit::DataModel::Controls {

// Every operation: GUI thread.
class ICurveViewer : public virtual Core::IConstCapture
{
public:
    // The x axis is drawn vertically.
    virtual void SetVertical(bool vertical) = 0;
    virtual bool IsVertical() const = 0;
    virtual const IParamViewerConfig& GetXConfig() const = 0;
    virtual IParamViewerConfig& GetXConfig() = 0;
    virtual const IParamViewerConfig& GetYConfig() const = 0;
    virtual IParamViewerConfig& GetYConfig() = 0;
    virtual Objects::IConstCaptureCurve& GetCurve() = 0;
    // The position on the y axis of the curve's value at a position of the x axis.
    virtual double GetYPosition(double xPosition, bool clamp) const = 0;
    virtual void ResetPositionsCounts() = 0;
    // The curve's value, an axis or the orientation changed, or the viewer was rebound.
    virtual Core::IEventProvider& GetChangedEvents() = 0;
    // An axis configuration or the orientation changed; fired before the changed event.
    virtual Core::IEventProvider& GetAxesEvents() = 0;
    // An axis's zoom changed; fired before the axes event.
    virtual Core::IEventProvider& GetZoomEvents() = 0;
};

// Every operation: GUI thread.
class ISurfaceViewer : public virtual Core::IConstCapture
{
public:
    virtual const IParamViewerConfig& GetXConfig() const = 0;
    virtual IParamViewerConfig& GetXConfig() = 0;
    virtual const IParamViewerConfig& GetYConfig() const = 0;
    virtual IParamViewerConfig& GetYConfig() = 0;
    virtual const IParamViewerConfig& GetZConfig() const = 0;
    virtual IParamViewerConfig& GetZConfig() = 0;
    // The position on the z axis of the surface's value at positions of the x and y axes.
    virtual double GetZPosition(double xPosition, double yPosition, bool clamp) const = 0;
    virtual void ResetPositionsCounts() = 0;
    virtual Core::IEventProvider& GetChangedEvents() = 0;
    virtual Core::IEventProvider& GetAxesEvents() = 0;
    virtual Core::IEventProvider& GetZoomEvents() = 0;
    virtual Objects::IConstCaptureSurface& GetSurface() = 0;
};

class CCurveViewer : public virtual ICurveViewer,
                     public virtual Core::IUpdate,
                     public virtual Core::TIConnect<Objects::IConstCaptureCurve>
{
public:
    explicit CCurveViewer(Objects::IConstCaptureCurve& curve);
    CCurveViewer(const CCurveViewer&) = delete;
    CCurveViewer& operator=(const CCurveViewer&) = delete;
    ~CCurveViewer() override;

    void SetVertical(bool vertical) override;
    bool IsVertical() const override { return vertical; }
    const IParamViewerConfig& GetXConfig() const override { return xConfig; }
    IParamViewerConfig& GetXConfig() override { return xConfig; }
    const IParamViewerConfig& GetYConfig() const override { return yConfig; }
    IParamViewerConfig& GetYConfig() override { return yConfig; }
    Objects::IConstCaptureCurve& GetCurve() override { return *curve; }
    double GetYPosition(double xPosition, bool clamp) const override;
    void ResetPositionsCounts() override;
    Core::IEventProvider& GetChangedEvents() override { return changedEvents; }
    Core::IEventProvider& GetAxesEvents() override { return axesEvents; }
    Core::IEventProvider& GetZoomEvents() override { return zoomEvents; }

    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return curve->IsCaptured(); }

    // GUI thread, on the curve's value change.
    void Update() override { changedEvents.Notify(); }
    // GUI thread.
    void Connect(Objects::IConstCaptureCurve& newCurve) override { SetCurve(newCurve); }
    // Moves the listeners to another curve, rebinds both axes, then fires the changed event. GUI thread.
    void SetCurve(Objects::IConstCaptureCurve& newCurve);

private:
    void OnCaptured() { captureEvents.Notify(); }
    void OnReleased() { releaseEvents.Notify(); }
    void OnAxisChanged();
    void OnAxisZoomed() { zoomEvents.Notify(); }
    void Subscribe();
    void Unsubscribe();

    Objects::IConstCaptureCurve* curve;
    CParamViewerConfig xConfig;
    CParamViewerConfig yConfig;
    Core::CEventProvider changedEvents;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    Core::CEventProvider axesEvents;
    Core::CEventProvider zoomEvents;
    Core::TCommand<CCurveViewer> valueListener{this, &CCurveViewer::Update};
    Core::TCommand<CCurveViewer> captureRelay{this, &CCurveViewer::OnCaptured};
    Core::TCommand<CCurveViewer> releaseRelay{this, &CCurveViewer::OnReleased};
    Core::TCommand<CCurveViewer> axisListener{this, &CCurveViewer::OnAxisChanged};
    Core::TCommand<CCurveViewer> zoomListener{this, &CCurveViewer::OnAxisZoomed};
    bool vertical = false;
};

class CSurfaceViewer : public virtual ISurfaceViewer,
                       public virtual Core::IUpdate,
                       public virtual Core::TIConnect<Objects::IConstCaptureSurface>
{
public:
    explicit CSurfaceViewer(Objects::IConstCaptureSurface& surface);
    CSurfaceViewer(const CSurfaceViewer&) = delete;
    CSurfaceViewer& operator=(const CSurfaceViewer&) = delete;
    ~CSurfaceViewer() override;

    const IParamViewerConfig& GetXConfig() const override { return xConfig; }
    IParamViewerConfig& GetXConfig() override { return xConfig; }
    const IParamViewerConfig& GetYConfig() const override { return yConfig; }
    IParamViewerConfig& GetYConfig() override { return yConfig; }
    const IParamViewerConfig& GetZConfig() const override { return zConfig; }
    IParamViewerConfig& GetZConfig() override { return zConfig; }
    double GetZPosition(double xPosition, double yPosition, bool clamp) const override;
    void ResetPositionsCounts() override;
    Core::IEventProvider& GetChangedEvents() override { return changedEvents; }
    Core::IEventProvider& GetAxesEvents() override { return axesEvents; }
    Core::IEventProvider& GetZoomEvents() override { return zoomEvents; }
    Objects::IConstCaptureSurface& GetSurface() override { return *surface; }

    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return surface->IsCaptured(); }

    // GUI thread, on the surface's value change.
    void Update() override { changedEvents.Notify(); }
    // GUI thread.
    void Connect(Objects::IConstCaptureSurface& newSurface) override { SetSurface(newSurface); }
    // Moves the listeners to another surface and rebinds the three axes. GUI thread.
    virtual void SetSurface(Objects::IConstCaptureSurface& newSurface);

private:
    void OnCaptured() { captureEvents.Notify(); }
    void OnReleased() { releaseEvents.Notify(); }
    void OnAxisChanged();
    void OnAxisZoomed() { zoomEvents.Notify(); }
    void Subscribe();
    void Unsubscribe();

    Objects::IConstCaptureSurface* surface;
    CParamViewerConfig xConfig;
    CParamViewerConfig yConfig;
    CParamViewerConfig zConfig;
    Core::CEventProvider changedEvents;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    Core::CEventProvider axesEvents;
    Core::CEventProvider zoomEvents;
    Core::TCommand<CSurfaceViewer> valueListener{this, &CSurfaceViewer::Update};
    Core::TCommand<CSurfaceViewer> captureRelay{this, &CSurfaceViewer::OnCaptured};
    Core::TCommand<CSurfaceViewer> releaseRelay{this, &CSurfaceViewer::OnReleased};
    Core::TCommand<CSurfaceViewer> axisListener{this, &CSurfaceViewer::OnAxisChanged};
    Core::TCommand<CSurfaceViewer> zoomListener{this, &CSurfaceViewer::OnAxisZoomed};
};

} // namespace Pellit::DataModel::Controls
