/*
 * Handles the LOAD_FONT skin element by resolving its "file" attribute to a path and loading that
 * font for the skin UI; a missing path or a missing skin UI makes the handler return false.
 */
#include <memory>

#include "Common/Pellit/AppEngine/UI/PrivateFonts.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"

namespace Pellit::AppEngine {

void CSkinUIElementsHandler::RegisterFontElementHandlers()
{
    AddOpenHandler("LOAD_FONT", &CSkinUIElementsHandler::OnLoadFont);
}

bool CSkinUIElementsHandler::OnLoadFont(const Containers::IConstNamedAttributes& attributes)
{
    // The unique_ptr takes over the resolved char array, so each return below frees it.
    const std::unique_ptr<char[]> path(parser->ResolveFilePath(attributes, "file", nullptr, nullptr));
    if (path == nullptr) {
        Message(Core::IMessageLog::Error, "Cannot load font. \"file\" attribute missing.");
        return false;
    }
    if (skinUI == nullptr)
        return false;
    return LoadPrivateFont(path.get(), *skinUI, log);
}

} // namespace Pellit::AppEngine
