#include "Common/Pellit/AppEngine/UI/PrivateFonts.h"

#include <algorithm>
#include <string>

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

} // namespace Pellit::AppEngine
