#include "Common/Pellit/AppEngine/UI/PrivateFonts.h"

#include <algorithm>
#include <string>

#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Platform/GDI/Gdi.h"

namespace Pellit::AppEngine {

namespace {

// Skin paths keep the backslash separator; the font system takes the native form.
std::string NativeFontPath(const char* path)
{
    std::string native(path != nullptr ? path : "");
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

} // namespace

bool AddPrivateFontFile(const char* path)
{
    const std::string native = NativeFontPath(path);
    return !native.empty() && AddFontResourceExA(native.c_str(), FR_PRIVATE, nullptr) > 0;
}

void RemovePrivateFontFile(const char* path)
{
    const std::string native = NativeFontPath(path);
    if (!native.empty())
        RemoveFontResourceExA(native.c_str(), FR_PRIVATE, nullptr);
}

bool LoadPrivateFont(const char* path, ISkinUI& skin, Core::IMessageLog* log)
{
    const std::string native = NativeFontPath(path);
    // A second load of the same file would otherwise install it twice.
    RemovePrivateFontFile(native.c_str());
    const bool added = AddPrivateFontFile(native.c_str());
    // Registered in the form the font system knows, so that the skin's clearing removes this very entry.
    skin.AddPrivateFont(native.c_str());
    if (!added && log != nullptr)
        log->AddMessage(Core::IMessageLog::Error,
                        ("Could not load font " + std::string(path != nullptr ? path : "")).c_str(), 0);
    return added;
}

} // namespace Pellit::AppEngine
