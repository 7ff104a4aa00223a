/*
 * Runs one filter in a small graph of its own: a source pin in front, a sink pin behind, and the
 * filter under test between them. CFilterHost attaches the filter, connects both sides and changes
 * states; Push then copies frames into samples, and the filter's output ends up as bytes in the
 * sink. The order of calls is attach, Connect, Pause or Run, then Push, with Stop and Disconnect
 * at the end. CModule loads the filter's shared library and creates filters through its class
 * factory. Holding samples in the sink lets a caller bring about and observe a filter that waits
 * for an output buffer.
 */
#include "Platform/DirectShow/TestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "Platform/COM/CodePage.h"
#include "Platform/DirectShow/Pin.h"

namespace DirectShowHost {

// ---- helpers ---------------------------------------------------------------------------------------

std::string GuidToString(REFGUID guid)
{
    WCHAR w[CHARS_IN_GUID];
    StringFromGUID2(guid, w, CHARS_IN_GUID);
    std::string s;
    for (int i = 0; i < CHARS_IN_GUID - 1; ++i)
        s += static_cast<char>(w[i]);
    return s;
}

bool GuidFromString(const std::string& text, GUID* guid)
{
    // The text must be exactly 38 characters, braces included. This also keeps the copy below
    // inside the fixed buffer, with room for the terminator.
    if (text.size() != CHARS_IN_GUID - 1)
        return false;
    WCHAR w[CHARS_IN_GUID];
    for (size_t i = 0; i < text.size(); ++i)
        w[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
    w[CHARS_IN_GUID - 1] = 0;
    return SUCCEEDED(CLSIDFromString(w, guid));
}

std::string WideToUtf8(const WCHAR* text, int length)
{
    if (!text || length == 0)
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, s.data(), n, nullptr, nullptr);
    // A negative length means null-terminated text, and the converted count then includes the
    // terminator, which is dropped here. With an explicit length no terminator was counted, so
    // nothing may be removed.
    if (length < 0 && !s.empty())
        s.pop_back();
    return s;
}

// Builds the media type from the plain format fields. The byte rate follows from the others: a
// BlockAlign() of 4 at a rate of 48000 gives 192000 bytes per second.
CMediaType CAudioFormat::ToMediaType() const
{
    CMediaType mt(&MEDIATYPE_Audio);
    mt.SetSubtype(tag == WAVE_FORMAT_IEEE_FLOAT ||
                          (tag == WAVE_FORMAT_EXTENSIBLE && subFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT)
                      ? &MEDIASUBTYPE_IEEE_FLOAT
                      : &MEDIASUBTYPE_PCM);
    mt.SetFormatType(&FORMAT_WaveFormatEx);
    mt.SetSampleSize(BlockAlign());
    mt.SetTemporalCompression(FALSE);
    WAVEFORMATEXTENSIBLE wfx{};
    wfx.Format.wFormatTag = tag;
    wfx.Format.nChannels = channels;
    wfx.Format.nSamplesPerSec = rate;
    wfx.Format.nBlockAlign = BlockAlign();
    wfx.Format.nAvgBytesPerSec = rate * BlockAlign();
    wfx.Format.wBitsPerSample = bits;
    // The extensible structure begins with a WAVEFORMATEX, so one variable serves both cases and
    // size decides how much of it goes into the media type.
    ULONG size = sizeof(WAVEFORMATEX);
    if (tag == WAVE_FORMAT_EXTENSIBLE) {
        // cbSize counts just the bytes that follow the WAVEFORMATEX part.
        wfx.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
        wfx.Samples.wValidBitsPerSample = bits;
        wfx.dwChannelMask = channels == 1 ? SPEAKER_FRONT_CENTER : (SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT);
        wfx.SubFormat = subFormat;
        size = sizeof(WAVEFORMATEXTENSIBLE);
    }
    mt.SetFormat(reinterpret_cast<const BYTE*>(&wfx), size);
    return mt;
}

// ---- module ----------------------------------------------------------------------------------------

CModule::~CModule()
{
    // A module that still has live objects stays loaded; unloading it would pull code from under them.
    if (m_handle && (!m_canUnloadNow || m_canUnloadNow() == S_OK))
        dlclose(m_handle);
}

bool CModule::Load(const std::string& path, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        if (m_handle)
            dlclose(m_handle);
        m_handle = nullptr;
        return false;
    };
    if (m_handle)
        return fail("a module is already loaded");
    // dlopen looks up a name without a slash in the library search path. The prefix makes it a
    // file in the current directory instead: "filter.so" becomes "./filter.so".
    std::string open = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call;
    // RTLD_LOCAL keeps the module's symbols from being used to resolve libraries loaded later.
    m_handle = dlopen(open.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        return fail("cannot load module '" + path + "': " + (why ? why : "unknown error"));
    }
    m_getClassObject = reinterpret_cast<decltype(m_getClassObject)>(dlsym(m_handle, "DllGetClassObject"));
    m_canUnloadNow = reinterpret_cast<decltype(m_canUnloadNow)>(dlsym(m_handle, "DllCanUnloadNow"));
    m_register = reinterpret_cast<decltype(m_register)>(dlsym(m_handle, "DllRegisterServer"));
    m_unregister = reinterpret_cast<decltype(m_unregister)>(dlsym(m_handle, "DllUnregisterServer"));
    // This is the one entry point a module must have. The others may be null, and the wrappers
    // below answer for them.
    if (!m_getClassObject)
        return fail("module '" + path + "' has no DllGetClassObject entry point");
    m_path = path;
    return true;
}

