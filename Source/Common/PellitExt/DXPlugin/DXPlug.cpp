/*
 * Connects a plug-in frame to a DirectShow host as a filter with one input and one output pin, and
 * to a MIDI host as a soft synth. Stream calls negotiate formats, size the buffers and deliver the
 * output samples. MIDI calls convert host ticks to samples on a timeline that start, loop and
 * block progress move; controllers sent ahead wait in a sorted list until the block that contains
 * them. Most host calls take the filter lock, which guards the positions, the pending list and the
 * frame's state against a block in progress.
 */
#include "Common/PellitExt/DXPlugin/DXPlug.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "Common/Pellit/Audio/Plugin/Preset.h"
#include "Common/PellitExt/DXPlugin/Registration.h"
#include "Common/PellitExt/DXPlugin/SampleFormat.h"
#include "Common/PellitExt/DXPlugin/StateStream.h"
#include "Platform/COM/CodePage.h"
#include "Platform/COM/Com.h"

namespace PellitExt::DXPlugin {

namespace {

// The caller must have had the type accepted by CheckAudioMediaType first, since the format
// pointer is followed unchecked.
const WAVEFORMATEX& FormatOf(const AM_MEDIA_TYPE& type)
{
    return *reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
}

} // namespace

// Returns null, leaving the result untouched, when the frame, its filter or the setup record is
// missing. The filter is initialised before the object is built, because the constructor already
// attaches the frame to the host and calls Initialize.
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

// Errors are passed on through the result, and later steps run only while it still holds success:
// media parameters first, then attaching the frame, which needs the adapters, and at the end
// Initialize.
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
        // Room taken up front, so that the usual number of envelope points and controllers needs
        // no allocation while streaming.
        changePoints.reserve(64);
        pendingEvents.reserve(256);
    } catch (const std::bad_alloc&) {
        if (result)
            *result = E_OUTOFMEMORY;
    }
    // Without a constructed processor there is no frame to attach; an error that is already set is
    // kept.
    if (!constructed) {
        if (result && SUCCEEDED(*result))
            *result = E_FAIL;
        return;
    }
    if (result && SUCCEEDED(*result)) {
        *result = CreateMediaParams(static_cast<IBaseFilter*>(this));
        if (SUCCEEDED(*result)) {
            GetFrame().AttachHost(GetInputAdapters(), GetOutputAdapters());
            // Remembered so that the destructor detaches only a frame that was attached.
            attached = true;
            // Decides whether NonDelegatingQueryInterface offers the MIDI input and soft synth
            // interfaces.
            dxiMode = IsDXiRegistered({*setup->clsID});
        }
    }
    instrument = CInstrument::Create("Default");
    if (!instrument) {
        if (result)
            *result = E_OUTOFMEMORY;
    } else if (result && SUCCEEDED(*result) && attached) {
        *result = Initialize();
    }
}

CDXPlug::~CDXPlug()
{
    // The frame lets go of the host side first, while the adapters and the interfaces it may use
    // still exist.
    if (attached)
        GetFrame().DetachHost();
    if (instrument)
        instrument->Release();
    if (outputPort)
        outputPort->Release();
    ReleaseHostInterfaces();
}

// The pin numbers match the direction argument of the media type methods: 0 is input, 1 is output.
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
    if (IsEqualGUID(riid, IID_IStaticFilterPreset))
        return GetInterface(static_cast<IStaticFilterPreset*>(this), ppv);
    // The two MIDI interfaces exist only for a filter registered as a DXi; otherwise the request
    // falls through to the base class.
    if (dxiMode && IsEqualGUID(riid, IID_IMfxInputPort))
        return GetInterface(static_cast<IMfxInputPort*>(this), ppv);
    if (dxiMode && IsEqualGUID(riid, IID_IMfxSoftSynth))
        return GetInterface(static_cast<IMfxSoftSynth*>(this), ppv);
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
    // Set before the allocation, so that a failure leaves an empty list. The caller frees the
    // array with CoTaskMemFree.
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
    // Before the lock: the audio thread may hold it while it waits for an output buffer, which
    // then fails (the block is dropped) instead of waiting for samples that downstream keeps until
    // the stop.
    if (IMemAllocator* allocator = outputPin.Allocator())
        allocator->Decommit();
    // The state is tested only under the lock. A filter that is already stopped returns here, with
    // its allocator decommitted once more, which does no harm.
    CAutoLock lock(this);
    if (m_State == State_Stopped)
        return S_OK;
    // The base class deactivates the pins before the resources go. Freeing takes place even if
    // that fails, and the first failure is the one returned.
    HRESULT hr = CBaseFilter::Stop();
    const HRESULT freed = FreeResources();
    // Controllers for a stream that no longer runs would fire into the next one.
    pendingEvents.clear();
    return FAILED(hr) ? hr : freed;
}

