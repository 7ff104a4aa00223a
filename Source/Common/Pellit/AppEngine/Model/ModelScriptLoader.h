#pragma once

#include "Common/Pellit/Core/Command.h"

#include <cstdint>

namespace Pellit::Core {
class IMessageLog;
}

namespace Pellit::AppEngine {

// The face of a model's script engine through which the MODEL elements hand it scripts; the model's
// IAppScriptEngine compiles what was loaded. The engine reports its own errors into the given log. Called
// on the model's thread while a skin is parsed.
class IScriptLoader
{
public:
    virtual bool LoadScriptFile(const char* path, Core::IMessageLog* log) = 0;
    virtual bool LoadScriptText(const char* name, const char* text, Core::IMessageLog* log) = 0;
    // A command (owned by the caller) that runs the text once the scripts are compiled, or null. name may
    // be null; line is zero-based in the file.
    virtual Core::ICommand* CreateCommand(const char* text, const char* name, const char* filePath, int32_t line) = 0;
    virtual ~IScriptLoader() = default;
};

} // namespace Pellit::AppEngine