HRESULT CModule::GetClassObject(REFCLSID clsid, IClassFactory** ppFactory)
{
    if (!ppFactory)
        return E_POINTER;
    *ppFactory = nullptr;
    // Before a successful Load there is no entry point to call.
    if (!m_getClassObject)
        return E_UNEXPECTED;
    return m_getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(ppFactory));
}

HRESULT CModule::CreateInstance(REFCLSID clsid, REFIID riid, void** ppv)
{
    IClassFactory* factory = nullptr;
    HRESULT hr = GetClassObject(clsid, &factory);
    if (FAILED(hr))
        return hr;
    // The factory serves this one call. The null outer object means the instance is not
    // aggregated.
    hr = factory->CreateInstance(nullptr, riid, ppv);
    factory->Release();
    return hr;
}

HRESULT CModule::Register() { return m_register ? m_register() : E_NOTIMPL; }
HRESULT CModule::Unregister() { return m_unregister ? m_unregister() : E_NOTIMPL; }
// Without the export the answer is S_FALSE, meaning not ready to unload, whereas the destructor
// does close a module that lacks it.
HRESULT CModule::CanUnloadNow() { return m_canUnloadNow ? m_canUnloadNow() : S_FALSE; }

// ---- graph -----------------------------------------------------------------------------------------

class CHostGraph final : public IFilterGraph
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IFilterGraph) {
            *ppv = static_cast<IFilterGraph*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_cRef; }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG r = --m_cRef;
        if (r == 0)
            delete this;
        return r;
    }
    STDMETHODIMP AddFilter(IBaseFilter* pFilter, LPCWSTR pName) override
    {
        if (!pFilter)
            return E_POINTER;
        // The filter joins first, so one that refuses is neither referenced nor listed.
        HRESULT hr = pFilter->JoinFilterGraph(this, pName);
        if (FAILED(hr))
            return hr;
        pFilter->AddRef();
        m_filters.push_back(pFilter);
        return S_OK;
    }
    STDMETHODIMP RemoveFilter(IBaseFilter* pFilter) override
    {
        auto it = std::find(m_filters.begin(), m_filters.end(), pFilter);
        if (it == m_filters.end())
            return VFW_E_NOT_FOUND;
        // The list entry goes first and the graph's reference last, because Release may destroy
        // the filter and it must still be alive to be told that it has left the graph.
        m_filters.erase(it);
        pFilter->JoinFilterGraph(nullptr, nullptr);
        pFilter->Release();
        return S_OK;
    }
    STDMETHODIMP EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
    STDMETHODIMP FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
    STDMETHODIMP ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* pmt) override
    {
        if (!out || !in)
            return E_POINTER;
        return out->Connect(in, pmt);
    }
    // Reconnection runs after the current connection step has finished, as a real graph defers it.
    STDMETHODIMP Reconnect(IPin* ppin) override
    {
        if (!ppin)
            return E_POINTER;
        // The reference keeps the pin alive while it is queued. ProcessReconnects gives it back,
        // or the destructor does for requests nobody took.
        ppin->AddRef();
        m_reconnect.push_back(ppin);
        return S_OK;
    }
    STDMETHODIMP Disconnect(IPin* ppin) override { return ppin ? ppin->Disconnect() : E_POINTER; }
    STDMETHODIMP SetDefaultSyncSource() override { return S_OK; }

    // Hands over the pins together with their references and leaves the queue empty, so requests
    // made while these are processed collect in a new list and do not disturb the caller's loop.
    std::vector<IPin*> TakeReconnects() { return std::move(m_reconnect); }
    int ReconnectRequests() const { return static_cast<int>(m_reconnect.size()); }

private:
    // Private, so the graph can end only through Release. The filters in m_filters are not
    // released here; each is expected to have been removed before.
    ~CHostGraph()
    {
        for (IPin* p : m_reconnect)
            p->Release();
    }
    ULONG m_cRef = 1;
    std::vector<IBaseFilter*> m_filters;
    std::vector<IPin*> m_reconnect;
};

