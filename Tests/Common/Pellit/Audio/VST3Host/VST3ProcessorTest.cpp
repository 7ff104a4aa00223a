/*
 * Runs the gain test plug-in through the host's processor and checks parameters, MIDI, bypass,
 * idle flushing, programs, saved state and the limits that hold when a plug-in gives absurd
 * answers. Most tests open an adapter with OpenGain, prepare it with Configure, send a CBlock
 * through Process and then read the fixture's log together with the output samples. Parameter
 * edits are kept as pending normalised values until a block, or the idle timer, delivers them. For
 * that reason many checks need a Process call between an edit and its result. Hostile settings are
 * written to the log before the adapter is opened when they concern what the host reads at
 * creation.
 */
#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "Common/Pellit/Audio/MIDI/BufferMIDITarget.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginAdapter.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Support/AllocationCounter.h"
#include "Support/ManualTimerProvider.h"
#include "TestVST3Fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#include "Support/CountingNotify.h"

namespace {

using namespace Pellit::Audio;
using namespace Pellit::Audio::VST3Host;
using ZMTest::CHeldVST3Module;
using ZMTest::TestVST3Bundle;

using ZMTest::kVST3GainClass;

// Each call creates a separate instance owned by the caller. No timer provider is passed, so edits
// made in these tests wait for a block.
std::unique_ptr<CVST3PluginAdapter> OpenGain()
{
    return std::unique_ptr<CVST3PluginAdapter>(
        CreateVST3PluginAdapter(TestVST3Bundle("ZMTestVST3Gain").c_str(), kVST3GainClass));
}

// Prepares the processor at 48 kHz. An index of -1 leaves the choice of layout to the processor,
// and a block size of 0 means that no maximum is given.
void Configure(Plugin::IAudioProcessor& processor, int32_t block, int32_t in = 1, int32_t out = 1, int32_t index = -1)
{
    DSP::CFilterInitSettings settings;
    settings.ioConfigurationIndex = index;
    settings.maxBlockSize = block;
    settings.inputsCount = in;
    settings.outputsCount = out;
    processor.SetProcessingConfig(48000.0, settings);
}

// Keeps samples, stream views and context together for one Process call. The context points at the
// stream members and the streams point into the vectors, so a block must not be copied or moved,
// nor its vectors resized, after construction.
struct CBlock
{
    // Inputs are filled with the given value and outputs with -9, which makes samples that Process
    // did not write easy to spot.
    CBlock(int32_t channelsIn, int32_t channelsOut, int32_t frames, float value = 1.0f)
        : in(static_cast<size_t>(channelsIn), std::vector<float>(static_cast<size_t>(frames), value)),
          out(static_cast<size_t>(channelsOut), std::vector<float>(static_cast<size_t>(frames), -9.0f)),
          inStreams(channelsIn),
          outStreams(channelsOut)
    {
        // These pointer arrays last only for the constructor, while the samples they point at live
        // on in the members.
        std::vector<float*> ip, op;
        for (auto& v : in)
            ip.push_back(v.data());
        for (auto& v : out)
            op.push_back(v.data());
        inStreams.SetBuffers(ip.data(), frames);
        outStreams.SetBuffers(op.data(), frames);
        context.inputs = &inStreams;
        context.outputs = &outStreams;
        context.framesCount = frames;
    }
    std::vector<std::vector<float>> in, out;
    DSP::CAudioStreams inStreams, outStreams;
    DSP::CProcessContext context;
};

// A MIDI event list held in memory. Events stay in the order they were added, whatever their
// times. GetItem does not check its index, and a later Add may move the storage, so pointers it
// returned should not be kept.
class CEvents : public Pellit::Containers::IConstVector<MIDI::IConstMIDIEvent>
{
public:
    // The time is a position in frames from the start of the block, so 10.0 arrives at sample
    // offset 10.
    void Add(uint8_t status, uint8_t a, uint8_t b, double time)
    {
        MIDI::CMIDIEvent e;
        e.data[0] = status;
        e.data[1] = a;
        e.data[2] = b;
        e.time = time;
        events.push_back(e);
    }
    int32_t GetCount() const override { return static_cast<int32_t>(events.size()); }
    const MIDI::IConstMIDIEvent* GetItem(int32_t i) const override { return &events[static_cast<size_t>(i)]; }
    // Public so that a test can change an event in place between two blocks.
    std::vector<MIDI::CMIDIEvent> events;
};

TEST(VST3Parameters, OnlyIndicesUpToTheLastAutomatableOneAreExposedInPlainUnits)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    auto adapter = OpenGain();
    CVST3HostParamsAdapter& params = adapter->GetVST3Processor().GetParamsAdapter();
    ASSERT_EQ(params.GetCount(), 1);
    EXPECT_EQ(params.GetParamCount(), 3);
    // The parameter with ID 200 is known at index 1 but is not exposed, so the two lookups answer
    // differently for the same ID.
    EXPECT_EQ(params.FindParam(200), 1);
    EXPECT_EQ(params.FindExposedParam(200), -1);
    CVST3HostParamAdapter& gain = *params.GetAdapter(0);
    const auto& info = gain.GetInfo();
    EXPECT_STREQ(info.GetName(), "Gain");
    EXPECT_STREQ(info.GetUnit(), "x");
    EXPECT_EQ(info.GetType(), 2);
    EXPECT_DOUBLE_EQ(info.GetMin(), 0.0);
    EXPECT_DOUBLE_EQ(info.GetMax(), 2.0);
    EXPECT_DOUBLE_EQ(info.GetDefault(), 1.0);
    EXPECT_DOUBLE_EQ(gain.GetValue(), 1.0);
    // The position is the plain value scaled to the range: 1.5 out of 0 to 2 is 0.75.
    EXPECT_DOUBLE_EQ(info.GetPositionMapper()->ValueToPosition(1.5), 0.75);

