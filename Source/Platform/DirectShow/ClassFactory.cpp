/*
 * Creates a module's objects from its factory table and registers the table's entries.
 * AMovieGetClassObject finds the entry for a class and wraps it in a CClassFactory, whose
 * CreateInstance calls the entry's creation function. The lock count and the live-object count
 * together decide whether the module may unload.
 */
#include "Platform/DirectShow/ClassFactory.h"

std::atomic<int> CClassFactory::m_cLocked{0};

CClassFactory::CClassFactory(const CFactoryTemplate* pTemplate) : CBaseObject("Class factory"), m_pTemplate(pTemplate)
{}

STDMETHODIMP CClassFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return NOERROR;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CClassFactory::AddRef() { return ++m_cRef; }

STDMETHODIMP_(ULONG) CClassFactory::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    ULONG r = --m_cRef;
    if (r == 0)
        delete this;
    return r;
}

STDMETHODIMP CClassFactory::CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid, void** pv)
{
    if (!pv)
        return E_POINTER;
    *pv = nullptr;
    // An outer object must ask for IUnknown, since only that query returns the inner unknown it
    // needs to control the new object.
    if (pUnkOuter && !IsEqualIID(riid, IID_IUnknown))
        return E_NOINTERFACE;
    HRESULT hr = NOERROR;
    CUnknown* pObj = m_pTemplate->CreateInstance(pUnkOuter, &hr);
    if (!pObj)
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    // Creation can return an object and still report failure through hr. Its count is still zero,
    // so it is deleted directly.
    if (FAILED(hr)) {
        delete pObj;
        return hr;
    }
    // A new object has count 0, and this reference holds it during the query. On success the count
    // goes 1, 2, then 1, which is the caller's; on failure it goes 1, then 0, and the release
    // deletes the object.
    pObj->NonDelegatingAddRef();
    hr = pObj->NonDelegatingQueryInterface(riid, pv);
    pObj->NonDelegatingRelease();
    return hr;
}

// An unlock without a lock leaves the count at zero: a negative count would let a later lock leave the
// module unloadable while the host believes it locked.
STDMETHODIMP CClassFactory::LockServer(BOOL fLock)
{
    if (fLock) {
        ++m_cLocked;
        return NOERROR;
    }
    int locks = m_cLocked.load();
    // A failed exchange reloads locks, so the test for zero is repeated. If two unlocks race at 1,
    // one stores 0 and the other reads 0 and stops.
    while (locks > 0 && !m_cLocked.compare_exchange_weak(locks, locks - 1)) {
    }
    return NOERROR;
}

HRESULT AMovieGetClassObject(const CFactoryTemplate* templates, int count, REFCLSID rClsID, REFIID riid, void** pv)
{
    if (!pv)
        return E_POINTER;
    *pv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory))
        return E_NOINTERFACE;
    for (int i = 0; i < count; ++i) {
        if (!templates[i].IsClassID(rClsID))
            continue;
        auto* factory = new CClassFactory(&templates[i]);
        factory->AddRef();
        *pv = static_cast<IClassFactory*>(factory);
        return NOERROR;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// A factory is a CBaseObject too, so a host that holds one keeps the module loaded even without a
// lock.
HRESULT AMovieCanUnloadNow() { return (CClassFactory::IsLocked() || CBaseObject::ObjectsActive()) ? S_FALSE : S_OK; }

HRESULT AMovieRegisterTemplates(const CFactoryTemplate* templates, int count, LPCSTR modulePath, BOOL bRegister)
{
    if (!modulePath)
        return E_POINTER;
    HRESULT hr = NOERROR;
    if (bRegister) {
        for (int i = 0; i < count && SUCCEEDED(hr); ++i)
            hr = AMovieSetupRegisterServer(*templates[i].m_ClsID, templates[i].m_Name, modulePath, "Both",
                                           "InprocServer32");
        for (int i = 0; i < count && SUCCEEDED(hr); ++i)
            if (templates[i].m_pAMovieSetup_Filter)
                hr = AMovieSetupRegisterFilter(templates[i].m_pAMovieSetup_Filter, TRUE);
    } else {
        // Undoes registration in reverse order, filter before server, and carries on past
        // failures. The first failure met is returned: if entries 2 and 0 fail, the result is that
        // of entry 2.
        for (int i = count - 1; i >= 0; --i) {
            if (templates[i].m_pAMovieSetup_Filter) {
                HRESULT h = AMovieSetupRegisterFilter(templates[i].m_pAMovieSetup_Filter, FALSE);
                if (FAILED(h) && SUCCEEDED(hr))
                    hr = h;
            }
            HRESULT h = AMovieSetupUnregisterServer(*templates[i].m_ClsID);
            if (FAILED(h) && SUCCEEDED(hr))
                hr = h;
        }
    }
    return hr;
}
