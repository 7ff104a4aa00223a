#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"

#include "Common/Pellit/Math/LibraryFunction.h"

namespace Pellit::DataModel::Objects {

CConstCaptureSurface::CConstCaptureSurface(const Math::IBinaryFunction* function, bool owned)
    : value(function ? function : Math::FunctionsLibrary::AverageFunction()->Clone(), function ? (owned ? 1u : 0u) : 1u)
{
}

void CConstCaptureSurface::StoreValue(const Math::IBinaryFunction& function)
{
    value.Reset(function.Clone(), 1);
    notifiers.valueChanged.Notify();
}

CCaptureSurface::CCaptureSurface() : CConstCaptureSurface(nullptr, true) {}

} // namespace Pellit::DataModel::Objects
