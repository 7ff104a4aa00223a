/*
 * Drives a filter's pins through the stopped, paused and running states and lets a graph find and
 * enumerate them. The derived class supplies the pins through GetPinCount and GetPin, and state
 * changes reach only the connected ones. Run passes through Pause when the filter is stopped, so
 * pins see Active before Run. CEnumPins walks the same pins and reports itself out of step once
 * the filter's pin version changes.
 */
#include "Platform/DirectShow/Filter.h"

#include <cstring>
#include <string>

#include "Platform/COM/Com.h"
#include "Platform/DirectShow/Pin.h"

namespace {
WCHAR* CopyWide(LPCWSTR s)
{
    if (!s)
        return nullptr;
    size_t n = std::char_traits<char16_t>::length(s);
    // The extra element is the terminator, copied along with the text: for two characters, three
    // elements. The caller frees the copy with delete[].
    auto* p = new WCHAR[n + 1];
    std::memcpy(p, s, (n + 1) * sizeof(WCHAR));
    return p;
}
} // namespace

CBaseFilter::CBaseFilter(LPCSTR pName, LPUNKNOWN pUnk, CCritSec* pLock, REFCLSID clsid)
    : CUnknown(pName, pUnk),
      m_clsid(clsid),
      m_pLock(pLock)
{}

CBaseFilter::CBaseFilter(LPCSTR pName, LPUNKNOWN pUnk, CCritSec* pLock, REFCLSID clsid, HRESULT*)
    : CBaseFilter(pName, pUnk, pLock, clsid)
{}

CBaseFilter::~CBaseFilter()
{
    delete[] m_pName;
    if (m_pClock)
        m_pClock->Release();
}

STDMETHODIMP CBaseFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IBaseFilter)
        return GetInterface(static_cast<IBaseFilter*>(this), ppv);
    if (riid == IID_IMediaFilter)
        return GetInterface(static_cast<IMediaFilter*>(this), ppv);
    if (riid == IID_IPersist)
        return GetInterface(static_cast<IPersist*>(this), ppv);
    if (riid == IID_IAMovieSetup)
        return GetInterface(static_cast<IAMovieSetup*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseFilter::GetClassID(CLSID* pClsID)
{
    if (!pClsID)
        return E_POINTER;
    *pClsID = m_clsid;
    return NOERROR;
}

STDMETHODIMP CBaseFilter::Stop()
{
    CAutoLock lock(m_pLock);
    HRESULT hr = NOERROR;
    // A failing pin does not end the loop: the remaining pins still get Inactive, the filter still
    // becomes stopped, and the first failure is returned.
    if (m_State != State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                HRESULT h = pin->Inactive();
                if (FAILED(h) && SUCCEEDED(hr))
                    hr = h;
            }
        }
    }
    m_State = State_Stopped;
    return hr;
}

STDMETHODIMP CBaseFilter::Pause()
{
    CAutoLock lock(m_pLock);
    // Pins are activated only when leaving the stopped state; pausing a running filter just
    // records the new state.
    if (m_State == State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                HRESULT hr = pin->Active();
                if (FAILED(hr))
                    return hr;
            }
        }
    }
    m_State = State_Paused;
    return S_OK;
}

STDMETHODIMP CBaseFilter::Run(REFERENCE_TIME tStart)
{
    CAutoLock lock(m_pLock);
    m_tStart = tStart;
    if (m_State == State_Stopped) {
        // Pause takes m_pLock again, which works because CCritSec is recursive. The call is
        // virtual, so a derived filter's own Pause runs here as well.
        HRESULT hr = Pause();
        if (FAILED(hr))
            return hr;
    }
    if (m_State != State_Running) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                HRESULT hr = pin->Run(tStart);
                if (FAILED(hr))
                    return hr;
            }
        }
    }
    m_State = State_Running;
    return S_OK;
}

STDMETHODIMP CBaseFilter::GetState(DWORD, FILTER_STATE* State)
{
    if (!State)
        return E_POINTER;
    *State = m_State;
    return S_OK;
}

STDMETHODIMP CBaseFilter::SetSyncSource(IReferenceClock* pClock)
{
    CAutoLock lock(m_pLock);
    // The new clock is counted before the old one is released, because both may be the same object
    // and the release could otherwise destroy it.
    if (pClock)
        pClock->AddRef();
    if (m_pClock)
        m_pClock->Release();
    m_pClock = pClock;
    return NOERROR;
}

