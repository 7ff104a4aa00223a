// Both servers as a hostile DirectX host drives them: null, wrong and extreme arguments on every interface,
// calls in the wrong order, samples that lie about their contents, and parameters, envelopes, states and
// presets changed from another thread while the stream runs. Whatever comes, the filter answers with an
// error or a documented default, keeps working, and its output stays finite and within the largest gain
// its parameters allow.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Platform/COM/Stream.h"
#include "Platform/DirectShow/Mfx.h"
#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/Stereo/StereoProduct.h"
#include "Support/AllocationCounter.h"
#include "Support/FloatOutput.h"
#include "Support/ScopedRegistry.h"

namespace {

using DirectShowHost::CAudioFormat;
using DirectShowHost::CFilterHost;

// REFERENCE_TIME counts units of 100 ns, so ten million of them make one second.
constexpr REFERENCE_TIME kSecond = 10'000'000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One row per server and channel count, handed to the fixture as its test parameter. A new row
// runs through every test of the suite.
struct CModuleCase
{
    const char* name;
    const char* path;
    // Fills in the class id of the module's filter. SetUp calls it after loading the module, so
    // the row needs no GUID of its own.
    void (*classId)(GUID&) noexcept;
    // The number of interleaved channels the tests connect and stream with, unless a test offers
    // another count itself.
    WORD channels;
    // Output peak over input peak: a band gain and the output gain of up to +60 dB each, the band filters'
    // overshoot and the rings of crossover changes within a factor 8. Spread and pan add nothing: each side
    // is (1 -+ p) k (x - s y) with k = g / ((1 + |s|) (1 + |p|)), at most g times the peak.
    double largestGain;
};

// The mono module stands here twice, since it also takes a second channel as its side chain. The
// gain is worked out as 60 dB + 60 dB = 1000 * 1000 = 1e6, times the factor 8 for overshoot and
// rings.
const CModuleCase kModules[] = {
    {"Mono", ZM_DX_MONO_MODULE, &PluginsFilters::GetFilterClassId, 1, 8.0 * 1e6},
    {"MonoWithSideChain", ZM_DX_MONO_MODULE, &PluginsFilters::GetFilterClassId, 2, 8.0 * 1e6},
    {"Stereo", ZM_DX_STEREO_MODULE, &PluginsFilters::Stereo::GetFilterClassId, 2, 8.0 * 1e6}};

using COutputCheck = ZMTest::CFloatOutputCheck;
using ZMTest::FloatFormat;
using ZMTest::Noise;

// The filter's own interfaces, as a host asks for them.
struct CInterfaces
{
    // Borrowed from the host, so the destructor leaves it out of its list. The other pointers each
    // carry a reference that has to be given back.
    IBaseFilter* filter = nullptr;
    IPin* input = nullptr;
    IPin* output = nullptr;
    IMemInputPin* memInput = nullptr;
    IMediaParams* params = nullptr;
    IMediaParamInfo* info = nullptr;
    IMediaParamsUICallback* callback = nullptr;
    IPersistStream* persist = nullptr;
    ISpecifyPropertyPages* pages = nullptr;
    IStaticFilterPreset* presets = nullptr;
    IMediaSeeking* seeking = nullptr;

    // Asks the host for the filter's interfaces, then walks the pins. A query that fails leaves
    // its pointer null and is not reported here, so a caller has to check Complete() before using
    // any of them. The object must go before the host it was made from.
    explicit CInterfaces(CFilterHost& host)
    {
        filter = host.Filter();
        host.QueryFilter(IID_IMediaParams, reinterpret_cast<void**>(&params));
        host.QueryFilter(IID_IMediaParamInfo, reinterpret_cast<void**>(&info));
        host.QueryFilter(IID_IMediaParamsUICallback, reinterpret_cast<void**>(&callback));
        host.QueryFilter(IID_IPersistStream, reinterpret_cast<void**>(&persist));
        host.QueryFilter(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages));
        host.QueryFilter(IID_IStaticFilterPreset, reinterpret_cast<void**>(&presets));
        IEnumPins* pins = nullptr;
        if (SUCCEEDED(filter->EnumPins(&pins))) {
            IPin* pin = nullptr;
            ULONG got = 0;
            // Pins are fetched one at a time. The reference that comes with a pin is kept in input
            // or output and released in the destructor, so there is no Release in the loop.
            while (pins->Next(1, &pin, &got) == S_OK && got == 1) {
                PIN_DIRECTION direction;
                pin->QueryDirection(&direction);
                (direction == PINDIR_INPUT ? input : output) = pin;
            }
            pins->Release();
        }
        // IMemInputPin belongs to the input pin and IMediaSeeking to the output pin, so both are
        // asked of the pins and not of the filter. A missing pin leaves its interface null for
        // Complete() to notice.
        if (input)
            input->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&memInput));
        if (output)
            output->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking));
    }
    ~CInterfaces()
    {
        // Null entries are skipped, so an object whose queries failed halfway can still be
        // destroyed.
        for (IUnknown* u : std::initializer_list<IUnknown*>{input, output, memInput, params, info, callback, persist,
                                                            pages, presets, seeking})
            if (u)
                u->Release();
    }
    // A copy would hold the same pointers without references of its own, and the two destructors
    // would release each of them twice.
    CInterfaces(const CInterfaces&) = delete;
    CInterfaces& operator=(const CInterfaces&) = delete;

    // The filter pointer is left out: the constructor has already called through it.
    bool Complete() const
    {
        return input && output && memInput && params && info && callback && persist && pages && presets && seeking;
    }
};

