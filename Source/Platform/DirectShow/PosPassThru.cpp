/*
 * Answers seeking calls by handing them to whatever is connected to one input pin. Each
 * IMediaSeeking method goes through ForwardToPeer, which looks the peer up anew, calls it and lets
 * it go, so no state is cached and a reconnected pin is picked up on the next call.
 * CreatePosPassThru builds the object for an outer object that aggregates it.
 */
#include "Platform/DirectShow/PosPassThru.h"

CPosPassThru::CPosPassThru(LPCSTR pName, LPUNKNOWN pUnk, HRESULT* phr, IPin* pPin) : CUnknown(pName, pUnk), m_pPin(pPin)
{
    // The pin is stored without a reference, so it must outlive this object. A null pin is
    // reported through phr alone, since a constructor returns nothing.
    if (!pPin && phr)
        *phr = E_POINTER;
}

STDMETHODIMP CPosPassThru::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CPosPassThru::GetPeerSeeking(IMediaSeeking** ppMS)
{
    *ppMS = nullptr;
    if (!m_pPin)
        return E_NOTIMPL;
    IPin* connected = nullptr;
    if (FAILED(m_pPin->ConnectedTo(&connected)) || !connected)
        return E_NOTIMPL;
    // Any failure here becomes E_NOTIMPL, so callers see the same answer for no pin, no connection
    // and a peer that cannot seek.
    HRESULT hr = connected->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(ppMS));
    // The seeking interface carries a reference of its own, so the pin's can go now.
    connected->Release();
    return FAILED(hr) ? E_NOTIMPL : S_OK;
}

// Calls the upstream filter's method with the caller's arguments; E_NOTIMPL when nothing seekable is upstream.
template <typename... Params, typename... Args>
HRESULT CPosPassThru::ForwardToPeer(HRESULT (STDMETHODCALLTYPE IMediaSeeking::*method)(Params...), Args... args)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    // The reference from GetPeerSeeking keeps the peer alive during the call; its result is
    // returned unchanged.
    hr = (peer->*method)(args...);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::GetCapabilities(DWORD* a) { return ForwardToPeer(&IMediaSeeking::GetCapabilities, a); }

STDMETHODIMP CPosPassThru::CheckCapabilities(DWORD* a) { return ForwardToPeer(&IMediaSeeking::CheckCapabilities, a); }

STDMETHODIMP CPosPassThru::IsFormatSupported(const GUID* a)
{
    return ForwardToPeer(&IMediaSeeking::IsFormatSupported, a);
}

STDMETHODIMP CPosPassThru::QueryPreferredFormat(GUID* a)
{
    return ForwardToPeer(&IMediaSeeking::QueryPreferredFormat, a);
}

STDMETHODIMP CPosPassThru::GetTimeFormat(GUID* a) { return ForwardToPeer(&IMediaSeeking::GetTimeFormat, a); }

STDMETHODIMP CPosPassThru::IsUsingTimeFormat(const GUID* a)
{
    return ForwardToPeer(&IMediaSeeking::IsUsingTimeFormat, a);
}

STDMETHODIMP CPosPassThru::SetTimeFormat(const GUID* a) { return ForwardToPeer(&IMediaSeeking::SetTimeFormat, a); }

STDMETHODIMP CPosPassThru::GetDuration(LONGLONG* a) { return ForwardToPeer(&IMediaSeeking::GetDuration, a); }

STDMETHODIMP CPosPassThru::GetStopPosition(LONGLONG* a) { return ForwardToPeer(&IMediaSeeking::GetStopPosition, a); }

STDMETHODIMP CPosPassThru::GetCurrentPosition(LONGLONG* a)
{
    return ForwardToPeer(&IMediaSeeking::GetCurrentPosition, a);
}

STDMETHODIMP CPosPassThru::ConvertTimeFormat(LONGLONG* a, const GUID* b, LONGLONG c, const GUID* d)
{
    return ForwardToPeer(&IMediaSeeking::ConvertTimeFormat, a, b, c, d);
}

STDMETHODIMP CPosPassThru::SetPositions(LONGLONG* a, DWORD b, LONGLONG* c, DWORD d)
{
    return ForwardToPeer(&IMediaSeeking::SetPositions, a, b, c, d);
}

STDMETHODIMP CPosPassThru::GetPositions(LONGLONG* a, LONGLONG* b)
{
    return ForwardToPeer(&IMediaSeeking::GetPositions, a, b);
}

STDMETHODIMP CPosPassThru::GetAvailable(LONGLONG* a, LONGLONG* b)
{
    return ForwardToPeer(&IMediaSeeking::GetAvailable, a, b);
}

STDMETHODIMP CPosPassThru::SetRate(double a) { return ForwardToPeer(&IMediaSeeking::SetRate, a); }

STDMETHODIMP CPosPassThru::GetRate(double* a) { return ForwardToPeer(&IMediaSeeking::GetRate, a); }

STDMETHODIMP CPosPassThru::GetPreroll(LONGLONG* a) { return ForwardToPeer(&IMediaSeeking::GetPreroll, a); }

HRESULT CreatePosPassThru(LPUNKNOWN pAgg, BOOL, IPin* pPin, IUnknown** ppPassThru)
{
    if (!ppPassThru)
        return E_POINTER;
    *ppPassThru = nullptr;
    HRESULT hr = S_OK;
    auto* p = new CPosPassThru("Seeking pass-through", pAgg, &hr, pPin);
    // No reference has been handed out yet, so the object is deleted directly and not released.
    if (FAILED(hr)) {
        delete p;
        return hr;
    }
    // The non-delegating query gives the outer object this object's own IUnknown. The delegating
    // one would lead back to pAgg, which then could not control the lifetime of the inner object.
    return p->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppPassThru));
}
