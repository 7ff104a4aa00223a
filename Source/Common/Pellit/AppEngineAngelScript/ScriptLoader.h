#pragma once

// The skin side's faces of a script engine (IScriptLoader, IAppScriptEngine, IScriptFileFolders) belong to
// the skin model, which makes its engine through an installed factory.
#include "Common/Pellit/AppEngine/Model/ScriptEngine.h"