namespace {

// Whole frames that fit in one buffer of the allocator: 8192 bytes at 4 bytes per frame give 2048.
// An absent allocator or an unset format counts as 0, so the other pin decides.
int32_t BufferFrames(IMemAllocator* allocator, WORD blockAlign)
{
    ALLOCATOR_PROPERTIES properties{};
    if (!allocator || blockAlign == 0 || FAILED(allocator->GetProperties(&properties)) || properties.cbBuffer <= 0)
        return 0;
    return properties.cbBuffer / blockAlign;
}

} // namespace

HRESULT CDXPlug::AllocateResources()
{
    // The larger pin buffer sets the limit: 2048 frames in and 1024 out give 2048. GetSliceFrames
    // below is read after this call, since the limit may affect it.
    SetMaxBlockFrames(std::max(BufferFrames(inputPin.Allocator(), inputFormat.nBlockAlign),
                               BufferFrames(outputPin.Allocator(), outputFormat.nBlockAlign)));
    try {
        // A slice of a sample holds at most one change point per frame (CollectSegments drops repeats
        // when the list is full), so envelopes added while streaming never grow it.
        changePoints.reserve(static_cast<size_t>(GetSliceFrames()) + 1);
    } catch (const std::bad_alloc&) {
        // The list then grows on the block that needs it.
    }
    return CDXPlugProcessor::AllocateResources();
}

STDMETHODIMP CDXPlug::Pause()
{
    CAutoLock lock(this);
    if (m_State == State_Paused)
        return S_OK;
    // Read before the base class call, which changes the state. Resources are allocated only when
    // coming from stopped; a pause while running keeps them.
    const bool wasStopped = m_State == State_Stopped;
    samplePosition = 0;
    HRESULT hr = CBaseFilter::Pause();
    // No sample will arrive on an unconnected input, so the end of the stream is signalled here
    // instead of leaving downstream waiting for data.
    if (!inputPin.IsConnected())
        inputPin.EndOfStream();
    if (SUCCEEDED(hr) && wasStopped)
        hr = AllocateResources();
    return hr;
}

STDMETHODIMP CDXPlug::Run(REFERENCE_TIME start)
{
    CAutoLock lock(this);
    // From the stopped state the base class calls Pause first, so resources are allocated there
    // and need no handling here.
    const HRESULT hr = CBaseFilter::Run(start);
    if (FAILED(hr))
        return hr;
    if (!inputPin.IsConnected())
        inputPin.EndOfStream();
    return S_OK;
}

// Gives back the whole list, and only if the index is valid in it; callers then fetch the item
// with the same index.
Pellit::Containers::IVector<Pellit::Audio::Plugin::IPreset>* CDXPlug::FactoryPresets(LONG index) noexcept
{
    Pellit::Containers::IVector<Pellit::Audio::Plugin::IPreset>* presets = GetFrame().GetFactoryPresets();
    return presets && index >= 0 && index < presets->GetCount() ? presets : nullptr;
}

// A frame without factory presets is reported as a count of 0, not as an error.
STDMETHODIMP CDXPlug::GetPresetCount(LONG* count)
{
    if (!count)
        return E_INVALIDARG;
    const auto* presets = GetFrame().GetFactoryPresets();
    *count = presets ? presets->GetCount() : 0;
    return S_OK;
}

