/*
 * Runs a plugin built around a core filter and checks what its audio processor passes on:
 * configuration, parameters and audio to the filter, output values and controller messages back
 * out. CCoreFilter records the calls it receives, and CBlock supplies a stereo block with its
 * buffers. A test calls Build first, then Configure if it processes audio, and compares the
 * filter's records with the processor's parameters. Those parameters are mirrors in the order
 * bypass, filter inputs, filter outputs, so the filter's input 0 is index 1 on the processor.
 */
#include "Common/Pellit/Audio/Plugin/AudioPluginFromCore.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/BaseCoreDSPFilter.h"
#include "Common/Pellit/Audio/DSP/IOConfiguration.h"
#include "Common/Pellit/Audio/DSP/ParamsValues.h"
#include "Common/Pellit/Audio/MIDI/BufferMIDITarget.h"
#include "Common/Pellit/Audio/MIDI/MIDIEvent.h"
#include "Common/Pellit/Audio/Plugin/StaticSettings.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "EditorDoubles.h"
#include "Support/AllocationCounter.h"
#include "Support/ManualTimerProvider.h"

namespace {

using namespace Pellit;
using namespace Pellit::Audio;
using namespace Pellit::Audio::Plugin;
using DataModel::Objects::CParamInfo;

// Two parameters ("Gain" 0..2 default 1, "Mix" 0..1 default 0.5) and one output ("Level"); counts the
// calls the processor makes.
class CCoreFilter : public DSP::CBaseCoreDSPFilter
{
public:
    explicit CCoreFilter(int* destroyed) : destroyed(destroyed)
    {
        const DSP::CIOConfiguration layouts[] = {DSP::CIOConfiguration(2, 2, "Stereo", nullptr, nullptr)};
        processInfo = DSP::CProcessInfo(DSP::CIOConfiguration(2, 2, "Main", nullptr, nullptr), 1, layouts, 0);
        inputParams.SetCount(2);
        inputParams[0] = CParamInfo(DataModel::Objects::ParamTypeReal, 0.0, 2.0, 1.0, "Gain");
        inputParams[1] = CParamInfo(DataModel::Objects::ParamTypeReal, 0.0, 1.0, 0.5, "Mix");
        outputParams.SetCount(1);
        outputParams[0] = CParamInfo(DataModel::Objects::ParamTypeReal, 0.0, 1.0, 0.0, "Level");
        // Two different non-zero values, so the forwarding test fails if latency and tail are
        // swapped or left at zero.
        latency = 7;
        tailLength = 11;
    }
    CCoreFilter(const CCoreFilter&) = delete;
    // Counts in a variable outside the filter, which can still be read once the filter is gone.
    ~CCoreFilter() override { ++*destroyed; }

    IFilter* Clone() const override { return nullptr; }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override
    {
        static const DSP::CFilterProductInfo info("Maker", "Core");
        return info;
    }
    const DSP::IProcessInfo* GetIOConfigurations() const override { return &processInfo; }
    // Keeps the settings of each call, so a test can look at the latest and see whether another
    // call was made.
    void OnInit(const DSP::CFilterInitSettings& settings) override { inits.push_back(settings); }
    void Uninit() override { ++uninits; }
    void OnReset() override { ++resets; }
    void Process(const DSP::CProcessContext& context) noexcept override
    {
        ++blocks;
        // Only the address is kept, for a null check. The object belongs to the caller and may not
        // outlive the block, so the gain is copied out right here.
        lastVariations = context.variations;
        if (context.variations != nullptr)
            if (const DSP::IConstFilterProperties* end = context.variations->GetEndProperties())
                lastGain = end->GetParamsValues().GetValue(0);
        CBaseCoreDSPFilter::Process(context);
    }
    bool ProcessSilence(const DSP::CProcessContext& context) noexcept override
    {
        ++silentBlocks;
        return CBaseCoreDSPFilter::ProcessSilence(context);
    }
    void UpdateOutputData() override { ++outputUpdates; }
    // The flag is inherited; this makes it readable to the bypass test.
    bool IsBypassed() const noexcept { return bypassed; }
    const DSP::IConstParamsValues& GetOutputParamsValues() const override { return outputValues; }

