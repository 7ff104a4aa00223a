/*
 * Connects pins, agrees on a media type and an allocator, and passes samples and stream events
 * from output to input. Connect runs on one pin and picks candidate types; AttemptConnection tries
 * each and calls ReceiveConnection on the peer, which makes its own checks. Each side then holds a
 * counted reference to the other in m_Connected until it is disconnected. Derived pins join in
 * through CheckConnect, CheckMediaType, SetMediaType, CompleteConnect and BreakConnect, and
 * BreakConnect must cope with a connection that was only half made. Once connected, samples travel
 * through m_pInputPin and stream events through m_Connected.
 */
#include "Platform/DirectShow/Pin.h"

#include <cstring>
#include <string>

#include "Platform/COM/Com.h"

namespace {
// Returns a copy with its terminator that the caller frees with delete[]; null stays null.
WCHAR* CopyWide(LPCWSTR s)
{
    if (!s)
        return nullptr;
    size_t n = std::char_traits<char16_t>::length(s);
    auto* p = new WCHAR[n + 1];
    std::memcpy(p, s, (n + 1) * sizeof(WCHAR));
    return p;
}
} // namespace

// ---- CBasePin --------------------------------------------------------------------------------------

CBasePin::CBasePin(LPCSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT*, LPCWSTR pName,
                   PIN_DIRECTION dir)
    : CUnknown(pObjectName, nullptr),
      m_pName(CopyWide(pName)),
      m_dir(dir),
      m_pLock(pLock),
      m_pFilter(pFilter)
{}

// Releases a peer that is still connected, without going through BreakConnect.
CBasePin::~CBasePin()
{
    delete[] m_pName;
    if (m_Connected)
        m_Connected->Release();
}

