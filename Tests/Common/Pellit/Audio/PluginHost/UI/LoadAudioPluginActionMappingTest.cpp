// Parameter mapping of the load action: the table it edits, the controls that follow hosted parameters,
// "Map All Params" and learn mode, over a VST 2 test plug-in with three parameters.

#include "LoadActionFixture.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/PluginHost/UI/PluginEditorWindow.h"
#include "LiveParents.h"
#include "Support/AllocationCounter.h"

using namespace Pellit;

namespace {

// Notes how deep the lock is held each time it is notified.
class CLockProbe : public Core::INotify
{
public:
    explicit CLockProbe(const ZMTest::CRecordingLock& lock) : lock(lock) {}
    void Notify() override { depths.push_back(lock.depth); }
    std::vector<int> depths;

private:
    const ZMTest::CRecordingLock& lock;
};

class LoadActionMappingTest : public ZMTest::LoadActionFixture
{
protected:
    using CItem = CTable::PluginParamIndex;

    void SetUp() override
    {
        map = AddProperty("map");
        map->SetValue(CTable());
    }

    // Two controls (0..200) with names and indicators, the message string, and slot 3 holding the test
    // plug-in with the parameters "Gain", "Extra 1" and "Extra 2"; controls overrides the control list.
    void LoadMapping(const std::string& controls = "c0;c1")
    {
        ASSERT_TRUE(LoadSlot(R"(param_mapping_property_id="map" message_string_id="msg"
                                mapping_parameters_ids=")" +
                             controls + R"(" mapping_parameters_names_strings_ids="n0;n1;n2"
                                mapping_enabled_param_ids="i0;i1;i2")"));
        slot->SetValue(*VSTValue("ZMTestManyParams"));
        ASSERT_NE(HostedParams(), nullptr);
        ASSERT_EQ(HostedParams()->GetCount(), 3);
    }
    bool LoadSlot(const std::string& extra)
    {
        return Load(R"(<PARAM id="c0" name="Knob A" max="200"/><PARAM id="c1" name="Knob B" max="200"/>
                       <PARAM id="c2" name="Knob C" max="200"/>
                       <STRING id="n0" default="Knob"/><STRING id="n1" default="Knob"/><STRING id="n2" default="Knob"/>
                       <PARAM id="i0" max="1"/><PARAM id="i1" max="1"/><PARAM id="i2" max="1"/><STRING id="msg"/>
                       <PARAM id="loaded" max="1"/><STRING id="name"/>
                       <ACTION id="slot" type="load_plugin_action" plugin_property_id="dsp.input_property3"
                               plugin_loaded_param_id="loaded" plugin_name_string_id="name" )" +
                    extra + "/>");
    }

    void SetTable(std::vector<CItem> items)
    {
        CTable table;
        table.items = std::move(items);
        map->SetValue(table);
    }
    std::vector<CItem> Items() const
    {
        const auto* table = dynamic_cast<const CTable*>(&map->GetValue());
        return table != nullptr ? table->items : std::vector<CItem>{};
    }
    Audio::Plugin::IProcessorParam& Hosted(int32_t index) { return *HostedParams()->GetItem(index); }

