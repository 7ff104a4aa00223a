#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

namespace Pellit::AppEngine {

void CSkinModelFactory::RegisterParamHandlers() {}

} // namespace Pellit::AppEngine
