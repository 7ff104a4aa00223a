/*
 * Tests the parameter table that sits between a DirectX host and the plug-in's adapters. The
 * fixture builds the table over stub objects: values set from the host's side are recorded by the
 * owner, and edits from the plug-in's side are recorded by the host callback. Envelope tests set
 * the sample rate first, add segments in reference time, collect the frames at which a block must
 * be cut, and then apply the envelope at a frame to see which value reaches the owner. Two tests
 * bring in a second thread to check that collecting does not block and that swapping the callback
 * does not leave a call running into a freed object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Common/PellitExt/DXPlugin/MediaParams.h"
#include "Platform/COM/Com.h"

using namespace PellitExt::DXPlugin;

namespace {

// Stands in for the filter and counts the interface queries passed on to it. Its reference count
// is fixed because it lives inside the fixture and must not be deleted by a release.
struct Identity : IUnknown
{
    int queries = 0;
    STDMETHODIMP QueryInterface(REFIID, void** out) override
    {
        ++queries;
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
};

struct Owner : IMediaParamsOwner
{
    uint32_t inputs = 0, outputs = 0;
    std::vector<std::pair<int64_t, float>> received; // input index, or -1 - output index
    uint32_t GetInputAdapterCount() const override { return inputs; }
    uint32_t GetOutputAdapterCount() const override { return outputs; }
    void SetInputNormalized(uint32_t i, float v) override { received.emplace_back(i, v); }
    // The index is widened before the subtraction. In 32-bit unsigned arithmetic, output 0 would
    // come out as 4294967295 instead of -1 and could no longer be told from an input.
    void SetOutputNormalized(uint32_t j, float v) override { received.emplace_back(-1 - int64_t(j), v); }
};

// Records the host notifications as text, such as "begin 2". The count starts at 0, so `refs`
// shows just the references the table holds, and a release never deletes because the tests keep
// this object on the stack.
struct HostCallback : IMediaParamsUICallback
{
    ULONG refs = 0;
    std::vector<std::string> calls;
    STDMETHODIMP QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP ParamsBeginCapture(DWORD* i, DWORD n) override
    {
        calls.push_back("begin " + List(i, n));
        return S_OK;
    }
    STDMETHODIMP ParamsChanged(DWORD* i, DWORD n, MP_DATA*) override
    {
        calls.push_back("changed " + List(i, n));
        return S_OK;
    }
    STDMETHODIMP ParamsEndCapture(DWORD* i, DWORD n) override
    {
        calls.push_back("end " + List(i, n));
        return S_OK;
    }
    static std::string List(DWORD* i, DWORD n)
    {
        std::string s;
        for (DWORD k = 0; k < n; ++k)
            s += (k ? "," : "") + std::to_string(i[k]);
        return s;
    }
};

// Keeps only the low byte of each character, which is enough for ASCII labels; the text must end
// in NUL. The label with a micro sign is therefore checked on the wide character itself.
std::string Narrow(const WCHAR* w)
{
    std::string s;
    while (*w)
        s += static_cast<char>(*w++);
    return s;
}

class MediaParamsTest : public ::testing::Test
{
protected:
    // Builds a table of bypass at index 0, inputs from 1 and outputs from inputCount + 1. The
    // second field of the inputs cycles through 0 to 3, so four inputs are enough to meet each of
    // its values.
    void Make(int inputCount, int outputCount)
    {
        std::vector<CMediaParamDescription> in, out;
        for (int i = 0; i < inputCount; ++i)
            in.push_back({"In " + std::to_string(i), i % 4, 0.25f});
        for (int j = 0; j < outputCount; ++j)
            out.push_back({"Out " + std::to_string(j), 2, 0.5f});
        // The bypass counts as an input adapter of its own, hence one more than the described
        // inputs.
        owner.inputs = inputCount + 1;
        owner.outputs = outputCount;
        ASSERT_EQ(CMediaParams::Create(&params, &identity, {"", 0, 0.0f}, in, out, &owner), S_OK);
        // Drops whatever creation may have sent, so a test sees only the values its own calls
        // cause.
        owner.received.clear();
    }
    void TearDown() override
    {
        // A test whose creation failed has nothing to release. Otherwise the count must reach zero
        // here, while the identity and owner that were handed to the table still exist.
        if (params) {
            EXPECT_EQ(params->Release(), 0u);
        }
    }
    // Two inputs at 48 kHz; the second one ramps over frames 100 to 600.
    void MakeWithARamp()
    {
        Make(2, 0);
        params->SetSampleRate(48000);
        ASSERT_EQ(params->AddEnvelope(1, 1, &ramp), S_OK);
    }
    // Integer division gives 208 where a sample really lasts 208.33 units, so multiples of it fall
    // behind the true frame times.
    static constexpr REFERENCE_TIME kSample = 10'000'000 / 48000;
    // The extra 100 units make up for the truncated sample length. The end is 600 * 208 + 100 =
    // 124900 units, or 599.52 frames, nearest to 600; without the extra it would be 599.04. The
    // start, 20900 units, is 100.32 frames, nearest to 100.
    MP_ENVELOPE_SEGMENT ramp{100 * kSample + 100, 600 * kSample + 100, 0.0f, 1.0f, MP_CURVE_LINEAR, 0};
    MP_PARAMINFO Info(DWORD i)
    {
        MP_PARAMINFO info{};
        EXPECT_EQ(params->GetParamInfo(i, &info), S_OK);
        return info;
    }
    Identity identity;
    Owner owner;
    CMediaParams* params = nullptr;
};

TEST_F(MediaParamsTest, TableHasBypassInputsThenOutputs)
{
    Make(40, 10);
    DWORD count = 0;
    ASSERT_EQ(params->GetParamCount(&count), S_OK);
    EXPECT_EQ(count, 51u);
    EXPECT_EQ(Narrow(Info(0).szLabel), "Bypass");
    EXPECT_EQ(Info(0).mpType, MPT_BOOL);
    EXPECT_EQ(Narrow(Info(1).szLabel), "In 0");
    // One bypass and 40 inputs take indices 0 to 40, so the first output is at 41.
    EXPECT_EQ(Narrow(Info(41).szLabel), "OUT:Out 0");
    struct Case
    {
        DWORD index;
        MP_TYPE type;
        MP_CAPS caps;
    };
    // Indices 1 to 4 are the inputs made with 0, 1, 2 and 3 in their second field: the outer two
    // become switches, the middle two floats.
    for (Case c : {Case{1, MPT_BOOL, 1}, Case{2, MPT_FLOAT, 15}, Case{3, MPT_FLOAT, 15}, Case{4, MPT_BOOL, 1}}) {
        EXPECT_EQ(Info(c.index).mpType, c.type) << c.index;
        EXPECT_EQ(Info(c.index).mopCaps, c.caps) << c.index;
    }
    MP_DATA v = 0;
    EXPECT_EQ(params->GetParam(2, &v), S_OK);
    EXPECT_FLOAT_EQ(v, 0.25f) << "inputs start at their neutral value";
    // The index is checked before the pointer: a bad index with a null pointer gives E_INVALIDARG,
    // and only a valid index gets as far as E_POINTER.
    EXPECT_EQ(params->GetParamInfo(51, nullptr), E_INVALIDARG);
    EXPECT_EQ(params->GetParamInfo(0, nullptr), E_POINTER);
}

TEST_F(MediaParamsTest, LabelsKeepThirtyOneCharacters)
{
    std::vector<CMediaParamDescription> in = {{std::string(40, 'a'), 2, 0}};
    std::vector<CMediaParamDescription> out = {{std::string(30, 'b'), 2, 0}, {"Gain \xB5", 2, 0}};
    owner.inputs = 2;
    owner.outputs = 2;
    ASSERT_EQ(CMediaParams::Create(&params, &identity, {}, in, out, &owner), S_OK);
    EXPECT_EQ(Narrow(Info(1).szLabel), std::string(31, 'a'));
    // The prefix counts towards the limit: 4 characters of "OUT:" leave room for 27 of the 30.
    EXPECT_EQ(Narrow(Info(2).szLabel), "OUT:" + std::string(27, 'b'));
    // "OUT:Gain " fills places 0 to 8, so the sign stands at 9. It must arrive as 0xB5 and not as
    // a sign-extended negative char.
    EXPECT_EQ(Info(3).szLabel[9], 0xB5) << "Windows-1252 micro sign";
    WCHAR* text = nullptr;
    ASSERT_EQ(params->GetParamText(0, &text), S_OK);
    EXPECT_EQ(Narrow(text), "Bypass");
    // The first zero ends the label; the two after it let a reader that walks from string to
    // string find empty ones and stop.
    EXPECT_EQ(text[6], 0);
    EXPECT_EQ(text[7], 0);
    EXPECT_EQ(text[8], 0);
    CoTaskMemFree(text);
}

TEST_F(MediaParamsTest, SetParamClampsRefusesNaNAndNotifiesOnlyChanges)
{
    Make(2, 1);
    EXPECT_EQ(params->SetParam(1, 1.7f), S_OK);
    EXPECT_EQ(params->SetParam(2, -0.2f), S_OK);
    // The value before was already clamped from -0.2 to 0, so this sets nothing new and leaves no
    // entry in the expected list.
    EXPECT_EQ(params->SetParam(2, 0.0f), S_OK);
    // With two inputs, index 3 is output 0, which the owner records as -1.
    EXPECT_EQ(params->SetParam(3, 0.75f), S_OK);
    // NaN compares false with both ends of the range, so comparing against them cannot bring it
    // inside; it has to be refused.
    EXPECT_EQ(params->SetParam(1, std::nanf("")), E_INVALIDARG);
    EXPECT_EQ(params->SetParam(4, 0.5f), E_INVALIDARG);
    MP_DATA v = 0;
    params->GetParam(1, &v);
    EXPECT_EQ(v, 1.0f);
    params->GetParam(2, &v);
    EXPECT_EQ(v, 0.0f);
    const std::vector<std::pair<int64_t, float>> expected = {{1, 1.0f}, {2, 0.0f}, {-1, 0.75f}};
    EXPECT_EQ(owner.received, expected);
}

// An adapter's own edit reaches the host and the envelope; the adapter hears back only of a value the range
// clamped, as SetParam would have told it.
TEST_F(MediaParamsTest, OwnChangesReachTheOwnerOnlyWhenClamped)
{
    Make(1, 1);
    HostCallback host;
    params->SetUICallback(&host);
    EXPECT_EQ(params->ReportOwnChange(2, 0.75f), S_OK);
    // Repeating a value still notifies the host, unlike SetParam, which tells the owner only of
    // changes. This is the second of the three "changed 2" entries.
    EXPECT_EQ(params->ReportOwnChange(2, 0.75f), S_OK);
    // Stores the value silently: neither the host's list nor the owner's gets an entry for index
    // 1.
    EXPECT_EQ(params->SetOwnParam(1, 0.5f), S_OK);
    // Clamped to 1, so the host is notified and the owner also hears the corrected value, its only
    // entry.
    EXPECT_EQ(params->ReportOwnChange(2, 1.5f), S_OK);
    EXPECT_EQ(params->ReportOwnChange(2, std::nanf("")), E_INVALIDARG);
    EXPECT_EQ(params->ReportOwnChange(3, 0.5f), E_INVALIDARG);
    params->SetUICallback(nullptr);
    EXPECT_EQ(params->ReportOwnChange(2, 0.25f), S_OK);
    MP_DATA v = 0;
    params->GetParam(2, &v);
    EXPECT_EQ(v, 0.25f);
    params->GetParam(1, &v);
    EXPECT_EQ(v, 0.5f);
    const std::vector<std::string> calls = {"changed 2", "changed 2", "changed 2"};
    EXPECT_EQ(host.calls, calls);
    const std::vector<std::pair<int64_t, float>> expected = {{-1, 1.0f}};
    EXPECT_EQ(owner.received, expected);
    EXPECT_EQ(host.refs, 0u);
}

TEST_F(MediaParamsTest, EnvelopeCallsCheckTheirArguments)
{
    Make(1, 0);
    // Zero segments need no array, so null is fine here, while one segment without an array is
    // E_POINTER. A bad index is refused even when there is nothing to add.
    EXPECT_EQ(params->AddEnvelope(DWORD_ALL, 0, nullptr), S_OK);
    EXPECT_EQ(params->AddEnvelope(0, 1, nullptr), E_POINTER);
    EXPECT_EQ(params->AddEnvelope(9, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(params->FlushEnvelope(DWORD_ALL, 10, 5), E_INVALIDARG);
    EXPECT_EQ(params->FlushEnvelope(0, 0, 5), S_OK);
    EXPECT_EQ(params->SetTimeFormat(GUID_TIME_REFERENCE, 0), S_OK);
    EXPECT_EQ(params->SetTimeFormat(GUID_TIME_SAMPLES, 0), E_INVALIDARG);
    GUID g{};
    EXPECT_EQ(params->GetSupportedTimeFormat(1, &g), E_INVALIDARG);
    EXPECT_EQ(params->GetCurrentTimeFormat(&g, nullptr), S_OK);
    EXPECT_TRUE(IsEqualGUID(g, GUID_TIME_REFERENCE));
}

TEST_F(MediaParamsTest, BlocksAreCutAtSegmentEdgesAndEnvelopesReachTheAdapters)
{
    // 1024 frames from 0 with change points at +100 and +600, in reference time.
    MakeWithARamp();
    std::vector<int64_t> points;
    ASSERT_EQ(params->CollectSegments(0, 1024, points), S_OK);
    EXPECT_EQ(points, (std::vector<int64_t>{100, 600}));
    points.clear();
    ASSERT_EQ(params->CollectSegments(1024, 2048, points), S_OK);
    EXPECT_TRUE(points.empty());
    // Frame 350 is halfway along the ramp: (350 - 100) / 500 = 0.5. The truncated sample length
    // shifts the ramp by a fraction of a frame, giving about 0.5002, hence the tolerance.
    ASSERT_EQ(params->ApplySegment(350), S_OK);
    ASSERT_EQ(owner.received.size(), 1u);
    EXPECT_EQ(owner.received[0].first, 1);
    EXPECT_NEAR(owner.received[0].second, 0.5f, 1e-3);
    ASSERT_EQ(params->ApplySegment(350), S_OK);
    EXPECT_EQ(owner.received.size(), 1u) << "an unchanged value is not handed on again";
}

// The blocks pass by envelopes without segments: one flushed empty, or none ever added, gives no points
// and no value, and the envelope given segments is followed.
TEST_F(MediaParamsTest, EnvelopesWithoutSegmentsArePassedByAndFollowedOnceFilled)
{
    for (const bool flushed : {true, false}) {
        SCOPED_TRACE(flushed ? "flushed empty" : "never filled");
        // The second pass must release the first pass's table, because Make overwrites the
        // pointer.
        if (params)
            params->Release();
        if (flushed) {
            MakeWithARamp();
            // The interval reaches 208000 units, past the ramp's end at 124900, so the one segment
            // goes and the envelope stays empty.
            ASSERT_EQ(params->FlushEnvelope(1, 0, 1000 * kSample), S_OK);
        } else {
            Make(2, 0);
            params->SetSampleRate(48000);
        }
        std::vector<int64_t> points;
        ASSERT_EQ(params->CollectSegments(0, 1024, points), S_OK);
        EXPECT_TRUE(points.empty());
        ASSERT_EQ(params->ApplySegment(350), S_OK);
        EXPECT_TRUE(owner.received.empty());
        ASSERT_EQ(params->AddEnvelope(1, 1, &ramp), S_OK);
        ASSERT_EQ(params->CollectSegments(0, 1024, points), S_OK);
        EXPECT_EQ(points, (std::vector<int64_t>{100, 600}));
        ASSERT_EQ(params->ApplySegment(350), S_OK);
        ASSERT_EQ(owner.received.size(), 1u);
        EXPECT_EQ(owner.received[0].first, 1);
        EXPECT_NEAR(owner.received[0].second, 0.5f, 1e-3);
    }
}

// Many envelopes sharing their change points: a list with room for one point per frame of the block
// takes them all without growing, in order (repeats may stay; the blocks skip them).
TEST_F(MediaParamsTest, CollectedChangePointsFitOnePerFrameWithoutGrowing)
{
    Make(4, 0);
    params->SetSampleRate(48000);
    const REFERENCE_TIME sample = 10'000'000 / 48000;
    std::vector<MP_ENVELOPE_SEGMENT> segments;
    for (int32_t i = 0; i < 10; ++i)
        segments.push_back({(10 * i) * sample + 100, (10 * i + 10) * sample + 100, 0.0f, 1.0f, MP_CURVE_LINEAR, 0});
    for (DWORD p = 0; p < 4; ++p)
        ASSERT_EQ(params->AddEnvelope(p, static_cast<DWORD>(segments.size()), segments.data()), S_OK);
    std::vector<int64_t> points;
    points.reserve(65);
    // reserve may provide more than was asked for, so the actual capacity is the one to compare.
    // Growth would mean an allocation in the middle of a block.
    const size_t capacity = points.capacity();
    ASSERT_EQ(params->CollectSegments(0, 64, points), S_OK);
    EXPECT_EQ(points.capacity(), capacity);
    // Order is checked before the repeats are removed, since std::unique drops only equal
    // neighbours. The next edge after 60 would be 70, beyond the block's 64 frames.
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));
    points.erase(std::unique(points.begin(), points.end()), points.end());
    EXPECT_EQ(points, (std::vector<int64_t>{0, 10, 20, 30, 40, 50, 60}));
}

// The audio thread never waits for the host: while another thread holds an envelope's segments, the
// block collects the points of the others and goes on without that one's.
TEST_F(MediaParamsTest, ChangePointsAreCollectedWithoutWaitingForAThreadThatHoldsAnEnvelope)
{
    Make(2, 0);
    params->SetSampleRate(48000);
    const REFERENCE_TIME sample = 10'000'000 / 48000;
    MP_ENVELOPE_SEGMENT held{100 * sample + 100, 600 * sample + 100, 0.0f, 1.0f, MP_CURVE_LINEAR, 0};
    MP_ENVELOPE_SEGMENT free{200 * sample + 100, 2000 * sample + 100, 0.0f, 1.0f, MP_CURVE_LINEAR, 0};
    ASSERT_EQ(params->AddEnvelope(1, 1, &held), S_OK);
    ASSERT_EQ(params->AddEnvelope(2, 1, &free), S_OK);
    std::vector<int64_t> points;
    points.reserve(1025);
    std::atomic<bool> done{false};
    bool collectedWhileHeld = false;
    std::thread stream;
    // The callback runs while the envelope is held. It must run just once, because assigning to a
    // thread that is still joinable ends the program; one segment in this envelope ensures that.
    params->GetEnvelope(1).TryForEachSegment([&](const MP_ENVELOPE_SEGMENT&) {
        stream = std::thread([&] {
            EXPECT_EQ(params->CollectSegments(0, 1024, points), S_OK);
            done.store(true);
        });
        // Counted, not timed: a collection that waited for this thread would still be waiting here.
        for (long k = 0; k < 10'000'000 && !done.load(); ++k)
            std::this_thread::yield();
        // Read before the callback returns, while the segments are still held; read later, it
        // would also be true for a collection that had waited.
        collectedWhileHeld = done.load();
    });
    // Joined only after the envelope is free again, so a collection that did wait can finish and
    // fail the test instead of hanging it.
    stream.join();
    EXPECT_TRUE(collectedWhileHeld);
    // Only the other envelope's start shows; its end, near frame 2000, lies outside the block.
    EXPECT_EQ(points, (std::vector<int64_t>{200}));
    points.clear();
    ASSERT_EQ(params->CollectSegments(0, 1024, points), S_OK);
    EXPECT_EQ(points, (std::vector<int64_t>{100, 200, 600}));
}

TEST_F(MediaParamsTest, CapturesForwardToTheHostOnlyWhenEveryIndexIsValid)
{
    Make(2, 0);
    HostCallback host;
    params->SetUICallback(&host);
    EXPECT_EQ(host.refs, 1u);
    DWORD mixed[] = {1, 77};
    // The call fails because of index 77, yet the valid index 1 before it stays captured. The host
    // is told nothing of either.
    EXPECT_EQ(params->ParamsBeginCapture(mixed, 2), E_FAIL);
    EXPECT_TRUE(params->GetEnvelope(1).IsCaptured());
    EXPECT_TRUE(host.calls.empty());
    DWORD one[] = {2};
    MP_DATA value[] = {0.9f};
    EXPECT_EQ(params->ParamsBeginCapture(one, 1), S_OK);
    EXPECT_EQ(params->ParamsChanged(one, 1, value), S_OK);
    EXPECT_EQ(params->ParamsEndCapture(one, 1), S_OK);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"begin 2", "changed 2", "end 2"}));
    MP_DATA v = 0;
    params->GetParam(2, &v);
    EXPECT_FLOAT_EQ(v, 0.9f);
    params->SetUICallback(nullptr);
    EXPECT_EQ(host.refs, 0u);
}

// A host callback that lives until its last release.
struct CountedCallback final : IMediaParamsUICallback
{
    std::atomic<ULONG> refs{1};
    STDMETHODIMP QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is kept in a local because the object may be gone by the return, and reading
        // the member again could show another thread's change.
        const ULONG left = --refs;
        if (left == 0)
            delete this;
        return left;
    }
    STDMETHODIMP ParamsBeginCapture(DWORD*, DWORD) override { return S_OK; }
    STDMETHODIMP ParamsChanged(DWORD*, DWORD, MP_DATA*) override { return S_OK; }
    STDMETHODIMP ParamsEndCapture(DWORD*, DWORD) override { return S_OK; }
};

// The host swaps its callback on its own thread while the plug-in reports edits from another: no report
// reaches a callback after the host's swap released it (the sanitizer sees any call into a freed one).
TEST_F(MediaParamsTest, EditsReportedWhileTheHostSwapsItsCallbackNeverReachAReleasedOne)
{
    Make(2, 0);
    std::atomic<bool> stop{false};
    std::thread host([&] {
        while (!stop.load()) {
            auto* callback = new CountedCallback;
            params->SetUICallback(callback);
            // Gives up the creator's reference, so the table's own is what keeps the callback
            // alive until the next swap.
            callback->Release();
        }
        params->SetUICallback(nullptr);
    });
    DWORD index = 1;
    MP_DATA value = 0.5f;
    for (int k = 0; k < 200000; ++k) {
        // Alternates between 0 and 1 so that each report carries a changed value.
        value = static_cast<MP_DATA>(k % 2);
        EXPECT_EQ(params->ParamsChanged(&index, 1, &value), S_OK);
        EXPECT_EQ(params->ParamsBeginCapture(&index, 1), S_OK);
        EXPECT_EQ(params->ParamsEndCapture(&index, 1), S_OK);
    }
    // Must come before the join, or the host thread's loop would never end.
    stop.store(true);
    host.join();
}

TEST_F(MediaParamsTest, UnknownInterfacesGoToTheFilter)
{
    Make(0, 0);
    void* p = nullptr;
    EXPECT_EQ(params->QueryInterface(IID_IUnknown, &p), S_OK);
    EXPECT_EQ(p, static_cast<IMediaParams*>(params));
    params->Release();
    // Only IUnknown is answered by the table itself. Even its own interface is left to the filter,
    // whose refusal comes back unchanged, and the count of 1 shows that the earlier query was not
    // passed on.
    EXPECT_EQ(params->QueryInterface(IID_IMediaParams, &p), E_NOINTERFACE);
    EXPECT_EQ(identity.queries, 1);
    EXPECT_EQ(params->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(MediaParamsTest, NeutralValuesFollowTheCurrentValues)
{
    Make(1, 0);
    params->SetParam(1, 0.6f);
    // Copies the current values into the parameter descriptions: the neutral value was 0.25 from
    // Make and now reads 0.6.
    params->UpdateNeutralValues();
    EXPECT_FLOAT_EQ(Info(1).mpdNeutralValue, 0.6f);
}

} // namespace
