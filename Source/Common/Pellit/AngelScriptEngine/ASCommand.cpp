/*
 * Runs the held script with the command's own log and drops its result.
 */
#include "Common/Pellit/AngelScriptEngine/ASCommand.h"

#include "Common/Pellit/AngelScriptEngine/ASEngine.h"

namespace Pellit::AngelScriptEngine {

void CASCommand::Execute()
{
    if (IASScript* held = script.Get())
        held->Execute(log);
}

} // namespace Pellit::AngelScriptEngine
