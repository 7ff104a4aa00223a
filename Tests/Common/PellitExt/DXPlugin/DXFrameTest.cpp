#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Pellit/Audio/Plugin/AudioPluginInternals.h"
#include "Platform/DirectShow/TestHost.h"
#include "FramePlug.h"
#include "OwnSample.h"
#include "Support/AllocationCounter.h"

using namespace PellitExt::DXPlugin;

namespace {

// {7B1C4D93-2E6F-4A05-8C3D-1F2E3D4C5B61}
const CLSID kFrameFilter = {0x7B1C4D93, 0x2E6F, 0x4A05, {0x8C, 0x3D, 0x1F, 0x2E, 0x3D, 0x4C, 0x5B, 0x61}};
const AMOVIESETUP_FILTER kFrameSetup = {&kFrameFilter, u"Frame plug", 0x200000, 0, nullptr};

// The plug's filter in the host, connected for mono blocks of the size given and running.
::testing::AssertionResult RunFramePlugMono(ZMTest::CFramePlug& plug, DirectShowHost::CFilterHost& host, LONG block)
{
    IBaseFilter* base = nullptr;
    if (plug.unknown->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base)) != S_OK)
        return ::testing::AssertionFailure() << "no IBaseFilter";
    const HRESULT attached = host.AttachFilter(base);
    base->Release();
    DirectShowHost::CAudioFormat format;
    format.channels = 1;
    if (attached != S_OK || host.Connect(format, block) != S_OK || host.Run() != S_OK)
        return ::testing::AssertionFailure() << "the filter does not run";
    return ::testing::AssertionSuccess();
}

// The filter over the real frame: host values, blocks and the state go through the frame.
TEST(DXFrameTest, StreamsAndKeepsStateThroughThePluginFrame)
{
    ZMTest::CFramePlug plug(kFrameSetup);
    CUnknown* unknown = plug.unknown;
    ASSERT_NE(unknown, nullptr);
    ASSERT_EQ(plug.result, S_OK);
    IBaseFilter* base = nullptr;
    ASSERT_EQ(unknown->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base)), S_OK);
    {
        DirectShowHost::CFilterHost host;
        ASSERT_EQ(host.AttachFilter(base), S_OK);
        base->Release();
        EXPECT_EQ(host.FindParam("Gain"), 1);
        DirectShowHost::CAudioFormat format;
        format.channels = 2;
        ASSERT_EQ(host.Connect(format, 300), S_OK);
        ASSERT_EQ(host.Run(), S_OK);
        std::vector<float> in(2 * 1000);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.5f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
        ASSERT_EQ(host.Push(in.data(), 1000), S_OK);
        ASSERT_EQ(host.Output().size(), in.size() * sizeof(float));
        EXPECT_EQ(std::memcmp(host.Output().data(), in.data(), in.size() * sizeof(float)), 0);

        std::vector<BYTE> state;
        ASSERT_EQ(host.SaveState(state), S_OK);
        ASSERT_GT(state.size(), 28u);
        const std::string text(reinterpret_cast<const char*>(&state[28]));
        EXPECT_NE(text.find("<Preset"), std::string::npos);
        EXPECT_EQ(host.LoadState(state), S_OK);
        ASSERT_EQ(host.Stop(), S_OK);
        ASSERT_EQ(host.Disconnect(), S_OK);
    }
}