    DSP::CProcessInfo processInfo;
    std::vector<DSP::CFilterInitSettings> inits;
    int uninits = 0;
    int resets = 0;
    int blocks = 0;
    int silentBlocks = 0;
    int outputUpdates = 0;
    // Outside Gain's range of 0..2, so it cannot be mistaken for a value that was delivered.
    double lastGain = -1.0;
    const DSP::IConstFilterPropertiesVariations* lastVariations = nullptr;
    DSP::CParamsValues outputValues{1};
    int* destroyed;
};

using PluginTest::CWindowEditor;

// A stereo block of frames samples, all at level.
struct CBlock
{
    // ins, outs and context hold addresses inside this object, so a block is used where it was
    // made; a copy would still point at the original.
    explicit CBlock(int32_t frames, float level = 0.0f)
        : left(static_cast<size_t>(frames), level),
          right(static_cast<size_t>(frames), level),
          outLeft(static_cast<size_t>(frames)),
          outRight(static_cast<size_t>(frames)),
          in(ins, 2),
          out(outs, 2)
    {
        in.SetBuffers(ins, frames);
        out.SetBuffers(outs, frames);
        context.inputs = &in;
        context.outputs = &out;
        context.framesCount = frames;
    }

    // The order of these members matters, because they are initialised in it: the vectors must
    // exist before ins and outs take their data pointers, and those before the streams are built
    // on them.
    std::vector<float> left, right, outLeft, outRight;
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outLeft.data(), outRight.data()};
    DSP::CAudioStreams in;
    DSP::CAudioStreams out;
    DSP::CProcessContext context;
};

class AudioPluginFromCoreTest : public ::testing::Test
{
protected:
    enum EEditor
    {
        NoEditor,
        WindowEditor,
        HeadlessEditor
    };

    // Creates the plugin with the chosen kind of editor. It must run before Configure and Param,
    // which use the processor set at its end.
    void Build(EEditor kind = NoEditor)
    {
        // The plugin takes over the filter and destroys it with itself. The raw pointer is kept
        // for inspection and is valid only as long as the plugin lives.
        filter = new CCoreFilter(&filtersDestroyed);
        CAudioPluginDescription description;
        description.filter = filter;
        // Only the window editor is remembered, since its recorded calls are checked later.
        if (kind == WindowEditor)
            description.editor = editor = new CWindowEditor;
        else if (kind == HeadlessEditor)
            description.editor = new PluginTest::CHeadlessEditor;
        plugin = std::make_unique<CAudioPluginFromCore>("Core", description,
                                                        new CAudioPluginInternalsBase(description, config, &timers));
        // Obtained from the plugin, so it must not be used after plugin.reset().
        processor = plugin->GetProcessor();
    }

    void Configure()
    {
        DSP::CFilterInitSettings settings;
        // Blocks in these tests have 64 or 512 frames and so stay within this maximum.
        settings.maxBlockSize = 512;
        processor->SetProcessingConfig(44100.0, settings);
    }

    // The index counts the processor's mirrors, 0 bypass, 1 Gain, 2 Mix, 3 Level, and is not
    // checked here.
    IProcessorParam& Param(int32_t index) { return *processor->GetParams()->GetItem(index); }

    CAudioPluginSharedConfig config;
    ZMTest::ManualTimerProvider timers;
    CCoreFilter* filter = nullptr;
    CWindowEditor* editor = nullptr;
    int filtersDestroyed = 0;
    // Declared after config, timers and filtersDestroyed, and therefore destroyed before them: the
    // plugin was handed the first two, and the filter's destructor writes to the third.
    std::unique_ptr<CAudioPluginFromCore> plugin;
    IAudioProcessor* processor = nullptr;
};

