/*
 * Names a read-only and a writable face for each kind of live value, by giving two templates a
 * value type and a description type, and then specializes the run-time traits for those names. A
 * class that implements such a face can hold a CCaptureNotifiers and forward its capture calls and
 * event providers to it, as CCaptureParam does.
 */
#pragma once

#include "Common/Pellit/DataModel/Objects/Capture.h"
#include "Common/Pellit/Runtime/RuntimeIds.h"
#include "Common/Pellit/Runtime/TypeInfo.h"

// The object faces of the five kinds of live model value, with the run-time records under which
// dynamic objects hand them out.

namespace Pellit::Math {
// Declarations are enough here because the faces pass functions by reference; code that calls a
// function needs its full type.
class IFunction;
class IBinaryFunction;
} // namespace Pellit::Math

namespace Pellit::DataModel::Objects {

class IConstParamInfo;
class IConstCurveInfo;
class IConstSurfaceInfo;
class IConstStringInfo;
class IConstCustomPropertyInfo;
class IDynamicPropertyValue;

using IConstCaptureParam = TIConstCaptureObject<double, IConstParamInfo>;
using ICaptureParam = TICaptureObject<double, IConstParamInfo>;
using IConstCaptureCurve = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;
using ICaptureCurve = TICaptureObject<const Math::IFunction&, IConstCurveInfo>;
using IConstCaptureSurface = TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>;
using ICaptureSurface = TICaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>;
using IConstCaptureString = TIConstCaptureObject<const char*, IConstStringInfo>;
using ICaptureString = TICaptureObject<const char*, IConstStringInfo>;
using IConstCaptureCustomProperty = TIConstCaptureObject<const IDynamicPropertyValue&, IConstCustomPropertyInfo>;
using ICaptureCustomProperty = TICaptureObject<const IDynamicPropertyValue&, IConstCustomPropertyInfo>;

} // namespace Pellit::DataModel::Objects

namespace Pellit::Runtime {

// Face serves as the alias and as the member looked up in InterfaceNames and InterfaceIds, so a
// new face needs an entry of the same spelling in both. The aliases are not types of their own:
// two with equal value and description types would define the same specialization twice.
#define PELLIT_CAPTURE_TYPE_RECORD(Face)                                                                               \
    template <>                                                                                                        \
    struct TInterfaceTraits<DataModel::Objects::Face>                                                                  \
    {                                                                                                                  \
        static constexpr const char* GetName() noexcept { return InterfaceNames::Face; }                               \
        static constexpr const char* GetId() noexcept { return InterfaceIds::Face; }                                   \
    };

// A specialization must be declared before the traits of that face are first used, so code that
// asks for them has to include this header.
PELLIT_CAPTURE_TYPE_RECORD(IConstCaptureParam)
PELLIT_CAPTURE_TYPE_RECORD(ICaptureParam)
PELLIT_CAPTURE_TYPE_RECORD(IConstCaptureCurve)
PELLIT_CAPTURE_TYPE_RECORD(ICaptureCurve)
PELLIT_CAPTURE_TYPE_RECORD(IConstCaptureSurface)
PELLIT_CAPTURE_TYPE_RECORD(ICaptureSurface)
PELLIT_CAPTURE_TYPE_RECORD(IConstCaptureString)
PELLIT_CAPTURE_TYPE_RECORD(ICaptureString)
PELLIT_CAPTURE_TYPE_RECORD(IConstCaptureCustomProperty)
PELLIT_CAPTURE_TYPE_RECORD(ICaptureCustomProperty)

#undef PELLIT_CAPTURE_TYPE_RECORD

} // namespace Pellit::Runtime

namespace Pellit::DataModel::Objects {

// The three notifiers and the captured flag that every live value holds, with the gesture rules:
// Capture and Release act only when they change the state.
class CCaptureNotifiers
{
public:
    CCaptureNotifiers() = default;
    // Not copied, so that listeners stay with the object they registered on; the copy constructor
    // of CCaptureParam starts with a fresh set.
    CCaptureNotifiers(const CCaptureNotifiers&) = delete;
    CCaptureNotifiers& operator=(const CCaptureNotifiers&) = delete;

    // Captures are not counted: Capture, Capture, Release sends one capture and one release event
    // and ends released.
    void Capture()
    {
        if (captured)
            return;
        // Set before notifying, so a listener sees the new state and a nested Capture returns at
        // the check above.
        captured = true;
        capture.Notify();
    }
    void Release()
    {
        if (!captured)
            return;
        // Cleared before notifying, so a listener may start a new capture from inside the release
        // event.
        captured = false;
        release.Notify();
    }

    // Fired by the owner after it has stored a new value; Capture and Release leave it alone.
    Core::CEventProvider valueChanged;
    Core::CEventProvider capture;
    Core::CEventProvider release;
    bool captured = false;
};

} // namespace Pellit::DataModel::Objects
