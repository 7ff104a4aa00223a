#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

namespace Pellit::AppEngine {

void CSkinModelFactory::RegisterObjectHandlers() {}

} // namespace Pellit::AppEngine
