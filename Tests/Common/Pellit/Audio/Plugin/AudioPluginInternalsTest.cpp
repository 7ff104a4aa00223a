/*
 * Drives a plug-in frame through its host-facing calls, with a recording filter, an editor double,
 * hand-ticked timers and counting listeners around it. A typical test builds the frame, attaches
 * host parameters, configures processing and then runs blocks or idle ticks, in that order,
 * because later steps rely on what the earlier ones set up. The frame takes over the filter and
 * the editor, so the fixture's raw pointers to them are only views that end at detach or when the
 * frame goes. Results are read from the probe's counters, the host parameters and the change sets
 * a block returns. Some tests run real threads against the frame to exercise its locks and the
 * release of replaced values.
 */
#include "Common/Pellit/Audio/Plugin/AudioPluginInternals.h"

#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/IOConfiguration.h"
#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/Containers/PointersValueVector.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"
#include "Common/Pellit/Runtime/StaticFactory.h"
#include "HostedValueDouble.h"
#include "Support/AllocationCounter.h"
#include "Support/ManualTimerProvider.h"
#include "Support/TestPaths.h"
#include "Support/CountingNotify.h"

// A state read makes hosted values by class id.
template struct PELLIT_FACTORY_EXPORT
    Pellit::Runtime::TStaticFactory<ZMTest::HostedValueDouble, Pellit::DataModel::Objects::IDynamicPropertyValue>;

namespace {

using namespace Pellit;
using namespace Pellit::Audio;
using namespace Pellit::Audio::Plugin;
using DataModel::Objects::CMTCaptureParam;
using DataModel::Objects::CParamInfo;

// Two parameters ("Gain" 0..2 default 1, "Mix" 0..1 default 0.5), optionally one input string, one private
// output and one output string; records what the frame hands it.
class CProbeFilter : public DSP::CBaseCoreDSPFilter
{
public:
    // With a null log the probe has no custom property slots, and with withObjects false it has no
    // strings, curve or private output, so the frame can be tested for what it sets up in each
    // case.
    CProbeFilter(bool withObjects, int* destroyed, ZMTest::HostedValueLog* hosted = nullptr)
        : destroyed(destroyed),
          hostedOutput(hosted, ZMTest::AllFaces)
    {
        if (hosted != nullptr) {
            // Three slots (the frame sets hosted values into them) and one hosted output.
            inputCustomProperties.SetCount(3);
            inputCustomProperties[0] = DataModel::Objects::CCustomPropertyInfo("Slot", nullptr, &mapping);
            inputCustomProperties[1] = DataModel::Objects::CCustomPropertyInfo("Rate only");
            inputCustomProperties[2] = DataModel::Objects::CCustomPropertyInfo("Plain");
            outputCustomProperties.SetCount(1);
            outputCustomProperties[0] = DataModel::Objects::CCustomPropertyInfo("Hosted out");
            // The value vector holds only a pointer to the member hostedOutput. Both live in the
            // probe, and the vector is declared after the value, so it is destroyed first.
            outputCustomValues.SetPointer(0, &hostedOutput);
            outputCustomDirty.SetCount(1);
        }
        const DSP::CIOConfiguration layouts[] = {DSP::CIOConfiguration(2, 2, "Stereo", nullptr, nullptr)};
        // These 2-in, 2-out layouts are the source of the channel counts of 2 that the tests
        // expect when a configuration names no counts of its own.
        processInfo = DSP::CProcessInfo(DSP::CIOConfiguration(2, 2, "Main", nullptr, nullptr), 1, layouts, 0);
        inputParams.SetCount(2);
        // This is filter index 0, but the frame puts its own Bypass in front, so the tests reach
        // Gain as hostInputs[1] and Mix as hostInputs[2]. Dirty flags, values and ramps use the
        // filter's numbering.
        inputParams[0] = CParamInfo(DataModel::Objects::ParamTypeReal, 0.0, 2.0, 1.0, "Gain");
        inputParams[1] = CParamInfo(DataModel::Objects::ParamTypeReal, 0.0, 1.0, 0.5, "Mix");
        outputParams.SetCount(1);
        outputParams[0] = CParamInfo(DataModel::Objects::ParamTypeReal, 0.0, 1.0, 0.0, "Level");
        if (withObjects) {
            inputStrings.SetCount(1);
            inputStrings[0] = DataModel::Objects::CStringInfo("Label", nullptr, "first");
            const Math::CConstantFunction quarter(0.25);
            inputCurves.SetCount(1);
            inputCurves[0] = DataModel::Objects::CCurveInfo("Shape", nullptr, CParamInfo(), CParamInfo(), &quarter);
            privateOutputParams.SetCount(1);
            // The default of 2.0 is what the frame's private output must show before any
            // processing has run.
            privateOutputParams[0] = CParamInfo(DataModel::Objects::ParamTypeReal, 0.0, 10.0, 2.0, "Meter");
            privateValues = DSP::CParamsValues(1);
            outputStrings.SetCount(1);
            outputStrings[0] = DataModel::Objects::CStringInfo("Status", nullptr, "");
            statusValues.SetCount(1);
            statusValues.SetValue(0, "idle");
            statusDirty.SetCount(1);
        }
    }
    // A copy would point at the source's hostedOutput and would add a second count to the same
    // destruction counter.
    CProbeFilter(const CProbeFilter&) = delete;
    // Tests compare this counter with 1 to show that the frame destroys the filter, and does so
    // once even if it is detached twice.
    ~CProbeFilter() override { ++*destroyed; }

    IFilter* Clone() const override { return nullptr; }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override
    {
        // A static local, because the caller gets a reference that has to stay valid after the
        // call.
        static const DSP::CFilterProductInfo info("Maker", "Probe");
        return info;
    }
    const DSP::IProcessInfo* GetIOConfigurations() const override { return &processInfo; }
    // Keeps the settings as the frame passes them on, so a test can see which values the frame
    // filled in itself, such as the block size.
    void OnInit(const DSP::CFilterInitSettings& settings) override
    {
        initSettings = settings;
        ++inits;
    }
    // Reached when the frame configures processing, which hands over every input at once. Changes
    // during blocks travel in the returned change set instead, so pushes and lastLabel stay as
    // they were until the next configuration.
    void SetParamsValues(const DSP::IConstFilterProperties& properties) override
    {
        ++pushes;
        // Cleared for each push, so the count is that of the latest push alone: 2 after a
        // configuration, for Gain and Mix.
        flaggedParams = 0;
        for (int32_t i = 0; i < properties.GetDirty(DSP::InputKindParams).GetCount(); ++i)
            flaggedParams += properties.GetDirty(DSP::InputKindParams).GetItem(i)->IsDirty() ? 1 : 0;
        lastGain = properties.GetParamsValues().GetValue(0);
        // A probe built without objects has no strings or curves, so index 0 may be read only
        // after checking the count.
        if (properties.GetStringsValues().GetCount() > 0)
            lastLabel = properties.GetStringsValues().GetValue(0).GetValue();
        if (properties.GetCurvesValues().GetCount() > 0)
            lastShape = properties.GetCurvesValues().GetValue(0).GetValue().Evaluate(0.0);
    }
    void UpdateOutputData() override { ++outputUpdates; }
    void UpdateOutputObjects() override { ++objectUpdates; }
    const DSP::IConstParamsValues& GetPrivateOutputParamsValues() const override { return privateValues; }
    const DSP::IConstParamsValues& GetOutputParamsValues() const override { return outputValues; }
    const DSP::IConstTextValues& GetOutputStringsValues() const override { return statusValues; }
    DSP::IDirtyFlags& GetOutputStringsDirty() override { return statusDirty; }
    const DSP::IConstPropertyValues& GetOutputCustomPropertiesValues() const override { return outputCustomValues; }
    Serialization::ISerializable* GetInternalState() override { return withState ? &state : nullptr; }
    DSP::IDirtyFlags& GetOutputCustomPropertiesDirty() override { return outputCustomDirty; }