// Every host state read leaves an undo step in the real frame's history, failed reads included, and
// undo brings the previous state back.
TEST(DXFrameTest, EveryStateReadIsAnUndoStep)
{
    ZMTest::CFramePlug plug(kFrameSetup);
    Pellit::Serialization::CIncrementalHistoryManager& history = plug.frame->GetUndoHistory();
    EXPECT_EQ(history.GetMaxCount(), 128);
    CUnknown* unknown = plug.unknown;
    ASSERT_NE(unknown, nullptr);
    ASSERT_EQ(plug.result, S_OK);
    IBaseFilter* base = nullptr;
    ASSERT_EQ(unknown->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base)), S_OK);
    DirectShowHost::CFilterHost host;
    ASSERT_EQ(host.AttachFilter(base), S_OK);
    base->Release();
    const LONG gain = host.FindParam("Gain");
    ASSERT_EQ(gain, 1);
    IMediaParams* params = host.MediaParams();

    ASSERT_EQ(params->SetParam(gain, 0.25f), S_OK);
    std::vector<BYTE> quarter, half;
    ASSERT_EQ(host.SaveState(quarter), S_OK);
    ASSERT_EQ(params->SetParam(gain, 0.75f), S_OK);
    ASSERT_EQ(host.SaveState(half), S_OK);
    EXPECT_EQ(history.GetCount(), 0u);

    ASSERT_EQ(host.LoadState(quarter), S_OK);
    EXPECT_EQ(history.GetCount(), 1u);
    ASSERT_EQ(host.LoadState(half), S_OK);
    EXPECT_EQ(history.GetCount(), 2u);
    float value = 0.0f;
    ASSERT_EQ(params->GetParam(gain, &value), S_OK);
    EXPECT_FLOAT_EQ(value, 0.75f);

    // A refused stream (L = 0) leaves the state and still stores it: unchanged, it adds no snapshot.
    std::vector<BYTE> empty(half.begin(), half.begin() + 24);
    empty.resize(empty.size() + 4, 0);
    EXPECT_EQ(host.LoadState(empty), E_FAIL);
    EXPECT_EQ(history.GetCount(), 2u);

    ASSERT_TRUE(history.CanUndo());
    history.Undo();
    ASSERT_EQ(params->GetParam(gain, &value), S_OK);
    EXPECT_FLOAT_EQ(value, 0.25f);
    ASSERT_TRUE(history.CanRedo());
    history.Redo();
    ASSERT_EQ(params->GetParam(gain, &value), S_OK);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

