#include "Common/Pellit/AngelScriptEngine/ScriptString.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace Pellit::AngelScriptEngine {

std::string ScriptString(ScriptStringArgument argument)
{
    if (argument == nullptr)
        return std::string();
    if (reinterpret_cast<std::uintptr_t>(argument) % alignof(std::string) == 0)
        return *static_cast<const std::string*>(argument);
    // An aligned copy of the object's bytes reads the same text: its data pointer still points at the
    // characters of the original (inside it for a short text), which stays alive for the call. The copy
    // is only read, never destroyed.
    alignas(std::string) unsigned char aligned[sizeof(std::string)];
    std::memcpy(aligned, argument, sizeof aligned);
    const std::string* view = std::launder(reinterpret_cast<const std::string*>(aligned));
    return std::string(view->data(), view->size());
}

} // namespace Pellit::AngelScriptEngine