STDMETHODIMP CDXPlug::GetPresetName(LONG index, WCHAR* name, LONG length)
{
    // The text always ends inside the buffer: there must be room for its NUL.
    const auto* presets = FactoryPresets(index);
    if (!presets || !name || length <= 0)
        return E_INVALIDARG;
    const Pellit::Audio::Plugin::IPreset* preset = presets->GetItem(index);
    const char* text = preset && preset->GetName() ? preset->GetName() : "";
    // One wide character per byte of the ANSI code page: a name too long for the buffer is cut.
    const int n = static_cast<int>(std::min<size_t>(std::strlen(text), static_cast<size_t>(length - 1)));
    // With a multi-byte code page fewer characters than bytes may be written, and a failed
    // conversion writes 0, so the NUL goes after what was really written.
    const int written = n > 0 ? MultiByteToWideChar(CP_ACP, 0, text, n, name, length - 1) : 0;
    name[std::clamp(written, 0, n)] = 0;
    return S_OK;
}

STDMETHODIMP CDXPlug::ApplyPreset(LONG index)
{
    // Held across the load, so that a block does not run on a half-applied preset.
    CAutoLock lock(this);
    auto* presets = FactoryPresets(index);
    if (!presets)
        return E_INVALIDARG;
    Pellit::Audio::Plugin::IPreset* preset = presets->GetItem(index);
    if (!preset)
        return E_FAIL;
    try {
        preset->Load();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Only after a load that did not run out of memory, so that the undo state matches the preset
    // now in force.
    GetFrame().StoreUndoState();
    return S_OK;
}

// Serialises the whole state just to learn its length, so it costs about as much as a save. A
// state that cannot be saved gives 0.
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

// The state is taken and applied under the filter lock, so never in the middle of a block; the host's
// stream is written and read outside it, so that a slow stream does not hold up streaming.
HRESULT CDXPlug::WriteToStream(IStream* stream)
{
    std::string text;
    try {
        // Ends with the try block, before the text goes to the stream.
        CAutoLock lock(this);
        if (!GetFrame().SaveState(text))
            return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return WriteStateText(stream, text);
}

HRESULT CDXPlug::ReadFromStream(IStream* stream)
{
    std::string text;
    HRESULT hr = ReadStateText(stream, text);
    CAutoLock lock(this);
    try {
        // The frame is given the text only if the whole read succeeded; a failed read leaves its
        // state as it was.
        if (SUCCEEDED(hr))
            hr = GetFrame().LoadState(text) ? S_OK : E_FAIL;
        // Done on failure too, so that the undo state follows whatever the frame holds after the
        // attempt.
        GetFrame().StoreUndoState();
    } catch (const std::bad_alloc&) {
        hr = E_FAIL;
    }
    return hr;
}

HRESULT CDXPlug::CheckMediaType(int direction, const AM_MEDIA_TYPE* type) const
{
    const HRESULT hr = CheckAudioMediaType(type);
    // Compared with S_OK and not tested by FAILED, because S_FALSE is also a refusal.
    if (hr != S_OK)
        return hr;
    return direction == 0 ? IsValidInputFormat(FormatOf(*type)) : IsValidOutputFormat(FormatOf(*type));
}

// Each side is checked alone before the pair is compared, since FormatOf needs accepted types.
// IsValidTransform has the last word on the combination.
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
    // Both sides must run at one rate: 44100 in with 48000 out is refused before the frame's own
    // rules are asked.
    if (FormatOf(*input).nSamplesPerSec != FormatOf(*output).nSamplesPerSec)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return IsValidTransform(FormatOf(*input), FormatOf(*output));
}

HRESULT CDXPlug::SetMediaType(int direction, const AM_MEDIA_TYPE* type)
{
    CAutoLock lock(const_cast<CDXPlug*>(this));
    // Checked again here: the stored format sizes every division and copy of the block flow.
    const HRESULT hr = CheckMediaType(direction, type);
    // Only an accepted format replaces the stored one; after a refusal the earlier format remains
    // in use.
    if (hr == S_OK)
        StoreFormat(direction, FormatOf(*type));
    return hr;
}

// Fetches an empty output sample and describes it in the record. On success the record holds the
// sample's reference until Deliver is called with release set; on failure the record is left as it
// was.
HRESULT CDXPlug::GetDeliveryBuffer(AudioBuffer* record, const REFERENCE_TIME* start, BOOL syncPoint, BOOL discontinuity,
                                   BOOL preroll)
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
        // Only the start is known at this point, so no end time is given.
        sample->SetTime(&t, nullptr);
    }
    sample->SetSyncPoint(syncPoint);
    sample->SetDiscontinuity(discontinuity);
    sample->SetPreroll(preroll);
    record->sample = sample;
    record->byteOffset = 0;
    // Capacity in whole frames: 4096 bytes at 4 bytes per frame give 1024. An unset format gives 0
    // instead of a division by zero.
    record->frameCount = outputFormat.nBlockAlign ? sample->GetSize() / outputFormat.nBlockAlign : 0;
    record->SetZeroFill(TRUE);
    return S_OK;
}

