// The registration entry points every COM server exports, over the factory table its own source defines.
#include "Common/PellitExt/DXPlugin/ComServer.h"

extern CFactoryTemplate g_Templates[];
extern int g_cTemplates;

STDAPI DECLSPEC_EXPORT DllRegisterServer() { return PellitExt::DXPlugin::RegisterDXServer(g_Templates, g_cTemplates); }
STDAPI DECLSPEC_EXPORT DllUnregisterServer()
{
    return PellitExt::DXPlugin::UnregisterDXServer(g_Templates, g_cTemplates);
}