    DataModel::Objects::CCaptureCustomProperty* map = nullptr;
};

TEST_F(LoadActionMappingTest, AnEmptyTableGrowsByOneItemPerMappingUntilTheControlsRunOut)
{
    LoadMapping();
    const struct
    {
        int32_t param;
        bool mapped;
        std::vector<CItem> items;
        const char* message;
    } steps[] = {
        {0, true, {CItem(3, 0)}, "Gain mapped to Knob A"},
        {1, true, {CItem(3, 0), CItem(3, 1)}, "Extra 1 mapped to Knob B"},
        {2, false, {CItem(3, 0), CItem(3, 1)}, "Extra 1 mapped to Knob B"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(action->MapParameterAndCommit(step.param), step.mapped) << step.param;
        EXPECT_EQ(Items(), step.items) << step.param;
        EXPECT_EQ(Text("msg"), step.message) << step.param;
    }
    // Only -1 (every item of the slot) is a negative index the table takes.
    EXPECT_FALSE(action->MapParameterAndCommit(-2));
    EXPECT_EQ(Items(), (std::vector<CItem>{CItem(3, 0), CItem(3, 1)}));
    EXPECT_EQ(Text("n0"), "Gain");
    EXPECT_EQ(Text("n1"), "Extra 1");
    EXPECT_EQ(Value("i0"), 1.0);
    EXPECT_EQ(Value("i1"), 1.0);
    EXPECT_EQ(action->GetMappedParameterCount(), 2u);
}

TEST_F(LoadActionMappingTest, MappingAMappedParameterReleasesItWhileOtherSlotsKeepTheirControls)
{
    SetTable({CItem(5, 0)});
    LoadMapping();
    SetText("n0", "Other Slot");
    SetValue("i0", 1.0);
    ASSERT_TRUE(action->MapParameterAndCommit(2));
    EXPECT_EQ(Items(), (std::vector<CItem>{CItem(5, 0), CItem(3, 2)}));
    EXPECT_EQ(Text("n1"), "Extra 2");

    ASSERT_TRUE(action->MapParameterAndCommit(2));
    EXPECT_EQ(Items(), (std::vector<CItem>{CItem(5, 0), CItem(-1, -1)}));
    EXPECT_EQ(Text("n1"), "Knob");
    EXPECT_EQ(Value("i1"), 0.0);
    EXPECT_EQ(Text("n0"), "Other Slot");
    EXPECT_EQ(Value("i0"), 1.0);
    EXPECT_EQ(action->GetMappedParameterCount(), 0u);
}

TEST_F(LoadActionMappingTest, WithEveryControlTakenByOtherSlotsMappingFailsAndChangesNothing)
{
    SetTable({CItem(5, 0), CItem(6, 1)});
    LoadMapping();
    EXPECT_FALSE(action->MapParameterAndCommit(0));
    // Without the host widget the menu's failure is silent.
    action->ToggleParamMapping(1);
    EXPECT_EQ(Items(), (std::vector<CItem>{CItem(5, 0), CItem(6, 1)}));
    // The reset releases this slot's items only.
    SetTable({CItem(5, 0), CItem(3, 1), CItem(3, 1)});
    action->ToggleParamMapping(-1);
    EXPECT_EQ(Items(), (std::vector<CItem>{CItem(5, 0), CItem(-1, -1), CItem(-1, -1)}));
}

TEST_F(LoadActionMappingTest, WithTheHostWidgetFailuresOfTheMenuCommandsShowTheirBoxes)
{
    model.Clear();
    UseHostWidget();
    AddFrameObjects();
    map = AddProperty("map");
    SetTable({CItem(5, 0), CItem(6, 1)});
    // Without a message string "Map All Params" tells the shortage in a box.
    ASSERT_TRUE(LoadSlot(R"(param_mapping_property_id="map" mapping_parameters_ids="c0;c1")"));
    slot->SetValue(*VSTValue("ZMTestManyParams"));
    action->ToggleParamMapping(0);
    action->MapAllParams();
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "Parameter Mapping Failed: Could not map parameter: all controls are already assigned.",
                  "Not Enough Controls for All Parameters: All parameters could not be mapped: not enough controls "
                  "available."}));
    const auto calls = User::Testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].owner, hostWindow);
    EXPECT_EQ(calls[0].type & 0xF0u, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(calls[1].type & 0xF0u, static_cast<UINT>(MB_ICONWARNING));
}

TEST_F(LoadActionMappingTest, MapAllMapsWhatFitsAndReportsTheShortage)
{
    SetTable({CItem(3, 2)});
    LoadMapping();
    action->MapAllParams();
    EXPECT_EQ(Items(), (std::vector<CItem>{CItem(3, 0), CItem(3, 1)}));
    EXPECT_EQ(Text("msg"), "Not enough controls for all parameters.");
    EXPECT_EQ(action->GetMappedParameterCount(), 2u);
}

TEST_F(LoadActionMappingTest, AMappedControlFollowsTheHostedParameterThroughBothPositionMappers)
{
    LoadMapping();
    ASSERT_TRUE(action->MapParameterAndCommit(0));
    Audio::Plugin::IProcessorParam& gain = Hosted(0);
    gain.SetValue(gain.GetInfo().GetPositionMapper()->PositionToValue(0.25));
    Deliver();
    EXPECT_DOUBLE_EQ(Value("c0"), 50.0);
    // A plug-in value that is no number drives the control to its low end, never to NaN.
    gain.SetValue(std::numeric_limits<double>::quiet_NaN());
    Deliver();
    EXPECT_EQ(Value("c0"), 0.0);

    // A hosted gesture becomes a gesture of the control.
    auto* control = Find<DataModel::Objects::ICaptureParam>("c0");
    gain.Capture();
    Deliver();
    EXPECT_TRUE(control->IsCaptured());
    gain.Release();
    Deliver();
    EXPECT_FALSE(control->IsCaptured());

    // While the user holds the control alone, the hosted parameter does not move it.
    control->Capture();
    gain.SetValue(gain.GetInfo().GetPositionMapper()->PositionToValue(1.0));
    Deliver();
    EXPECT_EQ(Value("c0"), 0.0);
    control->Release();
}

