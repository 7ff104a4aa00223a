/*
 * Two peers are joined by an output pin calling Connect on an input pin; samples then pass from
 * Deliver to the peer's Receive. CBasePin holds what both directions share: the peer, the agreed
 * media type and the current segment. A concrete pin must supply CheckMediaType, and an output pin
 * DecideBufferSize as well; the other virtual methods are hooks with a default. CEnumMediaTypes
 * lists a pin's types by asking the pin itself, and uses the pin's type version to notice that the
 * list has changed.
 */
#pragma once
// Pin base classes: connection and media-type negotiation, input pins with their allocator and flushing
// state, output pins with allocator negotiation and delivery downstream.

#include "Platform/DirectShow/Allocator.h"
#include "Platform/DirectShow/Filter.h"
#include "Platform/DirectShow/MediaType.h"

// Connection and media type calls come on the host thread, under the filter lock; delivery calls on its audio thread.
class CBasePin : public CUnknown, public IPin
{
public:
    CBasePin(LPCSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName, PIN_DIRECTION dir);
    ~CBasePin() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    // Pins live inside their filter and share its reference count.
    STDMETHODIMP_(ULONG) NonDelegatingAddRef() override;
    // The count belongs to the filter, so a caller that holds a pin keeps the whole filter alive,
    // and releasing a pin never deletes the pin by itself.
    STDMETHODIMP_(ULONG) NonDelegatingRelease() override;

    STDMETHODIMP Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP Disconnect() override;
    STDMETHODIMP ConnectedTo(IPin** pPin) override;
    STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP QueryPinInfo(PIN_INFO* pInfo) override;
    STDMETHODIMP QueryDirection(PIN_DIRECTION* pPinDir) override;
    STDMETHODIMP QueryId(LPWSTR* Id) override;
    STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
    STDMETHODIMP QueryInternalConnections(IPin** apPin, ULONG* nPin) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;

    // S_OK accepts the type. The host sink, for example, answers VFW_E_TYPE_NOT_ACCEPTED for
    // anything but audio with a WAVEFORMATEX block.
    virtual HRESULT CheckMediaType(const CMediaType* pmt) = 0;
    virtual HRESULT SetMediaType(const CMediaType* pmt);
    virtual HRESULT CheckConnect(IPin* pPin);
    virtual HRESULT BreakConnect();
    virtual HRESULT CompleteConnect(IPin* pReceivePin);
    // Positions count from 0. The end of the list is VFW_S_NO_MORE_ITEMS, which is a success code,
    // so callers have to compare with S_OK instead of using SUCCEEDED.
    virtual HRESULT GetMediaType(int iPosition, CMediaType* pMediaType);
    // Enumerators read this number through OwnerVersion. A pin whose list of types changes calls
    // IncrementTypeVersion, so that a position in the old list can be recognised as stale.
    virtual LONG GetMediaTypeVersion() { return m_TypeVersion; }
    void IncrementTypeVersion() { ++m_TypeVersion; }
    // The three state hooks succeed by default, so a pin overrides them just when it has something
    // to prepare or give back.
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive() { return S_OK; }
    virtual HRESULT Run(REFERENCE_TIME) { return S_OK; }

    // The peer pointer is the whole connection state; there is no separate flag to keep in step
    // with it.
    BOOL IsConnected() const { return m_Connected != nullptr; }
    IPin* GetConnected() const { return m_Connected; }
    BOOL IsStopped() const { return m_pFilter->IsStopped(); }
    // This is the pin's live type and not a copy, so a reference kept across a reconnection shows
    // the new type.
    CMediaType& CurrentMediaType() { return m_mt; }
    LPCWSTR Name() const { return m_pName; }
    REFERENCE_TIME CurrentStartTime() const { return m_tStart; }
    REFERENCE_TIME CurrentStopTime() const { return m_tStop; }
    double CurrentRate() const { return m_dRate; }

protected:
    HRESULT AgreeMediaType(IPin* pReceivePin, const CMediaType* pmt);
    HRESULT AttemptConnection(IPin* pReceivePin, const CMediaType* pmt);
    HRESULT TryMediaTypes(IPin* pReceivePin, const CMediaType* pmt, IEnumMediaTypes* pEnum);
    HRESULT DisconnectInternal();

