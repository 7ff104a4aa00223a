#include "Platform/DirectShow/PosPassThru.h"

CPosPassThru::CPosPassThru(LPCSTR pName, LPUNKNOWN pUnk, HRESULT* phr, IPin* pPin) : CUnknown(pName, pUnk), m_pPin(pPin)
{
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
    HRESULT hr = connected->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(ppMS));
    connected->Release();
    return FAILED(hr) ? E_NOTIMPL : S_OK;
}

STDMETHODIMP CPosPassThru::GetCapabilities(DWORD* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->GetCapabilities(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::CheckCapabilities(DWORD* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->CheckCapabilities(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::IsFormatSupported(const GUID* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->IsFormatSupported(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::QueryPreferredFormat(GUID* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->QueryPreferredFormat(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::GetTimeFormat(GUID* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->GetTimeFormat(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::IsUsingTimeFormat(const GUID* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->IsUsingTimeFormat(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::SetTimeFormat(const GUID* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->SetTimeFormat(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::GetDuration(LONGLONG* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->GetDuration(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::GetStopPosition(LONGLONG* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->GetStopPosition(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::GetCurrentPosition(LONGLONG* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->GetCurrentPosition(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::ConvertTimeFormat(LONGLONG* a, const GUID* b, LONGLONG c, const GUID* d)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->ConvertTimeFormat(a, b, c, d);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::SetPositions(LONGLONG* a, DWORD b, LONGLONG* c, DWORD d)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->SetPositions(a, b, c, d);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::GetPositions(LONGLONG* a, LONGLONG* b)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->GetPositions(a, b);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::GetAvailable(LONGLONG* a, LONGLONG* b)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->GetAvailable(a, b);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::SetRate(double a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->SetRate(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::GetRate(double* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->GetRate(a);
    peer->Release();
    return hr;
}

STDMETHODIMP CPosPassThru::GetPreroll(LONGLONG* a)
{
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr))
        return hr;
    hr = peer->GetPreroll(a);
    peer->Release();
    return hr;
}

HRESULT CreatePosPassThru(LPUNKNOWN pAgg, BOOL, IPin* pPin, IUnknown** ppPassThru)
{
    if (!ppPassThru)
        return E_POINTER;
    *ppPassThru = nullptr;
    HRESULT hr = S_OK;
    auto* p = new CPosPassThru("Seeking pass-through", pAgg, &hr, pPin);
    if (FAILED(hr)) {
        delete p;
        return hr;
    }
    return p->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppPassThru));
}
