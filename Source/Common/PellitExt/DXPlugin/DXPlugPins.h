#pragma once

#include <atomic>

#include "Common/PellitExt/DXPlugin/AudioBuffer.h"
#include "Platform/DirectShow/Pin.h"

namespace PellitExt::DXPlugin {

class CDXPlug;

// The filter's input: format checks against the output, the block flow with automation segments, and
// end of stream draining the tail.
class CDXPlugInputPin final : public CBaseInputPin
{
public:
    CDXPlugInputPin(CDXPlug* filter, CCritSec* lock, HRESULT* result);

    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    STDMETHODIMP QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
    // Called by upstream on the host thread, while the audio thread may be inside Receive: a
    // block waiting for an output buffer is released first, then the filter lock is taken.
    STDMETHODIMP BeginFlush() override;
    // Called by upstream on the host thread; takes the filter lock.
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
    // Called on the audio thread; holds the filter lock for the whole sample. S_FALSE while a flush
    // runs, whose start also ends a wait for an output buffer.
    STDMETHODIMP Receive(IMediaSample* sample) override;
    // Called on the audio thread; holds the filter lock while it drains the tail.
    STDMETHODIMP EndOfStream() override;

    IMemAllocator* Allocator() const noexcept { return m_pAllocator; }

private:
    // Set as soon as a flush begins, before the filter lock is taken.
    bool IsFlushStarted() const noexcept { return flushing.load(std::memory_order_acquire); }
    // An output sample for the drain; S_FALSE (nothing held) once a flush has begun.
    HRESULT GetDrainBuffer(AudioBuffer& output);

    CDXPlug* filter;
    bool checking = false;
    std::atomic<bool> flushing{false};
};

// The filter's output: its format is always the input's.
class CDXPlugOutputPin final : public CBaseOutputPin
{
public:
    CDXPlugOutputPin(CDXPlug* filter, CCritSec* lock, HRESULT* result);
    ~CDXPlugOutputPin() override;

    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** enumerator) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* properties) override;

    using CBaseOutputPin::Deliver;
    using CBaseOutputPin::GetDeliveryBuffer;
    IMemAllocator* Allocator() const noexcept { return m_pAllocator; }

private:
    CDXPlug* filter;
    bool checking = false;
    IUnknown* passThru = nullptr;
};

} // namespace PellitExt::DXPlugin