    WCHAR* m_pName = nullptr;
    IPin* m_Connected = nullptr;
    PIN_DIRECTION m_dir;
    // The lock is borrowed. The host filters pass the address of their own lock member, which
    // therefore has to outlive the pin.
    CCritSec* m_pLock;
    bool m_bRunTimeError = false;
    bool m_bCanReconnectWhenActive = false;
    bool m_bTryMyTypesFirst = false;
    CBaseFilter* m_pFilter;
    LONG m_TypeVersion = 1;
    CMediaType m_mt;
    REFERENCE_TIME m_tStart = 0;
    // The largest signed 64-bit value stands for an open end: in units of 100 ns it is roughly
    // 29,000 years.
    REFERENCE_TIME m_tStop = 0x7FFFFFFFFFFFFFFFLL;
    double m_dRate = 1.0;
};

class CBaseInputPin : public CBasePin, public IMemInputPin
{
public:
    CBaseInputPin(LPCSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName);
    ~CBaseInputPin() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP GetAllocator(IMemAllocator** ppAllocator) override;
    STDMETHODIMP NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) override;
    STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP ReceiveMultiple(IMediaSample** pSamples, LONG nSamples, LONG* nSamplesProcessed) override;
    STDMETHODIMP ReceiveCanBlock() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;

    HRESULT BreakConnect() override;
    HRESULT Inactive() override;
    // S_OK while samples may flow; S_FALSE while flushing; an error when stopped or after a run-time error.
    virtual HRESULT CheckStreaming();
    BOOL IsFlushing() const { return m_bFlushing; }
    BOOL IsReadOnly() const { return m_bReadOnly; }

protected:
    IMemAllocator* m_pAllocator = nullptr;
    BOOL m_bReadOnly = FALSE;
    // CheckStreaming reports this state as S_FALSE, which is not a failure code; a Receive
    // override has to test for S_OK before it uses the sample.
    BOOL m_bFlushing = FALSE;
};

// Allocator set-up on the host thread; Deliver* on its audio thread.
class CBaseOutputPin : public CBasePin
{
public:
    CBaseOutputPin(LPCSTR pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName);
    ~CBaseOutputPin() override;

    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT CheckConnect(IPin* pPin) override;
    HRESULT BreakConnect() override;
    HRESULT Active() override;
    HRESULT Inactive() override;

    // The host's override shows the contract: on success *pAlloc carries a reference for the
    // caller and the input pin has been notified; on failure it is null.
    virtual HRESULT DecideAllocator(IMemInputPin* pPin, IMemAllocator** pAlloc);
    virtual HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* ppropInputRequest) = 0;
    virtual HRESULT InitAllocator(IMemAllocator** ppAlloc);
    virtual HRESULT GetDeliveryBuffer(IMediaSample** ppSample, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime,
                                      DWORD dwFlags);
    // The caller keeps its own reference to the sample and releases it after the call, as
    // CFilterHost::Push does.
    virtual HRESULT Deliver(IMediaSample* pSample);
    virtual HRESULT DeliverEndOfStream();
    virtual HRESULT DeliverBeginFlush();
    virtual HRESULT DeliverEndFlush();
    virtual HRESULT DeliverNewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate);

    // Output pins take no stream calls from upstream.
    STDMETHODIMP EndOfStream() override { return E_UNEXPECTED; }
    STDMETHODIMP BeginFlush() override { return E_UNEXPECTED; }
    STDMETHODIMP EndFlush() override { return E_UNEXPECTED; }

protected:
    IMemAllocator* m_pAllocator = nullptr;
    // IPin has no call that takes samples, so the peer's IMemInputPin is kept beside m_Connected.
    IMemInputPin* m_pInputPin = nullptr;
};

// The base template is given this class as a parameter and reaches the private Fetch and
// OwnerVersion through the friend declaration.
class CEnumMediaTypes final
    : public TEnumerator<CEnumMediaTypes, IEnumMediaTypes, IID_IEnumMediaTypes, CBasePin, AM_MEDIA_TYPE>
{
public:
    CEnumMediaTypes(CBasePin* pPin, const CEnumMediaTypes* pEnumMediaTypes);
    STDMETHODIMP Skip(ULONG cMediaTypes) override;

private:
    friend TEnumerator;
    // Being private, the destructor rules out enumerators on the stack; they live on the heap and
    // end through their reference count.
    ~CEnumMediaTypes() override = default;
    LONG OwnerVersion() const { return m_pOwner->GetMediaTypeVersion(); }
    // Ends at the first position the pin has no type for, or when no copy can be made.
    EFetch Fetch(AM_MEDIA_TYPE*& type);
};