// A media sample whose claims a host got wrong: its length, its pointer, its times.
class CLyingSample final : public IMediaSample
{
public:
    // The buffer holds 16 bytes more than the size the sample states, and a negative size counts
    // as zero. A mono block of 64 float frames states 256 bytes and owns 272, so an access just
    // past the stated end still lands in memory the test can look at.
    CLyingSample(LONG size, LONG actual) : data(static_cast<size_t>(std::max<LONG>(size, 0)) + 16), size(size)
    {
        // Stored directly, because SetActualDataLength would refuse the very lengths the tests
        // need, such as 2048 bytes in a sample of 256.
        length = actual;
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IMediaSample)) {
            *ppv = static_cast<IMediaSample*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The count frees nothing. It exists so that a test can see whether the filter gave back every
    // reference it took.
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; } // lives on the test's stack
    // Can fail in two ways: with an error code in pointerResult, or with S_OK and a null pointer.
    // In both cases the caller's pointer is set to null.
    STDMETHODIMP GetPointer(BYTE** p) override
    {
        if (!p)
            return E_POINTER;
        *p = pointerResult == S_OK && !nullPointer ? data.data() : nullptr;
        return pointerResult;
    }
    STDMETHODIMP_(LONG) GetSize() override { return size; }
    // Start and stop are the same instant. That lets a test place a sample at the very last tick
    // of the clock without computing an end time that would overflow.
    STDMETHODIMP GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override
    {
        if (start)
            *start = startTime;
        if (stop)
            *stop = startTime;
        return S_OK;
    }
    STDMETHODIMP SetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return S_OK; }
    STDMETHODIMP IsSyncPoint() override { return S_OK; }
    STDMETHODIMP SetSyncPoint(BOOL) override { return S_OK; }
    // S_FALSE is the answer "no" here: the sample is to be played, not just used to prepare.
    STDMETHODIMP IsPreroll() override { return S_FALSE; }
    STDMETHODIMP SetPreroll(BOOL) override { return S_OK; }
    STDMETHODIMP_(LONG) GetActualDataLength() override { return length; }
    // Once the sample is with the filter, a new length has to lie between 0 and the stated size.
    // The false length can thus come only from the constructor.
    STDMETHODIMP SetActualDataLength(LONG n) override
    {
        if (n < 0 || n > size)
            return VFW_E_BUFFER_OVERFLOW;
        length = n;
        return S_OK;
    }
    // S_FALSE with a null type means that the format has not changed since the sample before.
    STDMETHODIMP GetMediaType(AM_MEDIA_TYPE** type) override
    {
        if (type)
            *type = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP SetMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    // Every sample reports a break from the one before it.
    STDMETHODIMP IsDiscontinuity() override { return S_OK; }
    STDMETHODIMP SetDiscontinuity(BOOL) override { return S_OK; }
    STDMETHODIMP GetMediaTime(LONGLONG*, LONGLONG*) override { return VFW_E_MEDIA_TIME_NOT_SET; }
    STDMETHODIMP SetMediaTime(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }

    // What the filter may have written: finite floats only.
    bool AllFinite() const
    {
        // Runs over the whole buffer, the 16 spare bytes included, so a bad value written past the
        // stated end counts too. The result says something about the filter only when the test has
        // filled the buffer with finite values first.
        for (size_t i = 0; i + 4 <= data.size(); i += 4) {
            float v;
            std::memcpy(&v, &data[i], 4);
            if (!std::isfinite(v))
                return false;
        }
        return true;
    }

    std::vector<BYTE> data;
    LONG size;
    // May be negative or larger than size, depending on what the test passed to the constructor.
    LONG length;
    HRESULT pointerResult = S_OK;
    bool nullPointer = false;
    REFERENCE_TIME startTime = 0;
    // Starts at one for the test's own hold on the sample, so the filter has let go when the count
    // is back at one.
    ULONG references = 1;
};

// Each test gets its own fixture and loads the module anew. Tests create their hosts as locals, so
// these are destroyed before the module they came from.
class HostileHost : public testing::TestWithParam<CModuleCase>
{
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure here keeps the test body from running, so the tests can take a loaded
        // module for granted.
        ASSERT_TRUE(module.Load(GetParam().path, &error)) << error;
        GetParam().classId(clsid);
    }

    // Pushes noise through a running host; the host's output is checked and cleared.
    COutputCheck StreamNoise(CFilterHost& host, LONG frames, uint32_t seed, float peak = 0.5f)
    {
        // The samples are interleaved, so 4096 frames of two channels need 8192 values.
        const std::vector<float> in = Noise(static_cast<size_t>(frames) * GetParam().channels, seed, peak);
        // ASSERT cannot be used in a function that returns a value, so a failed push is recorded
        // and the output is still examined.
        EXPECT_EQ(host.Push(in.data(), frames), S_OK);
        COutputCheck check;
        // Covers everything the host has collected since it was last cleared. A caller that wants
        // this block judged alone has to clear the output beforehand.
        check.Add(host.Output());
        host.ClearOutput();
        return check;
    }

    // After whatever went before, the filter still streams finite audio of the input's level.
    void ExpectStillStreams(CFilterHost& host)
    {
        // A connection left by the test is used as it stands, so this also shows that the old
        // connection still works. The host has to be stopped on entry and is left stopped and
        // connected.
        if (!host.IsConnected()) {
            ASSERT_EQ(host.Connect(FloatFormat(GetParam().channels, 48000), 512), S_OK);
        }
        ASSERT_EQ(host.Run(), S_OK);
        const COutputCheck out = StreamNoise(host, 4096, 11);
        EXPECT_EQ(out.nonFinite, 0);
        // An output with no samples has no bad values either, so without this line a silent
        // failure to deliver would go unnoticed.
        EXPECT_GT(out.samples, 0);
        // The noise peaks at the default 0.5, so for a gain of 8e6 the bound is 4e6. It catches a
        // runaway filter, not a wrong level.
        EXPECT_LE(out.peak, GetParam().largestGain * 0.5);
        ASSERT_EQ(host.Stop(), S_OK);
    }

    Pellit::Testing::ScopedRegistry registry{"HostileHost"};
    DirectShowHost::CModule module;
    CLSID clsid{};
};

// ---------------------------------------------------------------------------------------------------------

struct CCall
{
    // Printed when the call is not refused, since the table is walked in a loop and the line alone
    // would not tell which row failed.
    const char* name;
    std::function<HRESULT(CInterfaces&)> call;
};