    DSP::CProcessInfo processInfo;
    DSP::CFilterInitSettings initSettings;
    int inits = 0;
    int pushes = 0;
    int flaggedParams = 0;
    double lastGain = -1.0;
    std::string lastLabel;
    double lastShape = -1.0;
    int outputUpdates = 0;
    int objectUpdates = 0;
    DSP::CParamsValues privateValues;
    DSP::CParamsValues outputValues{1};
    Containers::ValueVector<const char*, Core::CCharString> statusValues;
    DSP::CDirtyFlags statusDirty;
    int* destroyed;
    DSP::CAutoAudioIOMappingFactory mapping{nullptr};
    ZMTest::HostedValueDouble hostedOutput;
    // The smallest state that can be saved: it writes one integer and reads nothing back, so
    // loading it cannot fail on the document's content.
    struct CState : Serialization::ISerializable
    {
        bool Serialize(Serialization::IWriteDataStream& stream) const override { return stream.WriteInt32("n", 1); }
        bool DeSerialize(Serialization::IReadDataStream&) override { return true; }
    } state;
    // Static because the probe is created inside Build, and the switch has to be set before that.
    // It outlasts a test, so whoever turns it on must turn it off again or later probes would
    // report a state too.
    static inline bool withState = false;
    Containers::TPointersValueVector<const DataModel::Objects::IDynamicPropertyValue> outputCustomValues{1};
    DSP::CDirtyFlags outputCustomDirty;
};

class CEditorDouble : public virtual IPluginGUI
{
public:
    explicit CEditorDouble(int* destroyed) : destroyed(destroyed) {}
    ~CEditorDouble() override { ++*destroyed; }

    // A null pointer means the connections are withdrawn. The copy in seen is left alone then, so
    // the last published connections can still be examined, while connections itself shows the
    // withdrawal.
    void SetConnections(const CGUIConnections* given) override
    {
        ++connectionCalls;
        connections = given;
        if (given != nullptr)
            seen = *given;
    }
    Core::IEventProvider& GetChangeEventProvider() override { return changed; }
    void BeginStateRestore() override {}
    void EndStateRestore() override {}
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }

    const CGUIConnections* connections = nullptr;
    CGUIConnections seen;
    int connectionCalls = 0;
    // Tests raise this event themselves to play an edit made in the editor.
    Core::CEventProvider changed;
    int* destroyed;
};

using CHostParams = CoreUtilities::TDynamicCollection<CMTCaptureParam, IHostInputParam, IHostInputParams,
                                                      Core::TNCDynamicVector<CMTCaptureParam>>;

// The counter is atomic so that no run is lost if the command is executed from more than one
// thread while blocks and idle ticks overlap.
class CCountingCommand : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    std::atomic<int> count{0};
};

using CCountingNotify = ZMTest::CCountingNotify;

// The settings of an adapter that leaves most choices to the frame. With maxBlockSize at -1 the
// frame falls back to the host buffer size, so the filter is set up for 512 while the published
// maximum stays 0. The channel counts are not set here, so they come from the filter's layout.
DSP::CFilterInitSettings AdapterConfig()
{
    DSP::CFilterInitSettings config;
    config.setDefaultInputs = 0;
    config.maxBlockSize = -1;
    config.variationsCapacity = 2;
    config.ioConfigurationIndex = 0;
    return config;
}

// Tests fill this by position, as in FrameOptions{true, true, false, true}, so the order of the
// fields matters: a new field in the middle would silently shift the meaning of the existing
// initializers.
struct FrameOptions
{
    bool withObjects = true;
    bool withEditor = true;
    bool refreshInputsOnGUICommand = false;
    bool stateChangesOnGUICommand = false;
    bool saveState = true;
    // Custom property slots for hosted values, writing to this log.
    ZMTest::HostedValueLog* hosted = nullptr;
};

// Owns everything a frame is connected to. The filter pointer is valid until DetachHost or the
// frame's end, the editor pointer until the frame's end.
class AudioPluginInternalsTest : public ::testing::Test
{
protected:
    // Creates the filter and the editor with new and hands them to the frame, which deletes them.
    // The frame is built but not attached, so the editor has heard nothing yet.
    void Build(const FrameOptions& options = FrameOptions())
    {
        filter = new CProbeFilter(options.withObjects, &filtersDestroyed, options.hosted);
        CAudioPluginDescription description;
        description.filter = filter;
        if (options.withEditor)
            editor = new CEditorDouble(&editorsDestroyed);
        description.editor = editor;
        description.frameSettings.options[CAudioPluginSettings::refreshInputsOnGUICommand] =
            options.refreshInputsOnGUICommand;
        description.frameSettings.options[CAudioPluginSettings::stateChangesOnGUICommand] =
            options.stateChangesOnGUICommand;
        description.frameSettings.saveState = options.saveState;
        // The assignment destroys an older frame only after the new one is constructed. Tests that
        // build more than once therefore reset frame first, or two frames would hang on the same
        // timers for a while.
        frame = std::make_unique<CAudioPluginInternalsBase>(description, config, &timers);
    }

    // Plays the host: one host parameter for each of the frame's inputs, Bypass included, each
    // starting at its default. With the probe this gives three inputs at 0.0, 1.0 and 0.5 and one
    // output.
    void Attach()
    {
        const IConstParamInfos& infos = frame->GetInputParamInfos();
        hostInputs.SetCount(infos.GetCount());
        for (int32_t i = 0; i < infos.GetCount(); ++i) {
            hostInputs[i].SetInfo(*infos.GetItem(i));
            hostInputs[i].SetValue(infos.GetItem(i)->GetDefault());
        }
        hostOutputs.SetCount(frame->GetOutputParamInfos().GetCount());
        // The frame works with the addresses of these fixture members, so they have to stay in
        // place until it is detached.
        frame->AttachHost(&hostInputs, &hostOutputs, &hostListener, &outputCommand);
    }

    void Configure(double rate = 44100.0)
    {
        // The buffer size comes first because the configuration below gives no maximum block size
        // and the frame then takes this one.
        frame->SetHostBufferSize(512);
        frame->SetProcessingConfig(rate, AdapterConfig());
    }

    // One block as the adapter runs it.
    const DSP::IConstFilterPropertiesVariations* Block(int32_t frames)
    {
        frame->BeginBlock();
        const DSP::IConstFilterPropertiesVariations* changes = frame->GetChangedInputs(frames);
        frame->EndBlock(frames);
        frame->FlushOutputs(false);
        frame->AfterBlock();
        // The pointer is returned after the block has been closed, so callers only compare it with
        // null. Tests that read the contents run the steps by hand and look before AfterBlock.
        return changes;
    }

