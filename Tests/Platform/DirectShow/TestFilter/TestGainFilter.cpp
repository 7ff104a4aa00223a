// A small audio filter module for the platform tests: it applies a gain ("Gain", 0..1 maps to 0..2,
// neutral 0.5) and a mute switch to PCM 16-bit and IEEE float 32-bit audio (plain or extensible, one
// or two channels), follows envelopes at block starts, and keeps its two values in its state stream.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/COM/CodePage.h"
#include "Platform/DirectShow/ClassFactory.h"
#include "Platform/DirectShow/MediaParams.h"
#include "Platform/DirectShow/PersistStream.h"
#include "Platform/DirectShow/Pin.h"
#include "Platform/DirectShow/PosPassThru.h"
#include "Platform/Registry/Registry.h"

// {B3C6F1A0-3E55-4C1B-9A77-5D2E0F1C7A21}
DEFINE_GUID(CLSID_TestGainFilter, 0xB3C6F1A0, 0x3E55, 0x4C1B, 0x9A, 0x77, 0x5D, 0x2E, 0x0F, 0x1C, 0x7A, 0x21);

namespace {

const WCHAR kName[] = u"ZeltoMix Test Gain";
const char kDescription[] = "ZeltoMix Test Gain";

// Both pins' types rest on this test, the output by having to equal the input's type, so Process
// can read the format block without checking it again.
bool IsAcceptedFormat(const CMediaType* mt)
{
    // The length test has to come before the cast below, since a shorter block would be read past
    // its end.
    if (!mt || *mt->Type() != MEDIATYPE_Audio || *mt->FormatType() != FORMAT_WaveFormatEx ||
        mt->IsTemporalCompressed() || mt->FormatLength() < sizeof(WAVEFORMATEX))
        return false;
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt->Format());
    if (wfx->nChannels < 1 || wfx->nChannels > 2)
        return false;
    // Ties the frame size to the sample size: 16-bit stereo needs 2 * (16 / 8) = 4, mono float 1 *
    // (32 / 8) = 4. Packed 24-bit stereo gets through here with 6 and is turned down by the last
    // test.
    if (wfx->nBlockAlign != wfx->nChannels * (wfx->wBitsPerSample / 8))
        return false;
    WORD tag = wfx->wFormatTag;
    // An extensible format keeps its real coding in SubFormat. It is mapped back to the plain tag,
    // so that one final test serves both layouts; the longer structure needs its own length check
    // first.
    if (tag == WAVE_FORMAT_EXTENSIBLE) {
        if (mt->FormatLength() < sizeof(WAVEFORMATEXTENSIBLE))
            return false;
        const auto* ext = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(mt->Format());
        if (ext->SubFormat == KSDATAFORMAT_SUBTYPE_PCM)
            tag = WAVE_FORMAT_PCM;
        else if (ext->SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT)
            tag = WAVE_FORMAT_IEEE_FLOAT;
        else
            return false;
    }
    return (tag == WAVE_FORMAT_PCM && wfx->wBitsPerSample == 16) ||
           (tag == WAVE_FORMAT_IEEE_FLOAT && wfx->wBitsPerSample == 32);
}

class CGainFilter;

