#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

namespace Pellit::AppEngine {

void CSkinModelFactory::RegisterCurveHandlers() {}

} // namespace Pellit::AppEngine
