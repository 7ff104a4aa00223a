// Listeners of hosted parameters: events that fire on any thread, the audio thread included, reach the
// handlers on the model's thread, merged and in gesture order.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"
#include "Common/Pellit/Audio/VST3Host/VST3AudioProcessor.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginAdapter.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginPropertyValue.h"
#include "Common/Pellit/Audio/VSTHost/VSTHostParamsAdapter.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Common/Pellit/System/TimerSerializer.h"
#include "Support/AllocationCounter.h"
#include "Support/ManualTimerProvider.h"
#include "TestPluginFixture.h"
#include "TestVST3Fixture.h"

namespace {

using namespace Pellit;

// Writes "B", "C" and "E" for each handler it runs.
class CRecordingListener : public CParameterListener
{
public:
    CRecordingListener(CParameterEventPump& pump, Audio::Plugin::IProcessorParam& parameter)
        : CParameterListener(&pump, parameter)
    {}
    std::string log;

protected:
    void OnBeginEdit() override { log += 'B'; }
    void OnValueChanged() override { log += 'C'; }
    void OnEndEdit() override { log += 'E'; }
};

// A gesture is never begun twice nor ended unbegun, and no change follows an end without a new begin. A
// listener that came in the middle of a gesture may hear its changes and its end first.
bool WellFormed(const std::string& log)
{
    bool open = false;
    bool ended = false;
    bool begun = false;
    for (char c : log) {
        if ((c == 'B' && open) || (c == 'E' && !open && begun) || (c == 'C' && !open && ended))
            return false;
        if (c == 'B')
            open = begun = true;
        else if (c == 'E')
            open = false, ended = true;
    }
    return true;
}

// Fires the adapter's reports named by the letters, as the host callback does.
void Fire(Audio::VSTHost::CVSTHostParamAdapter& parameter, const std::string& events)
{
    for (char c : events) {
        if (c == 'B')
            parameter.NotifyBeginEdit();
        else if (c == 'C')
            parameter.NotifyAutomated();
        else
            parameter.NotifyEndEdit();
    }
}

TEST(ParameterListener, EventsBetweenDeliveriesAreMergedInGestureOrder)
{
    struct Case
    {
        const char* fired;       // between deliveries, separated by '|'
        const char* delivered;   // handlers run over all deliveries
        const char* before = ""; // fired before the listener came
    };
    const Case cases[] = {
        {"", ""},
        {"C", "C"},
        {"CCC", "C"},
        {"BCCE", "BCE"},
        {"BCE|BCE", "BCEBCE"},
        {"BCEBCE", "BCE"},
        {"BC|CC|E", "BCCE"},
        {"BC|CEBC", "BCCEBC"},
        {"BC|EB|E", "BCEBE"},
        {"CB", "BC"},
        {"BB|E", "BE"},
        // An end whose begin came before the listener passes as it came.
        {"E", "E"},
        {"CE", "CE"},
        // A gesture open when the listener came is not begun again.
        {"EB|CE", "EBCE", "B"},
        {"BE", "E", "B"},
    };
    for (const Case& c : cases) {
        Audio::VSTHost::CVSTHostParamAdapter parameter(0, nullptr, nullptr);
        Fire(parameter, c.before);
        CParameterEventPump pump;
        CRecordingListener listener(pump, parameter);
        std::string fired = c.fired;
        for (size_t from = 0;;) {
            const size_t bar = fired.find('|', from);
            Fire(parameter, fired.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
            pump.DeliverPending();
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
        EXPECT_EQ(listener.log, c.delivered) << c.fired;
        listener.Disconnect();
        Fire(parameter, "BCE");
        pump.DeliverPending();
        EXPECT_EQ(listener.log, c.delivered) << "after Disconnect: " << c.fired;
    }
}

// The model's serializer ticks at the greatest common divisor of its timers' periods: the pump beside the
// model's proxies must not make it tick more often than they need.
TEST(ParameterListener, ThePumpKeepsTheModelsSerializerAtItsProxiesPeriod)
{
    ZMTest::ManualTimerProvider window;
    System::CTimerSerializer serializer(&window);
    DataModel::Objects::CCaptureParam meter;
    DataModel::Objects::CConstCaptureParamTimerProxy proxy(&meter, &serializer);
    CParameterEventPump pump;
    pump.Start(&serializer);
    ASSERT_EQ(window.timers.size(), 1u);
    EXPECT_EQ(window.timers[0].period, static_cast<int32_t>(proxy.GetRefreshTime()));
    pump.Stop();
}

TEST(ParameterListener, ThePumpDeliversOnItsTimerAndListenersRemovedByAHandlerAreSkipped)
{
    Audio::VSTHost::CVSTHostParamAdapter parameter(0, nullptr, nullptr);
    ZMTest::ManualTimerProvider timers;
    CParameterEventPump pump;
    pump.Start(&timers);
    ASSERT_EQ(timers.timers.size(), 1u);
    EXPECT_EQ(timers.timers[0].period, CParameterEventPump::kPeriodMs);

    // The first listener's handler disconnects the second, which then hears nothing.
    class CCutter : public CRecordingListener
    {
    public:
        using CRecordingListener::CRecordingListener;
        CParameterListener* victim = nullptr;

    protected:
        void OnValueChanged() override
        {
            CRecordingListener::OnValueChanged();
            if (victim != nullptr)
                victim->Disconnect();
        }
    };
    CCutter first(pump, parameter);
    CRecordingListener second(pump, parameter);
    first.victim = &second;
    parameter.NotifyAutomated();
    EXPECT_EQ(first.log, "");
    timers.Tick();
    EXPECT_EQ(first.log, "C");
    EXPECT_EQ(second.log, "");

    pump.Stop();
    EXPECT_TRUE(timers.timers.empty());
    first.Disconnect();
}

// A configured automating plug-in and a block to process.
struct CAutomatingPlugin
{
    CAutomatingPlugin()
        : adapter(Audio::VSTHost::CreateVSTPluginAdapter(ZMTest::TestPluginPath("ZMTestAutomating").c_str(), 0))
    {
        if (adapter == nullptr)
            return;
        Audio::DSP::CFilterInitSettings settings;
        settings.maxBlockSize = kFrames;
        adapter->GetProcessor()->SetProcessingConfig(48000.0, settings);
        float* in[] = {input.data()};
        float* out[] = {output.data()};
        inStreams.SetBuffers(in, kFrames);
        outStreams.SetBuffers(out, kFrames);
        context.inputs = &inStreams;
        context.outputs = &outStreams;
        context.framesCount = kFrames;
    }
    Audio::Plugin::IProcessorParam& Gain() { return *adapter->GetProcessor()->GetParams()->GetItem(0); }
    void Process() { adapter->GetProcessor()->Process(context); }

    static constexpr int32_t kFrames = 32;
    std::unique_ptr<Audio::VSTHost::CVSTPluginAdapter> adapter;
    std::vector<float> input = std::vector<float>(kFrames, 0.25f);
    std::vector<float> output = std::vector<float>(kFrames, 0.0f);
    Audio::DSP::CAudioStreams inStreams{1};
    Audio::DSP::CAudioStreams outStreams{1};
    Audio::DSP::CProcessContext context;
};

// The model's thread: listeners of the parameter come, are fed once the other thread has reported twice
// more, and go; returns all they heard, each listener's part checked.
std::string ListenWhileReporting(Audio::Plugin::IProcessorParam& parameter, const std::atomic<int32_t>& reports)
{
    CParameterEventPump pump;
    std::string heard;
    for (int32_t round = 0; round < 200; ++round) {
        auto listener = std::make_unique<CRecordingListener>(pump, parameter);
        const int32_t start = reports.load();
        while (reports.load() < start + 2)
            std::this_thread::yield();
        pump.DeliverPending();
        listener->Disconnect();
        EXPECT_TRUE(WellFormed(listener->log)) << listener->log;
        heard += listener->log;
    }
    return heard;
}

TEST(ParameterListener, APluginAutomatingFromItsAudioThreadReachesListenersThatComeAndGo)
{
    CAutomatingPlugin plugin;
    ASSERT_NE(plugin.adapter, nullptr);
    Audio::Plugin::IProcessorParam& gain = plugin.Gain();
    std::atomic<bool> stop{false};
    std::atomic<int64_t> audioAllocations{-1};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        ZMTest::CAllocationCounter counter;
        while (!stop.load()) {
            plugin.Process();
            blocks.fetch_add(1);
        }
        audioAllocations.store(counter.GetCount());
    });

    const std::string heard = ListenWhileReporting(gain, blocks);
    stop.store(true);
    audio.join();

    EXPECT_NE(heard.find("BCE"), std::string::npos);
    EXPECT_EQ(audioAllocations.load(), 0);
    EXPECT_FALSE(gain.IsCaptured());
}

TEST(ParameterListener, APluginEditingFromItsEditorThreadReachesListenersAndItsSizeTheGUIThread)
{
    const std::string path = ZMTest::TestPluginPath("ZMTestEditorThread");
    std::unique_ptr<Audio::VSTHost::CVSTPluginAdapter> adapter(Audio::VSTHost::CreateVSTPluginAdapter(path.c_str(), 0));
    ASSERT_NE(adapter, nullptr);
    using RoundsProc = const std::atomic<int32_t>* (*)();
    auto rounds = ZMTest::TestPluginExport<RoundsProc>("ZMTestEditorThread", "ZMTestVSTEditorThreadRounds");
    ASSERT_NE(rounds, nullptr);
    Audio::Plugin::IPluginEditor* editor = adapter->GetEditor();
    ASSERT_NE(editor, nullptr);
    // This thread is the GUI thread and the model's: the plug-in's thread runs while the editor is open.
    ASSERT_TRUE(editor->Open(reinterpret_cast<HWND>(0x4321)));
    const std::string heard = ListenWhileReporting(*adapter->GetProcessor()->GetParams()->GetItem(0), *rounds());
    // The size asked for on the plug-in's thread waits for the GUI thread's idle call.
    const Core::C2DSize before = adapter->GetVSTEditor()->GetSize();
    editor->Idle();
    const Core::C2DSize after = adapter->GetVSTEditor()->GetSize();
    editor->Close();

    EXPECT_NE(heard.find("BCE"), std::string::npos);
    EXPECT_EQ(before, Core::C2DSize(240, 120));
    EXPECT_TRUE(after == Core::C2DSize(300, 200) || after == Core::C2DSize(301, 200))
        << after.width << " x " << after.height;
}

TEST(ParameterListener, AVST3PluginEditingFromItsAudioThreadReachesListenersThatComeAndGo)
{
    Audio::VST3Host::CVST3PluginPropertyValue value;
    ASSERT_TRUE(value.LoadPlugin(ZMTest::TestVST3Bundle("ZMTestVST3Gain").c_str(),
                                 Steinberg::FUID(0x5A4D3301, 0x11111111, 0x22222222, 0x33333333)));
    Audio::VST3Host::CVST3PluginAdapter* adapter = value.GetAdapter();
    ASSERT_NE(adapter, nullptr);
    Audio::VST3Host::CVST3ComponentHandler* handler = adapter->GetComponentHandler();
    ASSERT_NE(handler, nullptr);
    Audio::Plugin::IProcessorParams* params = adapter->GetProcessor()->GetParams();
    ASSERT_GT(params->GetCount(), 0);
    auto& gain = dynamic_cast<Audio::VST3Host::CVST3HostParamAdapter&>(*params->GetItem(0));

    // The plug-in's edits through the host's handler, on its own thread.
    std::atomic<bool> stop{false};
    std::atomic<int32_t> reports{0};
    int64_t allocations = -1;
    std::thread audio([&] {
        ZMTest::CAllocationCounter counter;
        while (!stop.load()) {
            handler->beginEdit(gain.GetId());
            handler->performEdit(gain.GetId(), 0.5);
            handler->endEdit(gain.GetId());
            reports.fetch_add(1);
        }
        allocations = counter.GetCount();
    });
    const std::string heard = ListenWhileReporting(gain, reports);
    stop.store(true);
    audio.join();

    EXPECT_NE(heard.find("BCE"), std::string::npos);
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(gain.IsCaptured());
}

} // namespace