// The frame's factory presets as the host's static presets: names converted from the ANSI code page, cut
// to the buffer and always terminated; applying one is one undo step.
TEST(DXFrameTest, FactoryPresetsAreTheHostsStaticPresets)
{
    ZMTest::CFramePlug plug(kFrameSetup,
                            new ZMTest::CFrameGainFilter({{"Soft", 0.5}, {"Loud \x80", 1.5}, {nullptr, 2.0}}));
    ASSERT_NE(plug.plug, nullptr);
    ASSERT_EQ(plug.result, S_OK);
    IStaticFilterPreset* presets = nullptr;
    ASSERT_EQ(plug.unknown->NonDelegatingQueryInterface(IID_IStaticFilterPreset, reinterpret_cast<void**>(&presets)),
              S_OK);
    EXPECT_EQ(presets->GetPresetCount(nullptr), E_INVALIDARG);
    LONG count = 0;
    ASSERT_EQ(presets->GetPresetCount(&count), S_OK);
    EXPECT_EQ(count, 3);

    struct Case
    {
        LONG index, length;
        HRESULT result;
        std::u16string text;
    };
    const Case cases[] = {{1, 16, S_OK, u"Loud \u20AC"},
                          {1, 7, S_OK, u"Loud \u20AC"},
                          {1, 6, S_OK, u"Loud "},
                          {0, 1, S_OK, u""},
                          {2, 8, S_OK, u""},
                          {0, 0, E_INVALIDARG, u""},
                          {0, -4, E_INVALIDARG, u""},
                          {-1, 8, E_INVALIDARG, u""},
                          {3, 8, E_INVALIDARG, u""}};
    for (const Case& c : cases) {
        WCHAR buffer[20];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(presets->GetPresetName(c.index, buffer, c.length), c.result) << c.index << " " << c.length;
        if (c.result == S_OK) {
            EXPECT_EQ(std::u16string(buffer), c.text) << c.index << " " << c.length;
        }
        // Nothing is written beyond the buffer.
        EXPECT_EQ(buffer[std::max<LONG>(c.length, 0)], u'#') << c.index << " " << c.length;
    }
    WCHAR buffer[8];
    EXPECT_EQ(presets->GetPresetName(0, nullptr, 8), E_INVALIDARG);

    Pellit::Serialization::CIncrementalHistoryManager& history = plug.frame->GetUndoHistory();
    EXPECT_EQ(presets->ApplyPreset(3), E_INVALIDARG);
    EXPECT_EQ(presets->ApplyPreset(-1), E_INVALIDARG);
    EXPECT_EQ(history.GetCount(), 0u);
    ASSERT_EQ(presets->ApplyPreset(1), S_OK);
    EXPECT_EQ(history.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(plug.plug->GetInputAdapters().At(1).GetValue(), 1.5);
    float value = 0.0f;
    ASSERT_EQ(plug.plug->GetMediaParams()->GetParam(1, &value), S_OK);
    EXPECT_FLOAT_EQ(value, 0.75f);
    ASSERT_EQ(presets->GetPresetName(0, buffer, 8), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"Soft");
    presets->Release();
}

// Host automation is normalised through each parameter's CC range and curve, as MIDI is: narrowing the
// range of "Gain" (0..2) to 0.5..1.5 maps the media parameter's 0..1 onto it.
TEST(DXFrameTest, AutomationFollowsTheParametersCCRangeAndCurve)
{
    ZMTest::CFramePlug plug(kFrameSetup);
    ASSERT_NE(plug.plug, nullptr);
    Pellit::Audio::Plugin::IMIDICCSetting& setting = *plug.frame->GetMIDIController().GetInputCCSettings().GetItem(1);
    EXPECT_DOUBLE_EQ(setting.GetMin(), 0.0);
    EXPECT_DOUBLE_EQ(setting.GetMax(), 2.0);
    setting.SetMin(0.5);
    setting.SetMax(1.5);

    IMediaParams* params = plug.plug->GetMediaParams();
    const PellitExt::DXPlugin::CDXParamAdapter& gain = plug.plug->GetInputAdapters().At(1);
    struct Case
    {
        float position;
        double value;
    };
    for (const Case c : {Case{0.25f, 0.75}, Case{0.0f, 0.5}, Case{1.0f, 1.5}, Case{0.5f, 1.0}}) {
        ASSERT_EQ(params->SetParam(1, c.position), S_OK);
        EXPECT_DOUBLE_EQ(gain.GetValue(), c.value) << c.position;
    }
    // Values outside the range reach the host clamped to it.
    plug.plug->GetInputAdapters().At(1).SetValue(2.0);
    float position = 0.0f;
    ASSERT_EQ(params->GetParam(1, &position), S_OK);
    EXPECT_FLOAT_EQ(position, 1.0f);
    plug.plug->GetInputAdapters().At(1).SetValue(0.75);
    ASSERT_EQ(params->GetParam(1, &position), S_OK);
    EXPECT_FLOAT_EQ(position, 0.25f);

    // The square curve: position p is the range's p squared, both ways.
    setting.SetCurve(8);
    ASSERT_EQ(params->SetParam(1, 0.5f), S_OK);
    EXPECT_DOUBLE_EQ(gain.GetValue(), 0.75);
    plug.plug->GetInputAdapters().At(1).SetValue(1.0);
    ASSERT_EQ(params->GetParam(1, &position), S_OK);
    EXPECT_FLOAT_EQ(position, std::sqrt(0.5f));
}

// The frame learns the host's buffer size before it is configured, so that the filter is sized for it;
// through the real frame too, the first block allocates nothing.
TEST(DXFrameTest, TheFirstBlockThroughTheFrameAllocatesNothing)
{
    auto* filter = new ZMTest::CFrameGainFilter();
    ZMTest::CFramePlug plug(kFrameSetup, filter);
    ASSERT_NE(plug.plug, nullptr);
    IBaseFilter* base = nullptr;
    ASSERT_EQ(plug.unknown->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base)), S_OK);
    DirectShowHost::CFilterHost host;
    ASSERT_EQ(host.AttachFilter(base), S_OK);
    base->Release();
    DirectShowHost::CAudioFormat format;
    format.tag = WAVE_FORMAT_PCM;
    format.bits = 16;
    format.subFormat = KSDATAFORMAT_SUBTYPE_PCM;
    ASSERT_EQ(host.Connect(format, 512), S_OK);
    ASSERT_EQ(host.Run(), S_OK);
    EXPECT_EQ(filter->maxBlockSize, 512);
    ASSERT_EQ(host.MediaParams()->SetParam(1, 0.25f), S_OK);

    ZMTest::COwnSample own(std::vector<BYTE>(512 * format.BlockAlign(), 0x21));
    ASSERT_NE(own.sample, nullptr);
    PellitExt::DXPlugin::AudioBuffer record = own.Record(512);
    ZMTest::CAllocationCounter counter;
    EXPECT_EQ(plug.plug->Process(0, &record, &record), S_OK);
    EXPECT_EQ(counter.GetCount(), 0);
    ASSERT_EQ(host.Stop(), S_OK);
}

// Counts the calls it gets on the audio thread and on every other thread.
struct CThreadCountingListener : Pellit::Core::INotify
{
    void Notify() override { (std::this_thread::get_id() == streaming.load() ? onStreaming : elsewhere)++; }
    std::atomic<std::thread::id> streaming{};
    std::atomic<int> onStreaming{0};
    std::atomic<int> elsewhere{0};
};