// ---- samples and allocator -------------------------------------------------------------------------

class CZeroFillSample final : public CMediaSample, public IMediaSampleZeroFill
{
public:
    using CMediaSample::CMediaSample;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv && riid == IID_IMediaSampleZeroFill) {
            *ppv = static_cast<IMediaSampleZeroFill*>(this);
            // Both interfaces share the single count of CMediaSample, so a reference taken through
            // one may be released through the other.
            CMediaSample::AddRef();
            return S_OK;
        }
        return CMediaSample::QueryInterface(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return CMediaSample::AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return CMediaSample::Release(); }
    STDMETHODIMP_(BOOL) GetZeroFill() override { return m_zeroFill; }
    STDMETHODIMP SetZeroFill(BOOL b) override
    {
        m_zeroFill = b;
        return S_OK;
    }

protected:
    // Samples are reused. Clearing the flag with the rest of the state keeps a silent block from
    // marking the next user's data as silent.
    void Reset() override
    {
        CMediaSample::Reset();
        m_zeroFill = FALSE;
    }

private:
    BOOL m_zeroFill = FALSE;
};

class CHostAllocator final : public CMemAllocator
{
public:
    CHostAllocator(bool zeroFill, HRESULT* phr) : CMemAllocator("Host allocator", nullptr, phr), m_zeroFill(zeroFill) {}

    // A caller that finds no free buffer is counted while it waits for one.
    STDMETHODIMP GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime,
                           DWORD dwFlags) override
    {
        // The first try never waits, which shows whether a buffer is free. VFW_E_TIMEOUT is the
        // answer for none free; other results, and callers that asked not to wait, return at once.
        HRESULT hr = CMemAllocator::GetBuffer(ppBuffer, pStartTime, pEndTime, dwFlags | AM_GBF_NOWAIT);
        if (hr != VFW_E_TIMEOUT || (dwFlags & AM_GBF_NOWAIT))
            return hr;
        {
            std::lock_guard<std::mutex> lock(m_waitMutex);
            ++m_waiting;
        }
        // The count is raised before the call that may block, so a waiter can be seen slightly
        // before it really sleeps. If a buffer comes free in between, the second call simply
        // returns with it.
        m_waitChanged.notify_all();
        hr = CMemAllocator::GetBuffer(ppBuffer, pStartTime, pEndTime, dwFlags);
        {
            std::lock_guard<std::mutex> lock(m_waitMutex);
            --m_waiting;
        }
        return hr;
    }

    bool WaitForWaiter(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_waitMutex);
        // The predicate covers a caller that was already waiting before this call as well as
        // spurious wake-ups. False means the limit passed with nobody waiting.
        return m_waitChanged.wait_for(lock, limit, [this] { return m_waiting > 0; });
    }

protected:
    CMediaSample* NewSample(BYTE* pBuffer, LONG length, HRESULT* phr) override
    {
        if (m_zeroFill)
            return new CZeroFillSample("Host sample", this, phr, pBuffer, length);
        return CMemAllocator::NewSample(pBuffer, length, phr);
    }

private:
    bool m_zeroFill;
    std::mutex m_waitMutex;
    std::condition_variable m_waitChanged;
    int m_waiting = 0;
};

// The reference goes to *pp. The pointer in made is the same object by its concrete class and
// without a reference, so it is good just as long as the interface is held.
HRESULT CreateHostAllocator(bool zeroFill, IMemAllocator** pp, CHostAllocator** made = nullptr)
{
    HRESULT hr = S_OK;
    auto* a = new CHostAllocator(zeroFill, &hr);
    if (made)
        *made = a;
    return a->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(pp));
}

// ---- source ----------------------------------------------------------------------------------------

const CLSID CLSID_HostSource = {0x6a1f0c3e, 0x51b2, 0x4c58, {0x9d, 0x1e, 0x3b, 0x7e, 0x22, 0x90, 0x41, 0x01}};
const CLSID CLSID_HostSink = {0x6a1f0c3e, 0x51b2, 0x4c58, {0x9d, 0x1e, 0x3b, 0x7e, 0x22, 0x90, 0x41, 0x02}};