TEST_F(LoadActionMappingTest, LearnModeMapsATouchedParameterOnceAndLeavesMappedOnesAlone)
{
    SetTable({CItem(3, 2)});
    LoadMapping("c0;c1;c2");
    action->ToggleLearnMode();
    ASSERT_TRUE(action->IsLearning());
    EXPECT_EQ(action->GetLearnerCount(), 3u);
    CLockProbe probe(stateLock);
    map->GetValueChangedEventProvider().AddNotify(probe);

    Hosted(1).SetValue(1.0);
    Deliver();
    EXPECT_EQ(Items(), (std::vector<CItem>{CItem(3, 2), CItem(3, 1)}));
    // The learner writes the table under the state lock.
    EXPECT_EQ(probe.depths, std::vector<int>{1});
    EXPECT_EQ(stateLock.depth, 0);
    for (int32_t touched : {1, 2}) {
        Hosted(touched).Capture();
        Hosted(touched).Release();
        Deliver();
    }
    EXPECT_EQ(Items(), (std::vector<CItem>{CItem(3, 2), CItem(3, 1)}));

    // With every control taken the touch reports the failure.
    SetTable({CItem(3, 2), CItem(3, 1), CItem(7, 0)});
    Hosted(0).Capture();
    Deliver();
    EXPECT_EQ(Text("msg"), "Mapping failed: no control available.");
    Hosted(0).Release();
    Deliver();

    map->GetValueChangedEventProvider().RemoveNotify(&probe);
    // Touches still pending when learn mode ends find their learner cut loose, which then goes.
    SetTable({CItem(3, 2)});
    Hosted(0).Capture();
    Hosted(0).Release();
    action->ToggleLearnMode();
    EXPECT_EQ(action->GetLearnerCount(), 0u);
    EXPECT_GT(Deliver(), 0);
    EXPECT_EQ(Items(), (std::vector<CItem>{CItem(3, 2)}));
    model.Clear();
}

TEST_F(LoadActionMappingTest, ReleasingThePluginEndsLearnModeAndDropsTheFollowers)
{
    LoadMapping();
    ASSERT_TRUE(action->MapParameterAndCommit(0));
    action->ToggleLearnMode();
    slot->SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
    EXPECT_FALSE(action->IsLearning());
    EXPECT_EQ(action->GetLearnerCount(), 0u);
    EXPECT_EQ(action->GetMappedParameterCount(), 0u);
    // Without a plug-in nothing follows, and mapping only edits the table.
    EXPECT_TRUE(action->MapParameterAndCommit(1));
    EXPECT_EQ(action->GetMappedParameterCount(), 0u);
}

TEST_F(LoadActionMappingTest, StoredItemsBeyondTheParametersOrControlsAreKeptAndSkipped)
{
    SetTable({CItem(3, 99), CItem(3, -7), CItem(3, 2), CItem(3, 0), CItem(-5, 2147483647)});
    LoadMapping("c0;;c1");
    // Item 2 drives c1 (the third field), item 1 names no parameter, item 3 lies beyond the controls.
    EXPECT_EQ(action->GetMappedParameterCount(), 1u);
    EXPECT_EQ(Text("n2"), "Extra 2");
    EXPECT_EQ(Text("n0"), "Knob");
    EXPECT_EQ(Items().size(), 5u);

    // A slot property that holds no table reads as an empty one.
    map->SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
    EXPECT_EQ(action->GetMappedParameterCount(), 0u);
    EXPECT_TRUE(action->MapParameterAndCommit(1));
    EXPECT_EQ(Items(), std::vector<CItem>{CItem(3, 1)});
}

