#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"

#include "Common/Pellit/Math/LibraryFunction.h"

namespace Pellit::DataModel::Objects {

CConstCaptureCurve::CConstCaptureCurve(const Math::IFunction* function, bool owned)
    : value(function ? function : Math::FunctionsLibrary::IdentityFunction()->Clone(), function ? (owned ? 1u : 0u) : 1u)
{
}

void CConstCaptureCurve::StoreValue(const Math::IFunction& function)
{
    value.Reset(function.Clone(), 1);
    notifiers.valueChanged.Notify();
}

CCaptureCurve::CCaptureCurve() : CConstCaptureCurve(nullptr, true) {}

} // namespace Pellit::DataModel::Objects