// A host thread sets a value while the audio thread runs blocks whose envelope moves the same value:
// both reach the adapter and its listeners (the sweep under ThreadSanitizer shows it race-free), and the
// value the host sets last is the one the filter runs with.
TEST(DXFrameTest, HostThreadSetParamWhileStreamingReachesTheFilter)
{
    auto* filter = new ZMTest::CFrameGainFilter();
    ZMTest::CFramePlug plug(kFrameSetup, filter);
    ASSERT_NE(plug.plug, nullptr);
    DirectShowHost::CFilterHost host;
    ASSERT_TRUE(RunFramePlugMono(plug, host, 64));
    IMediaParams* params = host.MediaParams();
    ASSERT_NE(params, nullptr);
    CThreadCountingListener listener;
    Pellit::Core::IEventProvider& changes = plug.plug->GetInputAdapters().At(1).GetValueChangedEventProvider();
    changes.AddNotify(&listener);

    MP_ENVELOPE_SEGMENT ramp{};
    ramp.rtStart = 0;
    ramp.rtEnd = 10'000'000'000LL;
    ramp.valStart = 0.0f;
    ramp.valEnd = 1.0f;
    ramp.iCurve = MP_CURVE_LINEAR;
    ASSERT_EQ(params->AddEnvelope(1, 1, &ramp), S_OK);

    const std::vector<float> block(64 * 8, 0.25f);
    std::atomic<bool> streamed{false};
    std::thread streaming([&] {
        listener.streaming = std::this_thread::get_id();
        for (int i = 0; i < 200; ++i)
            host.Push(block.data(), 64 * 8);
        streamed = true;
    });
    for (int i = 0; !streamed.load() || i < 200; ++i)
        params->SetParam(1, (i % 2 == 0) ? 0.2f : 0.4f);
    streaming.join();
    EXPECT_GT(listener.onStreaming.load(), 0);
    EXPECT_GT(listener.elsewhere.load(), 0);

    ASSERT_EQ(params->FlushEnvelope(DWORD_ALL, 0, ramp.rtEnd), S_OK);
    ASSERT_EQ(params->SetParam(1, 0.3f), S_OK);
    ASSERT_EQ(host.Push(block.data(), 64), S_OK);
    EXPECT_NEAR(filter->gain, 0.6, 1e-6);
    changes.RemoveNotify(&listener);
    ASSERT_EQ(host.Stop(), S_OK);
}

// The frame's idle updates take the outputs over 1.5 s after the host's last block. Nothing but that
// time separates them from the output hand-over that the streaming thread ran after its last block,
// outside the processing lock: the hand-over has to end in a release that the watchdog acquires, or the
// two threads' writes to the outputs race (the sweep under ThreadSanitizer shows it). The streaming
// thread announces its end through a relaxed flag only, which orders nothing.
TEST(DXFrameTest, IdleUpdatesTakeTheOutputsOverFromTheLastBlockOfAStreamingThread)
{
    struct CCountingFilter : ZMTest::CFrameGainFilter
    {
        IFilter* Clone() const override { return new CCountingFilter(*this); }
        // Counted once streaming starts; those on the test's thread are the idle updates.
        void UpdateOutputs() override
        {
            if (idle == std::thread::id())
                return;
            ++updates;
            if (std::this_thread::get_id() == idle)
                ++idleUpdates;
        }
        std::thread::id idle;
        int updates = 0, idleUpdates = 0;
    };
    auto* filter = new CCountingFilter();
    ZMTest::CFramePlug plug(kFrameSetup, filter);
    ASSERT_NE(plug.plug, nullptr);
    DirectShowHost::CFilterHost host;
    ASSERT_TRUE(RunFramePlugMono(plug, host, 64));

    // Blocks of 64: the first hands the outputs over, and the 15th, one refresh period (882 frames at
    // 50 Hz) later, is the last.
    const std::vector<float> block(64 * 15, 0.25f);
    std::atomic<bool> streamed{false};
    filter->idle = std::this_thread::get_id();
    std::thread streaming([&] {
        host.Push(block.data(), 64 * 15);
        streamed.store(true, std::memory_order_relaxed);
    });
    while (!streamed.load(std::memory_order_relaxed))
        std::this_thread::yield();
    // The worker's ticks: the first clears the blocks' activity, the 30th quiet one takes over.
    for (int i = 0; i < 40 && plug.frame->IsHostProcessing(); ++i)
        plug.timers.Tick();
    EXPECT_FALSE(plug.frame->IsHostProcessing());
    streaming.join();
    EXPECT_GT(filter->updates - filter->idleUpdates, 0);
    EXPECT_GT(filter->idleUpdates, 0);
    ASSERT_EQ(host.Stop(), S_OK);
}

} // namespace
