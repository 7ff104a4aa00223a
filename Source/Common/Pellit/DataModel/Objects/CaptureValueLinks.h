#pragma once

#include "Common/Pellit/DataModel/Objects/CaptureObjectLink.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"

// The plain copying links of curves, surfaces, strings and custom properties: the target receives the
// source's value and keeps its own copy as its SetValue defines (curves, surfaces and properties clone
// and notify on every set, so these links copy on every set of their source).

namespace Pellit::DataModel::Objects {

class CCaptureCurveLink : public TCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>
{
public:
    using TCaptureObjectLink::TCaptureObjectLink;
};

class CCaptureSurfaceLink : public TCaptureObjectLink<IConstCaptureSurface, ICaptureSurface>
{
public:
    using TCaptureObjectLink::TCaptureObjectLink;
};

class CCaptureStringLink : public TCaptureObjectLink<IConstCaptureString, ICaptureString>
{
public:
    using TCaptureObjectLink::TCaptureObjectLink;
};

class CCaptureCustomPropertyLink : public TCaptureObjectLink<IConstCaptureCustomProperty, ICaptureCustomProperty>
{
public:
    using TCaptureObjectLink::TCaptureObjectLink;
};

} // namespace Pellit::DataModel::Objects