class CSourcePin final : public CBaseOutputPin
{
public:
    CSourcePin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr)
        : CBaseOutputPin("Host source pin", filter, lock, phr, u"Out")
    {}

    HRESULT CheckMediaType(const CMediaType* pmt) override
    {
        // The source offers exactly one type, set by CFilterHost::Connect, and refuses everything
        // else, so the filter cannot bargain for another input format.
        return (pmt && *pmt == m_type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetMediaType(int pos, CMediaType* pmt) override
    {
        if (pos < 0)
            return E_INVALIDARG;
        if (pos > 0)
            return VFW_S_NO_MORE_ITEMS;
        *pmt = m_type;
        return S_OK;
    }
    HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** ppAlloc) override
    {
        if (!pin || !ppAlloc)
            return E_POINTER;
        // The source always brings its own allocator and does not ask the input pin for one; the
        // pin's requirements still shape the buffers.
        HRESULT hr = CreateHostAllocator(m_zeroFill, ppAlloc);
        if (FAILED(hr))
            return hr;
        // One byte of alignment is the starting value. The result of the next call is ignored, so
        // a pin without requirements leaves these defaults standing.
        ALLOCATOR_PROPERTIES req{0, 0, 1, 0};
        pin->GetAllocatorRequirements(&req);
        if (req.cbAlign <= 0)
            req.cbAlign = 1;
        // The size must be settled before the pin is told, so that it is notified of an allocator
        // whose properties are already set.
        hr = DecideBufferSize(*ppAlloc, &req);
        if (SUCCEEDED(hr))
            hr = pin->NotifyAllocator(*ppAlloc, FALSE);
        // On failure the reference is given back and the pointer cleared, so the caller has
        // nothing to release.
        if (FAILED(hr)) {
            (*ppAlloc)->Release();
            *ppAlloc = nullptr;
        }
        return hr;
    }
    HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* req) override
    {
        ALLOCATOR_PROPERTIES want = *req, actual{};
        // The larger wish wins on both counts: with 2 buffers of 2048 bytes here and a request for
        // 4 of 1024, the result is 4 of 2048.
        want.cBuffers = std::max(want.cBuffers, m_buffers);
        want.cbBuffer = std::max<LONG>(want.cbBuffer, m_blockBytes);
        return alloc->SetProperties(&want, &actual);
    }

    CMediaType m_type;
    LONG m_blockBytes = 0;
    LONG m_buffers = 2;
    bool m_zeroFill = false;
};

class CSourceFilter final : public CBaseFilter
{
public:
    CSourceFilter(HRESULT* phr)
        : CBaseFilter("Host source", nullptr, &m_lock, CLSID_HostSource),
          m_pin(this, &m_lock, phr)
    {}
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
    CSourcePin& Pin() { return m_pin; }

private:
    // Declared ahead of the pin, so the lock exists before the pin is given its address and is
    // destroyed after it.
    CCritSec m_lock;
    CSourcePin m_pin;
};

// ---- sink ------------------------------------------------------------------------------------------

