/*
 * Supplies, by cloning, the fallback function that CConstCaptureCurve names as its template
 * argument.
 */
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"

#include "Common/Pellit/Math/LibraryFunction.h"

namespace Pellit::DataModel::Objects {

Math::IFunction* NewIdentityFunction() { return Math::FunctionsLibrary::IdentityFunction()->Clone(); }

} // namespace Pellit::DataModel::Objects
