#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "Common/PellitExt/DXPlugin/ComServer.h"
#include "Common/PellitExt/DXPlugin/DXPlug.h"
#include "Common/PellitExt/DXPlugin/SampleFormat.h"
#include "Platform/COM/Com.h"
#include "Platform/DirectShow/Allocator.h"
#include "Platform/DirectShow/TestHost.h"
#include "Support/AllocationCounter.h"
#include "OwnSample.h"
#include "TestFrame.h"

using namespace PellitExt::DXPlugin;
using DirectShowHost::CAudioFormat;
using DirectShowHost::CFilterHost;

namespace {

// {6A0E3C52-9D71-4B0B-8E0F-3C2B7A9D1E41}
const CLSID kFilterClass = {0x6A0E3C52, 0x9D71, 0x4B0B, {0x8E, 0x0F, 0x3C, 0x2B, 0x7A, 0x9D, 0x1E, 0x41}};
// {6A0E3C53-9D71-4B0B-8E0F-3C2B7A9D1E41}
const CLSID kPageClass = {0x6A0E3C53, 0x9D71, 0x4B0B, {0x8E, 0x0F, 0x3C, 0x2B, 0x7A, 0x9D, 0x1E, 0x41}};
const AMOVIESETUP_FILTER kSetup = {&kFilterClass, u"Test plug", 0x200000, 2, kAudioTransformPins};

CAudioFormat Format(WORD tag, WORD channels, DWORD rate, WORD bits)
{
    CAudioFormat f;
    f.tag = tag;
    f.channels = channels;
    f.rate = rate;
    f.bits = bits;
    f.subFormat = tag == WAVE_FORMAT_IEEE_FLOAT ? KSDATAFORMAT_SUBTYPE_IEEE_FLOAT : KSDATAFORMAT_SUBTYPE_PCM;
    return f;
}

// The 16-bit samples as the filter at unit gain gives them back: through float and back.
std::vector<BYTE> RoundTrip16(const std::vector<BYTE>& bytes)
{
    const size_t n = bytes.size() / 2;
    std::vector<int16_t> samples(n), out(n);
    std::memcpy(samples.data(), bytes.data(), bytes.size());
    std::vector<float> floats(n);
    Int16ToFloat(samples.data(), floats.data(), n);
    FloatToInt16(floats.data(), out.data(), n);
    std::vector<BYTE> result(bytes.size());
    std::memcpy(result.data(), out.data(), result.size());
    return result;
}

CFilterHost::Options HostOptions(bool zeroFill)
{
    CFilterHost::Options o;
    o.zeroFillSamples = zeroFill;
    return o;
}

// A filter over the test frame, attached to a host (whose samples may offer the zero-fill flag).
template <bool ZeroFill>
struct PlugFixtureT : ::testing::Test
{
    void SetUp() override
    {
        auto owned = std::make_unique<ZMTest::CTestFrame>();
        frame = owned.get();
        HRESULT hr = S_OK;
        CUnknown* unknown = CDXPlug::Create(nullptr, &hr, &kSetup, kPageClass, std::move(owned));
        ASSERT_NE(unknown, nullptr);
        ASSERT_EQ(hr, S_OK);
        plug = dynamic_cast<CDXPlug*>(unknown);
        ASSERT_NE(plug, nullptr);
        IBaseFilter* filter = nullptr;
        ASSERT_EQ(unknown->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
        ASSERT_EQ(host.AttachFilter(filter), S_OK);
        filter->Release();
    }

    std::vector<BYTE> Stream(const CAudioFormat& f, LONG frames) const
    {
        std::vector<BYTE> bytes(static_cast<size_t>(frames) * f.BlockAlign());
        for (LONG i = 0; i < frames * f.channels; ++i) {
            const double x = 0.8 * std::sin(0.01 * i) + 0.1 * std::sin(0.37 * i);
            if (f.bits == 32) {
                const float v = static_cast<float>(x);
                std::memcpy(&bytes[4 * i], &v, 4);
            } else {
                const int16_t v = static_cast<int16_t>(x * 32767.0);
                std::memcpy(&bytes[2 * i], &v, 2);
            }
        }
        return bytes;
    }

    CFilterHost host{HostOptions(ZeroFill)};
    ZMTest::CTestFrame* frame = nullptr;
    CDXPlug* plug = nullptr;
};

using PlugFixture = PlugFixtureT<false>;
using ZeroFillPlug = PlugFixtureT<true>;

TEST_F(PlugFixture, BuildsTheFrameAndOffersItsInterfaces)
{
    EXPECT_EQ(frame->attaches, 1);
    EXPECT_EQ(frame->defaultPresets, 1);
    IMediaParamInfo* info = host.MediaParamInfo();
    ASSERT_NE(info, nullptr);
    DWORD count = 0;
    ASSERT_EQ(info->GetParamCount(&count), S_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(host.FindParam("Bypass"), 0);
    EXPECT_EQ(host.FindParam("Gain"), 1);

    ISpecifyPropertyPages* pages = nullptr;
    ASSERT_EQ(host.QueryFilter(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
    CAUUID list{};
    ASSERT_EQ(pages->GetPages(&list), S_OK);
    ASSERT_EQ(list.cElems, 1u);
    EXPECT_TRUE(IsEqualGUID(list.pElems[0], kPageClass));
    CoTaskMemFree(list.pElems);
    EXPECT_EQ(pages->GetPages(nullptr), E_POINTER);
    pages->Release();

    IDXCustomData* custom = nullptr;
    ASSERT_EQ(host.QueryFilter(IID_IDXCustomData, reinterpret_cast<void**>(&custom)), S_OK);
    EXPECT_EQ(custom->GetEditor(), nullptr);
    custom->Release();

    CLSID clsid{};
    EXPECT_EQ(plug->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualGUID(clsid, kFilterClass));
}

// A host may keep any media-parameter interface after releasing the filter: the interface keeps the
// filter alive and working, and releasing it last destroys the filter.
TEST(PlugLifetimeTest, MediaParameterInterfacesKeepTheFilterAlive)
{
    const IID* interfaces[] = {&IID_IMediaParams, &IID_IMediaParamInfo, &IID_IMediaParamsSetUICallback,
                               &IID_IMediaParamsUICallback};
    for (const IID* iid : interfaces) {
        int destroyed = 0;
        auto owned = std::make_unique<ZMTest::CTestFrame>();
        ZMTest::CTestFrame* frame = owned.get();
        frame->destroyed = &destroyed;
        HRESULT hr = S_OK;
        CUnknown* unknown = CDXPlug::Create(nullptr, &hr, &kSetup, kPageClass, std::move(owned));
        ASSERT_NE(unknown, nullptr);
        IBaseFilter* filter = nullptr;
        ASSERT_EQ(unknown->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
        IUnknown* kept = nullptr;
        ASSERT_EQ(filter->QueryInterface(*iid, reinterpret_cast<void**>(&kept)), S_OK);
        filter->Release();
        EXPECT_EQ(destroyed, 0);

        IMediaParams* params = nullptr;
        ASSERT_EQ(kept->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&params)), S_OK);
        EXPECT_EQ(params->SetParam(1, 0.25f), S_OK);
        MP_DATA value = 0.0f;
        EXPECT_EQ(params->GetParam(1, &value), S_OK);
        EXPECT_FLOAT_EQ(value, 0.25f);
        EXPECT_DOUBLE_EQ(frame->inputs->GetItem(1)->GetValue(), 0.5);
        params->Release();
        IBaseFilter* again = nullptr;
        ASSERT_EQ(kept->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&again)), S_OK);
        EXPECT_EQ(again, filter);
        again->Release();
        EXPECT_EQ(destroyed, 0);

        kept->Release();
        EXPECT_EQ(destroyed, 1);
    }
}

// Float streams pass the host buffers through; 8/16-bit ones go through the float buffer and back.
TEST_F(PlugFixture, StreamsEveryFormatAndBlockSizeThroughTheFilter)
{
    struct Case
    {
        CAudioFormat format;
        LONG block;
    };
    const Case cases[] = {{Format(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 32), 1},
                          {Format(WAVE_FORMAT_IEEE_FLOAT, 1, 48000, 32), 1000},
                          {Format(WAVE_FORMAT_PCM, 2, 96000, 16), 256},
                          {Format(WAVE_FORMAT_PCM, 1, 44100, 16), 8192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format.bits << " bits, " << c.format.channels << " ch, block " << c.block);
        ASSERT_EQ(host.Connect(c.format, c.block), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        EXPECT_EQ(frame->configuredRate, c.format.rate);
        EXPECT_EQ(frame->configurationIndex, c.format.channels == 1 ? 0 : 1);
        const std::vector<BYTE> in = Stream(c.format, 9000);
        ASSERT_EQ(host.Push(in.data(), 9000), S_OK);
        const std::vector<BYTE>& out = host.Output();
        ASSERT_EQ(out.size(), in.size());
        EXPECT_EQ(out, c.format.bits == 32 ? in : RoundTrip16(in));
        EXPECT_EQ(frame->depth, 0);
        EXPECT_EQ(frame->locked, 0);
        ASSERT_EQ(host.Stop(), S_OK);
        host.ClearOutput();
        ASSERT_EQ(host.Disconnect(), S_OK);
    }
}

TEST_F(PlugFixture, HostValuesReachTheFilterAndAreSavedAndRestored)
{
    const CAudioFormat f = Format(WAVE_FORMAT_IEEE_FLOAT, 1, 44100, 32);
    ASSERT_EQ(host.Connect(f, 512), S_OK);
    ASSERT_EQ(host.Run(), S_OK);
    ASSERT_EQ(host.MediaParams()->SetParam(1, 0.25f), S_OK);
    const std::vector<BYTE> in = Stream(f, 512);
    ASSERT_EQ(host.Push(in.data(), 512), S_OK);
    EXPECT_DOUBLE_EQ(frame->filter.gain, 0.5);

    std::vector<BYTE> state;
    ASSERT_EQ(host.SaveState(state), S_OK);
    std::string text;
    ASSERT_EQ(frame->SaveState(text), true);
    ASSERT_EQ(state.size(), 24 + 4 + text.size() + 1);
    uint32_t length = 0;
    std::memcpy(&length, &state[24], 4);
    EXPECT_EQ(length, text.size() + 1);
    ULARGE_INTEGER size{};
    IPersistStream* persist = nullptr;
    ASSERT_EQ(host.QueryFilter(IID_IPersistStream, reinterpret_cast<void**>(&persist)), S_OK);
    ASSERT_EQ(persist->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, static_cast<uint64_t>(((text.size() + 1) * 3) / 2 + 4 + 24));
    persist->Release();

    ASSERT_EQ(host.MediaParams()->SetParam(1, 1.0f), S_OK);
    const int undo = frame->undoSteps;
    ASSERT_EQ(host.LoadState(state), S_OK);
    EXPECT_DOUBLE_EQ(frame->inputs->GetItem(1)->GetValue(), 0.5);
    EXPECT_EQ(frame->undoSteps, undo + 1);

    // A zero length is refused and still leaves one undo step.
    std::vector<BYTE> empty(state.begin(), state.begin() + 28);
    std::memset(&empty[24], 0, 4);
    EXPECT_EQ(host.LoadState(empty), E_FAIL);
    EXPECT_EQ(frame->undoSteps, undo + 2);
    EXPECT_DOUBLE_EQ(frame->inputs->GetItem(1)->GetValue(), 0.5);
}

TEST_F(PlugFixture, CutsBlocksAtAutomationChangePoints)
{
    // 250 reference units per sample: change points fall on whole samples.
    const CAudioFormat f = Format(WAVE_FORMAT_IEEE_FLOAT, 1, 40000, 32);
    ASSERT_EQ(host.Connect(f, 1024), S_OK);
    ASSERT_EQ(host.Run(), S_OK);
    MP_ENVELOPE_SEGMENT segment{};
    segment.rtStart = 100 * 250;
    segment.rtEnd = 600 * 250;
    segment.valStart = 0.25f;
    segment.valEnd = 0.75f;
    segment.iCurve = MP_CURVE_LINEAR;
    ASSERT_EQ(host.MediaParams()->AddEnvelope(1, 1, &segment), S_OK);
    frame->filter.blocks.clear();
    const std::vector<BYTE> in = Stream(f, 2048);
    ASSERT_EQ(host.Push(in.data(), 2048), S_OK);
    EXPECT_EQ(frame->filter.blocks, (std::vector<int32_t>{100, 500, 424, 1024}));
    ASSERT_FALSE(frame->ramps.empty());
    // The segment inside the envelope ramps from its start value 0.25 (gain 0.5) toward 0.75 (gain 1.5).
    EXPECT_NEAR(frame->ramps.front().ramp.start, 0.5, 1e-6);
    EXPECT_NEAR(frame->ramps.front().ramp.end, 1.5, 1e-6);
    EXPECT_EQ(frame->depth, 0);
}

TEST_F(PlugFixture, RefusesFormatsTheBlockFlowCannotCarry)
{
    const CMediaType floatType = Format(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 32).ToMediaType();
    const CMediaType int16Type = Format(WAVE_FORMAT_PCM, 2, 44100, 16).ToMediaType();
    EXPECT_EQ(plug->CheckTransform(&floatType, &floatType), S_OK);
    EXPECT_EQ(plug->CheckTransform(&floatType, &int16Type), VFW_E_TYPE_NOT_ACCEPTED);
    EXPECT_EQ(plug->CheckTransform(&int16Type, &floatType), VFW_E_TYPE_NOT_ACCEPTED);
    const CMediaType otherRate = Format(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32).ToMediaType();
    EXPECT_EQ(plug->CheckTransform(&floatType, &otherRate), VFW_E_TYPE_NOT_ACCEPTED);
    EXPECT_EQ(plug->CheckTransform(nullptr, &floatType), E_POINTER);

    CMediaType badAlign = floatType;
    reinterpret_cast<WAVEFORMATEX*>(badAlign.Format())->nBlockAlign = 0;
    CMediaType threeChannels = Format(WAVE_FORMAT_IEEE_FLOAT, 3, 44100, 32).ToMediaType();
    CMediaType bits24 = Format(WAVE_FORMAT_PCM, 2, 44100, 24).ToMediaType();
    for (const CMediaType* t : {&badAlign, &threeChannels, &bits24}) {
        EXPECT_EQ(plug->SetMediaType(0, t), VFW_E_TYPE_NOT_ACCEPTED);
        EXPECT_EQ(plug->GetInputFormat().nBlockAlign, 0);
    }
    EXPECT_EQ(host.Connect(Format(WAVE_FORMAT_PCM, 2, 44100, 24), 64), VFW_E_TYPE_NOT_ACCEPTED);
}

// Without input the filter plays its tail, then ends the stream once.
TEST_F(PlugFixture, EndOfStreamDrainsTheTailThenEndsOnce)
{
    struct Case
    {
        int32_t tail;
        int blocks;
    };
    for (const Case c : {Case{0, 0}, Case{1000, 3}, Case{-1, 0}}) {
        SCOPED_TRACE(c.tail);
        frame->filter.SetTail(c.tail);
        ASSERT_EQ(host.Connect(Format(WAVE_FORMAT_IEEE_FLOAT, 1, 44100, 32), 256), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        const std::vector<BYTE> in = Stream(Format(WAVE_FORMAT_IEEE_FLOAT, 1, 44100, 32), 256);
        ASSERT_EQ(host.Push(in.data(), 256), S_OK);
        const int before = host.SamplesReceived();
        const int ends = host.EndOfStreamCount();
        ASSERT_EQ(host.EndOfStream(), S_OK);
        EXPECT_EQ(host.SamplesReceived() - before, c.blocks);
        EXPECT_EQ(host.EndOfStreamCount() - ends, 1);
        ASSERT_EQ(host.Stop(), S_OK);
        ASSERT_EQ(host.Disconnect(), S_OK);
    }
}

// A block the output sample cannot hold is refused, and the refusal reaches the caller of Receive.
TEST_F(PlugFixture, ABlockThatDoesNotFitIsReportedAsAFailure)
{
    const CAudioFormat pcm = Format(WAVE_FORMAT_PCM, 2, 44100, 16);
    ASSERT_EQ(host.Connect(pcm, 64), S_OK);
    // Same samples, another tag: the blocks no longer process in place.
    CMediaType extensible = Format(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16).ToMediaType();
    ASSERT_EQ(plug->SetMediaType(1, &extensible), S_OK);
    ASSERT_EQ(host.Run(), S_OK);

    ZMTest::COwnSample own(std::vector<BYTE>(64 * 4 * 4, 0x11));
    IMediaSample* sample = own.sample;
    ASSERT_NE(sample, nullptr);

    IMemInputPin* input = nullptr;
    ASSERT_EQ(plug->InputPin().QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input)), S_OK);
    const int received = host.SamplesReceived();
    EXPECT_EQ(input->Receive(sample), VFW_E_BUFFER_OVERFLOW);
    EXPECT_EQ(host.SamplesReceived(), received);
    EXPECT_EQ(frame->depth, 0);
    input->Release();
}

TEST_F(PlugFixture, PauseResetsThePositionAndAllocatesOnlyFromStopped)
{
    ASSERT_EQ(host.Connect(Format(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32), 128), S_OK);
    ASSERT_EQ(host.Run(), S_OK);
    const std::vector<BYTE> in = Stream(Format(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32), 300);
    ASSERT_EQ(host.Push(in.data(), 300), S_OK);
    EXPECT_EQ(plug->SamplePosition(), 300);
    frame->configuredRate = 0.0;
    ASSERT_EQ(host.Pause(), S_OK);
    EXPECT_EQ(plug->SamplePosition(), 0);
    EXPECT_EQ(frame->configuredRate, 0.0);
    ASSERT_EQ(host.Stop(), S_OK);
    ASSERT_EQ(host.Pause(), S_OK);
    EXPECT_EQ(frame->configuredRate, 48000.0);
}

// An output sample marked zero-fill that the filter then writes must not reach the host as silence.
TEST_F(ZeroFillPlug, WrittenOutputIsNotLeftMarkedSilent)
{
    const CAudioFormat pcm = Format(WAVE_FORMAT_PCM, 1, 44100, 16);
    ASSERT_EQ(host.Connect(pcm, 128), S_OK);
    CMediaType extensible = Format(WAVE_FORMAT_EXTENSIBLE, 1, 44100, 16).ToMediaType();
    ASSERT_EQ(plug->SetMediaType(1, &extensible), S_OK);
    ASSERT_EQ(host.Run(), S_OK);
    const std::vector<BYTE> in = Stream(pcm, 512);
    ASSERT_EQ(host.Push(in.data(), 512), S_OK);
    const std::vector<BYTE>& out = host.Output();
    ASSERT_EQ(out.size(), in.size());
    std::vector<int16_t> samples(256 * 2), expected(256 * 2);
    std::memcpy(samples.data(), in.data(), in.size());
    std::vector<float> floats(samples.size());
    Int16ToFloat(samples.data(), floats.data(), samples.size());
    FloatToInt16(floats.data(), expected.data(), samples.size());
    EXPECT_EQ(std::memcmp(out.data(), expected.data(), in.size()), 0);
}

// Buffers are sized for the host's when streaming starts: not even the first block allocates, change
// points and automation included.
TEST_F(PlugFixture, ProcessingABlockAllocatesNothing)
{
    const CAudioFormat f = Format(WAVE_FORMAT_PCM, 2, 44100, 16);
    ASSERT_EQ(host.Connect(f, 256), S_OK);
    // More change points than the list holds before streaming starts.
    std::vector<MP_ENVELOPE_SEGMENT> segments(40);
    for (size_t i = 0; i < segments.size(); ++i) {
        segments[i].rtStart = static_cast<REFERENCE_TIME>(i) * 250000;
        segments[i].rtEnd = segments[i].rtStart + 250000;
        segments[i].valStart = 0.2f;
        segments[i].valEnd = 0.8f;
        segments[i].iCurve = MP_CURVE_SQUARE;
    }
    ASSERT_EQ(host.MediaParams()->AddEnvelope(1, static_cast<DWORD>(segments.size()), segments.data()), S_OK);
    ASSERT_EQ(host.Run(), S_OK);

    ZMTest::COwnSample own(Stream(f, 256));
    ASSERT_NE(own.sample, nullptr);
    AudioBuffer record = own.Record(256);
    frame->filter.logging = false;
    CMediaParams& params = *plug->GetMediaParams();
    ZMTest::CAllocationCounter counter;
    plug->ChangePoints().clear();
    EXPECT_EQ(params.CollectSegments(0, 256, plug->ChangePoints()), S_OK);
    EXPECT_EQ(params.ApplySegment(0), S_OK);
    EXPECT_EQ(plug->Process(0, &record, &record), S_OK);
    EXPECT_EQ(params.ApplySegment(256), S_OK);
    EXPECT_EQ(plug->Process(256, &record, &record), S_OK);
    EXPECT_EQ(counter.GetCount(), 0);
}

// The filter gets each segment's MIDI events in time order (the host's order is not), timed from the
// segment start; events beyond the block wait for the next one.
TEST_F(PlugFixture, EachSegmentGetsItsMIDIEventsSortedFromItsStart)
{
    const CAudioFormat f = Format(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 32);
    ASSERT_EQ(host.Connect(f, 256), S_OK);
    ASSERT_EQ(host.Run(), S_OK);
    auto event = [](BYTE value, double time) {
        Pellit::Audio::MIDI::CMIDIEvent e;
        e.data[0] = 0xB0;
        e.data[1] = 7;
        e.data[2] = value;
        e.time = time;
        return e;
    };
    for (const auto& e : {event(1, 150.0), event(2, 10.0), event(3, 260.0), event(4, 10.0), event(5, -3.0)})
        ASSERT_TRUE(plug->AddBlockMIDIEvent(e));

    ZMTest::COwnSample own(Stream(f, 256));
    ASSERT_NE(own.sample, nullptr);
    AudioBuffer record = own.Record(100);
    frame->filter.logging = false;
    ZMTest::CAllocationCounter counter;
    ASSERT_EQ(plug->Process(0, &record, &record), S_OK);
    record.byteOffset = 100 * f.BlockAlign();
    record.frameCount = 156;
    ASSERT_EQ(plug->Process(100, &record, &record), S_OK);
    plug->AdvancePositions(256);
    record.byteOffset = 0;
    record.frameCount = 256;
    ASSERT_EQ(plug->Process(256, &record, &record), S_OK);
    EXPECT_EQ(counter.GetCount(), 0);

    struct Expected
    {
        int32_t block;
        int value;
        double time;
    };
    // Late input plays at the start; equal times keep the host's order.
    const Expected expected[] = {{0, 5, 0.0}, {0, 2, 10.0}, {0, 4, 10.0}, {1, 1, 50.0}, {2, 3, 4.0}};
    ASSERT_EQ(frame->filter.midi.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(frame->filter.midi[i].block, expected[i].block) << i;
        EXPECT_EQ(frame->filter.midi[i].event.data[2], expected[i].value) << i;
        EXPECT_DOUBLE_EQ(frame->filter.midi[i].event.time, expected[i].time) << i;
    }
    plug->AdvancePositions(256);
    EXPECT_TRUE(plug->BlockMIDIEvents().empty());
}

// ---- a stop, a flush or a state save while a block streams on another thread ----------------------

// A call that must not deadlock gets this long; past it the test frees what it waits for and fails
// instead of hanging.
constexpr auto kDeadlockBound = std::chrono::seconds(20);

// Runs call on a thread of its own. When it has not returned within the bound, runs unblock, which
// must let it finish, and answers false.
template <class Call, class Unblock>
bool ReturnsWithoutDeadlock(Call call, Unblock unblock)
{
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(kDeadlockBound) == std::future_status::ready) {
        done.get();
        return true;
    }
    unblock();
    done.get();
    return false;
}

// 16-bit stereo blocks that are not processed in place, so that each takes an output buffer from the
// sink's allocator, which has two; the sink holds on to what it receives.
struct HeldOutputPlug : PlugFixture
{
    static constexpr LONG kBlock = 64;

