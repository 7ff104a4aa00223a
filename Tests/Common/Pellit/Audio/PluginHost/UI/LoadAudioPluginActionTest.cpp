// The load action's attributes, the objects it resolves, the slot states it mirrors into the skin, its
// connection life cycle and the undo tracking of hosted parameter changes.

#include "LoadActionFixture.h"

#include <cmath>
#include <limits>

#include "Common/Pellit/Audio/PluginHost/UI/PluginEditorWindow.h"

using namespace Pellit;
using Audio::PluginHost::CLoadAudioPluginAction;

namespace {

// Tests work from the outside: they load an action from markup, change the slot property or a skin
// parameter, then read back what the action wrote. A test that needs other starting objects clears
// the model and adds the frame objects again before it loads, because the action resolves its ids
// when it is linked.
class LoadAudioPluginActionTest : public ZMTest::LoadActionFixture
{
protected:
    // The link step's view of the model, for connecting an action again.
    class CModelConnect : public AppEngine::IAppModelConnect
    {
    public:
        explicit CModelConnect(LoadAudioPluginActionTest& test) : test(test) {}
        // The lookup goes to the live model, so a second connect resolves ids against whatever the
        // test has in the model at that moment.
        Runtime::IDynamicObject* FindObject(const char* id) override { return test.model.GetObjects().Find(id); }
        System::IThreadInvoker* GetThreadInvoker() override { return &test.invoker; }
        System::ITimerProvider* GetTimerProvider() override { return &test.timers; }