// Takes samples and stream events from upstream. Samples go to the filter's Process; end of
// stream, flushes and new segments are passed to the output pin from here.
class CGainInputPin final : public CBaseInputPin
{
public:
    CGainInputPin(CGainFilter* filter, CCritSec* lock, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* mt) override
    {
        return IsAcceptedFormat(mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    STDMETHODIMP Receive(IMediaSample* sample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
    // Hands out the pointer without adding a reference, so a caller uses it at once and does not
    // release it. DecideBufferSize allows for null.
    IMemAllocator* Allocator() const { return m_pAllocator; }

private:
    // Not reference counted: the pin is a member of the filter, so the filter outlives it.
    CGainFilter* m_owner;
};

// Offers downstream exactly the type the input is connected with, and answers seeking through a
// helper that passes requests upstream by way of the input pin.
class CGainOutputPin final : public CBaseOutputPin
{
public:
    CGainOutputPin(CGainFilter* filter, CCritSec* lock, HRESULT* phr);
    ~CGainOutputPin() override
    {
        if (m_passThru)
            m_passThru->Release();
    }
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckMediaType(const CMediaType* mt) override;
    HRESULT GetMediaType(int pos, CMediaType* mt) override;
    HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* props) override;

private:
    CGainFilter* m_owner;
    // Made on the first request for IMediaSeeking and kept until the destructor releases it; null
    // until then.
    IUnknown* m_passThru = nullptr;
};

// One automatable value: its fixed description, its present value and the envelope segments
// waiting to drive it.
struct Param
{
    MP_PARAMINFO info;
    // Written by SetParam, by a loaded state and by ApplyEnvelopes alike. An envelope's result is
    // therefore also what GetParam reports and what the state stream saves.
    float value;
    // Kept sorted by rtStart, which ApplyEnvelopes relies on to find the latest segment begun.
    std::vector<MP_ENVELOPE_SEGMENT> segments;
};

class CGainFilter final : public CBaseFilter, public CPersistStream, public IMediaParams, public IMediaParamInfo
{
public:
    CGainFilter(LPUNKNOWN outer, HRESULT* phr)
        : CBaseFilter("Test gain", outer, &m_lock, CLSID_TestGainFilter),
          CPersistStream(outer, phr),
          m_in(this, &m_lock, phr),
          m_out(this, &m_lock, phr)
    {
        // The order of these two calls fixes the indexes: 0 is the gain and 1 the mute, as Process
        // and the state stream use them. Swapping them would also change the meaning of states
        // already saved.
        AddParam(u"Gain", MPT_FLOAT, MP_CAPS_CURVE_JUMP | MP_CAPS_CURVE_LINEAR, 0.5f);
        AddParam(u"Mute", MPT_BOOL, MP_CAPS_CURVE_JUMP, 0.0f);
    }

    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* phr) { return new CGainFilter(outer, phr); }

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // The filter has several COM bases, each with its own interface pointer, so the cast picks
        // the right one before it is handed out.
        if (riid == IID_IPersistStream)
            return GetInterface(static_cast<IPersistStream*>(this), ppv);
        if (riid == IID_IMediaParams)
            return GetInterface(static_cast<IMediaParams*>(this), ppv);
        if (riid == IID_IMediaParamInfo)
            return GetInterface(static_cast<IMediaParamInfo*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }

    int GetPinCount() override { return 2; }
    // The two pins are different classes, so one side is cast to give the expression a common
    // type. An index other than 0 or 1 yields null.
    CBasePin* GetPin(int n) override { return n == 0 ? static_cast<CBasePin*>(&m_in) : n == 1 ? &m_out : nullptr; }
    LPAMOVIESETUP_FILTER GetSetupData() override;
    // Both the filter base and the persistence base bring in GetClassID; this single override
    // answers for the two.
    STDMETHODIMP GetClassID(CLSID* clsid) override { return CBaseFilter::GetClassID(clsid); }

    // CPersistStream: two floats.
    int SizeMax() override { return 8; }
    HRESULT WriteToStream(IStream* stream) override
    {
        // Holds the lock so that the gain and mute written belong to the same moment.
        CAutoLock lock(&m_lock);
        float v[2] = {m_params[0].value, m_params[1].value};
        ULONG written = 0;
        HRESULT hr = stream->Write(v, sizeof v, &written);
        return SUCCEEDED(hr) && written == sizeof v ? S_OK : E_FAIL;
    }
    HRESULT ReadFromStream(IStream* stream) override
    {
        float v[2];
        ULONG got = 0;
        HRESULT hr = stream->Read(v, sizeof v, &got);
        if (FAILED(hr) || got != sizeof v)
            return E_FAIL;
        // Both values are checked before either is stored, so a bad stream leaves the present
        // settings alone. Written as a negated range test, the condition also rejects NaN, for
        // which each comparison is false.
        for (float x : v)
            if (!(x >= 0.0f && x <= 1.0f))
                return E_FAIL;
        CAutoLock lock(&m_lock);
        m_params[0].value = v[0];
        m_params[1].value = v[1];
        return S_OK;
    }

    // IMediaParamInfo
    STDMETHODIMP GetParamCount(DWORD* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<DWORD>(m_params.size());
        return S_OK;
    }
    STDMETHODIMP GetParamInfo(DWORD i, MP_PARAMINFO* info) override
    {
        // No lock here: the list's length and the descriptions do not change after construction,
        // only values and segments do.
        if (i >= m_params.size())
            return E_INVALIDARG;
        if (!info)
            return E_POINTER;
        *info = m_params[i].info;
        return S_OK;
    }
    STDMETHODIMP GetParamText(DWORD i, WCHAR** text) override
    {
        if (i >= m_params.size())
            return E_INVALIDARG;
        if (!text)
            return E_POINTER;
        const std::u16string label = m_params[i].info.szLabel;
        // Room for the label, its terminator and two more zeros: "Gain" takes 4 + 3 = 7
        // characters. The block comes from the COM task allocator, so the caller frees it with
        // CoTaskMemFree.
        auto* p = static_cast<WCHAR*>(CoTaskMemAlloc((label.size() + 3) * sizeof(WCHAR)));
        if (!p)
            return E_OUTOFMEMORY;
        std::memcpy(p, label.c_str(), (label.size() + 1) * sizeof(WCHAR));
        p[label.size() + 1] = 0;
        p[label.size() + 2] = 0;
        *text = p;
        return S_OK;
    }
    STDMETHODIMP GetNumTimeFormats(DWORD* n) override
    {
        if (!n)
            return E_POINTER;
        *n = 1;
        return S_OK;
    }
    STDMETHODIMP GetSupportedTimeFormat(DWORD i, GUID* g) override
    {
        if (!g)
            return E_POINTER;
        if (i != 0)
            return E_INVALIDARG;
        *g = GUID_TIME_REFERENCE;
        return S_OK;
    }
    STDMETHODIMP GetCurrentTimeFormat(GUID* g, MP_TIMEDATA*) override
    {
        if (!g)
            return E_POINTER;
        *g = GUID_TIME_REFERENCE;
        return S_OK;
    }

    // IMediaParams
    STDMETHODIMP GetParam(DWORD i, MP_DATA* v) override
    {
        if (i >= m_params.size())
            return E_INVALIDARG;
        if (!v)
            return E_POINTER;
        CAutoLock lock(&m_lock);
        *v = m_params[i].value;
        return S_OK;
    }
    STDMETHODIMP SetParam(DWORD i, MP_DATA v) override
    {
        if (i >= m_params.size())
            return E_INVALIDARG;
        // std::clamp would let NaN through, and it would then reach the samples as the gain.
        if (std::isnan(v))
            return E_INVALIDARG;
        CAutoLock lock(&m_lock);
        // Out-of-range values are pulled to the nearest limit instead of being refused: 1.7 is
        // stored as 1. The value lasts until a timed block finds a segment already begun, whose
        // value then replaces it.
        m_params[i].value = std::clamp(v, 0.0f, 1.0f);
        return S_OK;
    }
    STDMETHODIMP AddEnvelope(DWORD i, DWORD count, MP_ENVELOPE_SEGMENT* segs) override
    {
        if (i != DWORD_ALL && i >= m_params.size())
            return E_INVALIDARG;
        // Tested before the pointer, so an empty list may come with a null pointer.
        if (count == 0)
            return S_OK;
        if (!segs)
            return E_POINTER;
        CAutoLock lock(&m_lock);
        for (size_t k = 0; k < m_params.size(); ++k) {
            if (i != DWORD_ALL && k != i)
                continue;
            auto& s = m_params[k].segments;
            s.insert(s.end(), segs, segs + count);
            // Sorted again after each addition, because new segments may start before those
            // already held.
            std::sort(s.begin(), s.end(), [](auto& a, auto& b) { return a.rtStart < b.rtStart; });
        }
        return S_OK;
    }
    STDMETHODIMP FlushEnvelope(DWORD i, REFERENCE_TIME start, REFERENCE_TIME end) override
    {
        if ((i != DWORD_ALL && i >= m_params.size()) || start > end)
            return E_INVALIDARG;
        CAutoLock lock(&m_lock);
        for (size_t k = 0; k < m_params.size(); ++k) {
            if (i != DWORD_ALL && k != i)
                continue;
            auto& s = m_params[k].segments;
            // Removes whole segments that overlap the span; none is trimmed. Flushing 10 to 20
            // drops a segment from 5 to 11, but keeps those from 0 to 10 and from 20 to 30, which
            // only touch it.
            s.erase(std::remove_if(s.begin(), s.end(), [&](auto& g) { return g.rtStart < end && g.rtEnd > start; }),
                    s.end());
        }
        return S_OK;
    }
    STDMETHODIMP SetTimeFormat(GUID format, MP_TIMEDATA) override
    {
        return format == GUID_TIME_REFERENCE ? S_OK : E_INVALIDARG;
    }

    // Handles one input sample from check to delivery under the filter's lock, so a parameter set
    // from another thread takes effect between blocks, not within one.
    HRESULT Process(IMediaSample* in)
    {
        CAutoLock lock(&m_lock);
        HRESULT hr = m_in.CheckStreaming();
        // Compares with S_OK rather than testing for failure, because a success code such as
        // S_FALSE also means the sample is not to be processed.
        if (hr != S_OK)
            return hr;
        const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(m_in.CurrentMediaType().Format());
        REFERENCE_TIME start = 0, stop = 0;
        const bool timed = SUCCEEDED(in->GetTime(&start, &stop));
        // Must come before the gain is worked out below. A sample without a time leaves the values
        // as they stand, since there is no point on the envelopes to look up.
        if (timed)
            ApplyEnvelopes(start);
        IMediaSample* out = nullptr;
        hr = m_out.GetDeliveryBuffer(&out, nullptr, nullptr, 0);
        if (FAILED(hr))
            return hr;
        BYTE* src = nullptr;
        BYTE* dst = nullptr;
        in->GetPointer(&src);
        out->GetPointer(&dst);
        // Limited to the output buffer's size, so the loops cannot write past its end.
        const LONG bytes = std::min(in->GetActualDataLength(), out->GetSize());
        // Counts single samples, not frames. Both channels get the same gain, so interleaved
        // stereo is treated as one run.
        const LONG samples = bytes / (wfx->wBitsPerSample / 8);
        // One gain holds for the whole block. A value of 0.5 gives 2 * 0.5 = 1, 0.25 gives 0.5 and
        // 1 gives 2; a mute value from 0.5 up gives 0.
        const float gain = m_params[1].value >= 0.5f ? 0.0f : 2.0f * m_params[0].value;
        if (wfx->wBitsPerSample == 16) {
            for (LONG k = 0; k < samples; ++k) {
                int16_t v;
                // Copied through a local variable, which asks no alignment of the buffers;
                // DecideBufferSize may settle for an alignment of 1.
                std::memcpy(&v, src + 2 * k, 2);
                // Limits before converting back: 20000 at gain 2 is 40000 and becomes 32767
                // instead of overflowing. At gain 1 the value comes back unchanged, as a float
                // holds 16-bit integers exactly.
                float x = std::clamp(v * gain, -32768.0f, 32767.0f);
                v = static_cast<int16_t>(std::lrint(x));
                std::memcpy(dst + 2 * k, &v, 2);
            }
        } else {
            for (LONG k = 0; k < samples; ++k) {
                float v;
                std::memcpy(&v, src + 4 * k, 4);
                // Float samples are not limited: 0.8 at gain 2 leaves as 1.6.
                v *= gain;
                std::memcpy(dst + 4 * k, &v, 4);
            }
        }
        out->SetActualDataLength(bytes);
        if (timed)
            out->SetTime(&start, &stop);
        // The "no" answer, S_FALSE, is itself a success code, so only a comparison with S_OK tells
        // the two apart.
        out->SetDiscontinuity(in->IsDiscontinuity() == S_OK);
        out->SetSyncPoint(in->IsSyncPoint() == S_OK);
        hr = m_out.Deliver(out);
        // Gives up the reference that GetDeliveryBuffer handed over, whether or not delivery
        // succeeded.
        out->Release();
        return hr;
    }

    CGainInputPin& In() { return m_in; }
    CGainOutputPin& Out() { return m_out; }

private:
    void AddParam(const char16_t* label, MP_TYPE type, MP_CAPS caps, float neutral)
    {
        // Zeroed first, so the fields not set below, such as the unit text, are empty.
        Param p{};
        p.info.mpType = type;
        p.info.mopCaps = caps;
        p.info.mpdMinValue = 0.0f;
        p.info.mpdMaxValue = 1.0f;
        p.info.mpdNeutralValue = neutral;
        std::u16string l = label;
        // Copies the terminator too. The label and its terminator must fit szLabel, as no length
        // is checked; the two in use take five characters each.
        std::memcpy(p.info.szLabel, l.c_str(), (l.size() + 1) * sizeof(WCHAR));
        p.value = neutral;
        m_params.push_back(p);
    }
    // The value at time t: inside a segment its curve, after it its end value, before all unchanged.
    void ApplyEnvelopes(REFERENCE_TIME t)
    {
        for (auto& p : m_params) {
            const MP_ENVELOPE_SEGMENT* seg = nullptr;
            // The list is sorted by start, so the last match is the latest segment begun, and it
            // wins where segments overlap.
            for (auto& s : p.segments)
                if (s.rtStart <= t)
                    seg = &s;
            if (!seg)
                continue;
            // The second test covers a segment of no length, which takes its end value and never
            // reaches the division below.
            if (t >= seg->rtEnd || seg->rtEnd == seg->rtStart) {
                p.value = seg->valEnd;
            } else if (seg->iCurve == MP_CURVE_JUMP) {
                p.value = seg->valStart;
            } else {
                // The share of the segment already passed. From 0 to 10,000,000 with values 0.2 to
                // 0.6, time 2,500,000 gives x = 0.25 and a value of 0.2 + 0.25 * 0.4 = 0.3.
                double x = double(t - seg->rtStart) / double(seg->rtEnd - seg->rtStart);
                p.value = static_cast<float>(seg->valStart + x * (seg->valEnd - seg->valStart));
            }
        }
    }

    // Declared ahead of the pins, which are given its address: members are built in this order and
    // destroyed in reverse, so the lock outlasts them.
    CCritSec m_lock;
    CGainInputPin m_in;
    CGainOutputPin m_out;
    std::vector<Param> m_params;
};

CGainInputPin::CGainInputPin(CGainFilter* filter, CCritSec* lock, HRESULT* phr)
    : CBaseInputPin("Gain input", filter, lock, phr, u"Input"),
      m_owner(filter)
{}

STDMETHODIMP CGainInputPin::Receive(IMediaSample* sample)
{
    if (!sample)
        return E_POINTER;
    return m_owner->Process(sample);
}

STDMETHODIMP CGainInputPin::EndOfStream()
{
    CAutoLock lock(m_pLock);
    // With nothing connected downstream there is no one to tell, and the end of stream counts as
    // handled.
    return m_owner->Out().IsConnected() ? m_owner->Out().DeliverEndOfStream() : S_OK;
}

STDMETHODIMP CGainInputPin::BeginFlush()
{
    CAutoLock lock(m_pLock);
    if (m_owner->Out().IsConnected()) {
        HRESULT hr = m_owner->Out().DeliverBeginFlush();
        if (FAILED(hr))
            return hr;
    }
    return CBaseInputPin::BeginFlush();
}

STDMETHODIMP CGainInputPin::EndFlush()
{
    CAutoLock lock(m_pLock);
    if (m_owner->Out().IsConnected()) {
        HRESULT hr = m_owner->Out().DeliverEndFlush();
        if (FAILED(hr))
            return hr;
    }
    return CBaseInputPin::EndFlush();
}

STDMETHODIMP CGainInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    CAutoLock lock(m_pLock);
    if (m_owner->Out().IsConnected())
        m_owner->Out().DeliverNewSegment(start, stop, rate);
    return CBaseInputPin::NewSegment(start, stop, rate);
}