    void SetUp() override
    {
        PlugFixture::SetUp();
        ASSERT_EQ(host.Connect(pcm, kBlock), S_OK);
        const CMediaType extensible = Format(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16).ToMediaType();
        ASSERT_EQ(plug->SetMediaType(1, &extensible), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        frame->filter.blocks.clear();
        host.HoldOutputSamples(true);
    }
    void TearDown() override { host.HoldOutputSamples(false); }

    // After the stop or the flush: nothing of the waiting block was delivered or processed, and the
    // position is where the two delivered blocks left it.
    void ExpectTheWaitingBlockLeftNoTrace() const
    {
        EXPECT_EQ(host.SamplesReceived(), 2);
        EXPECT_EQ(host.Output().size(), 2u * kBlock * pcm.BlockAlign());
        EXPECT_EQ(frame->filter.blocks, (std::vector<int32_t>{kBlock, kBlock}));
        EXPECT_EQ(plug->SamplePosition(), 2 * kBlock);
        EXPECT_EQ(frame->depth, 0);
    }
    void ExpectTheNextBlocksStream()
    {
        host.HoldOutputSamples(false);
        host.ClearOutput();
        const std::vector<BYTE> next = Stream(pcm, 5 * kBlock);
        ASSERT_EQ(host.Push(next.data(), 5 * kBlock), S_OK);
        EXPECT_EQ(host.Output(), RoundTrip16(next));
    }

    const CAudioFormat pcm = Format(WAVE_FORMAT_PCM, 2, 44100, 16);
};

// A block received on a thread of its own. Whatever the test's outcome, the sink lets go of its samples
// before the thread is joined, so that a failing test does not hang.
class CStreamingThread
{
public:
    template <class Call>
    CStreamingThread(CFilterHost& host, Call call) : host(host),
                                                     result(std::async(std::launch::async, call))
    {}
    ~CStreamingThread()
    {
        host.HoldOutputSamples(false);
        if (result.valid())
            result.wait();
    }
    HRESULT Join() { return result.get(); }

private:
    CFilterHost& host;
    std::future<HRESULT> result;
};

// The host stops the graph while the audio thread, inside Receive with the filter lock, waits for an
// output buffer that the renderer keeps until the stop: the stop ends the wait instead of waiting for it.
TEST_F(HeldOutputPlug, StopReleasesABlockWaitingForAnOutputBuffer)
{
    const std::vector<BYTE> in = Stream(pcm, 3 * kBlock);
    CStreamingThread streaming(host, [&] { return host.Push(in.data(), 3 * kBlock); });
    ASSERT_TRUE(host.WaitForBlockedOutput(kDeadlockBound));

    HRESULT stopped = E_FAIL;
    EXPECT_TRUE(ReturnsWithoutDeadlock([&] { stopped = host.Stop(); }, [&] { host.HoldOutputSamples(false); }));
    EXPECT_EQ(stopped, S_OK);
    EXPECT_EQ(streaming.Join(), VFW_E_NOT_COMMITTED);
    ExpectTheWaitingBlockLeftNoTrace();

    ASSERT_EQ(host.Run(), S_OK);
    ExpectTheNextBlocksStream();
}

// The same with a flush (a seek): the flush ends the wait before it takes the filter lock, even though
// the renderer keeps its samples through it, and the dropped block is answered S_FALSE.
TEST_F(HeldOutputPlug, BeginFlushReleasesABlockWaitingForAnOutputBuffer)
{
    const std::vector<BYTE> first = Stream(pcm, 2 * kBlock);
    ASSERT_EQ(host.Push(first.data(), 2 * kBlock), S_OK);
    ZMTest::COwnSample own(Stream(pcm, kBlock));
    ASSERT_NE(own.sample, nullptr);
    IMemInputPin* input = nullptr;
    ASSERT_EQ(plug->InputPin().QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input)), S_OK);
    {
        CStreamingThread streaming(host, [&] { return input->Receive(own.sample); });
        ASSERT_TRUE(host.WaitForBlockedOutput(kDeadlockBound));

        HRESULT flushed = E_FAIL;
        EXPECT_TRUE(
            ReturnsWithoutDeadlock([&] { flushed = host.BeginFlush(); }, [&] { host.HoldOutputSamples(false); }));
        EXPECT_EQ(flushed, S_OK);
        EXPECT_EQ(streaming.Join(), S_FALSE);
    }
    ExpectTheWaitingBlockLeftNoTrace();
    // While the flush lasts, blocks are refused at once.
    EXPECT_EQ(input->Receive(own.sample), S_FALSE);
    input->Release();