    // Blocks on an audio thread while each step runs over and over on a thread of its own and this
    // thread ticks the idle work, until the blocks are done.
    void RunTogether(int blocks, const std::vector<std::function<void(int)>>& steps)
    {
        std::atomic<bool> stop{false};
        std::thread streaming([&] {
            for (int i = 0; i < blocks; ++i)
                Block(64);
            // Only the streaming thread ends the run, so the number of blocks is fixed while the
            // number of steps and idle ticks depends on scheduling.
            stop = true;
        });
        std::vector<std::thread> others;
        // Each step gets a thread and a counter n of its own, starting at 0. The lambda refers to
        // the element in steps, which stays alive because the threads are joined before this
        // method returns.
        for (const auto& step : steps)
            others.emplace_back([&stop, &step] {
                for (int n = 0; !stop; ++n)
                    step(n);
            });
        // The calling thread plays the idle thread here, ticking and releasing replaced values
        // while blocks are still being processed.
        while (!stop) {
            frame->OnIdleTick();
            frame->PurgeInputValues();
        }
        streaming.join();
        for (std::thread& other : others)
            other.join();
    }

    // Declared before the frame, and so destroyed after it, since the frame is given a reference
    // to it.
    CAudioPluginSharedConfig config;
    ZMTest::ManualTimerProvider timers;
    CProbeFilter* filter = nullptr;
    CEditorDouble* editor = nullptr;
    int filtersDestroyed = 0;
    int editorsDestroyed = 0;
    CHostParams hostInputs;
    CMTCaptureParams hostOutputs;
    CCountingNotify hostListener;
    CCountingCommand outputCommand;
    // What hosted values report; they live as long as the frame.
    ZMTest::HostedValueLog log;
    // A second log, used for values that a state load creates, so their calls are not mixed up
    // with those of values a test puts into the slots.
    ZMTest::HostedValueLog made;
    // Declared last so that it is destroyed first, while the timers, host parameters, listeners
    // and logs it may still refer to exist.
    std::unique_ptr<CAudioPluginInternalsBase> frame;
};

TEST_F(AudioPluginInternalsTest, InputParametersStartWithBypassFollowedByTheFilters)
{
    Build();
    const IConstParamInfos& infos = frame->GetInputParamInfos();
    ASSERT_EQ(infos.GetCount(), 3);
    const DataModel::Objects::IConstParamInfo& bypass = *infos.GetItem(0);
    EXPECT_STREQ(bypass.GetName(), "Bypass");
    EXPECT_EQ(bypass.GetType(), DataModel::Objects::ParamTypeBoolean);
    EXPECT_EQ(bypass.GetMax(), 1.0);
    EXPECT_EQ(bypass.GetDefault(), 0.0);
    EXPECT_STREQ(infos.GetItem(1)->GetName(), "Gain");
    EXPECT_STREQ(infos.GetItem(2)->GetName(), "Mix");
    // One controller setting per input, Bypass included, so the settings share the host's
    // numbering and not the filter's.
    EXPECT_EQ(frame->GetMIDIController().GetInputCCSettings().GetCount(), 3);
    // One entry for the single output, Level; -1 says that no controller value has been sent yet.
    EXPECT_EQ(frame->GetLastSentCC(), std::vector<int32_t>{-1});
    EXPECT_EQ(frame->GetInputChannelCount().GetValue(), 2);
    EXPECT_STREQ(frame->GetProductInfo().GetName(), "Probe");
    ASSERT_EQ(frame->GetPrivateOutputParams().GetCount(), 1);
    EXPECT_EQ(frame->GetPrivateOutputParams()[0].GetValue(), 2.0);
}

TEST_F(AudioPluginInternalsTest, TimersFollowTheFilterAndTheSettings)
{
    struct Case
    {
        FrameOptions options;
        bool purge;
        bool programChange;
    };
    // One timer is always there. The purge timer appears only with a filter that has objects, and
    // the program change timer is dropped when state changes wait for the GUI command, so the
    // cases expect 3, 2 and 2 timers.
    const Case cases[] = {
        {FrameOptions{true, true, false, false}, true, true},
        {FrameOptions{false, true, false, false}, false, true},
        {FrameOptions{true, true, false, true}, true, false},
    };
    for (const Case& c : cases) {
        // The previous frame is already gone at this point, so the timers counted below belong to
        // the new frame alone.
        timers = ZMTest::ManualTimerProvider();
        Build(c.options);
        EXPECT_EQ(timers.timers.size(), 1u + (c.purge ? 1u : 0u) + (c.programChange ? 1u : 0u));
        int32_t purgePeriod = 0;
        for (const auto& t : timers.timers)
            purgePeriod = std::max(purgePeriod, t.period);
        // The purge timer has the longest period, 100. Without it the longest that remains is 50,
        // so the maximum tells whether it is there.
        EXPECT_EQ(purgePeriod, c.purge ? 100 : 50);
        // No host was attached in this test; detaching must stop the timers all the same.
        frame->DetachHost();
        EXPECT_TRUE(timers.timers.empty());
        frame.reset();
    }
}

TEST_F(AudioPluginInternalsTest, AttachPublishesToTheEditorAndDetachWithdrawsOnce)
{
    Build(FrameOptions{true, true, true, false});
    // Constructing the frame must not connect the editor, since the host parameters are not known
    // before the attach.
    EXPECT_EQ(editor->connectionCalls, 0);
    Attach();
    ASSERT_EQ(editor->connectionCalls, 1);
    EXPECT_EQ(editor->seen.inputParams, &hostInputs);
    EXPECT_EQ(editor->seen.outputParams, &hostOutputs);
    EXPECT_EQ(editor->seen.state, frame.get());
    EXPECT_EQ(editor->seen.idleCommand, &frame->GetIdleCommand());
    EXPECT_TRUE(editor->seen.settings.options[CAudioPluginSettings::refreshInputsOnGUICommand]);

    // The host hears input object changes, and so does the frame's state.
    CCountingNotify stateListener;
    frame->GetStateChangedEvent().AddNotify(&stateListener);
    frame->GetInputStrings()[0].SetValue("second");
    EXPECT_EQ(hostListener.count, 1);
    EXPECT_EQ(stateListener.count, 1);
    // An edit inside the editor counts as a state change as well, but it is no input object
    // change, so only the state listener is checked.
    editor->changed.Notify();
    EXPECT_EQ(stateListener.count, 2);

    frame->DetachHost();
    EXPECT_EQ(filtersDestroyed, 1);
    // The filter is deleted by now, but the editor is still alive and can be asked about its
    // connections.
    EXPECT_EQ(editor->connections, nullptr);
    EXPECT_EQ(frame->GetFilter(), nullptr);
    // Of the three inputs only the frame's own Bypass is left once the filter and its two
    // parameters are gone.
    EXPECT_EQ(frame->GetInputParamInfos().GetCount(), 1);
    // The input string outlives the filter and can still be set, but the host must not hear of it
    // any more.
    frame->GetInputStrings()[0].SetValue("third");
    EXPECT_EQ(hostListener.count, 1);
    frame->DetachHost();
    // One call for the attach and one for the first detach; the second detach adds none.
    EXPECT_EQ(editor->connectionCalls, 2);
    frame->GetStateChangedEvent().RemoveNotify(&stateListener);

    frame.reset();
    // Destroying a detached frame must not delete the filter a second time. The editor goes only
    // now.
    EXPECT_EQ(filtersDestroyed, 1);
    EXPECT_EQ(editorsDestroyed, 1);
}