TEST_F(LoadActionMappingTest, APluginAutomatingOnItsAudioThreadDrivesTheMappingAndUndoWithoutAllocatingThere)
{
    ASSERT_TRUE(LoadSlot(R"(param_mapping_property_id="map" mapping_parameters_ids="c0")"));
    slot->SetValue(*VSTValue("ZMTestAutomating"));
    ASSERT_NE(HostedParams(), nullptr);
    ASSERT_TRUE(action->MapParameterAndCommit(0));
    SetValue("c0", 0.0);
    const int runsBefore = stateChange.runs;

    Audio::Plugin::IAudioProcessor& processor = *action->GetLoadedPlugin()->GetProcessor();
    constexpr int32_t kFrames = 32;
    Audio::DSP::CFilterInitSettings settings;
    settings.maxBlockSize = kFrames;
    processor.SetProcessingConfig(48000.0, settings);
    std::vector<float> input(kFrames, 0.25f), output(kFrames, 0.0f);
    float* in[] = {input.data()};
    float* out[] = {output.data()};
    Audio::DSP::CAudioStreams inStreams(1), outStreams(1);
    inStreams.SetBuffers(in, kFrames);
    outStreams.SetBuffers(out, kFrames);
    Audio::DSP::CProcessContext context;
    context.inputs = &inStreams;
    context.outputs = &outStreams;
    context.framesCount = kFrames;

    // Each block brackets a report of the gain in a gesture, on this thread; the model's thread meanwhile
    // switches learn mode, which adds and removes listeners of the same events.
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    int64_t audioAllocations = -1;
    std::thread audio([&] {
        ZMTest::CAllocationCounter counter;
        while (!stop.load()) {
            processor.Process(context);
            blocks.fetch_add(1);
        }
        audioAllocations = counter.GetCount();
    });
    for (int32_t round = 0; round < 100; ++round) {
        action->ToggleLearnMode();
        const int32_t start = blocks.load();
        while (blocks.load() < start + 2)
            std::this_thread::yield();
        Deliver();
    }
    stop.store(true);
    audio.join();
    Deliver();

    EXPECT_EQ(audioAllocations, 0);
    EXPECT_FALSE(action->IsLearning());
    // The last gesture ended, the control followed the reported gain, and the gestures were committed.
    EXPECT_FALSE(Find<DataModel::Objects::ICaptureParam>("c0")->IsCaptured());
    EXPECT_EQ(Value("c0"), 100.0);
    EXPECT_GT(stateChange.runs, runsBefore);
    EXPECT_EQ(Items(), std::vector<CItem>{CItem(3, 0)});
}

TEST_F(LoadActionMappingTest, WithoutASlotIndexNothingIsMapped)
{
    AddProperty("dsp.input_property");
    ASSERT_TRUE(Load(R"(<PARAM id="c0" max="1"/>
                        <ACTION id="a" type="load_plugin_action" plugin_property_id="dsp.input_property"
                                param_mapping_property_id="map" mapping_parameters_ids="c0"/>)"));
    EXPECT_EQ(action->GetPropertyIndex(), -1);
    action->MapAllParams();
    action->ToggleLearnMode();
    EXPECT_EQ(action->GetLearnerCount(), 0u);
    EXPECT_TRUE(Items().empty());
}

// Learn mode over a Debian plug-in's own editor in an X window: a real drag on the 3 Band EQ's Low fader
// maps "Low" onto the first free control, which then follows the fader.
TEST_F(LoadActionMappingTest, ADragInAPluginsOwnEditorIsLearnedAndTheControlFollowsIt)
{
    ZMTest::CLiveParents live;
    ASSERT_TRUE(live.Ready()) << "Xvfb did not start: run Tools/setup.sh";
    User::Testing::UseManualClock(false);
    const char* const threeBandEQ = "/usr/lib/vst/3BandEQ-vst.so";
    ZMTest::PinDebianEditorModule(threeBandEQ);
    ASSERT_TRUE(LoadSlot(R"(param_mapping_property_id="map" message_string_id="msg"
                            mapping_parameters_ids="c0;c1" mapping_parameters_names_strings_ids="n0;n1"
                            mapping_enabled_param_ids="i0;i1")"));
    auto value = std::make_unique<Audio::VSTHost::CVSTPluginPropertyValue>();
    ASSERT_TRUE(value->LoadPlugin(threeBandEQ, 0));
    slot->SetValue(*value);
    Audio::Plugin::IAudioPlugin* plugin = action->GetLoadedPlugin();
    ASSERT_NE(plugin, nullptr);
    action->ToggleLearnMode();
    ASSERT_TRUE(action->IsLearning());
    {
        Audio::PluginHost::CPluginEditorWindow window;
        ASSERT_TRUE(window.SetEditor(plugin->GetEditor(), &plugin->GetProductInfo(), nullptr));
        // The window's idle timer on the real clock, the listeners' deliveries, and time for the X server.
        auto pump = [&](int ms) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (std::chrono::steady_clock::now() < end) {
                User::Testing::PumpUntilIdle();
                Deliver();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
        pump(1500);
        const auto [x, y] = live.client->Origin(live.window);
        live.client->MoveTo(x + 82, y + 138);
        pump(50);
        live.client->Button(true);
        pump(50);
        for (int step = 1; step <= 10; ++step) {
            live.client->MoveTo(x + 82, y + 138 - 10 * step);
            pump(30);
        }
        live.client->Button(false);
        pump(200);
        action->ToggleLearnMode();
        pump(50);
    }
    EXPECT_EQ(Items(), (std::vector<CItem>{CItem(3, 0)}));
    // Up to the top: +24 dB, and the control (0 to 200) with it.
    EXPECT_GT(Hosted(0).GetValue(), 0.9);
    EXPECT_NEAR(Value("c0"), 200.0 * Hosted(0).GetValue(), 1.0);
    model.Clear();
}

} // namespace
