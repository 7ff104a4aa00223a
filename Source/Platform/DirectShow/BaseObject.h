#pragma once
// Foundations of the DirectShow class library: the critical section and its scoped lock, the counted
// base object and CUnknown, the aggregatable IUnknown implementation every class-library object uses.

#include <atomic>
#include <mutex>

#include "Platform/COM/Unknown.h"

class CCritSec
{
public:
    CCritSec() = default;
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class CAutoLock
{
public:
    explicit CAutoLock(CCritSec* plock) : m_pLock(plock) { m_pLock->Lock(); }
    ~CAutoLock() { m_pLock->Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CCritSec* m_pLock;
};

// Counts the live class-library objects; DllCanUnloadNow answers from it.
class CBaseObject
{
public:
    explicit CBaseObject(LPCSTR pName);
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject();
    static LONG ObjectsActive() { return m_cObjects.load(); }
    LPCSTR Name() const { return m_pName; }

private:
    static std::atomic<LONG> m_cObjects;
    LPCSTR m_pName;
};

// Any thread: reference counts are atomic, and an interface query changes nothing.
struct INonDelegatingUnknown
{
    virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;
};
using PNDUNKNOWN = INonDelegatingUnknown*;

class CUnknown : public INonDelegatingUnknown, public CBaseObject
{
public:
    CUnknown(LPCSTR pName, LPUNKNOWN pUnk);
    CUnknown(LPCSTR pName, LPUNKNOWN pUnk, HRESULT* phr);

    // The controlling IUnknown: the outer object when aggregated, else this object's own.
    LPUNKNOWN GetOwner() const { return m_pUnknown; }

    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
    ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

protected:
    std::atomic<LONG> m_cRef{0};

private:
    // The non-aggregated IUnknown; it forwards to the non-delegating methods.
    struct CInner final : public IUnknown
    {
        CUnknown* m_pOwner = nullptr;
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
        {
            return m_pOwner->NonDelegatingQueryInterface(riid, ppv);
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return m_pOwner->NonDelegatingAddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return m_pOwner->NonDelegatingRelease(); }
    };
    CInner m_inner;
    LPUNKNOWN m_pUnknown;
};

// Hands out an interface with a reference.
HRESULT GetInterface(LPUNKNOWN pUnk, void** ppv);

// The delegating IUnknown of a class that derives from CUnknown and from interfaces.
#define DECLARE_IUNKNOWN                                                                                               \
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return GetOwner()->QueryInterface(riid, ppv); }    \
    STDMETHODIMP_(ULONG) AddRef() override { return GetOwner()->AddRef(); }                                            \
    STDMETHODIMP_(ULONG) Release() override { return GetOwner()->Release(); }