// Every call here carries a null, unknown or out-of-range argument: each is refused with an error,
// whether the filter is new, connected or streaming, and the filter streams as before afterwards.
TEST_P(HostileHost, NullAndOutOfRangeArgumentsAreRefusedOnEveryInterface)
{
    // These are static so that the lambdas below can use them without capturing anything.
    static WCHAR name[8];
    static MP_ENVELOPE_SEGMENT segment{0, kSecond, 0.5f, 0.5f, MP_CURVE_LINEAR, 0};
    // The rows that use this index rely on the modules having fewer than 65536 parameters.
    static DWORD far = 0xFFFF;
    static MP_DATA value = 0.5f;
    // A call counts as refused when its result is a failure code. S_FALSE is a success code in
    // COM, so the QueryAccept row turns every answer but S_OK into E_FAIL. Where a row tests one
    // bad argument, the others are valid, so that the refusal can be put down to that one.
    const CCall calls[] = {
        {"QueryInterface(filter)", [](CInterfaces& i) { return i.filter->QueryInterface(IID_IUnknown, nullptr); }},
        {"QueryInterface(pin)", [](CInterfaces& i) { return i.input->QueryInterface(IID_IPin, nullptr); }},
        {"QueryInterface(output pin)",
         [](CInterfaces& i) { return i.output->QueryInterface(IID_IMediaSeeking, nullptr); }},
        {"QueryInterface(seeking)", [](CInterfaces& i) { return i.seeking->QueryInterface(IID_IUnknown, nullptr); }},
        {"QueryInterface(params)", [](CInterfaces& i) { return i.params->QueryInterface(IID_IUnknown, nullptr); }},
        {"QueryInterface(params to filter)",
         [](CInterfaces& i) { return i.params->QueryInterface(IID_IBaseFilter, nullptr); }},
        {"QueryInterface(unknown)",
         [](CInterfaces& i) {
             void* p = &i;
             const HRESULT hr = i.presets->QueryInterface(IID_IClassFactory, &p);
             return p ? E_UNEXPECTED : hr;
         }},
        {"GetClassID", [](CInterfaces& i) { return i.persist->GetClassID(nullptr); }},
        {"EnumPins", [](CInterfaces& i) { return i.filter->EnumPins(nullptr); }},
        {"FindPin(null id)",
         [](CInterfaces& i) {
             IPin* p = nullptr;
             return i.filter->FindPin(nullptr, &p);
         }},
        {"FindPin(null pin)", [](CInterfaces& i) { return i.filter->FindPin(u"Input", nullptr); }},
        {"FindPin(unknown)",
         [](CInterfaces& i) {
             IPin* p = nullptr;
             const HRESULT hr = i.filter->FindPin(u"Sidechain", &p);
             return p ? E_UNEXPECTED : hr;
         }},
        {"QueryFilterInfo", [](CInterfaces& i) { return i.filter->QueryFilterInfo(nullptr); }},
        {"GetState", [](CInterfaces& i) { return i.filter->GetState(0, nullptr); }},
        {"GetSyncSource", [](CInterfaces& i) { return i.filter->GetSyncSource(nullptr); }},
        {"Connect(null)", [](CInterfaces& i) { return i.output->Connect(nullptr, nullptr); }},
        {"ReceiveConnection(null)", [](CInterfaces& i) { return i.input->ReceiveConnection(nullptr, nullptr); }},
        {"ReceiveConnection(no type)", [](CInterfaces& i) { return i.input->ReceiveConnection(i.output, nullptr); }},
        {"ConnectedTo", [](CInterfaces& i) { return i.input->ConnectedTo(nullptr); }},
        {"ConnectionMediaType", [](CInterfaces& i) { return i.output->ConnectionMediaType(nullptr); }},
        {"QueryPinInfo", [](CInterfaces& i) { return i.input->QueryPinInfo(nullptr); }},
        {"QueryDirection", [](CInterfaces& i) { return i.output->QueryDirection(nullptr); }},
        {"QueryId", [](CInterfaces& i) { return i.input->QueryId(nullptr); }},
        {"QueryAccept", [](CInterfaces& i) { return i.input->QueryAccept(nullptr) == S_OK ? S_OK : E_FAIL; }},
        {"EnumMediaTypes", [](CInterfaces& i) { return i.output->EnumMediaTypes(nullptr); }},
        {"GetAllocator", [](CInterfaces& i) { return i.memInput->GetAllocator(nullptr); }},
        {"NotifyAllocator", [](CInterfaces& i) { return i.memInput->NotifyAllocator(nullptr, FALSE); }},
        {"Receive", [](CInterfaces& i) { return i.memInput->Receive(nullptr); }},
        {"ReceiveMultiple(null)", [](CInterfaces& i) { return i.memInput->ReceiveMultiple(nullptr, 4, nullptr); }},
        {"ReceiveMultiple(null samples)",
         [](CInterfaces& i) {
             // The array and the counter are valid here and the entries are null, unlike the row
             // before, where the array itself is missing.
             IMediaSample* none[2] = {nullptr, nullptr};
             LONG done = 0;
             return i.memInput->ReceiveMultiple(none, 2, &done);
         }},
        {"GetParam(index)",
         [](CInterfaces& i) {
             MP_DATA v = 0;
             return i.params->GetParam(far, &v);
         }},
        {"GetParam(null)", [](CInterfaces& i) { return i.params->GetParam(1, nullptr); }},
        {"SetParam(index)", [](CInterfaces& i) { return i.params->SetParam(far, 0.5f); }},
        {"SetParam(NaN)", [](CInterfaces& i) { return i.params->SetParam(1, kNaN); }},
        {"AddEnvelope(index)", [](CInterfaces& i) { return i.params->AddEnvelope(far, 1, &segment); }},
        {"AddEnvelope(null)", [](CInterfaces& i) { return i.params->AddEnvelope(1, 3, nullptr); }},
        {"AddEnvelope(NaN)",
         [](CInterfaces& i) {
             // Just the start value is bad. Times, curve and end value would pass, so the refusal
             // has to come from looking at the value.
             MP_ENVELOPE_SEGMENT s{0, kSecond, kNaN, 0.5f, MP_CURVE_SINE, 0};
             return i.params->AddEnvelope(1, 1, &s);
         }},
        {"FlushEnvelope(index)", [](CInterfaces& i) { return i.params->FlushEnvelope(far, 0, kSecond); }},
        {"FlushEnvelope(reversed)", [](CInterfaces& i) { return i.params->FlushEnvelope(1, kSecond, 0); }},
        {"SetTimeFormat", [](CInterfaces& i) { return i.params->SetTimeFormat(IID_IUnknown, 0); }},
        {"GetParamCount", [](CInterfaces& i) { return i.info->GetParamCount(nullptr); }},
        {"GetParamInfo(index)",
         [](CInterfaces& i) {
             MP_PARAMINFO p{};
             return i.info->GetParamInfo(far, &p);
         }},
        {"GetParamInfo(null)", [](CInterfaces& i) { return i.info->GetParamInfo(0, nullptr); }},
        {"GetParamText(index)",
         [](CInterfaces& i) {
             WCHAR* t = nullptr;
             return i.info->GetParamText(far, &t);
         }},
        {"GetParamText(null)", [](CInterfaces& i) { return i.info->GetParamText(0, nullptr); }},
        {"GetNumTimeFormats", [](CInterfaces& i) { return i.info->GetNumTimeFormats(nullptr); }},
        {"GetSupportedTimeFormat(index)",
         [](CInterfaces& i) {
             // Index 1 is expected to lie past the end, which means that the filter offers a
             // single time format, at index 0.
             GUID g{};
             return i.info->GetSupportedTimeFormat(1, &g);
         }},
        {"GetSupportedTimeFormat(null)", [](CInterfaces& i) { return i.info->GetSupportedTimeFormat(0, nullptr); }},
        {"GetCurrentTimeFormat", [](CInterfaces& i) { return i.info->GetCurrentTimeFormat(nullptr, nullptr); }},
        {"ParamsBeginCapture(null)", [](CInterfaces& i) { return i.callback->ParamsBeginCapture(nullptr, 3); }},
        {"ParamsBeginCapture(index)", [](CInterfaces& i) { return i.callback->ParamsBeginCapture(&far, 1); }},
        {"ParamsEndCapture(index)", [](CInterfaces& i) { return i.callback->ParamsEndCapture(&far, 1); }},
        {"ParamsChanged(null)", [](CInterfaces& i) { return i.callback->ParamsChanged(nullptr, 2, nullptr); }},
        {"ParamsChanged(index)", [](CInterfaces& i) { return i.callback->ParamsChanged(&far, 1, &value); }},
        {"Load", [](CInterfaces& i) { return i.persist->Load(nullptr); }},
        {"Save", [](CInterfaces& i) { return i.persist->Save(nullptr, TRUE); }},
        {"GetSizeMax", [](CInterfaces& i) { return i.persist->GetSizeMax(nullptr); }},
        {"GetPages", [](CInterfaces& i) { return i.pages->GetPages(nullptr); }},
        {"GetPresetCount", [](CInterfaces& i) { return i.presets->GetPresetCount(nullptr); }},
        {"GetPresetName(-1)", [](CInterfaces& i) { return i.presets->GetPresetName(-1, name, 8); }},
        {"GetPresetName(huge)", [](CInterfaces& i) { return i.presets->GetPresetName(0x7FFFFFFF, name, 8); }},
        {"GetPresetName(null)", [](CInterfaces& i) { return i.presets->GetPresetName(0, nullptr, 8); }},
        {"GetPresetName(no room)", [](CInterfaces& i) { return i.presets->GetPresetName(0, name, 0); }},
        {"GetPresetName(negative room)", [](CInterfaces& i) { return i.presets->GetPresetName(0, name, -8); }},
        {"ApplyPreset(-1)", [](CInterfaces& i) { return i.presets->ApplyPreset(-1); }},
        {"ApplyPreset(huge)", [](CInterfaces& i) { return i.presets->ApplyPreset(0x7FFFFFFF); }},
        {"GetCapabilities", [](CInterfaces& i) { return i.seeking->GetCapabilities(nullptr); }},
        {"GetTimeFormat", [](CInterfaces& i) { return i.seeking->GetTimeFormat(nullptr); }},
        {"IsFormatSupported", [](CInterfaces& i) { return i.seeking->IsFormatSupported(nullptr); }},
        {"GetPositions", [](CInterfaces& i) { return i.seeking->GetPositions(nullptr, nullptr); }},
        {"GetRate", [](CInterfaces& i) { return i.seeking->GetRate(nullptr); }},
    };
    // The order matters: the loop compares with >=, so a later stage includes the steps of those
    // before it. Running (2) connects and then runs, Connected (1) just connects.
    enum Stage
    {
        Created,
        Connected,
        Running
    };
    // Each stage starts with a new filter, so nothing an earlier stage did can hide or cause a
    // failure.
    for (const Stage stage : {Created, Connected, Running}) {
        SCOPED_TRACE(testing::Message() << "stage " << stage);
        CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        if (stage >= Connected) {
            ASSERT_EQ(host.Connect(FloatFormat(GetParam().channels, 48000), 512), S_OK);
        }
        if (stage >= Running) {
            ASSERT_EQ(host.Run(), S_OK);
        }
        {
            // The extra scope gives the interfaces back before the filter is stopped and streamed
            // again.
            CInterfaces i(host);
            ASSERT_TRUE(i.Complete());
            // EXPECT lets the walk go on after a row that was not refused, so one run lists all of
            // them.
            for (const CCall& c : calls)
                EXPECT_TRUE(FAILED(c.call(i))) << c.name;
        }
        // ExpectStillStreams starts the filter itself, so the running stage has to be stopped
        // first. The connection stays and is used again.
        if (stage >= Running) {
            ASSERT_EQ(host.Stop(), S_OK);
        }
        ExpectStillStreams(host);
    }
}

