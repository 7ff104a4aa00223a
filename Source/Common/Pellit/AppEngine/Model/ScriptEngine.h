#pragma once

#include "Common/Pellit/Core/Capture.h"

#include <atomic>
#include <string>
#include <vector>

// The script engine of a skin model as the model, its factory and the skin's elements use it. The engine
// itself lives in a layer above; the model only makes it through an installed factory.

namespace Pellit::Core {
class ICommand;
class IMessageLog;
} // namespace Pellit::Core

namespace Pellit::AppEngine {

class IConstSkinDynamicObjectsDictionary;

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

// A model's script engine: cut loose at DisconnectAll, destroyed at Clear. Called on the model thread.
class IAppScriptEngine : public virtual Core::IDisconnect, public virtual IScriptLoader
{
public:
    // Called at the close of MODEL before the objects are stored: the objects the scripts may see, by id
    // (borrowed for the call).
    virtual bool PrepareScriptModel(IConstSkinDynamicObjectsDictionary& objects) = 0;
    // Called after: the model's exposed objects, borrowed until Disconnect.
    virtual bool BuildScriptModel(IConstSkinDynamicObjectsDictionary& objects) = 0;
};

// The folders whose files an engine's scripts may open; a face of engines that reach files. Model thread.
class IScriptFileFolders
{
public:
    // Every other path is refused; an empty list refuses all.
    virtual void SetFileFolders(std::vector<std::string> folders) = 0;
    virtual ~IScriptFileFolders() = default;
};

// Where an engine reports what its scripts raise outside the loader's calls (exceptions, budget ends,
// refused opens, print); a face of engines that report. Model thread.
class IScriptMessageLog
{
public:
    // log is borrowed while it is set; null drops the messages.
    virtual void SetScriptMessageLog(Core::IMessageLog* log) = 0;
    virtual ~IScriptMessageLog() = default;
};

// Makes script engines. Called on the model thread.
class IAppScriptEngineFactory
{
public:
    // A new engine owned by the caller, or null.
    virtual IAppScriptEngine* CreateScriptEngine() = 0;
    virtual ~IAppScriptEngineFactory() = default;
};

// The process-wide factory that the script layer installs as its module loads (null until then). Any
// thread may call these.
namespace ScriptEngineDetail {
inline std::atomic<IAppScriptEngineFactory*> defaultFactory{nullptr};
} // namespace ScriptEngineDetail

// Returns the factory it replaces; null uninstalls. The factory must outlive every model made after.
inline IAppScriptEngineFactory* SetDefaultScriptEngineFactory(IAppScriptEngineFactory* factory) noexcept
{
    return ScriptEngineDetail::defaultFactory.exchange(factory);
}

inline IAppScriptEngineFactory* GetDefaultScriptEngineFactory() noexcept
{
    return ScriptEngineDetail::defaultFactory.load();
}

} // namespace Pellit::AppEngine
