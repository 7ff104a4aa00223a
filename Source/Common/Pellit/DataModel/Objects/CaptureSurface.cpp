#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"

#include "Common/Pellit/Math/LibraryFunction.h"

namespace Pellit::DataModel::Objects {

Math::IBinaryFunction* NewAverageFunction() { return Math::FunctionsLibrary::AverageFunction()->Clone(); }

} // namespace Pellit::DataModel::Objects