    ZMTest::CCountingNotify changes;
    gain.GetValueChangedEventProvider().AddNotify(&changes);
    // Setting the value it already has must not raise a change event.
    gain.SetValue(1.0);
    EXPECT_EQ(changes.count, 0);
    gain.SetValue(1.5);
    EXPECT_EQ(changes.count, 1);
    // Pending values are normalised, so the plain 1.5 waits as 0.75 while GetValue still answers
    // in plain units.
    EXPECT_DOUBLE_EQ(params.GetPendingValue(0), 0.75);
    EXPECT_DOUBLE_EQ(gain.GetValue(), 1.5);

    char* text = nullptr;
    // The text is allocated with new[] for the caller, hence the delete[] below. It holds the
    // number without the unit.
    info.GetValueToText()->ValueToText(1.5, &text);
    EXPECT_STREQ(text, "1.500");
    double back = 0.0;
    ASSERT_TRUE(info.GetValueToText()->TextToValue(text, &back));
    EXPECT_DOUBLE_EQ(back, 1.5);
    delete[] text;
    // The listener is a local that is destroyed before the adapter, so it has to be removed or the
    // parameter would be left with a dangling pointer.
    gain.GetValueChangedEventProvider().RemoveNotify(&changes);
}

TEST(VST3Parameters, EditorEditsReachPendingValuesAndEventsThroughTheHandler)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    auto adapter = OpenGain();
    CVST3ComponentHandler* handler = adapter->GetComponentHandler();
    ASSERT_NE(handler, nullptr);
    CVST3HostParamsAdapter& params = adapter->GetVST3Processor().GetParamsAdapter();
    CVST3HostParamAdapter& gain = *params.GetAdapter(0);
    ZMTest::CCountingNotify begun, changed, ended;
    gain.GetCaptureEventProvider().AddNotify(&begun);
    gain.GetValueChangedEventProvider().AddNotify(&changed);
    gain.GetReleaseEventProvider().AddNotify(&ended);
    EXPECT_EQ(handler->beginEdit(100), Steinberg::kResultOk);
    // A second begin while the edit is open does not raise another capture event, and a single
    // endEdit closes the edit.
    handler->beginEdit(100);
    handler->performEdit(100, 0.25);
    handler->endEdit(100);
    EXPECT_EQ(begun.count, 1);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(ended.count, 1);
    EXPECT_DOUBLE_EQ(params.GetPendingValue(0), 0.25);
    // A parameter that is not exposed still reaches the processor.
    handler->performEdit(200, 1.0);
    EXPECT_DOUBLE_EQ(params.GetPendingValue(1), 1.0);
    // The host declines to open an editor on request but accepts a restart notice.
    EXPECT_EQ(handler->requestOpenEditor("editor"), Steinberg::kNotImplemented);
    EXPECT_EQ(handler->restartComponent(1), Steinberg::kResultOk);
    // All three listeners are destroyed before the adapter and must be detached first.
    gain.GetCaptureEventProvider().RemoveNotify(&begun);
    gain.GetValueChangedEventProvider().RemoveNotify(&changed);
    gain.GetReleaseEventProvider().RemoveNotify(&ended);
}

