#pragma once

#include "Common/Pellit/DataModel/Objects/ClonedCaptureObject.h"
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"
#include "Common/Pellit/Math/Function.h"

namespace Pellit::DataModel::Objects {

// A new copy of the math library's Average, z = (x + y) * 0.5, owned by the caller.
Math::IBinaryFunction* NewAverageFunction();

// A live surface whose value only its creator (or a derived class) changes.
class CConstCaptureSurface
    : public TConstClonedCaptureObject<IConstCaptureSurface, Math::IBinaryFunction, CSurfaceInfo, &NewAverageFunction>
{
public:
    // Keeps the value (destroyed at the end only when owned); null gives an owned copy of Average.
    CConstCaptureSurface(const Math::IBinaryFunction* initial, bool owned) : TConstClonedCaptureObject(initial, owned)
    {}

    // The description, for its creator to fill.
    CSurfaceInfo& GetSurfaceInfo() noexcept { return description; }
};

// A live surface that anyone holding the object face may set and capture. SetValue keeps a clone
// of the function and notifies without comparing.
class CCaptureSurface : public TClonedCaptureObject<CConstCaptureSurface, ICaptureSurface>
{};

} // namespace Pellit::DataModel::Objects