STDMETHODIMP CBasePin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IPin)
        return GetInterface(static_cast<IPin*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// References to the pin are counted on its filter, so holding a pin keeps the whole filter alive.
// m_pFilter must therefore be set before anyone takes a reference.
STDMETHODIMP_(ULONG) CBasePin::NonDelegatingAddRef() { return m_pFilter->AddRef(); }
STDMETHODIMP_(ULONG) CBasePin::NonDelegatingRelease() { return m_pFilter->Release(); }

HRESULT CBasePin::CheckConnect(IPin* pPin)
{
    PIN_DIRECTION pd;
    HRESULT hr = pPin->QueryDirection(&pd);
    if (FAILED(hr))
        return hr;
    // An input can only join an output, so equal directions are refused.
    if (pd == m_dir)
        return VFW_E_INVALID_DIRECTION;
    return NOERROR;
}

HRESULT CBasePin::BreakConnect() { return NOERROR; }
HRESULT CBasePin::CompleteConnect(IPin*) { return NOERROR; }

HRESULT CBasePin::SetMediaType(const CMediaType* pmt)
{
    HRESULT hr = m_mt.Set(*pmt);
    return FAILED(hr) ? hr : NOERROR;
}

// Any result but S_OK ends the enumeration in CEnumMediaTypes, so a pin that does not override
// this offers no types.
HRESULT CBasePin::GetMediaType(int, CMediaType*) { return E_UNEXPECTED; }

// Tries one type from start to finish. On failure it undoes its own steps, so the caller can go
// straight on to the next candidate.
HRESULT CBasePin::AttemptConnection(IPin* pReceivePin, const CMediaType* pmt)
{
    HRESULT hr = CheckConnect(pReceivePin);
    if (FAILED(hr)) {
        // Needed even this early, since CheckConnect in an output pin may already have taken the
        // peer's IMemInputPin.
        BreakConnect();
        return hr;
    }
    hr = CheckMediaType(pmt);
    // Only NOERROR accepts the type; another success code such as S_FALSE counts as a refusal.
    if (hr == NOERROR) {
        // Set before the later hooks and the peer's ReceiveConnection run, so they find the
        // connection in place.
        m_Connected = pReceivePin;
        m_Connected->AddRef();
        hr = SetMediaType(pmt);
        if (SUCCEEDED(hr)) {
            hr = pReceivePin->ReceiveConnection(static_cast<IPin*>(this), pmt);
            if (SUCCEEDED(hr)) {
                hr = CompleteConnect(pReceivePin);
                if (SUCCEEDED(hr))
                    return hr;
                // The peer accepted and holds a reference to this pin, so it has to let go as
                // well.
                pReceivePin->Disconnect();
            }
        }
    } else if (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) {
        // Vague failures become the plain "type not accepted" code, which TryMediaTypes ranks
        // below more telling errors. Other errors pass through unchanged.
        hr = VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (m_Connected) {
        m_Connected->Release();
        m_Connected = nullptr;
    }
    BreakConnect();
    return hr;
}

// Tries the enumerator's types in order and stops at the first that connects. pmt, when given, is
// a partial type that filters the candidates.
HRESULT CBasePin::TryMediaTypes(IPin* pReceivePin, const CMediaType* pmt, IEnumMediaTypes* pEnum)
{
    HRESULT hrFailure = S_OK;
    pEnum->Reset();
    for (;;) {
        AM_MEDIA_TYPE* pMediaType = nullptr;
        ULONG fetched = 0;
        if (pEnum->Next(1, &pMediaType, &fetched) != S_OK || fetched != 1)
            break;
        // The candidate is a copy of its own, so the enumerator's block can be freed before the
        // attempt, whatever its outcome.
        CMediaType candidate(*pMediaType);
        DeleteMediaType(pMediaType);
        if (!pmt || candidate.MatchesPartial(pmt)) {
            HRESULT hr = AttemptConnection(pReceivePin, &candidate);
            if (SUCCEEDED(hr))
                return hr;
            // Keeps the most useful error. If the attempts give "not accepted", E_OUTOFMEMORY and
            // "not accepted", E_OUTOFMEMORY is returned.
            if (hrFailure == S_OK || hr != VFW_E_TYPE_NOT_ACCEPTED)
                hrFailure = hr;
        }
    }
    // S_OK here means that no candidate was tried at all, which must not be reported as success.
    return hrFailure == S_OK ? VFW_E_NO_ACCEPTABLE_TYPES : hrFailure;
}

// A complete type gets a single attempt with no fallback. A partial or absent one is searched for
// in the type lists of both pins.
HRESULT CBasePin::AgreeMediaType(IPin* pReceivePin, const CMediaType* pmt)
{
    if (pmt && !pmt->IsPartiallySpecified())
        return AttemptConnection(pReceivePin, pmt);
    HRESULT hrFailure = VFW_E_NO_ACCEPTABLE_TYPES;
    for (int pass = 0; pass < 2; ++pass) {
        // With m_bTryMyTypesFirst true, pass 0 uses this pin's list and pass 1 the peer's; with
        // false the order is reversed. Either way, this pin makes the attempts.
        const bool mine = (pass == 0) == m_bTryMyTypesFirst;
        IEnumMediaTypes* pEnum = nullptr;
        HRESULT hr = mine ? EnumMediaTypes(&pEnum) : pReceivePin->EnumMediaTypes(&pEnum);
        if (SUCCEEDED(hr) && pEnum) {
            hr = TryMediaTypes(pReceivePin, pmt, pEnum);
            pEnum->Release();
            if (SUCCEEDED(hr))
                return NOERROR;
            // An empty or fully filtered list must not hide a real error from the other pass.
            if (hr != VFW_E_NO_ACCEPTABLE_TYPES)
                hrFailure = hr;
        }
    }
    return hrFailure;
}

// Starts a connection from this side. The pin lock is held throughout the negotiation, including
// the calls into the peer.
STDMETHODIMP CBasePin::Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt)
{
    if (!pReceivePin)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    if (m_Connected)
        return VFW_E_ALREADY_CONNECTED;
    if (!IsStopped() && !m_bCanReconnectWhenActive)
        return VFW_E_NOT_STOPPED;
    if (pmt) {
        CMediaType type(*pmt);
        return AgreeMediaType(pReceivePin, &type);
    }
    return AgreeMediaType(pReceivePin, nullptr);
}

// The receiving half of AttemptConnection. It makes the same checks in the same order but does not
// call back into the connector's ReceiveConnection, and it cleans up its own side on failure.
STDMETHODIMP CBasePin::ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt)
{
    if (!pConnector || !pmt)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    if (m_Connected)
        return VFW_E_ALREADY_CONNECTED;
    if (!IsStopped() && !m_bCanReconnectWhenActive)
        return VFW_E_NOT_STOPPED;
    HRESULT hr = CheckConnect(pConnector);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    CMediaType type(*pmt);
    hr = CheckMediaType(&type);
    if (hr == NOERROR) {
        m_Connected = pConnector;
        m_Connected->AddRef();
        hr = SetMediaType(&type);
        if (SUCCEEDED(hr)) {
            hr = CompleteConnect(pConnector);
            if (SUCCEEDED(hr))
                return NOERROR;
        }
    } else if (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) {
        hr = VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (m_Connected) {
        m_Connected->Release();
        m_Connected = nullptr;
    }
    BreakConnect();
    return hr;
}

// Undoes this side only; the peer needs its own Disconnect. Returns S_FALSE when there was nothing
// to undo.
HRESULT CBasePin::DisconnectInternal()
{
    if (!m_Connected)
        return S_FALSE;
    // Runs while m_Connected is still valid, so the hook can use the peer. If it fails, the
    // connection stays as it was.
    HRESULT hr = BreakConnect();
    if (FAILED(hr))
        return hr;
    m_Connected->Release();
    m_Connected = nullptr;
    return S_OK;
}

STDMETHODIMP CBasePin::Disconnect()
{
    CAutoLock lock(m_pLock);
    // Unlike Connect, this makes no exception for m_bCanReconnectWhenActive.
    if (!IsStopped())
        return VFW_E_NOT_STOPPED;
    return DisconnectInternal();
}

STDMETHODIMP CBasePin::ConnectedTo(IPin** pPin)
{
    if (!pPin)
        return E_POINTER;
    *pPin = m_Connected;
    if (!m_Connected)
        return VFW_E_NOT_CONNECTED;
    // The caller owns this reference and must release it.
    m_Connected->AddRef();
    return S_OK;
}

STDMETHODIMP CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* pmt)
{
    if (!pmt)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    if (!m_Connected) {
        // The structure is cleared so that the caller finds no stray pointers in it when there is
        // no connection.
        std::memset(pmt, 0, sizeof *pmt);
        return VFW_E_NOT_CONNECTED;
    }
    return CopyMediaType(pmt, &m_mt);
}

