#pragma once
// Adapters between curves or surfaces and the widgets that plot them: one configuration per axis, single
// point evaluation in normalised positions, and the object's and axes' changes gathered into changed, axes
// and zoom events. Created, called and notified on the editor's GUI thread; the object is borrowed and
// must outlive the viewer.

#include <array>
#include <cstddef>
#include <utility>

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
    // GetYPosition at n positions, bit for bit, with the curve asked once; yPositions may be xPositions.
    virtual void GetYPositions(const double* xPositions, double* yPositions, std::size_t n, bool clamp) const = 0;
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

// What the curve and the surface viewers share: the object with its listeners, one configuration per axis
// (x, y, then z) and the events gathered from them. GUI thread.
template <class Interface, class Object, std::size_t Axes>
class TObjectViewer : public virtual Interface, public virtual Core::IUpdate, public virtual Core::TIConnect<Object>
{
public:
    using CAxisInfos = std::array<const Objects::IConstParamInfo*, Axes>;

    TObjectViewer(Object& object, const CAxisInfos& infos);
    TObjectViewer(const TObjectViewer&) = delete;
    TObjectViewer& operator=(const TObjectViewer&) = delete;
    ~TObjectViewer() override;

    const IParamViewerConfig& GetXConfig() const override { return configs[0]; }
    IParamViewerConfig& GetXConfig() override { return configs[0]; }
    const IParamViewerConfig& GetYConfig() const override { return configs[1]; }
    IParamViewerConfig& GetYConfig() override { return configs[1]; }
    void ResetPositionsCounts() override;
    Core::IEventProvider& GetChangedEvents() override { return changedEvents; }
    Core::IEventProvider& GetAxesEvents() override { return axesEvents; }
    Core::IEventProvider& GetZoomEvents() override { return zoomEvents; }

    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return object->IsCaptured(); }

    // GUI thread, on the object's value change.
    void Update() override { changedEvents.Notify(); }

protected:
    // Moves the listeners to another object and rebinds the axes.
    void Rebind(Object& newObject, const CAxisInfos& infos);
    void OnAxisChanged();

    Object* object;
    std::array<CParamViewerConfig, Axes> configs;
    Core::CEventProvider changedEvents;

private:
    template <std::size_t... Axis>
    TObjectViewer(Object& object, const CAxisInfos& infos, std::index_sequence<Axis...>);
    void OnCaptured() { captureEvents.Notify(); }
    void OnReleased() { releaseEvents.Notify(); }
    void OnAxisZoomed() { zoomEvents.Notify(); }
    void Subscribe();
    void Unsubscribe();

    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    Core::CEventProvider axesEvents;
    Core::CEventProvider zoomEvents;
    Core::TCommand<TObjectViewer> valueListener{this, &TObjectViewer::Update};
    Core::TCommand<TObjectViewer> captureRelay{this, &TObjectViewer::OnCaptured};
    Core::TCommand<TObjectViewer> releaseRelay{this, &TObjectViewer::OnReleased};
    Core::TCommand<TObjectViewer> axisListener{this, &TObjectViewer::OnAxisChanged};
    Core::TCommand<TObjectViewer> zoomListener{this, &TObjectViewer::OnAxisZoomed};
};

extern template class TObjectViewer<ICurveViewer, Objects::IConstCaptureCurve, 2>;
extern template class TObjectViewer<ISurfaceViewer, Objects::IConstCaptureSurface, 3>;

class CCurveViewer : public TObjectViewer<ICurveViewer, Objects::IConstCaptureCurve, 2>
{
public:
    explicit CCurveViewer(Objects::IConstCaptureCurve& curve);

    void SetVertical(bool vertical) override;
    bool IsVertical() const override { return vertical; }
    Objects::IConstCaptureCurve& GetCurve() override { return *object; }
    double GetYPosition(double xPosition, bool clamp) const override;
    void GetYPositions(const double* xPositions, double* yPositions, std::size_t n, bool clamp) const override;

    // GUI thread.
    void Connect(Objects::IConstCaptureCurve& newCurve) override { SetCurve(newCurve); }
    // Moves the listeners to another curve, rebinds both axes, then fires the changed event. GUI thread.
    void SetCurve(Objects::IConstCaptureCurve& newCurve);

private:
    bool vertical = false;
};

class CSurfaceViewer : public TObjectViewer<ISurfaceViewer, Objects::IConstCaptureSurface, 3>
{
public:
    explicit CSurfaceViewer(Objects::IConstCaptureSurface& surface);

    const IParamViewerConfig& GetZConfig() const override { return configs[2]; }
    IParamViewerConfig& GetZConfig() override { return configs[2]; }
    double GetZPosition(double xPosition, double yPosition, bool clamp) const override;
    Objects::IConstCaptureSurface& GetSurface() override { return *object; }

    // GUI thread.
    void Connect(Objects::IConstCaptureSurface& newSurface) override { SetSurface(newSurface); }
    // Moves the listeners to another surface and rebinds the three axes. GUI thread.
    virtual void SetSurface(Objects::IConstCaptureSurface& newSurface);
};

} // namespace Pellit::DataModel::Controls