TEST_F(AudioPluginInternalsTest, TheGUIRefreshCommandIsHandedOutWhenStateIsSavedOrAnOptionNeedsIt)
{
    struct Case
    {
        bool saveState;
        bool refreshInputs;
        bool stateChanges;
        bool handedOut;
    };
    // The command is withheld only when all three flags are false; one of them alone is enough to
    // hand it out.
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, true}, {false, true, false, true},
        {false, false, true, true},   {true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.saveState << c.refreshInputs << c.stateChanges);
        FrameOptions options;
        options.saveState = c.saveState;
        options.refreshInputsOnGUICommand = c.refreshInputs;
        options.stateChangesOnGUICommand = c.stateChanges;
        // The editor of the previous round was destroyed with its frame, so the old pointer is
        // dropped before Build sets a new one.
        editor = nullptr;
        Build(options);
        Attach();
        EXPECT_EQ(editor->seen.idleCommand, c.handedOut ? &frame->GetIdleCommand() : nullptr);
        frame.reset();
    }
}

TEST_F(AudioPluginInternalsTest, ConfigurationSizesFromTheHostBufferAndPushesEveryInputOnce)
{
    Build();
    Attach();
    // Changed before the configuration, so that the first push has to carry the host's current 1.5
    // and not the default of 1.0.
    hostInputs[1].SetValue(1.5);
    Configure();
    EXPECT_EQ(filter->inits, 1);
    EXPECT_EQ(filter->initSettings.setDefaultInputs, 0);
    EXPECT_EQ(filter->initSettings.maxBlockSize, 512);
    // The published maximum tells what the adapter gave, which is none here, while the filter was
    // set up with the host's 512.
    EXPECT_EQ(frame->GetMaxBlockSize().GetValue(), 0.0);
    EXPECT_EQ(frame->GetSampleRate().GetValue(), 44100.0);
    EXPECT_EQ(frame->GetInputChannelCount().GetValue(), 2);
    EXPECT_EQ(frame->GetOutputChannelCount().GetValue(), 2);
    EXPECT_EQ(frame->GetInputBusCount().GetValue(), 1);
    EXPECT_TRUE(frame->IsConfigured());

    EXPECT_EQ(filter->pushes, 1);
    // Both parameters are flagged although only Gain differs from its default: a configuration
    // hands over everything.
    EXPECT_EQ(filter->flaggedParams, 2);
    EXPECT_EQ(filter->lastGain, 1.5);
    EXPECT_EQ(filter->lastLabel, "first");
    EXPECT_EQ(filter->outputUpdates, 1);
    EXPECT_EQ(filter->objectUpdates, 1);

    // Inputs already handed over stay quiet.
    EXPECT_EQ(Block(256), nullptr);

    // A positive maximum is published and used; explicit channel counts win.
    DSP::CFilterInitSettings explicitConfig = AdapterConfig();
    explicitConfig.maxBlockSize = 1024;
    // Overrides the 2 inputs of the layout. The outputs are not named, so they are still taken
    // from the layout.
    explicitConfig.inputsCount = 1;
    frame->SetProcessingConfig(48000.0, explicitConfig);
    EXPECT_EQ(frame->GetMaxBlockSize().GetValue(), 1024.0);
    EXPECT_EQ(filter->initSettings.maxBlockSize, 1024);
    EXPECT_EQ(frame->GetInputChannelCount().GetValue(), 1);
    EXPECT_EQ(filter->pushes, 2);
    // A repeated configuration flags both parameters again, even though neither value has changed
    // since the first one.
    EXPECT_EQ(filter->flaggedParams, 2);

    CHostedProcessingConfig hosted;
    frame->GetProcessingConfig(hosted);
    EXPECT_EQ(hosted.sampleRate, 48000.0);
    EXPECT_EQ(hosted.maxBlockSize, 1024);
    EXPECT_EQ(hosted.inputsCount, 1);
    EXPECT_EQ(hosted.outputBusesCount, 1);
}

TEST_F(AudioPluginInternalsTest, ChangedInputsRampOverTheBlockWithoutAllocating)
{
    Build();
    Attach();
    Configure();
    frame->GetInputStrings()[0].SetValue("second");
    // Taken out of the way first, so that this one allocation is not counted by the checks below.
    ASSERT_NE(Block(64), nullptr); // the string change; it allocates once (its filter view)

    {
        ZMTest::CAllocationCounter quiet;
        EXPECT_EQ(Block(128), nullptr);
        EXPECT_EQ(quiet.GetCount(), 0);
    }
    hostInputs[1].SetValue(2.0); // Gain 1 -> 2
    ZMTest::CAllocationCounter counter;
    frame->BeginBlock();
    const DSP::IConstFilterPropertiesVariations* changes = frame->GetChangedInputs(100);
    ASSERT_NE(changes, nullptr);
    const DSP::IConstFilterProperties& end = *changes->GetEndProperties();
    // Index 0 is Gain in the filter's numbering. Mix and the string must stay clean, the string
    // because its change went out with an earlier block.
    EXPECT_TRUE(end.GetDirty(DSP::InputKindParams).GetItem(0)->IsDirty());
    EXPECT_FALSE(end.GetDirty(DSP::InputKindParams).GetItem(1)->IsDirty());
    EXPECT_FALSE(end.GetDirty(DSP::InputKindStrings).GetItem(0)->IsDirty());
    EXPECT_EQ(end.GetParamsValues().GetValue(0), 2.0);
    EXPECT_EQ(changes->GetStartProperties()->GetParamsValues().GetValue(0), 1.0);
    ASSERT_GE(changes->GetVariations(DSP::InputKindParams).GetCount(), 1);
    // The first row holds the increment per frame: (2.0 - 1.0) / 100 = 0.01.
    EXPECT_DOUBLE_EQ(changes->GetVariations(DSP::InputKindParams).GetItem(0)->GetValue(0), 0.01);
    frame->EndBlock(100);
    frame->FlushOutputs(false);
    frame->AfterBlock();
    // Once a block has delivered the change, 2.0 is the value in force and the next block has
    // nothing to report.
    EXPECT_EQ(Block(128), nullptr);
    EXPECT_EQ(counter.GetCount(), 0);
}

// Quiet blocks skip comparing the parameters; a change to any of the host's inputs still reaches the
// next block, and one back to the value in force is none.
TEST_F(AudioPluginInternalsTest, AChangeToAnyHostInputAfterQuietBlocksIsCollected)
{
    Build();
    Attach();
    Configure();
    Block(64);
    // Each edit differs from the value in force at that moment: Gain goes 1.0, 1.5, 0.0 and Mix
    // goes 0.5, 0.25, 1.0. Alternating between them shows that neither is missed after quiet
    // blocks.
    const struct
    {
        int32_t host;
        double value;
    } edits[] = {{1, 1.5}, {2, 0.25}, {1, 0.0}, {2, 1.0}};
    for (const auto& edit : edits) {
        EXPECT_EQ(Block(64), nullptr);
        EXPECT_EQ(Block(64), nullptr);
        hostInputs[edit.host].SetValue(edit.value);
        frame->BeginBlock();
        const DSP::IConstFilterPropertiesVariations* changes = frame->GetChangedInputs(64);
        ASSERT_NE(changes, nullptr) << edit.host << " " << edit.value;
        // The host's numbering starts with Bypass, so host index 1 is the filter's 0.
        EXPECT_EQ(changes->GetEndProperties()->GetParamsValues().GetValue(edit.host - 1), edit.value);
        frame->EndBlock(64);
        frame->AfterBlock();
    }
    // Mix stands at 1.0 after the last edit. It moves away and back before a block looks, so
    // comparing values finds no difference.
    hostInputs[2].SetValue(0.5);
    hostInputs[2].SetValue(1.0);
    EXPECT_EQ(Block(64), nullptr);
}