STDMETHODIMP CBasePin::QueryPinInfo(PIN_INFO* pInfo)
{
    if (!pInfo)
        return E_POINTER;
    pInfo->pFilter = m_pFilter;
    // The filter pointer goes out counted, so the caller must release it.
    if (m_pFilter)
        m_pFilter->AddRef();
    std::memset(pInfo->achName, 0, sizeof pInfo->achName);
    if (m_pName) {
        size_t n = std::char_traits<char16_t>::length(m_pName);
        // A long name is cut to leave room for the terminator, which the memset above has already
        // put in place.
        if (n > MAX_PIN_NAME - 1)
            n = MAX_PIN_NAME - 1;
        std::memcpy(pInfo->achName, m_pName, n * sizeof(WCHAR));
    }
    pInfo->dir = m_dir;
    return NOERROR;
}

STDMETHODIMP CBasePin::QueryDirection(PIN_DIRECTION* pPinDir)
{
    if (!pPinDir)
        return E_POINTER;
    *pPinDir = m_dir;
    return NOERROR;
}

STDMETHODIMP CBasePin::QueryId(LPWSTR* Id)
{
    if (!Id)
        return E_POINTER;
    // The pin's name serves as its id, and a pin without a name gets an empty string. The caller
    // frees the copy with CoTaskMemFree.
    const size_t n = m_pName ? std::char_traits<char16_t>::length(m_pName) : 0;
    *Id = static_cast<LPWSTR>(CoTaskMemAlloc((n + 1) * sizeof(WCHAR)));
    if (!*Id)
        return E_OUTOFMEMORY;
    if (n)
        std::memcpy(*Id, m_pName, n * sizeof(WCHAR));
    (*Id)[n] = 0;
    return NOERROR;
}