CGainOutputPin::CGainOutputPin(CGainFilter* filter, CCritSec* lock, HRESULT* phr)
    : CBaseOutputPin("Gain output", filter, lock, phr, u"Output"),
      m_owner(filter)
{}

STDMETHODIMP CGainOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IMediaSeeking) {
        if (!m_passThru) {
            // Joined to the pin's own outer object, so the seeking interface shows the pin's
            // identity. Later queries reuse the same helper.
            HRESULT hr = CreatePosPassThru(GetOwner(), FALSE, &m_owner->In(), &m_passThru);
            if (FAILED(hr))
                return hr;
        }
        return m_passThru->QueryInterface(riid, ppv);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CGainOutputPin::CheckMediaType(const CMediaType* mt)
{
    // The input has to be connected first, since its type is the only one the output can carry.
    if (!m_owner->In().IsConnected())
        return VFW_E_NOT_CONNECTED;
    // Process reads the input's format alone and writes samples of that same layout, so a
    // different type here would be misread downstream.
    return (mt && *mt == m_owner->In().CurrentMediaType()) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CGainOutputPin::GetMediaType(int pos, CMediaType* mt)
{
    if (pos < 0)
        return E_INVALIDARG;
    // There is a single type to offer, at position 0. The end of the list is a success code, not
    // an error.
    if (!m_owner->In().IsConnected() || pos > 0)
        return VFW_S_NO_MORE_ITEMS;
    *mt = m_owner->In().CurrentMediaType();
    return S_OK;
}

HRESULT CGainOutputPin::DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* props)
{
    ALLOCATOR_PROPERTIES want = *props, actual{};
    // Starts from the input's buffer sizes, so that a full input block fits an output buffer; the
    // caller's wishes stand when there is no input allocator.
    if (IMemAllocator* in = m_owner->In().Allocator())
        in->GetProperties(&want);
    if (want.cBuffers < 1)
        want.cBuffers = 1;
    if (want.cbBuffer < 1)
        want.cbBuffer = 4096;
    if (want.cbAlign < 1)
        want.cbAlign = 1;
    HRESULT hr = alloc->SetProperties(&want, &actual);
    // An allocator may succeed yet grant less than was asked, so the size it reports is checked as
    // well.
    if (SUCCEEDED(hr) && actual.cbBuffer < want.cbBuffer)
        hr = E_FAIL;
    return hr;
}

// The null subtype registers the pins for audio of whatever subtype; the narrower choice is made
// by IsAcceptedFormat on connection.
const AMOVIESETUP_MEDIATYPE kPinTypes = {&MEDIATYPE_Audio, &GUID_NULL};
const AMOVIESETUP_PIN kPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 1, &kPinTypes},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, &kPinTypes},
};
// This merit keeps automatic graph building from picking the filter, so it has to be asked for by
// its class.
const AMOVIESETUP_FILTER kSetup = {&CLSID_TestGainFilter, kName, MERIT_DO_NOT_USE, 2, kPins};

