#include "Common/PellitExt/DXPlugin/DXPlug.h"

#include <cstring>
#include <new>
#include <string>

#include "Common/PellitExt/DXPlugin/SampleFormat.h"
#include "Common/PellitExt/DXPlugin/StateStream.h"
#include "Platform/COM/Com.h"

namespace PellitExt::DXPlugin {

namespace {

const WAVEFORMATEX& FormatOf(const AM_MEDIA_TYPE& type) { return *reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat); }

} // namespace

CUnknown* CDXPlug::Create(LPUNKNOWN outer, HRESULT* result, const AMOVIESETUP_FILTER* setup, REFCLSID propertyPage,
                          std::unique_ptr<IDXPluginFrame> frame)
{
    if (!frame || !frame->GetFilter() || !setup)
        return nullptr;
    Pellit::Audio::DSP::CFilterInitSettings settings;
    settings.setDefaultInputs = 1;
    settings.maxBlockSize = -1;
    settings.variationsCapacity = 2;
    frame->GetFilter()->Init(44100.0, settings);
    CDXPlug* plug = new (std::nothrow) CDXPlug(outer, result, setup, propertyPage, std::move(frame));
    return plug ? static_cast<CBaseFilter*>(plug) : nullptr;
}

CDXPlug::CDXPlug(LPUNKNOWN outer, HRESULT* result, const AMOVIESETUP_FILTER* setup, REFCLSID propertyPage,
                 std::unique_ptr<IDXPluginFrame> ownedFrame)
    : CDXPlugProcessor(result, std::move(ownedFrame)),
      CBaseFilter("DXPlug", outer, this, *setup->clsID),
      CPersistStream(outer, result),
      inputPin(this, this, result),
      outputPin(this, this, result),
      setup(setup),
      propertyPage(propertyPage),
      transportInfo(*this)
{
    try {
        changePoints.reserve(64);
    } catch (const std::bad_alloc&) {
        if (result)
            *result = E_OUTOFMEMORY;
    }
    if (!constructed) {
        if (result && SUCCEEDED(*result))
            *result = E_FAIL;
        return;
    }
    if (result && SUCCEEDED(*result)) {
        *result = CreateMediaParams(static_cast<IBaseFilter*>(this));
        if (SUCCEEDED(*result)) {
            GetFrame().AttachHost(GetInputAdapters(), GetOutputAdapters());
            attached = true;
            *result = Initialize();
        }
    }
}

CDXPlug::~CDXPlug()
{
    if (attached)
        GetFrame().DetachHost();
}

CBasePin* CDXPlug::GetPin(int n)
{
    if (n == 0)
        return &inputPin;
    if (n == 1)
        return &outputPin;
    return nullptr;
}

STDMETHODIMP CDXPlug::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualGUID(riid, IID_ISpecifyPropertyPages))
        return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
    if (IsEqualGUID(riid, IID_IPersistStream))
        return GetInterface(static_cast<IPersistStream*>(this), ppv);
    if (IsEqualGUID(riid, IID_IDXCustomData))
        return GetInterface(static_cast<IDXCustomData*>(this), ppv);
    // The media parameters send every other request back here: answer with their interfaces directly.
    if (mediaParams) {
        if (IsEqualGUID(riid, IID_IMediaParams))
            return GetInterface(static_cast<IMediaParams*>(mediaParams), ppv);
        if (IsEqualGUID(riid, IID_IMediaParamInfo))
            return GetInterface(static_cast<IMediaParamInfo*>(mediaParams), ppv);
        if (IsEqualGUID(riid, IID_IMediaParamsUICallback))
            return GetInterface(static_cast<IMediaParamsUICallback*>(mediaParams), ppv);
        if (IsEqualGUID(riid, IID_IMediaParamsSetUICallback))
            return GetInterface(static_cast<IMediaParamsSetUICallback*>(mediaParams), ppv);
    }
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CDXPlug::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = *setup->clsID;
    return S_OK;
}

STDMETHODIMP CDXPlug::GetPages(CAUUID* pages)
{
    if (!pages)
        return E_POINTER;
    pages->cElems = 0;
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pages->pElems)
        return E_OUTOFMEMORY;
    pages->cElems = 1;
    pages->pElems[0] = propertyPage;
    return S_OK;
}

STDMETHODIMP CDXPlug::Stop()
{
    CAutoLock lock(this);
    if (m_State == State_Stopped)
        return S_OK;
    HRESULT hr = CBaseFilter::Stop();
    const HRESULT freed = FreeResources();
    return FAILED(hr) ? hr : freed;
}

