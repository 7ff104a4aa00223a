#pragma once

#include "Common/Pellit/DataModel/Objects/ClonedCaptureObject.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Objects {

// A new copy of the math library's Identity, y = x, owned by the caller.
Math::IFunction* NewIdentityFunction();

// A live curve whose value only its creator (or a derived class) changes.
class CConstCaptureCurve
    : public TConstClonedCaptureObject<IConstCaptureCurve, Math::IFunction, CCurveInfo, &NewIdentityFunction>
{
public:
    // Keeps the value (destroyed at the end only when owned); null gives an owned copy of Identity.
    CConstCaptureCurve(const Math::IFunction* initial, bool owned) : TConstClonedCaptureObject(initial, owned) {}

    // The description, for its creator to fill.
    CCurveInfo& GetCurveInfo() noexcept { return description; }
};

// A live curve that anyone holding the object face may set and capture. SetValue keeps a clone of
// the function and notifies without comparing.
class CCaptureCurve : public TClonedCaptureObject<CConstCaptureCurve, ICaptureCurve>
{};

} // namespace Pellit::DataModel::Objects