// ---------------------------------------------------------------------------------------------------------

// Formats as a host may offer them, right or damaged: each server takes its own channel count (the mono one
// also two: its input and side chain) in 8- or 16-bit PCM or 32-bit float at 8 to 768 kHz with a
// consistent block size, and refuses every other.
TEST_P(HostileHost, OfferedFormatsAreTakenOnlyWhenTheyDescribeWhatTheServerProcesses)
{
    const WORD own = GetParam().channels;
    // Wrapped in std::string so that the characters are compared. Two const char pointers would
    // compare addresses.
    const bool monoServer = std::string(GetParam().path) == ZM_DX_MONO_MODULE;
    struct Case
    {
        const char* name;
        WORD tag, bits;
        int channels; // negative: the server's own count
        DWORD rate;
        // Receives the offered type and a separate copy of its wave format, so a row can damage
        // either one, or leave both as they are with none.
        std::function<void(AM_MEDIA_TYPE&, WAVEFORMATEX&)> damage;
        bool accepted;
    };
    const auto none = [](AM_MEDIA_TYPE&, WAVEFORMATEX&) {};
    // The limits come in pairs around the edge: 8000 Hz is taken and 7999 refused, 768000 Hz is
    // taken and 768001 refused. The one-channel row is the one whose outcome depends on the
    // server.
    const Case cases[] = {
        {"float", WAVE_FORMAT_IEEE_FLOAT, 32, -1, 48000, none, true},
        {"pcm16", WAVE_FORMAT_PCM, 16, -1, 44100, none, true},
        {"pcm8", WAVE_FORMAT_PCM, 8, -1, 22050, none, true},
        {"extensible pcm16", WAVE_FORMAT_EXTENSIBLE, 16, -1, 48000, none, true},
        {"lowest rate", WAVE_FORMAT_IEEE_FLOAT, 32, -1, 8000, none, true},
        {"highest rate", WAVE_FORMAT_IEEE_FLOAT, 32, -1, 768000, none, true},
        {"pcm24", WAVE_FORMAT_PCM, 24, -1, 48000, none, false},
        {"pcm32", WAVE_FORMAT_PCM, 32, -1, 48000, none, false},
        {"float64", WAVE_FORMAT_IEEE_FLOAT, 64, -1, 48000, none, false},
        {"float16", WAVE_FORMAT_IEEE_FLOAT, 16, -1, 48000, none, false},
        {"no bits", WAVE_FORMAT_PCM, 0, -1, 48000, none, false},
        {"no channels", WAVE_FORMAT_IEEE_FLOAT, 32, 0, 48000, none, false},
        {"one channel", WAVE_FORMAT_IEEE_FLOAT, 32, 1, 48000, none, monoServer},
        {"two channels", WAVE_FORMAT_IEEE_FLOAT, 32, 2, 48000, none, true}, // the mono one: with its side chain
        {"three channels", WAVE_FORMAT_IEEE_FLOAT, 32, 3, 48000, none, false},
        {"all the channels", WAVE_FORMAT_PCM, 16, 65535, 48000, none, false},
        {"no rate", WAVE_FORMAT_IEEE_FLOAT, 32, -1, 0, none, false},
        {"rate below", WAVE_FORMAT_IEEE_FLOAT, 32, -1, 7999, none, false},
        {"rate above", WAVE_FORMAT_IEEE_FLOAT, 32, -1, 768001, none, false},
        {"largest rate", WAVE_FORMAT_IEEE_FLOAT, 32, -1, 0xFFFFFFFF, none, false},
        {"block one byte short", WAVE_FORMAT_IEEE_FLOAT, 32, -1, 48000,
         [](AM_MEDIA_TYPE&, WAVEFORMATEX& f) { --f.nBlockAlign; }, false},
        {"no block", WAVE_FORMAT_PCM, 16, -1, 48000, [](AM_MEDIA_TYPE&, WAVEFORMATEX& f) { f.nBlockAlign = 0; }, false},
        {"format block cut short", WAVE_FORMAT_IEEE_FLOAT, 32, -1, 48000,
         [](AM_MEDIA_TYPE& t, WAVEFORMATEX&) { t.cbFormat = sizeof(WAVEFORMATEX) - 2; }, false},
        {"format block missing", WAVE_FORMAT_IEEE_FLOAT, 32, -1, 48000,
         [](AM_MEDIA_TYPE& t, WAVEFORMATEX&) { t.pbFormat = nullptr; }, false},
        {"video", WAVE_FORMAT_IEEE_FLOAT, 32, -1, 48000,
         [](AM_MEDIA_TYPE& t, WAVEFORMATEX&) { t.majortype = MEDIATYPE_Video; }, false},
        {"compressed", WAVE_FORMAT_PCM, 16, -1, 48000,
         [](AM_MEDIA_TYPE& t, WAVEFORMATEX&) { t.bTemporalCompression = TRUE; }, false},
        {"unknown tag", 0x55, 16, -1, 48000, none, false},
    };
    // One filter serves all rows, since QueryAccept asks without connecting. An offer that left a
    // trace would then show in a later row or in the streaming at the end.
    CFilterHost host;
    ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
    CInterfaces i(host);
    ASSERT_TRUE(i.Complete());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAudioFormat f;
        f.tag = c.tag;
        f.bits = c.bits;
        // The count is an int so that -1 can stand for the server's own channels while 65535, the
        // largest WORD, stays a real value.
        f.channels = static_cast<WORD>(c.channels < 0 ? own : c.channels);
        f.rate = c.rate;
        // An extensible format names its encoding by this GUID, while the plain tags name it by
        // themselves.
        f.subFormat = KSDATAFORMAT_SUBTYPE_PCM;
        CMediaType type = f.ToMediaType();
        // A shallow copy: both structures point to the same format block. Rows that clear the
        // pointer or shorten the size change this copy, and type keeps the true values.
        AM_MEDIA_TYPE offered = type;
        WAVEFORMATEX format;
        // The row works on a local copy of the format's fixed part. Whatever follows it in the
        // block, as with an extensible format, stays untouched.
        std::memcpy(&format, type.pbFormat, sizeof format);
        c.damage(offered, format);
        // Puts the damaged fields back into the shared block. The row that removes the pointer has
        // nothing to write to. The row that shortens cbFormat still has the full block behind it,
        // so the copy fits.
        if (offered.pbFormat)
            std::memcpy(offered.pbFormat, &format, sizeof format);
        // Compares with S_OK because a refusal may come as S_FALSE, which SUCCEEDED would count as
        // accepted.
        EXPECT_EQ(i.input->QueryAccept(&offered) == S_OK, c.accepted);
    }
    // A refused offer left nothing behind: the server connects and streams.
    ExpectStillStreams(host);
}