class CSinkPin final : public CBaseInputPin
{
public:
    CSinkPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr)
        : CBaseInputPin("Host sink pin", filter, lock, phr, u"In")
    {}

    HRESULT CheckMediaType(const CMediaType* pmt) override
    {
        // The length test has to pass before the format block may be read as a WAVEFORMATEX.
        if (!pmt || *pmt->Type() != MEDIATYPE_Audio || *pmt->FormatType() != FORMAT_WaveFormatEx ||
            pmt->FormatLength() < sizeof(WAVEFORMATEX))
            return VFW_E_TYPE_NOT_ACCEPTED;
        auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(pmt->Format());
        if (wfx->nBlockAlign == 0)
            return VFW_E_TYPE_NOT_ACCEPTED;
        return S_OK;
    }
    STDMETHODIMP GetAllocator(IMemAllocator** pp) override
    {
        if (!pp)
            return E_POINTER;
        CAutoLock lock(m_pLock);
        // The allocator is made on first demand. The pin keeps one reference in m_pAllocator and
        // the caller gets a second.
        if (!m_pAllocator) {
            HRESULT hr = CreateHostAllocator(m_zeroFill, &m_pAllocator, &m_hostAllocator);
            if (FAILED(hr))
                return hr;
            m_hostInterface = m_pAllocator;
        }
        m_pAllocator->AddRef();
        *pp = m_pAllocator;
        return S_OK;
    }
    // Samples still held go back here; otherwise their references would never be released.
    ~CSinkPin() override { HoldSamples(false); }
    // The allocator upstream uses when it is this pin's own, else null.
    CHostAllocator* OwnAllocator()
    {
        CAutoLock lock(m_pLock);
        return m_pAllocator && m_pAllocator == m_hostInterface ? m_hostAllocator : nullptr;
    }
    void HoldSamples(bool hold)
    {
        // The samples are moved out under the mutex but released after it is dropped. A release
        // can free a buffer and wake a thread waiting for one, and that thread may go on to need
        // this mutex in Receive.
        std::vector<IMediaSample*> released;
        {
            std::lock_guard<std::mutex> lock(m_heldMutex);
            m_hold = hold;
            if (!hold)
                released.swap(m_held);
        }
        for (IMediaSample* sample : released)
            sample->Release();
    }
    STDMETHODIMP Receive(IMediaSample* sample) override
    {
        HRESULT hr = CBaseInputPin::Receive(sample);
        // S_FALSE, the answer while flushing, also stops here, so samples that arrive during a
        // flush are neither stored nor counted.
        if (hr != S_OK)
            return hr;
        // Only a sink that holds its samples locks: a real-time caller streams without waiting here.
        if (m_hold.load(std::memory_order_acquire)) {
            std::lock_guard<std::mutex> lock(m_heldMutex);
            // The flag is read again under the mutex because HoldSamples(false) may have emptied
            // the list since the first read. Without this check a sample could be added afterwards
            // and stay held.
            if (m_hold.load(std::memory_order_relaxed)) {
                // The extra reference keeps the buffer from returning to its allocator. With 2
                // buffers and both held, the next request for one has to wait, which is what
                // WaitForBlockedOutput looks for.
                sample->AddRef();
                m_held.push_back(sample);
            }
        }
        BYTE* p = nullptr;
        sample->GetPointer(&p);
        const LONG n = sample->GetActualDataLength();
        bool silent = false;
        IMediaSampleZeroFill* zf = nullptr;
        // The zero-fill interface is optional. A sample without it counts as ordinary data.
        if (SUCCEEDED(sample->QueryInterface(IID_IMediaSampleZeroFill, reinterpret_cast<void**>(&zf)))) {
            silent = zf->GetZeroFill() != FALSE;
            zf->Release();
        }
        if (n > 0) {
            // For a silent sample the buffer contents are ignored and n zero bytes are stored, so
            // the output keeps its full length.
            if (silent || !p)
                m_output.insert(m_output.end(), static_cast<size_t>(n), BYTE{0});
            else
                m_output.insert(m_output.end(), p, p + n);
        }
        ++m_samples;
        return S_OK;
    }
    STDMETHODIMP EndOfStream() override
    {
        // End of stream is just counted, so a caller can check how many times the filter passed it
        // on.
        ++m_eos;
        return S_OK;
    }

    std::vector<BYTE> m_output;
    int m_samples = 0;
    int m_eos = 0;
    bool m_zeroFill = false;

private:
    // The allocator this pin made, valid while m_pAllocator is still that one (compared by address only).
    CHostAllocator* m_hostAllocator = nullptr;
    IMemAllocator* m_hostInterface = nullptr;
    std::mutex m_heldMutex;
    std::atomic<bool> m_hold{false};
    std::vector<IMediaSample*> m_held;
};

class CSinkFilter final : public CBaseFilter
{
public:
    CSinkFilter(HRESULT* phr) : CBaseFilter("Host sink", nullptr, &m_lock, CLSID_HostSink), m_pin(this, &m_lock, phr) {}
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
    CSinkPin& Pin() { return m_pin; }

private:
    CCritSec m_lock;
    CSinkPin m_pin;
};

// ---- host ------------------------------------------------------------------------------------------

CFilterHost::CFilterHost() : CFilterHost(Options{}) {}

CFilterHost::CFilterHost(const Options& options) : m_options(options)
{
    HRESULT hr = S_OK;
    m_graph = new CHostGraph();
    m_source = new CSourceFilter(&hr);
    // The host holds the source and the sink by their concrete classes and takes a reference on
    // each, which the destructor gives back with NonDelegatingRelease.
    m_source->NonDelegatingAddRef();
    m_sink = new CSinkFilter(&hr);
    m_sink->NonDelegatingAddRef();
    m_source->Pin().m_zeroFill = options.zeroFillSamples;
    // At least one buffer is needed to deliver anything, so an option of 0 or less becomes 1.
    m_source->Pin().m_buffers = std::max<LONG>(1, options.buffers);
    m_sink->Pin().m_zeroFill = options.zeroFillSamples;
    m_graph->AddFilter(m_source, u"Source");
    m_graph->AddFilter(m_sink, u"Sink");
}

CFilterHost::~CFilterHost()
{
    // The filter is stopped and disconnected while source and sink still exist. The graph goes
    // last because the removals need it.
    ReleaseAll();
    m_graph->RemoveFilter(m_source);
    m_graph->RemoveFilter(m_sink);
    m_source->NonDelegatingRelease();
    m_sink->NonDelegatingRelease();
    m_graph->Release();
}

