#pragma once
// The class factory table a module declares, the class factory over one of its entries, and the
// routines behind a module's DllGetClassObject, DllCanUnloadNow and registration entry points.
//
// A module defines the table:
//     CFactoryTemplate g_Templates[] = {...};
//     int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
// and links ZMPlatformDirectShowEntry, which compiles DllGetClassObject, DllCanUnloadNow and
// AMovieDllRegisterServer2 into the module over that table (the module keeps its own table and counts,
// as a DLL linked with the static class library would). DllRegisterServer and DllUnregisterServer are
// the module's own; declare them STDAPI DECLSPEC_EXPORT so that hosts find them.

#include "Platform/COM/Com.h"
#include "Platform/DirectShow/BaseObject.h"
#include "Platform/DirectShow/Setup.h"

using LPFNNewCOMObject = CUnknown* (*)(LPUNKNOWN pUnkOuter, HRESULT* phr);
using LPFNInitRoutine = void (*)(BOOL bLoading, const CLSID* rclsid);

class CFactoryTemplate
{
public:
    const WCHAR* m_Name;
    const CLSID* m_ClsID;
    LPFNNewCOMObject m_lpfnNew;
    LPFNInitRoutine m_lpfnInit;
    const AMOVIESETUP_FILTER* m_pAMovieSetup_Filter;

    BOOL IsClassID(REFCLSID rclsid) const { return IsEqualCLSID(*m_ClsID, rclsid); }
    CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) const { return m_lpfnNew(pUnk, phr); }
};

class CClassFactory final : public IClassFactory, public CBaseObject
{
public:
    explicit CClassFactory(const CFactoryTemplate* pTemplate);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid, void** pv) override;
    STDMETHODIMP LockServer(BOOL fLock) override;

    static BOOL IsLocked() { return m_cLocked.load() > 0; }

private:
    const CFactoryTemplate* m_pTemplate;
    std::atomic<ULONG> m_cRef{0};
    static std::atomic<int> m_cLocked;
};

// The shared halves of the module entry points; the module's own entry points pass their table.
HRESULT AMovieGetClassObject(const CFactoryTemplate* templates, int count, REFCLSID rClsID, REFIID riid, void** pv);
HRESULT AMovieCanUnloadNow();
// Registers (or unregisters) every entry as an in-process server of the module at modulePath
// ("ThreadingModel" "Both") and every entry with setup data as a filter.
HRESULT AMovieRegisterTemplates(const CFactoryTemplate* templates, int count, LPCSTR modulePath, BOOL bRegister);

// Defined in each module by ZMPlatformDirectShowEntry.
HRESULT AMovieDllRegisterServer2(BOOL bRegister);