// The processing result selects what goes downstream: S_OK sends the sample, S_FALSE sends the end
// of the stream, and any other value sends nothing, in which case this method itself still returns
// S_OK.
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
        // The buffer may be only partly filled, so the length is set from the frames in the
        // record: 300 frames of 4 bytes make 1200 bytes.
        record->sample->SetActualDataLength(static_cast<LONG>(outputFormat.nBlockAlign) * record->frameCount);
        hr = outputPin.Deliver(record->sample);
    } else if (processed == S_FALSE) {
        hr = outputPin.DeliverEndOfStream();
    }
    // Applies to failed deliveries as well, so the sample returns to its allocator. Clearing the
    // record makes a second call fail instead of releasing twice.
    if (release) {
        record->sample->Release();
        *record = AudioBuffer{};
    }
    return hr;
}

// Called with the frames just processed. The two counters start over at different moments:
// samplePosition in Pause, runningPosition in OnStart. The count is limited to 32 bits only for
// the MIDI block, while the counters take it whole.
void CDXPlug::AdvancePositions(int64_t frames) noexcept
{
    samplePosition += frames;
    runningPosition += frames;
    EndMIDIBlock(static_cast<int32_t>(std::clamp<int64_t>(frames, 0, INT32_MAX)));
}

namespace {

// The pending entries of one block as a host data queue; lives on the stack of one call.
class CMfxDataQueue final : public IMfxDataQueue
{
public:
    // Borrows the array, which must stay in place and unchanged while the queue is read.
    CMfxDataQueue(const MfxData* entries, int count) : entries(entries), count(count) {}
    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_FAIL; }
    // Reference counts are constant because the stack, not the callers, decides the lifetime; a
    // receiver must not keep the pointer after its call.
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP Add(const MfxData&) override { return E_FAIL; }
    STDMETHODIMP GetCount(int* n) override
    {
        if (!n)
            return E_POINTER;
        *n = count;
        return S_OK;
    }
    STDMETHODIMP GetAt(int i, MfxData* data) override
    {
        if (!data)
            return E_POINTER;
        if (i < 0 || i >= count)
            return E_FAIL;
        *data = entries[i];
        return S_OK;
    }

private:
    const MfxData* entries;
    int count;
};

// On success the target owns the reference that QueryInterface added, to be given back by Drop. If
// the interface is not offered the target is left unchanged, so callers clear it beforehand.
template <class I>
void Take(IUnknown* context, REFIID iid, I*& target)
{
    void* p = nullptr;
    if (context && SUCCEEDED(context->QueryInterface(iid, &p)))
        target = static_cast<I*>(p);
}

// Clears the pointer after releasing it, so a repeated call does nothing.
template <class I>
void Drop(I*& held) noexcept
{
    if (held)
        held->Release();
    held = nullptr;
}

} // namespace

// The output port is not included: Connect, Disconnect and the destructor release it separately,
// and SetOutputPort can replace it alone.
void CDXPlug::ReleaseHostInterfaces() noexcept
{
    Drop(timeConverter);
    Drop(tempoMap);
    Drop(meterMap);
}

