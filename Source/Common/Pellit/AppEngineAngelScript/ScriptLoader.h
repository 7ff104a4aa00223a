#pragma once

#include "Common/Pellit/Core/Capture.h"

namespace Pellit::Core {
class ICommand;
class IMessageLog;
} // namespace Pellit::Core

namespace Pellit::AppEngineAngelScript {
class IScriptObjectSource;
}

namespace Pellit::AppEngine {

// What the skin's elements hand a script engine while the skin loads. GUI thread only; every log may
// be null.
class IScriptLoader
{
public:
    // Called on the GUI thread by the SCRIPT element without preprocessing.
    virtual bool AddScriptFile(const char* path, Core::IMessageLog* log) = 0;
    // Called on the GUI thread by the SCRIPT element with the preprocessed file.
    virtual bool AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log) = 0;
    // Called on the GUI thread by elements that need an optional library ("OpenGL").
    virtual bool RequireLibrary(const char* name) = 0;
    // Called on the GUI thread by script actions, value-changed scripts and render scripts: a command
    // (owned by the caller, never null) that runs the snippet once CompileScripts has compiled it.
    virtual Core::ICommand* CreateScriptCommand(const char* code, const char* thisName, const char* sectionName,
                                                int line) = 0;
    // Called on the GUI thread when the MODEL element is complete, and again for later snippets.
    virtual bool CompileScripts(Core::IMessageLog* log) = 0;
    virtual ~IScriptLoader() = default;
};

// The script engine of one skin model.
class IAppScriptEngine : public virtual Core::IDisconnect, public virtual IScriptLoader
{
public:
    // Called on the GUI thread by the skin model when its MODEL element is complete: types first...
    virtual bool PrepareScriptModel(const AppEngineAngelScript::IScriptObjectSource& objects) = 0;
    // ...then the proxies and global variables, over the same objects (borrowed until Disconnect).
    virtual bool BuildScriptModel(const AppEngineAngelScript::IScriptObjectSource& objects) = 0;
};

} // namespace Pellit::AppEngine