    ASSERT_EQ(host.EndFlush(), S_OK);
    ExpectTheNextBlocksStream();
}

// A memory stream whose reads or writes past a byte offset fail, stop short, or wait until the test
// opens the gate.
class CTestStream final : public IStream
{
public:
    enum class Mode
    {
        Pass,
        Fail,
        Short,
        Wait
    };

    explicit CTestStream(std::vector<BYTE> bytes = {}) : bytes(std::move(bytes)) {}
    // Writes (or reads) that reach past offset behave as mode says.
    void Trouble(Mode writes, Mode reads, size_t offset)
    {
        writeMode = writes;
        readMode = reads;
        from = offset;
    }
    const std::vector<BYTE>& Bytes() const { return bytes; }
    void Rewind() { position = 0; }

    bool WaitUntilWaiting()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kDeadlockBound, [this] { return waiting; });
    }
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        changed.notify_all();
    }

    STDMETHODIMP QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        ULONG n = cb;
        const HRESULT hr = Pass(readMode, n, STG_E_READFAULT);
        n = static_cast<ULONG>(std::min<size_t>(n, bytes.size() - std::min(position, bytes.size())));
        if (n > 0)
            std::memcpy(pv, bytes.data() + position, n);
        position += n;
        if (pcbRead)
            *pcbRead = FAILED(hr) ? 0 : n;
        return hr;
    }
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        ULONG n = cb;
        const HRESULT hr = Pass(writeMode, n, STG_E_WRITEFAULT);
        if (FAILED(hr)) {
            if (pcbWritten)
                *pcbWritten = 0;
            return hr;
        }
        if (bytes.size() < position + n)
            bytes.resize(position + n);
        std::memcpy(bytes.data() + position, pv, n);
        position += n;
        if (pcbWritten)
            *pcbWritten = n;
        return S_OK;
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        const int64_t base = origin == STREAM_SEEK_SET   ? 0
                             : origin == STREAM_SEEK_CUR ? static_cast<int64_t>(position)
                                                         : static_cast<int64_t>(bytes.size());
        if (base + move.QuadPart < 0)
            return STG_E_INVALIDFUNCTION;
        position = static_cast<size_t>(base + move.QuadPart);
        if (newPosition)
            newPosition->QuadPart = position;
        return S_OK;
    }
    STDMETHODIMP Stat(STATSTG* stat, DWORD) override
    {
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = bytes.size();
        return S_OK;
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    // How much of a transfer of n bytes goes through, and its result.
    HRESULT Pass(Mode mode, ULONG& n, HRESULT fault)
    {
        if (mode == Mode::Pass || position + n <= from)
            return S_OK;
        if (mode == Mode::Fail)
            return fault;
        if (mode == Mode::Short) {
            n = static_cast<ULONG>(from > position ? from - position : 0);
            return S_OK;
        }
        std::unique_lock<std::mutex> lock(mutex);
        waiting = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        return S_OK;
    }

    std::vector<BYTE> bytes;
    size_t position = 0;
    Mode writeMode = Mode::Pass, readMode = Mode::Pass;
    size_t from = 0;
    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false, open = false;
};