void CFilterHost::ReleaseAll()
{
    // Streaming and connections end before the pin references are dropped, since Disconnect still
    // uses m_filterIn and m_filterOut.
    if (m_filter) {
        Stop();
        Disconnect();
    }
    if (m_params)
        m_params->Release();
    if (m_paramInfo)
        m_paramInfo->Release();
    if (m_filterIn)
        m_filterIn->Release();
    if (m_filterOut)
        m_filterOut->Release();
    m_params = nullptr;
    m_paramInfo = nullptr;
    m_filterIn = m_filterOut = nullptr;
    if (m_filter) {
        m_graph->RemoveFilter(m_filter);
        m_filter->Release();
        m_filter = nullptr;
    }
}

HRESULT CFilterHost::CreateFilter(CModule& module, REFCLSID clsid)
{
    IBaseFilter* filter = nullptr;
    HRESULT hr = module.CreateInstance(clsid, IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    if (FAILED(hr))
        return hr;
    hr = AttachFilter(filter);
    // AttachFilter took a reference of its own, so the one from creation is dropped whether
    // attaching worked or not.
    filter->Release();
    return hr;
}

HRESULT CFilterHost::AttachFilter(IBaseFilter* filter)
{
    if (!filter)
        return E_POINTER;
    // An earlier filter is let go completely first. If a later step fails, m_filter stays set and
    // the next ReleaseAll cleans up after it.
    ReleaseAll();
    filter->AddRef();
    m_filter = filter;
    HRESULT hr = m_graph->AddFilter(filter, u"Filter");
    if (FAILED(hr))
        return hr;
    hr = FindPins();
    if (FAILED(hr))
        return hr;
    // Both interfaces are optional. By COM rules a failed query leaves a null pointer, which
    // MediaParams and MediaParamInfo then return.
    filter->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&m_params));
    filter->QueryInterface(IID_IMediaParamInfo, reinterpret_cast<void**>(&m_paramInfo));
    return S_OK;
}

HRESULT CFilterHost::QueryFilter(REFIID riid, void** ppv) const
{
    if (!m_filter)
        return E_UNEXPECTED;
    return m_filter->QueryInterface(riid, ppv);
}

HRESULT CFilterHost::FindPins()
{
    IEnumPins* pins = nullptr;
    HRESULT hr = m_filter->EnumPins(&pins);
    if (FAILED(hr))
        return hr;
    IPin* pin = nullptr;
    ULONG got = 0;
    while (pins->Next(1, &pin, &got) == S_OK && got == 1) {
        PIN_DIRECTION dir;
        if (SUCCEEDED(pin->QueryDirection(&dir))) {
            // The first pin of each direction is kept along with the reference Next gave it, which
            // is why the loop continues past Release. Further pins of that direction are released.
            IPin*& slot = dir == PINDIR_INPUT ? m_filterIn : m_filterOut;
            if (!slot) {
                slot = pin;
                continue;
            }
        }
        pin->Release();
    }
    pins->Release();
    // A filter without both an input and an output pin cannot be hosted.
    return (m_filterIn && m_filterOut) ? S_OK : VFW_E_NOT_FOUND;
}

HRESULT CFilterHost::ProcessReconnects()
{
    HRESULT result = S_OK;
    for (IPin* pin : m_graph->TakeReconnects()) {
        IPin* peer = nullptr;
        if (SUCCEEDED(pin->ConnectedTo(&peer)) && peer) {
            PIN_DIRECTION dir;
            pin->QueryDirection(&dir);
            // In DirectShow each pin clears its own side of a connection, so both have to be told.
            pin->Disconnect();
            peer->Disconnect();
            // A connection is made from the output pin, whichever end asked for it. The null type
            // lets the two pins negotiate afresh.
            HRESULT hr = dir == PINDIR_OUTPUT ? pin->Connect(peer, nullptr) : peer->Connect(pin, nullptr);
            // The first failure is reported, but the loop goes on so that every queued pin is
            // still handled and released.
            if (FAILED(hr) && SUCCEEDED(result))
                result = hr;
            peer->Release();
        }
        pin->Release();
    }
    return result;
}

HRESULT CFilterHost::Connect(const CAudioFormat& format, LONG blockFrames)
{
    if (!m_filter)
        return E_UNEXPECTED;
    if (blockFrames <= 0 || format.BlockAlign() == 0)
        return E_INVALIDARG;
    Disconnect();
    m_format = format;
    m_blockFrames = blockFrames;
    CSourcePin& src = m_source->Pin();
    src.m_type = format.ToMediaType();
    // This becomes the least buffer size in DecideBufferSize: 512 frames with a BlockAlign() of 4
    // need 2048 bytes.
    src.m_blockBytes = blockFrames * format.BlockAlign();
    // The input side comes first, because a transform filter usually derives its output types from
    // its input type. Reconnects requested on the way are finished before the output side is
    // joined.
    HRESULT hr = src.Connect(m_filterIn, &src.m_type);
    if (SUCCEEDED(hr))
        hr = ProcessReconnects();
    if (FAILED(hr)) {
        Disconnect();
        return hr;
    }
    hr = m_filterOut->Connect(&m_sink->Pin(), nullptr);
    if (SUCCEEDED(hr))
        hr = ProcessReconnects();
    if (FAILED(hr)) {
        Disconnect();
        return hr;
    }
    m_connected = true;
    // A new connection starts a new stream: the first sample is marked as a discontinuity and the
    // sample times begin at 0 again.
    m_discontinuity = true;
    m_framesPushed = 0;
    return S_OK;
}