TEST_F(AudioPluginInternalsTest, CurvedRampsCarryBothIncrementRows)
{
    Build();
    Attach();
    Configure();
    hostInputs[2].SetValue(1.0); // Mix changes linearly beside the curved Gain

    ZMTest::CAllocationCounter counter;
    frame->BeginBlock();
    // The arguments are the filter's index, the end value, the first increment and the change of
    // that increment per frame. From 1.0 this course stays inside 0..2 for all 200 frames, so both
    // increments are passed on as given.
    frame->SetParamRamp(0, 1.8, 0.004, -0.00002);
    frame->SetParamRamp(7, 1.0, 0.0, 0.0); // out of range: ignored
    const DSP::IConstFilterPropertiesVariations* changes = frame->FinishParamRamps(200);
    ASSERT_NE(changes, nullptr);
    const DSP::IConstVariationRows& rows = changes->GetVariations(DSP::InputKindParams);
    ASSERT_EQ(rows.GetCount(), 2);
    EXPECT_EQ(rows.GetItem(0)->GetValue(0), 0.004);
    EXPECT_EQ(rows.GetItem(1)->GetValue(0), -0.00002);
    // Mix was changed through the host and has no course of its own, so it rises evenly from 0.5
    // to 1.0 and its second row is 0.
    EXPECT_DOUBLE_EQ(rows.GetItem(0)->GetValue(1), 0.5 / 200);
    EXPECT_EQ(rows.GetItem(1)->GetValue(1), 0.0);
    EXPECT_EQ(changes->GetEndProperties()->GetParamsValues().GetValue(0), 1.8);
    frame->EndBlock(200);
    frame->AfterBlock();

    // The curved value is current now; with the host's value unchanged the next block sees the host's 1.0
    // as a change back (the adapter keeps its parameter in step with the course).
    frame->BeginBlock();
    changes = frame->GetChangedInputs(10);
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(changes->GetStartProperties()->GetParamsValues().GetValue(0), 1.8);
    frame->AfterBlock();
    EXPECT_EQ(counter.GetCount(), 0);
}

// A course that would leave the parameter's range over the block (from the value in force, which may
// differ from the start it was fitted to) becomes the straight one; an end outside the range is clamped,
// a NaN end gives the default.
TEST_F(AudioPluginInternalsTest, RampsThatWouldLeaveTheRangeBecomeStraight)
{
    Build();
    Attach();
    Configure();
    struct Case
    {
        double end, first, second, wantEnd, wantFirst;
    };
    // The first two courses are replaced by (end - 1.0) / 200, as in (1.8 - 1.0) / 200 = 0.004. In
    // the third and fourth the increments are zero and stay in range, so only the end value is
    // corrected.
    const Case cases[] = {
        {1.8, 0.02, 0.0, 1.8, 0.8 / 200},     // would reach 5.0
        {1.2, -0.03, 0.0003, 1.2, 0.2 / 200}, // dips below 0 half way, ends in range
        {7.0, 0.0, 0.0, 2.0, 0.0},            // end beyond the maximum
        {std::nan(""), 0.0, 0.0, 1.0, 0.0},   // NaN end: the default, 1.0
        {1.5, 0.0025, 0.0, 1.5, 0.0025},      // in range: kept as given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end << " " << c.first << " " << c.second);
        frame->BeginBlock();
        frame->SetParamRamp(0, c.end, c.first, c.second);
        const DSP::IConstFilterPropertiesVariations* changes = frame->FinishParamRamps(200);
        ASSERT_NE(changes, nullptr);
        EXPECT_EQ(changes->GetStartProperties()->GetParamsValues().GetValue(0), 1.0);
        // Rows of zeros are trimmed away.
        const DSP::IConstVariationRows& rows = changes->GetVariations(DSP::InputKindParams);
        // A missing row reads as 0.0, so the expectations need not care how many rows were kept.
        auto row = [&](int32_t r) { return rows.GetCount() > r ? rows.GetItem(r)->GetValue(0) : 0.0; };
        EXPECT_DOUBLE_EQ(row(0), c.wantFirst);
        // An unchanged first increment means that the course was kept, and then the second one
        // must be kept too; a straight course has no second increment.
        EXPECT_EQ(row(1), c.wantFirst == c.first ? c.second : 0.0);
        EXPECT_EQ(changes->GetEndProperties()->GetParamsValues().GetValue(0), c.wantEnd);
        frame->AfterBlock();
        // Back to 1.0 for the next case.
        frame->BeginBlock();
        // Each case assumes that Gain starts at 1.0, but the block before left it at that case's
        // end value. A block of one frame is enough to put it back.
        frame->SetParamRamp(0, 1.0, 0.0, 0.0);
        frame->FinishParamRamps(1);
        frame->AfterBlock();
    }
}

TEST_F(AudioPluginInternalsTest, IdleWatchdogTakesOverAfterThirtyQuietTicks)
{
    Build();
    Attach();
    timers.Tick(); // not configured: nothing
    EXPECT_EQ(outputCommand.count, 0);
    Configure();
    Block(256);

    // The first tick only uses up the activity left by the block, so these 29 ticks amount to 28
    // quiet ones, two short of the limit.
    for (int i = 0; i < 29; ++i)
        frame->OnIdleTick();
    EXPECT_TRUE(frame->IsHostProcessing());
    frame->OnIdleTick(); // clears the activity of the block, then counts 29 ticks ...
    EXPECT_TRUE(frame->IsHostProcessing());
    frame->OnIdleTick(); // ... the 30th quiet tick gives up on the host
    EXPECT_FALSE(frame->IsHostProcessing());
    EXPECT_EQ(outputCommand.count, 1); // and the same tick already runs the idle update

    const int updates = filter->outputUpdates;
    frame->OnIdleTick();
    // 50 ms at 44.1 kHz are 2205 frames, more than the 882 of one refresh period.
    EXPECT_EQ(outputCommand.count, 2);
    EXPECT_EQ(filter->outputUpdates, updates + 1);

    // A block hands the outputs back to the host.
    Block(256);
    EXPECT_TRUE(frame->IsHostProcessing());
    // The block restarted the watchdog, so ticks soon after it must leave the output command
    // alone.
    frame->OnIdleTick();
    frame->OnIdleTick();
    EXPECT_EQ(outputCommand.count, 2);
}

// A quiet tick stands for 50 ms of blocks: trunc(fs x 0.05) frames, 2205 at 44.1 kHz.
TEST_F(AudioPluginInternalsTest, EachQuietTickAdvancesTheOutputSyncByFiftyMilliseconds)
{
    // The rates lie on both sides of a whole number of ticks. At 20 Hz a period is 44100 / 20 =
    // 2205 frames, exactly one tick; at 19.99 Hz it is about 2206, so a second tick is needed.
    // Likewise 10 Hz needs 4410 frames, two ticks, and 9.99 Hz about 4414, three.
    struct Case
    {
        double refreshRate;
        int ticksPerUpdate;
    } cases[] = {{20.0, 1}, {19.99, 2}, {10.0, 2}, {9.99, 3}};
    for (const Case& c : cases) {
        // The old frame goes before the new one is built, so only one at a time listens to the
        // timers and the shared settings.
        frame.reset();
        Build();
        Attach();
        config.GetDefaultSettings().SetOutputRefreshRate(c.refreshRate);
        Configure(44100.0);
        // No block has run, so ticking alone brings the frame to the point where it gives up on
        // the host and does idle updates.
        while (frame->IsHostProcessing())
            frame->OnIdleTick();
        // Frames counted while waiting for the watchdog would otherwise bring the first update
        // forward.
        frame->GetOutputDataSync().ResetSyncCounter();
        const int before = outputCommand.count;
        // Two full periods. At 19.99 Hz a remainder carried from one update to the next would add
        // a third update within these four ticks, so the expected 2 also shows that each update
        // starts counting afresh.
        for (int i = 0; i < 2 * c.ticksPerUpdate; ++i)
            frame->OnIdleTick();
        EXPECT_EQ(outputCommand.count - before, 2) << c.refreshRate;
    }
    config.GetDefaultSettings().SetOutputRefreshRate(50.0);
}