STDMETHODIMP CBasePin::QueryAccept(const AM_MEDIA_TYPE* pmt)
{
    if (!pmt)
        return E_POINTER;
    CMediaType type(*pmt);
    HRESULT hr = CheckMediaType(&type);
    // A refused type is an answer rather than an error, so failures turn into S_FALSE.
    if (FAILED(hr))
        return S_FALSE;
    return hr;
}

STDMETHODIMP CBasePin::EnumMediaTypes(IEnumMediaTypes** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = new CEnumMediaTypes(this, nullptr);
    return NOERROR;
}

STDMETHODIMP CBasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }

STDMETHODIMP CBasePin::EndOfStream() { return S_OK; }

// Just records the segment; passing it downstream is left to the derived class.
STDMETHODIMP CBasePin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate)
{
    m_tStart = tStart;
    m_tStop = tStop;
    m_dRate = dRate;
    return S_OK;
}

// ---- CBaseInputPin ---------------------------------------------------------------------------------

CBaseInputPin::CBaseInputPin(LPCSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName)
    : CBasePin(pObjectName, pFilter, pLock, phr, pName, PINDIR_INPUT)
{}

CBaseInputPin::~CBaseInputPin()
{
    if (m_pAllocator)
        m_pAllocator->Release();
}

STDMETHODIMP CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IMemInputPin)
        return GetInterface(static_cast<IMemInputPin*>(this), ppv);
    return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

// Creates the allocator on first request and keeps it. The count then covers two owners, this pin
// and the caller.
STDMETHODIMP CBaseInputPin::GetAllocator(IMemAllocator** ppAllocator)
{
    if (!ppAllocator)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    if (!m_pAllocator) {
        HRESULT hr = CreateMemoryAllocator(&m_pAllocator);
        if (FAILED(hr))
            return hr;
    }
    m_pAllocator->AddRef();
    *ppAllocator = m_pAllocator;
    return NOERROR;
}

STDMETHODIMP CBaseInputPin::NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly)
{
    if (!pAllocator)
        return E_POINTER;
    CAutoLock lock(m_pLock);
    // Taken before the old allocator is released: if both are the same object, the reverse order
    // could destroy it.
    pAllocator->AddRef();
    if (m_pAllocator)
        m_pAllocator->Release();
    m_pAllocator = pAllocator;
    m_bReadOnly = bReadOnly;
    return NOERROR;
}

STDMETHODIMP CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) { return E_NOTIMPL; }

// The order decides which answer wins when several conditions hold. Flushing gives S_FALSE, a
// success code, so callers must compare with S_OK instead of using SUCCEEDED.
HRESULT CBaseInputPin::CheckStreaming()
{
    if (!IsConnected())
        return VFW_E_NOT_CONNECTED;
    if (IsStopped())
        return VFW_E_WRONG_STATE;
    if (m_bFlushing)
        return S_FALSE;
    if (m_bRunTimeError)
        return VFW_E_RUNTIME_ERROR;
    return S_OK;
}

// Checks the state only; a derived pin calls this first and then handles the sample.
STDMETHODIMP CBaseInputPin::Receive(IMediaSample* pSample)
{
    if (!pSample)
        return E_POINTER;
    return CheckStreaming();
}

STDMETHODIMP CBaseInputPin::ReceiveMultiple(IMediaSample** pSamples, LONG nSamples, LONG* nSamplesProcessed)
{
    if (!pSamples || !nSamplesProcessed)
        return E_POINTER;
    HRESULT hr = S_OK;
    *nSamplesProcessed = 0;
    while (nSamples-- > 0) {
        // The processed count doubles as the index. If the third of five samples is refused, the
        // count is 2 and the refusal is returned.
        hr = Receive(pSamples[*nSamplesProcessed]);
        if (hr != S_OK)
            break;
        ++*nSamplesProcessed;
    }
    return hr;
}

