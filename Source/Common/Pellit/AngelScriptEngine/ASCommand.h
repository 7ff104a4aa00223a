#pragma once

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Ownership.h"

#include <cstdint>

namespace Pellit::Core {
class IMessageLog;
}

namespace Pellit::AngelScriptEngine {

class IASScript;

// A command that runs one compiled script (possibly none) with its own log. GUI thread only.
class CASCommand : public Core::ICommand
{
public:
    // With owned 1 the command destroys the script.
    CASCommand(IASScript* script, uint32_t owned, Core::IMessageLog* log) : script(script, owned), log(log) {}
    CASCommand(const CASCommand&) = delete;
    CASCommand& operator=(const CASCommand&) = delete;

    // GUI thread: replaces the script, destroying the previous one when it was owned.
    void SetScript(IASScript* newScript, uint32_t owned) { script.Reset(newScript, owned); }
    bool HasScript() const noexcept { return script.Get() != nullptr; }

    // GUI thread: runs the script; nothing without one.
    void Execute() override;

private:
    Core::TOwnership<IASScript> script;
    Core::IMessageLog* log;
};

} // namespace Pellit::AngelScriptEngine