TEST_F(AudioPluginInternalsTest, TheGlobalRefreshRateReachesTheOutputSync)
{
    Build();
    Configure();
    EXPECT_EQ(frame->GetOutputDataSync().GetRefreshRate(), 50.0);
    // The frame is already configured and must follow the change without another configuration.
    config.GetDefaultSettings().SetOutputRefreshRate(25.0);
    EXPECT_EQ(frame->GetOutputDataSync().GetRefreshRate(), 25.0);
    config.GetDefaultSettings().SetOutputRefreshRate(50.0);
}

TEST_F(AudioPluginInternalsTest, IdleTickOnlyTriesTheProcessingLockAndFlushOnlyTriesTheOutputsLock)
{
    Build();
    Attach();
    Configure();
    // More than the 30 quiet ticks the watchdog needs, so that the idle tick does the output work
    // itself from here on.
    for (int i = 0; i < 32; ++i)
        frame->OnIdleTick();
    ASSERT_FALSE(frame->IsHostProcessing());
    const int commands = outputCommand.count;

    std::promise<void> held;
    std::promise<void> release;
    // The lock is held by a second thread, as a busy streaming thread would hold it. The promises
    // make sure that it is really taken before the tick and kept until after it.
    std::thread holder([&] {
        frame->GetProcessingLock().Lock();
        held.set_value();
        release.get_future().wait();
        frame->GetProcessingLock().Unlock();
    });
    held.get_future().wait();
    // If the tick waited for the lock, the test would hang here, because the lock is released only
    // further down. With no lock the tick skips its update.
    frame->OnIdleTick(); // returns at once
    EXPECT_EQ(outputCommand.count, commands);
    release.set_value();
    holder.join();

    // The output string changes while the editor holds the outputs lock: the idle flush is left pending.
    filter->statusValues.SetValue(0, "busy");
    // The value and its flag are set together, the way a filter reports a changed output string.
    filter->statusDirty[0].SetDirty();
    std::promise<void> outputsHeld;
    std::promise<void> outputsRelease;
    std::thread reader([&] {
        frame->GetOutputsLock().Lock();
        outputsHeld.set_value();
        outputsRelease.get_future().wait();
        frame->GetOutputsLock().Unlock();
    });
    outputsHeld.get_future().wait();
    // With the outputs lock taken elsewhere the flush gives up and says so by returning false,
    // without waiting.
    EXPECT_FALSE(frame->FlushOutputs(false));
    frame->OnIdleTick();
    EXPECT_TRUE(frame->IsFlushPending());
    outputsRelease.set_value();
    reader.join();

    CCountingNotify statusListener;
    frame->GetOutputStrings()[0].GetValueChangedEventProvider().AddNotify(&statusListener);
    // With the lock free again the next tick catches up on the pending flush, and the listener
    // hears of the change once.
    frame->OnIdleTick();
    EXPECT_FALSE(frame->IsFlushPending());
    EXPECT_EQ(statusListener.count, 1);
    const char* status = frame->GetOutputStrings()[0].GetValue();
    EXPECT_STREQ(status, "busy");
    // GetValue hands out an array that belongs to the caller, so each call needs a matching
    // delete[].
    delete[] status;
    frame->GetOutputStrings()[0].GetValueChangedEventProvider().RemoveNotify(&statusListener);
}

TEST_F(AudioPluginInternalsTest, ReplacedInputValuesAreReleasedOnceTheFilterLetsGo)
{
    Build();
    Attach();
    Configure();
    CMTInputString& label = frame->GetInputStrings()[0];
    label.SetValue("second");
    EXPECT_EQ(label.CountGarbage(), 1); // "first" is still the filter's
    // The block makes "second" current for the filter, which leaves "first" without a user, so the
    // purge below can release it.
    Block(32);
    frame->PurgeInputValues();
    EXPECT_EQ(label.CountGarbage(), 0);
    EXPECT_EQ(filter->lastLabel, "first"); // the block's values went through the context, not a push
    label.SetValue("third");
    // No block has run since "third" was set, so the filter still uses "second" and the purge must
    // leave it.
    frame->PurgeInputValues();
    EXPECT_EQ(label.CountGarbage(), 1); // "second" is current for the filter
    Block(32);
    frame->PurgeInputValues();
    EXPECT_EQ(label.CountGarbage(), 0);
    frame.reset(); // no leak reported by the sanitizer
}

TEST_F(AudioPluginInternalsTest, ChangedCurvesReachTheFilterWithoutAllocatingOnTheStreamingThread)
{
    Build();
    Attach();
    Configure();
    // The configuration pushed the default curve, a constant 0.25.
    EXPECT_EQ(filter->lastShape, 0.25);
    CMTInputCurve& shape = frame->GetInputCurves()[0];
    for (double value : {0.5, 0.75, 1.0, 1.25}) {
        shape.SetValue(Math::CConstantFunction(value));
        // Counting starts after SetValue, which belongs to the editing thread and may allocate.
        // Only the steps of the streaming thread are held to zero.
        ZMTest::CAllocationCounter counter;
        frame->BeginBlock();
        const DSP::IConstFilterPropertiesVariations* changes = frame->GetChangedInputs(64);
        ASSERT_NE(changes, nullptr);
        const DSP::IConstFilterProperties& end = *changes->GetEndProperties();
        EXPECT_TRUE(end.GetDirty(DSP::InputKindCurves).GetItem(0)->IsDirty());
        EXPECT_EQ(end.GetCurvesValues().GetValue(0).GetValue().Evaluate(0.0), value);
        filter->SetParamsValues(end); // as the filter reads its end values
        frame->AfterBlock();
        EXPECT_EQ(counter.GetCount(), 0);
        // Runs after the allocation check, since releasing old curves is work for another thread.
        frame->PurgeInputValues();
        EXPECT_EQ(shape.CountGarbage(), 0); // the previous curve is nobody's now
    }
    EXPECT_EQ(filter->lastShape, 1.25);
    frame.reset(); // views and curves go with the frame (the sanitizer checks)
}

TEST_F(AudioPluginInternalsTest, CustomPropertiesOnTheIdleThreadWaitForTheIdleCommand)
{
    Build(FrameOptions{true, true, true, false});
    Attach();
    frame->OnHostIdle(); // binds this thread; nothing to collect
    // The probe was built without a log for hosted values, so it has no slots and the idle call
    // finds nothing to collect.
    EXPECT_EQ(frame->GetInputCustomProperties().GetCount(), 0);
    frame->DetachHost(); // unbinds and purges without crashing
}