// ---------------------------------------------------------------------------------------------------------

struct CSequence
{
    const char* name;
    // Returns nothing, as the ASSERT macros inside the lambdas require. A failed ASSERT leaves
    // just the lambda, which the loop below has to pick up.
    std::function<void(CFilterHost&, CInterfaces&, WORD channels)> run;
};

// Calls in an order no host should use: each is refused or harmless, and the filter streams afterwards.
TEST_P(HostileHost, CallsInTheWrongOrderAreRefusedOrHarmless)
{
    const CSequence sequences[] = {
        {"stream before connecting",
         [](CFilterHost& h, CInterfaces& i, WORD) {
             const float x[8] = {};
             // Eight zeros are enough for one frame of either channel count.
             EXPECT_EQ(h.Push(x, 1), VFW_E_NOT_CONNECTED);
             EXPECT_TRUE(FAILED(i.input->EndOfStream())) << "nothing connected: nothing to end";
             // Flushing and starting a segment are expected to succeed without a connection,
             // unlike data and the end of the stream.
             EXPECT_EQ(i.input->BeginFlush(), S_OK);
             EXPECT_EQ(i.input->EndFlush(), S_OK);
             // The segment ends before it starts and its rate is not a number, yet the call has to
             // be taken.
             EXPECT_EQ(i.input->NewSegment(kSecond, 0, std::nan("")), S_OK);
         }},
        {"run and stop unconnected, twice",
         [](CFilterHost& h, CInterfaces&, WORD) {
             // The second round starts from a filter that has already been run and stopped, which
             // the first does not cover.
             for (int k = 0; k < 2; ++k) {
                 EXPECT_EQ(h.Run(), S_OK);
                 EXPECT_EQ(h.Run(), S_OK);
                 EXPECT_EQ(h.Pause(), S_OK);
                 EXPECT_EQ(h.Stop(), S_OK);
                 EXPECT_EQ(h.Stop(), S_OK);
             }
         }},
        {"stream while stopped and after stopping",
         [](CFilterHost& h, CInterfaces& i, WORD channels) {
             ASSERT_EQ(h.Connect(FloatFormat(channels, 44100), 256), S_OK);
             const std::vector<float> x(512 * channels, 0.25f);
             // Being connected is not enough: data is refused until the filter runs, and again
             // once it has stopped.
             EXPECT_TRUE(FAILED(h.Push(x.data(), 512)));
             EXPECT_TRUE(FAILED(i.input->EndOfStream()));
             ASSERT_EQ(h.Run(), S_OK);
             EXPECT_EQ(h.Push(x.data(), 512), S_OK);
             ASSERT_EQ(h.Stop(), S_OK);
             EXPECT_TRUE(FAILED(h.Push(x.data(), 512)));
             EXPECT_TRUE(FAILED(i.input->EndOfStream()));
         }},
        {"disconnect and change format while running",
         [](CFilterHost& h, CInterfaces& i, WORD channels) {
             ASSERT_EQ(h.Connect(FloatFormat(channels, 44100), 256), S_OK);
             ASSERT_EQ(h.Run(), S_OK);
             // The pins have to refuse to come apart while the filter runs. The same host
             // disconnects without trouble at the end, after Stop.
             EXPECT_TRUE(FAILED(i.input->Disconnect()));
             EXPECT_TRUE(FAILED(i.output->Disconnect()));
             CAudioFormat other = FloatFormat(channels, 96000);
             const CMediaType type = other.ToMediaType();
             // Offers 96 kHz to a pin that is connected at 44.1 kHz and running.
             EXPECT_TRUE(FAILED(i.input->ReceiveConnection(i.output, &type)));
             const std::vector<float> x(300 * channels, 0.25f);
             // The refused calls must have left the old connection working, so a block in the
             // first format still goes through.
             EXPECT_EQ(h.Push(x.data(), 300), S_OK);
             ASSERT_EQ(h.Stop(), S_OK);
             ASSERT_EQ(h.Disconnect(), S_OK);
         }},
        {"input taken away under a connected output, then run",
         [](CFilterHost& h, CInterfaces& i, WORD channels) {
             ASSERT_EQ(h.Connect(FloatFormat(channels, 96000), 2048), S_OK);
             // Takes away just the input pin's side. The output pin stays connected, so the filter
             // is run with one half of its connection, twice over.
             ASSERT_EQ(i.input->Disconnect(), S_OK);
             EXPECT_EQ(h.Run(), S_OK);
             EXPECT_EQ(h.Stop(), S_OK);
             EXPECT_EQ(h.Run(), S_OK);
             EXPECT_EQ(h.Stop(), S_OK);
             ASSERT_EQ(h.Disconnect(), S_OK);
         }},
        {"flush and segments mid-stream",
         [](CFilterHost& h, CInterfaces& i, WORD channels) {
             ASSERT_EQ(h.Connect(FloatFormat(channels, 44100), 256), S_OK);
             ASSERT_EQ(h.Run(), S_OK);
             const std::vector<float> x(300 * channels, 0.25f);
             // An end of flush with no beginning comes first, then two beginnings with a single
             // end.
             EXPECT_EQ(h.EndFlush(), S_OK);
             EXPECT_EQ(h.BeginFlush(), S_OK);
             EXPECT_EQ(h.BeginFlush(), S_OK);
             // What a push during a flush returns is left open. It just has to be something other
             // than E_UNEXPECTED.
             EXPECT_NE(h.Push(x.data(), 300), E_UNEXPECTED);
             EXPECT_EQ(h.EndFlush(), S_OK);
             // The start is the largest time and the stop the smallest, so taking their difference
             // would overflow. The rates are zero, negative, huge and infinite.
             for (double rate : {0.0, -1.0, 1e308, static_cast<double>(kInf)})
                 EXPECT_EQ(i.input->NewSegment(std::numeric_limits<REFERENCE_TIME>::max(),
                                               std::numeric_limits<REFERENCE_TIME>::min(), rate),
                           S_OK);
             EXPECT_EQ(h.Push(x.data(), 300), S_OK);
             // The end of the stream is announced twice, and data that follows it is still
             // expected to be taken.
             EXPECT_EQ(h.EndOfStream(), S_OK);
             EXPECT_EQ(h.EndOfStream(), S_OK);
             EXPECT_EQ(h.Push(x.data(), 300), S_OK);
             ASSERT_EQ(h.Stop(), S_OK);
         }},
        {"automation and states before any format",
         [](CFilterHost& h, CInterfaces& i, WORD) {
             DWORD count = 0;
             ASSERT_EQ(i.info->GetParamCount(&count), S_OK);
             MP_ENVELOPE_SEGMENT s{0, kSecond, 0.0f, 1.0f, MP_CURVE_SQUARE, 0};
             // No format has been agreed yet, so the filter has to store the envelopes without
             // knowing a sample rate.
             for (DWORD p = 0; p < count; ++p) {
                 EXPECT_EQ(i.params->AddEnvelope(p, 1, &s), S_OK);
                 // The value 2 has to be accepted here, whereas the test of single arguments
                 // expects NaN to be refused.
                 EXPECT_EQ(i.params->SetParam(p, 2.0f), S_OK);
             }
             std::vector<BYTE> state;
             // The state is saved after those values were set, so loading it back also covers what
             // the filter made of them.
             ASSERT_EQ(h.SaveState(state), S_OK);
             EXPECT_EQ(h.LoadState(state), S_OK);
             // Spans the whole clock in the right order, so it is expected to succeed for all
             // parameters at once. A span that runs backwards is refused in the test of single
             // arguments.
             EXPECT_EQ(i.params->FlushEnvelope(DWORD_ALL, std::numeric_limits<REFERENCE_TIME>::min(),
                                               std::numeric_limits<REFERENCE_TIME>::max()),
                       S_OK);
         }},
        {"states saved and loaded mid-stream, repeatedly",
         [](CFilterHost& h, CInterfaces& i, WORD channels) {
             ASSERT_EQ(h.Connect(FloatFormat(channels, 44100), 256), S_OK);
             ASSERT_EQ(h.Run(), S_OK);
             const std::vector<float> x(300 * channels, 0.25f);
             std::vector<BYTE> state;
             ASSERT_EQ(h.SaveState(state), S_OK);
             ULARGE_INTEGER size{};
             ASSERT_EQ(i.persist->GetSizeMax(&size), S_OK);
             // GetSizeMax gives an upper bound, so it may exceed what was written but never fall
             // short of it.
             EXPECT_GE(size.QuadPart, state.size());
             // A block follows each load, so every replaced state is actually used by the stream
             // before the next one arrives.
             for (int k = 0; k < 4; ++k) {
                 EXPECT_EQ(h.LoadState(state), S_OK);
                 EXPECT_EQ(h.Push(x.data(), 300), S_OK);
             }
             LONG presets = 0;
             ASSERT_EQ(i.presets->GetPresetCount(&presets), S_OK);
             // Walks every preset the module reports and streams a block after each. A module
             // without presets passes through with nothing to do.
             for (LONG p = 0; p < presets; ++p) {
                 EXPECT_EQ(i.presets->ApplyPreset(p), S_OK);
                 EXPECT_EQ(h.Push(x.data(), 300), S_OK);
             }
             ASSERT_EQ(h.Stop(), S_OK);
         }},
    };
    for (const CSequence& s : sequences) {
        SCOPED_TRACE(s.name);
        CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        {
            CInterfaces i(host);
            ASSERT_TRUE(i.Complete());
            // A fatal failure inside the sequence would otherwise end just the lambda, and the
            // test would carry on with a filter in an unknown state.
            ASSERT_NO_FATAL_FAILURE(s.run(host, i, GetParam().channels));
        }
        COutputCheck out;
        // Some sequences stream nothing, so an empty output is fine here. ExpectStillStreams asks
        // for real samples afterwards.
        out.Add(host.Output());
        EXPECT_EQ(out.nonFinite, 0);
        host.ClearOutput();
        ExpectStillStreams(host);
    }
}