    private:
        LoadAudioPluginActionTest& test;
    };
};

TEST_F(LoadAudioPluginActionTest, AttributesTakeTheirDefaultsAndListsKeepEmptyFields)
{
    AddParam("c0", 0, 1, 0);
    // The sample rate id is present but empty and the block size id is absent; both have to end at
    // their default ids.
    ASSERT_TRUE(Load(R"(<ACTION id="a" type="load_plugin_action" plugin_property_id="dsp.input_property3"
                                sample_rate_param_id="" mapping_parameters_ids="c0;;c0"
                                midi_input_ports=";" display_prefix="Slot 3: "/>)"));
    ASSERT_NE(action, nullptr);
    const auto& read = action->GetAttributes();
    EXPECT_EQ(std::string(read.sampleRateParamId.c_str()), "dsp.sample_rate");
    EXPECT_EQ(std::string(read.maxBlockSizeParamId.c_str()), "dsp.max_block_size");
    EXPECT_EQ(std::string(read.displayPrefix.c_str()), "Slot 3: ");
    // "c0;;c0" splits into c0, an empty field and c0. Dropping the empty one would move the second
    // c0 from index 2 to index 1.
    ASSERT_EQ(read.mappingParametersIds.size(), 3u);
    EXPECT_TRUE(read.mappingParametersIds[1].IsEmpty());
    EXPECT_EQ(read.midiInputPorts.size(), 2u);
    // An absent list is empty, not a list of one empty field, while the single separator in ";"
    // makes two fields.
    EXPECT_TRUE(read.midiOutputPorts.empty());
    EXPECT_TRUE(read.mappingEnabledParamIds.empty());
    EXPECT_EQ(action->GetPropertyIndex(), 3);
}

TEST(LoadAudioPluginActionIndex, PropertyIndexIsTheDecimalLeftAfterThePrefix)
{
    // Every failure gives -1, which no valid id can produce because a sign is not accepted.
    // 2147483647 is the largest int32_t, so one more must fail instead of wrapping. The prefix may
    // be missing ("7" gives 7) or repeated (the doubled one gives 5).
    const struct
    {
        const char* id;
        int32_t index;
    } cases[] = {
        {"dsp.input_property12", 12},
        {"dsp.input_property0", 0},
        {"dsp.input_property", -1},
        {"dsp.input_propertyx1", -1},
        {"dsp.input_property-3", -1},
        {"dsp.input_property2147483647", 2147483647},
        {"dsp.input_property2147483648", -1},
        {"dsp.input_property99999999999999999999", -1},
        {"dsp.input_propertydsp.input_property5", 5},
        {"7", 7},
        {"", -1},
        {nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLoadAudioPluginAction::ParsePropertyIndex(c.id), c.index) << (c.id ? c.id : "null");
}

TEST_F(LoadAudioPluginActionTest, ConnectAnswersForTheThreeRequiredObjectsAndReportsEveryBadId)
{
    // This object exists but is neither a parameter nor a slot, so naming it gives the wrong type
    // message instead of the unknown identifier one.
    AddString("text");
    const struct
    {
        const char* attributes;
        bool links;
        std::vector<std::string> errors;
    } cases[] = {
        {R"(plugin_property_id="dsp.input_property3")", true, {}},
        {R"(plugin_property_id="dsp.input_property4")",
         false,
         {"dsp.input_property4: Unknown identifier (object does not exist)."}},
        {R"(plugin_property_id="dsp.input_property3" sample_rate_param_id="rate")",
         false,
         {"rate: Unknown identifier (object does not exist)."}},
        // Optional objects of the wrong kind are reported but do not stop the link.
        {R"(plugin_property_id="dsp.input_property3" plugin_bypass_param_id="text" message_string_id="alive")",
         true,
         {"text: Unknown object identifier (wrong object type).",
          "alive: Unknown object identifier (wrong object type)."}},
        {R"(plugin_property_id="text")", false, {"text: Unknown object identifier (wrong object type)."}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(std::string(R"(<ACTION id="a" type="load_plugin_action" )") + c.attributes + "/>"), c.links)
            << c.attributes;
        // The whole list is compared in order, so an extra message fails a row just as a lacking
        // one does.
        EXPECT_EQ(ElementErrors(), c.errors) << c.attributes;
        // The next row loads an action with the same id, so the model is emptied first. That takes
        // the string object away too, and it has to be added again.
        model.Clear();
        AddFrameObjects();
        AddString("text");
    }
}

TEST_F(LoadAudioPluginActionTest, SlotStateFollowsEveryValueTheSlotTakes)
{
    ASSERT_TRUE(LoadSlot());
    // The rows run in order on one action, so each also checks that the state before it is taken
    // back: "VST 2 missing" must reset the loaded flag that the row above it set.
    const struct
    {
        const char* state;
        // Null leaves the slot alone, for the state right after the link. A default constructed
        // plug-in value stands for a plug-in that could not be found.
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value;
        double loaded;
        double error;
        const char* name;
    } steps[] = {
        {"empty at link", nullptr, 0, 0, "No Plug-in"},
        {"VST 2 loaded", VSTValue("ZMTestGain"), 1, 0, "ZM Test Gain"},
        {"VST 2 missing", std::make_unique<Audio::VSTHost::CVSTPluginPropertyValue>(), 0, 1, "Plug-In Missing!"},
        {"VST3 loaded", VST3Value(), 1, 0, "ZM Test VST3"},
        {"VST3 missing", std::make_unique<Audio::VST3Host::CVST3PluginPropertyValue>(), 0, 1, "Plug-In Missing!"},
        // Another kind of stored value in the slot is no plug-in at all.
        {"foreign value", std::make_unique<CTable>(2), 0, 0, "No Plug-in"},
        {"emptied", std::make_unique<DataModel::Objects::CEmptyDynamicPropertyValue>(), 0, 0, "No Plug-in"},
    };
    for (const auto& step : steps) {
        if (step.value != nullptr)
            slot->SetValue(*step.value);
        EXPECT_EQ(Value("loaded"), step.loaded) << step.state;
        EXPECT_EQ(Value("error"), step.error) << step.state;
        EXPECT_EQ(Text("name"), step.name) << step.state;
        EXPECT_EQ(Value("bypass"), 0.0) << step.state;
        // A missing plug-in raises the error flag but must not leave a plug-in pointer behind.
        EXPECT_EQ(action->GetLoadedPlugin() != nullptr, step.loaded == 1) << step.state;
    }
}

TEST_F(LoadAudioPluginActionTest, TheCustomNameReplacesTheProductNameWhileAPluginIsLoaded)
{
    ASSERT_TRUE(LoadSlot());
    SetText("custom", "Lead Vox");
    EXPECT_EQ(Text("name"), "No Plug-in");
    slot->SetValue(*VSTValue("ZMTestGain"));
    EXPECT_EQ(Text("name"), "Lead Vox");
    // Emptying the custom name falls back to the product name at once, without a new value in the
    // slot.
    SetText("custom", "");
    EXPECT_EQ(Text("name"), "ZM Test Gain");
}

TEST_F(LoadAudioPluginActionTest, ReassigningTheSamePluginChangesNothingAndANewOneIsFollowed)
{
    ASSERT_TRUE(LoadSlot());
    // The value is kept because both assignments must carry the same plug-in; another VSTValue
    // call makes a new one, even for the same module.
    auto value = VSTValue("ZMTestGain");
    slot->SetValue(*value);
    Audio::Plugin::IAudioPlugin* first = action->GetLoadedPlugin();
    ASSERT_NE(first, nullptr);
    // A marker: if the second assignment refreshed the skin, the product name would overwrite it.
    SetText("name", "untouched");
    slot->SetValue(*value);
    EXPECT_EQ(Text("name"), "untouched");
    EXPECT_EQ(action->GetLoadedPlugin(), first);

    slot->SetValue(*VSTValue("ZMTestGain"));
    // The comparison is by instance, not by product. The first value still holds its plug-in here,
    // so the new one cannot have been given the same address.
    EXPECT_NE(action->GetLoadedPlugin(), first);
    EXPECT_EQ(Text("name"), "ZM Test Gain");
}

TEST_F(LoadAudioPluginActionTest, AShownEditorStaysForTheSamePluginAndReopensForAnother)
{
    model.Clear();
    UseHostWidget();
    AddFrameObjects();
    AddParam("show", 0, 1, 0);
    ASSERT_TRUE(LoadSlot(R"(plugin_show_editor_param_id="show")"));
    auto value = VSTValue("ZMTestEditor");
    slot->SetValue(*value);
    SetValue("show", 1.0);
    Audio::PluginHost::CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsCreated());
    Audio::Plugin::IPluginEditor* first = window->GetEditor();
    ASSERT_NE(first, nullptr);

    // The same plug-in again must not close and reopen the editor the user is looking at.
    slot->SetValue(*value);
    EXPECT_TRUE(window->IsCreated());
    EXPECT_EQ(window->GetEditor(), first);

    slot->SetValue(*VSTValue("ZMTestEditor"));
    // The window object survives the change of plug-in; only the editor inside it is replaced, and
    // the show parameter stays at 1.
    EXPECT_EQ(action->GetEditorWindow(), window);
    EXPECT_TRUE(window->IsCreated());
    EXPECT_EQ(window->GetEditor(), action->GetLoadedPlugin()->GetEditor());
    EXPECT_EQ(Value("show"), 1.0);
}

TEST_F(LoadAudioPluginActionTest, BypassFollowsTheProcessorAndDrivesIt)
{
    ASSERT_TRUE(LoadSlot());
    auto value = VSTValue("ZMTestGain");
    // Bypass is set before the slot takes the value, so the 1.0 in the skin can only have been
    // read from the processor.
    value->GetPlugin()->GetValue()->GetProcessor()->SetBypass(true);
    slot->SetValue(*value);
    Audio::Plugin::IAudioProcessor* processor = action->GetLoadedPlugin()->GetProcessor();
    EXPECT_EQ(Value("bypass"), 1.0);
    SetValue("bypass", 0.0);
    EXPECT_FALSE(processor->IsBypassed());
    SetValue("bypass", 1.0);
    EXPECT_TRUE(processor->IsBypassed());
}

TEST_F(LoadAudioPluginActionTest, TheActionHoldsOneCountOnItsPluginUntilDisconnected)
{
    ASSERT_TRUE(LoadSlot());
    auto value = VSTValue("ZMTestGain");
    Audio::PluginHost::IAudioPluginItem* item = value->GetPlugin();
    // The count is read before the slot is touched, so the test does not depend on how many counts
    // the value itself holds. If it is 1, the expected counts are 3 after loading, 3 after
    // connecting again and 2 after the disconnect.
    const int32_t alone = item->GetRefCount();
    slot->SetValue(*value);
    // The slot's clone and the action each hold one.
    EXPECT_EQ(item->GetRefCount(), alone + 2);
    // Connecting again starts from a disconnect.
    CModelConnect again(*this);
    EXPECT_TRUE(action->Connect(again));
    EXPECT_EQ(item->GetRefCount(), alone + 2);
    action->Disconnect();
    EXPECT_EQ(item->GetRefCount(), alone + 1);
    EXPECT_EQ(action->GetLoadedPlugin(), nullptr);
    // No longer listening.
    SetText("name", "kept");
    slot->SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
    EXPECT_EQ(Text("name"), "kept");
}

TEST_F(LoadAudioPluginActionTest, TheAudioSetUpOfNewValuesSaturatesWhatTheSkinStores)
{
    model.Clear();
    // This has to be set before the frame objects are added, and it stays false for the second
    // half, where the test adds its own set-up parameters.
    withSetUp = false;
    AddFrameObjects();
    ASSERT_TRUE(LoadSlot());
    Audio::DSP::CAudioInitInfo info = action->GetAudioInitInfo();
    EXPECT_EQ(info.sampleRate, 48000.0);
    EXPECT_EQ(info.maxBlockSize, 0);
    // Without their parameters the connected counts are -1, while the block size and the bus
    // counts are 0.
    EXPECT_EQ(info.inputsCount, -1);
    EXPECT_EQ(info.outputsCount, -1);
    EXPECT_EQ(info.inputBusesCount, 0);
    EXPECT_EQ(info.outputBusesCount, 0);

    model.Clear();
    AddFrameObjects(44100);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Converting a double outside the int32_t range is undefined in C++, so the values must be
    // limited first: 1e300 ends at the maximum, -1e300 at the minimum, 2.9 is cut to 2 and NaN
    // becomes 0.
    AddParam("dsp.max_block_size", -1e300, 1e300, 1e300);
    AddParam("dsp.connected_inputs_count", -1e300, 1e300, 2.9);
    AddParam("dsp.connected_outputs_count", -1e300, 1e300, -1e300);
    AddParam("dsp.input_busses_count", -1e300, 1e300, 0)->SetValue(nan);
    AddParam("dsp.output_busses_count", -1e300, 1e300, 1);
    ASSERT_TRUE(LoadSlot());
    info = action->GetAudioInitInfo();
    EXPECT_EQ(info.sampleRate, 44100.0);
    EXPECT_EQ(info.maxBlockSize, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(info.inputsCount, 2);
    EXPECT_EQ(info.outputsCount, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(info.inputBusesCount, 0);
    EXPECT_EQ(info.outputBusesCount, 1);
}

// ---- undo tracking ---------------------------------------------------------------------------------

class LoadActionUndoTest : public LoadAudioPluginActionTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadSlot(R"(track_plugin_undo_param_id="track")"));
        slot->SetValue(*VSTValue("ZMTestGain"));
        Audio::Plugin::IProcessorParams* params = HostedParams();
        ASSERT_NE(params, nullptr);
        gain = params->GetItem(0);
        ASSERT_NE(gain, nullptr);
        // Hosted events now come from the plug-in's own thread.
        invoker.onInvokerThread = false;
    }
    // Hides the fixture's method to add the tracking parameter first, switched on, since the
    // markup names it and the link looks it up.
    bool LoadSlot(const std::string& extra)
    {
        AddParam("track", 0, 1, 1);
        return LoadActionFixture::LoadSlot(extra);
    }

    // Borrowed from the plug-in in the slot, so it must not be used once the slot or the model has
    // been emptied.
    Audio::Plugin::IProcessorParam* gain = nullptr;
};

TEST_F(LoadActionUndoTest, ChangesOutsideAGestureAreHeardOncePerRunOfTheModelThread)
{
    gain->SetValue(0.1);
    gain->SetValue(0.2);
    // Nothing may run in the plug-in's call itself; both changes wait for the model thread and
    // share one run there.
    EXPECT_EQ(stateChange.runs, 0);
    Deliver();
    EXPECT_EQ(stateChange.runs, 1);
    // A plug-in that never brackets its edits is heard again after the run.
    gain->SetValue(0.3);
    Deliver();
    EXPECT_EQ(stateChange.runs, 2);
    EXPECT_EQ(stateChange.locked, 2);
}

TEST_F(LoadActionUndoTest, AGestureEndsWithOneCommitUnderTheStateLock)
{
    gain->Capture();
    gain->SetValue(0.1);
    gain->SetValue(0.2);
    gain->Release();
    Deliver();
    // One run is for the two changes together and one for the commit at the release.
    EXPECT_EQ(stateChange.runs, 2);
    EXPECT_EQ(stateChange.locked, 2);
    EXPECT_EQ(stateLock.depth, 0);
    // The next gesture is heard again.
    gain->Capture();
    gain->SetValue(0.4);
    gain->Release();
    Deliver();
    EXPECT_EQ(stateChange.runs, 4);
}

TEST_F(LoadActionUndoTest, WithoutTrackUndoAGestureCommitsNothingButTheNextChangeIsHeard)
{
    // The skin parameter is changed as if on the model thread, and the flag goes back before the
    // plug-in's events start.
    invoker.onInvokerThread = true;
    SetValue("track", 0.0);
    EXPECT_FALSE(action->IsTrackingUndo());
    invoker.onInvokerThread = false;
    gain->Capture();
    gain->SetValue(0.1);
    gain->Release();
    Deliver();
    // Only the change itself; with tracking on, the same gesture gives 2.
    EXPECT_EQ(stateChange.runs, 1);
    // The release must make the action listen again even though it committed nothing, or this
    // change would be lost.
    gain->SetValue(0.7);
    Deliver();
    EXPECT_EQ(stateChange.runs, 2);
}

TEST_F(LoadAudioPluginActionTest, TrackUndoStartsFromTheSkinParameterAndFollowsIt)
{
    // The undo fixture starts with tracking on, so this test uses the plain one to start from 0.
    AddParam("track", 0, 1, 0);
    ASSERT_TRUE(LoadSlot(R"(track_plugin_undo_param_id="track")"));
    EXPECT_FALSE(action->IsTrackingUndo());
    SetValue("track", 1.0);
    EXPECT_TRUE(action->IsTrackingUndo());
}

TEST_F(LoadActionUndoTest, QueuedStepsOfADeletedActionDoNothing)
{
    gain->SetValue(0.1);
    timers.Tick();
    model.Clear();
    // At least one step must still have been waiting when the action went, or the zero runs below
    // would prove nothing.
    EXPECT_GE(Deliver(), 1);
    EXPECT_EQ(stateChange.runs, 0);
}

} // namespace