STDMETHODIMP CDXPlug::Pause()
{
    CAutoLock lock(this);
    if (m_State == State_Paused)
        return S_OK;
    const bool wasStopped = m_State == State_Stopped;
    samplePosition = 0;
    HRESULT hr = CBaseFilter::Pause();
    if (!inputPin.IsConnected())
        inputPin.EndOfStream();
    if (SUCCEEDED(hr) && wasStopped)
        hr = AllocateResources();
    return hr;
}

STDMETHODIMP CDXPlug::Run(REFERENCE_TIME start)
{
    CAutoLock lock(this);
    const HRESULT hr = CBaseFilter::Run(start);
    if (FAILED(hr))
        return hr;
    if (!inputPin.IsConnected())
        inputPin.EndOfStream();
    return S_OK;
}

int CDXPlug::SizeMax()
{
    std::string text;
    try {
        if (!GetFrame().SaveState(text))
            return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return StateSizeEstimate(text.size());
}

HRESULT CDXPlug::WriteToStream(IStream* stream)
{
    CAutoLock lock(this);
    try {
        std::string text;
        if (!GetFrame().SaveState(text))
            return E_FAIL;
        return WriteStateText(stream, text);
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
}

HRESULT CDXPlug::ReadFromStream(IStream* stream)
{
    CAutoLock lock(this);
    HRESULT hr = E_FAIL;
    try {
        std::string text;
        hr = ReadStateText(stream, text);
        if (SUCCEEDED(hr))
            hr = GetFrame().LoadState(text) ? S_OK : E_FAIL;
        GetFrame().StoreUndoState();
    } catch (const std::bad_alloc&) {
        hr = E_FAIL;
    }
    return hr;
}

HRESULT CDXPlug::CheckMediaType(int direction, const AM_MEDIA_TYPE* type) const
{
    const HRESULT hr = CheckAudioMediaType(type);
    if (hr != S_OK)
        return hr;
    return direction == 0 ? IsValidInputFormat(FormatOf(*type)) : IsValidOutputFormat(FormatOf(*type));
}

HRESULT CDXPlug::CheckTransform(const AM_MEDIA_TYPE* input, const AM_MEDIA_TYPE* output) const
{
    if (!input || !output)
        return E_POINTER;
    HRESULT hr = CheckMediaType(0, input);
    if (hr != S_OK)
        return hr;
    hr = CheckMediaType(1, output);
    if (hr != S_OK)
        return hr;
    if (FormatOf(*input).nSamplesPerSec != FormatOf(*output).nSamplesPerSec)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return IsValidTransform(FormatOf(*input), FormatOf(*output));
}

HRESULT CDXPlug::SetMediaType(int direction, const AM_MEDIA_TYPE* type)
{
    CAutoLock lock(const_cast<CDXPlug*>(this));
    // Checked again here: the stored format sizes every division and copy of the block flow.
    const HRESULT hr = CheckMediaType(direction, type);
    if (hr == S_OK)
        StoreFormat(direction, FormatOf(*type));
    return hr;
}

HRESULT CDXPlug::GetDeliveryBuffer(AudioBuffer* record, const REFERENCE_TIME* start, BOOL syncPoint,
                                   BOOL discontinuity, BOOL preroll)
{
    if (!record)
        return E_POINTER;
    if (!outputPin.IsConnected())
        return E_UNEXPECTED;
    IMediaSample* sample = nullptr;
    HRESULT hr = outputPin.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr))
        return hr;
    if (!sample)
        return E_UNEXPECTED;
    if (start) {
        REFERENCE_TIME t = *start;
        sample->SetTime(&t, nullptr);
    }
    sample->SetSyncPoint(syncPoint);
    sample->SetDiscontinuity(discontinuity);
    sample->SetPreroll(preroll);
    record->sample = sample;
    record->byteOffset = 0;
    record->frameCount = outputFormat.nBlockAlign ? sample->GetSize() / outputFormat.nBlockAlign : 0;
    record->SetZeroFill(TRUE);
    return S_OK;
}

HRESULT CDXPlug::Deliver(AudioBuffer* record, HRESULT processed, bool release)
{
    if (!record || !record->sample)
        return E_POINTER;
    HRESULT hr = S_OK;
    if (!outputPin.IsConnected()) {
        hr = E_UNEXPECTED;
    } else if (processed == S_OK) {
        if (record->zeroFill && !AudioBuffer::ReadZeroFill(record->sample))
            record->GetPointer();
        record->sample->SetActualDataLength(static_cast<LONG>(outputFormat.nBlockAlign) * record->frameCount);
        hr = outputPin.Deliver(record->sample);
    } else if (processed == S_FALSE) {
        hr = outputPin.DeliverEndOfStream();
    }
    if (release) {
        record->sample->Release();
        *record = AudioBuffer{};
    }
    return hr;
}

void CDXPlug::AdvancePositions(int64_t frames) noexcept
{
    samplePosition += frames;
    runningPosition += frames;
}

} // namespace PellitExt::DXPlugin
