#pragma once
// The filter base class: state (stopped, paused, running), the reference clock, the graph it joined,
// pin enumeration and lookup, and self-registration from its setup data.

#include "Platform/DirectShow/BaseObject.h"
#include "Platform/DirectShow/Enumerator.h"
#include "Platform/DirectShow/Interfaces.h"
#include "Platform/DirectShow/Setup.h"

class CBasePin;

// State changes, pin lookup and registration come on the host thread, under the filter lock.
class CBaseFilter : public CUnknown, public IBaseFilter, public IAMovieSetup
{
public:
    CBaseFilter(LPCSTR pName, LPUNKNOWN pUnk, CCritSec* pLock, REFCLSID clsid);
    CBaseFilter(LPCSTR pName, LPUNKNOWN pUnk, CCritSec* pLock, REFCLSID clsid, HRESULT* phr);
    ~CBaseFilter() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IPersist
    STDMETHODIMP GetClassID(CLSID* pClsID) override;
    // IMediaFilter
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME tStart) override;
    STDMETHODIMP GetState(DWORD dwMSecs, FILTER_STATE* State) override;
    STDMETHODIMP SetSyncSource(IReferenceClock* pClock) override;
    STDMETHODIMP GetSyncSource(IReferenceClock** pClock) override;
    // IBaseFilter
    STDMETHODIMP EnumPins(IEnumPins** ppEnum) override;
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;
    STDMETHODIMP QueryFilterInfo(FILTER_INFO* pInfo) override;
    STDMETHODIMP JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override;
    STDMETHODIMP QueryVendorInfo(LPWSTR* pVendorInfo) override;
    // IAMovieSetup
    STDMETHODIMP Register() override;
    STDMETHODIMP Unregister() override;

    virtual int GetPinCount() = 0;
    virtual CBasePin* GetPin(int n) = 0;
    virtual LPAMOVIESETUP_FILTER GetSetupData() { return nullptr; }

    BOOL IsActive()
    {
        CAutoLock l(m_pLock);
        return m_State != State_Stopped;
    }
    BOOL IsStopped() { return m_State == State_Stopped; }
    IFilterGraph* GetFilterGraph() { return m_pGraph; }
    LONG GetPinVersion() { return m_PinVersion; }
    void IncrementPinVersion() { ++m_PinVersion; }

protected:
    FILTER_STATE m_State = State_Stopped;
    IReferenceClock* m_pClock = nullptr;
    REFERENCE_TIME m_tStart = 0;
    CLSID m_clsid;
    CCritSec* m_pLock;
    WCHAR* m_pName = nullptr;
    IFilterGraph* m_pGraph = nullptr; // not counted: the graph owns the filter
    std::atomic<LONG> m_PinVersion{1};
};

class CEnumPins final : public TEnumerator<CEnumPins, IEnumPins, IID_IEnumPins, CBaseFilter, IPin>
{
public:
    CEnumPins(CBaseFilter* pFilter, const CEnumPins* pEnumPins);
    STDMETHODIMP Skip(ULONG cPins) override;

private:
    friend TEnumerator;
    ~CEnumPins() override = default;
    LONG OwnerVersion() const { return m_pOwner->GetPinVersion(); }
    // A null pin is passed over.
    EFetch Fetch(IPin*& pin);
};
