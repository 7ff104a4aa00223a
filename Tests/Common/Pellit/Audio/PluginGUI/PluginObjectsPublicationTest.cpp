/*
 * Checks how the values in CGUIConnections become named objects in a skin model, and how
 * SetSkinDefines turns the same connections into text defines. PublicationTest owns the plug-in
 * side values, the connections that point at them and the model; Publish joins the two, and Find
 * and Ids read the model back. Values written through a published object go straight to the
 * plug-in side, while changes made on the plug-in side show only after the manual timer ticks.
 * PluginModelFileTest adds model files on top, where the ids a file names decide what is
 * published. The model has to be cleared while the values it points at still exist.
 */
#include "Common/Pellit/Audio/PluginGUI/PluginObjectsPublication.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"
#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"
#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"
#include "Common/Pellit/Audio/DSP/IOConfiguration.h"
#include "Common/Pellit/Audio/Plugin/MIDIController.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Support/ManualTimerProvider.h"
#include "Support/TestPaths.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
namespace Objects = DataModel::Objects;
namespace fs = std::filesystem;

namespace {

using CParams = CoreUtilities::TDynamicCollection<Objects::CCaptureParam, Objects::ICaptureParam,
                                                  Containers::IVector<Objects::ICaptureParam>,
                                                  Core::TNCDynamicVector<Objects::CCaptureParam>>;
using COutputParams = CoreUtilities::TDynamicCollection<Objects::CCaptureParam, Objects::IConstCaptureParam,
                                                        Containers::IConstVector<Objects::IConstCaptureParam>,
                                                        Core::TNCDynamicVector<Objects::CCaptureParam>>;
using CCurveInfos = CoreUtilities::TDynamicCollection<Objects::CCurveInfo, Objects::IConstCurveInfo>;
using CStringInfos = CoreUtilities::TDynamicCollection<Objects::CStringInfo, Objects::IConstStringInfo>;

// Counts how often a listener is fired. Take returns the count since the previous Take and sets it
// to zero, so each check in a test covers just the action before it.
struct CCountingCommand : Core::ICommand
{
    void Execute() override { ++count; }
    int Take() { return std::exchange(count, 0); }
    int count = 0;
};

// Gives a parameter the range 0 to 10 with default 1 and unit "dB". The description tests rely on
// these numbers: the "Gain min" and "Peak max" objects must report the same range and default.
void Describe(Objects::CCaptureParam& param, const char* name, int32_t type = Objects::ParamTypeReal)
{
    param.GetParamInfo().CopyFrom(Objects::CParamInfo(type, 0.0, 10.0, 1.0, name, "dB"));
}

// A frame's worth of published values: two input parameters (the second a trigger), one output and one
// private output parameter, one input curve and string, the rates and counts, a MIDI controller with as
// many input settings as parameters plus one.
class PublicationTest : public ::testing::Test
{
protected:
    PublicationTest()
    {
        // Names set here come back inside the names of the MIDI objects, for example "Gain" in
        // "Gain Channel" and "Peak" in "Peak max".
        Describe(inputs[0], "Gain");
        Describe(inputs[1], "Reset", Objects::ParamTypeTrigger);
        Describe(outputs[0], "Peak");
        curveInfos[0].SetName("Response");
        connections.sampleRate = &sampleRate;
        connections.maxBlockSize = &blockSize;
        connections.inputChannelCount = &counts[0];
        connections.outputChannelCount = &counts[1];
        connections.inputBusCount = &counts[2];
        connections.outputBusCount = &counts[3];
        connections.inputParams = &inputs;
        connections.outputParams = &outputs;
        connections.privateOutputParams = &privateOutputs;
        connections.inputCurves = &curves;
        connections.inputStrings = &strings;
        connections.midiController = &midi;
    }
    // The model is declared before the parameters, curves and controller, so it would be destroyed
    // after them. Clearing it in the destructor body drops its objects while all those members are
    // still alive.
    ~PublicationTest() override { model.Clear(); }