TEST_F(AudioPluginFromCoreTest, MirrorsCopyTheFramesInputsThenOutputsAndBecomeItsHostParameters)
{
    Build();
    const IProcessorParams& params = *processor->GetParams();
    ASSERT_EQ(params.GetCount(), 4);
    const char* names[] = {"Bypass", "Gain", "Mix", "Level"};
    const double values[] = {0.0, 1.0, 0.5, 0.0};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(params.GetItem(i)->GetInfo().GetName(), names[i]) << i;
        EXPECT_EQ(params.GetItem(i)->GetValue(), values[i]) << i;
    }
    IHostInputParams* host = plugin->GetFrame().GetHostInputParams();
    ASSERT_NE(host, nullptr);
    // The host sees bypass, Gain and Mix as inputs and Level as its one output. The checks compare
    // addresses, so host and processor must share the same parameter objects instead of holding
    // copies.
    ASSERT_EQ(host->GetCount(), 3);
    EXPECT_EQ(host->GetItem(1), params.GetItem(1));
    ASSERT_EQ(plugin->GetFrame().GetHostOutputParams()->GetCount(), 1);
    EXPECT_EQ(plugin->GetFrame().GetHostOutputParams()->GetItem(0), params.GetItem(3));
    EXPECT_EQ(static_cast<const IAudioProcessor*>(processor)->GetParams(), processor->GetParams());
}

TEST_F(AudioPluginFromCoreTest, ForwardsTheFiltersConfigurationLatencyAndTail)
{
    Build();
    // Compares pointers: the processor has to hand out the filter's own configuration object.
    EXPECT_EQ(processor->GetIOConfigurations(), filter->GetIOConfigurations());
    EXPECT_EQ(processor->GetLatency(), 7);
    EXPECT_EQ(processor->GetTailLength(), 11);
    EXPECT_EQ(&plugin->GetProductInfo(), &plugin->GetFrame().GetProductInfo());
    EXPECT_EQ(plugin->GetPresets(), &plugin->GetFrame().GetFactoryPresets());
}

TEST_F(AudioPluginFromCoreTest, SetParamValueIgnoresIndicesOutsideTheMirrors)
{
    Build();
    processor->SetParamValue(1, 1.5);
    EXPECT_EQ(Param(1).GetValue(), 1.5);
    // 4 is the first index past the four mirrors. No mirror holds 0.25 at this point, so a stray
    // write to one of them would show.
    for (int32_t index : {4, 5, -1}) {
        processor->SetParamValue(index, 0.25);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_NE(Param(i).GetValue(), 0.25) << index << " " << i;
    }
}

TEST_F(AudioPluginFromCoreTest, SetBypassOpensAGestureOnlyWhenNoneRuns)
{
    Build();
    IProcessorParam& bypass = Param(0);
    processor->SetBypass(true);
    EXPECT_TRUE(processor->IsBypassed());
    // The gesture that SetBypass opened for itself must be closed again by the time it returns.
    EXPECT_FALSE(bypass.IsCaptured());

    // Now the caller owns the gesture. SetBypass changes the value inside it and must not end it,
    // or the caller's later release would have no matching capture.
    bypass.Capture();
    processor->SetBypass(false);
    EXPECT_FALSE(processor->IsBypassed());
    EXPECT_TRUE(bypass.IsCaptured());
}

TEST_F(AudioPluginFromCoreTest, ConfigurationAppliesDefaultsOnceAndRestartKeepsTheRecord)
{
    Build();
    DSP::CFilterInitSettings settings;
    settings.maxBlockSize = 256;
    settings.ioConfigurationIndex = 0;
    processor->SetProcessingConfig(48000.0, settings);
    // Checks the latest call rather than a count, so configuration is free to initialise the
    // filter more than once.
    ASSERT_FALSE(filter->inits.empty());
    EXPECT_EQ(filter->inits.back().maxBlockSize, 256);

    // The stored record is not reached through IAudioProcessor here, hence the cast to the
    // concrete class.
    auto* core = dynamic_cast<CAudioPluginFromCore::CAudioProcessor*>(processor);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->GetStoredSampleRate(), 48000.0);
    // With 0 in the record, a restart that works from it does not ask for the defaults again and
    // leaves the parameter values alone.
    EXPECT_EQ(core->GetStoredConfig().setDefaultInputs, 0);
    EXPECT_EQ(core->GetStoredConfig().maxBlockSize, 256);

    const size_t before = filter->inits.size();
    // No settings are passed, so the 256 seen afterwards can only come from the stored record.
    processor->RestartProcessing();
    ASSERT_GT(filter->inits.size(), before);
    EXPECT_EQ(filter->inits.back().maxBlockSize, 256);

    // Configuration and restart may have reset the filter already, so only the difference is
    // checked.
    const int resets = filter->resets;
    processor->Reset();
    processor->Suspend();
    EXPECT_EQ(filter->resets, resets + 1);
    // An absolute count, unlike the resets: configuration, restart, reset and suspend together may
    // uninitialise the filter once.
    EXPECT_EQ(filter->uninits, 1);
}