HRESULT CFilterHost::Disconnect()
{
    if (!m_filter)
        return S_FALSE;
    // DirectShow pins refuse to disconnect while their filter is active, so everything is stopped
    // first.
    Stop();
    m_source->Pin().Disconnect();
    m_sink->Pin().Disconnect();
    if (m_filterIn)
        m_filterIn->Disconnect();
    if (m_filterOut)
        m_filterOut->Disconnect();
    m_connected = false;
    return S_OK;
}

const CMediaType& CFilterHost::OutputType() const { return m_sink->Pin().CurrentMediaType(); }

WORD CFilterHost::OutputBlockAlign() const
{
    const CMediaType& mt = OutputType();
    // With no WAVEFORMATEX to read, as before a connection, the answer is 0; callers must not
    // divide by it unchecked.
    if (mt.FormatLength() < sizeof(WAVEFORMATEX))
        return 0;
    return reinterpret_cast<const WAVEFORMATEX*>(mt.Format())->nBlockAlign;
}

HRESULT CFilterHost::Pause()
{
    if (!m_filter)
        return E_UNEXPECTED;
    // Filters start from the sink back to the source, so each is ready before the one ahead of it
    // can send samples. A failure ends the sequence and leaves those already changed in their new
    // state.
    HRESULT hr = m_sink->Pause();
    if (SUCCEEDED(hr))
        hr = m_filter->Pause();
    if (SUCCEEDED(hr))
        hr = m_source->Pause();
    return hr;
}

HRESULT CFilterHost::Run()
{
    if (!m_filter)
        return E_UNEXPECTED;
    HRESULT hr = m_sink->Run(0);
    if (SUCCEEDED(hr))
        hr = m_filter->Run(0);
    if (SUCCEEDED(hr))
        hr = m_source->Run(0);
    return hr;
}

HRESULT CFilterHost::Stop()
{
    if (!m_filter)
        return E_UNEXPECTED;
    // The source stops first so that nothing new enters the filter. All three are stopped even
    // when one fails, and the first failure is the one returned.
    HRESULT hr = m_source->Stop();
    HRESULT h2 = m_filter->Stop();
    HRESULT h3 = m_sink->Stop();
    if (FAILED(h2) && SUCCEEDED(hr))
        hr = h2;
    if (FAILED(h3) && SUCCEEDED(hr))
        hr = h3;
    return hr;
}

HRESULT CFilterHost::Push(const void* data, LONG frames)
{
    if (!m_connected)
        return VFW_E_NOT_CONNECTED;
    if (frames < 0 || (!data && frames > 0))
        return E_INVALIDARG;
    const WORD align = m_format.BlockAlign();
    const BYTE* p = static_cast<const BYTE*>(data);
    CSourcePin& src = m_source->Pin();
    while (frames > 0) {
        // Longer input is cut into blocks: 1000 frames with a block of 512 go out as 512 and 488.
        const LONG n = std::min(frames, m_blockFrames);
        IMediaSample* sample = nullptr;
        // No flags are given, so this waits while all source buffers are in use.
        HRESULT hr = src.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
        if (FAILED(hr))
            return hr;
        BYTE* dst = nullptr;
        sample->GetPointer(&dst);
        std::memcpy(dst, p, static_cast<size_t>(n) * align);
        sample->SetActualDataLength(n * align);
        // Times are in units of 100 ns and come from the total frame count, so rounding never adds
        // up. At 44100 Hz blocks of 512 frames end at 116099 and 232199; adding the rounded length
        // twice would give 232198. Each stop equals the next start.
        REFERENCE_TIME start = m_framesPushed * 10000000LL / m_format.rate;
        REFERENCE_TIME stop = (m_framesPushed + n) * 10000000LL / m_format.rate;
        sample->SetTime(&start, &stop);
        sample->SetSyncPoint(TRUE);
        sample->SetDiscontinuity(m_discontinuity ? TRUE : FALSE);
        hr = src.Deliver(sample);
        sample->Release();
        if (FAILED(hr))
            return hr;
        // Cleared once a block has been delivered, so after a failure the next attempt still
        // carries the mark.
        m_discontinuity = false;
        m_framesPushed += n;
        p += static_cast<size_t>(n) * align;
        frames -= n;
    }
    return S_OK;
}

