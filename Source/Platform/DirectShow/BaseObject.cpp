/*
 * Keeps the count of live objects and the aggregatable IUnknown. Each CUnknown picks its
 * controlling unknown at construction, and its inner unknown drives the non-delegating count that
 * ends in deletion.
 */
#include "Platform/DirectShow/BaseObject.h"

std::atomic<LONG> CBaseObject::m_cObjects{0};

CBaseObject::CBaseObject(LPCSTR pName) : m_pName(pName) { ++m_cObjects; }

CBaseObject::~CBaseObject() { --m_cObjects; }

CUnknown::CUnknown(LPCSTR pName, LPUNKNOWN pUnk) : CBaseObject(pName)
{
    m_inner.m_pOwner = this;
    // The outer object is not counted: it holds this one, and a reference back would form a cycle.
    m_pUnknown = pUnk ? pUnk : &m_inner;
}

CUnknown::CUnknown(LPCSTR pName, LPUNKNOWN pUnk, HRESULT*) : CUnknown(pName, pUnk) {}

HRESULT STDMETHODCALLTYPE CUnknown::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // Must be the inner unknown, not a delegating one, or an outer object could not control this
    // object's lifetime.
    if (riid == IID_IUnknown)
        return GetInterface(&m_inner, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingAddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingRelease()
{
    LONG r = --m_cRef;
    if (r == 0) {
        // Guards against a re-entrant final release while the destructor runs.
        m_cRef = 1;
        delete this;
        return 0;
    }
    return static_cast<ULONG>(r > 0 ? r : 1);
}

HRESULT GetInterface(LPUNKNOWN pUnk, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = pUnk;
    pUnk->AddRef();
    return NOERROR;
}