TEST(VST3Processor, NothingReachesThePluginBeforeItIsInitialised)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    auto adapter = OpenGain();
    CBlock block(1, 1, 64, 0.5f);
    // No configuration was set, so the input is copied to the output and the plug-in is not
    // called.
    adapter->GetProcessor()->Process(block.context);
    EXPECT_EQ(held.log->processCalls, 0);
    EXPECT_EQ(block.out[0][10], 0.5f);
}

TEST(VST3Processor, ProcessesWithPendingChangesAndWithoutAllocating)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    auto adapter = OpenGain();
    Plugin::IAudioProcessor& p = *adapter->GetProcessor();
    // Without an index the widest accepted layout (stereo) is used, fed by the mono input.
    Configure(p, 64);
    CBlock wide(1, 1, 64);
    p.Process(wide.context);
    // The plug-in runs with two channels although the block has one input and one output.
    EXPECT_EQ(held.log->lastChannels, 2);
    EXPECT_FLOAT_EQ(wide.out[0][63], 1.0f);
    const auto& configurations = p.GetIOConfigurations()->GetConfigurations();
    // The mono layout is looked up by its channel count, so the test does not depend on the order
    // in which layouts are listed.
    int32_t mono = -1;
    for (int32_t i = 0; i < configurations.GetCount(); ++i) {
        const DSP::IIOConfiguration& c = *configurations.GetItem(i);
        EXPECT_EQ(c.GetInputs().GetCount(), c.GetOutputs().GetCount());
        if (c.GetInputs().GetCount() == 1)
            mono = i;
    }
    EXPECT_EQ(configurations.GetCount(), 2);
    ASSERT_GE(mono, 0);
    Configure(p, 64, 1, 1, mono);
    EXPECT_EQ(p.GetCurrentIOConfiguration(), configurations.GetItem(mono));
    // Resets the count from the stereo run, so the 1 expected below belongs to the mono block
    // alone.
    held.log->processCalls = 0;
    CBlock block(1, 1, 64);
    p.Process(block.context);
    EXPECT_EQ(held.log->processCalls, 1);
    EXPECT_EQ(held.log->lastChannels, 1);
    // Nothing was edited, so no parameter point may be sent.
    EXPECT_EQ(held.log->paramPointsSeen, 0);
    EXPECT_FLOAT_EQ(block.out[0][63], 1.0f);

    p.SetParamValue(0, 1.5);
    CEvents events;
    events.Add(0x90, 60, 127, 10.0);
    // The controller change lies earlier in the block than the note although it is added after it,
    // so the list is not in time order.
    events.Add(0xB0, 7, 127, 5.0);
    block.context.midiInput = &events;
    // Set up after the events and a first block, so that the count covers nothing but the Process
    // call.
    ZMTest::CAllocationCounter counter;
    p.Process(block.context);
    EXPECT_EQ(counter.GetCount(), 0);
    // The note is the one event. The controller change travels as a parameter point instead.
    EXPECT_EQ(held.log->eventsSeen, 1);
    EXPECT_EQ(held.log->lastEventOffset, 10);
    EXPECT_EQ(held.log->lastEventPitch, 60);
    // The pending value and the mapped CC 7 (value 1.0) both reach the gain; the CC is the later point.
    EXPECT_EQ(held.log->paramPointsSeen, 2);
    EXPECT_DOUBLE_EQ(held.log->lastParamValue, 1.0);
    // The last normalised value of 1.0 is a plain gain of 2.0, and an input of 1.0 therefore gives
    // 2.0.
    EXPECT_FLOAT_EQ(block.out[0][0], 2.0f);
}

