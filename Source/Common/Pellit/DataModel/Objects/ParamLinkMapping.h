#pragma once

#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Objects {

// IReverse and IConstEnable both name their notifier GetEventProvider; a class that implements both
// keeps the two notifiers apart through this face.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IReverseEvents : public virtual IReverse
{
public:
    Core::IEventProvider& GetEventProvider() final { return GetReverseEventProvider(); }
    virtual Core::IEventProvider& GetReverseEventProvider() = 0;
};

// The same for the enable notifier, for a class that implements both faces itself.
// Not synchronised: called on the thread that owns the object, one call at a time.
class IEnableEvents : public virtual Core::IEnable
{
public:
    Core::IEventProvider& GetEventProvider() final { return GetEnableEventProvider(); }
    virtual Core::IEventProvider& GetEnableEventProvider() = 0;
};

// The shaping function of a response-curve code: a shared instance, never to be destroyed.
const Math::IFunction* GetResponseCurveFunction(int curve);

// Where a parameter value x lies between smin and smax, 0..1 inside the range; a zero range gives
// x - smin (no division).
double NormalizeLinkValue(double x, double smin, double smax) noexcept;

// The value a link writes for a source value x. Normalized: the source position through the curve,
// reversed as 1 - q, scaled into the target range. Otherwise the curve value, reversed as
// (tmax - c) + tmin. Nothing is clamped: the target clamps.
double MapLinkValue(double x, double smin, double smax, double tmin, double tmax, const Math::IFunction& curve,
                    bool normalized, bool reverse);

// The source value that MapLinkValue turns into y, through the curve's inverse.
double UnmapLinkValue(double y, double smin, double smax, double tmin, double tmax, const Math::IFunction& inverse,
                      bool normalized, bool reverse);

} // namespace Pellit::DataModel::Objects
