/*
 * Lets widgets plot a curve or a surface: positions on the input axes become values, the object is
 * evaluated, and the result becomes a position on the last axis. A shared template registers
 * listeners with the object and with one configuration per axis, then passes their events on
 * through its own providers. Rebinding moves the object's listeners first and then hands the
 * configurations their new descriptors.
 */
#include "Common/Pellit/DataModel/Controls/CurveViewer.h"

#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Controls {

namespace {

// The order fixes the axis indices: entry 0 feeds configs[0] (x) and entry 1 feeds configs[1] (y).
// Only addresses are returned, so the descriptors must outlive the call.
TObjectViewer<ICurveViewer, Objects::IConstCaptureCurve, 2>::CAxisInfos AxesOf(const Objects::IConstCaptureCurve& curve)
{
    return {&curve.GetInfo().GetXInfo(), &curve.GetInfo().GetYInfo()};
}

TObjectViewer<ISurfaceViewer, Objects::IConstCaptureSurface, 3>::CAxisInfos
AxesOf(const Objects::IConstCaptureSurface& surface)
{
    return {&surface.GetInfo().GetXInfo(), &surface.GetInfo().GetYInfo(), &surface.GetInfo().GetZInfo()};
}

} // namespace

// Builds configs in place by expanding the index pack: two axes give 0 and 1, hence *infos[0] and
// *infos[1]. No entry may be null.
template <class Interface, class Object, std::size_t Axes>
template <std::size_t... Axis>
TObjectViewer<Interface, Object, Axes>::TObjectViewer(Object& object, const CAxisInfos& infos,
                                                      std::index_sequence<Axis...>)
    : object(&object),
      configs{CParamViewerConfig(*infos[Axis])...}
{
    for (CParamViewerConfig& config : configs) {
        config.GetConfigurationEventProvider().AddNotify(axisListener);
        config.GetZoomEventProvider().AddNotify(zoomListener);
    }
    Subscribe();
}

template <class Interface, class Object, std::size_t Axes>
TObjectViewer<Interface, Object, Axes>::TObjectViewer(Object& object, const CAxisInfos& infos)
    : TObjectViewer(object, infos, std::make_index_sequence<Axes>())
{}

template <class Interface, class Object, std::size_t Axes>
TObjectViewer<Interface, Object, Axes>::~TObjectViewer()
{
    Unsubscribe();
    for (CParamViewerConfig& config : configs) {
        config.GetConfigurationEventProvider().RemoveNotify(&axisListener);
        config.GetZoomEventProvider().RemoveNotify(&zoomListener);
    }
}

template <class Interface, class Object, std::size_t Axes>
void TObjectViewer<Interface, Object, Axes>::Subscribe()
{
    // Each registration needs its counterpart in Unsubscribe, because the commands are members and
    // die with the viewer.
    object->GetValueChangedEventProvider().AddNotify(valueListener);
    object->GetCaptureEventProvider().AddNotify(captureRelay);
    object->GetReleaseEventProvider().AddNotify(releaseRelay);
}

template <class Interface, class Object, std::size_t Axes>
void TObjectViewer<Interface, Object, Axes>::Unsubscribe()
{
    object->GetValueChangedEventProvider().RemoveNotify(&valueListener);
    object->GetCaptureEventProvider().RemoveNotify(&captureRelay);
    object->GetReleaseEventProvider().RemoveNotify(&releaseRelay);
}

template <class Interface, class Object, std::size_t Axes>
void TObjectViewer<Interface, Object, Axes>::Rebind(Object& newObject, const CAxisInfos& infos)
{
    // Unsubscribe works through object, so it must run before the pointer moves. An event raised
    // during the axis loop already finds the new object in place.
    Unsubscribe();
    object = &newObject;
    Subscribe();
    for (std::size_t axis = 0; axis < Axes; ++axis)
        configs[axis].SetParamInfo(*infos[axis]);
}

template <class Interface, class Object, std::size_t Axes>
void TObjectViewer<Interface, Object, Axes>::OnAxisChanged()
{
    axesEvents.Notify();
    changedEvents.Notify();
}

template <class Interface, class Object, std::size_t Axes>
void TObjectViewer<Interface, Object, Axes>::ResetPositionsCounts()
{
    for (CParamViewerConfig& config : configs)
        config.ResetPositionsCount();
}

// The template bodies exist only in this source and the header declares these instantiations
// extern, so another object type needs a line in both places.
template class TObjectViewer<ICurveViewer, Objects::IConstCaptureCurve, 2>;
template class TObjectViewer<ISurfaceViewer, Objects::IConstCaptureSurface, 3>;

CCurveViewer::CCurveViewer(Objects::IConstCaptureCurve& curve) : TObjectViewer(curve, AxesOf(curve))
{
    changedEvents.Notify();
}

void CCurveViewer::SetCurve(Objects::IConstCaptureCurve& newCurve)
{
    Rebind(newCurve, AxesOf(newCurve));
    changedEvents.Notify();
}

void CCurveViewer::SetVertical(bool newVertical)
{
    if (newVertical == vertical)
        return;
    vertical = newVertical;
    OnAxisChanged();
}

double CCurveViewer::GetYPosition(double xPosition, bool clamp) const
{
    double y;
    GetYPositions(&xPosition, &y, 1, clamp);
    return y;
}

void CCurveViewer::GetYPositions(const double* xPositions, double* yPositions, std::size_t n, bool clamp) const
{
    // yPositions is the buffer for all three stages, holding x values, then curve values, then y
    // positions. That is why it may alias xPositions, and why EvaluateSweep must accept one array
    // as both input and output.
    configs[0].GetValuesFromPositions(xPositions, yPositions, n);
    object->GetValue().EvaluateSweep(yPositions, yPositions, n);
    configs[1].GetPositionsFromValues(yPositions, yPositions, n, clamp);
}

CSurfaceViewer::CSurfaceViewer(Objects::IConstCaptureSurface& surface) : TObjectViewer(surface, AxesOf(surface)) {}

void CSurfaceViewer::SetSurface(Objects::IConstCaptureSurface& newSurface) { Rebind(newSurface, AxesOf(newSurface)); }

double CSurfaceViewer::GetZPosition(double xPosition, double yPosition, bool clamp) const
{
    const double x = configs[0].GetValueFromPosition(xPosition);
    const double y = configs[1].GetValueFromPosition(yPosition);
    const double z = object->GetValue().Evaluate(x, y);
    // As in the curve viewer, clamp is passed only for the resulting position, not for the inputs.
    return configs[2].GetPositionFromValue(z, clamp);
}

} // namespace Pellit::DataModel::Controls