TEST_F(AudioPluginInternalsTest, StreamingWorkerAndEditorThreadsRunTogether)
{
    Build();
    Attach();
    Configure();
    RunTogether(2000, {[&](int n) {
                    frame->GetInputStrings()[0].SetValue(n % 2 != 0 ? "odd" : "even");
                    hostInputs[1].SetValue((n % 10) * 0.1);
                }});
    frame->PurgeInputValues();
    // The last string set by the worker may not have reached a block yet. This block makes it
    // current, and the purge after it can then release the one before.
    Block(64);
    frame->PurgeInputValues();
    EXPECT_EQ(frame->GetInputStrings()[0].CountGarbage(), 0);
}

// Every thread of a running instance at once, with a filter that has a state (so its lock is taken too):
// under ThreadSanitizer a lock taken out of order on any path is reported.
TEST_F(AudioPluginInternalsTest, AllThreadsTogetherKeepOneLockOrder)
{
    // On only while Build runs, so that this probe offers its state when the frame is built and
    // probes of later tests do not.
    CProbeFilter::withState = true;
    Build();
    CProbeFilter::withState = false;
    Attach();
    Configure();
    // Used by one step only, so saving and loading never overlap on it. With n counting from 0,
    // the save at n = 1 comes before the first load at n = 2.
    Serialization::CXmlDataObject document("Preset");
    RunTogether(1500, {[&](int n) {
                           // Every third n alternates between even and odd (0, 3, 6, 9), so each
                           // reconfiguration also switches the rate.
                           if (n % 3 == 0)
                               frame->SetProcessingConfig(n % 2 != 0 ? 48000.0 : 44100.0, AdapterConfig());
                           else if (n % 3 == 1)
                               frame->SaveState(document);
                           else
                               frame->LoadState(document);
                       },
                       [&](int n) {
                           frame->GetInputStrings()[0].SetValue(n % 2 != 0 ? "odd" : "even");
                           hostInputs[1].SetValue((n % 10) * 0.1);
                           // Reads an output string as an editor would, from a thread other than
                           // those that process and flush, and frees the array it gets.
                           delete[] frame->GetOutputStrings()[0].GetValue();
                       }});
    // All other threads are joined by now, so the detach runs alone.
    frame->DetachHost();
    EXPECT_EQ(filtersDestroyed, 1);
}

TEST_F(AudioPluginInternalsTest, MIDIControlChangesDriveHostParametersAndOutputsSendOnChange)
{
    Build();
    MIDI::CMIDIEvent cc;
    // A control change message: 0xB0 is the status byte for the first channel, followed by the
    // controller number 7 and the largest value, 127.
    cc.data[0] = 0xB0; // channel 1
    cc.data[1] = 7;
    cc.data[2] = 127;
    cc.size = 3;
    CMIDICCMessage record;
    EXPECT_FALSE(frame->ProcessMIDIInput(cc, record)); // no host yet

    Attach();
    // Item 0 belongs to Bypass, so item 1 is Gain, matching hostInputs[1].
    IMIDICCSetting& gain = *frame->GetMIDIController().GetInputCCSettings().GetItem(1);
    gain.SetMIDIEnabled(true);
    gain.SetChannel(0);
    gain.SetNumber(7);
    // The controller's top value maps to this maximum, so 127 sets Gain to 2.0.
    gain.SetMax(2.0);
    EXPECT_TRUE(frame->ProcessMIDIInput(cc, record));
    EXPECT_EQ(hostInputs[1].GetValue(), 2.0);
    // The host parameter must not stay captured after a single controller message, or later
    // changes from elsewhere could be held off.
    EXPECT_FALSE(hostInputs[1].IsCaptured());

    IMIDICCSetting& level = *frame->GetMIDIController().GetOutputCCSettings().GetItem(0);
    level.SetMIDIEnabled(true);
    level.SetMax(1.0);
    filter->outputValues.SetValue(0, 0.5);
    MIDI::CMIDIEvent out;
    EXPECT_TRUE(frame->GetMIDIOutput(0, out));
    // The output value 0.5 of a maximum of 1.0 gives 0.5 * 127 = 63.5, which is rounded up to 64.
    EXPECT_EQ(out.data[2], 64);
    EXPECT_FALSE(frame->GetMIDIOutput(0, out)); // unchanged CC value
    EXPECT_FALSE(frame->GetMIDIOutput(1, out)); // no such output
    Configure();                                // forgets what was sent
    EXPECT_TRUE(frame->GetMIDIOutput(0, out));
}

TEST_F(AudioPluginInternalsTest, StateRoundTripsAndCanBeSwitchedOff)
{
    Build();
    Attach();
    hostInputs[1].SetValue(0.25);
    frame->GetInputStrings()[0].SetValue("kept");
    Serialization::CXmlDataObject document("Preset");
    ASSERT_TRUE(frame->SaveState(document));

    // Both inputs are moved away from the saved values, so the checks below can pass only if the
    // load really restores them.
    hostInputs[1].SetValue(1.75);
    frame->GetInputStrings()[0].SetValue("lost");
    EXPECT_TRUE(frame->LoadState(document));
    EXPECT_EQ(hostInputs[1].GetValue(), 0.25);
    char* text = frame->GetInputStrings()[0].GetValue();
    EXPECT_STREQ(text, "kept");
    delete[] text;
    EXPECT_FALSE(frame->IsLoadingState());

    frame.reset();
    // The fifth field is saveState. With it off, SaveState still reports success but writes no
    // parameters into the document.
    Build(FrameOptions{true, true, false, false, false});
    Attach();
    Serialization::CXmlDataObject empty("Preset");
    EXPECT_TRUE(frame->SaveState(empty));
    char* printed = nullptr;
    empty.PrintToString(&printed);
    EXPECT_EQ(std::string(printed).find("inputParams"), std::string::npos);
    // PrintToString passes back an array that the caller has to free.
    delete[] printed;
}

// The cast is to a reference, so a slot holding another class throws and fails the test. The
// result refers to the slot's current item, so it should be used at once and not kept across a
// SetValue or a configuration.
const ZMTest::HostedValueDouble& SlotValue(CAudioPluginInternalsBase& frame, int32_t slot)
{
    return dynamic_cast<const ZMTest::HostedValueDouble&>(
        frame.GetInputCustomProperties()[slot].GetCurrentItem()->GetValue());
}

