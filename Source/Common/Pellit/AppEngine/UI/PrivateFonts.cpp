#include "Common/Pellit/AppEngine/UI/PrivateFonts.h"

#include <algorithm>
#include <string>

#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Kernel/OSPath.h"

namespace Pellit::AppEngine {

namespace {

// Skin paths keep the backslash separator; the font system takes the native form.
std::string NativeFontPath(const char* path) { return ZMSystemPath(path); }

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
    // Each installation counts: another skin of the process may hold the same file, and removing it first
    // would take the faces from that skin when this one goes. The faces themselves are installed once.
    const bool added = AddPrivateFontFile(native.c_str());
    // Only what was installed is removed at clearing: a removal of a file this skin could not install
    // would take another skin's installation.
    if (added)
        skin.AddPrivateFont(native.c_str());
    else if (log != nullptr)
        log->AddMessage(Core::IMessageLog::Error,
                        ("Could not load font " + std::string(path != nullptr ? path : "")).c_str(), 0);
    return added;
}

} // namespace Pellit::AppEngine