TEST(VST3Processor, LongBlocksWithoutABlockSizeRunInChunksAndKeepLaterMIDI)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    auto adapter = OpenGain();
    Plugin::IAudioProcessor& p = *adapter->GetProcessor();
    // Without a maximum block size the host splits long blocks itself, here into pieces of 1024
    // frames: 4096 / 1024 makes four calls.
    Configure(p, 0);
    CBlock block(1, 1, 4096);
    CEvents events;
    events.Add(0x90, 61, 100, 3000.0);
    block.context.midiInput = &events;
    p.Process(block.context);
    EXPECT_EQ(held.log->processCalls, 4);
    EXPECT_EQ(held.log->lastNumSamples, 1024);
    EXPECT_EQ(held.log->eventsSeen, 1);
    // Frame 3000 falls into the third piece, which starts at 2048. Offsets count from the start of
    // a piece, so the plug-in sees 952.
    EXPECT_EQ(held.log->lastEventOffset, 3000 - 2048);
    EXPECT_FLOAT_EQ(block.out[0][4095], 1.0f);
}

TEST(VST3Processor, BypassDelaysTheDrySignalAndStillFlushesParameterChanges)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    auto adapter = OpenGain();
    Plugin::IAudioProcessor& p = *adapter->GetProcessor();
    Configure(p, 64);
    p.SetBypass(true);
    EXPECT_TRUE(p.IsBypassed());
    CBlock block(1, 1, 64, 0.0f);
    // A rising ramp from 1 to 64 makes each output sample show which input sample it came from.
    for (int32_t i = 0; i < 64; ++i)
        block.in[0][static_cast<size_t>(i)] = static_cast<float>(i + 1);
    p.SetParamValue(0, 0.5);
    p.Process(block.context);
    EXPECT_EQ(held.log->flushCalls, 1);
    // The flush is counted as a process call too, so a count of 1 in both means that no audio went
    // through the plug-in.
    EXPECT_EQ(held.log->processCalls, 1);
    // The plain 0.5 in a range of 0 to 2 is 0.25 normalised.
    EXPECT_DOUBLE_EQ(held.log->lastParamValue, 0.25);
    EXPECT_EQ(block.out[0][31], 0.0f);
    // The dry signal is delayed by the plug-in's 32 samples of latency, which keeps timing the
    // same when bypass is switched. Output 32 is input 0, and output 63 is input 31 with the value
    // 32.
    EXPECT_EQ(block.out[0][32], 1.0f);
    EXPECT_EQ(block.out[0][63], 32.0f);
}

