#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

namespace Pellit::AppEngine {

void CSkinModelFactory::RegisterActionHandlers() {}

} // namespace Pellit::AppEngine