TEST_F(AudioPluginFromCoreTest, SilentBlocksRunTheSilentPathAndSoundRunsTheFilter)
{
    Build();
    Configure();
    // A level of 1e-11 is not zero but still counts as silence. In the last case there is no input
    // vector, so the silent path runs whatever the level in the buffers.
    struct Case
    {
        float level;
        bool withInputs;
        int blocks;
        int silent;
    } cases[] = {{0.0f, true, 0, 1}, {1e-11f, true, 0, 1}, {0.5f, true, 1, 0}, {0.5f, false, 0, 1}};
    for (const Case& c : cases) {
        filter->blocks = filter->silentBlocks = 0;
        CBlock block(64, c.level);
        if (!c.withInputs)
            block.context.inputs = nullptr;
        processor->Process(block.context);
        EXPECT_EQ(filter->blocks, c.blocks) << c.level << " " << c.withInputs;
        EXPECT_EQ(filter->silentBlocks, c.silent) << c.level << " " << c.withInputs;
    }
}

TEST_F(AudioPluginFromCoreTest, ParameterChangesReachTheFilterWithTheBlock)
{
    Build();
    Configure();
    processor->SetParamValue(1, 1.75);
    // The level must be audible: a silent block would go to ProcessSilence, where the filter does
    // not record its gain.
    CBlock block(64, 0.5f);
    processor->Process(block.context);
    ASSERT_NE(filter->lastVariations, nullptr);
    EXPECT_EQ(filter->lastGain, 1.75);
}

TEST_F(AudioPluginFromCoreTest, OutputValuesReachTheOutputMirrorWhenTheRefreshIsDue)
{
    Build();
    Configure();
    // 0.625 is exact in binary, so comparing with == and != below is reliable.
    filter->outputValues.SetValue(0, 0.625);
    // 50 refreshes a second at 44.1 kHz: one is due within 882 samples.
    for (int i = 0; i < 4 && Param(3).GetValue() != 0.625; ++i) {
        // Two blocks make 1024 samples and pass the 882, so the mirror should follow by the
        // second; the limit of four ends the loop if it never does.
        CBlock block(512, 0.5f);
        processor->Process(block.context);
    }
    EXPECT_EQ(Param(3).GetValue(), 0.625);
    EXPECT_GT(filter->outputUpdates, 0);
}

TEST_F(AudioPluginFromCoreTest, TheBypassMirrorSwitchesTheBypassManagerEveryBlock)
{
    Build();
    Configure();
    // Going on and then off shows that the filter follows the mirror in both directions and does
    // not just keep its first state.
    for (bool bypass : {true, false}) {
        processor->SetBypass(bypass);
        CBlock block(64, 0.5f);
        processor->Process(block.context);
        // Checked after Process, because the state is carried over to the filter when a block
        // runs.
        EXPECT_EQ(filter->IsBypassed(), bypass);
    }
}

