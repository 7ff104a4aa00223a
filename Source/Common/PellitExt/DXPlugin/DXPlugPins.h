#pragma once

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
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
    STDMETHODIMP Receive(IMediaSample* sample) override;
    STDMETHODIMP EndOfStream() override;

    IMemAllocator* Allocator() const noexcept { return m_pAllocator; }

private:
    CDXPlug* filter;
    bool checking = false;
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