    // Gives null when the id is unknown, and also when the object exists but does not offer the
    // interface T. The tests use the second case to tell writable objects from read-only ones.
    template <class T>
    T* Find(const char* id)
    {
        return AppEngine::FindTypedObject<T>(model.GetObjects(), id, false);
    }
    // Collects the ids into a set, so comparisons do not depend on the order of publication. The
    // caller owns the iterator, which the unique_ptr releases.
    std::set<std::string> Ids()
    {
        std::set<std::string> ids;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> it(model.GetObjects().GetIdsIterator());
        for (it->First(); !it->IsDone(); it->Next())
            ids.insert(it->GetValue());
        return ids;
    }
    // Passes a separate counter for each of the four listeners, so a test can tell which of them
    // an action reached. A null filter means that everything is published.
    void Publish(AppEngine::ISkinModelExposure* filter, bool poll = false)
    {
        PublishObjects(connections, model, filter, &changes, &states, &midiInputs, &midiOutputs, poll);
    }

    // Stands before the model because the model keeps a pointer to it and must be destroyed first.
    // Nothing moves in time until a test calls Tick.
    ZMTest::ManualTimerProvider timers;
    AppEngine::CSkinModel model{&timers, nullptr};
    CMTDoubleValue sampleRate{48000.0};
    CMTDoubleValue blockSize{512.0};
    // In order: input channels, output channels, input buses, output buses, as the constructor
    // connects them.
    CMTIntValue counts[4];
    CParams inputs{2};
    COutputParams outputs{1};
    CMTCaptureParams privateOutputs{1};
    CCurveInfos curveInfos{1};
    CStringInfos stringInfos{1};
    CMTInputCurves curves{curveInfos, nullptr};
    CMTInputStrings strings{stringInfos, nullptr};
    // Three input settings stand against two input parameters, so the setting at index 2 has no
    // parameter, and one output setting stands against one output parameter.
    CMIDIController midi{3, 1};
    CGUIConnections connections;
    CCountingCommand changes, states, midiInputs, midiOutputs;
};

TEST_F(PublicationTest, WithoutAFilterEveryObjectAndEveryCompanionIsPublished)
{
    Publish(nullptr);
    const std::set<std::string> ids = Ids();
    for (const char* id : {"dsp.sample_rate",
                           "dsp.max_block_size",
                           "dsp.connected_inputs_count",
                           "dsp.connected_outputs_count",
                           "dsp.input_busses_count",
                           "dsp.output_busses_count",
                           "dsp.input0",
                           "dsp.input0.paused",
                           "dsp.input1",
                           "dsp.input1.paused",
                           "dsp.output0",
                           "dsp.output0.paused",
                           "dsp.private_output0",
                           "dsp.private_output0.paused",
                           "dsp.input_curve0",
                           "dsp.input_curve0.paused",
                           "dsp.input_string0",
                           "dsp.input_string0.paused",
                           "midi.last_message",
                           "midi.last_message.channel",
                           "midi.last_message.cc",
                           "midi.input0.channel",
                           "midi.input0.cc",
                           "midi.input0.min",
                           "midi.input0.max",
                           "midi.input0.enabled",
                           "midi.input1.enabled",
                           "midi.output0.channel",
                           "midi.output0.enabled"})
        EXPECT_EQ(1u, ids.count(id)) << id;
    // The third input setting has no parameter to describe it.
    for (const char* id : {"dsp.sample_rate.paused", "dsp.input2", "midi.input2.channel", "midi.input2.enabled"})
        EXPECT_EQ(0u, ids.count(id)) << id;
    // An input can be found as a writable parameter. An output is found through the constant
    // interface only, so a skin cannot write to it.
    EXPECT_NE(nullptr, Find<Objects::ICaptureParam>("dsp.input0"));
    EXPECT_EQ(nullptr, Find<Objects::ICaptureParam>("dsp.output0"));
    EXPECT_NE(nullptr, Find<Objects::IConstCaptureParam>("dsp.output0"));
    EXPECT_NE(nullptr, Find<Objects::ICaptureCurve>("dsp.input_curve0"));
    EXPECT_NE(nullptr, Find<Objects::ICaptureString>("dsp.input_string0"));
    // The refresh time is a further interface of the same object, so it is asked for dynamically
    // and not through Find.
    auto* refresh = Runtime::GetDynamicInterface<Core::IRefreshTime>(model.GetObjects().Find("midi.last_message"));
    ASSERT_NE(nullptr, refresh);
    EXPECT_EQ(50u, refresh->GetRefreshTime());
}

TEST_F(PublicationTest, OnlyTheIdsTheFilterHoldsArePublished)
{
    struct Case
    {
        std::vector<const char*> referenced;
        std::set<std::string> published;
    };
    // A ".paused" id on its own publishes nothing, since the companion needs its base object:
    // naming only "dsp.input0.paused" leaves just "midi.last_message". That object appears in each
    // expected set although none of the filters names it.
    const Case cases[] = {
        {{"dsp.input0"}, {"dsp.input0", "midi.last_message"}},
        {{"dsp.input0.paused"}, {"midi.last_message"}},
        {{"dsp.input0", "dsp.input0.paused"}, {"dsp.input0", "dsp.input0.paused", "midi.last_message"}},
        {{"dsp.output_busses_count", "midi.output0.cc"},
         {"dsp.output_busses_count", "midi.output0.cc", "midi.last_message"}},
    };
    for (const Case& c : cases) {
        AppEngine::CSkinModelExposure filter;
        for (const char* id : c.referenced)
            filter.AddId(id);
        Publish(&filter);
        // Ids containing ".value_changed" are left out before the comparison, so the expected sets
        // list only the objects themselves.
        std::set<std::string> top;
        for (const std::string& id : Ids())
            if (id.find(".value_changed") == std::string::npos)
                top.insert(id);
        EXPECT_EQ(c.published, top) << c.referenced.front();
        // The next case publishes into the same model, so objects left here would show up in its
        // set of ids.
        model.Clear();
    }
}

TEST_F(PublicationTest, APluginWithoutMIDIControllerPublishesNoMIDIObject)
{
    connections.midiController = nullptr;
    Publish(nullptr);
    // rfind with start position 0 can match only at the very beginning. A result other than 0
    // therefore means that the id does not start with "midi.".
    for (const std::string& id : Ids())
        EXPECT_NE(0u, id.rfind("midi.", 0)) << id;
    // Guards against passing on an empty model: the other objects must still be there without a
    // controller.
    EXPECT_NE(nullptr, Find<Objects::IConstCaptureParam>("dsp.sample_rate"));
}

TEST_F(PublicationTest, DescriptionsAndCountLimits)
{
    // A connection left null is skipped: the matching "dsp.connected_outputs_count" must be
    // missing below while the other counts are still published.
    connections.outputChannelCount = nullptr;
    Publish(nullptr);
    const Objects::IConstParamInfo& rate = Find<Objects::IConstCaptureParam>("dsp.sample_rate")->GetInfo();
    EXPECT_STREQ("Sample Rate", rate.GetName());
    EXPECT_STREQ("Hz", rate.GetUnit());
    // The sample rate has no real upper bound, so its description carries the largest double.
    EXPECT_EQ(std::numeric_limits<double>::max(), rate.GetMax());
    EXPECT_EQ(48000.0, Find<Objects::IConstCaptureParam>("dsp.sample_rate")->GetValue());
    // No I/O configurations: the count limits are the largest int.
    const Objects::IConstParamInfo& buses = Find<Objects::IConstCaptureParam>("dsp.output_busses_count")->GetInfo();
    EXPECT_EQ(Objects::ParamTypeInteger, buses.GetType());
    EXPECT_EQ(2147483647.0, buses.GetMax());
    EXPECT_EQ(nullptr, Find<Objects::IConstCaptureParam>("dsp.connected_outputs_count"));

    struct Case
    {
        const char* id;
        const char* name;
        double min, max, defaultValue;
    };
    // The MIDI descriptions combine the parameter's name with a suffix. A setting's channel runs
    // from 0 to 16, but the channel of the last message from 1 to 16. The min and max objects take
    // over the parameter's own range, here 0 to 10 with default 1. A pause switch has its id as
    // its name.
    for (const Case& c :
         {Case{"midi.input0.channel", "Gain Channel", 0, 16, 0}, Case{"midi.input0.cc", "Gain CC", 0, 127, 65},
          Case{"midi.input0.min", "Gain min", 0, 10, 1}, Case{"midi.output0.max", "Peak max", 0, 10, 1},
          Case{"midi.last_message.channel", "Channel", 1, 16, 1}, Case{"midi.last_message.cc", "CC", 0, 127, 0},
          Case{"dsp.input0.paused", "dsp.input0.paused", 0, 1, 0}}) {
        const Objects::IConstParamInfo& info = Find<Objects::IConstCaptureParam>(c.id)->GetInfo();
        EXPECT_STREQ(c.name, info.GetName()) << c.id;
        EXPECT_EQ(c.min, info.GetMin()) << c.id;
        EXPECT_EQ(c.max, info.GetMax()) << c.id;
        EXPECT_EQ(c.defaultValue, info.GetDefault()) << c.id;
    }
    EXPECT_STREQ("dB", Find<Objects::IConstCaptureParam>("midi.input0.min")->GetInfo().GetUnit());
    // ValueToText allocates the string and stores it through the pointer, and the caller frees it
    // with delete[]. The variable is reused, so each string is freed before the next call
    // overwrites the pointer.
    char* text = nullptr;
    Find<Objects::IConstCaptureParam>("midi.input0.enabled")->GetInfo().GetValueToText()->ValueToText(1.0, &text);
    EXPECT_STREQ("On", text);
    delete[] text;
    // Counts and pause switches keep the display of a real description; the MIDI numbers show whole.
    for (const auto& [id, value, shown] : {std::tuple{"dsp.output_busses_count", 2.0, "2.00"},
                                           std::tuple{"dsp.input0.paused", 1.0, "1.00"},
                                           std::tuple{"midi.input0.channel", 3.0, "3"}}) {
        Find<Objects::IConstCaptureParam>(id)->GetInfo().GetValueToText()->ValueToText(value, &text);
        EXPECT_STREQ(shown, text) << id;
        delete[] text;
    }
}

TEST_F(PublicationTest, CountLimitsAndAudioDefinesFollowTheCurrentAndTheLargestConfiguration)
{
    using Audio::DSP::CBusInfo;
    // The input buses add up to 2 + 2 + 1 = 5 channels on 3 buses; the output side has 2 channels
    // on 1 bus.
    const CBusInfo inputs[] = {CBusInfo(2, "Main"), CBusInfo(2, "Side"), CBusInfo(1, "Key")};
    const CBusInfo outputs[] = {CBusInfo(2, "Out")};
    const Audio::DSP::CIOConfiguration sideChain(3, 1, inputs, outputs, "Side chain");
    // The base of the process info: 2 inputs and 2 outputs without bus descriptions. These channel
    // counts apply when no configuration is current.
    const Audio::DSP::CProcessInfo plain(2, 2, nullptr, nullptr);
    struct Case
    {
        int32_t current;
        double inputChannels, inputBuses;
        const char* inputsDefine;
    };
    // Channel limits follow the current configuration, bus limits the largest one. With index 0
    // the side chain is current, giving 5 channels and 3 buses. With -1 none is current, so the
    // channel limit falls back to the plain 2 while the bus limit stays at 3.
    for (const Case& c : {Case{0, 5, 3, "5"}, Case{-1, 2, 3, "2"}}) {
        const Audio::DSP::CProcessInfo info(plain, 1, &sideChain, c.current);
        connections.ioConfigurations = &info;
        Publish(nullptr);
        EXPECT_EQ(c.inputChannels, Find<Objects::IConstCaptureParam>("dsp.connected_inputs_count")->GetInfo().GetMax());
        EXPECT_EQ(2.0, Find<Objects::IConstCaptureParam>("dsp.connected_outputs_count")->GetInfo().GetMax());
        EXPECT_EQ(c.inputBuses, Find<Objects::IConstCaptureParam>("dsp.input_busses_count")->GetInfo().GetMax());
        EXPECT_EQ(1.0, Find<Objects::IConstCaptureParam>("dsp.output_busses_count")->GetInfo().GetMax());
        // The channel define must agree with the limit published above, so both are checked from
        // the same connections.
        Containers::CNamedAttributes defines;
        SetSkinDefines(connections, defines);
        EXPECT_STREQ(c.inputsDefine, defines.GetValue("PLUGIN_AUDIO_INPUTS_COUNT"));
        EXPECT_STREQ("2", defines.GetValue("PLUGIN_AUDIO_OUTPUTS_COUNT"));
        // Both steps belong to the end of a round: the model is emptied for the next Publish, and
        // the connection is set to null because info is a local of this round and is about to be
        // destroyed.
        model.Clear();
        connections.ioConfigurations = nullptr;
    }
}

TEST_F(PublicationTest, ATriggerParameterFiresTheChangeListenerButNotTheStateListener)
{
    Publish(nullptr);
    // A write through the published object reaches the plug-in's parameter at once, without a
    // tick, and fires both listeners once.
    Find<Objects::ICaptureParam>("dsp.input0")->SetValue(3.0);
    EXPECT_EQ(1, changes.Take());
    EXPECT_EQ(1, states.Take());
    EXPECT_EQ(3.0, inputs[0].GetValue());
    // The second input is described as a trigger. Its write is reported as a change but leaves the
    // state counter at 0.
    Find<Objects::ICaptureParam>("dsp.input1")->SetValue(1.0);
    EXPECT_EQ(1, changes.Take());
    EXPECT_EQ(0, states.Take());
    EXPECT_EQ(0, midiInputs.Take());
}

TEST_F(PublicationTest, ThePausedCompanionHoldsTheLastValueUntilResumed)
{
    Publish(nullptr);
    Objects::IConstCaptureParam* input = Find<Objects::IConstCaptureParam>("dsp.input0");
    Objects::ICaptureParam* paused = Find<Objects::ICaptureParam>("dsp.input0.paused");
    // This writes the plug-in's own parameter, not the published object, so the new value is seen
    // by the skin only after the tick.
    inputs[0].SetValue(2.0);
    timers.Tick();
    EXPECT_EQ(2.0, input->GetValue());
    paused->SetValue(1.0);
    EXPECT_EQ(1.0, paused->GetValue());
    // While paused, the tick still runs but the published object keeps 2, although the source
    // already holds 5.
    inputs[0].SetValue(5.0);
    timers.Tick();
    EXPECT_EQ(2.0, input->GetValue());
    paused->SetValue(0.0);
    EXPECT_EQ(0.0, paused->GetValue());
    // The check for 5 comes after this tick: resuming lets the next tick carry over the value that
    // was held back, without a new write to the source.
    timers.Tick();
    EXPECT_EQ(5.0, input->GetValue());
}

TEST_F(PublicationTest, MIDISettingObjectsWriteTheSettingAndFollowIt)
{
    Publish(nullptr);
    IMIDICCSetting& input = *midi.GetInputCCSettings().GetItem(0);
    // The write goes into the controller's setting and fires the input listener only. The general
    // change and state listeners are fired too, at least once, so their exact count is left open.
    Find<Objects::ICaptureParam>("midi.input0.channel")->SetValue(7.0);
    EXPECT_EQ(7, input.GetChannel());
    EXPECT_EQ(1, midiInputs.Take());
    EXPECT_EQ(0, midiOutputs.Take());
    EXPECT_GE(changes.Take(), 1);
    EXPECT_GE(states.Take(), 1);
    // The same path for an output setting, which must fire the output listener; here 1.0 stands
    // for true.
    Find<Objects::ICaptureParam>("midi.output0.enabled")->SetValue(1.0);
    EXPECT_TRUE(midi.GetOutputCCSettings().GetItem(0)->IsMIDIEnabled());
    EXPECT_EQ(1, midiOutputs.Take());
    // A change made elsewhere (the learner, a state load) reaches the skin at the next tick.
    input.SetNumber(12);
    timers.Tick();
    EXPECT_EQ(12.0, Find<Objects::IConstCaptureParam>("midi.input0.cc")->GetValue());
}

TEST_F(PublicationTest, MIDISettingChangesOnOtherThreadsReachTheSkinOnTheTimersThread)
{
    Publish(nullptr);
    Objects::IConstCaptureParam* channel = Find<Objects::IConstCaptureParam>("midi.input1.channel");
    ASSERT_NE(channel, nullptr);
    // Records the thread on which each notification arrives, so the test can check both how many
    // there were and where they ran.
    struct CThreadRecorder : Core::INotify
    {
        void Notify() override { threads.push_back(std::this_thread::get_id()); }
        std::vector<std::thread::id> threads;
    } listener;
    std::vector<std::thread::id>& notified = listener.threads;
    channel->GetValueChangedEventProvider().AddNotify(&listener);
    // A state load on the host's thread and a program change on the message loop's.
    IMIDICCSetting& setting = *midi.GetInputCCSettings().GetItem(1);
    // Joining at once makes the two writes run one after the other, 5 and then 9, and orders them
    // before the checks on this thread.
    std::thread([&] { setting.SetChannel(5); }).join();
    std::thread([&] { setting.SetChannel(9); }).join();
    // A notification sent directly from a writing thread would already be in the list here, since
    // both threads have ended.
    EXPECT_TRUE(notified.empty());
    // One tick delivers both changes as a single notification with the latest value: 9 is seen, 5
    // never is.
    timers.Tick();
    EXPECT_EQ(9.0, channel->GetValue());
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0], std::this_thread::get_id());
    // Nothing new, nothing heard.
    timers.Tick();
    EXPECT_EQ(notified.size(), 1u);
    // The listener is a local and ends before the fixture clears the model, so it must be taken
    // off the provider here.
    channel->GetValueChangedEventProvider().RemoveNotify(&listener);
}