TEST(VST3Processor, IdleTimerSendsEditsOnceBlocksHaveStopped)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    // Declared before the adapter so that it is still there when the adapter removes its timer on
    // destruction.
    ZMTest::ManualTimerProvider timers;
    std::unique_ptr<CVST3PluginAdapter> adapter(
        CreateVST3PluginAdapter(TestVST3Bundle("ZMTestVST3Gain").c_str(), kVST3GainClass, &timers));
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(timers.adds, 1);
    CVST3AudioProcessor& p = adapter->GetVST3Processor();
    Configure(p, 64);
    adapter->GetComponentHandler()->performEdit(100, 0.3);
    // Ten ticks without a block (more than 1.5 s) before the timer takes over.
    for (int i = 0; i < 10; ++i)
        timers.Tick();
    EXPECT_EQ(held.log->flushCalls, 0);
    // The eleventh tick is the first to send the waiting edit.
    timers.Tick();
    EXPECT_EQ(held.log->flushCalls, 1);
    EXPECT_DOUBLE_EQ(held.log->lastParamValue, 0.3);
    timers.Tick();
    // With nothing left to send, a further tick must not call the plug-in again.
    EXPECT_EQ(held.log->flushCalls, 1);
    // A block makes the audio thread the sender again.
    CBlock block(1, 1, 64);
    // The block restarts the idle count, so the edit after it waits for the next block and a
    // single tick sends nothing.
    p.Process(block.context);
    adapter->GetComponentHandler()->performEdit(100, 0.4);
    timers.Tick();
    EXPECT_EQ(held.log->flushCalls, 1);
    // Destroyed by hand so that the removal of the timer can be counted while the provider still
    // exists.
    adapter.reset();
    EXPECT_EQ(timers.removes, 1);
}

TEST(VST3Processor, EditsFromTheEditorThreadMeetRunningBlocksWithoutARace)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    auto adapter = OpenGain();
    Plugin::IAudioProcessor& p = *adapter->GetProcessor();
    Configure(p, 64);
    CVST3ComponentHandler* handler = adapter->GetComponentHandler();
    // Edits come from a second thread while this one processes blocks, as happens when an editor
    // is used during playback. The 0.9 is sent after the loop, so it is the last value whatever
    // the timing.
    std::thread editor([handler] {
        for (int i = 0; i <= 2000; ++i)
            handler->performEdit(100, (i % 100) / 100.0);
        handler->performEdit(100, 0.9);
    });
    CBlock block(1, 1, 64);
    for (int i = 0; i < 300; ++i)
        p.Process(block.context);
    // Joining first makes sure that the final edit has been queued, and the block after it
    // delivers the value if an earlier one has not.
    editor.join();
    p.Process(block.context);
    EXPECT_DOUBLE_EQ(held.log->lastParamValue, 0.9);
    // The normalised 0.9 is a plain gain of 1.8, applied to an input of 1.0.
    EXPECT_FLOAT_EQ(block.out[0][0], 1.8f);
}

TEST(VST3Processor, ShutdownLeavesAProcessorThatCallsNothing)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    auto adapter = OpenGain();
    CVST3AudioProcessor& p = adapter->GetVST3Processor();
    p.Shutdown();
    // Configuring after Shutdown must not bring the plug-in back: latency reads 0 instead of 32,
    // and the block passes through dry.
    Configure(p, 64);
    EXPECT_EQ(p.GetLatency(), 0);
    CBlock block(1, 1, 16, 0.25f);
    p.Process(block.context);
    EXPECT_EQ(held.log->processCalls, 0);
    EXPECT_EQ(block.out[0][3], 0.25f);
}