LPAMOVIESETUP_FILTER CGainFilter::GetSetupData() { return &kSetup; }

// Builds the key path that registering and unregistering share, so both act on the same key.
std::string DxKey()
{
    WCHAR w[CHARS_IN_GUID];
    StringFromGUID2(CLSID_TestGainFilter, w, CHARS_IN_GUID);
    char a[CHARS_IN_GUID];
    // The GUID text is plain ASCII, one byte per character, so a buffer of CHARS_IN_GUID bytes
    // holds it with its terminator.
    WideCharToMultiByte(CP_ACP, 0, w, -1, a, sizeof a, nullptr, nullptr);
    return std::string("DXPlugins\\") + a;
}

} // namespace

// The class factory code finds this table and its count by name, so the two stay outside the
// unnamed namespace. A further filter needs only another entry.
CFactoryTemplate g_Templates[] = {{kName, &CLSID_TestGainFilter, CGainFilter::CreateInstance, nullptr, &kSetup}};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

STDAPI DECLSPEC_EXPORT DllRegisterServer()
{
    HRESULT hr = AMovieDllRegisterServer2(TRUE);
    if (FAILED(hr))
        return hr;
    HKEY key = nullptr;
    // The filter is already registered at this point; failing to make this extra key does not
    // change the result returned.
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, DxKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        // The size includes the terminating zero, as REG_SZ data requires.
        RegSetValueExA(key, "Description", 0, REG_SZ, reinterpret_cast<const BYTE*>(kDescription), sizeof kDescription);
        RegCloseKey(key);
    }
    return S_OK;
}

STDAPI DECLSPEC_EXPORT DllUnregisterServer()
{
    HRESULT hr = AMovieDllRegisterServer2(FALSE);
    if (FAILED(hr))
        return hr;
    // The result is ignored, so a key that is already gone does not make unregistering fail.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, DxKey().c_str());
    return S_OK;
}