namespace {

// Host positions are held to about 186 years at 768 kHz, so that sums of a start, a loop offset and a
// running position never leave 64 bits, whatever the host's converter answers.
constexpr int64_t kTransportLimit = int64_t{1} << 52;

int64_t ClampTransport(int64_t samples) noexcept { return std::clamp(samples, -kTransportLimit, kTransportLimit); }

} // namespace

// The host's converter is preferred. The tempo map is the fallback and resolves only milliseconds:
// 500 ms at 44100 Hz give 22050 samples. With neither, or when the conversion fails, the position
// is 0.
int64_t CDXPlug::TicksToSamples(LONG ticks) const noexcept
{
    if (timeConverter) {
        MFX_TIME time{};
        time.timeFormat = TF_TICKS;
        time.lTicks = ticks;
        if (FAILED(timeConverter->ConvertMfxTime(&time, TF_SAMPLES)))
            return 0;
        return ClampTransport(time.llSamples);
    }
    if (tempoMap)
        return static_cast<int64_t>(tempoMap->TicksToMsecs(ticks)) * inputFormat.nSamplesPerSec / 1000;
    return 0;
}

LONG CDXPlug::SamplesToTicks(int64_t samples) const
{
    if (timeConverter) {
        MFX_TIME time{};
        time.timeFormat = TF_SAMPLES;
        time.llSamples = samples;
        if (FAILED(timeConverter->ConvertMfxTime(&time, TF_TICKS)))
            return 0;
        return time.lTicks;
    }
    // Without a format there is no rate to divide by.
    if (tempoMap && inputFormat.nSamplesPerSec) {
        const int64_t rate = inputFormat.nSamplesPerSec;
        // 66150 samples at 44100 Hz give 1 * 1000 + 22050 * 1000 / 44100 = 1500 ms.
        const int64_t ms = samples / rate * 1000 + samples % rate * 1000 / rate; // split: the product may overflow
        return tempoMap->MsecsToTicks(static_cast<LONG>(
            std::clamp<int64_t>(ms, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max())));
    }
    return 0;
}

// The previous host's interfaces go first, so that one the new context lacks ends up null instead
// of pointing at the old host. A null context therefore acts like Disconnect, and missing
// interfaces are no error.
STDMETHODIMP CDXPlug::Connect(IUnknown* context)
{
    CAutoLock lock(this);
    Drop(outputPort);
    ReleaseHostInterfaces();
    Take(context, IID_IMfxOutputPort, outputPort);
    Take(context, IID_IMfxTempoMap, tempoMap);
    Take(context, IID_IMfxMeterMap, meterMap);
    Take(context, IID_IMfxTimeConverter, timeConverter);
    return S_OK;
}

STDMETHODIMP CDXPlug::Disconnect()
{
    CAutoLock lock(this);
    Drop(outputPort);
    ReleaseHostInterfaces();
    return S_OK;
}

STDMETHODIMP CDXPlug::OnStart(LONG time)
{
    CAutoLock lock(this);
    // Origin of the timeline: a host time becomes its sample position plus loopOffset minus
    // startPosition, which is then comparable with runningPosition.
    startPosition = TicksToSamples(time);
    loopOffset = 0;
    runningPosition = 0;
    return S_OK;
}

STDMETHODIMP CDXPlug::OnLoop(LONG restart, LONG stop)
{
    CAutoLock lock(this);
    // Unrolls the loop so that positions keep growing. Looping from sample 88200 back to 44100
    // adds 44100 on each pass, so after the first pass an event at 44100 counts as 88200. The
    // limits keep later sums within 64 bits.
    loopOffset = std::clamp(TicksToSamples(stop) + loopOffset - TicksToSamples(restart), -2 * kTransportLimit,
                            2 * kTransportLimit);
    return S_OK;
}

STDMETHODIMP CDXPlug::OnStop()
{
    CAutoLock lock(this);
    // Controllers the host sent ahead belong to a playback that ended: after a relocation they would
    // fire at the old positions.
    pendingEvents.clear();
    return S_OK;
}

