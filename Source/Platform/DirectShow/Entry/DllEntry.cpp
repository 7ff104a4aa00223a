// Compiled into every module that links ZMPlatformDirectShowEntry: the entry points over the module's
// own factory table.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "Platform/DirectShow/ClassFactory.h"

extern CFactoryTemplate g_Templates[];
extern int g_cTemplates;

STDAPI DECLSPEC_EXPORT DllGetClassObject(REFCLSID rClsID, REFIID riid, void** pv)
{
    return AMovieGetClassObject(g_Templates, g_cTemplates, rClsID, riid, pv);
}

STDAPI DECLSPEC_EXPORT DllCanUnloadNow() { return AMovieCanUnloadNow(); }

HRESULT AMovieDllRegisterServer2(BOOL bRegister)
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&g_cTemplates), &info) || !info.dli_fname)
        return E_FAIL;
    char path[PATH_MAX];
    const char* module = realpath(info.dli_fname, path) ? path : info.dli_fname;
    return AMovieRegisterTemplates(g_Templates, g_cTemplates, module, bRegister);
}