HRESULT CFilterHost::EndOfStream()
{
    if (!m_connected)
        return VFW_E_NOT_CONNECTED;
    return m_source->Pin().DeliverEndOfStream();
}

HRESULT CFilterHost::BeginFlush()
{
    if (!m_connected)
        return VFW_E_NOT_CONNECTED;
    return m_source->Pin().DeliverBeginFlush();
}

HRESULT CFilterHost::EndFlush()
{
    if (!m_connected)
        return VFW_E_NOT_CONNECTED;
    // The stream is broken by the flush, so the next sample is marked. The frame count is kept,
    // and sample times go on from where they were.
    m_discontinuity = true;
    return m_source->Pin().DeliverEndFlush();
}

HRESULT CFilterHost::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    if (!m_connected)
        return VFW_E_NOT_CONNECTED;
    return m_source->Pin().DeliverNewSegment(start, stop, rate);
}

void CFilterHost::HoldOutputSamples(bool hold) { m_sink->Pin().HoldSamples(hold); }

bool CFilterHost::WaitForBlockedOutput(std::chrono::milliseconds limit)
{
    CHostAllocator* allocator = m_sink->Pin().OwnAllocator();
    // Waiting can be seen just in the sink's own allocator. If the filter uses another one, the
    // answer is false at once.
    return allocator && allocator->WaitForWaiter(limit);
}

const std::vector<BYTE>& CFilterHost::Output() const { return m_sink->Pin().m_output; }
void CFilterHost::ClearOutput() { m_sink->Pin().m_output.clear(); }
// Reserving ahead keeps Receive from reallocating while it appends, up to this many bytes.
// ClearOutput empties the vector but leaves the sample and end-of-stream counts as they are.
void CFilterHost::ReserveOutput(size_t bytes) { m_sink->Pin().m_output.reserve(bytes); }
int CFilterHost::EndOfStreamCount() const { return m_sink->Pin().m_eos; }
int CFilterHost::SamplesReceived() const { return m_sink->Pin().m_samples; }

IMediaParams* CFilterHost::MediaParams() { return m_params; }
IMediaParamInfo* CFilterHost::MediaParamInfo() { return m_paramInfo; }

LONG CFilterHost::FindParam(const std::string& label)
{
    if (!m_paramInfo)
        return -1;
    DWORD count = 0;
    if (FAILED(m_paramInfo->GetParamCount(&count)))
        return -1;
    for (DWORD i = 0; i < count; ++i) {
        MP_PARAMINFO info{};
        // A parameter that cannot be read is skipped. The first one with the label wins, and -1
        // means none was found.
        if (FAILED(m_paramInfo->GetParamInfo(i, &info)))
            continue;
        if (WideToUtf8(info.szLabel, static_cast<int>(std::char_traits<char16_t>::length(info.szLabel) < 32
                                                          ? std::char_traits<char16_t>::length(info.szLabel)
                                                          : 32)) == label)
            return static_cast<LONG>(i);
    }
    return -1;
}

HRESULT CFilterHost::SaveState(std::vector<BYTE>& bytes, BOOL clearDirty)
{
    bytes.clear();
    IPersistStream* persist = nullptr;
    HRESULT hr = QueryFilter(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (FAILED(hr))
        return hr;
    IStream* stream = nullptr;
    // With TRUE the memory belongs to the stream and is freed on its last release.
    hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (SUCCEEDED(hr))
        hr = persist->Save(stream, clearDirty);
    if (SUCCEEDED(hr)) {
        STATSTG stat{};
        stream->Stat(&stat, STATFLAG_NONAME);
        bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
        LARGE_INTEGER zero{};
        // Save leaves the position at the end, so reading has to start again from the beginning.
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        ULONG got = 0;
        if (!bytes.empty())
            stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
        // Cut down to what was really read, so the vector never ends in bytes that did not come
        // from the stream.
        bytes.resize(got);
    }
    if (stream)
        stream->Release();
    persist->Release();
    return hr;
}

HRESULT CFilterHost::LoadState(const std::vector<BYTE>& bytes)
{
    IPersistStream* persist = nullptr;
    HRESULT hr = QueryFilter(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (FAILED(hr))
        return hr;
    IStream* stream = nullptr;
    hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    // Empty input skips the write and gives the filter an empty stream; its Load decides whether
    // that is acceptable.
    if (SUCCEEDED(hr) && !bytes.empty())
        hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    if (SUCCEEDED(hr)) {
        LARGE_INTEGER zero{};
        // Without going back to the start, Load would begin reading behind the bytes just written.
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        hr = persist->Load(stream);
    }
    if (stream)
        stream->Release();
    persist->Release();
    return hr;
}

} // namespace DirectShowHost
