#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"

namespace Pellit::AppEngine {

bool CSkinUIElementsHandler::BindWindowAttributes(GUI::IWindow*, const Containers::IConstNamedAttributes&)
{
    return true;
}

bool CSkinUIElementsHandler::BindWidgetAttributes(GUI::IWidget*, const Containers::IConstNamedAttributes&)
{
    return true;
}

bool CSkinUIElementsHandler::BindLightWidgetAttributes(GUI::ILightWidget*, const Containers::IConstNamedAttributes&)
{
    return true;
}

} // namespace Pellit::AppEngine