// ---------------------------------------------------------------------------------------------------------

// Samples handed straight to the input pin that claim more data than they hold, a negative or ragged
// length, no pointer, or times at the ends of the clock: a sample that does not hold its block is
// refused, never read or written past its end, and never passed off downstream as the end of the stream.
TEST_P(HostileHost, SamplesThatLieAboutTheirContentsAreRefusedOrReadInsideThem)
{
    const WORD channels = GetParam().channels;
    // Bytes in one frame of 32-bit float: 4 for one channel, 8 for two.
    const LONG align = 4 * channels;
    struct Case
    {
        const char* name;
        LONG size;
        LONG actual;
        HRESULT pointerResult;
        bool nullPointer;
        REFERENCE_TIME start;
        bool accepted;
    };
    constexpr REFERENCE_TIME kMax = std::numeric_limits<REFERENCE_TIME>::max();
    constexpr REFERENCE_TIME kMin = std::numeric_limits<REFERENCE_TIME>::min();
    // With one channel, 64 frames are 256 bytes. The first row claims 2048 and is refused. One
    // byte too long is 257, which still holds 64 whole frames. The ragged row has 63 * 4 + 3 = 255
    // bytes, that is 63 frames and three bytes over. Negative and empty lengths hold no frames and
    // are expected to be taken.
    const Case cases[] = {
        {"longer than it is", 64 * align, 512 * align, S_OK, false, 0, false},
        {"one byte too long", 64 * align, 64 * align + 1, S_OK, false, 0, true},
        {"negative length", 64 * align, -4096, S_OK, false, 0, true},
        {"ragged length", 64 * align, 63 * align + 3, S_OK, false, 0, true},
        {"empty", 0, 0, S_OK, false, 0, true},
        {"no pointer", 64 * align, 64 * align, E_FAIL, false, 0, false},
        {"null pointer", 64 * align, 64 * align, S_OK, true, 0, false},
        {"latest time", 64 * align, 64 * align, S_OK, false, kMax, true},
        {"earliest time", 64 * align, 64 * align, S_OK, false, kMin, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        ASSERT_EQ(host.Connect(FloatFormat(channels, 48000), 512), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        CInterfaces i(host);
        ASSERT_TRUE(i.Complete());
        // The envelope gives the sample's start time something to act on. Without automation, the
        // rows at the two ends of the clock would have little to disturb.
        MP_ENVELOPE_SEGMENT s{0, kSecond, 0.0f, 1.0f, MP_CURVE_LINEAR, 0};
        ASSERT_EQ(i.params->AddEnvelope(1, 1, &s), S_OK);
        CLyingSample sample(c.size, c.actual);
        sample.pointerResult = c.pointerResult;
        sample.nullPointer = c.nullPointer;
        sample.startTime = c.start;
        // Fills the spare bytes as well: for 256 stated bytes that is 272 / 4 = 68 floats. The
        // stated sizes are multiples of four, so the copy below reads exactly what was made.
        const std::vector<float> noise = Noise(sample.data.size() / 4, 5, 0.5f);
        std::memcpy(sample.data.data(), noise.data(), sample.data.size());
        // Goes to the pin directly, so that the filter gets this very object and its false claims.
        const HRESULT hr = i.memInput->Receive(&sample);
        EXPECT_EQ(SUCCEEDED(hr), c.accepted) << std::hex << hr;
        // A sample without data must not be taken for the end of the stream.
        EXPECT_EQ(host.EndOfStreamCount(), 0);
        // The buffer held finite noise before the call, so a value that is not finite now was
        // written by the filter.
        EXPECT_TRUE(sample.AllFinite());
        // The sample lives on the stack and is gone at the end of the round, so the filter must
        // not keep a reference once Receive has returned.
        EXPECT_EQ(sample.references, 1u);
        COutputCheck out;
        out.Add(host.Output());
        EXPECT_EQ(out.nonFinite, 0);
        host.ClearOutput();
        ASSERT_EQ(host.Stop(), S_OK);
        ExpectStillStreams(host);
    }
}

// An upstream allocator that only claims a buffer size; it holds no memory.
class CClaimingAllocator final : public IMemAllocator
{
public:
    // The claim is stored as given, with no check, so it may be zero or negative.
    explicit CClaimingAllocator(LONG bytes) : bytes(bytes) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IMemAllocator)) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IMemAllocator*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; } // lives on the test's stack
    STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES*, ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
    // Announces two buffers of the claimed size, aligned to one byte and without a prefix.
    STDMETHODIMP GetProperties(ALLOCATOR_PROPERTIES* p) override
    {
        if (!p)
            return E_POINTER;
        *p = ALLOCATOR_PROPERTIES{2, bytes, 1, 0};
        return S_OK;
    }
    STDMETHODIMP Commit() override { return S_OK; }
    STDMETHODIMP Decommit() override { return S_OK; }
    // There is no memory to hand out, so the call fails and clears the caller's pointer. A filter
    // that tried to take its buffers from here would get none.
    STDMETHODIMP GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*, DWORD) override
    {
        if (sample)
            *sample = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP ReleaseBuffer(IMediaSample*) override { return S_OK; }

    LONG bytes;
    ULONG references = 1;
};