TEST_F(AudioPluginFromCoreTest, AssignedOutputsSendTheirControllerOnlyOnAChange)
{
    Build();
    Configure();
    // Output setting 0 belongs to Level, the filter's only output.
    IMIDICCSetting& setting = *plugin->GetFrame().GetMIDIController().GetOutputCCSettings().GetItem(0);
    setting.SetMIDIEnabled(true);
    setting.SetNumber(20);
    // Set after Configure, whose refresh saw the initial value, so the first due refresh finds a
    // change to send.
    filter->outputValues.SetValue(0, 0.5);
    MIDI::CBufferMIDITarget sent(16);
    // Two refreshes: 50 a second at 44.1 kHz is one per 882 samples.
    for (int i = 0; i < 4; ++i) {
        // Four blocks make 2048 samples, enough for refreshes at 882 and 1764. The value is the
        // same at the second, so only the first may send a message.
        CBlock block(512, 0.5f);
        block.context.midiOutput = &sent;
        processor->Process(block.context);
    }
    // The configuration's refresh (no MIDI target) and two due ones.
    EXPECT_GE(filter->outputUpdates, 3);
    ASSERT_EQ(sent.GetEvents().GetCount(), 1);
    const MIDI::IConstMIDIEvent& event = *sent.GetEvents().GetItem(0);
    // The mask removes the channel and leaves the kind; 0xB0 is a control change.
    EXPECT_EQ(event.GetData()[0] & 0xF0, 0xB0);
    EXPECT_EQ(event.GetData()[1], 20);
    // 0.5 on the controller scale of 0..127 is 63.5, which is sent as 64.
    EXPECT_EQ(event.GetData()[2], 64);
}

TEST_F(AudioPluginFromCoreTest, ControlChangesBecomeTheLastMessageOfTheMIDIController)
{
    Build();
    Configure();
    MIDI::CMIDIEvent cc;
    // 0xB2 is a control change with channel bits 2; the two bytes after it are the controller
    // number and its value.
    cc.data[0] = 0xB2;
    cc.data[1] = 7;
    cc.data[2] = 100;
    const MIDI::CMIDIEvent* events[] = {&cc};
    // A minimal read-only list over the local array. The count is fixed at 1 and GetItem does not
    // check its index; the list, the array and the event all have to live until Process returns.
    struct CEvents : Containers::IConstVector<MIDI::IConstMIDIEvent>
    {
        const MIDI::CMIDIEvent* const* items;
        int32_t GetCount() const override { return 1; }
        const MIDI::IConstMIDIEvent* GetItem(int32_t i) const override { return items[i]; }
    } list;
    list.items = events;
    CBlock block(64, 0.5f);
    block.context.midiInput = &list;
    processor->Process(block.context);
    // Read from the frame's MIDI controller, so the event must have travelled from the block
    // through the processor to the frame.
    const IMIDICCMessage& last = plugin->GetFrame().GetMIDIController().GetLastCCMessage();
    EXPECT_EQ(last.GetNumber(), 7);
    EXPECT_EQ(last.GetValue(), 100);
}

TEST_F(AudioPluginFromCoreTest, ABlockAllocatesNothingOnceConfigured)
{
    Build();
    Configure();
    // A first block runs uncounted, so that the check covers steady running and not the start.
    CBlock warm(512, 0.5f);
    processor->Process(warm.context);
    // Gives the counted block a parameter change to carry, so that path must not allocate either.
    processor->SetParamValue(1, 1.25);
    CBlock block(512, 0.5f);
    // Created after the block, whose sample vectors are allocated on the heap.
    ZMTest::CAllocationCounter counter;
    processor->Process(block.context);
    EXPECT_EQ(counter.GetCount(), 0);
}

TEST_F(AudioPluginFromCoreTest, WithoutAnEditorWindowGetEditorIsNull)
{
    for (EEditor kind : {NoEditor, HeadlessEditor}) {
        Build(kind);
        EXPECT_EQ(plugin->GetEditor(), nullptr) << kind;
        // Build creates the new plugin before it replaces the old one, so without this reset two
        // plugins would share config and timers for a moment.
        plugin.reset();
    }
}

TEST_F(AudioPluginFromCoreTest, TheEditorIsWrappedAndDestructionDetachesTheFrame)
{
    Build(WindowEditor);
    IPluginEditor* wrapper = plugin->GetEditor();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->Open(nullptr));
    // Opening through the wrapper must reach the wrapped editor as exactly these two calls, in
    // this order.
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"open", "show"}));
    // The plugin is destroyed while its editor is still open. The filter must then be deleted
    // exactly once: 0 would mean a leak, 2 a double delete.
    plugin.reset();
    EXPECT_EQ(filtersDestroyed, 1);
}

} // namespace