TEST(VST3Programs, RootUnitProgramsSelectTheProgramParameterOnControllerAndProcessor)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    auto adapter = OpenGain();
    Plugin::IPresets* presets = adapter->GetPresets();
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(presets->GetCount(), 5);
    // Five programs make four steps, so program i has the normalised value i / 4.
    const double expected[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(dynamic_cast<const CVST3Preset*>(presets->GetItem(i))->GetValue(), expected[i]);
    EXPECT_STREQ(presets->GetItem(2)->GetName(), "Program 3");
    // An index equal to the count gives null instead of reading past the end.
    EXPECT_EQ(presets->GetItem(5), nullptr);

    Plugin::IAudioProcessor& p = *adapter->GetProcessor();
    Configure(p, 64);
    presets->GetItem(3)->Load();
    // Loading changes the controller at once, while the component gets the value with the next
    // block.
    EXPECT_DOUBLE_EQ(adapter->GetController()->getParamNormalized(300), 0.75);
    CBlock block(1, 1, 64);
    p.Process(block.context);
    EXPECT_DOUBLE_EQ(held.log->lastProgramValue, 0.75);

    // MIDI program changes: program 3 of stepCount 4 is 3/4; program 5 lies beyond and is ignored.
    CEvents events;
    events.Add(0xC0, 2, 0, 1.0);
    block.context.midiInput = &events;
    p.Process(block.context);
    // The data byte counts from zero, so 2 over four steps gives 0.5.
    EXPECT_DOUBLE_EQ(held.log->lastProgramValue, 0.5);
    // The same event is edited in place. A data byte of 5 exceeds the four steps, so the value
    // from the previous block stays.
    events.events[0].data[1] = 5;
    p.Process(block.context);
    EXPECT_DOUBLE_EQ(held.log->lastProgramValue, 0.5);
    // Pitch bend centre is 0.5 on the mapped controller; only CC 7 is mapped, so nothing arrives.
    const int32_t points = held.log->paramPointsSeen;
    // The old program change is blanked, the pitch bend is added behind it and the first entry is
    // erased, which leaves the bend as the one event of the block.
    events.events[0] = MIDI::CMIDIEvent();
    events.Add(0xE0, 0, 64, 0.0);
    events.events.erase(events.events.begin());
    p.Process(block.context);
    EXPECT_EQ(held.log->paramPointsSeen, points);
}

TEST(VST3Conversions, SpeakerArrangementsAndNoteEvents)
{
    // Each speaker is one bit, so the number of set bits matches the channel count: 0x3F has 6 and
    // 0x7307FFFF has 24. Counts without an arrangement, such as 40, give 0.
    const std::pair<int32_t, Steinberg::uint64> arrangements[] = {{0, 0},    {1, 0x80000}, {2, 0x3},         {6, 0x3F},
                                                                  {8, 0xFF}, {16, 0xFFFF}, {24, 0x7307FFFF}, {40, 0}};
    for (const auto& [n, a] : arrangements)
        EXPECT_EQ(SpeakerArrangementForChannels(n), a) << n;

    MIDI::CMIDIEvent on;
    on.data[0] = 0x93;
    on.data[1] = 64;
    // Velocity 0 stays a note-on event here and is not turned into a note-off.
    on.data[2] = 0;
    on.time = 7.9;
    Steinberg::Vst::Event e{};
    ASSERT_TRUE(MIDIToVST3Event(on, e));
    EXPECT_EQ(e.type, Steinberg::Vst::Event::kNoteOnEvent);
    // The fraction of the time is dropped, not rounded: 7.9 becomes 7.
    EXPECT_EQ(e.sampleOffset, 7);
    EXPECT_EQ(e.noteOn.channel, 3);
    // Velocity and pitch are pushed beyond their ranges, and both are limited to 127 on the way
    // back to MIDI.
    e.noteOn.velocity = 2.0f;
    e.noteOn.pitch = 300;
    uint8_t bytes[3];
    ASSERT_TRUE(VST3EventToMIDI(e, bytes));
    EXPECT_EQ(bytes[0], 0x93);
    EXPECT_EQ(bytes[1], 127);
    EXPECT_EQ(bytes[2], 127);
    e.noteOn.velocity = 0.5f;
    // Channel 20 does not exist in MIDI and becomes channel 0, giving 0x90. Keeping just its low
    // four bits would have given 0x94.
    e.noteOn.channel = 20;
    VST3EventToMIDI(e, bytes);
    EXPECT_EQ(bytes[0], 0x90);
    // Half velocity is 0.5 x 127 = 63.5, which rounds to 64.
    EXPECT_EQ(bytes[2], 64);
    on.data[0] = 0xB0;
    // A controller change has no note event to turn into, so the conversion reports false.
    EXPECT_FALSE(MIDIToVST3Event(on, e));
}