// The buffer size an upstream allocator claims sizes the filter's blocks only up to a bound: longer samples
// go through in slices. A claim of 2 GB made the filter allocate its buffers for that many frames.
TEST_P(HostileHost, ClaimedBufferSizesDoNotSizeTheFilterPastItsSlices)
{
    const WORD channels = GetParam().channels;
    // The claims go from 2^31 - 1 bytes, about 537 million mono float frames, over 2^30 and 2^24
    // down to zero and a negative size.
    for (const LONG claim : {0x7FFFFFFF, 0x40000000, 0x01000000, 0, -1}) {
        SCOPED_TRACE(testing::Message() << "claimed " << claim);
        CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        ASSERT_EQ(host.Connect(FloatFormat(channels, 48000), 512), S_OK);
        // Declared after the host and therefore destroyed before it. The Disconnect at the end of
        // the round has to come while the allocator still exists, so that a filter that kept the
        // pointer can release it.
        CClaimingAllocator allocator(claim);
        {
            CInterfaces i(host);
            ASSERT_TRUE(i.Complete());
            // Comes after Connect, so this claim replaces whatever allocator was agreed on there,
            // and before Run, which is what the test measures.
            ASSERT_EQ(i.memInput->NotifyAllocator(&allocator, FALSE), S_OK);
        }
        int64_t bytes = 0;
        {
            // The scope limits the count to what Run allocates. Connecting and streaming stay
            // outside it.
            ZMTest::CAllocationCounter counter;
            ASSERT_EQ(host.Run(), S_OK);
            bytes = counter.GetBytes();
        }
        // The bound is 64 MiB. Buffers sized by the 1 GB or 2 GB claim would go far beyond it.
        EXPECT_LT(bytes, int64_t{64} << 20);
        const COutputCheck out = StreamNoise(host, 4096, 3);
        EXPECT_EQ(out.nonFinite, 0);
        // As many samples come out as went in, 8192 for two channels, so longer input is cut into
        // slices without losing any.
        EXPECT_EQ(out.samples, 4096L * channels);
        ASSERT_EQ(host.Stop(), S_OK);
        ASSERT_EQ(host.Disconnect(), S_OK);
    }
}

// ---------------------------------------------------------------------------------------------------------

// What a host sends from its own thread: values in range, at the edges, NaN, infinite and far out,
// envelopes with every curve shape (and unknown ones), times in any order, overlapping and at the ends
// of the clock, long envelopes, flushes, damaged and good states, presets.
class CHostileThread
{
public:
    // Keeps references to the host and the interfaces, so both must outlive the object. The state
    // is a copy of its own, and the counts are read once, here.
    CHostileThread(CFilterHost& host, CInterfaces& i, std::vector<BYTE> state, uint32_t seed)
        : host(host),
          i(i),
          state(std::move(state)),
          random(seed)
    {
        i.info->GetParamCount(&count);
        i.presets->GetPresetCount(&presets);
    }

    // Half the picks are special: 0, 1, NaN, far out of range or infinite. The other half lie
    // evenly between 0 and 1.
    MP_DATA Value()
    {
        switch (Pick(10)) {
        case 0:
            return 0.0f;
        case 1:
            return 1.0f;
        case 2:
            return kNaN;
        case 3:
            return Pick(2) ? 1e30f : -3.0f;
        case 4:
            return Pick(2) ? kInf : -kInf;
        default:
            return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
        }
    }

    // One time in eight is the earliest possible, one the latest and one up to a second before
    // zero. The rest lie in the first two seconds. The test streams about 110 * 2048 = 225,000
    // frames, which is 5.1 s at 44.1 kHz and 1.2 s at 192 kHz, so many of these times fall within
    // the stream.
    REFERENCE_TIME Time()
    {
        switch (Pick(8)) {
        case 0:
            return std::numeric_limits<REFERENCE_TIME>::min();
        case 1:
            return std::numeric_limits<REFERENCE_TIME>::max();
        case 2:
            return -static_cast<REFERENCE_TIME>(Pick(kSecond));
        default:
            return static_cast<REFERENCE_TIME>(Pick(2 * kSecond));
        }
    }

    MP_ENVELOPE_SEGMENT Segment()
    {
        // The last three values are none of the named shapes. The named ones are single bits, and
        // 3 sets two of them at once.
        const DWORD curves[] = {
            MP_CURVE_JUMP, MP_CURVE_LINEAR, MP_CURVE_SQUARE, MP_CURVE_INVSQUARE, MP_CURVE_SINE, 0u, 3u, 0xFFFFFFFFu};
        MP_ENVELOPE_SEGMENT s{};
        s.rtStart = Time();
        const REFERENCE_TIME length = static_cast<REFERENCE_TIME>(Pick(kSecond / 4));
        // Checked by subtraction, since adding a length to the latest time would overflow in the
        // test itself. With the start at the maximum, any length above zero leaves no room.
        const bool room = s.rtStart <= std::numeric_limits<REFERENCE_TIME>::max() - length;
        // Two times out of three, where there is room, the segment lasts less than a quarter of a
        // second. Otherwise its end is drawn freely and may lie before its start.
        s.rtEnd = Pick(3) && room ? s.rtStart + length : Time();
        s.valStart = Value();
        s.valEnd = Value();
        s.iCurve = static_cast<MP_CURVE_TYPE>(curves[Pick(std::size(curves))]);
        return s;
    }

