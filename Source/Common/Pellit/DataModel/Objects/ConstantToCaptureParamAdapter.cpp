#include "Common/Pellit/DataModel/Objects/ConstantToCaptureParamAdapter.h"

#include "Common/Pellit/Math/Constant.h"

namespace Pellit::DataModel::Objects {

CConstantToCaptureParamAdapter::CConstantToCaptureParamAdapter(const Math::IConstant* initial, bool owned)
    : description(ParamTypeReal, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr, nullptr, nullptr),
      constant(initial ? initial : new Math::CConstant(0.0), initial ? (owned ? 1u : 0u) : 1u)
{}

} // namespace Pellit::DataModel::Objects