TEST(VST3State, RecordCarriesComponentAndControllerStateToAnotherInstance)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    auto source = OpenGain();
    Configure(source->GetVST3Processor(), 64);
    source->GetProcessor()->SetParamValue(0, 1.5);
    CBlock first(1, 1, 64);
    // The edit is still pending until a block runs. Without this call the component's saved state
    // would hold the old gain.
    source->GetProcessor()->Process(first.context);
    Pellit::Serialization::CMemDataObject data;
    ASSERT_TRUE(source->Serialize(data));
    int32_t version = 0;
    EXPECT_TRUE(data.ReadInt32("version", &version));
    EXPECT_EQ(version, 1);
    EXPECT_TRUE(data.HasKey("controllerChunk"));

    auto target = OpenGain();
    ASSERT_TRUE(target->DeSerialize(data));
    // The new instance shows 1.5 before it has been configured, so the controller side is restored
    // by reading the record alone.
    EXPECT_DOUBLE_EQ(target->GetProcessor()->GetParams()->GetItem(0)->GetValue(), 1.5);
    Configure(target->GetVST3Processor(), 64);
    CBlock block(1, 1, 64);
    target->GetProcessor()->Process(block.context);
    // The audio confirms that the component received the gain as well: 1.0 x 1.5.
    EXPECT_FLOAT_EQ(block.out[0][5], 1.5f);
}

TEST(VST3State, BrokenOrIncompleteRecordsChangeNothingAndReportIt)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    auto adapter = OpenGain();
    Pellit::Serialization::CMemDataObject data;
    ASSERT_TRUE(adapter->Serialize(data));
    const double nan = std::nan("");
    // The chunk is a number that is not a number and the controller chunk is just three bytes
    // long. The record still counts as readable, and the gain keeps its default of 1.0.
    data.WriteData("chunk", &nan, sizeof(nan));
    data.WriteData("controllerChunk", "abc", 3);
    EXPECT_TRUE(adapter->DeSerialize(data));
    EXPECT_DOUBLE_EQ(adapter->GetProcessor()->GetParams()->GetItem(0)->GetValue(), 1.0);
    // The component's chunk is required, so a record without it is reported as a failure.
    data.RemoveKey("chunk");
    EXPECT_FALSE(adapter->DeSerialize(data));
}

// A plug-in that lies about its buses, channels, latency or parameters, or fails its state, leaves the
// host bounded and its output finite.
TEST(HostileVST3Plugin, AbsurdBusAndChannelCountsAreNeverCalledAndPassDry)
{
    // One answer the plug-in gives about itself, and whether its process call may still be
    // reached. The row with 0 and 0 serves as the ordinary case.
    struct Case
    {
        int buses, channels;
        bool called;
    } const cases[] = {
        {0, 0, true},         {1000, 0, false}, {INT32_MAX, 0, false}, {CVST3AudioProcessor::MaxBuses + 1, 0, false},
        {0, INT32_MAX, true}, {0, -3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buses << " buses, " << c.channels << " channels");
        CHeldVST3Module module("ZMTestVST3Gain");
        ASSERT_NE(module.log, nullptr);
        // Buses and channels are read while the adapter is created, so the answers have to be in
        // place before OpenGain.
        module.log->hostileBusCount = c.buses;
        module.log->hostileChannelCount = c.channels;
        auto adapter = OpenGain();
        ASSERT_NE(adapter, nullptr);
        const DSP::IProcessInfo& io = *adapter->GetProcessor()->GetIOConfigurations();
        EXPECT_LE(io.GetConfigurations().GetCount(), CVST3AudioProcessor::MaxIOConfigurations);
        EXPECT_LE(io.GetInputs().GetCount(), CVST3AudioProcessor::MaxBusChannels);
        Configure(*adapter->GetProcessor(), 64);
        CBlock block(1, 1, 64, 0.5f);
        adapter->GetProcessor()->Process(block.context);
        EXPECT_EQ(module.log->processCalls > 0, c.called);
        for (float v : block.out[0])
            ASSERT_TRUE(std::isfinite(v));
        if (!c.called) {
            // When the plug-in is not called, the input must arrive unchanged, which is stricter
            // than being finite.
            EXPECT_EQ(block.out[0][63], 0.5f);
        }
    }
}