// Publishes and clears the model 200 times while a second thread keeps writing the channel that is
// being published. This exercises attaching to and detaching from a setting during a write.
TEST_F(PublicationTest, SkinsComeAndGoWhileAnotherThreadChangesTheMIDISettings)
{
    IMIDICCSetting& setting = *midi.GetInputCCSettings().GetItem(0);
    std::atomic<bool> stop{false};
    // i % 17 runs through 0 to 16, the full channel range of a setting, so any value outside it in
    // the check below could not have been written by this thread.
    std::thread loader([&] {
        for (int32_t i = 0; !stop.load(); ++i)
            setting.SetChannel(i % 17);
    });
    for (int round = 0; round < 200; ++round) {
        Publish(nullptr);
        timers.Tick();
        const double channel = Find<Objects::IConstCaptureParam>("midi.input0.channel")->GetValue();
        EXPECT_TRUE(channel >= 0.0 && channel <= 16.0) << channel;
        model.Clear();
    }
    // The thread uses the fixture's setting and the local flag, so it is stopped and joined before
    // either of them ends.
    stop.store(true);
    loader.join();
}

TEST_F(PublicationTest, AModelWithoutTimerGetsNothing)
{
    // Without a timer provider nothing could carry later changes to the skin, and PublishObjects
    // leaves the model empty. The four listeners are null as well, which the call has to accept.
    AppEngine::CSkinModel bare(nullptr, nullptr);
    PublishObjects(connections, bare, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(nullptr, bare.GetObjects().Find("dsp.sample_rate"));
}

// Records every define in the order it is set.
class CRecordingDefines : public Containers::CNamedAttributes
{
public:
    // Notes the call before passing it on. Setting a name twice gives two entries in the list,
    // while the base class answers GetValue with the later value.
    void SetValue(const char* name, const char* value) override
    {
        order.emplace_back(name, value);
        CNamedAttributes::SetValue(name, value);
    }
    std::vector<std::pair<std::string, std::string>> order;
};

TEST(SkinDefinesTest, TheDefinesComeInTableOrderWithZeroForMissingCounts)
{
    Audio::DSP::CFilterProductInfo product("Maker", "Mixer", "1.2", "(c) Maker");
    CParams inputs{3};
    CGUIConnections connections;
    connections.productInfo = &product;
    connections.inputParams = &inputs;
    CRecordingDefines defines;
    // An old value is set first to show that SetSkinDefines replaces it. Clearing the list
    // afterwards keeps this call out of the expected order.
    defines.SetValue("PLUGIN_NAME", "old");
    defines.order.clear();
    SetSkinDefines(connections, defines);

    std::vector<std::string> names;
    for (const auto& entry : defines.order)
        names.push_back(entry.first);
    // The order is part of the check. The PLUGIN_AUDIO_ counts are not in the list because these
    // connections have no I/O configurations, and the counts of lists that are not connected are
    // still set.
    const std::vector<std::string> expected = {"PLUGIN_NAME",
                                               "PLUGIN_VERSION",
                                               "PLUGIN_COPYRIGHT",
                                               "PLUGIN_MANUFACTURER",
                                               "PLUGIN_DATA_PATH",
                                               "PLUGIN_INPUT_PARAMS_COUNT",
                                               "PLUGIN_INPUT_CURVES_COUNT",
                                               "PLUGIN_INPUT_SURFACES_COUNT",
                                               "PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT",
                                               "PLUGIN_OUTPUT_PARAMS_COUNT",
                                               "PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT",
                                               "PLUGIN_OUTPUT_CURVES_COUNT",
                                               "PLUGIN_OUTPUT_SURFACES_COUNT",
                                               "PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT"};
    EXPECT_EQ(expected, names);
    EXPECT_STREQ("Mixer", defines.GetValue("PLUGIN_NAME"));
    EXPECT_STREQ("1.2", defines.GetValue("PLUGIN_VERSION"));
    EXPECT_STREQ("(c) Maker", defines.GetValue("PLUGIN_COPYRIGHT"));
    EXPECT_STREQ("Maker", defines.GetValue("PLUGIN_MANUFACTURER"));
    EXPECT_STREQ("3", defines.GetValue("PLUGIN_INPUT_PARAMS_COUNT"));
    // No output list is connected, so the count is written as "0" and not left out.
    EXPECT_STREQ("0", defines.GetValue("PLUGIN_OUTPUT_PARAMS_COUNT"));
    EXPECT_NE(nullptr, std::strstr(defines.GetValue("PLUGIN_DATA_PATH"), " data"));

    // A second run on the same defines must overwrite the earlier "3" with "0"; otherwise a skin
    // would see the count of a list that is gone.
    connections.inputParams = nullptr;
    SetSkinDefines(connections, defines);
    EXPECT_STREQ("0", defines.GetValue("PLUGIN_INPUT_PARAMS_COUNT"));
}

// Adds a private folder for model files to the published values of the base fixture. TearDown
// removes the folder before the base destructor clears the model.
class PluginModelFileTest : public PublicationTest
{
protected:
    void SetUp() override { folder = ZMTest::MakePrivateFolder("zm-plugin-objects"); }
    void TearDown() override { fs::remove_all(folder); }
    // The file name is fixed, so a second call within one test would replace the first file.
    std::string Write(const char* text)
    {
        std::ofstream(folder / "model.model") << text;
        return ZMTest::SystemPath(folder / "model.model");
    }

    fs::path folder;
};

TEST_F(PluginModelFileTest, TheFileGetsThePluginObjectsAndTheExposedSharedObjectsItNames)
{
    AppEngine::CSkinModel shared(nullptr, nullptr);
    // The name becomes the prefix under which the plug-in model sees the shared objects: "volume"
    // is found there as "shared.volume" and not as plain "volume".
    shared.SetName("shared");
    Objects::CCaptureParam volume, hidden;
    shared.AddCaptureParam("volume", &volume, nullptr, 0);
    shared.AddCaptureParam("hidden", &hidden, nullptr, 0);
    shared.AddExposedObject("volume", nullptr);
    shared.AddExposedObject("hidden", nullptr);
    // The file names "dsp.input0" and "shared.volume" only. The second input and the exposed
    // "hidden" are available too but must stay out of the model, because nothing in the file
    // refers to them.
    const std::string path = Write("<MODEL id='plugin'><PARAM id='copy'/><PARAM id='other'/>"
                                   "<PARAM_LINK from='dsp.input0' to='copy'/>"
                                   "<PARAM_LINK from='shared.volume' to='other'/></MODEL>");
    CoreUtilities::CMemMessageLog log;
    EXPECT_TRUE(LoadPluginModelFile(path.c_str(), model, connections, &log, &changes, &states, &shared, nullptr));
    EXPECT_EQ(0u, log.CountLevel(Core::IMessageLog::Error));
    EXPECT_NE(nullptr, model.GetObjects().Find("dsp.input0"));
    EXPECT_EQ(nullptr, model.GetObjects().Find("dsp.input1"));
    // Both models must hold the same object, so a change in the shared model is seen through the
    // plug-in model as well.
    EXPECT_EQ(shared.GetObjects().Find("volume"), model.GetObjects().Find("shared.volume"));
    EXPECT_EQ(nullptr, model.GetObjects().Find("shared.hidden"));
    EXPECT_EQ(nullptr, model.GetObjects().Find("volume"));
    // The plug-in model refers to an object of shared, so it is cleared first. Shared is then
    // cleared while volume and hidden, which are destroyed before it as later locals, still exist.
    model.Clear();
    shared.Clear();
}

TEST_F(PluginModelFileTest, AFileWhoseFirstPassFailsPublishesNothing)
{
    // The PARAM_LINK element is never closed, so the XML is malformed. It does name "dsp.input0"
    // before the fault, and even that id must not be published.
    const std::string path = Write("<MODEL><PARAM_LINK from='dsp.input0' to='x'></MODEL>");
    CoreUtilities::CMemMessageLog log;
    EXPECT_FALSE(LoadPluginModelFile(path.c_str(), model, connections, &log, nullptr, nullptr, nullptr, nullptr));
    EXPECT_GE(log.CountLevel(Core::IMessageLog::Error), 1u);
    // The fixture's model starts empty, so no ids at all shows that the failed load added nothing.
    EXPECT_TRUE(Ids().empty());
}

} // namespace