// The bytes a state text is stored as: the version header, the length, the text and its NUL.
std::vector<BYTE> StoredState(const std::string& text)
{
    std::vector<BYTE> bytes;
    for (const char c : std::string("00000000000 ")) {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(0);
    }
    const uint32_t length = static_cast<uint32_t>(text.size()) + 1;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(length >> (8 * i)));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

struct PersistPlug : PlugFixture
{
    void SetUp() override
    {
        PlugFixture::SetUp();
        ASSERT_EQ(host.QueryFilter(IID_IPersistStream, reinterpret_cast<void**>(&persist)), S_OK);
        ASSERT_EQ(host.Connect(floats, 256), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        ASSERT_EQ(host.MediaParams()->SetParam(1, 0.25f), S_OK);
        ASSERT_TRUE(frame->SaveState(text));
    }
    void TearDown() override
    {
        if (persist)
            persist->Release();
    }
    // A block streamed on this thread while the save or load waits inside the host's stream.
    void ExpectABlockStreamsMeanwhile(CTestStream& stream)
    {
        const bool waiting = stream.WaitUntilWaiting();
        EXPECT_TRUE(waiting);
        if (waiting) {
            const std::vector<BYTE> in = Stream(floats, 256);
            const size_t before = host.Output().size();
            HRESULT pushed = E_FAIL;
            EXPECT_TRUE(ReturnsWithoutDeadlock([&] { pushed = host.Push(in.data(), 256); }, [&] { stream.Open(); }));
            EXPECT_EQ(pushed, S_OK);
            EXPECT_EQ(host.Output().size(), before + in.size());
        }
        stream.Open();
    }

    const CAudioFormat floats = Format(WAVE_FORMAT_IEEE_FLOAT, 1, 44100, 32);
    IPersistStream* persist = nullptr;
    std::string text;
};

// The frame's state is taken under the filter lock, the host's stream written after it is released: a
// stream that stalls does not hold up streaming, and the bytes are the stored form of the state.
TEST_F(PersistPlug, ASaveStalledInTheHostStreamDoesNotHoldUpStreaming)
{
    CTestStream stream;
    stream.Trouble(CTestStream::Mode::Wait, CTestStream::Mode::Pass, 24);
    std::future<HRESULT> saved = std::async(std::launch::async, [&] { return persist->Save(&stream, TRUE); });
    ExpectABlockStreamsMeanwhile(stream);
    EXPECT_EQ(saved.get(), S_OK);
    EXPECT_EQ(stream.Bytes(), StoredState(text));
}

// The host's stream is read into memory before the filter lock is taken, and applied under it.
TEST_F(PersistPlug, ALoadStalledInTheHostStreamDoesNotHoldUpStreaming)
{
    CTestStream stream(StoredState(text));
    ASSERT_EQ(host.MediaParams()->SetParam(1, 1.0f), S_OK);
    const int undo = frame->undoSteps;
    stream.Trouble(CTestStream::Mode::Pass, CTestStream::Mode::Wait, 28);
    std::future<HRESULT> loaded = std::async(std::launch::async, [&] { return persist->Load(&stream); });
    ExpectABlockStreamsMeanwhile(stream);
    EXPECT_EQ(loaded.get(), S_OK);
    EXPECT_DOUBLE_EQ(frame->inputs->GetItem(1)->GetValue(), 0.5);
    EXPECT_EQ(frame->undoSteps, undo + 1);
}

// Streams that fail or stop short: the class library's error for the header, E_FAIL for the state
// block; a failed save leaves the dirty flag, a failed load the state, with one undo step once the
// state block was reached.
TEST_F(PersistPlug, AShortOrFailingStreamGivesItsErrorAndChangesNothing)
{
    using Mode = CTestStream::Mode;
    struct Case
    {
        const char* name;
        Mode mode;
        size_t from;
        HRESULT saved, loaded;
        int undoSteps;
    };
    const Case cases[] = {
        {"header fails", Mode::Fail, 0, STG_E_WRITEFAULT, STG_E_READFAULT, 0},
        {"header short", Mode::Short, 10, STG_E_WRITEFAULT, STG_E_READFAULT, 0},
        {"length fails", Mode::Fail, 24, E_FAIL, E_FAIL, 1},
        {"length short", Mode::Short, 26, E_FAIL, E_FAIL, 1},
        {"text fails", Mode::Fail, 28, E_FAIL, E_FAIL, 1},
        {"text short", Mode::Short, 40, E_FAIL, E_FAIL, 1},
    };
    const std::vector<BYTE> stored = StoredState(text);
    ASSERT_GT(stored.size(), 40u);
    ASSERT_EQ(host.MediaParams()->SetParam(1, 1.0f), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestStream save;
        save.Trouble(c.mode, Mode::Pass, c.from);
        ASSERT_EQ(persist->IsDirty(), S_FALSE);
        EXPECT_EQ(persist->Save(&save, FALSE), c.saved);
        EXPECT_EQ(persist->IsDirty(), S_FALSE);

        CTestStream load(stored);
        load.Trouble(Mode::Pass, c.mode, c.from);
        const int undo = frame->undoSteps;
        EXPECT_EQ(persist->Load(&load), c.loaded);
        EXPECT_DOUBLE_EQ(frame->inputs->GetItem(1)->GetValue(), 2.0);
        EXPECT_EQ(frame->undoSteps, undo + c.undoSteps);
    }
}

} // namespace