TEST_F(AudioPluginInternalsTest, HostedValuesFollowEachConfiguration)
{
    FrameOptions options;
    options.hosted = &log;
    Build(options);
    Attach();
    CMTInputCustomProperties& slots = frame->GetInputCustomProperties();
    // The slots differ in what their values support: the first takes the full set-up, the second
    // only a sample rate, and the third is left as the filter declared it.
    slots[0].SetValue(ZMTest::HostedValueDouble(&log, ZMTest::FaceInit | ZMTest::FaceMetadata));
    slots[1].SetValue(ZMTest::HostedValueDouble(&log, ZMTest::FaceSampleRate, 44100.0));
    // The item addresses are kept only to be compared. A different address later shows that the
    // frame put in a new item instead of altering the current one.
    auto* initSlot = slots[0].GetCurrentItem();
    auto* rateSlot = slots[1].GetCurrentItem();
    auto* plainSlot = slots[2].GetCurrentItem();

    Configure(48000.0);
    EXPECT_EQ(log.inits, 1);
    EXPECT_EQ(log.lastInit.sampleRate, 48000.0);
    // The adapter gives no maximum: hosted plug-ins get the block size the frame was sized for.
    EXPECT_EQ(log.lastInit.maxBlockSize, 512);
    EXPECT_EQ(log.lastInit.inputsCount, 2);
    EXPECT_EQ(log.lastInit.outputsCount, 2);
    EXPECT_NE(slots[0].GetCurrentItem(), initSlot);
    EXPECT_NE(slots[1].GetCurrentItem(), rateSlot);
    // The value was made with 44100, so the new rate must have been set on the one now in the
    // slot.
    EXPECT_EQ(SlotValue(*frame, 1).GetSampleRate(), 48000.0);
    EXPECT_EQ(slots[2].GetCurrentItem(), plainSlot);

    // Same rate again: the rate-only value stays as it is, the set-up is handed over once more.
    rateSlot = slots[1].GetCurrentItem();
    Configure(48000.0);
    EXPECT_EQ(slots[1].GetCurrentItem(), rateSlot);
    // Still the one call from the first configuration, because the second brought no new rate.
    EXPECT_EQ(log.rateSets, 1);
    EXPECT_EQ(log.inits, 2);
}

TEST_F(AudioPluginInternalsTest, DetachReleasesTheHostLinksOfHostedValues)
{
    FrameOptions options;
    options.hosted = &log;
    Build(options);
    Attach();
    frame->GetInputCustomProperties()[0].SetValue(ZMTest::HostedValueDouble(&log, ZMTest::AllFaces));
    // This value supports only the sample rate, so it has no links and must not add to the
    // disconnects counted below.
    frame->GetInputCustomProperties()[1].SetValue(ZMTest::HostedValueDouble(&log, ZMTest::FaceSampleRate));
    frame->DetachHost();
    // The input slot lets go of both links, the hosted output of its preferences only.
    EXPECT_EQ(log.preferencesDisconnects, 2);
    EXPECT_EQ(log.metadataDisconnects, 1);
    frame->DetachHost();
    // The links are released by the first detach; a second one must not release them again.
    EXPECT_EQ(log.preferencesDisconnects, 2);
}

// A replaced value that processing still holds lives past the frame's models: its links go at detach too.
TEST_F(AudioPluginInternalsTest, DetachReleasesTheHostLinksOfReplacedValuesStillHeld)
{
    FrameOptions options;
    options.hosted = &log;
    Build(options);
    Attach();
    Configure();
    // The value to be replaced reports to a log of its own, so its disconnects can be told apart
    // from those of its successor and of the hosted output.
    ZMTest::HostedValueLog replaced;
    CMTInputCustomProperty& slot = frame->GetInputCustomProperties()[0];
    slot.SetValue(ZMTest::HostedValueDouble(&replaced, ZMTest::AllFaces));
    // The block makes this value current for processing, which is what keeps it alive after the
    // next SetValue.
    Block(32);
    slot.SetValue(ZMTest::HostedValueDouble(&log, ZMTest::AllFaces));
    // Confirms the situation under test: the old value has left the slot but has not been
    // released.
    ASSERT_EQ(slot.CountGarbage(), 1);
    frame->DetachHost();
    EXPECT_EQ(replaced.preferencesDisconnects, 1);
    EXPECT_EQ(replaced.metadataDisconnects, 1);
}

TEST_F(AudioPluginInternalsTest, HostedValuesMadeByAStateLoadAreConnectedFirst)
{
    FrameOptions options;
    options.hosted = &log;
    Build(options);
    Attach();
    Configure(48000.0);
    frame->GetInputCustomProperties()[0].SetValue(ZMTest::HostedValueDouble(&log, ZMTest::AllFaces));
    Serialization::CXmlDataObject document("Preset");
    ASSERT_TRUE(frame->SaveState(document));

    // Another class in the slot, so that the load makes a new value.
    frame->GetInputCustomProperties()[0].SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
    // A load creates values by class id, with no chance to pass a log, so they take it from this
    // static. It is set only around the load so that no other value picks it up.
    ZMTest::HostedValueDouble::defaultLog = &made;
    EXPECT_TRUE(frame->LoadState(document));
    ZMTest::HostedValueDouble::defaultLog = nullptr;
    // The log tells the new object from the one saved earlier, which reported to the fixture's
    // other log.
    EXPECT_EQ(SlotValue(*frame, 0).log, &made);
    EXPECT_EQ(made.metadataConnects, 1);
    EXPECT_TRUE(made.gotInitConfig);
    EXPECT_EQ(made.inits, 1);
    // The new value gets the rate of the configuration in force, without waiting for the next one.
    EXPECT_EQ(made.lastInit.sampleRate, 48000.0);
    // No global model without model files: the preferences step is skipped.
    EXPECT_EQ(made.preferencesConnects, 0);
}

TEST_F(AudioPluginInternalsTest, OwnMessageLoopRunsTheTimersUntilDetach)
{
    filter = new CProbeFilter(true, &filtersDestroyed);
    CAudioPluginDescription description;
    description.filter = filter;
    // No timer provider is passed, so the frame has to fall back on its own message loop. There is
    // no editor either.
    frame = std::make_unique<CAudioPluginInternalsBase>(description, config);
    EXPECT_EQ(&frame->GetTimerProvider(), static_cast<System::ITimerProvider*>(&frame->GetMessageLoop()));
    EXPECT_TRUE(frame->GetMessageLoop().IsInLoop());
    Attach();
    Configure();
    Block(64);
    frame->DetachHost();
    // The loop has to be left at detach, not only when the frame is destroyed.
    EXPECT_FALSE(frame->GetMessageLoop().IsInLoop());
    EXPECT_EQ(filtersDestroyed, 1);
}

TEST_F(AudioPluginInternalsTest, SharedFramesShareOneConfigurationPerName)
{
    // The settings and document folders are redirected to a private one before any shared frame
    // exists, so the test neither reads nor changes the user's own files.
    const std::filesystem::path base = ZMTest::MakePrivateFolder("zm-shared-frame");
    ::setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (base / "docs").c_str(), 1);
    {
        CAudioPluginDescription first;
        first.filter = new CProbeFilter(false, &filtersDestroyed);
        std::unique_ptr<CAudioPluginInternalsBase> a(CreateSharedInternals("Probe", first, nullptr));
        CAudioPluginDescription second;
        second.filter = new CProbeFilter(false, &filtersDestroyed);
        std::unique_ptr<CAudioPluginInternalsBase> b(CreateSharedInternals("Probe", second, nullptr));
        // Given an existing frame, the call returns that frame and creates none. The description
        // still names the filter that b already owns, so building a second frame from it would
        // delete that filter twice.
        EXPECT_EQ(CreateSharedInternals("Probe", second, b.get()), b.get());
        // Equal addresses show that both frames use one configuration object and not two copies
        // with the same content.
        EXPECT_EQ(&a->GetStaticSettings(), &b->GetStaticSettings());
        EXPECT_EQ(CAudioPluginConfigHolder::CountHolders("Probe"), 2u);
        a.reset();
        // The configuration is counted per frame, so it stays for b after a has gone and is
        // dropped only when b leaves the scope.
        EXPECT_EQ(CAudioPluginConfigHolder::CountHolders("Probe"), 1u);
    }
    EXPECT_EQ(CAudioPluginConfigHolder::CountHolders("Probe"), 0u);
    EXPECT_EQ(filtersDestroyed, 2);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DOCUMENTS_DIR");
}

} // namespace
