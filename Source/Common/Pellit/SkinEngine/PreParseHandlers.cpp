#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include "Common/Pellit/SkinEngine/SkinParser.h"

namespace Pellit::AppEngine {

void CSkinModelFactory::RegisterPreParseHandlers()
{
    if (parser == nullptr)
        return;
    AddOpenHandler("MODEL", &CSkinModelFactory::OnModelPreOpen);
}

} // namespace Pellit::AppEngine