STDMETHODIMP CBaseFilter::GetSyncSource(IReferenceClock** pClock)
{
    if (!pClock)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    if (m_pClock)
        m_pClock->AddRef();
    *pClock = m_pClock;
    return NOERROR;
}

STDMETHODIMP CBaseFilter::EnumPins(IEnumPins** ppEnum)
{
    // An enumerator is born with a count of 1, which becomes the caller's reference, so no AddRef
    // follows.
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = new CEnumPins(this, nullptr);
    return NOERROR;
}

STDMETHODIMP CBaseFilter::FindPin(LPCWSTR Id, IPin** ppPin)
{
    if (!Id || !ppPin)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    for (int i = 0; i < GetPinCount(); ++i) {
        CBasePin* pin = GetPin(i);
        if (pin && pin->Name() && std::u16string_view(pin->Name()) == std::u16string_view(Id)) {
            *ppPin = pin;
            // GetPin hands out a plain pointer, so the caller's reference is added here.
            pin->AddRef();
            return S_OK;
        }
    }
    *ppPin = nullptr;
    return VFW_E_NOT_FOUND;
}

STDMETHODIMP CBaseFilter::QueryFilterInfo(FILTER_INFO* pInfo)
{
    if (!pInfo)
        return E_POINTER;
    std::memset(pInfo->achName, 0, sizeof pInfo->achName);
    if (m_pName) {
        size_t n = std::char_traits<char16_t>::length(m_pName);
        // Leaves room for the terminator, which the memset has already written. With
        // MAX_FILTER_NAME at 128, a name of 200 characters is cut to 127.
        if (n > MAX_FILTER_NAME - 1)
            n = MAX_FILTER_NAME - 1;
        std::memcpy(pInfo->achName, m_pName, n * sizeof(WCHAR));
    }
    pInfo->pGraph = m_pGraph;
    // The caller receives a counted graph pointer and must release it, although the filter's own
    // pointer is uncounted.
    if (m_pGraph)
        m_pGraph->AddRef();
    return NOERROR;
}

STDMETHODIMP CBaseFilter::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName)
{
    CAutoLock lock(m_pLock);
    m_pGraph = pGraph;
    delete[] m_pName;
    // A null graph means the filter is leaving, so the name goes too. The text is copied, and the
    // caller's string need not outlive the call.
    m_pName = pGraph ? CopyWide(pName) : nullptr;
    return NOERROR;
}

STDMETHODIMP CBaseFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

STDMETHODIMP CBaseFilter::Register()
{
    LPAMOVIESETUP_FILTER setup = GetSetupData();
    // Without setup data there is nothing to register; S_FALSE still passes a SUCCEEDED test.
    if (!setup)
        return S_FALSE;
    return AMovieSetupRegisterFilter(setup, TRUE);
}

STDMETHODIMP CBaseFilter::Unregister()
{
    LPAMOVIESETUP_FILTER setup = GetSetupData();
    if (!setup)
        return S_FALSE;
    return AMovieSetupRegisterFilter(setup, FALSE);
}

// The version given here applies to a fresh enumerator; a clone takes over its source's version,
// so a copy of an outdated enumerator is outdated as well.
CEnumPins::CEnumPins(CBaseFilter* pFilter, const CEnumPins* pEnumPins)
    : TEnumerator(pFilter, pFilter->GetPinVersion(), pEnumPins)
{}

CEnumPins::EFetch CEnumPins::Fetch(IPin*& pin)
{
    if (m_Position >= m_pOwner->GetPinCount())
        return FetchEnd;
    // The position moves on before the null test. Otherwise Next, which retries after FetchNone,
    // would meet the same null pin forever.
    CBasePin* found = m_pOwner->GetPin(m_Position++);
    if (!found)
        return FetchNone;
    found->AddRef();
    pin = found;
    return FetchItem;
}

STDMETHODIMP CEnumPins::Skip(ULONG cPins)
{
    if (m_Version != OwnerVersion())
        return VFW_E_ENUM_OUT_OF_SYNC;
    // Skipping exactly to the end is allowed. With 3 pins and position 1, Skip(2) moves to 3,
    // while Skip(3) returns S_FALSE and leaves the position at 1.
    const int left = m_pOwner->GetPinCount() - m_Position;
    if (static_cast<LONG>(cPins) > left)
        return S_FALSE;
    m_Position += static_cast<int>(cPins);
    return S_OK;
}