// The arrangement search of a plug-in that rejects every combination: one bus a side tries each of the 64
// pairs of main bus widths once; more buses add the further buses inactive or all mono or all stereo, so
// the calls stay the same whatever the bus count.
TEST(HostileVST3Plugin, ArrangementSearchIsBoundedWhateverTheBusCount)
{
    struct Case
    {
        // One bus a side gives 8 x 8 = 64 pairs. With more buses, three choices for the further
        // inputs times three for the further outputs multiply that by 9, giving 576 calls.
        int buses, calls;
    } const cases[] = {{1, 64}, {2, 64 * 9}, {3, 64 * 9}, {CVST3AudioProcessor::MaxBuses, 64 * 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buses << " buses");
        CHeldVST3Module module("ZMTestVST3Gain");
        ASSERT_NE(module.log, nullptr);
        // For a single bus the plug-in's own answer is left alone.
        if (c.buses > 1)
            module.log->hostileBusCount = c.buses;
        auto adapter = OpenGain();
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(module.log->arrangementCalls, c.calls);
        if (c.buses == 1) {
            EXPECT_EQ(adapter->GetProcessor()->GetIOConfigurations()->GetConfigurations().GetCount(), 2);
        }
    }
}

TEST(HostileVST3Plugin, LatencyAndParameterCountsAreBoundedAndValuesFinite)
{
    CHeldVST3Module module("ZMTestVST3Gain");
    ASSERT_NE(module.log, nullptr);
    // As a signed 32-bit number this would be -1, so the latency has to be limited before it is
    // narrowed.
    module.log->hostileLatency = 0xFFFFFFFFu;
    module.log->answerParams = 1;
    module.log->hostileParamCount = INT32_MAX;
    auto adapter = OpenGain();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetProcessor()->GetLatency(), DSP::HostedLatencyLimit);
    EXPECT_LE(adapter->GetProcessor()->GetParams()->GetCount(), CVST3HostParamsAdapter::MaxParams);
    Configure(*adapter->GetProcessor(), 64);
    CBlock block(1, 1, 64, 0.5f);
    adapter->GetProcessor()->Process(block.context);
    EXPECT_TRUE(std::isfinite(block.out[0][0]));

    // Switched on after creation, so the adapter was built from ordinary values and just the later
    // reads get the bad answers.
    module.log->answerNormalized = 1;
    const Plugin::IProcessorParam& gain = *adapter->GetProcessor()->GetParams()->GetItem(0);
    for (const double answer : {std::nan(""), double{INFINITY}, -double{INFINITY}}) {
        module.log->hostileNormalized = answer;
        // Positive infinity also reads as 0.0 and is not limited to the maximum of the range.
        EXPECT_EQ(gain.GetValue(), 0.0) << answer;
    }
}

TEST(HostileVST3Plugin, AStateWrittenEmptySavesEmptyAndAFailedOneReportsIt)
{
    CHeldVST3Module module("ZMTestVST3Gain");
    ASSERT_NE(module.log, nullptr);
    auto adapter = OpenGain();
    ASSERT_NE(adapter, nullptr);
    // Mode 1 succeeds without writing anything and mode 2 fails. The flag says whether Serialize
    // and the later read of the chunk should succeed.
    const std::pair<int, bool> cases[] = {{1, true}, {2, false}};
    for (const auto& [mode, saved] : cases) {
        module.log->stateMode = mode;
        Pellit::Serialization::CMemDataObject data;
        EXPECT_EQ(adapter->Serialize(data), saved) << mode;
        void* chunk = nullptr;
        // Starts at 99 so that a size of 0 has to come from the read itself.
        size_t size = 99;
        EXPECT_EQ(data.ReadData("chunk", &chunk, &size), saved) << mode;
        if (saved) {
            EXPECT_EQ(size, 0u);
        }
        Pellit::Serialization::ReleaseData(chunk);
    }
}

} // namespace