// Only controllers are queued; other event types are skipped. If an entry cannot be read or the
// list is full, the call ends with an error and the entries already inserted stay.
STDMETHODIMP CDXPlug::OnEvents(LONG, LONG, LONG, IMfxEventQueue* queue)
{
    if (!queue)
        return E_POINTER;
    CAutoLock lock(this);
    int count = 0;
    HRESULT hr = queue->GetCount(&count);
    if (FAILED(hr))
        return hr;
    try {
        for (int i = 0; i < count; ++i) {
            MfxEvent event{};
            hr = queue->GetAt(i, &event);
            if (FAILED(hr))
                return hr;
            if (event.m_eType != MfxEvent::Control)
                continue;
            if (pendingEvents.size() >= kMaxPendingEvents)
                return E_OUTOFMEMORY;
            // Packed as a short message, status in the lowest byte: channel 2, controller 7, value
            // 100 become 0x006407B2. OnInput unpacks it in the same order.
            const DWORD data =
                (0xB0u | (event.m_byChan & 0x0Fu)) | (DWORD(event.m_byCtrl) << 8) | (DWORD(event.m_byVal) << 16);
            // Kept in time order (stable), whatever order the host sends: a block's scan stops at the
            // first later entry.
            const MfxData entry{event.m_lTime, data};
            const auto at = std::upper_bound(pendingEvents.begin(), pendingEvents.end(), entry,
                                             [](const MfxData& a, const MfxData& b) { return a.m_lTime < b.m_lTime; });
            pendingEvents.insert(at, entry);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Serves both the host's live input and the queued controllers from ProcessPendingCCEvents, which
// passes a null port; the port is not used.
STDMETHODIMP CDXPlug::OnInput(IMfxInputPort*, IMfxDataQueue* queue)
{
    if (!queue)
        return E_POINTER;
    CAutoLock lock(this);
    int count = 0;
    HRESULT hr = queue->GetCount(&count);
    if (FAILED(hr))
        return hr;
    bool taken = false;
    for (int i = 0; i < count; ++i) {
        MfxData entry{};
        hr = queue->GetAt(i, &entry);
        // Leaves the loop instead of returning, so that events the frame has already taken are
        // still committed below; the error is returned afterwards.
        if (FAILED(hr))
            break;
        Pellit::Audio::MIDI::CMIDIEvent event;
        // Three bytes are passed for each message, including kinds that use only two.
        event.size = 3;
        event.data[0] = static_cast<uint8_t>(entry.m_dwData);
        event.data[1] = static_cast<uint8_t>(entry.m_dwData >> 8);
        event.data[2] = static_cast<uint8_t>(entry.m_dwData >> 16);
        // Frame event times count from the start of the block being processed.
        const int64_t at = TicksToSamples(entry.m_lTime) + loopOffset - startPosition;
        // An event at 1064 with 1000 samples already run gets time 64. One that lies before the
        // block gets a negative time.
        event.time = static_cast<double>(at - runningPosition);
        AddBlockMIDIEvent(event);
        if (GetFrame().ProcessMIDIInput(event))
            taken = true;
    }
    // One commit for the whole queue, and none if the frame took nothing.
    if (taken)
        GetFrame().CommitMIDIInput();
    return FAILED(hr) ? hr : S_OK;
}

void CDXPlug::ProcessPendingCCEvents(int32_t frames) noexcept
{
    // Comes before the early return, so that a block without controllers is begun too;
    // AdvancePositions ends it.
    BeginMIDIBlock();
    if (pendingEvents.empty())
        return;
    // In place: this block's entries are packed to the front, then every scanned entry goes.
    size_t scanned = 0, inBlock = 0;
    for (; scanned < pendingEvents.size(); ++scanned) {
        const MfxData entry = pendingEvents[scanned];
        const int64_t at = TicksToSamples(entry.m_lTime) + loopOffset - startPosition;
        // The list is in time order, so nothing after this entry can belong to the block. With
        // 1000 samples run and 512 frames, entries at 900, 1100 and 1512 are dropped, played and
        // left for the next block.
        if (at >= runningPosition + frames)
            break;
        // inBlock never passes scanned, so packing overwrites only entries already read.
        if (at >= runningPosition)
            pendingEvents[inBlock++] = entry;
    }
    if (inBlock > 0) {
        CMfxDataQueue queue(pendingEvents.data(), static_cast<int>(inBlock));
        OnInput(nullptr, &queue);
    }
    // Only now, because the queue above points into this storage. Late entries go together with
    // the played ones.
    pendingEvents.erase(pendingEvents.begin(), pendingEvents.begin() + static_cast<std::ptrdiff_t>(scanned));
}

// This and the patch, note and controller lookups below forward to the instrument, under the lock,
// and return its answer unchanged.
STDMETHODIMP CDXPlug::GetBankSelectArray(int** banks, int* count)
{
    CAutoLock lock(this);
    return instrument->GetBankSelectArray(banks, count);
}

STDMETHODIMP CDXPlug::IsDrumPatch(int bank, int patch)
{
    CAutoLock lock(this);
    return instrument->IsDrumPatch(bank, patch);
}

STDMETHODIMP CDXPlug::HasPatch(int bank, int patch)
{
    CAutoLock lock(this);
    return instrument->HasPatch(bank, patch);
}

STDMETHODIMP CDXPlug::GetPatchNames(int bank, IMfxNameList** list)
{
    CAutoLock lock(this);
    return instrument->GetPatchNames(bank, list);
}

STDMETHODIMP CDXPlug::GetNoteNames(int bank, int patch, IMfxNameList** list)
{
    CAutoLock lock(this);
    return instrument->GetNoteNames(bank, patch, list);
}

STDMETHODIMP CDXPlug::GetControllerNames(IMfxNameList** list)
{
    CAutoLock lock(this);
    return instrument->GetControllerNames(list);
}

STDMETHODIMP CDXPlug::GetRpnNames(IMfxNameList** list)
{
    CAutoLock lock(this);
    return instrument->GetRpnNames(list);
}

STDMETHODIMP CDXPlug::GetNrpnNames(IMfxNameList** list)
{
    CAutoLock lock(this);
    return instrument->GetNrpnNames(list);
}

STDMETHODIMP CDXPlug::SetOutputPort(IMfxOutputPort* port)
{
    CAutoLock lock(this);
    // The new port gains its reference before the old one loses its own: if both are the same
    // object, it must not be destroyed in between. Null simply removes the port.
    if (port)
        port->AddRef();
    Drop(outputPort);
    outputPort = port;
    return S_OK;
}

STDMETHODIMP CDXPlug::GetOutputPort(IMfxOutputPort** port)
{
    if (!port)
        return E_POINTER;
    CAutoLock lock(this);
    *port = outputPort;
    // Having no port is not an error: the caller gets null and S_FALSE. Otherwise it receives a
    // reference of its own to release.
    if (!outputPort)
        return S_FALSE;
    outputPort->AddRef();
    return S_OK;
}

Pellit::Audio::MIDI::IMIDITarget* CDXPlug::GetMIDIOutputTarget() noexcept
{
    if (!outputPort)
        return nullptr;
    // Filled anew on each call, since the base tick moves with playback. There is a single target
    // and it adds no reference to the port, so the result should be fetched for each block and not
    // kept.
    midiTarget.Set(outputPort, static_cast<IMfxInputPort*>(this), static_cast<uint32_t>(CurrentTicks()));
    return &midiTarget;
}

void CDXPlug::SendOutputMIDICC(int32_t outputParam) noexcept
{
    if (!outputPort)
        return;
    Pellit::Audio::MIDI::CMIDIEvent event;
    MfxEvent record;
    if (!GetFrame().GetMIDIOutput(outputParam, event) || !ToMfxEvent(event, record))
        return;
    // Replaces the event's own time instead of adding to it, unlike the MIDI target: the
    // controller is stamped with the current tick.
    record.m_lTime = CurrentTicks();
    outputPort->PutEvent(static_cast<IMfxInputPort*>(this), record);
}

} // namespace PellitExt::DXPlugin