STDMETHODIMP CBaseInputPin::ReceiveCanBlock() { return S_OK; }

STDMETHODIMP CBaseInputPin::BeginFlush()
{
    CAutoLock lock(m_pLock);
    m_bFlushing = TRUE;
    return S_OK;
}

STDMETHODIMP CBaseInputPin::EndFlush()
{
    CAutoLock lock(m_pLock);
    m_bFlushing = FALSE;
    // A flush also ends the error state, so CheckStreaming can accept samples again.
    m_bRunTimeError = false;
    return S_OK;
}

HRESULT CBaseInputPin::BreakConnect()
{
    if (m_pAllocator) {
        // Decommitted before the release, because others may still hold references to the
        // allocator.
        m_pAllocator->Decommit();
        m_pAllocator->Release();
        m_pAllocator = nullptr;
    }
    return S_OK;
}

HRESULT CBaseInputPin::Inactive()
{
    // Cleared ahead of the allocator check, so stopping resets the error even on a pin without an
    // allocator.
    m_bRunTimeError = false;
    if (!m_pAllocator)
        return VFW_E_NO_ALLOCATOR;
    m_bFlushing = FALSE;
    return m_pAllocator->Decommit();
}

// ---- CBaseOutputPin --------------------------------------------------------------------------------

CBaseOutputPin::CBaseOutputPin(LPCSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName)
    : CBasePin(pObjectName, pFilter, pLock, phr, pName, PINDIR_OUTPUT)
{}

CBaseOutputPin::~CBaseOutputPin()
{
    if (m_pAllocator)
        m_pAllocator->Release();
    if (m_pInputPin)
        m_pInputPin->Release();
}

// Besides the direction, the peer must offer IMemInputPin. The reference taken here stays in
// m_pInputPin until BreakConnect or the destructor.
HRESULT CBaseOutputPin::CheckConnect(IPin* pPin)
{
    HRESULT hr = CBasePin::CheckConnect(pPin);
    if (FAILED(hr))
        return hr;
    hr = pPin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&m_pInputPin));
    if (FAILED(hr)) {
        m_pInputPin = nullptr;
        return hr;
    }
    return NOERROR;
}

// The connection stands only if an allocator is agreed on; a failure here makes AttemptConnection
// undo everything.
HRESULT CBaseOutputPin::CompleteConnect(IPin*) { return DecideAllocator(m_pInputPin, &m_pAllocator); }

HRESULT CBaseOutputPin::BreakConnect()
{
    if (m_pAllocator) {
        m_pAllocator->Decommit();
        m_pAllocator->Release();
        m_pAllocator = nullptr;
    }
    if (m_pInputPin) {
        m_pInputPin->Release();
        m_pInputPin = nullptr;
    }
    return NOERROR;
}

HRESULT CBaseOutputPin::InitAllocator(IMemAllocator** ppAlloc) { return CreateMemoryAllocator(ppAlloc); }

// Tries the input pin's allocator first and one of its own second. Each has to pass
// DecideBufferSize and be accepted by NotifyAllocator. On success *ppAlloc holds a reference for
// the caller; on failure it is null.
HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* pPin, IMemAllocator** ppAlloc)
{
    if (!pPin || !ppAlloc)
        return E_POINTER;
    *ppAlloc = nullptr;
    ALLOCATOR_PROPERTIES prop{0, 0, 0, 0};
    // The result is ignored because the requirements are optional: CBaseInputPin answers
    // E_NOTIMPL, and prop then stays zero.
    pPin->GetAllocatorRequirements(&prop);
    // An alignment of 0 has no meaning, so it becomes 1, which is no constraint.
    if (prop.cbAlign == 0)
        prop.cbAlign = 1;
    HRESULT hr = pPin->GetAllocator(ppAlloc);
    if (SUCCEEDED(hr)) {
        hr = DecideBufferSize(*ppAlloc, &prop);
        if (SUCCEEDED(hr)) {
            hr = pPin->NotifyAllocator(*ppAlloc, FALSE);
            if (SUCCEEDED(hr))
                return NOERROR;
        }
    }
    // The first allocator must be released before InitAllocator overwrites the pointer. The error
    // returned in the end is that of the second try.
    if (*ppAlloc) {
        (*ppAlloc)->Release();
        *ppAlloc = nullptr;
    }
    hr = InitAllocator(ppAlloc);
    if (SUCCEEDED(hr)) {
        hr = DecideBufferSize(*ppAlloc, &prop);
        if (SUCCEEDED(hr)) {
            hr = pPin->NotifyAllocator(*ppAlloc, FALSE);
            if (SUCCEEDED(hr))
                return NOERROR;
        }
    }
    if (*ppAlloc) {
        (*ppAlloc)->Release();
        *ppAlloc = nullptr;
    }
    return hr;
}