    // Makes one random call. Results are ignored, because many calls are meant to be refused. What
    // counts is the stream on the other thread.
    void Step()
    {
        // One in twenty addresses all parameters. The others go up to count + 1, so two of the
        // possible indices lie just past the end.
        const DWORD index = Pick(20) == 0 ? DWORD_ALL : static_cast<DWORD>(Pick(count + 2));
        switch (Pick(12)) {
        case 0:
        case 1:
        case 2:
            i.params->SetParam(index, Value());
            break;
        case 3: {
            // The second index is valid while the first may not be, so some lists are right in one
            // part and wrong in another.
            DWORD slots[2] = {index, static_cast<DWORD>(Pick(count))};
            MP_DATA values[2] = {Value(), Value()};
            i.callback->ParamsChanged(slots, 2, values);
            break;
        }
        case 4:
        case 5:
        case 6: {
            // Mostly one to six segments, but about once in thirty calls up to 5000, for the long
            // envelopes.
            std::vector<MP_ENVELOPE_SEGMENT> segments(1 + Pick(Pick(30) == 0 ? 5000 : 6));
            for (MP_ENVELOPE_SEGMENT& s : segments)
                s = Segment();
            i.params->AddEnvelope(index, static_cast<DWORD>(segments.size()), segments.data());
            break;
        }
        case 7: {
            const REFERENCE_TIME a = Time(), b = Time();
            // Put in order, so that the flush is carried out and not turned away as reversed.
            i.params->FlushEnvelope(index, std::min(a, b), std::max(a, b));
            break;
        }
        case 8: {
            // The damage goes into a copy, so that the intact state stays available for the next
            // case. Either six randomly chosen bytes are overwritten, or the state is cut to a
            // random length from nothing to all of it.
            std::vector<BYTE> bytes = state;
            if (Pick(2))
                for (int k = 0; k < 6 && !bytes.empty(); ++k)
                    bytes[Pick(bytes.size())] = static_cast<BYTE>(Pick(256));
            else
                bytes.resize(Pick(bytes.size() + 1));
            host.LoadState(bytes);
            break;
        }
        case 9:
            host.LoadState(state);
            break;
        case 10:
            if (presets > 0)
                i.presets->ApplyPreset(static_cast<LONG>(Pick(static_cast<size_t>(presets))));
            break;
        default: {
            DWORD slot = static_cast<DWORD>(Pick(count));
            i.callback->ParamsBeginCapture(&slot, 1);
            i.callback->ParamsEndCapture(&slot, 1);
            break;
        }
        }
    }

    // Gives a number from 0 to n - 1. For n = 0 it gives 0, since n - 1 would wrap round to the
    // largest size_t.
    size_t Pick(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(random) : 0; }

private:
    CFilterHost& host;
    CInterfaces& i;
    std::vector<BYTE> state;
    // Seeded by the test, so that the choices can be repeated. How they fall between the blocks
    // still depends on the threads.
    std::mt19937 random;
    // Stays 0 if the filter does not answer, in which case Pick(count) falls back to index 0.
    DWORD count = 0;
    LONG presets = 0;
};

// The stream runs on one thread in blocks of random sizes while another changes parameters, envelopes,
// states and presets as above: every block that comes out is finite and within the parameters' largest
// gain over the input's peak, and the audio thread allocates nothing.
TEST_P(HostileHost, ChangesFromAnotherThreadWhileStreamingKeepEveryBlockFiniteAndBounded)
{
    const WORD channels = GetParam().channels;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Odd seeds stream at 44.1 kHz and even ones at 192 kHz, so each rate is run with two
        // seeds.
        const DWORD rate = seed % 2 ? 44100 : 192000;
        CFilterHost host;
        ASSERT_EQ(host.CreateFilter(module, clsid), S_OK);
        std::vector<BYTE> state;
        // The state of the untouched filter is what the other thread later loads, whole or
        // damaged.
        ASSERT_EQ(host.SaveState(state), S_OK);
        ASSERT_EQ(host.Connect(FloatFormat(channels, rate), 1024), S_OK);
        // Used by the other thread until it ends. It is declared after the host and so released
        // before it, and the join below comes earlier than both.
        CInterfaces i(host);
        ASSERT_TRUE(i.Complete());
        ASSERT_EQ(host.Run(), S_OK);

        // The number of blocks already pushed and checked, and the one thing by which the two
        // threads keep pace.
        std::atomic<int> blocks{0};
        std::thread other([&] {
            CHostileThread hostile(host, i, state, seed);
            // Paced by the blocks streamed, so that the changes land in the stream whatever the speed.
            for (int k = 0; k < 300; ++k) {
                hostile.Step();
                // Step k waits for block k / 3, which gives about three changes per block. The
                // last one, k = 299, needs 99 blocks and the loop pushes 110, so the wait comes to
                // an end.
                while (blocks.load() < k / 3)
                    std::this_thread::yield();
            }
        });
        // A generator of its own for the block sizes: the other thread draws from another, and
        // std::mt19937 must not be shared without a lock.
        std::mt19937 random(seed);
        // Full-scale noise with a peak of 1, so the largest output can be compared with the gain
        // directly. Every block takes its frames from the start of this buffer.
        const std::vector<float> in = Noise(static_cast<size_t>(4096) * channels, seed, 1.0f);
        COutputCheck out;
        long blockWithNonFinite = -1;
        double worst = 0.0;
        int64_t allocations = 0;
        for (int b = 0; b < 110; ++b) {
            // The first block sizes the sink's buffer for the largest.
            const LONG frames =
                b == 0 ? 4096 : static_cast<LONG>(1 + std::uniform_int_distribution<int>(0, 4095)(random));
            {
                // Counts during the push alone. The other thread builds segment lists and state
                // copies in the meantime, so the zero expected below holds only if the counter
                // sees just this thread.
                ZMTest::CAllocationCounter counter;
                // EXPECT and not ASSERT: leaving the function here would destroy a thread that has
                // not been joined, which ends the whole process.
                EXPECT_EQ(host.Push(in.data(), frames), S_OK);
                // The first block is left out, because the sink's buffer grows during it.
                if (b > 0)
                    allocations += counter.GetCount();
            }
            COutputCheck block;
            // Each block is judged by itself and then cleared, so the first bad one can be named
            // by its number.
            block.Add(host.Output());
            host.ClearOutput();
            if (block.nonFinite && blockWithNonFinite < 0)
                blockWithNonFinite = b;
            worst = std::max(worst, block.peak);
            out.samples += block.samples;
            // Published after the block is done, which lets the waiting thread go on to its next
            // changes.
            blocks.store(b + 1);
        }
        // Has to come before Stop and before the host and interfaces go, since the other thread
        // calls through them.
        other.join();
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(blockWithNonFinite, -1);
        EXPECT_LE(worst, GetParam().largestGain);
        // Without this, a stream that delivered nothing would pass the checks above.
        EXPECT_GT(out.samples, 0);
        ASSERT_EQ(host.Stop(), S_OK);
    }
}

// Runs each test once for each row and ends its name with the row's. Such names have to be unique
// and made of letters and digits, which holds for a new row too.
INSTANTIATE_TEST_SUITE_P(Servers, HostileHost, testing::ValuesIn(kModules),
                         [](const testing::TestParamInfo<CModuleCase>& info) { return info.param.name; });

} // namespace
