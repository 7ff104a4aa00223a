#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

namespace Pellit::AppEngine {

void CSkinModelFactory::RegisterCollectionHandlers() {}

} // namespace Pellit::AppEngine