HRESULT CBaseOutputPin::Active()
{
    if (!m_pAllocator)
        return VFW_E_NO_ALLOCATOR;
    // Buffers can be handed out only after this, so it must run before GetDeliveryBuffer is used
    // for streaming.
    return m_pAllocator->Commit();
}

HRESULT CBaseOutputPin::Inactive()
{
    m_bRunTimeError = false;
    if (!m_pAllocator)
        return VFW_E_NO_ALLOCATOR;
    return m_pAllocator->Decommit();
}

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** ppSample, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime,
                                          DWORD dwFlags)
{
    if (!m_pAllocator)
        return E_NOINTERFACE;
    return m_pAllocator->GetBuffer(ppSample, pStartTime, pEndTime, dwFlags);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample* pSample)
{
    if (!m_pInputPin)
        return VFW_E_NOT_CONNECTED;
    // Calls the peer directly on the calling thread, so its result, including S_FALSE during a
    // flush, comes straight back.
    return m_pInputPin->Receive(pSample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream()
{
    if (!m_Connected)
        return VFW_E_NOT_CONNECTED;
    return m_Connected->EndOfStream();
}

HRESULT CBaseOutputPin::DeliverBeginFlush()
{
    if (!m_Connected)
        return VFW_E_NOT_CONNECTED;
    return m_Connected->BeginFlush();
}

HRESULT CBaseOutputPin::DeliverEndFlush()
{
    if (!m_Connected)
        return VFW_E_NOT_CONNECTED;
    return m_Connected->EndFlush();
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate)
{
    if (!m_Connected)
        return VFW_E_NOT_CONNECTED;
    return m_Connected->NewSegment(tStart, tStop, dRate);
}

// ---- CEnumMediaTypes -------------------------------------------------------------------------------

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pPin, const CEnumMediaTypes* pEnum)
    : TEnumerator(pPin, pPin->GetMediaTypeVersion(), pEnum)
{}

// Asks the pin for the type at m_Position and returns a heap copy that the receiver frees. The
// position moves only when the pin had a type there.
CEnumMediaTypes::EFetch CEnumMediaTypes::Fetch(AM_MEDIA_TYPE*& type)
{
    CMediaType found;
    if (m_pOwner->GetMediaType(m_Position, &found) != S_OK)
        return FetchEnd;
    ++m_Position;
    type = CreateMediaType(&found);
    return type ? FetchItem : FetchEnd;
}

STDMETHODIMP CEnumMediaTypes::Skip(ULONG cMediaTypes)
{
    // If the pin's types changed since this enumerator was made, its position no longer means
    // anything.
    if (m_Version != OwnerVersion())
        return VFW_E_ENUM_OUT_OF_SYNC;
    m_Position += static_cast<int>(cMediaTypes);
    CMediaType type;
    // Looks at the last type skipped to tell whether there were enough. With three types from the
    // start, Skip(3) checks index 2 and gives S_OK, while Skip(4) checks index 3 and gives
    // S_FALSE.
    return m_pOwner->GetMediaType(m_Position - 1, &type) == S_OK ? S_OK : S_FALSE;
}
